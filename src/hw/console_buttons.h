#pragma once
// The consoles' buttons, read as each console's own software reads them, and handed to the
// front-end as button events of the console's numbering (hw/joystick.h: button n is bit n of the
// GP2X's button word, 19 buttons), so that every loop reads them as it reads any button:
// - GP2X: the MMSP2's GPIO pin levels through a register window kept mapped, low while pressed:
//   port M's bits 0 to 7 are the stick's eight directions, port C's bits 8 to 15 START, SELECT,
//   L, R, A, B, X and Y, port D's bits 7 and 6 volume up and down and bit 11 the stick click.
// - Wiz: /dev/GPIO, whose read gives the 32-bit button word itself, set while pressed.
// - Caanoo: its joystick device /dev/input/js0 (Linux's joystick interface), buttons 0 to 10 A,
//   X, B, Y, L, R, HOME, HOLD, HELP I, HELP II and the stick click; axes 0 and 1 the stick.
// A button held when the source is opened (the one that started the front-end) gives no press.
#include "hw/platform.h"

#include <cstdint>
#include <string>

inline constexpr int kConsoleButtonCount = 19;
inline constexpr std::uint32_t kConsoleButtonMask = (1u << kConsoleButtonCount) - 1;
inline constexpr const char* kWizButtonDevice = "/dev/GPIO";
inline constexpr const char* kCaanooButtonDevice = "/dev/input/js0";

// Byte offsets of the GP2X's GPIO pin-level registers in the MMSP2 register window (16 bits each).
inline constexpr std::size_t kGp2xPortC = 0x1184;
inline constexpr std::size_t kGp2xPortD = 0x1186;
inline constexpr std::size_t kGp2xPortM = 0x1198;

// One event of Linux's joystick interface, as read(2) gives it.
struct JoystickEvent {
    std::uint32_t time;  // milliseconds
    std::int16_t value;  // a button: 1 pressed, 0 released; an axis: -32767 to 32767
    std::uint8_t type;   // kJoystickButton or kJoystickAxis, with kJoystickInit for the state at open
    std::uint8_t number;
};
static_assert(sizeof(JoystickEvent) == 8, "the kernel's struct js_event is 8 bytes");
inline constexpr std::uint8_t kJoystickButton = 0x01;
inline constexpr std::uint8_t kJoystickAxis = 0x02;
inline constexpr std::uint8_t kJoystickInit = 0x80;

// The GP2X's button word from its GPIO registers.
std::uint32_t gp2x_button_word(const volatile std::uint16_t* regs16);
// The Caanoo's button word after one event of its joystick device; an event of no button or
// axis it has leaves the word as it was.
std::uint32_t caanoo_button_word(std::uint32_t word, const JoystickEvent& event);

// Opens the buttons of platform.console (nothing for none) and reads what is held. "" when they
// are open or there are none; else the line naming what cannot be opened.
std::string open_console_buttons();
// Reads the buttons and puts a button-up event for each one let go, then a button-down event
// for each one pressed since the last reading, into the event queue (the device's push_event).
// Nothing while no buttons are open.
void poll_console_buttons();
void close_console_buttons();
