#pragma once
// The commit record: a small file a command writes beside the files it
// replaces, once every one is staged and before the first is renamed over
// its target, and removes once every rename is durable. It lists each
// staged file, its target, size and SHA-256 in commit order, so that a
// commit cut by a pulled cable or a power cut can be finished (or its
// leftovers told apart) at the next start. Its name is 8.3 like the
// staged files': "~BRS", four hexadecimal digits and ".REC".
//
// The text, CR LF after every line:
//   BRESK5 COMMIT            (BRESK5 KEPT for a record kept by a recovery
//                             that could not finish, see CommitRecovery.h)
//   F<TAB>~BRS12AB.$$$<TAB>size<TAB>sha256<TAB>BRS_MSG\msg.mp3
//   N<TAB>...              (N: a file the commit creates, F: one it replaces)
//   ...
//   R<TAB>BRS_EVNT\sched7.mp3 (a file the commit removes once every file
//   ...                        is in place)
//   END<TAB>sha256 of every byte before this line
// A record that does not end so, or whose sum differs, was cut while it was
// written: no rename had begun.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bresk {

struct RecordedFile {
    std::string temporaryName;  // the staged file, in its target's folder
    // The target below the record's folder, with '\' between names.
    std::string target;
    std::uint64_t size = 0;
    std::string sha256;    // 64 lower-case hexadecimal digits
    bool created = false;  // the target did not exist before the commit

    bool operator==(const RecordedFile&) const = default;
};

struct CommitRecord {
    std::vector<RecordedFile> files;
    // Written by a recovery that could not finish the commit: its staged
    // files are kept while their targets are missing, never renamed.
    bool kept = false;
    // Targets the commit removes after its last rename, named as files'.
    std::vector<std::string> removals;

    bool operator==(const CommitRecord&) const = default;
};

// The record named n (its last 16 bits).
std::string CommitRecordName(unsigned n);
bool IsCommitRecordName(const std::string& name);

std::string CommitRecordText(const CommitRecord& record);
// The record the text holds; nullopt when it is not whole, or not one.
std::optional<CommitRecord> ParseCommitRecord(std::string_view text);

}  // namespace bresk
