/*
 * Stands in for a device by answering the front-end's calls from one shared Recording and noting
 * there what was asked. Screen and event calls still go on to SDL, while the clock, battery,
 * registers and files come from the Recording. The driver table gathers these functions, and two
 * builders copy it and change a few flags to resemble another device.
 */
#include "hw/recording_platform.h"

#include "hw/console_buttons.h"
#include "hw/input.h"

#include <fcntl.h>

#include <cerrno>

namespace {

SDL_Surface* record_video_mode(int width, int height) {
    return SDL_SetVideoMode(width, height, 16, SDL_DOUBLEBUF);
}

int recorded_buffers(const SDL_Surface*) { return recording().screen_buffers; }

void record_flip(SDL_Surface* video) {
    recording().presented.push_back("flip");
    SDL_Flip(video);
}

void record_rects(SDL_Surface* video, int count, SDL_Rect* rects) {
    recording().presented.push_back("rects " + std::to_string(count));
    SDL_UpdateRects(video, count, rects);
}

Uint32 held_ticks() { return recording().tick; }

// Returns at once. Nothing else in this file moves the tick, so a loop that watches it without
// waiting would not end; from tick 100, a wait of 17 gives 117.
void held_delay(Uint32 ms) { recording().tick += ms; }

bool recorded_joystick(SDL_Joystick*) { return recording().generic_joystick; }

bool open_plain_window(RegisterWindow& window) {
    Recording& r = recording();
    ++r.windows_opened;
    // Both pointers view the same bytes: regs16[2] and regs32[1] each start at byte 4.
    window.regs16 = reinterpret_cast<volatile std::uint16_t*>(r.registers.data());
    window.regs32 = reinterpret_cast<volatile std::uint32_t*>(r.registers.data());
    return true;
}

// Drops the pointers but leaves the register bytes, so a test can still read what was written.
void close_plain_window(RegisterWindow& window) { window = RegisterWindow{}; }

std::time_t held_wall_clock() { return recording().wall_clock; }

// UTC: a recorded screen shows the same time in every zone.
bool zoneless_calendar_time(std::time_t seconds, std::tm& out) { return gmtime_r(&seconds, &out) != nullptr; }

void recorded_pump() {
    ++recording().event_fetches;
    SDL_PumpEvents();
    poll_console_buttons();
}

// Only the stand-ins under the recording's folder: never a file of the machine the test runs on.
int stand_in_device(const char* path) {
    const std::string& root = recording().device_root;
    if (root.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Joined without a separator, so path must begin with a slash: "/tmp/t" and "/dev/GPIO" give
    // "/tmp/t/dev/GPIO".
    return open((root + path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

Battery recorded_battery() {
    ++recording().battery_reads;
    return recording().battery;
}

}  // namespace

Recording& recording() {
    // Lives as long as the process, like the device it stands for.
    static Recording& r = *new Recording;
    return r;
}

const PlatformDriver kRecordingPlatform = {
    .name = "recording",
    .tells_console = false,
    .fixed_screen = false,
    .paces_presents = false,
    .set_video_mode = record_video_mode,
    .screen_buffers = recorded_buffers,
    .flip = record_flip,
    .update_rects = record_rects,
    .ticks = held_ticks,
    .delay = held_delay,
    .pump_events = recorded_pump,
    .next_event = next_queued_event,
    .push_event = SDL_PushEvent,
    .generic_joystick = recorded_joystick,
    .open_register_window = open_plain_window,
    .close_register_window = close_plain_window,
    .wall_clock = held_wall_clock,
    .calendar_time = zoneless_calendar_time,
    .battery = recorded_battery,
    .open_device = stand_in_device,
};

PlatformDriver recording_of(const PlatformDriver& device) {
    PlatformDriver driver = kRecordingPlatform;
    driver.fixed_screen = device.fixed_screen;
    driver.paces_presents = device.paces_presents;
    return driver;
}

PlatformDriver recording_console() {
    PlatformDriver driver = recording_of(kConsolePlatform);
    // Set here because recording_of carries over the screen's flags alone and would leave this
    // false.
    driver.tells_console = true;
    return driver;
}
