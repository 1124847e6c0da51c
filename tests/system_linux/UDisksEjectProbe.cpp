// The program's own locator and ejection, run against the machine's real
// udisks2 by scripts/test-real-udisks2.sh. sysfs is read from the folder
// given, a look-alike in which a loop disk hangs off a USB device.
//
//   udisks-eject-probe SYSFS locate       prints the device root it finds
//   udisks-eject-probe SYSFS eject ROOT   ejects the device behind ROOT and
//                                         prints "ejected" or
//                                         "refused: <reason>"
//
// Exit status: 0 found or ejected, 1 not, 2 wrong use.

#include <QCoreApplication>
#include <iostream>
#include <string>

#include "device/DeviceEjection.h"
#include "device/DeviceLocator.h"
#include "device/system/LinuxSystem.h"

namespace {

int locate(const bresk::SystemApi& system) {
    const std::string root = bresk::FindDeviceDisk(system);
    std::cout << root << "\n";
    return root.empty() ? 1 : 0;
}

int eject(bresk::SystemApi& system, const std::string& root) {
    const bresk::EjectResult result = bresk::EjectDevice(system, root);
    std::cout << (result.ejected ? "ejected" : "refused: " + result.reason) << "\n";
    return result.ejected ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);  // as in the program, whose D-Bus use needs one
    const std::string command = argc > 2 ? argv[2] : "";
    bresk::LinuxSystemPaths paths;
    paths.sysfs = argc > 1 ? argv[1] : "";
    bresk::LinuxSystem system(paths);
    if (argc == 3 && command == "locate") {
        return locate(system);
    }
    if (argc == 4 && command == "eject") {
        return eject(system, argv[3]);
    }
    std::cerr << "udisks-eject-probe SYSFS locate | SYSFS eject ROOT\n";
    return 2;
}
