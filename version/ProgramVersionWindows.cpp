#include "version/ProgramVersion.h"

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "version/Utf16.h"

namespace bresk {

namespace {

// The running program's file; empty when the system does not say.
std::wstring ownPath() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // A path longer than the buffer comes back cut: grow it until it fits.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    return path;
}

// The first translation of the resource as "LLLLCCCC", the name of its
// string table; "040904E4" when the resource lists none.
std::wstring firstTranslation(const void* block) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    void* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block, L"\\VarFileInfo\\Translation", &value, &size) ||
        size < sizeof(Translation)) {
        return L"040904E4";
    }
    const auto* translation = static_cast<const Translation*>(value);
    wchar_t name[9];
    std::swprintf(name, 9, L"%04X%04X", translation->language, translation->codePage);
    return name;
}

// The FileVersion string of the version resource block; empty when absent.
std::u16string fileVersion(const void* block) {
    const std::wstring query = L"\\StringFileInfo\\" + firstTranslation(block) + L"\\FileVersion";
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block, query.c_str(), &value, &length) || length == 0) {
        return {};
    }
    // The length counts characters and, with most compilers, the final NUL.
    const std::u16string_view text(static_cast<const char16_t*>(value), length);
    return std::u16string(text.substr(0, text.find(u'\0')));
}

}  // namespace

std::vector<std::string> ProgramVersionStrings() {
    const std::wstring path = ownPath();
    DWORD handle = 0;
    const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) {
        return {};
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return {};
    }
    const std::u16string version = fileVersion(block.data());
    if (version.empty()) {
        return {};
    }
    return {"FileVersion=" + Utf16ToUtf8(version)};
}

}  // namespace bresk
