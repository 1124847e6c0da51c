/*
 * Runs the settings reader on real files in a temporary folder and watches its two outputs: the
 * record it fills and the calls it makes on a sink that stands in for the window. Lines are
 * applied one at a time, with a refresh of all controls after each accepted line that has a
 * semicolon, so the list of refreshes shows how far a read came. A value that doesn't convert
 * stops the read with an exception and keeps what was applied before it. A missing file is a plain
 * false, but a folder in its place is an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devfiles/SettingsFile.h"
#include "device/DeviceIoError.h"
#include "tests/support/TempDir.h"

using namespace bresk;
using bresk::test::TempDir;

namespace {

// The window as the reader sees it: the schedule rows it was given and
// every refresh of the option controls.
class RecordingSink : public SettingsFileSink {
public:
    // Keeping every refresh, not just the last, lets tests check both how many there were and what
    // the controls held midway.
    std::vector<ScheduleRow> rows;
    std::vector<SettingsControls> shown;

    // The reader asks for this count to apply its limit of fifty rows, so it has to follow the
    // rows as they are added.
    int scheduleRowCount() const override { return static_cast<int>(rows.size()); }
    void addScheduleRow(const ScheduleRow& row) override { rows.push_back(row); }
    void showSettings(const SettingsControls& controls) override { shown.push_back(controls); }
};

// Record and sink live for the whole test, so a second read() in one test builds on the first.
// Tests that need a fresh start reset them by hand.
class SettingsFileReader : public ::testing::Test {
protected:
    // Writes the settings file exactly as given, line ends included.
    void writeFile(const std::string& bytes) {
        std::filesystem::create_directories(dir.path() / "BRS_CNFG");
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the reader opens the file. Binary mode keeps "\r\n" and lone "\r" from being translated.
        std::ofstream(dir.path() / "BRS_CNFG" / "CNFG.TXT", std::ios::binary) << bytes;
    }
    bool read() { return ReadSettingsFile(dir.root(), record, sink); }
    // The controls after reading a file.
    SettingsControls shownAfter(const std::string& bytes) {
        writeFile(bytes);
        EXPECT_TRUE(read());
        EXPECT_FALSE(sink.shown.empty());
        // EXPECT_FALSE doesn't end the function, so calling back() on an empty list has to be
        // avoided here.
        return sink.shown.empty() ? SettingsControls{} : sink.shown.back();
    }

    TempDir dir;
    SettingsRecord record;
    RecordingSink sink;
};

}  // namespace

TEST_F(SettingsFileReader, SelectsRadioItemsByIndex) {
    const SettingsControls c = shownAfter("UsrMsg=2;\r\nMicSt=3;\r\nSDmp3=1;\r\n");
    EXPECT_EQ(c.rgAlarmMsg, 2);
    EXPECT_EQ(c.rgMicSt, 3);
    EXPECT_EQ(c.rgSheduleMsg, 1);
    EXPECT_EQ(record.usrMsg, 2);
}

TEST_F(SettingsFileReader, DhcpSelectsAutomaticOrStaticAddress) {
    // Both 0 and 2 select the static address, index 1. The first element names std::pair, which
    // gives the braces after it their type.
    for (const auto& [line, index] : {std::pair{"DHCP=1;", 0}, {"DHCP=0;", 1}, {"DHCP=2;", 1}}) {
        EXPECT_EQ(shownAfter(line).rgIPset, index) << line;
    }
}

TEST_F(SettingsFileReader, ReadsBooleansAsNumbersOrWords) {
    // Words and numbers are mixed on purpose: 5 shows that a number other than 1 also counts as
    // true.
    const SettingsControls c = shownAfter("SilentAlarmEn=TRUE;\nCtrlLineOpvEn=0;\nTangenta=5;\n");
    EXPECT_TRUE(c.silentAlarmEn);
    EXPECT_FALSE(c.ctrlLineOpvEn);
    EXPECT_TRUE(c.tangenta);
}

TEST_F(SettingsFileReader, TakesTextUpToTheFirstSemicolonAndSkipsLinesWithout) {
    // Set beforehand so that the NetMask line, which has no semicolon, can be seen to leave it
    // alone. The lines here end in a lone "\r", which must split them just as "\n" does.
    record.netMask = "255.0.0.0";
    const SettingsControls c = shownAfter(
        "IPAddr=10.0.0.5; the device's address\r"
        "NetMask=255.255.255.0\r"
        "GW= 10.0.0.1 ;\r"
        "DNS1=;\r");
    EXPECT_EQ(c.tIPAddr, "10.0.0.5");
    EXPECT_EQ(c.tNetMask, "255.0.0.0");
    // Spaces around a text value are part of it and are not trimmed.
    EXPECT_EQ(c.tGW, " 10.0.0.1 ");
    EXPECT_EQ(c.tDNS1, "");
}

TEST_F(SettingsFileReader, ComparesKeysExactly) {
    record.usrMsg = 1;
    const SettingsControls c = shownAfter("usrmsg=2;\nUsrMsg =2;\n UsrMsg=2;\n");
    EXPECT_EQ(c.rgAlarmMsg, 1);
    // None of the three keys matches, yet each line has a semicolon and so still refreshes the
    // controls.
    EXPECT_EQ(sink.shown.size(), 3u);
}

TEST_F(SettingsFileReader, ShowsTheWholeRecordAfterEveryLineWithASemicolon) {
    const SettingsControls c = shownAfter(
        "Настройки Бреск-5 ПУО.\r\n"
        "\r\n"
        "UsrMsg=1;\r\n"
        "Unknown=7;\r\n"
        "no equals sign;\r\n");
    EXPECT_EQ(sink.shown.size(), 3u);
    // Everything else as the record stood at program start.
    SettingsControls expected = ControlsFromRecord(SettingsRecord{});
    expected.rgAlarmMsg = 1;
    EXPECT_TRUE(c == expected);
    EXPECT_EQ(expected.rgIPset, 1);  // DHCP 0: static address
}

TEST_F(SettingsFileReader, SelectionHandlersSeeTheRecordAsFarAsRead) {
    // The second line's value must not show in the first refresh: rgSheduleMsg is still 0 there
    // and turns 1 in the next one.
    shownAfter("UsrMsg=1;\nSDmp3=1;\nUsrMsg=2;\n");
    ASSERT_EQ(sink.shown.size(), 3u);
    EXPECT_EQ(sink.shown[0].rgAlarmMsg, 1);
    EXPECT_EQ(sink.shown[0].rgSheduleMsg, 0);
    EXPECT_EQ(sink.shown[1].rgSheduleMsg, 1);
    EXPECT_EQ(sink.shown[2].rgAlarmMsg, 2);
}

TEST_F(SettingsFileReader, AFileWithoutSemicolonsChangesNothing) {
    writeFile("Настройки Бреск-5 ПУО.\r\nUsrMsg=2\r\n");
    EXPECT_TRUE(read());
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_EQ(record.usrMsg, 0);
}

// A read doesn't clear the record first. ResetSV, FRjEn and IPAddr come from the first file and
// survive a second one that names just UsrMsg.
TEST_F(SettingsFileReader, KeysMissingFromAFileKeepTheEarlierRead) {
    writeFile("ResetSV=5;\nFRjEn=1;\nIPAddr=10.0.0.5;\n");
    ASSERT_TRUE(read());
    writeFile("UsrMsg=2;\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(record.resetSv, 5);
    EXPECT_EQ(record.frjEn, 1);
    EXPECT_EQ(sink.shown.back().tIPAddr, "10.0.0.5");
}

TEST_F(SettingsFileReader, AddsOneScheduleRowPerEventLineUpToFifty) {
    std::string text = "UsrMsg=0;\r\n";
    for (int i = 1; i <= 51; ++i) {
        text += "Event=" + std::to_string(i) + ".65.18.30.12;\r\n";
    }
    writeFile(text);
    ASSERT_TRUE(read());
    ASSERT_EQ(sink.rows.size(), 50u);
    EXPECT_EQ(sink.rows[0][kNumberColumn], "1");
    EXPECT_EQ(sink.rows[0][kStartColumn], "18:30");
    EXPECT_EQ(sink.rows[49][kNumberColumn], "50");
    // One refresh for UsrMsg and 51 for the Event lines: the last event adds no row but is no
    // error either, and its line still refreshes.
    EXPECT_EQ(sink.shown.size(), 52u);
}

TEST_F(SettingsFileReader, CountsRowsAlreadyInTheTable) {
    // With 49 blank rows in place there is room for one more, so the first event fits and the
    // second is dropped.
    sink.rows.resize(49);
    writeFile("Event=1.1.0.0.1;\nEvent=2.1.0.0.1;\n");
    ASSERT_TRUE(read());
    EXPECT_EQ(sink.rows.size(), 50u);
    EXPECT_EQ(sink.rows.back()[kNumberColumn], "1");
}

TEST_F(SettingsFileReader, StopsAtTheFirstValueThatDoesNotConvert) {
    // The last line is quoted so that its schedule number holds "=": written
    // back as it stands, it would no longer read (found by fuzz_settings_file).
    const char* badLines[] = {
        "MicSt=two;",         "SilentAlarmEn=yes;",
        "ResetSV=;",          "Event=1.31.06.00;",
        "Event=1.x.6.0.1;",   "UsrMsg=3;",
        "MicSt=-2;",          "DHCP=3;",
        "DHCP=-1;",           "SDmp3=2;",
        "FRjEn=99999999999;", "\"Event=\"\"a=b.1.2.3.4\";",
    };
    for (const char* bad : badLines) {
        // Values other than the defaults make a change visible: a bad MicSt or DHCP line that
        // reset its field to 0 would be caught.
        SettingsRecord before;
        before.micSt = 1;
        before.dhcp = 1;
        record = before;
        sink = RecordingSink{};
        // The bad line stands third, which the message must say. The lines after it would set
        // Tangenta and add a second row if reading went on.
        writeFile(std::string("UsrMsg=1;\r\nEvent=1.31.06.00.1;\r\n") + bad +
                  "\r\nTangenta=1;\r\nEvent=2.1.0.0.2;\r\n");
        try {
            read();
            ADD_FAILURE() << bad << " was accepted";
        } catch (const SettingsFormatError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("CNFG.TXT, строка 3 «" + std::string(bad) + "»"), std::string::npos)
                << text;
            EXPECT_NE(text.find("Остальные строки файла не прочитаны."), std::string::npos) << text;
        }
        // The lines before stay applied; the bad one and those after change nothing.
        EXPECT_EQ(record.usrMsg, 1) << bad;
        EXPECT_EQ(record.micSt, 1) << bad;
        EXPECT_EQ(record.dhcp, 1) << bad;
        EXPECT_EQ(record.silentAlarmEn, false) << bad;
        EXPECT_EQ(record.resetSv, 0) << bad;
        EXPECT_EQ(record.tangenta, false) << bad;
        // One row from the good Event line and two refreshes, one for each line before the bad
        // one. The bad line throws before its own refresh.
        EXPECT_EQ(sink.rows.size(), 1u) << bad;
        EXPECT_EQ(sink.shown.size(), 2u) << bad;
    }
}

TEST_F(SettingsFileReader, ReportsAMissingFile) {
    EXPECT_FALSE(read());
    EXPECT_TRUE(sink.shown.empty());
    const std::string text = MissingSettingsFileText(dir.root());
    // root() is joined without a separator, so it must already end in one. The folder name appears
    // in lower case here, whatever its case on disk.
    EXPECT_EQ(text, "Файл " + dir.root() + "brs_cnfg" +
                        static_cast<char>(std::filesystem::path::preferred_separator) +
                        "CNFG.TXT не существует. Приложение будет закрыто.");
}

// Matters on case-sensitive file systems, where opening the upper-case path directly would not
// find this file.
TEST_F(SettingsFileReader, FindsTheFileWhateverItsLetterCase) {
    std::filesystem::create_directories(dir.path() / "brs_cnfg");
    std::ofstream(dir.path() / "brs_cnfg" / "cnfg.txt", std::ios::binary) << "UsrMsg=2;";
    ASSERT_TRUE(read());
    EXPECT_EQ(record.usrMsg, 2);
}

TEST_F(SettingsFileReader, AFolderInThePlaceOfTheFileIsAnErrorNotAMissingFile) {
    std::filesystem::create_directories(dir.path() / "BRS_CNFG" / "CNFG.TXT");
    try {
        read();
        ADD_FAILURE() << "a folder was taken for a missing file";
    } catch (const DeviceIoError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("CNFG.TXT: на его месте папка."), std::string::npos) << text;
    }
    EXPECT_TRUE(sink.shown.empty());
}
