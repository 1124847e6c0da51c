#pragma once
// The device-access unit: text field helpers, device paths, the locator,
// ejection, the factory restore and the clock file.

#include "device/ClockFile.h"
#include "device/DeviceEjection.h"
#include "device/DeviceLocator.h"
#include "device/DevicePath.h"
#include "device/FactoryRestore.h"
#include "device/TextFields.h"
