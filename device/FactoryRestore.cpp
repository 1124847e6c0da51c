/*
 * Stages the complete factory state as temporary files and renames them into place only after
 * every one has been written. RestoreFactory makes the folders, lets stageAll fill one StagedFiles
 * object, then commits it. The order of the stage calls is the order of the renames, which puts
 * the settings file last. A failure in either phase leaves as an exception whose text tells the
 * user whether the device's files changed.
 */
#include "device/FactoryRestore.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"
#include "device/StagedFiles.h"
#include "device/TextLines.h"
#include "device/Utf8Bytes.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

struct FactoryFile {
    const char* resource;
    const char* path;
};

// The table order is also the order in which these files are staged and renamed.
constexpr FactoryFile kFactoryFiles[] = {
    {"ALARM1", layout::kAlarm1},
    {"ALARM2", layout::kAlarm2},
    {"MSG", layout::kUserMessage},
    {"TEST", layout::kTestMessage},
};

// No schedule lines: a restore empties the playback schedule.
const std::vector<std::string> kDefaultSettings = {
    Utf8Bytes(u8"Настройки Бреск-5 ПУО."),
    "UsrMsg=0;",
    "SilentAlarmEn=1;",
    "CtrlLineOpvEn=1;",
    "MicSt=0;",
    "Tangenta=1;",
    "DHCP=1;",
    "IPAddr=0.0.0.0;",
    "NetMask=0.0.0.0;",
    "GW=0.0.0.0;",
    "DNS1=0.0.0.0;",
    "SDmp3=0;",
    "FRjEn=0;",
    "ResetSV=0;",
};

// Example streams only: the device's user puts real stations in the list.
const std::vector<std::string> kDefaultRadio = {
    "http://203.0.113.25:8000/live.mp3",
    "http://radio.example.org:8000/stream.mp3",
    "http://stream.example.net/live_64kbps.mp3",
};

// A folder that cannot be made shows in the first write into it.
void createMissingFolders(const std::string& deviceRoot, FileWriter& files) {
    for (const char* folder : layout::kFolders) {
        // The returned error is dropped because a folder that already exists reports file_exists,
        // the usual case on a working device.
        files.createFolder(DevicePath(deviceRoot, folder));
    }
}

void stageFactoryFiles(const std::string& deviceRoot, const FactoryAudio& audio,
                       StagedFiles& staged) {
    for (const FactoryFile& file : kFactoryFiles) {
        // The bytes need to live only for this iteration, since stage() keeps a copy of its own
        // for the read-back.
        const std::vector<std::uint8_t> bytes = audio.read(file.resource);
        staged.stage(DevicePath(deviceRoot, file.path),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
}

// Only a list known to be absent is written: one that cannot be looked at
// may be the user's.
void stageMissingRadioList(const std::string& deviceRoot, StagedFiles& staged, FileWriter& files) {
    const fs::path radio = DevicePath(deviceRoot, layout::kRadioList);
    std::error_code ec;
    // A failed look-up gives file_type::none, not not_found, so ec needs no check of its own.
    if (files.status(radio, ec) == fs::file_type::not_found) {
        staged.stage(radio, JoinCrLf(kDefaultRadio));
    }
}

// An exception here leaves staged partly filled, and the caller has to abort it.
void stageAll(const std::string& deviceRoot, const FactoryAudio& audio, StagedFiles& staged,
              FileWriter& files) {
    stageFactoryFiles(deviceRoot, audio, staged);
    stageMissingRadioList(deviceRoot, staged, files);
    staged.stage(DevicePath(deviceRoot, layout::kSettingsFile), JoinCrLf(kDefaultSettings));
}

}  // namespace

void RestoreFactory(const std::string& deviceRoot, const FactoryAudio& audio, FileWriter& files,
                    const BeforeRenames& beforeRenames) {
    createMissingFolders(deviceRoot, files);
    // The device root is the single record folder, so one commit record covers all the files of
    // the restore.
    StagedFiles staged(files, {Utf8Path(deviceRoot)});
    try {
        stageAll(deviceRoot, audio, staged, files);
    } catch (const DeviceIoError& error) {
        std::string text = std::string(error.what()) + "\r\n" + kFilesUnchanged;
        // Abort is called here rather than left to the destructor, which would discard the lines
        // about temporary files that could not be removed.
        for (const std::string& line : staged.abort()) {
            text += "\r\n" + line;
        }
        throw DeviceIoError(text);
    }
    try {
        staged.commit(beforeRenames);
    } catch (const RenameStopped& stopped) {
        // Once a rename has happened, the sentence that files are unchanged would be false, so the
        // exception goes on with its own text.
        if (stopped.renamed > 0) {
            throw;
        }
        throw DeviceIoError(std::string(stopped.what()) + "\r\n" + kFilesUnchanged);
    }
}

}  // namespace bresk
