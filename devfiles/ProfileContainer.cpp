/*
 * Turns a map of named entries into one byte string and back, holding both directions to the same
 * limits and name rules. Writing checks each entry just before appending it. Reading moves a
 * Cursor once from front to back, so the order of its calls is the file layout itself, and each
 * length is bounded before its data is copied. A violation throws ProfileError, so no partly read
 * map reaches the caller.
 */
#include "devfiles/ProfileContainer.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "devfiles/LetterCase.h"

namespace bresk {

namespace {

constexpr char kMagic[] = "BRESK5PR";
// Leaves out the literal's closing NUL, which is not in the file: 9 - 1 = 8.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;

// Shifting makes the result independent of the host's byte order: 1 in 4 bytes is 01 00 00 00.
// Bits above the given width are dropped, so a value must be bounded before it comes here.
void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Reads the container front to back; every read checks what is left.
class Cursor {
public:
    // Only a reference is kept, so the string must outlive the cursor.
    explicit Cursor(const std::string& bytes) : bytes_(bytes) {}

    std::uint64_t number(int bytes) {
        need(static_cast<std::uint64_t>(bytes));
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            // Without the step through unsigned char, a byte of 0x80 or more could be
            // sign-extended and set all the higher bits of the value.
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i]))
                     << (8 * i);
        }
        pos_ += static_cast<std::size_t>(bytes);
        return value;
    }
    std::string text(std::uint64_t size) {
        need(size);
        std::string part = bytes_.substr(pos_, static_cast<std::size_t>(size));
        pos_ += static_cast<std::size_t>(size);
        return part;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    void need(std::uint64_t size) const {
        // Compares with what is left instead of adding size to pos_, because a length near 2^64
        // taken from the file would wrap the sum. pos_ never passes the end, so the subtraction
        // cannot wrap.
        if (size > bytes_.size() - pos_) {
            throw ProfileError("файл обрезан: данных меньше, чем указано в нём");
        }
    }

    const std::string& bytes_;
    std::size_t pos_ = 0;
};

std::string readName(Cursor& in, std::set<std::string>& seen) {
    const std::uint64_t length = in.number(2);
    if (length == 0 || length > kMaxEntryNameLength) {
        throw ProfileError("длина имени записи " + std::to_string(length) +
                           " вне пределов от 1 до " + std::to_string(kMaxEntryNameLength));
    }
    std::string name = in.text(length);
    if (!IsValidEntryName(name)) {
        throw ProfileError("недопустимое имя записи «" + name +
                           "»: разрешены только простые имена файлов");
    }
    // The set holds folded names, so Msg.mp3 and msg.mp3 collide here, though the entries map
    // would keep them as two.
    if (!seen.insert(FoldLetterCase(name)).second) {
        throw ProfileError("запись «" + name + "» встречается дважды");
    }
    return name;
}

}  // namespace

bool IsWindowsDeviceName(const std::string& name) {
    static const std::set<std::string> kDevices{
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    // Only the part before the first dot counts: COM1.tar.gz is looked up as com1, while com10
    // matches nothing. Without a dot, find gives npos and substr takes the whole name.
    return kDevices.contains(FoldLetterCase(name.substr(0, name.find('.'))));
}

bool IsValidEntryName(const std::string& name) {
    if (name.empty() || name.size() > kMaxEntryNameLength || name.find("..") != std::string::npos ||
        name.back() == '.' || name.back() == ' ' || IsWindowsDeviceName(name)) {
        return false;
    }
    return std::ranges::none_of(name, [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes of 0x80 and above pass, which lets Cyrillic names in UTF-8 through.
        return c < 0x20 || c == 0x7F ||
               std::string_view("/\\:*?\"<>|").find(ch) != std::string::npos;
    });
}

// Names differing only in letter case are not refused here but are on reading, so the caller keeps
// them apart, as EntryNamer does.
std::string WriteProfileContainer(const ProfileEntries& entries) {
    if (entries.empty() || entries.size() > kMaxProfileEntries) {
        throw ProfileError("в профиле может быть от 1 до " + std::to_string(kMaxProfileEntries) +
                           " записей");
    }
    std::string out(kMagic, kMagicSize);
    putLittleEndian(out, kProfileFormatVersion, 4);
    putLittleEndian(out, entries.size(), 4);
    for (const auto& [name, data] : entries) {
        if (!IsValidEntryName(name)) {
            throw ProfileError("недопустимое имя записи «" + name + "»");
        }
        if (data.size() > kMaxEntrySize) {
            throw ProfileError("файл «" + name + "» больше " +
                               std::to_string(kMaxEntrySize / (1024 * 1024)) + " МБ");
        }
        putLittleEndian(out, name.size(), 2);
        out += name;
        putLittleEndian(out, data.size(), 8);
        out += data;
    }
    return out;
}

ProfileEntries ReadProfileContainer(const std::string& bytes) {
    if (bytes.size() < kMagicSize || bytes.compare(0, kMagicSize, kMagic) != 0) {
        throw ProfileError("это не файл профиля Бреск 5");
    }
    Cursor in(bytes);
    // Steps over the magic just compared, leaving the cursor at the version.
    in.text(kMagicSize);
    const std::uint64_t version = in.number(4);
    // Tested before the count is read, since another version may lay out the rest differently.
    if (version != kProfileFormatVersion) {
        throw ProfileError("версия формата " + std::to_string(version) +
                           " не поддерживается: программа читает версию " +
                           std::to_string(kProfileFormatVersion));
    }
    const std::uint64_t count = in.number(4);
    if (count == 0 || count > kMaxProfileEntries) {
        throw ProfileError("число записей " + std::to_string(count) + " вне пределов от 1 до " +
                           std::to_string(kMaxProfileEntries));
    }
    ProfileEntries entries;
    std::set<std::string> seen;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string name = readName(in, seen);
        const std::uint64_t size = in.number(8);
        // Comes before text() so that an oversized length is reported with the entry's name, not
        // as a truncated file.
        if (size > kMaxEntrySize) {
            throw ProfileError("запись «" + name + "» длиннее допустимого");
        }
        entries[name] = in.text(size);
    }
    if (!in.atEnd()) {
        throw ProfileError("после последней записи есть лишние данные");
    }
    return entries;
}

}  // namespace bresk
