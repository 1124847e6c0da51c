/*
 * Puts staged files over their targets, or takes files away, through a FileWriter in an order of
 * renames and flushes that survives a cut. Replacing stops at the first failed group by throwing
 * RenameStopped, whose count of finished renames also picks the wording of the report. Removing
 * goes on past a failure and returns what was removed together with the failures. In both, folders
 * are gathered in a set, so several files in one folder cost one folder flush per pass.
 */
#include "device/DurableRenames.h"

#include <optional>
#include <set>

#include "device/DevicePath.h"
#include "device/IoErrorText.h"
#include "device/TemporaryFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

// Holds only references to the caller's writer and list, so it must not outlive the call that made
// it.
class Renamer {
public:
    Renamer(FileWriter& files, const std::vector<StagedRename>& renames)
        : files_(files), renames_(renames) {}

    void run() {
        // Needs a non-empty list, since size() - 1 would wrap around; RenameDurably checks this.
        // Three renames give the groups [0, 2) and [2, 3); a single one gives an empty first group
        // and then [0, 1).
        const std::size_t last = renames_.size() - 1;
        renameGroup(0, last);
        renameGroup(last, last + 1);
    }

private:
    void renameGroup(std::size_t first, std::size_t end) {
        for (std::size_t i = first; i < end; ++i) {
            const StagedRename& file = renames_[i];
            if (const std::error_code ec = files_.rename(file.temporary, file.target)) {
                // The result is dropped on purpose: the rename error is the one reported. The
                // index i doubles as the count of files in place, because the groups run on from 0
                // without a gap.
                makeDurable(first, i);  // the renames before it
                stop("Не удалось заменить файл " + PathUtf8(file.target) + " (" + IoErrorText(ec) +
                         ").",
                     i);
            }
        }
        if (const std::optional<std::string> failure = makeDurable(first, end)) {
            // Every rename before end has succeeded here and only a flush failed, so end files
            // count as renamed.
            stop(*failure, end);
        }
    }

    // Flushes the folders of renames [first, end), then their files; the
    // first failure, if any, once every flush has been tried.
    std::optional<std::string> makeDurable(std::size_t first, std::size_t end) {
        std::optional<std::string> failure;
        const auto note = [&](const char* what, const fs::path& path, std::error_code ec) {
            if (ec && !failure) {
                failure = std::string("Не удалось сбросить на диск ") + what + " " +
                          PathUtf8(path) + " (" + IoErrorText(ec) + ").";
            }
        };
        std::set<fs::path> folders;
        for (std::size_t i = first; i < end; ++i) {
            folders.insert(renames_[i].target.parent_path());
        }
        for (const fs::path& folder : folders) {
            note("папку", folder, files_.syncFolder(folder));
        }
        // Every renamed file is flushed, also after a failure: the layer lets
        // the file it replaced go only then.
        std::vector<fs::path> targets;
        for (std::size_t i = first; i < end; ++i) {
            targets.push_back(renames_[i].target);
        }
        // Errors are matched to targets by index, so syncFiles must return one code per path, in
        // the same order.
        const std::vector<std::error_code> errors = files_.syncFiles(targets);
        for (std::size_t i = 0; i < targets.size(); ++i) {
            note("файл", targets[i], errors[i]);
        }
        return failure;
    }

    [[noreturn]] void stop(const std::string& what, std::size_t renamed) {
        const std::string report = RenamedReport(renames_, renamed);
        throw RenameStopped(report.empty() ? what : what + " " + report, renamed);
    }

    FileWriter& files_;
    const std::vector<StagedRename>& renames_;
};

}  // namespace

void RenameDurably(FileWriter& files, const std::vector<StagedRename>& renames) {
    if (!renames.empty()) {
        Renamer(files, renames).run();
    }
}

RemovalReport RemoveDurably(FileWriter& files, const std::vector<fs::path>& targets) {
    RemovalReport report;
    const auto fail = [&](const std::string& what, const fs::path& path, std::error_code ec) {
        report.failures.push_back(what + " " + PathUtf8(path) + " (" + IoErrorText(ec) + ").");
    };
    std::vector<fs::path> moved;
    std::set<fs::path> folders;
    for (const fs::path& target : targets) {
        std::error_code ec;
        const fs::file_type type = files.status(target, ec);
        // Tested before ec, so an error code that comes with a missing file is not reported as a
        // failure.
        if (type == fs::file_type::not_found) {
            continue;
        }
        fs::path temporary;
        // One ec runs through the lookup, the naming and the rename: the first error skips the
        // later steps and is the one reported.
        if (!ec) {
            temporary = UnusedNumberedName(files, target.parent_path(), TemporaryName, ec);
        }
        if (!ec) {
            ec = files.rename(target, temporary);
        }
        if (ec) {
            fail("Не удалось удалить файл", target, ec);
            continue;
        }
        // A target counts as removed once its name is gone; if deleting the temporary file fails
        // later, that is listed as a failure as well.
        report.removed.push_back(PathUtf8(target));
        moved.push_back(temporary);
        folders.insert(target.parent_path());
    }
    const auto syncFolders = [&] {
        for (const fs::path& folder : folders) {
            if (const std::error_code ec = files.syncFolder(folder)) {
                fail("Не удалось сбросить на диск папку", folder, ec);
            }
        }
    };
    syncFolders();
    for (const fs::path& temporary : moved) {
        if (const std::error_code ec = files.remove(temporary)) {
            fail("Не удалось удалить временный файл", temporary, ec);
        }
    }
    syncFolders();
    return report;
}

std::string RenamedReport(const std::vector<StagedRename>& renames, std::size_t renamed) {
    if (renamed == 0) {
        return "";
    }
    std::vector<std::string> fresh;
    std::vector<std::string> old;
    for (std::size_t i = 0; i < renames.size(); ++i) {
        (i < renamed ? fresh : old).push_back(PathUtf8(renames[i].target));
    }
    // With every rename done, a report is needed only because a flush failed, hence the warning
    // that the new files may be lost. For three files and renamed = 2, the first two are listed as
    // new and the third as old.
    if (old.empty()) {
        return "Заменены новыми: " + joined(fresh) +
               ". Новые файлы могут пропасть при отключении прибора.";
    }
    return "Заменены новыми: " + joined(fresh) + ". Остались прежними: " + joined(old) + ".";
}

}  // namespace bresk
