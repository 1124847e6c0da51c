/*
 * Turns an error code into text from three sources tried in order: the Windows codes for a file in
 * use, the table of portable causes, and last the system's own message. LastIoErrorText sends
 * errno down the same path.
 */
#include "device/IoErrorText.h"

#include <cerrno>

namespace bresk {

namespace {

struct NamedCause {
    std::errc code;
    const char* text;
};

// Shared by the table and the Windows check, so that a file in use reads the same on both paths.
constexpr char kLocked[] = "файл занят другой программой";

// The causes a user meets with a removable disk.
const NamedCause kNamedCauses[] = {
    {std::errc::no_space_on_device, "на диске нет места"},
    {std::errc::file_too_large, "файл слишком велик для диска"},
    {std::errc::permission_denied, "нет доступа"},
    {std::errc::operation_not_permitted, "нет доступа"},
    {std::errc::read_only_file_system, "диск защищён от записи"},
    {std::errc::is_a_directory, "на месте файла находится папка"},
    {std::errc::not_a_directory, "на месте папки находится файл"},
    {std::errc::directory_not_empty, "на месте файла находится папка"},
    {std::errc::no_such_file_or_directory, "файл или папка не найдены"},
    {std::errc::no_such_device, "диск отключён"},
    {std::errc::no_such_device_or_address, "диск отключён"},
    {std::errc::io_error, "ошибка ввода-вывода: диск отключён или неисправен"},
    {std::errc::device_or_resource_busy, kLocked},
    {std::errc::text_file_busy, kLocked},
    {std::errc::too_many_files_open, "открыто слишком много файлов"},
    {std::errc::filename_too_long, "слишком длинное имя файла"},
};

// Windows names a file another program holds open (an MP3 in a player) by
// codes of its own: ERROR_SHARING_VIOLATION and ERROR_LOCK_VIOLATION.
bool lockedOnWindows(const std::error_code& error) {
#ifdef _WIN32
    constexpr int kSharingViolation = 32;
    constexpr int kLockViolation = 33;
    // The category is compared as well, because 32 and 33 in the generic category are errno values
    // with other meanings.
    return error.category() == std::system_category() &&
           (error.value() == kSharingViolation || error.value() == kLockViolation);
#else
    (void)error;
    return false;
#endif
}

}  // namespace

std::string IoErrorText(const std::error_code& error) {
    if (!error) {
        return {};
    }
    if (lockedOnWindows(error)) {
        return kLocked;
    }
    for (const NamedCause& cause : kNamedCauses) {
        // Comparing with a std::errc goes through the category's mapping to portable conditions,
        // so a native Windows code can match a row too, not only an errno value.
        if (error == cause.code) {
            return cause.text;
        }
    }
    return error.message();
}

std::string LastIoErrorText() {
    // errno has to be read before another library call changes it, so call this straight after the
    // failure.
    return IoErrorText(std::error_code(errno, std::generic_category()));
}

}  // namespace bresk
