#include "resources/EmbeddedFactoryAudio.h"

#include <algorithm>
#include <optional>
#include <span>

#include "device/DeviceIoError.h"
#include "resources/EmbeddedAudioData.h"

namespace bresk {

namespace {

// Checked here so that a name means the same on every system (Windows
// resource names ignore letter case).
constexpr const char* kNames[] = {"ALARM1", "ALARM2", "MSG", "TEST"};

bool isFactoryName(const std::string& name) {
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

}  // namespace

std::vector<std::uint8_t> EmbeddedFactoryAudio::read(const std::string& name) const {
    const std::optional<std::span<const std::uint8_t>> data =
        isFactoryName(name) ? EmbeddedAudioData(name) : std::nullopt;
    if (!data) {
        throw DeviceIoError("В программе нет встроенного файла заводского сообщения " + name + ".");
    }
    return {data->begin(), data->end()};
}

}  // namespace bresk
