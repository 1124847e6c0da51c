/*
 * The schedule folder is worked out again after every change: each setter stores its value and
 * calls update. A disk root set while internal memory is chosen is kept, and takes effect once the
 * choice becomes SdCard. available() is computed from the stored values when asked.
 */
#include "schedule/ScheduleStorage.h"

#include "device/DeviceLayout.h"
#include "schedule/DriveRoot.h"

namespace bresk {

void ScheduleStorage::setDeviceRoot(const std::string& root) {
    deviceRoot_ = root;
    update();
}

void ScheduleStorage::setChoice(StorageChoice choice) {
    choice_ = choice;
    update();
}

void ScheduleStorage::setSelectedDisk(const std::string& diskRoot) {
    diskRoot_ = diskRoot;
    update();
}

bool ScheduleStorage::available() const {
    return choice_ == StorageChoice::Internal ||
           (choice_ == StorageChoice::SdCard && !diskRoot_.empty());
}

void ScheduleStorage::update() {
    switch (choice_) {
        case StorageChoice::Internal:
            folder_ = FolderText(deviceRoot_, layout::kScheduleFolder);
            break;
        case StorageChoice::SdCard:
            folder_ = diskRoot_;
            break;
        case StorageChoice::None:
            break;  // keeps the last folder
    }
}

}  // namespace bresk
