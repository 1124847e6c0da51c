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
    PlanCopier(const SaveOptions& options, FileWriter& writer, CommandObserver& observer)
        : options_(options), copier_(writer), observer_(observer) {}

    // Adds each copy's failure, if any, to result.
    void copyAll(const std::vector<PlannedCopy>& plan, CommandResult& result) {
        std::vector<std::uint64_t> weights;
        for (const PlannedCopy& copy : plan) {
            weights.push_back(weight(copy));
            progress_.bytesTotal += weights.back();
        }
        for (std::size_t i = 0; i < plan.size(); ++i) {
            copy(plan[i], weights[i], result);
        }
    }

private:
    // What a copy counts for in the progress: its size, twice with the
    // read-back; 0 for a source whose size is unknown.
    std::uint64_t weight(const PlannedCopy& copy) const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(Utf8Path(copy.source), ec);
        return ec ? 0 : size * (options_.readBack ? 2 : 1);
    }

    void copy(const PlannedCopy& copy, std::uint64_t weight, CommandResult& result) {
        const std::uint64_t doneBefore = progress_.bytesDone;
        report(texts::kCopyStep + copy.source, doneBefore);
        const CopyOptions copyOptions{options_.readBack, [&](std::uint64_t handled) {
                                          report(progress_.step, doneBefore + handled);
                                      }};
        try {
            copier_.replace(copy.target(), Utf8Path(copy.source), copyOptions);
        } catch (const DeviceIoError& error) {
            result.failures.push_back(error.what());
        }
        report("", doneBefore + weight);
    }

    // A source that grew since it was measured never pushes the figure past
    // the total.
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
    PlanCopier(options, services.writer, observer).copyAll(PlanCopies(request), result);
    observer.filesWritten();
    if (result.ok()) {
        FinishWriting(request.deviceRoot, texts::kSavedPhase, services, observer, result);
    }
    return result;
}

}  // namespace bresk
