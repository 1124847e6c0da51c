/*
 * Checks how a text listing portable devices becomes the list of disks the user can choose from,
 * and which entry ends up selected. FakeVolumes answers the questions about drives, so no real
 * disk is needed. RefreshDiskList takes the previous list, the device text, the volumes and the
 * root of the device itself, which must not be offered. It returns a new list, and the selection
 * in the previous one influences the new selection.
 */
#include <gtest/gtest.h>

#include <map>

#include "schedule/DiskCandidates.h"

using namespace bresk;

namespace {

// Volumes by drive string; a drive without a label cannot be read.
class FakeVolumes : public VolumeQuery {
public:
    struct Volume {
        bool removable = true;
        // Left empty for a drive that exists but cannot be read, such as a reader without a card.
        std::optional<std::string> label;
    };
    std::map<std::string, Volume> volumes;

    bool isRemovable(const std::string& drive) const override {
        auto it = volumes.find(drive);
        // An unknown drive counts as not removable; the end() test must come first, as it guards
        // the access to the volume.
        return it != volumes.end() && it->second.removable;
    }
    std::optional<std::string> label(const std::string& drive) const override {
        auto it = volumes.find(drive);
        // An unknown drive and one without a readable label give the same answer, so the caller
        // cannot tell them apart.
        return it == volumes.end() ? std::nullopt : it->second.label;
    }
};

// A PC as Windows shows it: the device on E:\, two cards labelled CARD, a
// reader without a card on H:\, cards labelled "sdcard" and "SD&CARD", and
// the fixed disk C:\.
FakeVolumes windowsPc() {
    FakeVolumes pc;
    pc.volumes = {
        {"C:\\", {false, "SYSTEM"}}, {"E:\\", {true, "BRESK5"}},     {"F:\\", {true, "CARD"}},
        {"G:\\", {true, "CARD"}},    {"H:\\", {true, std::nullopt}}, {"K:\\", {true, "sdcard"}},
    };
    return pc;
}

constexpr char kDevice[] = "E:\\";

std::vector<std::string> texts(const DiskList& list) {
    std::vector<std::string> result;
    for (const DiskChoice& entry : list.entries) {
        result.push_back(entry.text);
    }
    return result;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(DiskList, StartsWithNoDiskSelected) {
    const DiskList list;
    EXPECT_EQ(texts(list), Texts{"нет"});
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.selectedRoot(), "");
}

// The text is a series of name@description items joined by "&", where the name is a drive or a
// volume label. An entry shows the drive, the description in brackets and, if it was found by
// label, that label. Since "&" always separates, "SD&CARD@Reader" falls into "SD", which matches
// nothing, and "CARD@Reader", which finds F:\. A drive given by name may be fixed, like C:\, while
// the label SYSTEM of the same drive adds nothing.
TEST(DiskList, EntriesOfThePortableDevices) {
    const struct {
        const char* what;
        const char* portable;
        Texts entries;
        int selected;
    } cases[] = {
        {"no portable devices", "", {"нет"}, 0},
        {"the device alone is never offered", "E:\\@STM Product", {"нет"}, 0},
        {"one card besides the device is chosen by itself",
         "E:\\@STM Product&F:\\@Generic Card Reader",
         {"нет", "F:\\  (Generic Card Reader) "},
         1},
        {"two cards leave \"нет\" selected",
         "F:\\@Reader&E:\\@STM Product&G:\\@Kingston",
         {"нет", "F:\\  (Reader) ", "G:\\  (Kingston) "},
         0},
        {"description trimmed of blanks and control characters",
         "F:\\@ \t Reader\r\n ",
         {"нет", "F:\\  (Reader) "},
         1},
        {"no description", "F:\\&G:\\@", {"нет", "F:\\  () ", "G:\\  () "}, 0},
        {"unreadable and unknown drives skipped; a named drive need not be removable",
         "H:\\@Reader&X:\\@Gone&C:\\@Disk",
         {"нет", "C:\\  (Disk) "},
         1},
        {"a description holding \"&\" is cut there",
         "F:\\@Card & Reader&G:\\@Kingston",
         {"нет", "F:\\  (Card) ", "G:\\  (Kingston) "},
         0},
        {"a label holding \"&\" is cut there", "SD&CARD@Reader", {"нет", "F:\\  (Reader) CARD"}, 1},
        {"a description holding \"@\" is cut there",
         "F:\\@Card@Reader",
         {"нет", "F:\\  (Card) "},
         1},
        {"a label names the first removable drive carrying it",
         "CARD@Reader",
         {"нет", "F:\\  (Reader) CARD"},
         1},
        {"two devices with one label take two drives",
         "CARD@Reader A&CARD@Reader B",
         {"нет", "F:\\  (Reader A) CARD", "G:\\  (Reader B) CARD"},
         0},
        {"labels compare exactly; a label of no drive adds nothing",
         "SDCARD@Reader&SYSTEM@Fixed&nothing@x",
         {"нет"},
         0},
        {"a label leading to the device is skipped and uses its drive",
         "BRESK5@STM&BRESK5@STM again",
         {"нет"},
         0},
        {"label-found drives are taken once, drive names again",
         "F:\\@By name&CARD@By label",
         {"нет", "F:\\  (By name) ", "F:\\  (By label) CARD"},
         0},
    };
    const FakeVolumes pc = windowsPc();
    for (const auto& c : cases) {
        // Starts from a fresh list each time, so no selection carries over from one case to the
        // next.
        const DiskList list = RefreshDiskList(DiskList{}, c.portable, pc, kDevice);
        EXPECT_EQ(texts(list), c.entries) << c.what;
        EXPECT_EQ(list.selected, c.selected) << c.what;
    }
}

TEST(DiskList, EntriesCarryTheirVolumeRoots) {
    const DiskList list = RefreshDiskList(DiskList{}, "CARD@a&CARD@b", windowsPc(), kDevice);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].root, "");
    EXPECT_EQ(list.entries[1].root, "F:\\");
    EXPECT_EQ(list.entries[2].root, "G:\\");
}

// The old text is looked up first, then the old position is tried, and entry 0 is the fallback. A
// single card is chosen even if "нет" was selected, but -1 stays -1. With F, G, F in the new list
// the text of entry 1 also occurs at 3, and the later one wins. With position 3 selected before
// and only entries 0 to 2 now, neither text nor position fits, so the result is 0.
TEST(DiskList, KeepsThePreviousSelection) {
    FakeVolumes pc = windowsPc();
    pc.volumes["H:\\"].label = "CARD3";
    const struct {
        const char* what;
        const char* before;
        int selectedBefore;
        const char* now;
        int selected;
    } cases[] = {
        {"found by its text at another place", "F:\\@F&G:\\@G", 2, "G:\\@G&H:\\@H", 1},
        {"text gone: the same place", "F:\\@F&G:\\@G", 2, "F:\\@F&H:\\@H", 2},
        {"text and place gone: \"нет\"", "F:\\@F&G:\\@G&H:\\@H", 3, "F:\\@F&G:\\@G", 0},
        {"text and place gone, one card left: the card", "F:\\@F&G:\\@G", 2, "F:\\@F", 1},
        {"\"нет\" kept with two cards", "F:\\@F&G:\\@G", 0, "F:\\@F&H:\\@H", 0},
        {"\"нет\" with one card: the card", "F:\\@F&G:\\@G", 0, "H:\\@H", 1},
        {"nothing selected stays so", "F:\\@F", -1, "F:\\@F", -1},
        {"a later equal entry wins", "F:\\@F", 1, "F:\\@F&G:\\@G&F:\\@F", 3},
    };
    for (const auto& c : cases) {
        DiskList before = RefreshDiskList(DiskList{}, c.before, pc, kDevice);
        // Replaces the selection the first refresh made by itself, so that each case starts from
        // its own.
        before.selected = c.selectedBefore;
        const DiskList list = RefreshDiskList(before, c.now, pc, kDevice);
        EXPECT_EQ(list.selected, c.selected) << c.what;
    }
}

// Drive strings may also be mount points that contain spaces, so a name runs up to the "@" and is
// not split at a blank. The third item, a bare label, adds no entry here although a removable
// volume carries it.
TEST(DiskList, MountPointsAsDriveNames) {
    FakeVolumes pc;
    pc.volumes = {{"/media/user/BRESK5/", {true, "BRESK5"}},
                  {"/media/user/MY CARD/", {true, "MY CARD"}}};
    const DiskList list = RefreshDiskList(
        DiskList{}, "/media/user/BRESK5/@STM Product&/media/user/MY CARD/@Card Reader&MY CARD@x",
        pc, "/media/user/BRESK5/");
    EXPECT_EQ(texts(list), (Texts{"нет", "/media/user/MY CARD/  (Card Reader) "}))
        << "no drive letters to match labels on";
    EXPECT_EQ(list.selectedRoot(), "/media/user/MY CARD/") << "a root may hold spaces";
}
