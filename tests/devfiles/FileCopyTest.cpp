// The copy variant of the device file helper: whole, verified, and never
// half-written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "device/DeviceIoError.h"
#include "device/FileReplace.h"
#include "device/TextLines.h"
#include "tests/support/FaultyFileWriter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bresk::CopyOptions;
using bresk::FileCopier;
using bresk::kCopyBlockBytes;
using bresk::ReadTextFile;
using bresk::test::DiskFault;
using bresk::test::FaultyFileWriter;
using bresk::test::TempDir;

void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that differ from block to block, so a shifted block shows.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / kCopyBlockBytes) % 251);
    }
    return bytes;
}

std::size_t filesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(FileCopier, CopiesEveryByteAndCountsCopyAndReadBack) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, kCopyBlockBytes - 1, kCopyBlockBytes,
                             kCopyBlockBytes + 1, 3 * kCopyBlockBytes + 17}) {
        for (bool readBack : {true, false}) {
            TempDir dir;
            const std::string bytes = pattern(size);
            put(dir.path() / "source.mp3", bytes);
            put(dir.path() / "msg1.mp3", "old");
            std::uint64_t last = 0;
            FaultyFileWriter disk;
            FileCopier(disk).replace(dir.path() / "msg1.mp3", dir.path() / "source.mp3",
                                     CopyOptions{readBack, [&](std::uint64_t n) { last = n; }});
            EXPECT_EQ(ReadTextFile(dir.path() / "msg1.mp3"), bytes) << size;
            EXPECT_EQ(last, readBack ? 2 * size : size) << size;
            EXPECT_EQ(filesIn(dir.path()), 2u) << "no temporary file is left";
        }
    }
}

struct Fault {
    const char* what;
    DiskFault fault;
    std::uint64_t bytesLeft;
    const char* named;  // the message names this file
};

TEST(FileCopier, AFailureKeepsTheOldFileWholeAndNamesTheFile) {
    const Fault faults[] = {
        {"write-protected disk", DiskFault::WriteProtected, 0, "msg1.mp3"},
        {"disk full in the second block", DiskFault::FullAfter, kCopyBlockBytes + 10, "msg1.mp3"},
        {"flush fails", DiskFault::FlushFails, 0, "msg1.mp3"},
        {"disk stores other bytes", DiskFault::Corrupts, 0, "msg1.mp3"},
    };
    for (const Fault& f : faults) {
        TempDir dir;
        put(dir.path() / "source.mp3", pattern(2 * kCopyBlockBytes + 5));
        put(dir.path() / "msg1.mp3", "old");
        FaultyFileWriter disk;
        disk.fault = f.fault;
        disk.bytesLeft = f.bytesLeft;
        try {
            FileCopier(disk).replace(dir.path() / "msg1.mp3", dir.path() / "source.mp3", {});
            ADD_FAILURE() << f.what << ": no error";
        } catch (const bresk::DeviceIoError& error) {
            EXPECT_NE(std::string(error.what()).find(f.named), std::string::npos) << f.what;
        }
        EXPECT_EQ(ReadTextFile(dir.path() / "msg1.mp3"), "old") << f.what;
        EXPECT_EQ(filesIn(dir.path()), 2u) << f.what << ": no temporary file is left";
    }
}

TEST(FileCopier, AMissingSourceIsNamedWithTheFileNotWritten) {
    TempDir dir;
    put(dir.path() / "msg1.mp3", "old");
    FaultyFileWriter disk;
    try {
        FileCopier(disk).replace(dir.path() / "msg1.mp3", dir.path() / "gone.mp3", {});
        FAIL() << "no error";
    } catch (const bresk::DeviceIoError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("gone.mp3 не существует"), std::string::npos) << text;
        EXPECT_NE(text.find("msg1.mp3 не записан"), std::string::npos) << text;
    }
    EXPECT_TRUE(disk.created.empty()) << "nothing is created for a missing source";
    EXPECT_EQ(ReadTextFile(dir.path() / "msg1.mp3"), "old");
}

TEST(ReplaceFileContent, ReadsTheBytesBackBeforeReplacing) {
    TempDir dir;
    put(dir.path() / "CNFG.TXT", "old");
    FaultyFileWriter disk;
    disk.fault = DiskFault::Corrupts;
    EXPECT_THROW(bresk::ReplaceFileContent(dir.path() / "CNFG.TXT", "new", disk),
                 bresk::DeviceIoError);
    EXPECT_EQ(ReadTextFile(dir.path() / "CNFG.TXT"), "old");

    disk.fault = DiskFault::None;
    bresk::ReplaceFileContent(dir.path() / "CNFG.TXT", "new", disk);
    EXPECT_EQ(ReadTextFile(dir.path() / "CNFG.TXT"), "new");
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

}  // namespace
