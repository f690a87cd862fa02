/*
 * Builds the desktop's and the console's function tables from one set of SDL and Linux calls, and
 * creates the single device state. That state begins with the recording table; use_platform copies
 * another over it, and from then on calls made through platform.driver reach the chosen device.
 */
#include "hw/platform.h"

#include "hw/input.h"
#include "hw/recording_platform.h"
#include "hw/register_window.h"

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

// The desktop and the console both run SDL and Linux: they differ in their screen and their
// registers.
constexpr PlatformDriver sdl_device(const char* name, bool fixed_screen, bool paces_presents,
                                    bool (*open_window)(RegisterWindow&)) {
    return PlatformDriver{
        .name = name,
        .fixed_screen = fixed_screen,
        .paces_presents = paces_presents,
        .set_video_mode = sdl_video_mode,
        .screen_buffers = granted_buffers,
        .flip = flip,
        .update_rects = update_rects,
        .ticks = SDL_GetTicks,
        .delay = SDL_Delay,
        .pump_events = SDL_PumpEvents,
        .next_event = next_queued_event,
        .push_event = SDL_PushEvent,
        .generic_joystick = has_hat_or_axes,
        .open_register_window = open_window,
        .close_register_window = close_register_window,
        .wall_clock = system_seconds,
        .calendar_time = system_calendar_time,
        .battery = system_battery,
    };
}

}  // namespace

// The two flags go together: this screen is not fixed, and its presents are paced by the
// front-end.
const PlatformDriver kDesktopPlatform = sdl_device("desktop", false, true, refuse_register_window);
// Its flip waits for the display's refresh itself.
const PlatformDriver kConsolePlatform = sdl_device("console", true, false, open_register_window);

const PlatformDriver& build_platform() { return kConsoleBuild ? kConsolePlatform : kDesktopPlatform; }

Platform::Platform() : driver(kRecordingPlatform) {}

Platform& platform = *new Platform;

// Only the table is replaced; handles and other state already in platform stay as they are.
void use_platform(const PlatformDriver& driver) { platform.driver = driver; }
