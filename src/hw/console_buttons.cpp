/*
 * Reduces the button hardware of three handhelds to one bit word and turns each change of that
 * word into button events. The state between passes lives in platform.buttons: the source, its
 * descriptor or register window, and the word last reported. open_console_buttons() has to succeed
 * before poll_console_buttons() reads a device; after that, readings are compared with the stored
 * word in publish(). The GP2X and Wiz deliver whole words, while the Caanoo's is built up event by
 * event.
 */
#include "hw/console_buttons.h"

#include "hw/joystick.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Port D's lines of the buttons beyond Y.
constexpr int kGp2xVolumeUpLine = 7;
constexpr int kGp2xVolumeDownLine = 6;
constexpr int kGp2xClickLine = 11;

// The Caanoo's joystick buttons in the console's numbering; HOME and HOLD have none.
constexpr int kNoButton = -1;
constexpr int kCaanooButtons[] = {kButtonA, kButtonX, kButtonB, kButtonY, kButtonL, kButtonR,
                                  kNoButton, kNoButton, kButtonSelect, kButtonStart, kButtonStickClick};

// An axis counts as pressed past half its travel, as another joystick's does (hw/joystick.cpp).
constexpr int kAxisThreshold = 16384;

// Enough for every event a pass can bring; the rest waits for the next pass.
constexpr int kMaxReadsPerPoll = 16;

constexpr std::uint32_t bit(int n) { return 1u << n; }

std::uint32_t stick_bits(std::int16_t value, int negative, int positive) {
    if (value < -kAxisThreshold) return bit(negative);
    if (value > kAxisThreshold) return bit(positive);
    return 0;
}

// Sends only the differences from the stored word: going from 0x1000 (A) to 0x2000 (B), released
// is 0x1000 and pressed is 0x2000, so A goes up and then B goes down.
void publish(std::uint32_t word) {
    ConsoleButtons& buttons = platform.buttons;
    word &= kConsoleButtonMask;
    const std::uint32_t released = buttons.word & ~word;
    const std::uint32_t pressed = word & ~buttons.word;
    buttons.word = word;
    // Releases first: a press that follows in the same reading is the one held afterwards.
    for (const auto& [changed, down] : {std::pair{released, false}, std::pair{pressed, true}})
        for (int n = 0; n < kConsoleButtonCount; ++n)
            if (changed & bit(n)) {
                SDL_Event event = translated_button_event(static_cast<Uint8>(n), down);
                platform.driver.push_event(&event);
            }
}

// Leaves word untouched on a failed or short read, so the caller's last known state stands.
bool read_wiz_word(int fd, std::uint32_t& word) {
    std::uint32_t value = 0;
    if (read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return false;
    word = value & kConsoleButtonMask;
    return true;
}

// Each event is published by itself, so a press and its release that arrive in one pass both give
// an event.
void poll_caanoo(ConsoleButtons& buttons) {
    JoystickEvent events[16];
    for (int reads = 0; reads < kMaxReadsPerPoll; ++reads) {
        const ssize_t got = read(buttons.fd, events, sizeof events);
        // The console's device is opened non-blocking, so having no event waiting ends the pass
        // here, just as a failed read does.
        if (got <= 0) return;
        const std::size_t count = static_cast<std::size_t>(got) / sizeof(JoystickEvent);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t word = caanoo_button_word(buttons.word, events[i]);
            // The state at open is what was held before: no press.
            if (events[i].type & kJoystickInit) buttons.word = word;
            else publish(word);
        }
        if (static_cast<std::size_t>(got) < sizeof events) return;
    }
}

std::string device_line(const char* device) {
    return std::string("Couldn't open the buttons' device ") + device + ": " + std::strerror(errno);
}

}  // namespace

std::uint32_t gp2x_button_word(const volatile std::uint16_t* regs16) {
    // The pins read low while pressed, so they are inverted; the cast drops the upper bits that ~
    // sets after promotion to int. Port C at 0xefff becomes 0x1000, button A.
    const std::uint32_t c = static_cast<std::uint16_t>(~regs16[kGp2xPortC / 2]);
    const std::uint32_t d = static_cast<std::uint16_t>(~regs16[kGp2xPortD / 2]);
    const std::uint32_t m = static_cast<std::uint16_t>(~regs16[kGp2xPortM / 2]);
    // Both halves already stand at their button numbers; only port D's lines have to be moved.
    std::uint32_t word = (m & 0x00ff) | (c & 0xff00);
    if (d & bit(kGp2xVolumeUpLine)) word |= bit(kButtonVolumeUp);
    if (d & bit(kGp2xVolumeDownLine)) word |= bit(kButtonVolumeDown);
    if (d & bit(kGp2xClickLine)) word |= bit(kButtonStickClick);
    return word;
}

std::uint32_t caanoo_button_word(std::uint32_t word, const JoystickEvent& event) {
    const std::uint8_t type = event.type & static_cast<std::uint8_t>(~kJoystickInit);
    if (type == kJoystickButton) {
        if (event.number >= std::size(kCaanooButtons) || kCaanooButtons[event.number] == kNoButton) return word;
        const std::uint32_t b = bit(kCaanooButtons[event.number]);
        return event.value ? word | b : word & ~b;
    }
    if (type == kJoystickAxis && event.number <= 1) {
        const bool horizontal = event.number == 0;
        // Both directions of the axis are cleared first: with left held (0x04), a value of 20000
        // gives 0x40, right alone.
        const std::uint32_t both = horizontal ? bit(kButtonLeft) | bit(kButtonRight) : bit(kButtonUp) | bit(kButtonDown);
        const std::uint32_t now = horizontal ? stick_bits(event.value, kButtonLeft, kButtonRight)
                                             : stick_bits(event.value, kButtonUp, kButtonDown);
        return (word & ~both) | now;
    }
    return word;
}

std::string open_console_buttons() {
    close_console_buttons();
    ConsoleButtons& buttons = platform.buttons;
    switch (platform.console) {
        case Console::Gp2x:
            if (!platform.driver.open_register_window(buttons.window))
                return "Couldn't read the buttons: the GP2X's GPIO registers cannot be mapped through /dev/mem";
            // Stored without publish(), so a button held now gives no press, though its release is
            // still reported.
            buttons.word = gp2x_button_word(buttons.window.regs16) & kConsoleButtonMask;
            break;
        case Console::Wiz:
            buttons.fd = platform.driver.open_device(kWizButtonDevice);
            if (buttons.fd < 0) return device_line(kWizButtonDevice);
            read_wiz_word(buttons.fd, buttons.word);
            break;
        case Console::Caanoo:
            // Nothing is read here: the joystick interface sends the held state as init events,
            // which poll_caanoo() stores without a press.
            buttons.fd = platform.driver.open_device(kCaanooButtonDevice);
            if (buttons.fd < 0) return device_line(kCaanooButtonDevice);
            break;
        default:
            return "";
    }
    // Set only after success; the failed returns above leave the source as the reset made it.
    buttons.source = platform.console;
    return "";
}

void poll_console_buttons() {
    ConsoleButtons& buttons = platform.buttons;
    switch (buttons.source) {
        case Console::Gp2x:
            publish(gp2x_button_word(buttons.window.regs16));
            break;
        case Console::Wiz: {
            // Read into a copy, because publish() needs the old word in buttons.word to find the
            // changes.
            std::uint32_t word = buttons.word;
            if (read_wiz_word(buttons.fd, word)) publish(word);
            break;
        }
        case Console::Caanoo:
            poll_caanoo(buttons);
            break;
        default:
            break;
    }
}

void close_console_buttons() {
    ConsoleButtons& buttons = platform.buttons;
    if (buttons.window.regs16 || buttons.window.mem_fd >= 0) platform.driver.close_register_window(buttons.window);
    if (buttons.fd >= 0) close(buttons.fd);
    // Forgets the held word as well, without sending releases for it.
    buttons = ConsoleButtons{};
}
