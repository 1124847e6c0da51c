/*
 * Turns a save request into one flat list of copies, scheduled files first and then message files
 * and firmware; both planners append to the same vector, and its order is the order in which the
 * files are later staged.
 */
#include "devfiles/CopyPlan.h"

#include "devfiles/LetterCase.h"
#include "device/DeviceLayout.h"
#include "device/DevicePath.h"

namespace bresk {

namespace {

struct MessageTarget {
    // A pointer to member rather than a value, so this one constant table serves every request;
    // planMessageCopies applies it to request.sources.
    std::string MessageSources::*source;
    const char* name;
};

// The order in which the message files and the firmware image are copied.
constexpr MessageTarget kMessageTargets[] = {
    {&MessageSources::userMsg, layout::kUserMessage},
    {&MessageSources::userMsg1, layout::kUserMessage2},
    {&MessageSources::userMsg2, layout::kUserMessage3},
    {&MessageSources::testMsg, layout::kTestMessage},
    {&MessageSources::firmWare, layout::kFirmwareImage},
};

void planScheduledCopies(const SaveRequest& request, std::vector<PlannedCopy>& plan) {
    // Leaves plan as it is, so the message files are still planned without schedule storage.
    if (!request.scheduleStorageAvailable || request.scheduleFolder.empty()) {
        return;
    }
    CopiedPairs pairs;
    for (const ScheduleRow& row : request.schedule) {
        const std::string& source = row[kSourceColumn];
        const std::string& file = row[kFileColumn];
        // The empty check comes first, so a row without a source never enters pairs.
        if (!source.empty() && pairs.add(file, source)) {
            plan.push_back({source, request.scheduleFolder, file, true});
        }
    }
}

void planMessageCopies(const SaveRequest& request, std::vector<PlannedCopy>& plan) {
    for (const MessageTarget& target : kMessageTargets) {
        const std::string& source = request.sources.*target.source;
        if (!source.empty()) {
            plan.push_back({source, request.deviceRoot, target.name, false});
        }
    }
}

}  // namespace

std::filesystem::path PlannedCopy::target() const {
    return DevicePath(folder, name);
}

bool CopiedPairs::add(const std::string& file, const std::string& source) {
    // One insert both tests and records the pair: "A.mp3" from "C:\a.mp3" and "a.MP3" from
    // "c:\A.mp3" fold to the same key, so the second returns false.
    return folded_.insert(FoldLetterCase(file + " " + source)).second;
}

std::vector<PlannedCopy> PlanCopies(const SaveRequest& request) {
    std::vector<PlannedCopy> plan;
    planScheduledCopies(request, plan);
    planMessageCopies(request, plan);
    return plan;
}

}  // namespace bresk
