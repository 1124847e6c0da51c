/*
 * Reads text files as raw bytes and converts between text and lines. Both readers open the file
 * through openForReading and report trouble as a DeviceIoError built by failure. SplitLines and
 * JoinCrLf work on strings alone and keep no state.
 */
#include "device/TextLines.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "device/DeviceIoError.h"
#include "device/DevicePath.h"
#include "device/IoErrorText.h"

namespace bresk {

namespace {

// A message naming the file and, where the system tells it, the cause.
DeviceIoError failure(const char* what, const std::filesystem::path& path) {
    const std::string cause = LastIoErrorText();
    return DeviceIoError(what + PathUtf8(path) + (cause.empty() ? "" : " (" + cause + ")") + ".");
}

std::ifstream openForReading(const std::filesystem::path& path) {
    // Cleared first, so that an error left by an earlier call is not reported as the cause.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw failure("Не удалось открыть файл ", path);
    }
    return in;
}

}  // namespace

std::string ReadDeviceText(const std::filesystem::path& path) {
    std::ifstream in = openForReading(path);
    // One byte past the limit tells whether the file goes on.
    std::string text(kDeviceTextLimit + 1, '\0');
    errno = 0;
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, so only the bad bit counts as an
    // error.
    if (in.bad()) {
        throw failure("Ошибка чтения файла ", path);
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kDeviceTextLimit) {
        // With the last line end at index 65000, 65001 bytes stay; with none among the first 65536
        // bytes, the result is empty.
        const std::size_t lastEnd = text.find_last_of("\r\n", kDeviceTextLimit - 1);
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    return text;
}

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in = openForReading(path);
    std::ostringstream content;
    errno = 0;
    content << in.rdbuf();
    if (in.bad()) {
        throw failure("Ошибка чтения файла ", path);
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
            // Skips the LF of a CR LF pair, which would otherwise add an empty line.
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
