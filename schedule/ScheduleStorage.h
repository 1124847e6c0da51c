#pragma once
// Where the scheduled files live: the storage choice, the selected SD card
// disk and the device root give the schedule folder and whether schedule
// storage is available.

#include <string>

namespace bresk {

// The items of the storage choice; None until the settings are read.
enum class StorageChoice { None, Internal, SdCard };

class ScheduleStorage {
public:
    // The device root; while internal memory is chosen the folder follows
    // it, so a device found again under another root is written there.
    void setDeviceRoot(const std::string& root);
    void setChoice(StorageChoice choice);
    // The root of the selected SD card disk; empty for "нет" or no entry.
    void setSelectedDisk(const std::string& diskRoot);

    StorageChoice choice() const { return choice_; }
    // Internal memory: device root + "BRS_EVNT\"; SD card: the selected
    // disk's root, or empty; no choice: the last folder (empty at start).
    const std::string& folder() const { return folder_; }
    // Internal memory, or the SD card with a disk selected.
    bool available() const;

private:
    void update();

    std::string deviceRoot_;
    StorageChoice choice_ = StorageChoice::None;
    std::string diskRoot_;
    std::string folder_;
};

}  // namespace bresk
