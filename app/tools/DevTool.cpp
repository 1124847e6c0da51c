// bresk5-devtool: service commands over the real Windows system, for
// trying the locator and the ejection on a PC with the device attached.
//
//   bresk5-devtool locate        the device root, or a note that none is found
//   bresk5-devtool list          the portable-device entries ("name@description&...")
//   bresk5-devtool drives        every logical drive with its type, label and space
//   bresk5-devtool eject ROOT    asks Windows to eject the device behind ROOT ("E:\")
//   bresk5-devtool version FILE  the version strings of FILE
//   bresk5-devtool restore ROOT  factory restore of the device at ROOT, with its clock set
//
// Exit status: 0 done, 1 not found or refused, 2 wrong use.

#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "device/DeviceIoError.h"
#include "device/DiskFileWriter.h"
#include "device/ModulAPI.h"
#include "device/SystemLocalClock.h"
#include "device/system/WindowsSystem.h"
#include "resources/EmbeddedFactoryAudio.h"
#include "version/FileVersionInfo.h"

namespace {

int locate(const bresk::SystemApi& system) {
    const std::string root = bresk::FindDeviceDisk(system);
    std::cout << (root.empty() ? "Устройство не найдено" : root) << "\n";
    return root.empty() ? 1 : 0;
}

int list(const bresk::SystemApi& system) {
    std::cout << bresk::ListPortableDevices(system) << "\n";
    return 0;
}

int drives(const bresk::SystemApi& system) {
    for (const std::string& drive : system.logicalDrives()) {
        const auto volume = system.volumeInformation(drive);
        const auto space = system.diskSpace(drive);
        std::cout << drive << (system.isRemovableDrive(drive) ? "  съёмный" : "  ")
                  << "  метка: " << (volume ? volume->label : "(нет тома)");
        if (space) {
            std::cout << "  всего: " << space->totalBytes << "  свободно: " << space->freeBytes;
        }
        std::cout << "\n";
    }
    return 0;
}

int eject(bresk::SystemApi& system, const std::string& root) {
    const bresk::EjectResult result = bresk::EjectDevice(system, root);
    if (result.ejected) {
        std::cout << "Извлечение принято\n";
        return 0;
    }
    std::cout << "Извлечение не выполнено: " << result.reason << "\n";
    return 1;
}

int version(const std::string& file) {
    const auto lines = bresk::ReadVersionStrings(file);
    for (const std::string& line : lines) {
        std::cout << line << "\n";
    }
    return lines.empty() ? 1 : 0;
}

// The same restore as the configurator's, for a device whose folders are broken.
int restore(const std::string& root) {
    bresk::DiskFileWriter files;
    bresk::RestoreFactory(root, bresk::EmbeddedFactoryAudio(), files);
    bresk::WriteClockFile(root, 2, bresk::SystemLocalClock(), files);
    std::cout << "Заводские настройки восстановлены\n";
    return 0;
}

int usage() {
    std::cerr
        << "bresk5-devtool locate | list | drives | eject ROOT | version FILE | restore ROOT\n";
    return 2;
}

std::string toUtf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(length > 0 ? length : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

}  // namespace

// The arguments come as UTF-16, so that a Cyrillic path survives whatever
// the ANSI code page; inside the tool they are UTF-8.
int wmain(int argc, wchar_t** wideArgv) {
    SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> argv;
    for (int i = 0; i < argc; ++i) {
        argv.push_back(toUtf8(wideArgv[i]));
    }
    const std::string command = argc > 1 ? argv[1] : "";
    bresk::WindowsSystem system;
    try {
        if (argc == 2 && command == "locate") {
            return locate(system);
        }
        if (argc == 2 && command == "list") {
            return list(system);
        }
        if (argc == 2 && command == "drives") {
            return drives(system);
        }
        if (argc == 3 && command == "eject") {
            return eject(system, argv[2]);
        }
        if (argc == 3 && command == "version") {
            return version(argv[2]);
        }
        if (argc == 3 && command == "restore") {
            return restore(argv[2]);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return usage();
}
