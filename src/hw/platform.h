#pragma once
// The seam between the front-end and the device it runs on: one table of what the device does
// (the screen and its presents, the clock and its wait, the events, the joystick's kind, the
// processor's register window, the time of day and the battery), chosen once at start-up as SDL
// chooses its video driver. Nothing
// outside hw/ calls the device but through the functions of hw/, which go through the table.
#include "hw/power_supply.h"

#include <SDL/SDL.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <memory>

// A build for the console (the QUILLMATE_GP2X option) rather than for a desktop: only such a
// build contains the code that maps /dev/mem.
#ifdef QUILLMATE_GP2X
inline constexpr bool kConsoleBuild = true;
#else
inline constexpr bool kConsoleBuild = false;
#endif

// The processor clock's register window, while it is mapped: released after each change.
struct RegisterWindow {
    int mem_fd = -1;
    volatile std::uint16_t* regs16 = nullptr;
    volatile std::uint32_t* regs32 = nullptr;
};

// The consoles the front-end knows, each built on its own chip and read its own way
// (hw/console.h tells which one the program runs on).
enum class Console { None, Gp2x, Wiz, Caanoo };

// Where the console's buttons are read, while the front-end runs: the GP2X's GPIO registers
// through a register window of its own, kept mapped; the Wiz's /dev/GPIO or the Caanoo's
// joystick device, kept open. word holds the buttons as last reported, button n in bit n
// (hw/console_buttons.h).
struct ConsoleButtons {
    Console source = Console::None;
    RegisterWindow window;
    int fd = -1;
    std::uint32_t word = 0;
};

struct PlatformDriver {
    const char* name;
    // The device may be one of the consoles: start-up tells which by its signs (hw/console.h),
    // and sets the clock and reads the buttons only as that console's. A desktop is none of
    // them and is never asked.
    bool tells_console;
    // The screen is the display itself: it is never shown enlarged in a larger window.
    bool fixed_screen;
    // The front-end waits for the next 1/60 s refresh before it presents a frame, as a flip that
    // returns at once does not; a flip that waits for the display itself is not paced again.
    bool paces_presents;
    // The video mode of width x height at 16 bits with a double buffer asked for (SDL_SetVideoMode).
    SDL_Surface* (*set_video_mode)(int width, int height);
    // How many buffers the video surface flips between: 2 where a double buffer was granted.
    int (*screen_buffers)(const SDL_Surface* video);
    // A whole frame (SDL_Flip), or only some rectangles of it (SDL_UpdateRects).
    void (*flip)(SDL_Surface* video);
    void (*update_rects)(SDL_Surface* video, int count, SDL_Rect* rects);
    // The millisecond clock and its wait.
    Uint32 (*ticks)();
    void (*delay)(Uint32 ms);
    // The event queue: what the device has for it fetched into it (SDL_PumpEvents), the next
    // event taken from it without asking the device again (1, or 0 when none), and an event put
    // at its end.
    void (*pump_events)();
    int (*next_event)(SDL_Event* event);
    int (*push_event)(SDL_Event* event);
    // Whether the opened joystick (none: nullptr) is another than the console's: one whose
    // events are read in the console's numbering (hw/joystick.h).
    bool (*generic_joystick)(SDL_Joystick* joystick);
    // The register window of the processor clock: false, with the reason written, where there
    // is none.
    bool (*open_register_window)(RegisterWindow& window);
    void (*close_register_window)(RegisterWindow& window);
    // The time of day: seconds since the epoch, and their calendar time in the device's zone.
    std::time_t (*wall_clock)();
    bool (*calendar_time)(std::time_t seconds, std::tm& out);
    // The battery's charge, read anew on each call (hw/power_supply.h limits how often).
    Battery (*battery)();
    // Opens a device or system file (/proc/cpuinfo, /dev/GPIO, /dev/fb0) for reading without
    // waiting: the console's own file, the recording's stand-in for it; -1 with errno set where
    // the device has none.
    int (*open_device)(const char* path);
};

// SDL on a desktop: a window that may be enlarged, flips paced by the front-end, no register window.
extern const PlatformDriver kDesktopPlatform;
// SDL on the console: its screen is the display, whose refresh the flip waits for; the register
// window is mapped through /dev/mem and the console's files are opened in a console build, and
// only there does it tell the console. No test may call its register window or its files.
extern const PlatformDriver kConsolePlatform;
// The device of the build: the console's in a console build, else the desktop's.
const PlatformDriver& build_platform();

struct FreeScreenSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// The device's state: handles from SDL, opened at start-up and kept until the process ends.
struct Platform {
    // What the device does; the program's start-up chooses build_platform(), and every other
    // entry point (tests, benchmarks, fuzzers) runs on the recording one it starts with
    // (hw/recording_platform.h), so that nothing but the program can reach the real device.
    PlatformDriver driver;
    // The 320x240x16 surface everything is drawn into: SDL's video surface, or at a scale above 1
    // the front-end's own (scaled_screen), shown enlarged in window by every present.
    SDL_Surface* screen = nullptr;
    SDL_Surface* window = nullptr;  // the video surface when scaled, else none; owned by SDL
    std::unique_ptr<SDL_Surface, FreeScreenSurface> scaled_screen;  // set with window by open_screen
    int scale = 1;
    SDL_Joystick* joystick = nullptr;
    Uint32 start_tick = 0;
    Uint32 next_flip_tick = 0;  // the refresh the last paced present waited for
    // 2 where the screen flips between two buffers (the console), 1 where a flip copies the one
    // buffer to the display (the desktop); set with the video mode.
    int screen_buffers = 1;
    // Every flip and every update of the screen, whoever draws: the frame tells by it whether
    // something else (a dialog, the keyboard) was shown since its own last frame.
    unsigned presents = 0;
    // Whether the events the device had were fetched since the queue was last found empty: a
    // pass that takes every pending event asks the device once.
    bool events_fetched = false;
    // Set from the opened joystick by detect_joystick_kind (hw/joystick.h): its events are read
    // in the console's button numbering; stick_x and stick_y remember where its axes point (-1, 0, 1).
    bool reads_generic_joystick = false;
    int stick_x = 0;
    int stick_y = 0;
    // The register window of the last clock change; closed again after it.
    RegisterWindow registers;
    // The console told at start-up (none on a desktop), and where its buttons are read.
    Console console = Console::None;
    ConsoleButtons buttons;
    // The battery as last read, and when (battery_now, hw/power_supply.h).
    Battery battery;
    Uint32 battery_read_at = 0;
    bool battery_known = false;
    // Set by a quit request (hw/quit_request.h), also from a signal handler; never cleared.
    volatile std::sig_atomic_t quit_requested = 0;

    Platform();
};

// The one device state. It is never destroyed, so nothing of it is freed at exit after SDL has
// gone; a test starts from a fresh one with `platform = Platform{}`.
extern Platform& platform;

// Chooses the device: start-up, before anything of it is used.
void use_platform(const PlatformDriver& driver);
