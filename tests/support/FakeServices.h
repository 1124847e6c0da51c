#pragma once
// Fakes of the program's services: dialogs answered from a script, pauses
// recorded instead of slept, a fixed clock, factory audio from test bytes,
// a file opener and a file chooser that record what they were asked.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioInspector.h"
#include "device/DeviceIoError.h"
#include "device/FactoryAudio.h"
#include "device/FileChooser.h"
#include "device/FileOpener.h"
#include "device/ItemChooser.h"
#include "device/LocalClock.h"
#include "device/MessageDialogs.h"
#include "device/Pause.h"
#include "device/ProgramServices.h"
#include "tests/support/FaultyFileWriter.h"
#include "tests/support/TempDir.h"

namespace bresk::test {

struct ShownDialog {
    std::string caption;
    std::string text;
    DialogKind kind;
    DialogButtons buttons;
    std::string checkBox;  // the check box under the text, if any
};

class FakeDialogs : public MessageDialogs {
public:
    std::vector<ShownDialog> shown;
    std::vector<DialogAnswer> answers;  // given in order; then OK/Closed
    std::function<void(const ShownDialog&)> onShow;

    DialogAnswer show(const std::string& caption, const std::string& text, DialogKind kind,
                      DialogButtons buttons) override {
        shown.push_back({caption, text, kind, buttons, {}});
        if (onShow) {
            onShow(shown.back());
        }
        if (!answers.empty()) {
            DialogAnswer answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return buttons == DialogButtons::Ok ? DialogAnswer::Ok : DialogAnswer::Closed;
    }
    bool tickCheckBoxes = false;  // how the user leaves each check box
    DialogAnswer showWithCheckBox(const std::string& caption, const std::string& text,
                                  DialogKind kind, DialogButtons buttons,
                                  const std::string& checkBox, bool& ticked) override {
        const DialogAnswer answer = show(caption, text, kind, buttons);
        shown.back().checkBox = checkBox;
        ticked = tickCheckBoxes;
        return answer;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const ShownDialog& d : shown) {
            result.push_back(d.text);
        }
        return result;
    }
};

class FakePause : public Pause {
public:
    std::vector<long long> pausesMs;
    std::function<void()> onPause;
    void sleepFor(std::chrono::milliseconds duration) override {
        pausesMs.push_back(duration.count());
        if (onPause) {
            onPause();
        }
    }
};

class FixedClock : public LocalClock {
public:
    LocalDateTime time;
    explicit FixedClock(LocalDateTime t = {2022, 11, 1, 14, 5, 9}) : time(t) {}
    LocalDateTime now() const override { return time; }
};

// Each resource holds a few recognisable bytes.
class FakeAudio : public FactoryAudio {
public:
    std::map<std::string, std::vector<std::uint8_t>> files{
        {"ALARM1", {'A', '1'}}, {"ALARM2", {'A', '2'}}, {"MSG", {'M'}}, {"TEST", {'T'}}};
    std::vector<std::uint8_t> read(const std::string& name) const override {
        auto it = files.find(name);
        if (it == files.end()) {
            throw DeviceIoError("Нет ресурса " + name);
        }
        return it->second;
    }
};

class FakeOpener : public FileOpener {
public:
    std::vector<std::string> opened;
    void open(const std::string& path) override { opened.push_back(path); }
};

class FakeChooser : public FileChooser {
public:
    std::optional<std::string> next;  // the file the next dialog returns
    std::vector<std::string> filters;
    std::function<void()> whileOpen;  // what happens while the dialog is open
    std::optional<std::string> chooseFile(const std::string& filter, const std::string&) override {
        filters.push_back(filter);
        if (whileOpen) {
            whileOpen();
        }
        return next;
    }
    std::optional<std::string> nextSave;  // the file the next save dialog returns
    std::optional<std::string> chooseSaveFile(const std::string& filter) override {
        filters.push_back(filter);
        return nextSave;
    }
};

// Answers the list with next and records what it showed.
class FakeItemChooser : public ItemChooser {
public:
    struct Shown {
        std::string caption;
        std::string text;
        std::vector<std::string> items;
    };
    std::vector<Shown> shown;
    std::optional<std::size_t> next;  // the item the next list returns
    std::optional<std::size_t> chooseItem(const std::string& caption, const std::string& text,
                                          const std::vector<std::string>& items) override {
        shown.push_back({caption, text, items});
        return next;
    }
};

// Finds every existing file a factory message (MPEG-1 Layer III, 128
// kbit/s, mono, 48 kHz), so that suites about other things may choose any
// bytes as messages; the audio check's own suites use MpegInspector.
class FactoryFormatInspector : public AudioInspector {
public:
    AudioFacts inspect(const std::filesystem::path& file) const override {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            return {.fault = AudioFault::Missing};
        }
        return {.bytes = std::filesystem::file_size(file, error),
                .mpegVersion = 10,
                .layer = 3,
                .sampleRate = 48000,
                .channels = 1,
                .bitrateKbps = 128,
                .id3v2Version = 3,
                .frames = 1,
                .seconds = 0.024};
    }
};

// Every service fake but the system, bundled as the program hands them out.
struct FakeServiceSet {
    ProgramServices services(SystemApi& system, const std::string& programPath,
                             const std::string& versionArgument = "") {
        return {system,
                dialogs,
                pause,
                clock,
                audio,
                opener,
                chooser,
                itemChooser,
                files,
                programPath,
                versionArgument,
                PathUtf8(profiles.path()),
                PathUtf8(backups.path()),
                PathUtf8(converted.path())};
    }

    FakeDialogs dialogs;
    FakePause pause;
    FixedClock clock;
    FakeAudio audio;
    FakeOpener opener;
    FakeChooser chooser;
    FakeItemChooser itemChooser;
    FaultyFileWriter files;
    FactoryFormatInspector audioInspector;  // the window's, apart from the services
    TempDir profiles;                       // where the window unpacks profiles
    TempDir backups;                        // where the window's commands back up device files
    TempDir converted;                      // where the window puts converted recordings
};

}  // namespace bresk::test
