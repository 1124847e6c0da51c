/*
 * Checks the single-line reason built for a failed UDisks2 call from the method name, the D-Bus
 * error name and the error's message. A table pairs these inputs with the complete expected text,
 * so the Russian words and the bracketed technical part are compared together.
 */
#include "device/system/UDisksErrors.h"

#include <gtest/gtest.h>

namespace bresk {
namespace {

TEST(UDisksErrorReason, RussianWordsThenTheCallAndTheErrorAsUDisks2SaidIt) {
    struct Case {
        const char* method;
        const char* name;
        const char* message;
        const char* reason;
    };
    // The Russian words follow the error name, not the method: Unmount appears twice with
    // different words, and so does PowerOff. With an empty message the bracket closes right after
    // the error name, with no colon left over.
    const Case cases[] = {
        {"Unmount", "org.freedesktop.UDisks2.Error.DeviceBusy",
         "Error unmounting /dev/sdb1: target is busy",
         "диск занят: на нём открыт файл или папка (Unmount: "
         "org.freedesktop.UDisks2.Error.DeviceBusy: Error unmounting /dev/sdb1: target is busy)"},
        {"PowerOff", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", "",
         "нет прав на отключение диска (PowerOff: "
         "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain)"},
        {"GetManagedObjects", "org.freedesktop.DBus.Error.ServiceUnknown",
         "The name is not activatable",
         "служба udisks2 не запущена (GetManagedObjects: "
         "org.freedesktop.DBus.Error.ServiceUnknown: The name is not activatable)"},
        {"Unmount", "org.freedesktop.DBus.Error.NoReply", "Did not receive a reply",
         "служба udisks2 не ответила вовремя (Unmount: org.freedesktop.DBus.Error.NoReply: "
         "Did not receive a reply)"},
        {"PowerOff", "org.freedesktop.UDisks2.Error.Failed", "No usb device",
         "служба udisks2 отказала (PowerOff: org.freedesktop.UDisks2.Error.Failed: No usb "
         "device)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UDisksErrorReason(c.method, c.name, c.message), c.reason);
    }
}

}  // namespace
}  // namespace bresk
