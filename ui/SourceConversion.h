#pragma once
// Converts a chosen recording for the device on a worker thread, with a
// progress dialog whose "Отмена" stops it; the window keeps painting and
// takes no other input meanwhile.

#include <QObject>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "audio/Conversion.h"

class QProgressDialog;
class QWidget;

class SourceConversion : public QObject {
    Q_OBJECT

public:
    // Called on the window's thread once the conversion has ended.
    using Finished = std::function<void(const bresk::ConversionOutcome& outcome)>;

    explicit SourceConversion(QWidget* window);
    // A running conversion is cancelled and waited for, without its report.
    ~SourceConversion() override;

    bool running() const { return worker_.joinable(); }
    // false, and nothing started, while a conversion runs.
    bool start(const std::filesystem::path& source, const std::filesystem::path& target,
               Finished finished);

private:
    class Progress;
    class Cancel;

    void post(std::function<void()> call);
    void finish(const bresk::ConversionOutcome& outcome);

    QProgressDialog* dialog_;
    std::atomic<bool> cancelled_{false};
    Finished finished_;
    std::thread worker_;
};
