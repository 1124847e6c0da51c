#pragma once
// Files on a real disk: created exclusively, flushed through the system's
// cache on commit, read back from the disk itself, renamed and flushed
// with their directory entries; the device's lock as the system makes it.

#include "device/FileWriter.h"

namespace bresk {

class DiskFileWriter final : public FileWriter {
public:
    DiskFileWriter();
    ~DiskFileWriter() override;
    DiskFileWriter(const DiskFileWriter&) = delete;
    DiskFileWriter& operator=(const DiskFileWriter&) = delete;

    std::unique_ptr<WrittenFile> createNew(const std::filesystem::path& path,
                                           std::error_code& error) override;
    std::unique_ptr<ReadableFile> openReadBack(const std::filesystem::path& path,
                                               std::error_code& error) override;
    std::unique_ptr<ReadableFile> openRead(const std::filesystem::path& path,
                                           std::error_code& error) override;
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override;
    std::error_code remove(const std::filesystem::path& path) override;
    std::error_code syncFile(const std::filesystem::path& path) override;
    std::vector<std::error_code> syncFiles(
        const std::vector<std::filesystem::path>& paths) override;
    std::error_code syncFolder(const std::filesystem::path& folder) override;
    std::error_code createFolder(const std::filesystem::path& path) override;
    std::vector<FolderEntry> list(const std::filesystem::path& folder,
                                  std::error_code& error) override;
    std::filesystem::file_type status(const std::filesystem::path& path,
                                      std::error_code& error) override;
    std::unique_ptr<DeviceLock> lockDevice(const std::string& deviceRoot,
                                           std::error_code& error) override;

private:
    // Lets go of the file a rename replaced at path, if held (Linux).
    void release(const std::filesystem::path& path);

    // The files renames replaced, held open until their targets are
    // flushed, so that a FAT disk frees their clusters only then
    // (DurableRenames.h). Used on Linux.
    struct HeldFiles;
    std::unique_ptr<HeldFiles> held_;
};

}  // namespace bresk
