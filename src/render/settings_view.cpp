/*
 * Paints the settings screen anew on each call and keeps nothing between calls.
 * draw_settings_screen lays down the panel and the look's image, then the title, the skin's state
 * or the refusal, the preview, the rows and the hints. The preview box and the line step taken
 * from the two fonts set the heights of what follows the title.
 */
#include "render/settings_view.h"

#include "render/primitives.h"

#include <algorithm>

namespace {

// The built-in layout's panel and frame colours.
constexpr SDL_Color kPanel{22, 34, 56, 0};
constexpr SDL_Color kFrame{207, 219, 235, 0};

Uint32 mapped(SDL_Surface* screen, SDL_Color colour) { return SDL_MapRGB(screen->format, colour.r, colour.g, colour.b); }

// The rectangle is taken by value because SDL_FillRect writes the clipped one back into its
// argument.
void fill(SDL_Surface* screen, SDL_Rect rect, SDL_Color colour) { SDL_FillRect(screen, &rect, mapped(screen, colour)); }

void outline(SDL_Surface* screen, const SDL_Rect& box, SDL_Color colour) {
    fill(screen, SDL_Rect{box.x, box.y, box.w, 1}, colour);
    fill(screen, SDL_Rect{box.x, static_cast<Sint16>(box.y + box.h - 1), box.w, 1}, colour);
    fill(screen, SDL_Rect{box.x, box.y, 1, box.h}, colour);
    fill(screen, SDL_Rect{static_cast<Sint16>(box.x + box.w - 1), box.y, 1, box.h}, colour);
}

// Gives 14 when the font cannot be measured, so that the step built from it stays above zero and
// can be divided by.
int line_height(const Font& font) {
    int w = 0, h = 0;
    return text_size(TextFace(font), "Ag", &w, &h) == 0 && h > 0 ? h : 14;
}

void text(SDL_Surface* screen, const Font& font, int x, int y, const std::string& words, int alignment = 0) {
    draw_text(screen, TextFace(font), font.foreground, font.background, x, y, words, nullptr, font.mode, alignment);
}

// The words in lines of at most width pixels, at most lines of them. A line breaks after a blank
// or a slash, so that a long path breaks between its folders; a piece wider than a line stands
// alone on one.
std::vector<std::string> wrapped(const Font& font, const std::string& words, int width, int lines) {
    auto trimmed = [](std::string line) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    };
    std::vector<std::string> out;
    std::string line;
    std::size_t at = 0;
    while (at < words.size() && static_cast<int>(out.size()) < lines) {
        std::size_t end = words.find_first_of(" /", at);
        // The blank or slash stays with the piece before it: "a/b c" gives "a/", "b " and "c".
        end = end == std::string::npos ? words.size() : end + 1;
        const std::string piece = words.substr(at, end - at);
        at = end;
        int w = 0, h = 0;
        // Measured without trailing blanks, so that they cannot force a break; a failed
        // measurement counts as fitting.
        if (!line.empty() && text_size(TextFace(font), trimmed(line + piece), &w, &h) == 0 && w > width) {
            out.push_back(trimmed(line));
            line = piece;
        } else {
            line += piece;
        }
    }
    // Once the limit is reached, the line being built and the words after it are dropped.
    if (!trimmed(line).empty() && static_cast<int>(out.size()) < lines) out.push_back(trimmed(line));
    return out;
}

}  // namespace

SDL_Rect settings_preview_box(const SettingsLook& look) {
    // Both sides must be positive; otherwise the look's box is passed over whole, its position
    // included.
    if (look.preview.w > 0 && look.preview.h > 0) return look.preview;
    return kSettingsPreviewBox;
}

void draw_settings_screen(SDL_Surface* screen, const SettingsView& view, const SettingsLook& look,
                          const Dialog& dialog) {
    if (!screen) return;
    // A clip left on the surface would limit the fill below as well.
    SDL_SetClipRect(screen, nullptr);
    fill(screen, SDL_Rect{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)}, kPanel);
    if (SDL_Surface* image = look.image.get()) draw_surface(screen, image, 0, 0, 255, nullptr);
    const Font& normal = look.normal.font ? look.normal : dialog.message;
    const Font& selected = look.selected.font ? look.selected : dialog.label;

    text(screen, selected, 12, 10, "Settings");
    // The taller font sets the step, so rows keep their places as the selection moves.
    const int step = std::max(line_height(normal), line_height(selected)) + 2;
    const SDL_Rect box = settings_preview_box(look);
    // Beside the preview: the skin shown and its preview's size, or why the last change was refused.
    const int room = std::max(40, box.x - 20);
    if (view.message.empty()) {
        text(screen, normal, 12, 10 + step, "Skin: " + view.preview_name);
        text(screen, normal, 12, 10 + 2 * step, view.preview_size);
    } else {
        int line_y = 10 + step;
        // As many lines as fit above the rows, and at least one: with the built-in box and a step
        // of 16, (8 + 96 + 8 - 26) / 16 gives 5.
        for (const std::string& line : wrapped(normal, view.message, room, std::max(1, (box.y + box.h + 8 - line_y) / step))) {
            text(screen, normal, 12, line_y, line);
            line_y += step;
        }
    }

    // The frame lies one pixel outside the box, 130x98 around 128x96, so the preview does not
    // cover it.
    if (!look.image.named()) outline(screen, SDL_Rect{static_cast<Sint16>(box.x - 1), static_cast<Sint16>(box.y - 1),
                                                      static_cast<Uint16>(box.w + 2), static_cast<Uint16>(box.h + 2)},
                                     kFrame);
    if (view.preview) {
        // A preview larger than the box is centred too: 160x120 in the built-in box starts at 164,
        // -4, and the clip keeps the overhang off the texts.
        SDL_SetClipRect(screen, &box);
        draw_surface(screen, view.preview, box.x + (box.w - view.preview->w) / 2, box.y + (box.h - view.preview->h) / 2,
                     255, nullptr);
        SDL_SetClipRect(screen, nullptr);
    } else {
        // A skin without a preview shows its name.
        text(screen, normal, box.x + box.w / 2, box.y + box.h / 2 - step / 2, view.preview_name, 1);
    }

    int y = box.y + box.h + 8;
    for (std::size_t i = 0; i < view.rows.size(); ++i, y += step) {
        const SettingsRow& row = view.rows[i];
        const bool chosen = static_cast<int>(i) == view.selected;
        const Font& font = chosen ? selected : normal;
        // Filled before the row's texts, which it would otherwise cover.
        if (chosen) fill(screen, SDL_Rect{6, static_cast<Sint16>(y - 1), 308, static_cast<Uint16>(step)}, font.background);
        text(screen, font, 12, y, row.label);
        text(screen, font, 100, y, (chosen ? "< " : "") + row.value + (chosen ? " >" : ""));
        text(screen, font, 308, y, row.source, 2);
    }
    // What the buttons do.
    text(screen, normal, 160, std::min(y + 2, screen->h - step), "B wear skin   Y configuration's   X back", 1);
}
