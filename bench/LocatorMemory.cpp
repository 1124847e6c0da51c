// One device search over a simulated system, for measuring what a huge
// status file on the device costs:
//
//   bresk_locator_memory SIM_FOLDER   prints "<device root> <ms> <peak KiB>"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "device/DeviceLocator.h"
#include "device/system/SimulatedSystem.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("bresk_locator_memory SIM_FOLDER\n", stderr);
        return 2;
    }
    const bresk::SimulatedSystem system(argv[1]);
    const auto start = std::chrono::steady_clock::now();
    const std::string root = bresk::FindDeviceDisk(system);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %.1f %ld\n", root.empty() ? "-" : root.c_str(), elapsed.count(),
                usage.ru_maxrss);
    return 0;
}
