/*
 * Implements Pause with std::this_thread::sleep_for, which may last longer than asked.
 */
#include "device/ThreadPause.h"

#include <thread>

namespace bresk {

void ThreadPause::sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace bresk
