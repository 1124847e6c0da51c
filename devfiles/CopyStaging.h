#pragma once
// The writing the save and the restore share: copies of files staged over
// their device targets, with the progress of the whole set, then all of
// them renamed or none.

#include <string>
#include <vector>

#include "devfiles/CommandRun.h"
#include "devfiles/CopyPlan.h"
#include "device/FileWriter.h"
#include "device/StagedFiles.h"

namespace bresk {

// Removes temporary files a killed run left in the folders of the settings
// file and of every target: they hold nothing the device reads.
void RemoveTemporariesOf(const std::string& deviceRoot, const std::vector<PlannedCopy>& plan,
                         FileWriter& files);

// Stages every copy in order, each read back when readBack, telling
// observer the step and the bytes of the whole plan; a copy that fails is
// added to result and staging goes on with the next, so that every failure
// is named.
void StageCopies(const std::vector<PlannedCopy>& plan, bool readBack, StagedFiles& staged,
                 CommandObserver& observer, CommandResult& result);

// Renames every staged file over its target when result has no failure;
// otherwise removes the staged files and notes the device unchanged.
void CommitIfWhole(StagedFiles& staged, CommandResult& result);

}  // namespace bresk
