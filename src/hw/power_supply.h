#pragma once
// The battery's charge, as Linux's power-supply class reports it: one folder per supply, each
// with a `type` file ("Battery", "Mains", "USB", ...) and, for a battery, `capacity` (percent)
// and `status` ("Charging", "Discharging", "Full", "Not charging", "Unknown").
#include <SDL/SDL.h>

#include <string>

struct Battery {
    bool present = false;  // no battery is reported: a desktop without one, or no such folder
    int capacity = 0;      // percent, 0 to 100
    bool charging = false;
    bool operator==(const Battery&) const = default;
};

inline constexpr const char* kPowerSupplyFolder = "/sys/class/power_supply";
// The charge changes slowly; reading it more often than this costs passes and shows nothing new.
inline constexpr Uint32 kBatteryReadMs = 5000;

// The first battery of the system's own (not a device's, such as a wireless mouse's) under folder,
// by name, whose capacity reads as a number. Reads only regular files, without waiting.
Battery read_power_supplies(const std::string& folder);

// The device's battery, asked of the device again only once kBatteryReadMs have passed on its
// clock since the last time.
const Battery& battery_now();
