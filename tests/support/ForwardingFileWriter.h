/*
 * Passes each call to one inner writer and returns its result and error code unchanged, so a
 * subclass overrides only the operations it wants to watch or alter and calls the base version to
 * reach the writer below. Layers can be stacked, since the inner writer may itself be such a
 * layer. Which writer that is gets fixed at construction: one made here, or one lent by the
 * caller.
 */
#pragma once
// A file-system layer that hands every operation to another one (the real
// disk by default); test and benchmark layers override what they change.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "device/DiskFileWriter.h"

namespace bresk::test {

class ForwardingFileWriter : public FileWriter {
public:
    ForwardingFileWriter() : owned_(std::make_unique<DiskFileWriter>()), inner_(*owned_) {}
    // Borrows inner and leaves owned_ null, so the caller must keep inner alive for as long as
    // this layer is used.
    explicit ForwardingFileWriter(FileWriter& inner) : inner_(inner) {}

    // The file returned is the inner writer's own, so its appends and commits do not come back
    // through this layer; a subclass that must see them wraps the file, as TracingFileWriter does.
    std::unique_ptr<WrittenFile> createNew(const std::filesystem::path& path,
                                           std::error_code& error) override {
        return inner_.createNew(path, error);
    }
    std::unique_ptr<ReadableFile> openReadBack(const std::filesystem::path& path,
                                               std::error_code& error) override {
        return inner_.openReadBack(path, error);
    }
    std::unique_ptr<ReadableFile> openRead(const std::filesystem::path& path,
                                           std::error_code& error) override {
        return inner_.openRead(path, error);
    }
    std::error_code rename(const std::filesystem::path& from,
                           const std::filesystem::path& to) override {
        return inner_.rename(from, to);
    }
    std::error_code remove(const std::filesystem::path& path) override {
        return inner_.remove(path);
    }
    std::error_code syncFile(const std::filesystem::path& path) override {
        return inner_.syncFile(path);
    }
    std::error_code syncFolder(const std::filesystem::path& folder) override {
        return inner_.syncFolder(folder);
    }
    std::error_code createFolder(const std::filesystem::path& path) override {
        return inner_.createFolder(path);
    }
    std::vector<FolderEntry> list(const std::filesystem::path& folder,
                                  std::error_code& error) override {
        return inner_.list(folder, error);
    }
    std::filesystem::file_type status(const std::filesystem::path& path,
                                      std::error_code& error) override {
        return inner_.status(path, error);
    }
    std::unique_ptr<DeviceLock> lockDevice(const std::string& deviceRoot,
                                           std::error_code& error) override {
        return inner_.lockDevice(deviceRoot, error);
    }

private:
    // Must stay declared above inner_: members are initialised in declaration order, and the
    // default constructor binds inner_ to what this already holds.
    std::unique_ptr<FileWriter> owned_;
    FileWriter& inner_;
};

}  // namespace bresk::test
