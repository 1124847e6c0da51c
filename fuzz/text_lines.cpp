// Device text files: the line reader takes any bytes, and the head of a
// long file is cut at a line end. Input: the text.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/TextLines.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

void checkSplitLines(const std::string& text) {
    const std::vector<std::string> lines = bresk::SplitLines(text);
    std::string joined;
    for (const std::string& line : lines) {
        Expect(std::none_of(line.begin(), line.end(), isLineEnd), "a line holds no line end");
        joined += line;
    }
    std::string withoutEnds = text;
    std::erase_if(withoutEnds, isLineEnd);
    Expect(joined == withoutEnds, "the lines hold every other byte, in order");
    Expect(bresk::SplitLines(bresk::JoinCrLf(lines)) == lines,
           "lines joined with CR LF read back the same");
}

// The file is padded in front so that the read limit falls inside the
// input, where its line ends are.
void checkReadDeviceText(const std::string& text) {
    static const bresk::fuzz::ScratchFolder folder;
    static std::string file;  // kept, so that each run does not allocate it anew
    file.assign(bresk::kDeviceTextLimit - std::min(text.size() / 2, bresk::kDeviceTextLimit), 'x');
    file += text;
    const std::filesystem::path path = folder.path() / "RTime.TXT";
    bresk::fuzz::WriteFile(path, file);
    const std::string head = bresk::ReadDeviceText(path);
    Expect(file.starts_with(head), "the text read is the head of the file");
    if (file.size() <= bresk::kDeviceTextLimit) {
        Expect(head == file, "a file within the limit is read whole");
        return;
    }
    Expect(head.empty() || isLineEnd(head.back()), "a cut head ends with a line end");
    const std::size_t nextEnd =
        std::min(file.find('\r', head.size()), file.find('\n', head.size()));
    Expect(nextEnd >= bresk::kDeviceTextLimit,
           "the head ends at the last line end within the limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = bresk::fuzz::Text(data, size);
    checkSplitLines(text);
    checkReadDeviceText(text);
    return 0;
}
