#pragma once
// The letter jump of a listing sorted by name: START (Return on a desktop) opens a grid of the
// initials, 9 across and 3 down, on the selected entry's initial and goes to its first entry; the stick moves by one letter
// left and right and by a row (9 letters) up and down, R and L by 3 letters, each running round
// the 27, and passing on over initials without entries; the selection follows to the first entry
// of the chosen initial. Where every initial has entries, any is three moves away at most (every
// distance round 27 is a sum of at most one of +-9, +-3 and +-1).
// B or START keeps the selection and closes the grid, X puts the selection back and closes it.
#include <SDL/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The initials in the grid's order: "#" stands for digits and every other first character.
inline constexpr char kJumpLetters[] = "#ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int kJumpLetterCount = 27;
inline constexpr int kJumpColumns = 9;

struct ContentItem;

// The index in kJumpLetters of a name's initial: a Latin letter's base letter, with or without
// diacritics ("Éclair" under E), else "#" (digits, signs, every other script).
int jump_letter_of(const std::string& name);
// The initials that entries of the listing have, bit i for kJumpLetters[i]. The grid dims the
// others, and the moves pass over them.
std::uint32_t jump_letters_present(const std::vector<ContentItem>& content);
// The entry the letter jumps to: the first of the nearest initial at or after letter (the last
// entry when every initial comes before it); -1 for an empty list.
int jump_target(const std::vector<ContentItem>& content, int letter);

// The initials of the open jump's listing, as jump_letters_present finds them, kept from the
// jump's opening until a listing's contents are rendered again; 0 while the jump is closed.
std::uint32_t open_jump_letters();

// Whether START opens the jump in the current menu: a listing (the bookmark layer or a file
// manager pane) sorted by name, with entries.
bool letter_jump_available();
// Opens the jump on the selected entry's initial, and goes to its first entry.
void open_letter_jump();
// Takes a press while the jump is open: true when it took it (every press does).
bool letter_jump_press(const SDL_Event& event);
