#pragma once
// A read-only window on bytes of a file in little-endian order. Every read
// is checked against the window; a read outside it throws MalformedData, so
// the format readers built on it never read past what the file holds.

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace bresk {

// The bytes do not hold the structure they were expected to hold.
class MalformedData : public std::runtime_error {
public:
    MalformedData() : std::runtime_error("malformed data") {}
};

class ByteView {
public:
    ByteView() = default;
    explicit ByteView(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    std::string_view bytes() const { return bytes_; }

    std::uint8_t u8(std::uint64_t offset) const { return read(offset, 1); }
    std::uint16_t u16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(read(offset, 2));
    }
    std::uint32_t u32(std::uint64_t offset) const {
        return static_cast<std::uint32_t>(read(offset, 4));
    }
    std::uint64_t u64(std::uint64_t offset) const { return read(offset, 8); }

    // The length bytes from offset on, as a window of their own.
    ByteView sub(std::uint64_t offset, std::uint64_t length) const {
        check(offset, length);
        return ByteView(bytes_.substr(offset, length));
    }
    // The bytes from offset to the end.
    ByteView from(std::uint64_t offset) const {
        check(offset, 0);
        return ByteView(bytes_.substr(offset));
    }

private:
    void check(std::uint64_t offset, std::uint64_t length) const {
        // Written so that no sum can overflow.
        if (offset > bytes_.size() || length > bytes_.size() - offset) {
            throw MalformedData();
        }
    }
    std::uint64_t read(std::uint64_t offset, int width) const {
        check(offset, width);
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<std::uint8_t>(bytes_[offset + i]);
        }
        return value;
    }

    std::string_view bytes_;
};

}  // namespace bresk
