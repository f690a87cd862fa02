#pragma once
// The settings screen's picture: the rows of settings, each with where its value comes from, the
// preview of the skin on the skin row, a line of hints or of why a change was refused. Its look is
// the skin's settings element where the skin has one, and this layout's own where it leaves
// something out (a plain panel, the dialog's fonts), so that every skin has the screen.
#include "config/skin_records.h"

#include <SDL/SDL.h>

#include <string>
#include <vector>

struct SettingsRow {
    std::string label;
    std::string value;
    std::string source;  // "configuration", "settings", "skin"
};

struct SettingsView {
    std::vector<SettingsRow> rows;
    int selected = 0;
    SDL_Surface* preview = nullptr;  // fitted into the preview box; none: the name stands there
    std::string preview_name;
    std::string preview_size;        // "160x120", or "no preview"
    std::string message;             // why the last change was refused; empty: the hints show
};

// The box the preview is fitted into where the skin gives none.
inline constexpr SDL_Rect kSettingsPreviewBox{180, 8, 128, 96};
// The preview's longer side at most; a skin's own box may ask for less.
inline constexpr int kSettingsPreviewMax = 160;

// The box the look fits the preview into.
SDL_Rect settings_preview_box(const SettingsLook& look);
// Draws the whole screen.
void draw_settings_screen(SDL_Surface* screen, const SettingsView& view, const SettingsLook& look,
                          const Dialog& dialog);
