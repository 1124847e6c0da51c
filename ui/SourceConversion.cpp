/*
 * Runs one conversion at a time on a worker thread and brings its results back through queued
 * calls. start() shows the dialog and launches the worker, whose progress and outcome go through
 * post(), so the dialog and the callback are used only on this object's thread. Cancelling goes
 * the other way: the dialog or the destructor sets an atomic flag that the worker's Cancel object
 * reads. running() stays true until finish() joins the thread.
 */
#include "ui/SourceConversion.h"

#include <QMetaObject>
#include <QProgressDialog>

namespace {

constexpr int kSteps = 1000;

}  // namespace

class SourceConversion::Progress : public bresk::ConversionProgress {
public:
    explicit Progress(SourceConversion& owner) : owner_(owner) {}
    void advanced(double fraction) override {
        // Truncates to thousandths, so 0.4567 gives step 456; posting only changed steps keeps
        // tiny advances from flooding the event queue.
        const int step = static_cast<int>(fraction * kSteps);
        if (step != shown_) {
            shown_ = step;
            owner_.post([dialog = owner_.dialog_, step] { dialog->setValue(step); });
        }
    }

private:
    SourceConversion& owner_;
    int shown_ = -1;
};

class SourceConversion::Cancel : public bresk::ConversionCancel {
public:
    explicit Cancel(const std::atomic<bool>& cancelled) : cancelled_(cancelled) {}
    bool cancelled() const override { return cancelled_; }

private:
    const std::atomic<bool>& cancelled_;
};

SourceConversion::SourceConversion(QWidget* window)
    : QObject(window),
      dialog_(new QProgressDialog("Преобразование для прибора…", "Отмена", 0, kSteps, window)) {
    dialog_->setObjectName("ConversionProgress");
    dialog_->setWindowTitle("Преобразование");
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->reset();  // a progress dialog shows itself once made, unless reset
    connect(dialog_, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });
}

SourceConversion::~SourceConversion() {
    // Calls still queued after the join are dropped with this object, so finished_ is not run.
    cancelled_ = true;
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool SourceConversion::start(const std::filesystem::path& source,
                             const std::filesystem::path& target, Finished finished) {
    if (running()) {
        return false;
    }
    cancelled_ = false;
    finished_ = std::move(finished);
    dialog_->setValue(0);
    dialog_->show();
    worker_ = std::thread([this, source, target] {
        Progress progress(*this);
        const Cancel cancel(cancelled_);
        const bresk::ConversionOutcome outcome =
            bresk::ConvertForDevice(source, target, progress, cancel);
        post([this, outcome] { finish(outcome); });
    });
    return true;
}

void SourceConversion::post(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void SourceConversion::finish(const bresk::ConversionOutcome& outcome) {
    worker_.join();
    dialog_->reset();
    dialog_->hide();
    // Moved out first because join() has already made running() false: the callback may call
    // start() again, which overwrites finished_.
    Finished finished = std::move(finished_);
    finished(outcome);
}
