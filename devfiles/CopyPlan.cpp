#include "devfiles/CopyPlan.h"

#include "device/DeviceLayout.h"
#include "device/DevicePath.h"

namespace bresk {

namespace {

// UTF-8 text with Latin A-Z and Cyrillic А-Я, Ѐ-Џ made lower case: the
// letters that differ only in case in the file names of a Russian PC.
std::string foldLetterCase(const std::string& text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c >= 'A' && c <= 'Z') {
            folded += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xD0 && next >= 0x80 && next <= 0xAF) {
            // U+0400..U+042F: lower case is U+0450..U+045F, U+0430..U+044F.
            const unsigned lower =
                (next < 0x90 ? 0x450u : 0x430u) + (next & 0x0F) + (next >= 0xA0 ? 0x10u : 0u);
            folded += static_cast<char>(0xC0 | (lower >> 6));
            folded += static_cast<char>(0x80 | (lower & 0x3F));
            ++i;
        } else {
            folded += static_cast<char>(c);
        }
    }
    return folded;
}

struct MessageTarget {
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
    if (!request.scheduleStorageAvailable || request.scheduleFolder.empty()) {
        return;
    }
    CopiedPairs pairs;
    for (const ScheduleRow& row : request.schedule) {
        const std::string& source = row[kSourceColumn];
        const std::string& file = row[kFileColumn];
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
    return folded_.insert(foldLetterCase(file + " " + source)).second;
}

std::vector<PlannedCopy> PlanCopies(const SaveRequest& request) {
    std::vector<PlannedCopy> plan;
    planScheduledCopies(request, plan);
    planMessageCopies(request, plan);
    return plan;
}

}  // namespace bresk
