#include "device/FileReplace.h"

#include "device/DiskFileWriter.h"

namespace bresk {

void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes) {
    DiskFileWriter disk;
    ReplaceFileContent(target, bytes, disk);
}

void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        FileWriter& files) {
    StagedFiles staged(files);
    staged.stage(target, bytes);
    staged.commit();
}

}  // namespace bresk
