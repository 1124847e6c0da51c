#pragma once
// Which files one save copies, and where to.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "devfiles/SaveRequest.h"

namespace bresk {

// One copy: the source file on the PC to name under folder.
struct PlannedCopy {
    std::string source;      // full path on the PC
    std::string folder;      // the device root, or the schedule folder
    std::string name;        // "brs_msg\msg.mp3", or a schedule row's file cell
    bool scheduled = false;  // a scheduled file, which goes to the schedule folder's disk

    // The target, found without regard to letter case.
    std::filesystem::path target() const;
};

// The copied-pair list of one save: a schedule row's file cell and source,
// compared without regard to letter case (Latin and Cyrillic), so that rows
// sharing both copy the file once.
class CopiedPairs {
public:
    // Adds the pair; false when an equal pair is there already.
    bool add(const std::string& file, const std::string& source);

private:
    std::set<std::string> folded_;
};

// Every copy of one save, in order: the scheduled files in row order (only
// while schedule storage is available; rows without a source are left
// out), then the message files and the firmware image whose editors name a
// source. A source is planned whether or not it exists: one that is gone
// when it is copied is a failure of the save, not a file passed over.
std::vector<PlannedCopy> PlanCopies(const SaveRequest& request);

}  // namespace bresk
