#include "version/ProgramVersion.h"

#include <windows.h>

#include <cstdio>

#include "version/Utf16.h"

namespace bresk {

namespace {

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

}  // namespace

std::vector<std::string> ProgramVersionStrings() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    // Paths longer than the buffer are cut: grow it until the whole one fits.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    if (length == 0) {
        return {};
    }
    path.resize(length);
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) {
        return {};
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        return {};
    }
    const std::wstring query =
        L"\\StringFileInfo\\" + firstTranslation(block.data()) + L"\\FileVersion";
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || length == 0) {
        return {};
    }
    // The length counts characters and, with most compilers, the final NUL.
    std::u16string_view text(static_cast<const char16_t*>(value), length);
    text = text.substr(0, text.find(u'\0'));
    return {"FileVersion=" + Utf16ToUtf8(text)};
}

}  // namespace bresk
