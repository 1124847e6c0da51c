/*
 * Runs a recording through decoding, resampling, loudness correction and encoding in memory, and
 * writes to disk once the encoded bytes are complete. Each step works on what the previous one
 * left, and three of them report to one progress bar split into ranges. Failures and cancellation
 * travel up as exceptions until ConvertForDevice turns them into an outcome. ConvertedFilePath
 * separately finds a free name.
 */
#include "audio/Conversion.h"

#include <fstream>
#include <new>
#include <system_error>

#include "audio/AudioDecoder.h"
#include "audio/Loudness.h"
#include "audio/Mp3Encoder.h"
#include "audio/Resampler.h"

namespace bresk {

namespace {

// How the work divides the progress bar, roughly as it takes time.
constexpr double kDecoded = 0.3;
constexpr double kResampled = 0.45;
// Loudness correction gets no stage, so the bar rests at 0.45 until encoding reports 0.6.
constexpr double kNormalised = 0.6;

std::string fileName(const std::filesystem::path& file) {
    return reinterpret_cast<const char*>(file.filename().u8string().c_str());
}

void writeWhole(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::path part = target;
    part += ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so a full disk shows in the stream's state before
    // the rename.
    out.close();
    std::error_code error;
    if (out) {
        std::filesystem::rename(part, target, error);
    }
    if (!out || error) {
        std::filesystem::remove(part, error);
        throw ConversionError("Не удалось записать файл «" + fileName(target) +
                              "»: нет места на диске или нет доступа к папке.");
    }
}

void convert(const std::filesystem::path& source, const std::filesystem::path& target,
             ConversionProgress& progress, const ConversionCancel& cancel) {
    MonoAudio audio = DecodeMono(source, ConversionStage(progress, cancel, 0, kDecoded));
    if (audio.samples.empty()) {
        throw ConversionError("В файле нет звука.");
    }
    audio = Resample(std::move(audio), kEncodedRate,
                     ConversionStage(progress, cancel, kDecoded, kResampled));
    // Aims at -16.6 + 0.45 = -16.15 LUFS, with true peaks up to -1 - 1 = -2 dBTP.
    NormaliseLoudness(audio.samples, audio.rate, kMessageLoudnessLufs + kEncoderLossDb,
                      kTruePeakLimitDb - kEncoderPeakRoomDb);
    const ConversionStage encoding(progress, cancel, kNormalised, 1);
    // Notices a cancel made during the loudness work, before encoding starts.
    encoding.advanced(0);
    const auto bytes = EncodeFactoryMp3(audio.samples, source.stem().u16string(), encoding);
    writeWhole(target, bytes);
}

}  // namespace

ConversionOutcome ConvertForDevice(const std::filesystem::path& source,
                                   const std::filesystem::path& target,
                                   ConversionProgress& progress, const ConversionCancel& cancel) {
    try {
        convert(source, target, progress, cancel);
        return {true, false, {}};
    } catch (const ConversionError& error) {
        // A cancel is told from other errors by its text; std::string makes this compare
        // characters, not pointers.
        return {false, error.what() == std::string(kConversionCancelled), error.what()};
    } catch (const std::bad_alloc&) {
        return {false, false, "Для преобразования не хватило памяти."};
    }
}

std::filesystem::path ConvertedFilePath(const std::filesystem::path& folder,
                                        const std::filesystem::path& source) {
    const std::u8string stem = source.stem().u8string();
    // Appending keeps dots within the stem: "take 1.5.wav" gives "take 1.5.mp3", where replacing
    // the stem's extension would give "take 1.mp3".
    std::filesystem::path file = folder / (stem + u8".mp3");
    std::error_code error;
    // An existing file may be the source itself, or one the window names.
    for (int number = 2; std::filesystem::exists(file, error); ++number) {
        const std::string suffix = " (" + std::to_string(number) + ").mp3";
        file = folder / (stem + std::u8string(suffix.begin(), suffix.end()));
    }
    return file;
}

}  // namespace bresk
