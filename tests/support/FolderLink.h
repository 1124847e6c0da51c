#pragma once
// A link to a folder, for tests that plant one where the program must never
// follow it: a folder holding one link, "ee", that leads to an empty folder
// outside it. On Linux the test makes them. On Windows they are made
// beforehand: a program under Wine 8 cannot make a link (Wine answers
// FSCTL_SET_REPARSE_POINT with ERROR_NOT_SUPPORTED, and CreateSymbolicLinkW
// reports success and makes nothing), while a symbolic link made on the
// Linux side to a folder Wine shows as a reparse point. The variable
// BRESK_TEST_FOLDER_LINKS names a folder on the disk of the temporary
// folder holding, for each use, <use>\in\ee leading to <use>\outside
// (scripts/test-windows-under-wine.sh makes them; on Windows, a junction of
// `mklink /J`). A test moves the folder holding the link, never the link:
// Wine moves what a link leads to instead. The folder goes back home when
// the kit is destroyed.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/TempDir.h"

namespace bresk::test {

class FolderLinkKit {
public:
    static constexpr char kLinkName[] = "ee";

    explicit FolderLinkKit(const std::string& use) {
#ifdef _WIN32
        const char* root = std::getenv("BRESK_TEST_FOLDER_LINKS");
        if (root == nullptr || *root == '\0') {
            missing_ = "BRESK_TEST_FOLDER_LINKS names no folder of links made beforehand";
            return;
        }
        const std::filesystem::path kit = std::filesystem::path(root) / use;
#else
        made_ = std::make_unique<TempDir>();
        const std::filesystem::path kit = made_->path() / use;
        std::filesystem::create_directories(kit / "in");
        std::filesystem::create_directory(kit / "outside");
        std::filesystem::create_directory_symlink(kit / "outside", kit / "in" / kLinkName);
#endif
        home_ = kit / "in";
        holder_ = home_;
        outside_ = kit / "outside";
    }
    ~FolderLinkKit() {
        std::error_code ec;
        if (holder_ != home_ && std::filesystem::exists(holder_, ec)) {
            std::filesystem::rename(holder_, home_, ec);
        }
    }
    FolderLinkKit(const FolderLinkKit&) = delete;
    FolderLinkKit& operator=(const FolderLinkKit&) = delete;

    // Why there is no kit; empty when there is one.
    const std::string& missing() const {
        return missing_;
    }
    // The folder holding the link, where it is now.
    const std::filesystem::path& holder() const {
        return holder_;
    }
    std::filesystem::path link() const {
        return holder_ / kLinkName;
    }
    // Where the link leads.
    const std::filesystem::path& outside() const {
        return outside_;
    }

    // Renames the folder holding the link to place.
    void moveHolderTo(const std::filesystem::path& place) {
        std::filesystem::rename(holder_, place);
        holder_ = place;
    }

private:
    std::unique_ptr<TempDir> made_;
    std::string missing_;
    std::filesystem::path home_;
    std::filesystem::path holder_;
    std::filesystem::path outside_;
};

}  // namespace bresk::test
