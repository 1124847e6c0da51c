// The free-space check of the save: figures, margin and messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "devfiles/CopyPlan.h"
#include "devfiles/SpaceCheck.h"
#include "device/ClockFile.h"
#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/TempDir.h"

namespace {

using bresk::CheckSpace;
using bresk::SpaceFigures;

// A refusal is this head, then one or two lines of figures that each end in \r\n, then kTail,
// which has no line end.
const std::string kHead = "Отсутствует место на диске для копирования. \r\n";
const std::string kTail = "Сохранение не возможно.";

// The figures are given in the order device root, schedule folder, need on the device disk, need
// on the schedule disk, free on the device disk, free on the schedule disk. An empty refusal means
// the save may go ahead.
struct Case {
    const char* what;
    SpaceFigures figures;
    std::optional<std::string> refusal;
};

// Each disk must keep 200 bytes beyond its need: 1000 + 500 + 200 fits in 1700 but not in 1699. A
// schedule folder under the device root shares its disk, so both needs are added and only the
// device's free space counts. On separate disks each is judged alone, yet one short disk brings
// out both lines. The available figure is the difference between the free space and 200, whichever
// is larger: 1699 shows 1499, 150 shows 50 and 10 shows 190.
TEST(CheckSpace, KeepsTheMarginAndShowsTheFigures) {
    const Case cases[] = {
        {"internal memory, exactly need + 200 free",
         {"E:\\", "E:\\BRS_EVNT\\", 1000, 500, 1700, 0},
         std::nullopt},
        {"internal memory, need + 199 free: one line with both needs",
         {"E:\\", "E:\\BRS_EVNT\\", 1000, 500, 1699, 0},
         kHead + "Требуется 1500 байт, в наличии (E:\\) 1499 байт.\r\n" + kTail},
        {"150 bytes free and nothing to copy: 50 shown",
         {"E:\\", "E:\\BRS_EVNT\\", 0, 0, 150, 0},
         kHead + "Требуется 0 байт, в наличии (E:\\) 50 байт.\r\n" + kTail},
        {"SD card, both disks exactly enough",
         {"E:\\", "F:\\", 1000, 500, 1200, 700},
         std::nullopt},
        {"SD card, device disk short: both lines",
         {"E:\\", "F:\\", 1000, 500, 1199, 700},
         kHead + "Требуется 1000 байт, в наличии (E:\\) 999 байт.\r\n" +
             "Требуется 500 байт, в наличии (F:\\) 500 байт.\r\n" + kTail},
        {"SD card short: both lines",
         {"E:\\", "F:\\", 1000, 500, 1200, 699},
         kHead + "Требуется 1000 байт, в наличии (E:\\) 1000 байт.\r\n" +
             "Требуется 500 байт, в наличии (F:\\) 499 байт.\r\n" + kTail},
        {"SD card, the schedule folder's disk is named by its first three characters",
         {"E:\\", "F:\\MUSIC\\", 0, 500, 1200, 10},
         kHead + "Требуется 0 байт, в наличии (E:\\) 1000 байт.\r\n" +
             "Требуется 500 байт, в наличии (F:\\) 190 байт.\r\n" + kTail},
        {"no schedule folder: only the device disk counts",
         {"E:\\", "", 1000, 0, 1199, 0},
         kHead + "Требуется 1000 байт, в наличии (E:\\) 999 байт.\r\n" + kTail},
        {"no schedule folder, enough room", {"E:\\", "", 1000, 0, 1200, 0}, std::nullopt},
        {"mount points: same disk when the folder is under the root",
         {"/media/u/E/", "/media/u/E/BRS_EVNT/", 100, 100, 399, 0},
         kHead + "Требуется 200 байт, в наличии (/media/u/E/) 199 байт.\r\n" + kTail},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSpace(c.figures), c.refusal) << c.what;
    }
}

// Sizes are rounded up to whole clusters, since a file of 1 byte still takes a full one. A result
// past 64 bits is held at the maximum: a wrapped one would be tiny and make a huge file look as if
// it fits.
TEST(ClusterRoom, RoundsUpToWholeClustersWithoutWrapping) {
    constexpr std::uint64_t kMax = UINT64_MAX;
    struct Row {
        std::uint64_t bytes;
        std::uint64_t room4k;   // on a disk of 4 KiB clusters
        std::uint64_t room32k;  // on a disk of 32 KiB clusters (FAT32)
    };
    // With 4 KiB clusters 4097 bytes take two, 8192, and 32769 take nine, 36864. kMax - 4095 is
    // itself a multiple of 4096 and stays as it is, while one byte more would round up to 2^64 and
    // is held at kMax.
    const Row rows[] = {
        {0, 0, 0},
        {1, 4096, 32768},
        {69, 4096, 32768},
        {1400, 4096, 32768},
        {4095, 4096, 32768},
        {4096, 4096, 32768},
        {4097, 8192, 32768},
        {32768, 32768, 32768},
        {32769, 36864, 65536},
        {1048576, 1048576, 1048576},
        {1048577, 1052672, 1081344},
        {kMax - 4095, kMax - 4095, kMax},
        {kMax - 4094, kMax, kMax},
        {kMax, kMax, kMax},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(bresk::ClusterRoom(r.bytes, 4096), r.room4k) << r.bytes;
        EXPECT_EQ(bresk::ClusterRoom(r.bytes, 32768), r.room32k) << r.bytes;
        // A cluster of 1 or 0 leaves the size unrounded, so 0 must not reach a division.
        EXPECT_EQ(bresk::ClusterRoom(r.bytes, 1), r.bytes) << "unknown cluster: " << r.bytes;
        EXPECT_EQ(bresk::ClusterRoom(r.bytes, 0), r.bytes) << "no cluster given: " << r.bytes;
    }
}

// Sums stop at the largest 64-bit value. half - 1 plus half reaches that value exactly, without
// overflow, while half plus half would be 2^64 and wrap to 0.
TEST(CheckSpace, RefusesANeedNoDiskHoldsWithoutWrappedFigures) {
    constexpr std::uint64_t kMax = UINT64_MAX;
    const std::uint64_t half = std::uint64_t{1} << 63;
    EXPECT_EQ(bresk::SaturatingSum(half, half), kMax);
    EXPECT_EQ(bresk::SaturatingSum(half - 1, half), kMax);
    EXPECT_EQ(bresk::SaturatingSum(kMax, 0), kMax);
    EXPECT_EQ(bresk::SaturatingSum(3, 4), 7u);
    // Plain addition would let these needs pass. The first pair would wrap to 0, and with the
    // margin ask only 200 of the 1000 bytes free. In the last, kMax - 100 plus 200 would wrap to
    // 99, far under 5000.
    const Case cases[] = {
        {"two needs that would wrap past 2^64 to 0, on the device disk",
         {"E:\\", "E:\\BRS_EVNT\\", half, half, 1000, 0},
         kHead + "Требуется 18446744073709551615 байт, в наличии (E:\\) 800 байт.\r\n" + kTail},
        {"the largest need against the largest disk",
         {"E:\\", "", kMax, 0, kMax, 0},
         kHead +
             "Требуется 18446744073709551615 байт, в наличии (E:\\) 18446744073709551415 "
             "байт.\r\n" +
             kTail},
        {"a need that would wrap with the margin",
         {"E:\\", "F:\\", kMax - 100, 0, 5000, 5000},
         kHead + "Требуется 18446744073709551515 байт, в наличии (E:\\) 4800 байт.\r\n" +
             "Требуется 0 байт, в наличии (F:\\) 4800 байт.\r\n" + kTail},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSpace(c.figures), c.refusal) << c.what;
    }
}

// Free space per drive string; no figure for an unknown drive.
class SpaceSystem : public bresk::test::FakeSystem {
public:
    std::map<std::string, std::uint64_t> free;
    std::map<std::string, std::uint64_t> cluster;  // 1 when not given
    // The total is twice the free space just to fill the field. A drive without a cluster entry
    // gets 1, so needs on it are plain byte sums.
    std::optional<bresk::DiskSpace> diskSpace(const std::string& drive) const override {
        auto it = free.find(drive);
        return it == free.end() ? std::nullopt
                                : std::optional(bresk::DiskSpace{
                                      it->second * 2, it->second,
                                      cluster.contains(drive) ? cluster.at(drive) : 1});
    }
};

// Public, so that the cases of a table can arrange it.
class MeasureSpaceTest : public ::testing::Test {
public:
    void SetUp() override { reset(); }
    // Puts back the files, the request and the free space, so that one table case does not carry
    // its change into the next. It leaves settingsBytes and system.cluster alone: a case that
    // changes those must restore them itself.
    void reset() {
        // The sizes fill different decimal places, so a copy missed or counted twice can be read
        // off a wrong sum. The files are really written because their sizes are taken from the
        // disk.
        for (const auto& [name, size] : std::map<std::string, std::size_t>{{"a.mp3", 100},
                                                                           {"b.mp3", 20},
                                                                           {"u.mp3", 3},
                                                                           {"u1.mp3", 4000},
                                                                           {"u2.mp3", 50000},
                                                                           {"t.mp3", 600000},
                                                                           {"PUO.bin", 7000000}}) {
            std::ofstream(pc.path() / name, std::ios::binary) << std::string(size, 'x');
        }
        request.deviceRoot = "E:\\";
        request.scheduleFolder = "F:\\";
        request.scheduleStorageAvailable = true;
        request.sources = {source("u.mp3"), source("u1.mp3"), source("u2.mp3"), source("t.mp3"),
                           source("PUO.bin")};
        // The first two rows name the same target in different letter case with the same source,
        // so they make one copy. b.mp3 goes to two targets and is counted for each.
        request.schedule = {row("msg1.mp3", "a.mp3"), row("MSG1.MP3", "a.mp3"),
                            row("msg2.mp3", "b.mp3"), row("msg3.mp3", "b.mp3")};
        system.free = {{"E:\\", 123456789}, {"F:\\", 98765}};
    }
    std::string source(const std::string& name) { return bresk::PathUtf8(pc.path() / name); }
    // Only the target file name and the PC source differ between rows; the other fields are filler
    // here.
    bresk::ScheduleRow row(const std::string& file, const std::string& name) {
        return {"1", "1", "1", "1", "1", "1", "1", "1", "06:00", file, "4", source(name), "4"};
    }
    // Plans the copies anew from the request as it stands, so a test can change the request and
    // measure again.
    SpaceFigures measure() {
        return bresk::MeasureSpace(request, bresk::PlanCopies(request), system);
    }

    bresk::test::TempDir pc;
    bresk::SaveRequest request;
    SpaceSystem system;
};

// With clusters of 1 byte the needs are exact sums. The clock file is part of the device's need
// although no source is chosen for it.
TEST_F(MeasureSpaceTest, CountsEveryCopyOnceIncludingMessagesTwoAndThree) {
    const SpaceFigures f = measure();
    EXPECT_EQ(f.rootNeed, 3u + 4000 + 50000 + 600000 + 7000000 + bresk::kClockFileBytes);
    EXPECT_EQ(f.schedNeed, 100u + 20 + 20) << "a row pair copied once is counted once";
    EXPECT_EQ(f.rootFree, 123456789u);
    EXPECT_EQ(f.schedFree, 98765u);
    EXPECT_EQ(f.scheduleFolder, "F:\\");
}

// Each file is rounded up by itself before adding: 50000 bytes take two clusters of 32768 and
// 600000 take nineteen. Rounding only the total would give too little.
TEST_F(MeasureSpaceTest, CountsWholeClustersOfEachDiskAndTheNewSettingsFile) {
    request.settingsBytes = 1400;
    system.cluster = {{"E:\\", 32768}, {"F:\\", 4096}};
    const SpaceFigures f = measure();
    // Settings, clock, msg.mp3, msg2.mp3: a cluster each; msg3.mp3 two,
    // test.mp3 19, the firmware image 214.
    EXPECT_EQ(f.rootNeed, 32768u * (1 + 1 + 1 + 1 + 2 + 19 + 214));
    EXPECT_EQ(f.schedNeed, 4096u * 3) << "a.mp3 and b.mp3 twice, one cluster each";

    // Moving the folder under the device root changes the cluster size that applies to the
    // schedule copies, from the 4096 of F: to the 32768 of E:.
    request.scheduleFolder = "E:\\BRS_EVNT\\";
    EXPECT_EQ(measure().schedNeed, 32768u * 3) << "internal memory: the device's clusters";
}

TEST_F(MeasureSpaceTest, WithoutScheduleStorageTheSdCardIsNotAsked) {
    request.scheduleStorageAvailable = false;
    system.free.erase("F:\\");
    const SpaceFigures f = measure();
    EXPECT_EQ(f.schedNeed, 0u);
    EXPECT_EQ(f.scheduleFolder, "");
}

// An unknown size or free space must stop the save with an error instead of counting as zero, and
// the text must name the file or drive at fault.
TEST_F(MeasureSpaceTest, UnknownSizesAndFreeSpaceAreErrorsNamingThem) {
    struct Case {
        const char* what;
        // Takes the fixture as an argument so that the table can hold plain lambdas; each breaks
        // one thing in a freshly reset fixture.
        std::function<void(MeasureSpaceTest&)> change;
        std::string named;
    };
    const Case cases[] = {
        {"message 3 source gone",
         [](MeasureSpaceTest& t) { t.request.sources.userMsg2 = t.source("gone.mp3"); },
         "gone.mp3"},
        {"a folder chosen as source",
         [](MeasureSpaceTest& t) { t.request.sources.firmWare = t.source(""); }, source("")},
        {"device disk space unknown", [](MeasureSpaceTest& t) { t.system.free.erase("E:\\"); },
         "E:\\"},
        {"SD card space unknown", [](MeasureSpaceTest& t) { t.system.free.erase("F:\\"); }, "F:\\"},
    };
    for (const Case& c : cases) {
        reset();
        c.change(*this);
        // Only DeviceIoError is caught, so an exception of another type fails the test by itself.
        try {
            measure();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const bresk::DeviceIoError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(c.named), std::string::npos) << c.what << ": " << text;
        }
    }
}

}  // namespace
