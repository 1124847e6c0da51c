#include <gtest/gtest.h>

#include <fstream>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/TextLines.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using bresk::kDeviceTextLimit;
using bresk::ReadDeviceText;

namespace {

fs::path writeFile(const bresk::test::TempDir& dir, const std::string& bytes) {
    const fs::path file = dir.path() / "RTime.TXT";
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// Lines of 99 characters and a line end, as many as make up size bytes.
std::string linesOf(std::size_t size) {
    std::string text;
    while (text.size() < size) {
        text += std::string(98, 'a' + static_cast<char>(text.size() % 26)) + "\r\n";
    }
    return text.substr(0, size);
}

}  // namespace

TEST(ReadDeviceText, ReadsTheHeadOfTheFileInWholeLines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    const std::string head = linesOf(kDeviceTextLimit - kDeviceTextLimit % 100);
    const Case cases[] = {
        {"small file", "BRESK5 PUO\r\nDate=1", "BRESK5 PUO\r\nDate=1"},
        {"empty file", "", ""},
        {"exactly the limit", std::string(kDeviceTextLimit, 'x'),
         std::string(kDeviceTextLimit, 'x')},
        {"longer: cut after the last whole line", head + std::string(200, 'z'), head},
        {"LF last inside the limit", std::string(kDeviceTextLimit - 1, 'x') + "\n\nMAC=",
         std::string(kDeviceTextLimit - 1, 'x') + "\n"},
        {"CR of CR LF last inside the limit", std::string(kDeviceTextLimit - 1, 'x') + "\r\nMAC=",
         std::string(kDeviceTextLimit - 1, 'x') + "\r"},
        {"one line longer than the limit", std::string(kDeviceTextLimit + 10, 'x') + "\r\n", ""},
        {"huge file", linesOf(40 * kDeviceTextLimit), linesOf(kDeviceTextLimit - 36)},
    };
    for (const Case& c : cases) {
        bresk::test::TempDir dir;
        const std::string text = ReadDeviceText(writeFile(dir, c.bytes));
        EXPECT_LE(text.size(), kDeviceTextLimit) << c.what;
        EXPECT_TRUE(text == c.expected) << c.what << ": " << text.size() << " bytes";
    }
}

TEST(ReadDeviceText, NamesTheFileAndTheCauseInRussian) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string message;
    };
    const Case cases[] = {
        {"no file", [](const fs::path&) {},
         "Не удалось открыть файл {} (файл или папка не найдены)."},
        // Linux opens a folder and fails to read it; Windows refuses to open it.
        {"a folder in its place", [](const fs::path& file) { fs::create_directory(file); },
#ifdef _WIN32
         "Не удалось открыть файл {} (нет доступа)."},
#else
         "Ошибка чтения файла {} (на месте файла находится папка)."},
#endif
    };
    for (const Case& c : cases) {
        bresk::test::TempDir dir;
        const fs::path file = dir.path() / "CNFG.TXT";
        c.make(file);
        std::string expected = c.message;
        expected.replace(expected.find("{}"), 2, bresk::PathUtf8(file));
        try {
            ReadDeviceText(file);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const bresk::DeviceIoError& error) {
            EXPECT_EQ(std::string(error.what()), expected) << c.what;
        }
    }
}
