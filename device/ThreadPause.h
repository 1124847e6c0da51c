#pragma once
// A real pause of the calling thread.

#include "device/Pause.h"

namespace bresk {

class ThreadPause : public Pause {
public:
    void sleepFor(std::chrono::milliseconds duration) override;
};

}  // namespace bresk
