#pragma once
// Checks the audio files the user chooses on a worker thread, one at a
// time, and keeps their results by path, size and modification time: the
// window never waits for a file to be read while it draws or takes input.

#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioCheckCache.h"
#include "audio/AudioInspector.h"

class AudioChecks : public QObject {
    Q_OBJECT

public:
    explicit AudioChecks(const bresk::AudioInspector& inspector, QObject* parent = nullptr);
    // Ends the worker once the file it checks is done; what is queued is
    // dropped.
    ~AudioChecks() override;

    // The findings for the file as it is now: kept ones, or a missing
    // file's. nullopt while it is being checked; a check is queued then.
    std::optional<bresk::AudioFacts> result(const std::string& path);
    // Runs the window's events until every file has its findings, which
    // are returned in the same order.
    std::vector<bresk::AudioFacts> waitFor(const std::vector<std::string>& paths);
    // Whether waitFor is running.
    bool waiting() const { return waiting_; }

signals:
    // A file has been checked; result() gives its findings.
    void checked(const QString& path);

private:
    void work();

    const bresk::AudioInspector& inspector_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bresk::AudioCheckCache cache_;
    bool stopping_ = false;
    bool waiting_ = false;
    // Last: it runs work(), which uses all of the above.
    std::thread worker_;
};
