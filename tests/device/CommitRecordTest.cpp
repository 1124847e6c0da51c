// The commit record's text: written and read back the same, and any cut or
// changed byte makes it no record at all.

#include <gtest/gtest.h>

#include <string>

#include "device/CommitRecord.h"
#include "device/Sha256.h"

namespace {

using namespace bresk;

// Each file entry holds the staged name, the target, the size, the digest in hex and whether the
// commit creates the target. Then come the kept flag and the targets to remove.
CommitRecord sample() {
    return {{{"~BRS12AB.$$$", "BRS_MSG\\msg.mp3", 82890, HexDigest(Sha256Of("message")), false},
             {"~BRS12AC.$$$", "PUO.bin", 0, HexDigest(Sha256Of("")), true},
             {"~BRS12AD.$$$", "BRS_CNFG\\CNFG.TXT", 215, HexDigest(Sha256Of("settings")), false}},
            false,
            {"BRS_EVNT\\sched7.mp3"}};
}

// A file line starts with F when it replaces a target and with N when it creates one, followed by
// staged name, size, digest and target, parted by tabs. Removals follow as R lines. The kept flag
// changes only the header word, and a record without entries is still a valid one.
TEST(CommitRecord, ReadsBackWhatWasWritten) {
    const CommitRecord record = sample();
    const std::string text = CommitRecordText(record);
    EXPECT_TRUE(text.starts_with("BRESK5 COMMIT\r\nF\t~BRS12AB.$$$\t82890\t")) << text;
    EXPECT_NE(text.find("\r\nN\t~BRS12AC.$$$\t0\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nR\tBRS_EVNT\\sched7.mp3\r\nEND\t"), std::string::npos) << text;
    EXPECT_EQ(ParseCommitRecord(text), record);

    CommitRecord kept = sample();
    kept.kept = true;
    EXPECT_TRUE(CommitRecordText(kept).starts_with("BRESK5 KEPT\r\n"));
    EXPECT_EQ(ParseCommitRecord(CommitRecordText(kept)), kept);
    EXPECT_EQ(ParseCommitRecord(CommitRecordText({})), CommitRecord{});
}

TEST(CommitRecord, AnythingButAWholeRecordIsNone) {
    const std::string text = CommitRecordText(sample());
    const std::size_t end = text.rfind("END\t");
    // A record written again with its sum made to fit, but a field that is
    // not one a commit writes.
    const auto resummed = [](std::string body) {
        // The sum covers everything before the END line. Computing it anew makes the sum fit, so
        // these rows can be refused only for the field they spoil.
        return body + "END\t" + HexDigest(Sha256Of(body)) + "\r\n";
    };
    const std::string body = text.substr(0, end);
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut before its end line", body},
        {"cut amid its end line", text.substr(0, text.size() - 10)},
        {"without the last line end", text.substr(0, text.size() - 2)},
        {"a byte changed",
         [&] {
             std::string changed = text;
             // Index 20 falls inside the first staged name, after the 15 bytes of the header line,
             // so the text keeps its shape and the sum no longer fits.
             changed[20] ^= 1;
             return changed;
         }()},
        {"another header", resummed("BRESK5 OTHER\r\n")},
        {"a staged name not the program's",
         resummed("BRESK5 COMMIT\r\nF\tmsg.mp3\t1\t" + HexDigest(Sha256Of("x")) + "\tmsg.mp3\r\n")},
        {"a size that is no number", resummed("BRESK5 COMMIT\r\nF\t~BRS0001.$$$\t1x\t" +
                                              HexDigest(Sha256Of("x")) + "\tmsg.mp3\r\n")},
        {"a short sum", resummed("BRESK5 COMMIT\r\nF\t~BRS0001.$$$\t1\tabc\tmsg.mp3\r\n")},
        {"no target",
         resummed("BRESK5 COMMIT\r\nF\t~BRS0001.$$$\t1\t" + HexDigest(Sha256Of("x")) + "\t\r\n")},
        {"a removal without its target", resummed("BRESK5 COMMIT\r\nR\t\r\n")},
        {"a file after a removal", resummed("BRESK5 COMMIT\r\nR\tPUO.bin\r\nF\t~BRS0001.$$$\t1\t" +
                                            HexDigest(Sha256Of("x")) + "\tmsg.mp3\r\n")},
        {"a kind of line not written", resummed("BRESK5 COMMIT\r\nX\t~BRS0001.$$$\t1\t" +
                                                HexDigest(Sha256Of("x")) + "\tmsg.mp3\r\n")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCommitRecord(c.text), std::nullopt) << c.what;
    }
}

// The name holds exactly four hex digits and is recognised in either letter case. The .REC ending
// keeps records apart from staged files, which end in .$$$.
TEST(CommitRecord, HasANameOfItsOwnBesideTheStagedFiles) {
    EXPECT_EQ(CommitRecordName(0x12ab), "~BRS12AB.REC");
    EXPECT_TRUE(IsCommitRecordName("~brs12ab.rec"));
    for (const char* name : {"~BRS12AB.$$$", "~BRSTMP.REC", "~BRS12A.REC", "BRS12AB.REC",
                             "~BRS12AB.REC.TXT", "CNFG.TXT"}) {
        EXPECT_FALSE(IsCommitRecordName(name)) << name;
    }
}

TEST(Sha256, GivesTheStandardDigests) {
    EXPECT_EQ(HexDigest(Sha256Of("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(HexDigest(Sha256Of("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The digest must not depend on how the bytes are split between updates, and finish leaves the
    // object ready for new input.
    Sha256 hash;
    hash.update("a");
    hash.update("bc");
    EXPECT_EQ(hash.finish(), Sha256Of("abc")) << "given in parts";
    EXPECT_EQ(hash.finish(), Sha256Of("")) << "starts anew once finished";
}

}  // namespace
