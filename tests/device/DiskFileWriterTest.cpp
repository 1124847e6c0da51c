// The file-system layer on a real disk: what it answers for folders,
// look-ups and reads, and that a rename holds the file it replaced until
// the target is flushed (a FAT disk frees its clusters only then).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "device/DevicePath.h"
#include "device/DiskFileWriter.h"
#include "tests/support/FolderLink.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;

TEST(DiskFileWriter, ListsLooksUpAndMakesFolders) {
    test::TempDir disk;
    DiskFileWriter writer;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // folder is listed.
    std::ofstream(disk.path() / "CNFG.TXT") << "x";
    fs::create_directory(disk.path() / "BRS_MSG");
    std::error_code ec;
    // A folder is listed in no particular order, so the entries go into a map, which sorts them by
    // name before the comparison.
    std::map<std::string, fs::file_type> listed;
    for (const FolderEntry& entry : writer.list(disk.path(), ec)) {
        listed[entry.name] = entry.type;
    }
    EXPECT_FALSE(ec);
    EXPECT_EQ(listed, (std::map<std::string, fs::file_type>{{"BRS_MSG", fs::file_type::directory},
                                                            {"CNFG.TXT", fs::file_type::regular}}));
    writer.list(disk.path() / "missing", ec);
    EXPECT_TRUE(ec) << "a folder that cannot be listed says so";

    // The error code still holds the failure of the listing above. The check after the two
    // look-ups therefore also shows that status clears it, and that a missing name is told by its
    // type alone.
    EXPECT_EQ(writer.status(disk.path() / "CNFG.TXT", ec), fs::file_type::regular);
    EXPECT_EQ(writer.status(disk.path() / "missing", ec), fs::file_type::not_found);
    EXPECT_FALSE(ec) << "nothing there is no error";

    // A false result is an empty error code, meaning success. Making the folder again reports
    // file_exists, whereas std::filesystem::create_directory would accept an existing folder
    // without an error.
    EXPECT_FALSE(writer.createFolder(disk.path() / "BRS_EVNT"));
    EXPECT_TRUE(fs::is_directory(disk.path() / "BRS_EVNT"));
    EXPECT_EQ(writer.createFolder(disk.path() / "BRS_EVNT"), std::errc::file_exists);

    EXPECT_FALSE(writer.openRead(disk.path() / "missing.mp3", ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// A link to a folder (a junction on Windows) is told by its own attributes
// and removed by itself, or not at all where the system would remove the
// folder it leads to instead (Wine 8 does).
TEST(DiskFileWriter, RemovesALinkToAFolderNeverTheFolder) {
    test::FolderLinkKit kit("layer");
    // The kit names what it lacks when the link cannot be set up, and that text becomes the reason
    // for the skip.
    if (!kit.missing().empty()) {
        GTEST_SKIP() << kit.missing();
    }
    DiskFileWriter writer;
    std::error_code ec;
    ASSERT_EQ(writer.status(kit.link(), ec), fs::file_type::symlink);
    const std::vector<FolderEntry> entries = writer.list(kit.holder(), ec);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, fs::file_type::symlink);
    // Both outcomes are allowed, but the answer has to match the disk. Success means the link is
    // gone, and an error means it is still there. The folder behind it must survive either way.
    const std::error_code removed = writer.remove(kit.link());
    EXPECT_TRUE(fs::is_directory(kit.outside())) << "the folder it leads to stays";
    EXPECT_EQ(writer.status(kit.link(), ec),
              removed ? fs::file_type::symlink : fs::file_type::not_found)
        << removed.message();
}

#ifndef _WIN32

// Counts the entries of /proc/self/fd, one for each open descriptor. The iterator's own descriptor
// is included in every count, so only the difference between two calls has a meaning.
std::size_t openFiles() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(DiskFileWriter, NeverFollowsALink) {
    test::TempDir disk;
    test::TempDir elsewhere;
    // The link leads to a folder that exists, so a look-up that followed it would answer
    // directory. Both status and list must answer symlink.
    fs::create_directory_symlink(elsewhere.path(), disk.path() / "BRS_MSG");
    DiskFileWriter writer;
    std::error_code ec;
    EXPECT_EQ(writer.status(disk.path() / "BRS_MSG", ec), fs::file_type::symlink);
    const std::vector<FolderEntry> entries = writer.list(disk.path(), ec);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, fs::file_type::symlink);
}

TEST(DiskFileWriter, HoldsTheFileARenameReplacedUntilTheTargetIsFlushed) {
    test::TempDir disk;
    std::ofstream(disk.path() / "msg.mp3") << "old";
    std::ofstream(disk.path() / "~BRS0001.$$$") << "new";
    DiskFileWriter writer;
    // Taken before the rename, since the later checks compare against this number. The streams
    // above are already closed and do not add to it.
    const std::size_t before = openFiles();
    // The replaced file has lost its name, but the writer keeps a descriptor to it, which raises
    // the count by one. Calling syncFile on the target path releases it. A caller that leaves out
    // the flush keeps the old file's space in use.
    ASSERT_FALSE(writer.rename(disk.path() / "~BRS0001.$$$", disk.path() / "msg.mp3"));
    EXPECT_EQ(openFiles(), before + 1) << "the old message is still open";
    ASSERT_FALSE(writer.syncFile(disk.path() / "msg.mp3"));
    EXPECT_EQ(openFiles(), before) << "and let go once the new one is on the disk";

    std::ofstream(disk.path() / "~BRS0002.$$$") << "first";
    // PUO.bin does not exist yet, so there is no old file to hold and the count stays level even
    // before a flush.
    ASSERT_FALSE(writer.rename(disk.path() / "~BRS0002.$$$", disk.path() / "PUO.bin"));
    EXPECT_EQ(openFiles(), before) << "a new file replaces nothing";
}

#endif

}  // namespace
