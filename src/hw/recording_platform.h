#pragma once
// The recording device: SDL's own drivers (the dummy ones, under tests) for the screen and the
// event queue, with a clock and a time of day held still, a battery of its own, a register window
// in plain memory, stand-ins for the console's files under a folder of the test's and a record of
// every present. Tests and the --screenshot mode run on it; a test reads what the front-end asked of
// the device from it and sets what the device is to report.
#include "hw/platform.h"

#include <SDL/SDL.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The time of day the recording starts at, Saturday 1 June 2024, 10:09:00, told in UTC whatever
// the zone of the machine, and its battery: the --screenshot pictures show them, the same on every
// run.
inline constexpr std::time_t kRecordedWallClock = 1717236540;
inline constexpr Battery kRecordedBattery{true, 76, false};

struct Recording {
    // The clock: ticks read tick, and a wait moves it on by its length.
    Uint32 tick = 0;
    // What the device reports: the buffers its video mode grants, and whether the joystick
    // open is another than the console's.
    int screen_buffers = 1;
    bool generic_joystick = false;
    // Every present, in order: "flip", or "rects" and the number of rectangles ("rects 2").
    std::vector<std::string> presented;
    // The MMSP2's 64 KiB of registers, and how often the window onto them was opened.
    alignas(4) std::array<std::uint8_t, 0x10000> registers{};
    int windows_opened = 0;
    // The time of day, which moves only when a test moves it, and the battery the device reports,
    // with the number of times it was read.
    std::time_t wall_clock = kRecordedWallClock;
    Battery battery = kRecordedBattery;
    int battery_reads = 0;
    // How often the events the device had were fetched into the queue.
    int event_fetches = 0;
    // The folder that stands for the root of the console's file system: the device opens
    // device_root + "/proc/cpuinfo" for "/proc/cpuinfo". Empty: the device has no such files.
    std::string device_root;
};

// The one recording of the process; a test starts from a fresh one with `recording() = {}`.
Recording& recording();

// The recording device, with the screen of no device of its own: never paced, enlarged as asked.
extern const PlatformDriver kRecordingPlatform;
// The recording device standing in for a device: its screen fixed or not, paced or not, as that
// device's is; everything else the recording's.
PlatformDriver recording_of(const PlatformDriver& device);
// The recording device standing in for a console of any build: it tells the console from the
// stand-ins under device_root (none there: no console), and its register window is the recording's.
PlatformDriver recording_console();
