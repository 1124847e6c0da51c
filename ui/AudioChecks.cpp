#include "ui/AudioChecks.h"

#include <QEventLoop>
#include <algorithm>

#include "device/DevicePath.h"

AudioChecks::AudioChecks(const bresk::AudioInspector& inspector, QObject* parent)
    : QObject(parent), inspector_(inspector), worker_([this] { work(); }) {}

AudioChecks::~AudioChecks() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    worker_.join();
}

std::optional<bresk::AudioFacts> AudioChecks::result(const std::string& path) {
    const std::optional<bresk::FileStamp> stamp = bresk::StampOf(bresk::Utf8Path(path));
    if (!stamp) {
        return bresk::AudioFacts{.fault = bresk::AudioFault::Missing};
    }
    std::lock_guard lock(mutex_);
    if (std::optional<bresk::AudioFacts> kept = cache_.find(path, *stamp)) {
        return kept;
    }
    if (std::find(queue_.begin(), queue_.end(), path) == queue_.end()) {
        queue_.push_back(path);
        wake_.notify_one();
    }
    return std::nullopt;
}

std::vector<bresk::AudioFacts> AudioChecks::waitFor(const std::vector<std::string>& paths) {
    QEventLoop loop;
    std::vector<bresk::AudioFacts> found;
    const auto allFound = [&] {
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
            if (stopping_) {
                return;
            }
            path = queue_.front();
        }
        const std::filesystem::path file = bresk::Utf8Path(path);
        const std::optional<bresk::FileStamp> stamp = bresk::StampOf(file);
        const bresk::AudioFacts facts = inspector_.inspect(file);
        {
            std::lock_guard lock(mutex_);
            // A file changed while it was read is checked again when asked.
            if (stamp && stamp == bresk::StampOf(file)) {
                cache_.store(path, *stamp, facts);
            }
            if (!queue_.empty() && queue_.front() == path) {
                queue_.pop_front();
            }
        }
        QMetaObject::invokeMethod(
            this, [this, path] { emit checked(QString::fromStdString(path)); },
            Qt::QueuedConnection);
    }
}
