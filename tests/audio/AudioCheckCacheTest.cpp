// The check's results kept per file: found again while the file's size
// and modification time are those it was checked with, not after.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "audio/AudioCheckCache.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The cut fault sets this result apart from a default AudioFacts, so a lookup that returns it must
// have found the stored entry.
bresk::AudioFacts cutFile() {
    bresk::AudioFacts facts;
    facts.fault = bresk::AudioFault::Cut;
    facts.bytes = 5;
    return facts;
}

TEST(AudioCheckCache, KeepsAResultWhileTheFileIsUnchanged) {
    bresk::test::TempDir folder;
    const fs::path file = folder.path() / "a.mp3";
    bresk::test::writeFile(file, "12345");
    const auto stamp = bresk::StampOf(file);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 5u);

    bresk::AudioCheckCache cache;
    EXPECT_FALSE(cache.find("a", *stamp));
    cache.store("a", *stamp, cutFile());
    EXPECT_EQ(cache.find("a", *stamp), cutFile());
    // The same stamp under another key finds nothing, so the stamp alone never identifies an
    // entry.
    EXPECT_FALSE(cache.find("b", *stamp)) << "by path";
    EXPECT_EQ(bresk::StampOf(file), stamp) << "reading changes nothing";
}

TEST(AudioCheckCache, AChangedFileIsCheckedAgain) {
    bresk::test::TempDir folder;
    const fs::path file = folder.path() / "a.mp3";
    bresk::test::writeFile(file, "12345");
    const bresk::FileStamp before = *bresk::StampOf(file);
    bresk::AudioCheckCache cache;
    cache.store("a", before, cutFile());

    bresk::test::writeFile(file, "123456");  // another size
    EXPECT_FALSE(cache.find("a", *bresk::StampOf(file)));
    bresk::test::writeFile(file, "54321");  // the same size, a later time
    // Two quick writes may get the same time from a coarse clock, so the time is moved by hand.
    // The size is 5 again, which leaves the time as the only difference.
    fs::last_write_time(file, before.modified + std::chrono::seconds(2));
    EXPECT_FALSE(cache.find("a", *bresk::StampOf(file)));
    // With the old time put back, the new text "54321" is still found: contents play no part. It
    // also shows that the two misses above did not drop the entry.
    fs::last_write_time(file, before.modified);
    EXPECT_TRUE(cache.find("a", *bresk::StampOf(file))) << "a stamp as checked";

    // This stamp equals the first one, so the store meets an existing entry for the same key and
    // stamp.
    cache.store("a", *bresk::StampOf(file), {});
    EXPECT_EQ(cache.find("a", before), bresk::AudioFacts{}) << "the newer result replaces it";
}

TEST(AudioCheckCache, NoStampWithoutAFile) {
    bresk::test::TempDir folder;
    EXPECT_FALSE(bresk::StampOf(folder.path() / "нет.mp3"));
    // The folder exists, yet gives no stamp: existing is not enough, it has to be a file.
    EXPECT_FALSE(bresk::StampOf(folder.path()));
}

}  // namespace
