#include "device/TextLines.h"

#include <fstream>
#include <sstream>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"

namespace bresk {

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw DeviceIoError("Не удалось открыть файл " + PathUtf8(path));
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw DeviceIoError("Ошибка чтения файла " + PathUtf8(path));
    }
    return content.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace bresk
