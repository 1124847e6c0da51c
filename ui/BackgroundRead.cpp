/*
 * Work runs on one std::thread, and its outcome, the returned continuation or a call of failed,
 * comes back as a queued call on this object's thread.
 */
#include "ui/BackgroundRead.h"

#include <QMetaObject>
#include <exception>
#include <utility>

BackgroundRead::~BackgroundRead() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

bool BackgroundRead::start(Work work, Failed failed) {
    if (running()) {
        return false;
    }
    worker_ = std::thread([this, work = std::move(work), failed = std::move(failed)] {
        Then then;
        try {
            then = work();
        } catch (...) {
            then = [failed, error = std::current_exception()] { failed(error); };
        }
        // Queued to this object: dropped when it goes first.
        QMetaObject::invokeMethod(
            this,
            [this, then = std::move(then)] {
                // Joining first makes running() false, so then may itself call start().
                worker_.join();
                then();
            },
            Qt::QueuedConnection);
    });
    return true;
}
