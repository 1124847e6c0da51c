#pragma once
// Files written to a real disk, flushed through the system's cache on commit.

#include "device/FileWriter.h"

namespace bresk {

class DiskFileWriter final : public FileWriter {
public:
    std::unique_ptr<WrittenFile> create(const std::filesystem::path& path) override;
};

}  // namespace bresk
