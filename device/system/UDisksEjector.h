#pragma once
// Ejecting USB disks through udisks2 on D-Bus, the way desktop file
// managers do it, so that no root rights are needed. The D-Bus work stays
// inside the implementation; this header is plain C++.

#include <string>
#include <vector>

#include "device/SystemApi.h"

namespace bresk {

class UDisksEjector {
public:
    // busAddress: the D-Bus address udisks2 is reached at; empty for the
    // system bus.
    explicit UDisksEjector(std::string busAddress);

    // Unmounts every mounted filesystem of the drives of these block disks
    // ("sdb"), which the program sees mounted at mountPoints, then powers
    // the drives off (or ejects them). Ejected when udisks2 accepted every
    // call, a call on an object that has gone meanwhile counting as done
    // (the slots of a card reader leave with its USB device); otherwise the
    // reason. Never throws. Each call may block for up to two minutes, so a
    // window runs this on a worker thread; it holds no state between calls.
    EjectResult eject(const std::vector<std::string>& diskNames,
                      const std::vector<std::string>& mountPoints) const;

private:
    std::string busAddress_;
};

}  // namespace bresk
