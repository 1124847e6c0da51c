// The copy variant of the device file helper: whole, verified, and never
// half-written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/FileReplace.h"
#include "device/StagedFiles.h"
#include "device/TemporaryFiles.h"
#include "device/TextLines.h"
#include "tests/support/FaultyFileWriter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using bresk::CopyOptions;
using bresk::kCopyBlockBytes;
using bresk::ReadTextFile;
using bresk::test::DiskFault;
using bresk::test::FaultyFileWriter;
using bresk::test::TempDir;

// Binary mode keeps line ends untranslated, so sizes and bytes compare exactly. The stream is a
// temporary and closes at the end of the statement, so the file is complete when put returns.
void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Bytes that differ from block to block, so a shifted block shows.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Within a block neighbouring bytes step by 131 modulo 251: offsets 0, 1 and 2 of the
        // first block give 0, 131 and 11. Adding the block number shifts the sequence by one at
        // each block edge, so a repeated, lost or swapped block is likely to show up in the
        // comparison.
        bytes[i] = static_cast<char>((i * 131 + i / kCopyBlockBytes) % 251);
    }
    return bytes;
}

// One copy staged and committed, as a save of a single file makes it.
void copyFile(bresk::FileWriter& disk, const fs::path& target, const fs::path& source,
              const CopyOptions& options) {
    // Staging leaves the target alone; commit puts the new file in its place. An exception from
    // either call reaches the caller, and staged is destroyed on the way out.
    bresk::StagedFiles staged(disk, {target.parent_path()});
    staged.stageCopy(target, source, options);
    staged.commit();
}

// Counts the direct entries of the folder, subfolders included. Tests use it to notice a temporary
// file left beside the expected ones.
std::size_t filesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(StagedCopy, CopiesEveryByteAndCountsCopyAndReadBack) {
    // The sizes cover an empty file, a single byte, both sides of a block edge, and several blocks
    // with a 17-byte tail.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, kCopyBlockBytes - 1, kCopyBlockBytes,
                             kCopyBlockBytes + 1, 3 * kCopyBlockBytes + 17}) {
        for (bool readBack : {true, false}) {
            TempDir dir;
            const std::string bytes = pattern(size);
            put(dir.path() / "source.mp3", bytes);
            put(dir.path() / "msg1.mp3", "old");
            // The callback receives increments, not running totals, so they are summed here.
            std::uint64_t counted = 0;
            FaultyFileWriter disk;
            copyFile(disk, dir.path() / "msg1.mp3", dir.path() / "source.mp3",
                     CopyOptions{readBack, [&](std::uint64_t n) { counted += n; }});
            EXPECT_EQ(ReadTextFile(dir.path() / "msg1.mp3"), bytes) << size;
            // Progress covers the read-back as well: a one-byte file counts 2 with it and 1
            // without. A progress bar must take its total from the same rule.
            EXPECT_EQ(counted, readBack ? 2 * size : size) << size;
            // The two entries are source.mp3 and msg1.mp3.
            EXPECT_EQ(filesIn(dir.path()), 2u) << "no temporary file is left";
        }
    }
}

struct Fault {
    const char* what;
    DiskFault fault;
    // Has a meaning for FullAfter; the other rows leave it 0.
    std::uint64_t bytesLeft;
    const char* named;  // the message names this file
};

TEST(StagedCopy, AFailureKeepsTheOldFileWholeAndNamesTheFile) {
    // The full disk has room for the first block and ten bytes of the second, while the source is
    // two blocks and five bytes long, so the copy breaks off midway.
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
            // Default options must include the read-back, as the disk that stores other bytes is
            // noticed only by comparing what was written.
            copyFile(disk, dir.path() / "msg1.mp3", dir.path() / "source.mp3", {});
            // Non-fatal, so the checks of the old file and the remaining rows still run.
            ADD_FAILURE() << f.what << ": no error";
        } catch (const bresk::DeviceIoError& error) {
            EXPECT_NE(std::string(error.what()).find(f.named), std::string::npos) << f.what;
        }
        EXPECT_EQ(ReadTextFile(dir.path() / "msg1.mp3"), "old") << f.what;
        EXPECT_EQ(filesIn(dir.path()), 2u) << f.what << ": no temporary file is left";
    }
}

// The message must name both files: the source that is absent and the target that was therefore
// not written.
TEST(StagedCopy, AMissingSourceIsNamedWithTheFileNotWritten) {
    TempDir dir;
    put(dir.path() / "msg1.mp3", "old");
    FaultyFileWriter disk;
    try {
        copyFile(disk, dir.path() / "msg1.mp3", dir.path() / "gone.mp3", {});
        FAIL() << "no error";
    } catch (const bresk::DeviceIoError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("gone.mp3 не существует"), std::string::npos) << text;
        EXPECT_NE(text.find("msg1.mp3 не записан"), std::string::npos) << text;
    }
    // The source has to be looked for before a temporary file is created on the disk.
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

    // The same disk, now without the fault, shows that the failed attempt does not hinder the next
    // one. The count of 1 below covers temporary files of both attempts.
    disk.fault = DiskFault::None;
    bresk::ReplaceFileContent(dir.path() / "CNFG.TXT", "new", disk);
    EXPECT_EQ(ReadTextFile(dir.path() / "CNFG.TXT"), "new");
    EXPECT_EQ(filesIn(dir.path()), 1u);
}

TEST(TemporaryName, IsAValid83NameOfItsOwnPattern) {
    EXPECT_EQ(bresk::TemporaryName(0), "~BRS0000.$$$");
    EXPECT_EQ(bresk::TemporaryName(0x12AB), "~BRS12AB.$$$");
    // Four hexadecimal digits hold 16 bits, so 0x1FFFF is cut to 0xFFFF. With the prefix of four
    // characters the name has exactly eight before the dot.
    EXPECT_EQ(bresk::TemporaryName(0x1FFFF), "~BRSFFFF.$$$") << "the last 16 bits";
    // Accepted are four hexadecimal digits in either case, and TMP in their place. G is no
    // hexadecimal digit, and three or five digits do not fit. The extension and the leading tilde
    // are required, which keeps device files such as msg.mp3 from being taken for leftovers.
    const std::pair<const char*, bool> names[] = {
        {"~BRS12AB.$$$", true},  {"~brs12ab.$$$", true}, {"~BRSTMP.$$$", true},
        {"~BRS12AG.$$$", false}, {"~BRS12A.$$$", false}, {"~BRS12ABC.$$$", false},
        {"~BRS12AB.MP3", false}, {"BRS12AB.$$$", false}, {"msg.mp3", false},
        {"CNFG.TXT", false},     {"~BRS.txt", false},
    };
    for (const auto& [name, temporary] : names) {
        EXPECT_EQ(bresk::IsTemporaryName(name), temporary) << name;
    }
}

TEST(TemporaryName, TakenNamesArePassedOverAndEveryOneTakenIsAnError) {
    TempDir dir;
    put(dir.path() / "source.mp3", "new");
    FaultyFileWriter disk;
    // With ten names taken the copy must go on to another name and succeed. With 1000 taken it
    // must give up with an error instead of searching on.
    disk.takenNames = 10;
    copyFile(disk, dir.path() / "msg1.mp3", dir.path() / "source.mp3", {});
    EXPECT_EQ(ReadTextFile(dir.path() / "msg1.mp3"), "new");

    disk.takenNames = 1000;
    EXPECT_THROW(copyFile(disk, dir.path() / "msg2.mp3", dir.path() / "source.mp3", {}),
                 bresk::DeviceIoError);
    // Only source.mp3 and msg1.mp3 are there: the failed copy left neither msg2.mp3 nor a
    // temporary file.
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

TEST(TemporaryName, LeftoversAreRemovedAndOtherFilesKept) {
    TempDir dir;
    for (const char* name : {"~BRS0A0B.$$$", "~BRSTMP.$$$", "msg.mp3", "~BRS.txt"}) {
        put(dir.path() / name, "x");
    }
    // This folder's name fits the pattern, so only its being a folder can save it from removal.
    fs::create_directory(dir.path() / "~BRS0000.$$$");
    FaultyFileWriter disk;
    bresk::RemoveTemporaryFiles(dir.path(), disk);
    EXPECT_FALSE(fs::exists(dir.path() / "~BRS0A0B.$$$"));
    EXPECT_FALSE(fs::exists(dir.path() / "~BRSTMP.$$$"));
    EXPECT_TRUE(fs::exists(dir.path() / "msg.mp3"));
    EXPECT_TRUE(fs::exists(dir.path() / "~BRS.txt"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "~BRS0000.$$$")) << "a folder is no temporary file";
}

// Two staged files, the second failing to be flushed: it is named, neither
// target changes, and no temporary file stays.
TEST(StagedFiles, AFailedStagingReplacesNothing) {
    TempDir dir;
    put(dir.path() / "a.mp3", "old a");
    put(dir.path() / "b.mp3", "old b");
    put(dir.path() / "source.mp3", "new");
    FaultyFileWriter disk;
    disk.fault = DiskFault::FlushFails;
    // The fault is armed from the start but hits nothing yet, so a.mp3 is staged without error.
    // Changing the filter before the second call makes b.mp3 the one that fails.
    disk.hits = [](const fs::path&) { return false; };
    {
        bresk::StagedFiles staged(disk, {dir.path()});
        staged.stage(dir.path() / "a.mp3", "new a");
        disk.hits = [](const fs::path&) { return true; };
        staged.stageCopy(dir.path() / "b.mp3", dir.path() / "source.mp3", {});
        // settle returns the failures as a list where commit would throw, which lets the test look
        // at them before anything is replaced.
        const std::vector<std::string> failures = staged.settle();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("b.mp3"), std::string::npos) << failures[0];
        // An empty list means that dropping the staged files met no trouble of its own.
        EXPECT_TRUE(staged.abort().empty());
    }
    EXPECT_EQ(ReadTextFile(dir.path() / "a.mp3"), "old a");
    EXPECT_EQ(ReadTextFile(dir.path() / "b.mp3"), "old b");
    EXPECT_EQ(filesIn(dir.path()), 3u);
}

// A rename refused (a file held open by a player) names the files that are
// new and those that stay old.
TEST(StagedFiles, AFailedRenameSaysWhichFilesAreNewAndWhichOld) {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "CNFG.TXT"}) {
        put(dir.path() / name, "old");
    }
    FaultyFileWriter disk;
    bresk::StagedFiles staged(disk, {dir.path()});
    for (const char* name : {"a.mp3", "b.mp3", "CNFG.TXT"}) {
        staged.stage(dir.path() / name, "new");
    }
    // Files are renamed in the order they were staged: a.mp3 succeeds, b.mp3 is refused, and
    // CNFG.TXT is no longer tried. Hence the message lists one new file and two old ones.
    disk.failRename = 2;
    try {
        staged.commit();
        FAIL() << "no error";
    } catch (const bresk::DeviceIoError& error) {
        const std::string text = error.what();
        const std::string b = bresk::PathUtf8(dir.path() / "b.mp3");
        EXPECT_NE(text.find("Не удалось заменить файл " + b + " (файл занят другой программой)."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Заменены новыми: " + bresk::PathUtf8(dir.path() / "a.mp3") + "."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Остались прежними: " + b + ", " +
                            bresk::PathUtf8(dir.path() / "CNFG.TXT") + "."),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(ReadTextFile(dir.path() / "a.mp3"), "new");
    EXPECT_EQ(ReadTextFile(dir.path() / "b.mp3"), "old");
    EXPECT_EQ(ReadTextFile(dir.path() / "CNFG.TXT"), "old");
    // staged is still alive here, so the failed commit itself must have removed the temporary
    // files, not the destructor.
    EXPECT_EQ(filesIn(dir.path()), 3u) << "no temporary file is left";
}

}  // namespace
