#pragma once
// A main window with fake services over a device disk in a temporary
// folder, and a PC folder for chosen files.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "device/DevicePath.h"
#include "device/system/SimulatedSystem.h"
#include "tests/support/FakeServices.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TempDir.h"
#include "ui/Unit1.h"

namespace bresk::test {

// The window's services, all fake but the simulated system.
struct FakeProgramServices : FakeServiceSet {
    ProgramServices services(const std::string& programPath, const std::string& versionArgument) {
        return FakeServiceSet::services(system, programPath, versionArgument);
    }

    TempDir simFolder;
    SimulatedSystem system{simFolder.path()};
};

class FormFixture : public ::testing::Test, protected FakeProgramServices {
protected:
    FormFixture() { qtApplication(); }

    // The window, made on first use for the device disk.
    TForm1& form() {
        if (!form_) {
            form_ = std::make_unique<TForm1>(services(PathUtf8(pc.path() / "bresk5"), ""),
                                             audioInspector);
            form_->setDeviceRoot(device.root());
        }
        return *form_;
    }

    template <typename Control>
    Control* control(const char* name) {
        auto* found = form().findChild<Control*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Creates a file with its folders; the path is spelled as on the disk.
    static std::filesystem::path writeFile(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "ID3";
        return path;
    }

    TempDir device;
    TempDir pc;

private:
    std::unique_ptr<TForm1> form_;
};

}  // namespace bresk::test
