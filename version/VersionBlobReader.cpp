#include "version/VersionBlobReader.h"

#include <algorithm>
#include <functional>

#include "version/Utf16.h"
#include "version/VersionBlobFormat.h"

namespace bresk {

namespace vb = version_blob;

namespace {

// One node of the resource tree, bounded by its own wLength.
struct Node {
    std::u16string key;
    ByteView value;     // from the key's padding to the end of the node
    ByteView children;  // from the value's padding to the end of the node
};

// UTF-16 text from offset to its NUL, or to the end of bytes without one.
std::u16string readText(ByteView bytes, std::uint64_t offset) {
    std::u16string text;
    for (; offset + 2 <= bytes.size(); offset += 2) {
        const char16_t unit = bytes.u16(offset);
        if (unit == 0) {
            break;
        }
        text += unit;
    }
    return text;
}

Node readNode(ByteView at) {
    const std::uint16_t length = at.u16(0);
    if (length < vb::kHeaderSize) {
        throw MalformedData();
    }
    const ByteView node = at.sub(0, length);
    const std::uint16_t valueLength = node.u16(2);
    const std::uint16_t type = node.u16(4);
    Node result;
    result.key = readText(node, vb::kHeaderSize);
    const std::uint64_t keyEnd = vb::kHeaderSize + 2 * (result.key.size() + 1);
    if (keyEnd > length) {
        throw MalformedData();  // the key has no NUL inside the node
    }
    const std::uint64_t valueStart = std::min<std::uint64_t>(vb::AlignTo4(keyEnd), length);
    const std::uint64_t valueBytes = type == vb::kTextValue ? 2 * valueLength : valueLength;
    const std::uint64_t childrenStart =
        std::min<std::uint64_t>(vb::AlignTo4(valueStart + valueBytes), length);
    result.value = node.from(valueStart);
    result.children = node.from(childrenStart);
    return result;
}

void forEachChild(const Node& parent, const std::function<void(const Node&)>& visit) {
    const ByteView area = parent.children;
    for (std::uint64_t offset = 0; offset < area.size();) {
        const ByteView at = area.from(offset);
        visit(readNode(at));
        offset = vb::AlignTo4(offset + at.u16(0));
    }
}

}  // namespace

std::vector<std::string> ReadVersionBlobStrings(ByteView blob) {
    const Node root = readNode(blob);
    if (root.key != vb::kRootKey) {
        throw MalformedData();
    }
    std::vector<std::string> lines;
    forEachChild(root, [&lines](const Node& info) {
        if (info.key != vb::kStringFileInfoKey) {
            return;
        }
        forEachChild(info, [&lines](const Node& table) {
            forEachChild(table, [&lines](const Node& entry) {
                lines.push_back(Utf16ToUtf8(entry.key) + "=" +
                                Utf16ToUtf8(readText(entry.value, 0)));
            });
        });
    });
    return lines;
}

}  // namespace bresk
