// The status file RTime.TXT, written by the device: the status row made
// from it and the device search's marker count. Input: a year, the disk's
// space, then the file's text.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "devfiles/StatusFile.h"
#include "device/DeviceLocator.h"
#include "device/TextLines.h"
#include "fuzz/support/FuzzInput.h"

using bresk::fuzz::Expect;

namespace {

constexpr char kRoot[] = "E:\\";

void checkStatusRow(const bresk::DeviceStatus& status) {
    Expect(status.statusBar0.starts_with(std::string("Диск:  ") + kRoot),
           "the disk label names the device root");
    Expect(status.statusBar2.starts_with("MAC: "), "the MAC label begins with its caption");
    Expect(status.statusBar3.empty() || status.statusBar3.starts_with("Время в приборе "),
           "the clock label is empty or captioned");
    if (status.statusBar3.find('?') != std::string::npos) {
        Expect(status.firmwareWarning, "a clock that cannot be read raises the warning");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The PC's clock gives the year; the disk gives any figures.
    const int year = input.ConsumeIntegralInRange(1970, 9999);
    std::optional<bresk::DiskSpace> space;
    if (input.ConsumeBool()) {
        space = bresk::DiskSpace{input.ConsumeIntegral<std::uint64_t>(),
                                 input.ConsumeIntegral<std::uint64_t>()};
    }
    const std::string text = input.ConsumeRemainingBytesAsString();

    checkStatusRow(bresk::DescribeDeviceStatus(kRoot, space, text, year));
    const bresk::DeviceStatus noFile =
        bresk::DescribeDeviceStatus(kRoot, space, std::nullopt, year);
    Expect(noFile.statusBar1.empty() && noFile.statusBar3.empty() && !noFile.firmwareWarning,
           "without a status file the row shows the disk alone");

    const int markers = bresk::CountStatusMarkers(text);
    Expect(markers >= 0 && static_cast<std::size_t>(markers) <= bresk::SplitLines(text).size(),
           "each line is at most one marker");
    return 0;
}
