#pragma once
// Checks the audio files the user chooses on two worker threads, a file at
// a time each, and keeps their results by path, size and modification
// time: the window never waits for a file to be read while it draws or
// takes input. Most of a check is decoding, which keeps a core busy, so
// two workers check a save's new files in about half the time.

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
    // Ends the workers once the files they check are done; what is queued
    // is dropped.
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
    std::vector<std::string> checking_;  // taken from the queue, not yet kept
    bresk::AudioCheckCache cache_;
    bool stopping_ = false;
    bool waiting_ = false;
    // Last: they run work(), which uses all of the above.
    std::vector<std::thread> workers_;
};
