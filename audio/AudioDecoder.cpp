/*
 * Decodes a recording into one mono track of floats, choosing the library by content and not by
 * file extension. DecodeMono first offers the file to libsndfile through SndfileStream; what it
 * does not open, or opens as MPEG, goes through MpegInspector and, if no fault is found, to
 * libmpg123. Both readers work in chunks, append to one MonoAudio and report progress as a
 * fraction after each chunk. Failures leave as ConversionError, and the library handles are
 * released by their owners on that path too.
 */
#include "audio/AudioDecoder.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <new>

#include "audio/AudioVerdict.h"
#include "audio/MpegInspector.h"

namespace bresk {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr sf_count_t kChunkFrames = 16 * 1024;

// The reason is placed inside a sentence, so it is passed in lower case and without a final full
// stop.
[[noreturn]] void refuse(const std::string& why) {
    throw ConversionError("Файл не удалось прочитать: " + why + ".");
}

// libsndfile reads through the C++ stream, which opens any path on Windows too.
class SndfileStream {
public:
    // io_ holds plain function pointers; the object itself reaches them as the user data given to
    // sf_open_virtual, so it must stay in place and outlive the SNDFILE.
    explicit SndfileStream(const std::filesystem::path& file)
        : in_(file, std::ios::binary), io_{&length, &seek, &read, &write, &tell} {}

    // nullptr when libsndfile knows no format in the file.
    SNDFILE* open(SF_INFO& info) {
        return in_ ? sf_open_virtual(&io_, SFM_READ, &info, this) : nullptr;
    }

private:
    static std::istream& in(void* self) {
        auto& stream = static_cast<SndfileStream*>(self)->in_;
        // A read that hits the end sets eofbit and failbit, after which tellg would return -1 and
        // seeks would fail. Clearing before each callback keeps the stream usable.
        stream.clear();
        return stream;
    }
    static sf_count_t length(void* self) {
        std::istream& stream = in(self);
        const auto at = stream.tellg();
        stream.seekg(0, std::ios::end);
        const auto end = stream.tellg();
        // The position is put back, since libsndfile does not expect a length query to move it.
        stream.seekg(at);
        return end;
    }
    static sf_count_t seek(sf_count_t offset, int whence, void* self) {
        // Indexed by whence: SEEK_SET, SEEK_CUR and SEEK_END are 0, 1 and 2.
        static const std::ios::seekdir from[] = {std::ios::beg, std::ios::cur, std::ios::end};
        std::istream& stream = in(self);
        stream.seekg(offset, from[whence]);
        return stream.tellg();
    }
    static sf_count_t read(void* data, sf_count_t bytes, void* self) {
        std::istream& stream = in(self);
        stream.read(static_cast<char*>(data), bytes);
        return stream.gcount();
    }
    // The file is opened for reading only; the table just needs an entry here.
    static sf_count_t write(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell(void* self) { return in(self).tellg(); }

    std::ifstream in_;
    SF_VIRTUAL_IO io_;
};

void appendMixed(const float* frames, std::size_t count, int channels, std::vector<float>& mono) {
    for (std::size_t frame = 0; frame < count; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel) {
            // Samples are interleaved: in stereo, frame 2 lies at indexes 4 and 5. Dividing the
            // sum by the channel count keeps the level, so 0.5 and -0.1 give 0.2.
            sum += frames[frame * channels + channel];
        }
        mono.push_back(sum / static_cast<float>(channels));
    }
}

MonoAudio readSndfile(SNDFILE* sound, const SF_INFO& info, const ConversionStage& stage) {
    MonoAudio audio;
    audio.rate = info.samplerate;
    // The clamp keeps a negative frame count from becoming a huge size_t.
    audio.samples.reserve(static_cast<std::size_t>(std::max<sf_count_t>(info.frames, 0)));
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(sound, chunk.data(), kChunkFrames);
        if (got <= 0) {
            break;
        }
        appendMixed(chunk.data(), static_cast<std::size_t>(got), info.channels, audio.samples);
        // One mono sample is kept per frame, so the sample count is also the number of frames
        // read.
        stage.advanced(info.frames > 0 ? static_cast<double>(audio.samples.size()) / info.frames
                                       : 0);
    }
    // The read returns 0 both at the end and on an error; only sf_error tells them apart. The time
    // named is that of the last sample decoded.
    if (sf_error(sound) != SF_ERR_NO_ERROR) {
        refuse("звук повреждён на " + DurationText(audio.seconds()));
    }
    return audio;
}

struct Mpg123Deleter {
    void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
};

std::unique_ptr<mpg123_handle, Mpg123Deleter> mpegDecoder() {
    static const int initialised = mpg123_init();  // needed by libmpg123 before 1.27
    (void)initialised;
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> handle(mpg123_new(nullptr, &error));
    if (!handle) {
        throw std::bad_alloc();
    }
    // Gapless (the encoder's delay and padding left out, as its Info frame
    // says), both channels mixed, samples as floats.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS,
                 MPG123_QUIET | MPG123_GAPLESS | MPG123_MONO_MIX | MPG123_FORCE_FLOAT, 0);
    // In feed mode the decoder opens no file itself; readMpeg pushes the bytes in.
    mpg123_open_feed(handle.get());
    return handle;
}

// Takes what the decoder has ready; false once it needs more bytes.
bool takeDecoded(mpg123_handle* handle, MonoAudio& audio) {
    off_t number = 0;
    unsigned char* data = nullptr;
    std::size_t bytes = 0;
    const int result = mpg123_decode_frame(handle, &number, &data, &bytes);
    if (result == MPG123_NEED_MORE) {
        return false;
    }
    // This result carries no samples. It comes before the first ones, when audio.rate is still 0,
    // and again if the format changes; one MonoAudio has a single rate, so another rate is
    // refused.
    if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        mpg123_getformat(handle, &rate, &channels, &encoding);
        if (audio.rate != 0 && rate != audio.rate) {
            refuse("частота дискретизации меняется внутри файла");
        }
        audio.rate = rate;
        return true;
    }
    if (result != MPG123_OK) {
        refuse("кадр на " + DurationText(audio.seconds()) + " не декодируется");
    }
    const auto* samples = reinterpret_cast<const float*>(data);
    // The data belongs to the decoder and is valid only until its next call, hence the copy. The
    // size is in bytes: 4608 bytes are 1152 mono floats.
    audio.samples.insert(audio.samples.end(), samples, samples + bytes / sizeof(float));
    return true;
}

MonoAudio readMpeg(const std::filesystem::path& file, std::uint64_t fileBytes,
                   const ConversionStage& stage) {
    auto handle = mpegDecoder();
    MonoAudio audio;
    std::ifstream in(file, std::ios::binary);
    std::vector<char> chunk(kChunkBytes);
    std::uint64_t fed = 0;
    // The last read usually comes up short and fails the stream, yet its bytes still count: 100000
    // bytes arrive as 65536 and 34464, and then the loop ends.
    while (in) {
        in.read(chunk.data(), chunk.size());
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) {
            break;
        }
        mpg123_feed(handle.get(), reinterpret_cast<const unsigned char*>(chunk.data()), got);
        // Drains the decoder before the next chunk; the call does all the work, so the body is
        // empty.
        while (takeDecoded(handle.get(), audio)) {
        }
        fed += got;
        stage.advanced(static_cast<double>(fed) / static_cast<double>(fileBytes));
    }
    // Reaching the end sets eofbit and failbit, but badbit means that reading itself failed.
    if (in.bad()) {
        refuse("файл не читается");
    }
    return audio;
}

}  // namespace

MonoAudio DecodeMono(const std::filesystem::path& file, const ConversionStage& stage) {
    SndfileStream stream(file);
    SF_INFO info{};
    if (SNDFILE* sound = stream.open(info)) {
        // Declared after stream, so the sound is closed while the stream its callbacks use still
        // exists.
        const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closing(sound, &sf_close);
        // The mask leaves only the container type. MPEG falls through even when libsndfile can
        // open it, so that it passes the audio check first.
        if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG) {
            return readSndfile(sound, info, stage);
        }
    }
    // MPEG audio, whole and undamaged as the audio check sees it, or why not.
    const AudioFacts facts = MpegInspector().inspect(file);
    // Neither library knows the content, so the message names the accepted formats. Other faults,
    // a missing file among them, take their wording from JudgeAudio.
    if (facts.fault == AudioFault::NotMpeg) {
        throw ConversionError(
            "Формат файла не распознан: нужна звукозапись WAV, FLAC, Ogg или MP3.");
    }
    if (facts.fault != AudioFault::None) {
        refuse(JudgeAudio(facts).reason);
    }
    return readMpeg(file, facts.bytes, stage);
}

}  // namespace bresk
