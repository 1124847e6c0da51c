#pragma once
// SHA-256 of a file's blocks, computed on a thread of its own while the
// caller reads and writes the next block, so that the checksum a commit
// keeps of every staged file costs it no time on a PC with two cores.

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "device/Sha256.h"

namespace bresk {

class BackgroundSha256 {
public:
    BackgroundSha256();
    // Waits for the block under way.
    ~BackgroundSha256();
    BackgroundSha256(const BackgroundSha256&) = delete;
    BackgroundSha256& operator=(const BackgroundSha256&) = delete;

    // Hands block over once the block before it is hashed; the caller
    // keeps block's bytes as they are until its next call.
    void update(std::string_view block);
    // The digest of every block, once the last is hashed; the next block
    // starts a new one.
    Sha256Digest finish();

private:
    void run();
    // Waits until no block is under way; lock holds mutex_.
    void waitIdle(std::unique_lock<std::mutex>& lock);

    Sha256 hash_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string_view block_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last: it starts once the rest is made
};

}  // namespace bresk
