#pragma once
// Runs reading that may take long (the backups of a device, carried over
// into the store the first time) on a worker thread, so that the window
// keeps painting, and then what the window does with the result on the
// window's own thread.

#include <QObject>
#include <exception>
#include <functional>
#include <thread>

class BackgroundRead : public QObject {
    Q_OBJECT

public:
    // What the window then does, run on its thread.
    using Then = std::function<void()>;
    // The reading, run on the worker; returns what the window then does.
    using Work = std::function<Then()>;
    // What the window does, on its thread, when work throws.
    using Failed = std::function<void(std::exception_ptr error)>;

    using QObject::QObject;
    // Running work is waited for; what it returns is not run.
    ~BackgroundRead() override;

    bool running() const { return worker_.joinable(); }
    // Starts work; false, and nothing started, while work runs.
    bool start(Work work, Failed failed);

private:
    std::thread worker_;
};
