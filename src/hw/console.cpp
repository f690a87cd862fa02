/*
 * Works out which handheld the program runs on from the kernel's CPU description and a device
 * probe, then prepares SDL's video environment and the input devices for it. tell_console gathers
 * the signs, has them judged and stores the answer in platform.console; open_console_devices comes
 * later, before SDL starts, because SDL reads the environment variables it sets. Both go through
 * platform.driver and do nothing when that driver tells no console. The parsing and the judging
 * touch no device, so they depend on their arguments alone.
 */
#include "hw/console.h"

#include "hw/console_buttons.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// /proc/cpuinfo is a few hundred bytes; anything longer is not what the kernel writes.
constexpr std::size_t kCpuinfoLimit = 64 * 1024;

// Unknown means that no sign named a core, Other that a part number was read and is neither of the
// two; console_of answers None for both.
enum class Core { Unknown, Arm920t, Arm926ejs, Other };

// For text that is all blanks, first stops at the end and last.base() at the beginning, so the
// comparison fails and the result is empty instead of a reversed range.
std::string trimmed(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    const auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); });
    return first < last.base() ? std::string(first, last.base()) : std::string();
}

// Only text is lowered, so name must be given in lower case or it never matches.
bool names(const std::string& text, const char* name) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(name) != std::string::npos;
}

// A part number outranks the processor text: with 0x926 present the text is not looked at, and an
// unfamiliar part is Other even if the text says arm920t.
Core core_of(const ConsoleSigns& signs) {
    if (signs.cpu_part) {
        if (*signs.cpu_part == 0x920) return Core::Arm920t;
        if (*signs.cpu_part == 0x926) return Core::Arm926ejs;
        return Core::Other;
    }
    if (names(signs.processor, "arm920t")) return Core::Arm920t;
    if (names(signs.processor, "arm926ej")) return Core::Arm926ejs;
    return Core::Unknown;
}

std::string read_device_text(const char* path) {
    const int fd = platform.driver.open_device(path);
    if (fd < 0) return "";
    std::string text;
    char chunk[1024];
    ssize_t got;
    // The limit is tested before each read, so the text can pass it by up to one chunk less a
    // byte. A read error ends the loop like the end of the file, keeping what came before.
    while (text.size() < kCpuinfoLimit && (got = read(fd, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

bool device_opens(const char* path) {
    const int fd = platform.driver.open_device(path);
    if (fd < 0) return false;
    close(fd);
    return true;
}

}  // namespace

ConsoleSigns cpuinfo_signs(const std::string& cpuinfo) {
    ConsoleSigns signs;
    std::size_t start = 0;
    while (start < cpuinfo.size()) {
        std::size_t end = cpuinfo.find('\n', start);
        if (end == std::string::npos) end = cpuinfo.size();
        const std::string line = cpuinfo.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Trimming removes the tabs the kernel pads its keys with, without which the exact
        // comparisons below would fail.
        const std::string key = trimmed(line.substr(0, colon));
        const std::string value = trimmed(line.substr(colon + 1));
        if (key == "Hardware") {
            signs.hardware = value;
        } else if (key == "CPU part") {
            char* rest = nullptr;
            // Base 0 follows the prefix: "0x926" is read as hexadecimal, while a bare "926" would
            // be decimal, 0x39e, and match no known core.
            const unsigned long part = std::strtoul(value.c_str(), &rest, 0);
            // Trailing text or a value above 0xfff leaves cpu_part unset, so core_of falls back on
            // the processor text.
            if (!value.empty() && rest && *rest == '\0' && part <= 0xfff) signs.cpu_part = static_cast<unsigned>(part);
        } else if ((key == "Processor" || key == "model name") && signs.processor.empty()) {
            signs.processor = value;
        }
    }
    return signs;
}

Console console_of(const ConsoleSigns& signs) {
    switch (core_of(signs)) {
        case Core::Arm920t:
            // These names are ruled out first because "GP2X Wiz" also contains "gp2x" and would
            // pass the next test in spite of its different core.
            if (names(signs.hardware, "wiz") || names(signs.hardware, "caanoo")) return Console::None;
            return names(signs.hardware, "gp2x") || names(signs.hardware, "mmsp2") ? Console::Gp2x : Console::None;
        case Core::Arm926ejs:
            // Both of the Pollux's consoles were sold as "GP2X Wiz" and "GP2X Caanoo".
            if (names(signs.hardware, "caanoo")) return Console::Caanoo;
            if (names(signs.hardware, "wiz")) return Console::Wiz;
            // Reached only when the name holds neither "caanoo" nor "wiz", so a plain "gp2x" on
            // this core is settled by the button device.
            if (names(signs.hardware, "pollux") || names(signs.hardware, "gp2x"))
                return signs.gpio_device ? Console::Wiz : Console::Caanoo;
            return Console::None;
        default:
            return Console::None;
    }
}

const char* console_name(Console console) {
    switch (console) {
        case Console::Gp2x: return "GP2X";
        case Console::Wiz: return "Wiz";
        case Console::Caanoo: return "Caanoo";
        default: return "none";
    }
}

void tell_console() {
    platform.console = Console::None;
    if (!platform.driver.tells_console) return;
    ConsoleSigns signs = cpuinfo_signs(read_device_text("/proc/cpuinfo"));
    // Must come before console_of, since cpuinfo_signs leaves this sign false and an undecided
    // board would then be taken for a Caanoo.
    signs.gpio_device = device_opens(kWizButtonDevice);
    platform.console = console_of(signs);
    char part[16] = "none";
    if (signs.cpu_part) std::snprintf(part, sizeof part, "0x%03x", *signs.cpu_part);
    if (platform.console == Console::None)
        std::fprintf(stderr, "Console: not a GP2X, Wiz or Caanoo (Hardware \"%s\", CPU part %s, Processor \"%s\")\n",
                     signs.hardware.c_str(), part, signs.processor.c_str());
    else
        std::fprintf(stderr, "Console: %s (Hardware \"%s\", CPU part %s)\n", console_name(platform.console),
                     signs.hardware.c_str(), part);
}

std::string open_console_devices(const char* chosen_driver, const char* framebuffer) {
    if (!platform.driver.tells_console) return "";
    if (!chosen_driver || !*chosen_driver) {
        // Overwriting also replaces a variable that is set but empty. chosen_driver is updated
        // with it so that the framebuffer branch below is taken.
        setenv("SDL_VIDEODRIVER", "fbcon", 1);
        chosen_driver = "fbcon";
    }
    if (std::strcmp(chosen_driver, "fbcon") == 0) {
        // The consoles have no mouse, which SDL's framebuffer driver otherwise insists on.
        setenv("SDL_NOMOUSE", "1", 0);
        // An empty name counts as none given. The device is opened only to find out whether it can
        // be, and is closed again at once.
        const char* device = framebuffer && *framebuffer ? framebuffer : "/dev/fb0";
        const int fd = platform.driver.open_device(device);
        if (fd < 0) return std::string("Couldn't open the framebuffer ") + device + ": " + std::strerror(errno);
        close(fd);
    }
    // Reached with any other video driver too, which skips the framebuffer check but still needs
    // the buttons.
    return open_console_buttons();
}
