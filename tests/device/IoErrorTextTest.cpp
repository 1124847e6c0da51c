/*
 * Tests the text that explains a failed file operation to the user. Common causes have a fixed
 * Russian phrase, and several codes can share one. Other errors fall back to the system's own
 * message, and an empty code gives no text.
 */
#include <gtest/gtest.h>

#include <system_error>
#include <vector>

#include "device/IoErrorText.h"

using bresk::IoErrorText;

TEST(IoErrorText, NamesCommonCausesInRussian) {
    // Two codes stand for missing access, since systems report a refusal as either one, and both
    // must read the same.
    const std::pair<std::errc, const char*> causes[] = {
        {std::errc::no_space_on_device, "на диске нет места"},
        {std::errc::permission_denied, "нет доступа"},
        {std::errc::operation_not_permitted, "нет доступа"},
        {std::errc::read_only_file_system, "диск защищён от записи"},
        {std::errc::is_a_directory, "на месте файла находится папка"},
        {std::errc::not_a_directory, "на месте папки находится файл"},
        {std::errc::no_such_file_or_directory, "файл или папка не найдены"},
        {std::errc::io_error, "ошибка ввода-вывода: диск отключён или неисправен"},
    };
    for (const auto& [code, text] : causes) {
        EXPECT_EQ(IoErrorText(std::make_error_code(code)), text)
            << std::make_error_code(code).message();
    }
}

TEST(IoErrorText, KeepsTheSystemsTextForRareCauses) {
    const std::error_code rare = std::make_error_code(std::errc::protocol_error);
    EXPECT_EQ(IoErrorText(rare), rare.message());
    // An error code of zero still has a message of its own in the standard library, so the empty
    // result shows that success is handled apart from the fallback.
    EXPECT_EQ(IoErrorText(std::error_code()), "");
}

// A file another program holds open, as each system says it.
TEST(IoErrorText, NamesALockedFileAsLocked) {
    std::vector<std::error_code> locked = {std::make_error_code(std::errc::device_or_resource_busy),
                                           std::make_error_code(std::errc::text_file_busy)};
#ifdef _WIN32
    // These numbers are Windows codes and mean something else elsewhere: 32 in Linux's system
    // category is EPIPE. They may be added only under the guard.
    locked.emplace_back(32, std::system_category());  // ERROR_SHARING_VIOLATION
    locked.emplace_back(33, std::system_category());  // ERROR_LOCK_VIOLATION
#endif
    for (const std::error_code& error : locked) {
        EXPECT_EQ(IoErrorText(error), "файл занят другой программой") << error.message();
    }
}
