#include "ui/CommandThread.h"

#include <QCoreApplication>
#include <future>
#include <memory>
#include <stdexcept>

// The command's observer on the worker: every report becomes a call on the
// window's thread.
class CommandThread::Relay final : public bresk::CommandObserver {
public:
    explicit Relay(CommandThread& owner) : owner_(owner) {}

    // The calls outlive the relay, which ends with the worker.
    void phase(const std::string& text) override {
        owner_.post([owner = &owner_, text] { owner->reports_.phase(text); });
    }
    void progress(const bresk::CopyProgress& progress) override {
        owner_.post([owner = &owner_, progress] { owner->reports_.progress(progress); });
    }
    // The window reads the device here, so nothing may be written meanwhile.
    void filesWritten() override { owner_.callAndWait(owner_.reports_.filesWritten); }
    // The worker waits, so the answer outlives the call.
    bool writeWithoutBackup(const std::string& question) override {
        bool answer = false;
        owner_.callAndWait([&answer, owner = &owner_, question] {
            answer = owner->reports_.writeWithoutBackup(question);
        });
        return answer;
    }

private:
    CommandThread& owner_;
};

CommandThread::~CommandThread() {
    {
        std::lock_guard lock(closingMutex_);
        closing_ = true;
    }
    // A call the worker waits for is dropped with its promise, which wakes
    // the worker; the command then ends without the window.
    QCoreApplication::removePostedEvents(this);
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool CommandThread::start(Work work, Reports reports) {
    if (running_) {
        return false;
    }
    running_ = true;
    reports_ = std::move(reports);
    worker_ = std::thread([this, work = std::move(work)] {
        Relay relay(*this);
        Outcome outcome;
        try {
            outcome = work(relay);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        post([this, outcome] {
            worker_.join();
            running_ = false;
            reports_.finished(outcome);
        });
    });
    return true;
}

void CommandThread::post(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void CommandThread::callAndWait(const std::function<void()>& call) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> called = done->get_future();
    {
        std::lock_guard lock(closingMutex_);
        if (closing_) {
            throw std::runtime_error("Окно программы закрыто во время записи.");
        }
        // The posted call holds the only reference to the promise.
        post([call, done = std::move(done)] {
            try {
                call();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
    }
    called.get();
}
