#include "devfiles/CopyStaging.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "devfiles/CommandTexts.h"
#include "device/CommitRecovery.h"
#include "device/DeviceIoError.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// Copies the planned files one after the other, then settles them all at
// once, keeping the progress of the whole plan.
class PlanCopier {
public:
    PlanCopier(bool readBack, StagedFiles& staged, CommandObserver& observer)
        : readBack_(readBack), staged_(staged), observer_(observer) {}

    // Stages every copy; adds each one's failure, if any, to result.
    void copyAll(const std::vector<PlannedCopy>& plan, CommandResult& result) {
        for (const PlannedCopy& copy : plan) {
            progress_.bytesTotal += weight(copy);
        }
        for (const PlannedCopy& copy : plan) {
            this->copy(copy, result);
        }
        if (result.ok()) {
            for (std::string& line : staged_.settle()) {
                result.failures.push_back(std::move(line));
            }
        }
        report("", progress_.bytesTotal);
    }

private:
    // What a copy counts for in the progress: its size, twice with the
    // read-back; 0 for a source whose size is unknown.
    std::uint64_t weight(const PlannedCopy& copy) const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(Utf8Path(copy.source), ec);
        return ec ? 0 : size * (readBack_ ? 2 : 1);
    }

    // The copy's step is shown while it is copied and while it is read back.
    void copy(const PlannedCopy& copy, CommandResult& result) {
        const std::string step = texts::kCopyStep + copy.source;
        report(step, progress_.bytesDone);
        const CopyOptions copyOptions{readBack_, [this, step](std::uint64_t bytes) {
                                          report(step, progress_.bytesDone + bytes);
                                      }};
        try {
            staged_.stageCopy(copy.target(), Utf8Path(copy.source), copyOptions);
        } catch (const DeviceIoError& error) {
            result.failures.push_back(error.what());
        }
    }

    // A source that grew since it was measured never pushes the figure past
    // the total.
    void report(std::string step, std::uint64_t done) {
        progress_.step = std::move(step);
        progress_.bytesDone = std::min(done, progress_.bytesTotal);
        observer_.progress(progress_);
    }

    bool readBack_;
    StagedFiles& staged_;
    CommandObserver& observer_;
    CopyProgress progress_;
};

}  // namespace

std::vector<fs::path> RecordFoldersOf(const std::string& deviceRoot,
                                      const std::vector<PlannedCopy>& plan) {
    const fs::path root = Utf8Path(deviceRoot);
    std::vector<fs::path> folders{root};
    for (const PlannedCopy& copy : plan) {
        const fs::path folder = Utf8Path(copy.folder);
        const fs::path relative = folder.lexically_relative(root);
        const bool onDevice = !relative.empty() && *relative.begin() != "..";
        if (!onDevice && std::ranges::find(folders, folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

std::vector<fs::path> RecoveredFoldersOf(const std::string& deviceRoot,
                                         const std::vector<PlannedCopy>& plan) {
    std::vector<fs::path> folders = DeviceFolders(deviceRoot);
    const std::vector<fs::path> records = RecordFoldersOf(deviceRoot, plan);
    folders.insert(folders.end(), records.begin() + 1, records.end());
    return folders;
}

void StageCopies(const std::vector<PlannedCopy>& plan, bool readBack, StagedFiles& staged,
                 CommandObserver& observer, CommandResult& result) {
    PlanCopier(readBack, staged, observer).copyAll(plan, result);
}

// Replaces the device files when everything was staged; otherwise removes
// the staged files and notes that the device is unchanged.
void CommitIfWhole(StagedFiles& staged, CommandResult& result, const BeforeRenames& beforeRenames) {
    if (!result.ok()) {
        for (std::string& line : staged.abort()) {
            result.failures.push_back(std::move(line));
        }
        result.filesUnchanged = true;
        return;
    }
    try {
        staged.commit(beforeRenames);
    } catch (const RenameStopped& stopped) {
        result.failures.push_back(stopped.what());
        result.filesUnchanged = stopped.renamed == 0;
    } catch (const DeviceIoError& error) {
        result.failures.push_back(error.what());
    }
}

}  // namespace bresk
