#pragma once
// Which console the program runs on. The GP2X is built on the MMSP2 (an ARM920T core), the Wiz
// and the Caanoo on the Pollux (an ARM926EJ-S core); each reads its buttons its own way and only
// the GP2X has the MMSP2's clock registers. The kernel names the board on /proc/cpuinfo's
// Hardware line and the core on its CPU part line (older kernels only on the Processor line);
// a console is recognised when both agree, and the Pollux's two are told apart by the Wiz's
// button device /dev/GPIO where the board's name does not say which it is.
#include "hw/platform.h"

#include <optional>
#include <string>

struct ConsoleSigns {
    std::string hardware;              // the Hardware line's value
    std::optional<unsigned> cpu_part;  // the CPU part line's value: 0x920 ARM920T, 0x926 ARM926EJ-S
    std::string processor;             // the Processor (or model name) line's value
    bool gpio_device = false;          // /dev/GPIO opens
};

// The signs of a /proc/cpuinfo text (gpio_device is left false).
ConsoleSigns cpuinfo_signs(const std::string& cpuinfo);
// The console the signs show: None unless the board's name and its core agree.
Console console_of(const ConsoleSigns& signs);
// "GP2X", "Wiz", "Caanoo", or "none" for Console::None.
const char* console_name(Console console);

// Start-up, before anything else: reads the signs through the device, keeps the console in
// platform.console and writes one line saying which it is. A device that tells no console (a
// desktop) is asked nothing and writes nothing.
void tell_console();

// Start-up, before SDL starts, on a device that tells consoles: the console build draws through
// SDL's framebuffer driver (chosen here where SDL_VIDEODRIVER chose none; chosen_driver is its
// value), whose device is framebuffer (SDL_FBDEV's value) or /dev/fb0, and reads the buttons of
// the console told (hw/console_buttons.h). The line naming the device that cannot be opened,
// or "" when everything is there.
std::string open_console_devices(const char* chosen_driver, const char* framebuffer);
