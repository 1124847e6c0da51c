#pragma once
// A blocking pause, injected so that tests never wait.

#include <chrono>

namespace bresk {

class Pause {
public:
    virtual ~Pause() = default;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

}  // namespace bresk
