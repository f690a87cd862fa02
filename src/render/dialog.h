#pragma once
// The skinned dialog's picture and the frame it is drawn in. Waiting for the answer is the
// shell's (shell/dialog.h).
#include "config/skin_records.h"
#include "hw/surface.h"

#include <SDL/SDL.h>

#include <string>
#include <vector>

// Draws the nine frame pieces around the content rectangle (X, Y, W, H).
void draw_dialog_frame(SDL_Surface* destination, int w, int h, int x, int y, const Dialog& dialog);

// The message's lines as shown and the box around them, centred on the screen. A line wider than
// the room inside the frame is broken so that the box fits on the screen, and lines beyond its
// height are left out; a message that fits is laid out as written. Logs each line measured.
struct DialogLayout {
    std::vector<std::string> lines;
    int line_height = 0;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
DialogLayout lay_out_dialog(const std::string& message, const Dialog& dialog);

// Copies the screen onto picture at half its brightness; the screen is left as it was.
void draw_darkened(SDL_Surface* picture, SDL_Surface* screen);

// A strip across the screen's bottom 16 rows, opaque in the font's background colour, with the
// buttons of what is shown ("B Yes     X No") centred in it in the font, over whatever hints the
// screen under a dialog or the keyboard showed there.
void draw_hint_strip(SDL_Surface* picture, const Font& font, const std::string& hints);
// The buttons a question's dialog answers to: "B OK" for a message that is only told (its text
// ends in "B=OK"), else "B Yes     X No".
std::string dialog_hints(const std::string& message);

// The dialog's picture: the darkened screen, the framed box, the title and the message lines.
// Nothing when no surface can be made.
Surface compose_dialog(SDL_Surface* screen, const std::string& title, const std::string& message,
                       const Dialog& dialog);
