#include "devfiles/SaveCommand.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "devfiles/CommandTexts.h"
#include "devfiles/CopyPlan.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/FileReplace.h"

namespace bresk {

namespace {

// Copies the planned files one after the other, keeping the progress of the
// whole plan.
class PlanCopier {
public:
    PlanCopier(const std::vector<PlannedCopy>& plan, const SaveOptions& options, FileWriter& writer,
               CommandObserver& observer)
        : options_(options), copier_(writer), observer_(observer) {
        for (const PlannedCopy& copy : plan) {
            progress_.bytesTotal += bytesHandled(copy);
        }
    }

    // Adds the copy's failure, if any, to result.
    void copy(const PlannedCopy& copy, CommandResult& result) {
        const std::uint64_t doneBefore = progress_.bytesDone;
        report(texts::kCopyStep + copy.source, doneBefore);
        CopyOptions copyOptions{options_.readBack, [&](std::uint64_t handled) {
                                    report(progress_.step, doneBefore + handled);
                                }};
        try {
            copier_.replace(copy.target(), Utf8Path(copy.source), copyOptions);
        } catch (const DeviceIoError& error) {
            result.failures.push_back(error.what());
        }
        report("", doneBefore + bytesHandled(copy));
    }

private:
    // What the copy counts for in the progress: its size, twice with the
    // read-back; 0 for a source whose size is unknown.
    std::uint64_t bytesHandled(const PlannedCopy& copy) const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(Utf8Path(copy.source), ec);
        return ec ? 0 : size * (options_.readBack ? 2 : 1);
    }

    void report(std::string step, std::uint64_t done) {
        progress_.step = std::move(step);
        progress_.bytesDone = std::min(done, progress_.bytesTotal);
        observer_.progress(progress_);
    }

    const SaveOptions& options_;
    FileCopier copier_;
    CommandObserver& observer_;
    CopyProgress progress_;
};

}  // namespace

CommandResult RunSave(const SaveRequest& request, const SettingsStep& writeSettingsFile,
                      const CommandServices& services, CommandObserver& observer,
                      const SaveOptions& options) {
    CommandResult result;
    try {
        writeSettingsFile();
    } catch (const std::runtime_error& error) {
        result.failures.push_back(error.what());
        return result;
    }
    const std::vector<PlannedCopy> plan = PlanCopies(request);
    PlanCopier copier(plan, options, services.writer, observer);
    for (const PlannedCopy& copy : plan) {
        copier.copy(copy, result);
    }
    observer.filesWritten();
    if (result.ok()) {
        FinishWriting(request.deviceRoot, texts::kSavedPhase, services, observer, result);
    }
    return result;
}

}  // namespace bresk
