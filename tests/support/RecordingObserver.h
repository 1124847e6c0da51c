#pragma once
// A command observer that keeps what the window would have been told, in
// order, in one log shared with the pauses.

#include <functional>
#include <string>
#include <vector>

#include "devfiles/CommandRun.h"

namespace bresk::test {

class RecordingObserver : public CommandObserver {
public:
    std::vector<std::string> log;  // "phase: ", "step: ", "files written" and "asked: " entries
    std::vector<CopyProgress> progressReports;
    std::function<void()> onFilesWritten;
    std::function<void(const CopyProgress&)> onProgress;
    bool writeWithoutBackupAnswer = false;

    void phase(const std::string& text) override { log.push_back("phase: " + text); }
    void progress(const CopyProgress& progress) override {
        if (progressReports.empty() || progressReports.back().step != progress.step) {
            log.push_back("step: " + progress.step);
        }
        progressReports.push_back(progress);
        if (onProgress) {
            onProgress(progress);
        }
    }
    void filesWritten() override {
        log.push_back("files written");
        if (onFilesWritten) {
            onFilesWritten();
        }
    }
    bool writeWithoutBackup(const std::string& question) override {
        log.push_back("asked: " + question);
        return writeWithoutBackupAnswer;
    }
};

}  // namespace bresk::test
