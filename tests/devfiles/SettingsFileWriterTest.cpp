/*
 * Checks what a save puts into the settings file and when it may touch it. The writer takes the
 * controls, the ResetSV number and the schedule rows, and calls a row action for each row once the
 * file is complete. Values are checked before the file is opened for writing, so a refused save
 * leaves the old content and runs no action. The last test feeds a written file to the reader and
 * expects the same controls and rows back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devfiles/ScheduleLine.h"
#include "devfiles/SettingsFile.h"
#include "device/DeviceIoError.h"
#include "device/TextLines.h"
#include "tests/support/TempDir.h"

using namespace bresk;
using bresk::test::TempDir;

namespace {

class SettingsFileWriter : public ::testing::Test {
protected:
    // The folder has to exist before a save, because the writer fails without it instead of
    // creating it.
    SettingsFileWriter() { std::filesystem::create_directories(dir.path() / "BRS_CNFG"); }

    std::filesystem::path file() const { return dir.path() / "BRS_CNFG" / "CNFG.TXT"; }
    void write(const SettingsControls& c, std::int32_t resetSv,
               const std::vector<ScheduleRow>& rows = {}) {
        // The action rereads the file from disk and notes "row:lines". A line count short of the
        // total would show that it ran before the file was finished and flushed.
        WriteSettingsFile(dir.root(), c, resetSv, rows, [&](std::size_t row) {
            // Each action sees the complete file.
            actions.push_back(std::to_string(row) + ":" + std::to_string(lines().size()));
        });
    }
    std::vector<std::string> lines() const { return SplitLines(ReadTextFile(file())); }

    static SettingsControls controls() {
        SettingsControls c;
        c.rgAlarmMsg = 2;
        c.silentAlarmEn = true;
        c.ctrlLineOpvEn = false;
        c.tangenta = true;
        c.rgMicSt = 3;
        c.rgIPset = 1;
        c.tIPAddr = "192.168.1.10";
        c.tNetMask = "255.255.255.0";
        c.tGW = "192.168.1.1";
        c.tDNS1 = "";
        c.rgSheduleMsg = 1;
        return c;
    }
    // value() throws when the reader refuses the event, so a mistyped test line fails at once and
    // no empty row reaches the writer.
    static ScheduleRow row(const char* event) { return ScheduleRowFromEvent(event).row.value(); }

    TempDir dir;
    std::vector<std::string> actions;
};

}  // namespace

TEST_F(SettingsFileWriter, WritesTheHeadingEverySettingAndTheScheduleWithCrLf) {
    write(controls(), 5, {row("1.31.06.00.1"), row("2.96.07.05.12")});
    // FRjEn is written as 0 although neither the controls nor the arguments carry it. An empty
    // DNS1 still gets its line. Mask 96 is 32 + 64, Saturday and Sunday.
    EXPECT_EQ(ReadTextFile(file()),
              "Настройки Бреск-5 ПУО.\r\n"
              "UsrMsg=2;\r\n"
              "SilentAlarmEn=1;\r\n"
              "CtrlLineOpvEn=0;\r\n"
              "MicSt=3;\r\n"
              "Tangenta=1;\r\n"
              "DHCP=0;\r\n"
              "IPAddr=192.168.1.10;\r\n"
              "NetMask=255.255.255.0;\r\n"
              "GW=192.168.1.1;\r\n"
              "DNS1=;\r\n"
              "SDmp3=1;\r\n"
              "FRjEn=0;\r\n"
              "ResetSV=5;\r\n"
              "Event=1.31.06.00.1;\r\n"
              "Event=2.96.07.05.12;\r\n");
}

TEST_F(SettingsFileWriter, WritesDhcpFromTheAddressChoice) {
    // With no choice made, index -1, the file gets DHCP=2 and not -1: the reader takes 2 but
    // refuses -1. Reading 2 back selects the static address, so this state doesn't survive a round
    // trip.
    for (const auto& [index, line] : {std::pair{0, "DHCP=1;"}, {1, "DHCP=0;"}, {-1, "DHCP=2;"}}) {
        SettingsControls c = controls();
        c.rgIPset = index;
        write(c, 0);
        EXPECT_EQ(lines()[6], line) << index;
    }
}

TEST_F(SettingsFileWriter, WritesMinusOneForGroupsWithoutSelection) {
    // Default controls have no selection in any of these groups.
    SettingsControls c;
    write(c, 0);
    EXPECT_EQ(lines()[1], "UsrMsg=-1;");
    EXPECT_EQ(lines()[4], "MicSt=-1;");
    EXPECT_EQ(lines()[11], "SDmp3=-1;");
}

TEST_F(SettingsFileWriter, EndsWithResetSvWhenTheScheduleIsEmpty) {
    write(controls(), -7);
    // The heading and 13 settings. The final line end doesn't count as another, empty line.
    EXPECT_EQ(lines().size(), 14u);
    EXPECT_EQ(lines().back(), "ResetSV=-7;");
    EXPECT_TRUE(actions.empty());
}

TEST_F(SettingsFileWriter, RunsTheRowActionsInOrderOnceTheFileIsComplete) {
    write(controls(), 0, {row("1.1.0.0.1"), row("2.1.0.0.2"), row("3.1.0.0.3")});
    // Rows are numbered from 0, and each action sees all 17 lines: 14 fixed ones and three events.
    EXPECT_EQ(actions, (std::vector<std::string>{"0:17", "1:17", "2:17"}));
}

TEST_F(SettingsFileWriter, LeavesTheFileAloneWhenARowCannotBeWritten) {
    std::ofstream(file(), std::ios::binary) << "old";
    // The good row comes first, so a writer that checked rows while writing would already have
    // replaced "old" when it reached this one.
    ScheduleRow bad = row("2.1.0.0.2");
    bad[kStartColumn] = "0700";
    EXPECT_THROW(write(controls(), 0, {row("1.1.0.0.1"), bad}), SettingsFormatError);
    EXPECT_EQ(ReadTextFile(file()), "old");
    EXPECT_TRUE(actions.empty());
}

// A value holding what ends a setting or a line would put settings of its
// own into the file; none reaches it, whatever path the value took.
TEST_F(SettingsFileWriter, RefusesAValueTheDeviceWouldReadAsMoreSettings) {
    struct Case {
        // A pointer to member lets one loop put the bad value into a different control for each
        // case.
        std::string SettingsControls::*field;
        const char* value;
        const char* named;  // where the message says the value stands
        const char* mark;
    };
    const Case cases[] = {
        {&SettingsControls::tIPAddr, "10.0.0.1;DHCP=0", "В поле «IP-адрес»", "«;»"},
        {&SettingsControls::tNetMask, "255.0.0.0\r\nDHCP=1", "В поле «Маска»", "перевод строки"},
        {&SettingsControls::tGW, "10.0.0.1\n", "В поле «Шлюз»", "перевод строки"},
        {&SettingsControls::tDNS1, "DHCP=1", "В поле «DNS-Сервер»", "«=»"},
        {&SettingsControls::tIPAddr, "10.0.0.1\r", "В поле «IP-адрес»", "перевод строки"},
    };
    for (const Case& c : cases) {
        std::ofstream(file(), std::ios::binary) << "old";
        SettingsControls values = controls();
        values.*c.field = c.value;
        try {
            write(values, 0, {row("1.1.0.0.1")});
            ADD_FAILURE() << c.value << " was written";
        } catch (const SettingsFormatError& error) {
            const std::string text = error.what();
            // The message must start with the field's label from the window and the offending
            // mark, and end by saying that the file is unchanged.
            EXPECT_TRUE(text.starts_with(std::string(c.named) + " есть " + c.mark)) << text;
            EXPECT_TRUE(text.ends_with("CNFG.TXT не изменён.")) << text;
        }
        EXPECT_EQ(ReadTextFile(file()), "old") << c.value;
    }
    EXPECT_TRUE(actions.empty());

    ScheduleRow entry = row("1.1.0.0.1");
    // Changed after parsing, because the reader itself would refuse such a number field.
    entry[kNumberColumn] = "1;UsrMsg=0";
    EXPECT_THROW(
        {
            try {
                // The bad entry is second and the message counts from 1, so it says 2. The
                // exception is caught to look at its text and then thrown on for EXPECT_THROW to
                // see.
                write(controls(), 0, {row("2.1.0.0.2"), entry});
            } catch (const SettingsFormatError& error) {
                EXPECT_TRUE(std::string(error.what()).starts_with("В записи 2 расписания есть «;»"))
                    << error.what();
                throw;
            }
        },
        SettingsFormatError);
}

TEST_F(SettingsFileWriter, FailsWithoutTheSettingsFolderAndRunsNoAction) {
    // remove() deletes a folder only when it is empty, which holds here as nothing has been saved
    // yet.
    std::filesystem::remove(dir.path() / "BRS_CNFG");
    EXPECT_THROW(write(controls(), 0, {row("1.1.0.0.1")}), DeviceIoError);
    EXPECT_TRUE(actions.empty());
}

TEST_F(SettingsFileWriter, WhatIsWrittenReadsBackTheSame) {
    const std::vector<ScheduleRow> rows = {row("1.31.06.00.1"), row("9.127.23.59.50")};
    write(controls(), 5, rows);

    struct Sink : SettingsFileSink {
        std::vector<ScheduleRow> rows;
        SettingsControls shown;
        int scheduleRowCount() const override { return static_cast<int>(rows.size()); }
        void addScheduleRow(const ScheduleRow& r) override { rows.push_back(r); }
        // Just the last refresh is kept, since that one shows the controls after the whole file.
        void showSettings(const SettingsControls& c) override { shown = c; }
    } sink;
    SettingsRecord record;
    // Starts at 1 so that the 0 checked below can only have come from the file.
    record.frjEn = 1;
    ASSERT_TRUE(ReadSettingsFile(dir.root(), record, sink));
    EXPECT_TRUE(sink.shown == controls());
    EXPECT_EQ(sink.rows, rows);
    EXPECT_EQ(record.resetSv, 5);
    EXPECT_EQ(record.frjEn, 0);
}
