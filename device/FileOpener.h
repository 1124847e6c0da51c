#pragma once
// Opens a file with the desktop's associated application and returns at once.

#include <string>

namespace bresk {

class FileOpener {
public:
    virtual ~FileOpener() = default;
    virtual void open(const std::string& path) = 0;
};

}  // namespace bresk
