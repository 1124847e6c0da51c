/*
 * Wraps two system libraries behind one State, which is ready for bytes both after construction
 * and after each finish(). Sha256Of runs the whole cycle for bytes at hand, and HexDigest makes
 * the text form.
 */
#include "device/Sha256.h"

#include <algorithm>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
// windows.h first: bcrypt.h takes its types from it.
#include <bcrypt.h>
#else
#include <nettle/sha2.h>
#endif

namespace bresk {

#ifdef _WIN32

// A hash object of the system's SHA-256 provider; failing to make one is
// no state a user can mend, so it is a programming error.
struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    // Null while no hash object is held, which the destructor checks.
    BCRYPT_HASH_HANDLE hash = nullptr;

    State() {
        if (!BCRYPT_SUCCESS(
                BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
            throw std::runtime_error("SHA-256 is not available from CNG");
        }
        start();
    }
    ~State() {
        if (hash != nullptr) {
            // The hash object goes before the provider it was made from.
            BCryptDestroyHash(hash);
        }
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    void start() {
        if (!BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) {
            throw std::runtime_error("CNG made no SHA-256 hash object");
        }
    }
};

void Sha256::update(std::string_view bytes) {
    while (!bytes.empty()) {
        // CNG takes a 32-bit length, so longer input goes in pieces of at most 1 GiB: 3 GiB takes
        // three rounds. Empty input makes no call.
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
        BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                       chunk, 0);
        bytes.remove_prefix(chunk);
    }
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    // A finished CNG hash object accepts no more data, so a new one replaces it. The handle is
    // null in between, so that a throwing start() does not lead to a second destruction.
    BCryptDestroyHash(state_->hash);
    state_->hash = nullptr;
    state_->start();
    return digest;
}

#else

struct Sha256::State {
    sha256_ctx context{};
    State() { sha256_init(&context); }
};

void Sha256::update(std::string_view bytes) {
    sha256_update(&state_->context, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
}

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    sha256_digest(&state_->context, digest.size(), digest.data());  // also starts anew
    return digest;
}

#endif

Sha256::Sha256() : state_(std::make_unique<State>()) {}

// Defined here because unique_ptr can delete State only where the type is complete.
Sha256::~Sha256() = default;

std::string HexDigest(const Sha256Digest& digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        // The high half comes first: 0x3A gives "3", then "a".
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

Sha256Digest Sha256Of(std::string_view bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

}  // namespace bresk
