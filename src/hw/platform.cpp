#include "hw/platform.h"

#include "hw/console_buttons.h"
#include "hw/input.h"
#include "hw/recording_platform.h"
#include "hw/register_window.h"

#include <fcntl.h>

#include <cerrno>

namespace {

SDL_Surface* sdl_video_mode(int width, int height) { return SDL_SetVideoMode(width, height, 16, SDL_DOUBLEBUF); }

int granted_buffers(const SDL_Surface* video) {
    // SDL may return a surface without the double buffer that was asked for, so the flag is read
    // from the surface itself; no surface counts as one buffer.
    return video && (video->flags & SDL_DOUBLEBUF) == SDL_DOUBLEBUF ? 2 : 1;
}

void flip(SDL_Surface* video) { SDL_Flip(video); }

void update_rects(SDL_Surface* video, int count, SDL_Rect* rects) { SDL_UpdateRects(video, count, rects); }

// The console's joystick has neither hat nor axes.
bool has_hat_or_axes(SDL_Joystick* joystick) {
    // With no joystick open this is false, so translate_joystick_event lets events pass unchanged.
    return joystick && (SDL_JoystickNumHats(joystick) > 0 || SDL_JoystickNumAxes(joystick) > 0);
}

std::time_t system_seconds() { return std::time(nullptr); }

bool system_calendar_time(std::time_t seconds, std::tm& out) { return localtime_r(&seconds, &out) != nullptr; }

Battery system_battery() { return read_power_supplies(kPowerSupplyFolder); }

// The console's buttons are read each time SDL's own events are.
void pump_with_buttons() {
    SDL_PumpEvents();
    poll_console_buttons();
}

int no_device(const char*) {
    errno = ENOENT;
    return -1;
}

// Only a console build opens the console's device files; elsewhere the console's device has none.
int console_device(const char* path) {
    if (!kConsoleBuild) return no_device(path);
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// The desktop and the console both run SDL and Linux: they differ in their screen, their
// registers and the console's own files.
constexpr PlatformDriver sdl_device(const char* name, bool console, bool paces_presents,
                                    bool (*open_window)(RegisterWindow&), int (*open_device)(const char*)) {
    return PlatformDriver{
        .name = name,
        .tells_console = console && kConsoleBuild,
        .fixed_screen = console,
        .paces_presents = paces_presents,
        .set_video_mode = sdl_video_mode,
        .screen_buffers = granted_buffers,
        .flip = flip,
        .update_rects = update_rects,
        .ticks = SDL_GetTicks,
        .delay = SDL_Delay,
        .pump_events = pump_with_buttons,
        .next_event = next_queued_event,
        .push_event = SDL_PushEvent,
        .generic_joystick = has_hat_or_axes,
        .open_register_window = open_window,
        .close_register_window = close_register_window,
        .wall_clock = system_seconds,
        .calendar_time = system_calendar_time,
        .battery = system_battery,
        .open_device = open_device,
    };
}

}  // namespace

const PlatformDriver kDesktopPlatform = sdl_device("desktop", false, true, refuse_register_window, no_device);
// Its flip waits for the display's refresh itself.
const PlatformDriver kConsolePlatform = sdl_device("console", true, false, open_register_window, console_device);

const PlatformDriver& build_platform() { return kConsoleBuild ? kConsolePlatform : kDesktopPlatform; }

Platform::Platform() : driver(kRecordingPlatform) {}

Platform& platform = *new Platform;

// Only the table is replaced; handles and other state already in platform stay as they are.
void use_platform(const PlatformDriver& driver) { platform.driver = driver; }
