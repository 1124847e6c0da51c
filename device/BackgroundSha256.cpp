/*
 * Passes one block at a time from the caller to the worker thread: update sets busy_, run clears
 * it once the block is hashed, both under mutex_, and changed_ wakes whichever side waits.
 */
#include "device/BackgroundSha256.h"

namespace bresk {

BackgroundSha256::BackgroundSha256() : worker_([this] { run(); }) {}

BackgroundSha256::~BackgroundSha256() {
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void BackgroundSha256::update(std::string_view block) {
    {
        std::unique_lock lock(mutex_);
        waitIdle(lock);
        block_ = block;
        busy_ = true;
    }
    changed_.notify_all();
}

Sha256Digest BackgroundSha256::finish() {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    return hash_.finish();
}

void BackgroundSha256::waitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !busy_; });
}

void BackgroundSha256::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_) {
            return;
        }
        const std::string_view block = block_;
        lock.unlock();
        // Runs without mutex_, yet busy_ stays true, so update, finish and the destructor wait and
        // none of them touches block_ or hash_ meanwhile.
        hash_.update(block);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace bresk
