#pragma once
// The writing the save and the restore share: copies of files staged over
// their device targets, with the progress of the whole set, then all of
// them renamed or none.

#include <filesystem>
#include <string>
#include <vector>

#include "devfiles/CommandRun.h"
#include "devfiles/CopyPlan.h"
#include "device/FileWriter.h"
#include "device/StagedFiles.h"

namespace bresk {

// The roots whose commit records cover plan's targets: the device root,
// and that of any other disk a copy goes to (an SD card).
std::vector<std::filesystem::path> RecordFoldersOf(const std::string& deviceRoot,
                                                   const std::vector<PlannedCopy>& plan);

// The folders a command writing plan recovers first (PrepareDevice): the
// device's (DeviceFolders) and the other record folders.
std::vector<std::filesystem::path> RecoveredFoldersOf(const std::string& deviceRoot,
                                                      const std::vector<PlannedCopy>& plan);

// Stages every copy in order, each read back when readBack, telling
// observer the step and the bytes of the whole plan; a copy that fails is
// added to result and staging goes on with the next, so that every failure
// is named.
void StageCopies(const std::vector<PlannedCopy>& plan, bool readBack, StagedFiles& staged,
                 CommandObserver& observer, CommandResult& result);

// Renames every staged file over its target when result has no failure,
// calling beforeRenames first (StagedFiles::commit); otherwise removes the
// staged files and notes the device unchanged.
void CommitIfWhole(StagedFiles& staged, CommandResult& result, const BeforeRenames& beforeRenames);

}  // namespace bresk
