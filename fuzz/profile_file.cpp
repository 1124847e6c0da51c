// A configuration profile from a user's stick or mail, damaged or made to
// harm: it is read, or refused with a message. What is read unpacks only
// into its own folder, and written again from what it unpacked it reads
// back as the same configuration and files. Input: the profile's bytes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "devfiles/ProfileFile.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

namespace {

bool read(const std::string& bytes, bresk::ReadProfileResult& result) {
    try {
        result = bresk::ReadProfile(bytes);
        return true;
    } catch (const bresk::ProfileError&) {
        return false;
    }
}

// Unpacks into a fresh folder inside the scratch one, which then holds
// nothing but the profile's files, each named as its entry.
bresk::ProfileConfig unpack(const bresk::ReadProfileResult& profile,
                            const std::filesystem::path& folder) {
    std::filesystem::create_directory(folder);
    const bresk::ProfileConfig config = bresk::UnpackProfile(profile, folder);
    std::size_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        Expect(profile.files.contains(bresk::PathUtf8(file.path().filename())),
               "every file unpacked is an entry of the profile");
        ++files;
    }
    Expect(files == profile.files.size(), "every entry is unpacked");
    return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bresk::fuzz::ScratchFolder scratch;
    bresk::ReadProfileResult profile;
    if (!read(bresk::fuzz::Text(data, size), profile)) {
        return 0;
    }
    for (const auto& [name, bytes] : profile.files) {
        Expect(bresk::IsValidEntryName(name), "an entry read has a plain name");
    }
    const std::filesystem::path folder = scratch.path() / "unpacked";
    const bresk::ProfileConfig config = unpack(profile, folder);
    const std::string again = bresk::WriteProfile(config, 0, [](const std::string& path) {
        return bresk::ReadTextFile(bresk::Utf8Path(path));
    });
    std::filesystem::remove_all(folder);
    bresk::ReadProfileResult second;
    Expect(read(again, second), "the program reads the profile it wrote");
    Expect(second.config == profile.config, "the configuration reads back as it was read");
    Expect(second.files == profile.files, "the files read back as they were read");
    return 0;
}
