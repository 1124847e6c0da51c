#include "audio/MpegInspector.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>
#include <vector>

namespace bresk {

namespace {

// The file is fed in pieces, so memory stays bounded whatever its size.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kFeedBytes = 4096;
// Bytes after the last frame that are looked at: more than the longest
// frame, so that a cut frame is always seen whole.
constexpr std::size_t kTailBytes = 4096;
constexpr std::size_t kId3v1Bytes = 128;

int versionOf(int version) {
    switch (version) {
        case MPG123_1_0:
            return 10;
        case MPG123_2_0:
            return 20;
        case MPG123_2_5:
            return 25;
    }
    return 0;
}

// One pass of libmpg123 over a stream fed in pieces.
class MpegScan {
public:
    MpegScan() {
        static const int initialised = mpg123_init();  // needed by libmpg123 before 1.27
        (void)initialised;
        int error = MPG123_OK;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_) {
            throw std::bad_alloc();
        }
        // The Info frame of LAME is audio to the device too, and keeping
        // it a frame leaves no hole between the tag and the first frame;
        // the raw tag gives the tag's length.
        mpg123_param(handle_, MPG123_ADD_FLAGS,
                     MPG123_QUIET | MPG123_IGNORE_INFOFRAME | MPG123_STORE_RAW_ID3, 0);
        mpg123_open_feed(handle_);
    }
    ~MpegScan() { mpg123_delete(handle_); }
    MpegScan(const MpegScan&) = delete;
    MpegScan& operator=(const MpegScan&) = delete;

    // The next bytes of the stream; false once the verdict is known.
    bool feed(const std::uint8_t* data, std::size_t size) {
        keepTail(data, size);
        total_ += size;
        // In slices of libmpg123's own pooled buffers, which it then never
        // allocates and frees anew.
        for (std::size_t at = 0; at < size; at += kFeedBytes) {
            if (mpg123_feed(handle_, data + at, std::min(kFeedBytes, size - at)) != MPG123_OK) {
                throw std::bad_alloc();
            }
            if (!parseFrames()) {
                return false;
            }
        }
        return true;
    }

    // fileBytes: the whole file's, though the verdict came before its end.
    AudioFacts finish(std::uint64_t fileBytes) {
        facts_.bytes = fileBytes;
        if (facts_.fault != AudioFault::None) {
            return facts_;
        }
        if (total_ == 0) {
            facts_.fault = AudioFault::Empty;
        } else if (facts_.frames == 0) {
            facts_.fault = AudioFault::NotMpeg;
        } else {
            judgeTail();
        }
        finishFigures();
        return facts_;
    }

private:
    bool parseFrames() {
        for (;;) {
            const int result = mpg123_framebyframe_next(handle_);
            if (result == MPG123_NEED_MORE) {
                return true;
            }
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
                fail(facts_.frames == 0 ? AudioFault::NotMpeg : AudioFault::Damaged);
                return false;
            }
            if (!takeFrame()) {
                return false;
            }
        }
    }

    bool takeFrame() {
        const auto position = static_cast<std::uint64_t>(mpg123_framepos(handle_));
        unsigned long header = 0;
        unsigned char* body = nullptr;
        std::size_t bodyBytes = 0;
        mpg123_framedata(handle_, &header, &body, &bodyBytes);
        if (facts_.frames == 0 && position != tagBytes()) {
            fail(AudioFault::NotMpeg);
            return false;
        }
        if (facts_.frames > 0 && position != frameEnd_) {
            fail(AudioFault::Damaged);
            return false;
        }
        // The format is the header's: asked again only when the header changes.
        if (facts_.frames == 0 || header != header_) {
            mpg123_frameinfo2 info{};
            mpg123_info(handle_, &info);
            noteFormat(info);
            header_ = header;
        }
        if (samples_ < kDecodedSeconds * static_cast<double>(facts_.sampleRate) && !decode()) {
            fail(AudioFault::Undecodable);
            return false;
        }
        samples_ += static_cast<std::uint64_t>(std::max(0, mpg123_spf(handle_)));
        frameEnd_ = position + 4 + bodyBytes;
        frameBytes_ += 4 + bodyBytes;
        ++facts_.frames;
        return true;
    }

    void noteFormat(const mpg123_frameinfo2& info) {
        const int version = versionOf(info.version);
        const int channels = info.mode == MPG123_M_MONO ? 1 : 2;
        if (facts_.frames == 0) {
            facts_.mpegVersion = version;
            facts_.layer = info.layer;
            facts_.sampleRate = info.rate;
            facts_.channels = channels;
            facts_.bitrateKbps = info.bitrate;
            facts_.id3v2Version = tagVersion();
        } else if (version != facts_.mpegVersion || info.layer != facts_.layer ||
                   info.rate != facts_.sampleRate || channels != facts_.channels) {
            facts_.formatChanges = true;
        }
        if (info.bitrate != facts_.bitrateKbps) {
            facts_.variableBitrate = true;
        }
    }

    bool decode() {
        off_t number = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_framebyframe_decode(handle_, &number, &audio, &bytes);
        return result == MPG123_OK || result == MPG123_NEW_FORMAT;
    }

    std::uint64_t tagBytes() const {
        unsigned char* v1 = nullptr;
        unsigned char* v2 = nullptr;
        std::size_t v1Bytes = 0;
        std::size_t v2Bytes = 0;
        if (mpg123_id3_raw(handle_, &v1, &v1Bytes, &v2, &v2Bytes) != MPG123_OK) {
            return 0;
        }
        return v2Bytes;
    }

    int tagVersion() const {
        mpg123_id3v1* v1 = nullptr;
        mpg123_id3v2* v2 = nullptr;
        if (tagBytes() == 0 || mpg123_id3(handle_, &v1, &v2) != MPG123_OK || !v2) {
            return 0;
        }
        return v2->version;
    }

    // What follows the last frame: nothing, an ID3v1 tag, the start of a
    // frame the file does not hold whole, or bytes of no frame.
    void judgeTail() {
        const std::uint64_t left = total_ - frameEnd_;
        if (left == 0) {
            return;
        }
        if (left > tail_.size()) {
            fail(AudioFault::Damaged);
            return;
        }
        const std::uint8_t* rest = tail_.data() + (tail_.size() - left);
        if (left == kId3v1Bytes && std::memcmp(rest, "TAG", 3) == 0) {
            return;
        }
        // 0xFF and three set bits: the eleven sync bits of a frame header.
        const bool frameStart = rest[0] == 0xFF && (left == 1 || (rest[1] & 0xE0) == 0xE0);
        fail(frameStart ? AudioFault::Cut : AudioFault::Damaged);
    }

    void fail(AudioFault fault) {
        facts_.fault = fault;
        finishFigures();
        facts_.faultSeconds = facts_.seconds;
    }

    void finishFigures() {
        if (facts_.sampleRate <= 0) {
            return;
        }
        facts_.seconds = static_cast<double>(samples_) / static_cast<double>(facts_.sampleRate);
        if (facts_.variableBitrate && facts_.seconds > 0) {
            facts_.bitrateKbps = static_cast<int>(
                static_cast<double>(frameBytes_) * 8 / facts_.seconds / 1000 + 0.5);
        }
    }

    // The stream's last bytes, at most kTailBytes of them.
    void keepTail(const std::uint8_t* data, std::size_t size) {
        const std::size_t kept = std::min(size, kTailBytes);
        const std::size_t old = std::min(tail_.size(), kTailBytes - kept);
        tail_.erase(tail_.begin(), tail_.end() - static_cast<std::ptrdiff_t>(old));
        tail_.insert(tail_.end(), data + (size - kept), data + size);
    }

    mpg123_handle* handle_ = nullptr;
    AudioFacts facts_;
    std::uint64_t total_ = 0;
    std::uint64_t frameEnd_ = 0;    // where the last frame ended
    std::uint64_t frameBytes_ = 0;  // the frames' bytes, for the mean bit rate
    std::uint64_t samples_ = 0;
    unsigned long header_ = 0;  // the last frame's whose format was asked
    std::vector<std::uint8_t> tail_;
};

AudioFacts unreadable(AudioFault fault) {
    AudioFacts facts;
    facts.fault = fault;
    return facts;
}

}  // namespace

AudioFacts InspectMpegBytes(std::span<const std::uint8_t> bytes) {
    MpegScan scan;
    for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes) {
        if (!scan.feed(bytes.data() + at, std::min(kChunkBytes, bytes.size() - at))) {
            break;
        }
    }
    return scan.finish(bytes.size());
}

AudioFacts MpegInspector::inspect(const std::filesystem::path& file) const {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return unreadable(error && error != std::errc::no_such_file_or_directory
                              ? AudioFault::Unreadable
                              : AudioFault::Missing);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return unreadable(AudioFault::Unreadable);
    }
    MpegScan scan;
    std::vector<char> chunk(kChunkBytes);
    bool more = true;
    while (more && in) {
        in.read(chunk.data(), chunk.size());
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0) {
            more = scan.feed(reinterpret_cast<const std::uint8_t*>(chunk.data()), got);
        }
    }
    if (in.bad()) {
        return unreadable(AudioFault::Unreadable);
    }
    return scan.finish(std::filesystem::file_size(file, error));
}

}  // namespace bresk
