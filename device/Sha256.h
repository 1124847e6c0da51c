#pragma once
// SHA-256 of bytes, from the system's well-kept implementation: CNG on
// Windows, Nettle elsewhere. It tells whether a file on a disk still holds
// the bytes a command wrote or a backup kept.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bresk {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest of everything given; the object then starts anew.
    Sha256Digest finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The digest as 64 lower-case hexadecimal digits.
std::string HexDigest(const Sha256Digest& digest);

// The digest of bytes given at once.
Sha256Digest Sha256Of(std::string_view bytes);

}  // namespace bresk
