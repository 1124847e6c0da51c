#pragma once
// Runs the save and factory-defaults commands on a worker thread, so that
// the window keeps painting its wait panel while files are copied, the
// pauses pass and the system ejects the device (which can take minutes).
// What a command tells its observer reaches the window on the window's own
// thread.

#include <QObject>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "devfiles/CommandRun.h"
#include "device/SystemApi.h"

class CommandThread : public QObject {
    Q_OBJECT

public:
    // How a command ended.
    struct Outcome {
        bresk::CommandResult result;
        std::optional<bresk::EjectResult> ejection;  // nullopt: the device was not ejected
        std::exception_ptr error;                    // the command stopped at an error
    };
    // The command, run on the worker; it reports to observer.
    using Work = std::function<Outcome(bresk::CommandObserver& observer)>;

    // What the window does with the reports, each run on the window's thread.
    struct Reports {
        std::function<void(const std::string& text)> phase;
        std::function<void(const bresk::CopyProgress& progress)> progress;
        // The worker waits until it has run; its exception ends the command.
        std::function<void()> filesWritten;
        // The worker waits for the answer: true to write without a backup.
        std::function<bool(const std::string& question)> writeWithoutBackup;
        std::function<void(const Outcome& outcome)> finished;
    };

    // A running command is finished, without its reports, before this ends.
    ~CommandThread() override;

    // From start until finished has been called.
    bool running() const { return running_; }
    // Starts work on a new thread; false, and nothing started, while a
    // command runs.
    bool start(Work work, Reports reports);

private:
    class Relay;

    void post(std::function<void()> call);
    // Runs call on the window's thread and waits for it, rethrowing its
    // exception; throws at once when this object is going away.
    void callAndWait(const std::function<void()>& call);

    Reports reports_;
    bool running_ = false;
    std::thread worker_;
    std::mutex closingMutex_;
    bool closing_ = false;
};
