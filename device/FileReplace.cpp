/*
 * Each overload runs a full stage and commit for one file; they differ in the disk layer and in
 * whether a commit record is kept.
 */
#include "device/FileReplace.h"

#include "device/DiskFileWriter.h"

namespace bresk {

void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes) {
    DiskFileWriter disk;
    // With no record folders, commit() writes no record.
    StagedFiles staged(disk, {});
    staged.stage(target, bytes);
    staged.commit();
}

void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        FileWriter& files) {
    StagedFiles staged(files, {target.parent_path()});
    staged.stage(target, bytes);
    staged.commit();
}

}  // namespace bresk
