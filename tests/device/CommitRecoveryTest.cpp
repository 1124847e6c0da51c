// What the start finds of a commit cut short, by hand: finished when every
// file is whole, staged or in place; otherwise told apart, with nothing
// more renamed; leftovers removed but a staged file whose target is gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "device/CommitRecord.h"
#include "device/CommitRecovery.h"
#include "device/DevicePath.h"
#include "device/DiskFileWriter.h"
#include "device/Sha256.h"
#include "tests/support/FaultPoints.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace bresk;
using Files = test::DiskFiles;

// A save of a message, a new firmware image and the settings file, whose
// files are all staged and recorded; each case then cuts it somewhere.
class CutCommit {
public:
    // The order matters: before is taken ahead of staging, so it holds neither temporary files nor
    // PUO.bin, which this commit creates. after is built from it and likewise lists no temporary
    // file or record, so comparing the disk with either also proves that the leftovers are gone.
    CutCommit() {
        for (const char* folder : {"FACTORY", "BRS_CNFG", "BRS_EVNT", "BRS_MSG"}) {
            fs::create_directory(disk.path() / folder);
        }
        put("BRS_MSG/msg.mp3", "old message");
        put("BRS_CNFG/CNFG.TXT", "old settings");
        before = test::FilesUnder(disk.path());
        stage("BRS_MSG/~BRS0001.$$$", "BRS_MSG\\msg.mp3", "new message", false);
        stage("~BRS0002.$$$", "PUO.bin", "new firmware", true);
        stage("BRS_CNFG/~BRS0003.$$$", "BRS_CNFG\\CNFG.TXT", "new settings", false);
        put(kRecord, CommitRecordText(record));
        after = before;
        after["BRS_MSG/msg.mp3"] = "new message";
        after["PUO.bin"] = "new firmware";
        after["BRS_CNFG/CNFG.TXT"] = "new settings";
    }

    // Overwrites a file that is there, which the cases use to tear a staged file or rewrite the
    // record. Paths here use forward slashes, while targets in the record use backslashes.
    void put(const std::string& path, const std::string& bytes) {
        std::ofstream(disk.path() / path, std::ios::binary) << bytes;
    }
    void remove(const std::string& path) { fs::remove(disk.path() / path); }
    // The file renamed into place, as a commit does.
    void renamed(const std::string& temporary, const std::string& target) {
        fs::rename(disk.path() / temporary, disk.path() / target);
    }
    // Returns what the user is to be told, empty when there is nothing to tell.
    std::string recover() { return RecoverCommits(DeviceFolders(disk.root()), writer); }
    Files files() const { return test::FilesUnder(disk.path()); }

    static constexpr char kRecord[] = "~BRS0004.REC";
    test::TempDir disk;
    DiskFileWriter writer;
    CommitRecord record;
    Files before;
    Files after;

private:
    void stage(const std::string& temporary, const std::string& target, const std::string& bytes,
               bool created) {
        put(temporary, bytes);
        // The record keeps only the bare staged name; each staged file lies in the folder of its
        // target. Size and digest let recovery tell a whole file from a torn one.
        record.files.push_back({fs::path(temporary).filename().string(), target, bytes.size(),
                                HexDigest(Sha256Of(bytes)), created});
    }
};

struct Case {
    const char* what;
    std::function<void(CutCommit&)> cut;
    bool finished;                      // every file new; else every file old but those in place
    const char* told;                   // a piece of what the user is told; "" for nothing
    std::vector<std::string> newFiles;  // when not finished: those already in place
};

// A restore's commit cut once its files were in place, before it removed
// the file the undone save had created: the start removes it.
TEST(CommitRecovery, RemovesWhatTheCommitWasToRemove) {
    // The constructor has already written the record, so it must be written again once the removal
    // is added. after has no msg5.mp3, hence the comparison fails if the file stays.
    CutCommit c;
    c.put("BRS_EVNT/msg5.mp3", "made by the save undone");
    c.record.removals = {"BRS_EVNT\\msg5.mp3"};
    c.put(CutCommit::kRecord, CommitRecordText(c.record));
    c.renamed("BRS_MSG/~BRS0001.$$$", "BRS_MSG/msg.mp3");
    c.renamed("~BRS0002.$$$", "PUO.bin");
    c.renamed("BRS_CNFG/~BRS0003.$$$", "BRS_CNFG/CNFG.TXT");
    const std::string told = c.recover();
    EXPECT_NE(told.find("и теперь завершена. Удалены: "), std::string::npos) << told;
    EXPECT_NE(told.find("msg5.mp3"), std::string::npos) << told;
    EXPECT_TRUE(c.files() == c.after) << "removed, and no temporary file left";
}

// The commit can be finished when each new file is whole either as its staged copy or already
// under its target name. If one is lost or torn, nothing more is renamed: files already in place
// stay new, the rest stay old, and the temporary files go.
TEST(CommitRecovery, FinishesWhatIsWholeAndTellsApartTheRest) {
    const Case cases[] = {
        {"cut before the first rename",
         [](CutCommit&) {},
         true,
         "и теперь завершена. Заменены новыми: ",
         {}},
        {"cut after the copies were renamed",
         [](CutCommit& c) {
             c.renamed("BRS_MSG/~BRS0001.$$$", "BRS_MSG/msg.mp3");
             c.renamed("~BRS0002.$$$", "PUO.bin");
         },
         true,
         "и теперь завершена. Заменены новыми: ",
         {}},
        {"cut before the record's removal",
         [](CutCommit& c) {
             c.renamed("BRS_MSG/~BRS0001.$$$", "BRS_MSG/msg.mp3");
             c.renamed("~BRS0002.$$$", "PUO.bin");
             c.renamed("BRS_CNFG/~BRS0003.$$$", "BRS_CNFG/CNFG.TXT");
         },
         true,
         "и теперь завершена.",
         {}},
        {"a staged copy of bytes already in place",
         [](CutCommit& c) { c.put("BRS_MSG/msg.mp3", "new message"); },
         true,
         "и теперь завершена.",
         {}},
        {"a replace cut between its removal and its rename (Windows)",
         [](CutCommit& c) { c.remove("BRS_MSG/msg.mp3"); },
         true,
         "и теперь завершена.",
         {}},
        {"a staged file lost",
         [](CutCommit& c) { c.remove("BRS_MSG/~BRS0001.$$$"); },
         false,
         "и завершить её нельзя: не сохранились новые копии файлов ",
         {}},
        {"a staged file torn",
         [](CutCommit& c) { c.put("BRS_MSG/~BRS0001.$$$", "new mess"); },
         false,
         "и завершить её нельзя",
         {}},
        {"a file the commit created but never filled",
         [](CutCommit& c) {
             // The empty PUO.bin has to be removed as well, since the disk held no such file
             // before the commit.
             c.remove("~BRS0002.$$$");
             c.put("PUO.bin", "");
         },
         false,
         "не сохранились новые копии файлов ",
         {}},
        {"a staged file lost after the first rename",
         [](CutCommit& c) {
             c.renamed("BRS_MSG/~BRS0001.$$$", "BRS_MSG/msg.mp3");
             c.remove("~BRS0002.$$$");
         },
         false,
         ". Остались прежними: ",
         {"BRS_MSG/msg.mp3"}},
        {"a record cut while it was written",
         [](CutCommit& c) {
             const std::string text = CommitRecordText(c.record);
             // Cutting three bytes spoils the END line, so the text is no record. The staged files
             // are then cleared away without a word to the user.
             c.put(CutCommit::kRecord, text.substr(0, text.size() - 3));
         },
         false,
         "",
         {}},
        {"a record that names a file outside its folder",
         [](CutCommit& c) {
             // The record is written with a fitting sum, so it is the path leading out of the
             // device folder that has to be refused.
             c.record.files[1].target = "..\\PUO.bin";
             c.put(CutCommit::kRecord, CommitRecordText(c.record));
         },
         false,
         "",
         {}},
        {"staged files without a record",
         [](CutCommit& c) { c.remove(CutCommit::kRecord); },
         false,
         "",
         {}},
    };
    for (const Case& c : cases) {
        CutCommit commit;
        c.cut(commit);
        const std::string told = commit.recover();
        Files expected = commit.before;
        for (const std::string& path : c.newFiles) {
            expected[path] = commit.after.at(path);
        }
        EXPECT_TRUE(commit.files() == (c.finished ? commit.after : expected)) << c.what;
        // Searching for an empty text always succeeds, so this line is what catches an unexpected
        // message in the rows that expect none.
        EXPECT_EQ(told.empty(), std::string(c.told).empty()) << c.what << ": " << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << c.what << ": " << told;
    }
}

// The lost settings copy makes the commit impossible to finish, and the message has no old version
// left to fall back on. Its staged file is therefore kept and named to the user, while the other
// leftovers go.
TEST(CommitRecovery, KeepsAStagedFileWhoseTargetIsGoneUntilTheTargetIsBack) {
    CutCommit commit;
    commit.remove("BRS_MSG/msg.mp3");  // a replace cut amid its removal
    commit.remove("BRS_CNFG/~BRS0003.$$$");
    const std::string staged = PathUtf8(commit.disk.path() / "BRS_MSG" / "~BRS0001.$$$");
    EXPECT_NE(commit.recover().find("сохранена как " + staged), std::string::npos);
    EXPECT_TRUE(fs::exists(staged)) << "the only new copy of a missing file stays";
    // PUO.bin is not on the disk either, but it was not there before the commit, so nothing of the
    // user's is missing and its staged copy is dropped.
    EXPECT_FALSE(fs::exists(commit.disk.path() / "~BRS0002.$$$"));

    EXPECT_EQ(commit.recover(), "") << "told once";
    EXPECT_TRUE(fs::exists(staged)) << "kept again";

    // Once the target exists again, whatever its content, the staged copy is no longer needed and
    // is removed silently. The target itself is left as it was written.
    commit.put("BRS_MSG/msg.mp3", "written again");
    EXPECT_EQ(commit.recover(), "");
    Files expected = commit.before;
    expected["BRS_MSG/msg.mp3"] = "written again";
    EXPECT_TRUE(commit.files() == expected) << "nothing of the commit is left";
}

}  // namespace
