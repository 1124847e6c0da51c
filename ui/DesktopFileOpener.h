#pragma once
// Opens a file with the desktop's associated application, without waiting
// and without a shell in between.

#include "device/FileOpener.h"

namespace bresk {

class DesktopFileOpener : public FileOpener {
public:
    // Whether a player could be started is not reported.
    void open(const std::string& path) override;
};

}  // namespace bresk
