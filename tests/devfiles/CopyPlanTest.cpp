// Which files a save copies, in which order, and the copied-pair list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devfiles/CopyPlan.h"

namespace {

using bresk::CopiedPairs;
using bresk::PlanCopies;
using bresk::PlannedCopy;
using bresk::SaveRequest;
using bresk::ScheduleRow;

// Only the file name and the source vary, as the plan's expected lines are made from these two.
// The other columns are fixed filler.
ScheduleRow row(const std::string& file, const std::string& source) {
    ScheduleRow r{"1", "1", "1", "1", "1", "1", "0", "0", "06:00", file, "4", source, "4"};
    return r;
}

// Each copy as "source -> folder|name", scheduled ones marked "S".
std::vector<std::string> described(const std::vector<PlannedCopy>& plan) {
    std::vector<std::string> lines;
    for (const PlannedCopy& c : plan) {
        lines.push_back((c.scheduled ? "S " : "") + c.source + " -> " + c.folder + "|" + c.name);
    }
    return lines;
}

// A pair is added when either half is new: msg1.mp3 with another source and msg2.mp3 with the same
// source both count.
TEST(CopiedPairs, ComparesFileAndSourceWithoutLetterCase) {
    struct Case {
        const char* file;
        const char* source;
        bool added;
    };
    // The order of the rows matters, as each answer depends on the pairs added before it. A row
    // expecting false repeats the row just before it in other letter case, in Latin and in
    // Cyrillic.
    const Case cases[] = {
        {"msg1.mp3", "C:\\Music\\Bell.mp3", true},  {"MSG1.MP3", "c:\\music\\bell.mp3", false},
        {"msg1.mp3", "C:\\Music\\Other.mp3", true}, {"msg2.mp3", "C:\\Music\\Bell.mp3", true},
        {"msg3.mp3", "C:\\Музыка\\Ёлка.mp3", true}, {"msg3.mp3", "c:\\МУЗЫКА\\ёЛКА.MP3", false},
        {"msg3.mp3", "c:\\музыка\\елка.mp3", true},  // Е and Ё are different letters
        {"msg1.mp3 C:\\Music\\Bell.mp3", "", true},  // the space is part of the pair
    };
    CopiedPairs pairs;
    for (const Case& c : cases) {
        EXPECT_EQ(pairs.add(c.file, c.source), c.added) << c.file << " " << c.source;
    }
}

TEST(PlanCopies, ScheduledFilesInRowOrderThenMessagesAndFirmware) {
    SaveRequest request;
    request.deviceRoot = "E:\\";
    request.scheduleFolder = "E:\\BRS_EVNT\\";
    request.scheduleStorageAvailable = true;
    // The slot decides the destination, not the name of the source: the three user messages become
    // msg.mp3, msg2.mp3 and msg3.mp3, the next slot factory\test.mp3 and the last PUO.bin in the
    // root.
    request.sources = {"C:\\u.mp3", "C:\\u1.mp3", "C:\\u2.mp3", "C:\\t.mp3", "C:\\PUO.bin"};
    request.schedule = {row("msg1.mp3", "C:\\a.mp3"), row("msg2.mp3", ""),
                        row("msg3.mp3", "C:\\b.mp3"), row("MSG1.mp3", "c:\\A.MP3"),
                        row("msg3.mp3", "C:\\c.mp3")};
    EXPECT_EQ(described(PlanCopies(request)), (std::vector<std::string>{
                                                  "S C:\\a.mp3 -> E:\\BRS_EVNT\\|msg1.mp3",
                                                  "S C:\\b.mp3 -> E:\\BRS_EVNT\\|msg3.mp3",
                                                  "S C:\\c.mp3 -> E:\\BRS_EVNT\\|msg3.mp3",
                                                  "C:\\u.mp3 -> E:\\|brs_msg\\msg.mp3",
                                                  "C:\\u1.mp3 -> E:\\|brs_msg\\msg2.mp3",
                                                  "C:\\u2.mp3 -> E:\\|brs_msg\\msg3.mp3",
                                                  "C:\\t.mp3 -> E:\\|factory\\test.mp3",
                                                  "C:\\PUO.bin -> E:\\|PUO.bin",
                                              }));
}

// Scheduled copies need both the available storage and a folder. The second and third rows each
// have just one of the two.
TEST(PlanCopies, NoScheduledFileWithoutStorageOrFolder) {
    struct Case {
        const char* what;
        bool available;
        const char* folder;
    };
    const Case cases[] = {
        {"SD card chosen, \"нет\" selected", false, ""},
        {"no storage item selected, folder kept", false, "F:\\"},
        {"storage without a folder", true, ""},
    };
    for (const Case& c : cases) {
        SaveRequest request;
        request.deviceRoot = "E:\\";
        request.scheduleFolder = c.folder;
        request.scheduleStorageAvailable = c.available;
        request.schedule = {row("msg1.mp3", "C:\\a.mp3")};
        // A message is chosen as well, to show that only the scheduled copy drops out and the
        // message still goes to the device.
        request.sources.userMsg1 = "C:\\u1.mp3";
        EXPECT_EQ(described(PlanCopies(request)),
                  std::vector<std::string>{"C:\\u1.mp3 -> E:\\|brs_msg\\msg2.mp3"})
            << c.what;
    }
}

TEST(PlanCopies, AnSdCardTakesTheScheduledFilesInItsRoot) {
    SaveRequest request;
    request.deviceRoot = "E:\\";
    request.scheduleFolder = "F:\\";
    request.scheduleStorageAvailable = true;
    request.schedule = {row("msg7.mp3", "C:\\a.mp3")};
    EXPECT_EQ(described(PlanCopies(request)),
              std::vector<std::string>{"S C:\\a.mp3 -> F:\\|msg7.mp3"});
}

}  // namespace
