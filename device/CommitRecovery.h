#pragma once
// What the start-up and every command do first on the disks they write,
// under the device's lock. A commit record (CommitRecord.h) found means a
// commit was cut short by a pulled cable, a power cut or a killed program:
// - when every file it lists is still whole, staged or already in place,
//   the commit is finished: the rest is renamed in the same order and
//   made durable the same way (DurableRenames.h), the files it was to
//   remove are removed, and the user is told that the interrupted writing
//   was completed;
// - otherwise nothing more is renamed: the staged files whose targets are
//   intact are removed, a staged file whose target is missing is kept
//   (with a record that keeps it), a file the commit had created but not
//   filled is removed, and the user is told which files are old and which
//   new.
// Then the temporary files no record keeps are removed: a staged file
// without a record was never going to be renamed.

#include <filesystem>
#include <string>
#include <vector>

#include "device/FileWriter.h"

namespace bresk {

// The device's folders where commits keep records and staged files: its
// root and its four folders.
std::vector<std::filesystem::path> DeviceFolders(const std::string& deviceRoot);

// Recovers the commits whose records lie right inside one of folders, then
// removes the temporary files left in them. Returns what the user is told,
// in Russian, one paragraph per commit cut short; empty when none was.
// Throws DeviceIoError when a folder, a record or a file it names cannot be
// read, or a commit cannot be finished: what is not done then stays for
// the next time (a folder that is missing, or a file in its place, is no
// error: it holds nothing).
std::string RecoverCommits(const std::vector<std::filesystem::path>& folders, FileWriter& files);

}  // namespace bresk
