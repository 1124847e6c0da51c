/*
 * Tests how a relative device path is turned into a real path under a disk root. Components that
 * exist take the disk's own spelling, missing ones keep the caller's, and both slash kinds
 * separate components. Paths that could leave the root or hold control characters raise
 * DeviceIoError. The display form of a path is tested separately.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "tests/support/LetterCase.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using bresk::DevicePath;
using bresk::PathUtf8;
using bresk::test::DiskTellsLetterCase;

TEST(DevicePath, MatchesExistingComponentsWithoutRegardToCase) {
    bresk::test::TempDir disk;
    fs::create_directories(disk.path() / "BRS_CNFG");
    std::ofstream(disk.path() / "BRS_CNFG" / "DataTime.txt") << "x";
    const std::string root = disk.root();

    // The disk's own spelling, also on a disk that would take any.
    EXPECT_EQ(DevicePath(root, "brs_cnfg\\DATATIME.TXT"),
              disk.path() / "BRS_CNFG" / "DataTime.txt");
    EXPECT_EQ(DevicePath(root, "BRS_CNFG/CNFG.TXT"), disk.path() / "BRS_CNFG" / "CNFG.TXT")
        << "a missing component keeps its spelling";
    // No component exists here, not even the folder, so the whole path keeps its spelling and is
    // still returned without an error.
    EXPECT_EQ(DevicePath(root, "factory\\alarm1.mp3"), disk.path() / "factory" / "alarm1.mp3");
    EXPECT_EQ(DevicePath(root, "RTime.TXT"), disk.path() / "RTime.TXT");
}

TEST(DevicePath, PrefersTheExactSpellingOnACaseSensitiveDisk) {
    bresk::test::TempDir disk;
    if (!DiskTellsLetterCase(disk.path())) {
        GTEST_SKIP() << "two spellings of one folder exist only on a disk that tells letter case "
                        "(Linux), not on Windows";
    }
    // BRS_MSG sorts before Brs_Msg because R (0x52) is less than r (0x72). The request brs_msg
    // matches neither exactly and so takes BRS_MSG, whatever order the folder is listed in.
    fs::create_directories(disk.path() / "Brs_Msg");
    fs::create_directories(disk.path() / "BRS_MSG");
    EXPECT_EQ(DevicePath(disk.root(), "BRS_MSG"), disk.path() / "BRS_MSG");
    EXPECT_EQ(DevicePath(disk.root(), "brs_msg"), disk.path() / "BRS_MSG")
        << "the first spelling in byte order";
}

TEST(DevicePath, NeverLeavesTheRoot) {
    bresk::test::TempDir disk;
    using namespace std::string_literals;
    // A NUL ends the name for every system call: "..\0" acts as "..".
    const std::string bad[] = {"..\\x",           "BRS_CNFG\\..\\..\\x",
                               "\\etc\\passwd",   "/etc/passwd",
                               "C:\\Windows",     "a\\.\\b",
                               "..\0"s,           "BRS_CNFG\\..\0\\..\0\\x"s,
                               "CNFG.TXT\0.mp3"s, "BRS_MSG\\msg\n.mp3",
                               "msg\x1f.mp3",     "msg\x7f.mp3"};
    // Refusal goes by the text of the path: "a\.\b" would stay inside the root and is refused all
    // the same. The values 0x1f and 0x7f are the last control character before the blank and DEL.
    // PrintToString makes such characters visible in a failure message.
    for (const std::string& relative : bad) {
        EXPECT_THROW(DevicePath(disk.root(), relative), bresk::DeviceIoError)
            << testing::PrintToString(relative);
    }
}

TEST(DevicePathText, ShowsTheSystemSeparators) {
    // The root is shown as given. Backslashes in the relative part change only where the system
    // separates with a slash.
    EXPECT_EQ(bresk::DevicePathText("/media/BRESK/", "brs_msg\\msg.mp3"),
              fs::path::preferred_separator == '/' ? "/media/BRESK/brs_msg/msg.mp3"
                                                   : "/media/BRESK/brs_msg\\msg.mp3");
}
