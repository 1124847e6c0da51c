/*
 * Stores a commit record as one sealed text and loads it again. Writing creates a numbered file,
 * appends, commits and closes it, then compares the bytes read back with those meant. Reading
 * keeps two failures apart: a file that cannot be read throws, while one that reads well but is no
 * whole record gives nullopt.
 */
#include "device/CommitRecordFile.h"

#include <memory>
#include <string>
#include <system_error>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"
#include "device/TemporaryFiles.h"

namespace bresk {

namespace fs = std::filesystem;

namespace {

// Far more than a record of every file a device holds.
constexpr std::size_t kMaxRecordBytes = 1 << 20;

// The whole file, or nullopt when it is longer than kMaxRecordBytes or
// cannot be read; error says why it could not be opened.
std::optional<std::string> readAll(FileWriter& files, const fs::path& path, bool fromDisk,
                                   std::error_code& error) {
    const std::unique_ptr<ReadableFile> file =
        fromDisk ? files.openReadBack(path, error) : files.openRead(path, error);
    if (!file) {
        return std::nullopt;
    }
    std::string text(kMaxRecordBytes + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        // A read may bring fewer bytes than asked for, so the loop goes on until one brings 0, the
        // end of the file.
        const std::optional<std::size_t> got = file->read(text.data() + size, text.size() - size);
        if (!got) {
            // ReadCommitRecord throws on error alone; left clear, a failed read would pass for a
            // record cut short, which recovery removes.
            error = std::make_error_code(std::errc::io_error);
            return std::nullopt;
        }
        if (*got == 0) {
            break;
        }
        size += *got;
    }
    text.resize(size);
    return text;
}

}  // namespace

fs::path WriteCommitRecord(FileWriter& files, const fs::path& folder, const CommitRecord& record,
                           fs::path& made) {
    const std::string text = CommitRecordText(record);
    std::error_code ec;
    std::unique_ptr<WrittenFile> file =
        CreateNumberedFile(files, folder, CommitRecordName, made, ec);
    if (!file) {
        // An empty path tells the caller there is nothing to remove; the later throw leaves made
        // set.
        made.clear();
        throw DeviceIoError("Не удалось записать служебный файл в папку " + PathUtf8(folder) +
                            " (" + IoErrorText(ec) + ").");
    }
    const bool written = file->append(text) && file->commit();
    file.reset();
    // A failed read back gives nullopt, which never equals text, so it counts as a failed write.
    if (!written || readAll(files, made, true, ec) != text) {
        throw DeviceIoError("Не удалось записать служебный файл " + PathUtf8(made) +
                            " (нет папки, диск защищён от записи или заполнен).");
    }
    return made;
}

std::optional<CommitRecord> ReadCommitRecord(FileWriter& files, const fs::path& path) {
    std::error_code ec;
    const std::optional<std::string> text = readAll(files, path, false, ec);
    if (ec) {
        throw DeviceIoError("Не удалось прочитать служебный файл " + PathUtf8(path) + " (" +
                            IoErrorText(ec) + ").");
    }
    return text ? ParseCommitRecord(*text) : std::nullopt;
}

}  // namespace bresk
