/*
 * Inspects audio files on worker threads and keeps the facts by path and file stamp. result()
 * answers from the cache or queues the path, a worker inspects it and stores the facts, and
 * checked() then tells the object's thread to ask again. The mutex guards the queue, the list of
 * paths in work and the cache; waitFor() builds on the same steps with an event loop of its own.
 */
#include "ui/AudioChecks.h"

#include <QEventLoop>
#include <algorithm>

#include "device/DevicePath.h"

namespace {

// As many as the cores of the machines the program is made for.
constexpr int kWorkers = 2;

bool holds(const auto& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

}  // namespace

AudioChecks::AudioChecks(const bresk::AudioInspector& inspector, QObject* parent)
    : QObject(parent), inspector_(inspector) {
    for (int i = 0; i < kWorkers; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

// Drops what is queued but waits for checks under way, since the workers use members of this
// object until they are joined.
AudioChecks::~AudioChecks() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

// Does not wait for an inspection: nullopt means that the path is queued or in work.
std::optional<bresk::AudioFacts> AudioChecks::result(const std::string& path) {
    const std::optional<bresk::FileStamp> stamp = bresk::StampOf(bresk::Utf8Path(path));
    if (!stamp) {
        return bresk::AudioFacts{.fault = bresk::AudioFault::Missing};
    }
    std::lock_guard lock(mutex_);
    if (std::optional<bresk::AudioFacts> kept = cache_.find(path, *stamp)) {
        return kept;
    }
    // Looks in both lists, so that asking repeatedly does not queue a file twice.
    if (!holds(queue_, path) && !holds(checking_, path)) {
        queue_.push_back(path);
        wake_.notify_one();
    }
    return std::nullopt;
}

std::vector<bresk::AudioFacts> AudioChecks::waitFor(const std::vector<std::string>& paths) {
    QEventLoop loop;
    std::vector<bresk::AudioFacts> found;
    const auto allFound = [&] {
        // Starts over each time, as a file may have changed since the last pass, and stops at the
        // first path without a result.
        found.clear();
        for (const std::string& path : paths) {
            std::optional<bresk::AudioFacts> facts = result(path);
            if (!facts) {
                return false;
            }
            found.push_back(*facts);
        }
        return true;
    };
    // Connected first: a result that arrives meanwhile is only delivered
    // inside the loop.
    connect(this, &AudioChecks::checked, &loop, [&] {
        if (allFound()) {
            loop.quit();
        }
    });
    if (!allFound()) {
        waiting_ = true;
        loop.exec();
        waiting_ = false;
    }
    return found;
}

void AudioChecks::work() {
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Comes before the queue is touched, which may be empty when the destructor wakes the
            // workers.
            if (stopping_) {
                return;
            }
            path = queue_.front();
            queue_.pop_front();
            checking_.push_back(path);
        }
        const std::filesystem::path file = bresk::Utf8Path(path);
        // Taken before reading and compared afterwards; the lock is not held meanwhile, so
        // result() can go on answering.
        const std::optional<bresk::FileStamp> stamp = bresk::StampOf(file);
        const bresk::AudioFacts facts = inspector_.inspect(file);
        {
            std::lock_guard lock(mutex_);
            // A file changed while it was read is checked again when asked.
            if (stamp && stamp == bresk::StampOf(file)) {
                cache_.store(path, *stamp, facts);
            }
            // Done even if nothing was stored, or the path could never be queued again.
            checking_.erase(std::find(checking_.begin(), checking_.end(), path));
        }
        // Sent after the facts are stored, so a slot that calls result() can find them; queued, so
        // that it runs in this object's thread.
        QMetaObject::invokeMethod(
            this, [this, path] { emit checked(QString::fromStdString(path)); },
            Qt::QueuedConnection);
    }
}
