#pragma once
// Ejecting USB disks through udisks2 on D-Bus, the way desktop file
// managers do it, so that no root rights are needed. The D-Bus work stays
// inside the implementation; this header is plain C++.

#include <string>
#include <vector>

namespace bresk {

class UDisksEjector {
public:
    // busAddress: the D-Bus address udisks2 is reached at; empty for the
    // system bus.
    explicit UDisksEjector(std::string busAddress);

    // Unmounts every mounted filesystem of the drives of these block disks
    // ("sdb"), then powers the drives off (or ejects them). True only when
    // udisks2 accepted every call; never throws.
    bool eject(const std::vector<std::string>& diskNames) const;

private:
    std::string busAddress_;
};

}  // namespace bresk
