// Which of a save's copies the audio check looks at before the question.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devfiles/AudioSources.h"

namespace {

bresk::ScheduleRow row(const std::string& file, const std::string& source) {
    return {"1", "1", "1", "1", "1", "1", "0", "0", "06:00", file, "4", source, "4"};
}

// The sources hold an empty slot, the firmware last and a.mp3, which a schedule row names too. The
// schedule has a row without a source and b.mp3 twice.
bresk::SaveRequest request(bool scheduleStorage) {
    bresk::SaveRequest r;
    r.deviceRoot = "E:\\";
    r.scheduleFolder = scheduleStorage ? "E:\\BRS_EVNT\\" : "";
    r.scheduleStorageAvailable = scheduleStorage;
    r.sources = {"C:\\u.mp3", "", "C:\\a.mp3", "C:\\t.mp3", "C:\\PUO.bin"};
    r.schedule = {row("msg1.mp3", "C:\\a.mp3"), row("msg2.mp3", ""), row("msg3.mp3", "C:\\b.mp3"),
                  row("msg4.mp3", "C:\\b.mp3")};
    return r;
}

// The schedule's sources come first, so a.mp3 is placed by its row and skipped as a message.
TEST(AudioSources, MessagesAndScheduledFilesOnceEachWithoutTheFirmware) {
    EXPECT_EQ(bresk::AudioSourcesOf(request(true)),
              (std::vector<std::string>{"C:\\a.mp3", "C:\\b.mp3", "C:\\u.mp3", "C:\\t.mp3"}));
}

// Without the storage b.mp3 disappears, while a.mp3 stays because a message slot still names it.
TEST(AudioSources, ScheduledFilesOnlyWhereTheSaveCopiesThem) {
    EXPECT_EQ(bresk::AudioSourcesOf(request(false)),
              (std::vector<std::string>{"C:\\u.mp3", "C:\\a.mp3", "C:\\t.mp3"}));
}

TEST(AudioSources, NoneWithoutChosenFiles) {
    EXPECT_TRUE(bresk::AudioSourcesOf(bresk::SaveRequest{}).empty());
}

}  // namespace
