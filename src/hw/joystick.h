#pragma once
// The console's buttons, and joysticks that are not the console's read in its numbering.
#include <SDL/SDL.h>

// Button n of the console is bit n of its GPIO word, as its SDL joystick driver numbers them.
inline constexpr Uint8 kButtonUp = 0;
inline constexpr Uint8 kButtonUpLeft = 1;
inline constexpr Uint8 kButtonLeft = 2;
inline constexpr Uint8 kButtonDownLeft = 3;
inline constexpr Uint8 kButtonDown = 4;
inline constexpr Uint8 kButtonDownRight = 5;
inline constexpr Uint8 kButtonRight = 6;
inline constexpr Uint8 kButtonUpRight = 7;
inline constexpr Uint8 kButtonStart = 8;
inline constexpr Uint8 kButtonSelect = 9;
inline constexpr Uint8 kButtonL = 10;
inline constexpr Uint8 kButtonR = 11;
inline constexpr Uint8 kButtonA = 12;
inline constexpr Uint8 kButtonB = 13;
inline constexpr Uint8 kButtonX = 14;
inline constexpr Uint8 kButtonY = 15;
inline constexpr Uint8 kButtonVolumeUp = 16;
inline constexpr Uint8 kButtonVolumeDown = 17;
inline constexpr Uint8 kButtonStickClick = 18;
// What another joystick's buttons beyond its eighth become: a press that no action answers.
inline constexpr Uint8 kButtonUnmapped = 19;
// The `which` of a button event already in the console's numbering, so a repeated copy pushed
// back into the queue is not read a second time.
inline constexpr Uint8 kTranslatedJoystick = 255;

// A button event already in the console's numbering (which is kTranslatedJoystick).
SDL_Event translated_button_event(Uint8 button, bool pressed);

// Asks the device whether the opened joystick's events need translating (the console's has
// neither hat nor axes) and forgets where its axes pointed.
void detect_joystick_kind();

// Rewrites an event of another joystick, in place, as a button event in the console's numbering:
// buttons 0 to 7 become B, X, Y, A, L, R, SELECT, START; the hat and axes 0 and 1 become the
// stick (a direction pressed is a button-down, back to the middle a button-up). Returns false for
// an event to drop: an axis that moved within the direction it already pointed to, or another axis.
// Events of the console's joystick, and every event while no other joystick is open, pass unchanged.
// While the console's buttons are read by the front-end itself (hw/console_buttons.h), the events
// of SDL's own joysticks are dropped: on the Caanoo they would be the same buttons a second time.
bool translate_joystick_event(SDL_Event& event);
