/*
 * Finds the D-Bus error name in a fixed table and puts the user's words before the technical
 * details. Names are compared in full, so each NotAuthorized variant needs its own row, and a name
 * without a row gets the general words of kOtherError.
 */
#include "device/system/UDisksErrors.h"

#include <algorithm>
#include <iterator>

namespace bresk {

namespace {

struct KnownError {
    const char* name;
    const char* words;
};

constexpr KnownError kKnownErrors[] = {
    {"org.freedesktop.UDisks2.Error.DeviceBusy", "диск занят: на нём открыт файл или папка"},
    {"org.freedesktop.UDisks2.Error.NotAuthorized", "нет прав на отключение диска"},
    {"org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", "нет прав на отключение диска"},
    {"org.freedesktop.UDisks2.Error.NotAuthorizedDismissed", "нет прав на отключение диска"},
    {"org.freedesktop.DBus.Error.AccessDenied", "нет прав на обращение к службе udisks2"},
    {"org.freedesktop.DBus.Error.ServiceUnknown", "служба udisks2 не запущена"},
    {"org.freedesktop.DBus.Error.NameHasNoOwner", "служба udisks2 не запущена"},
    {"org.freedesktop.DBus.Error.NoReply", "служба udisks2 не ответила вовремя"},
    {"org.freedesktop.DBus.Error.Timeout", "служба udisks2 не ответила вовремя"},
    {"org.freedesktop.DBus.Error.Disconnected", "нет связи с системной шиной D-Bus"},
    {"org.freedesktop.DBus.Error.NoServer", "нет связи с системной шиной D-Bus"},
};

constexpr char kOtherError[] = "служба udisks2 отказала";

}  // namespace

std::string UDisksErrorReason(const std::string& method, const std::string& errorName,
                              const std::string& message) {
    auto known = std::find_if(std::begin(kKnownErrors), std::end(kKnownErrors),
                              [&](const KnownError& e) { return errorName == e.name; });
    const std::string words = known == std::end(kKnownErrors) ? kOtherError : known->words;
    // The message and its colon are left out when it is empty: method "Eject" with the unlisted
    // name "org.example.Failed" and no message gives "служба udisks2 отказала (Eject:
    // org.example.Failed)". The error name is kept even when the table knows it.
    return words + " (" + method + ": " + errorName + (message.empty() ? "" : ": " + message) + ")";
}

}  // namespace bresk
