#pragma once
// Writing a file on the device without ever leaving it half-written, and
// knowing that what the disk holds is what was meant. Every device file is
// written through here: under a temporary name beside its target, flushed
// to the disk, read back and compared, and only then renamed over the
// target. On any failure the temporary file is removed, the target keeps its
// old content and DeviceIoError names the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "device/FileWriter.h"

namespace bresk {

// Copies are made, and read back, in blocks of this size.
inline constexpr std::size_t kCopyBlockBytes = std::size_t{1} << 20;

// Replaces (or creates) target with bytes, written to the real disk.
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes);
// The same through writer.
void ReplaceFileContent(const std::filesystem::path& target, std::string_view bytes,
                        FileWriter& writer);

struct CopyOptions {
    // Compare the written copy with the source before it replaces target.
    bool readBack = true;
    // Called after each block with this file's bytes handled so far: those
    // copied, then those read back (so up to twice the size).
    std::function<void(std::uint64_t handled)> onBytes;
};

// Copies files onto the device one after another, each the same way. Its
// two blocks serve every copy: fresh memory for each file costs the system
// more than the copying itself.
class FileCopier {
public:
    explicit FileCopier(FileWriter& writer);

    // Replaces (or creates) target with a copy of source. A source that is
    // missing or cannot be read is an error naming it and target.
    void replace(const std::filesystem::path& target, const std::filesystem::path& source,
                 const CopyOptions& options);

private:
    FileWriter& writer_;
    std::unique_ptr<char[]> meant_;
    std::unique_ptr<char[]> actual_;
};

}  // namespace bresk
