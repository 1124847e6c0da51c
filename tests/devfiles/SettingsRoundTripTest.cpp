// What the settings reader takes is what the window shows and what a save
// writes back: the same value the device reads, or a refused line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devfiles/SettingsFile.h"
#include "device/TextFields.h"
#include "device/TextLines.h"
#include "tests/support/TempDir.h"

using namespace bresk;
using bresk::test::TempDir;

namespace {

// What one read gave: the controls and schedule, or the refusal.
struct Reading {
    SettingsRecord record;
    SettingsCollector sink;
    std::string refusal;
};

// Every setting and one schedule line, before the line under test.
constexpr char kBase[] =
    "Настройки Бреск-5 ПУО.\r\n"
    "UsrMsg=1;\r\nSilentAlarmEn=1;\r\nCtrlLineOpvEn=0;\r\nMicSt=2;\r\nTangenta=1;\r\n"
    "DHCP=0;\r\nIPAddr=1.1.1.1;\r\nNetMask=2.2.2.2;\r\nGW=3.3.3.3;\r\nDNS1=4.4.4.4;\r\n"
    "SDmp3=1;\r\nFRjEn=0;\r\nResetSV=7;\r\nEvent=9.1.0.0.9;\r\n";
constexpr std::size_t kBaseLines = 15;

class SettingsRoundTrip : public ::testing::Test {
protected:
    SettingsRoundTrip() { std::filesystem::create_directories(dir.path() / "BRS_CNFG"); }

    std::filesystem::path file() const { return dir.path() / "BRS_CNFG" / "CNFG.TXT"; }

    Reading read(const std::string& bytes) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << bytes;
        return readFile();
    }
    Reading readFile() {
        Reading r;
        try {
            EXPECT_TRUE(ReadSettingsFile(dir.root(), r.record, r.sink));
        } catch (const SettingsFormatError& error) {
            r.refusal = error.what();
        }
        return r;
    }
    // What the save command writes from what the window shows after r.
    std::vector<std::string> save(const Reading& r) {
        WriteSettingsFile(dir.root(), r.sink.controls, r.record.resetSv, r.sink.rows, nullptr);
        return SplitLines(ReadTextFile(file()));
    }

    TempDir dir{bresk::test::MemoryTempBase()};
};

// The line of lines that sets key, the last one when there are several.
std::string savedLine(const std::vector<std::string>& lines, const std::string& key) {
    std::string found;
    for (const std::string& line : lines) {
        if (line.starts_with(key + "=")) {
            found = line;
        }
    }
    return found;
}

}  // namespace

// The lines of hand-edited files that a save used to change, and the plain
// lines beside them. A refused line changes nothing: the window keeps what
// the lines before it showed, and a save writes that.
TEST_F(SettingsRoundTrip, EachLineIsShownAndSavedAsTheDeviceReadsItOrRefused) {
    const struct {
        const char* line;
        const char* key;    // the setting the line sets
        const char* shown;  // its control's text or schedule cells; nullptr: refused
        const char* saved;  // what a save then writes for the key
    } cases[] = {
        {"GW=\";\";", "GW", nullptr, "GW=3.3.3.3;"},
        {"IPAddr=\"10=0.0.1\";", "IPAddr", nullptr, "IPAddr=1.1.1.1;"},
        {"IPAddr=10=0.0.1;", "IPAddr", nullptr, "IPAddr=1.1.1.1;"},
        {"IPAddr=\"10.0.0.1\";", "IPAddr", nullptr, "IPAddr=1.1.1.1;"},
        {"\"IPAddr=10.0.0.1;x\";", "IPAddr", nullptr, "IPAddr=1.1.1.1;"},
        {"UsrMsg=\"2\";", "UsrMsg", nullptr, "UsrMsg=1;"},
        {"IPAddr=10.0.0.5; the device's address", "IPAddr", "10.0.0.5", "IPAddr=10.0.0.5;"},
        {"GW= 10.0.0.1 ;", "GW", " 10.0.0.1 ", "GW= 10.0.0.1 ;"},
        {"DNS1=8.8.8.8\";", "DNS1", "8.8.8.8\"", "DNS1=8.8.8.8\";"},
        {"NetMask=;", "NetMask", "", "NetMask=;"},
        // A key the program does not know is ignored, quoted or not.
        {"Note=\"a=b\";", "GW", "3.3.3.3", "GW=3.3.3.3;"},
        {"Event=1.31.6:30.00.1;", "Event", nullptr, "Event=9.1.0.0.9;"},
        {"Event=1.31.6.30.msg2;", "Event", nullptr, "Event=9.1.0.0.9;"},
        {"Event=1.0.:\"\"\"b\".x.5;", "Event", nullptr, "Event=9.1.0.0.9;"},
        {"Event=1.31.\"6\".30.2;", "Event", nullptr, "Event=9.1.0.0.9;"},
        {"Event=1.31.6.30.2;", "Event", "6:30 msg2.mp3", "Event=1.31.6.30.2;"},
        {"Event=1.31.6.30.Msg2;", "Event", "6:30 msgMsg2.mp3", "Event=1.31.6.30.Msg2;"},
        {"Event=1.31.6.3\"0.2;", "Event", "6:3\"0 msg2.mp3", "Event=1.31.6.3\"0.2;"},
    };
    const auto shown = [](const Reading& r, const std::string& key) {
        const SettingsControls& c = r.sink.controls;
        const ScheduleRow& row = r.sink.rows.back();
        return key == "IPAddr"    ? c.tIPAddr
               : key == "NetMask" ? c.tNetMask
               : key == "GW"      ? c.tGW
               : key == "DNS1"    ? c.tDNS1
               : key == "Event"   ? row[kStartColumn] + " " + row[kFileColumn]
                                  : std::to_string(c.rgAlarmMsg);
    };
    for (const auto& c : cases) {
        const Reading r = read(std::string(kBase) + c.line + "\r\nTangenta=0;\r\n");
        if (c.shown) {
            EXPECT_EQ(r.refusal, "") << c.line;
            EXPECT_EQ(shown(r, c.key), c.shown) << c.line;
            EXPECT_FALSE(r.sink.controls.tangenta) << c.line << ": the file is read to its end";
        } else {
            EXPECT_NE(
                r.refusal.find(", строка " + std::to_string(kBaseLines + 1) + " «" + c.line + "»"),
                std::string::npos)
                << r.refusal;
            EXPECT_TRUE(r.sink.controls.tangenta) << c.line << ": nothing after it is read";
        }
        EXPECT_EQ(savedLine(save(r), c.key), c.saved) << c.line;
    }
}

// The round trip over a generated table of tricky lines: every file the
// reader takes, saved and read again, shows the same controls and
// schedule, and a text setting or a schedule line goes back to the device
// as it stood.
TEST_F(SettingsRoundTrip, EveryFileTheReaderTakesIsSavedAsItWasShown) {
    const char* keys[] = {"IPAddr",  "GW",    "UsrMsg",  "DHCP",  "SilentAlarmEn",
                          "ResetSV", "Event", "Unknown", "Ipaddr"};
    const char* values[] = {
        "",
        "10.0.0.1",
        "\";\"",
        "\"10=0.0.1\"",
        "10=0.0.1",
        "\"",
        "a\"b",
        " 1 ",
        "1",
        "-1",
        "2",
        "TRUE",
        "\xd0\x9f",
        "1.31.6:30.00.1",
        "1.31.6.30.msg2",
        "1.0.:\"\"\"b\".x.5",
        "1.31.06.00.1",
        "\"1.31.06.00.1\"",
        "1.31.06.00.1.x",
        "x.127.06.00.Msg",
        "1.31.\"06\".00.1",
    };
    const auto forms = [](const std::string& key, const std::string& value) {
        return std::vector<std::string>{key + "=" + value + ";", key + "=" + value + "; remark",
                                        "\"" + key + "=" + value + "\";",
                                        "\"" + key + "\"=" + value + ";"};
    };
    int taken = 0;
    int refused = 0;
    for (const char* key : keys) {
        for (const char* value : values) {
            for (const std::string& line : forms(key, value)) {
                const Reading first = read(std::string(kBase) + line + "\r\n");
                if (!first.refusal.empty()) {
                    ++refused;
                    continue;
                }
                ++taken;
                const std::vector<std::string> saved = save(first);
                const Reading again = readFile();
                ASSERT_EQ(again.refusal, "") << line;
                EXPECT_TRUE(again.sink.controls == first.sink.controls) << line;
                EXPECT_EQ(again.sink.rows, first.sink.rows) << line;
                EXPECT_EQ(again.record.resetSv, first.record.resetSv) << line;
                // The device reads a setting up to its first ";".
                const std::string setting = line.substr(0, line.find(';')) + ";";
                const bool asItStood = std::string(key) == "IPAddr" || std::string(key) == "GW" ||
                                       (std::string(key) == "Event" && first.sink.rows.size() > 1 &&
                                        SplitToList('.', value).size() == 5);
                if (asItStood && line.starts_with(key)) {
                    EXPECT_EQ(savedLine(saved, key), setting) << line;
                }
            }
        }
    }
    EXPECT_GT(taken, 100);
    EXPECT_GT(refused, 30);
}
