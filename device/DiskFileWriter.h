#pragma once
// Files on a real disk: created exclusively, flushed through the system's
// cache on commit, read back from the disk itself, renamed durably.

#include "device/FileWriter.h"

namespace bresk {

class DiskFileWriter final : public FileWriter {
public:
    std::unique_ptr<WrittenFile> createNew(const std::filesystem::path& path,
                                           std::error_code& error) override;
    std::unique_ptr<ReadBackFile> openReadBack(const std::filesystem::path& path,
                                               std::error_code& error) override;
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    std::error_code remove(const std::filesystem::path& path) override;
    std::error_code syncFolder(const std::filesystem::path& folder) override;
};

}  // namespace bresk
