#pragma once
// The on-screen keyboard.
#include "config/skin_records.h"

#include <SDL/SDL.h>

#include <optional>
#include <string>
#include <vector>

// Lets the user edit initial on the keyboard's layouts; nothing when cancelled.
std::optional<std::string> edit_text(SDL_Surface* screen, const std::string& initial,
                                     const Dialog& dialog, std::vector<Menu>& layouts);
