#include "render/dialog.h"

#include "config/text_characters.h"
#include "render/primitives.h"
#include "render/text_fit.h"
#include "hw/surface.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A message shows at most this many lines; the lines after them are left out.
constexpr std::size_t kMaxDialogLines = 1024;

// A piece's size and offset. The offsets come from the skin and may be anything an int holds, so
// positions are worked out in 64 bits and handed to SDL only once they are near the picture.
struct Piece {
    SDL_Surface* image;
    long long w;
    long long h;
    long long ox;
    long long oy;
};

Piece piece_of(const DialogImage& p) {
    SDL_Surface* image = p.image.get();
    return Piece{image, image ? image->w : 0, image ? image->h : 0, p.offset.x, p.offset.y};
}

// Further than this from the picture nothing shows, and SDL's 16-bit coordinates do not wrap.
constexpr long long kFar = 16384;

int clamp_coordinate(long long coordinate) { return static_cast<int>(std::clamp(coordinate, -kFar, kFar)); }

void draw(SDL_Surface* destination, const Piece& p, long long x, long long y) {
    if (p.image) draw_surface(destination, p.image, clamp_coordinate(x), clamp_coordinate(y), 255, nullptr);
}

void draw_cut(SDL_Surface* destination, const Piece& p, long long x, long long y, long long w, long long h) {
    if (!p.image) return;
    SDL_Rect source{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
    draw_surface(destination, p.image, clamp_coordinate(x), clamp_coordinate(y), 255, &source);
}

// The steps k in [0, count) of a row of pieces at start + k * step (step above 0) that can land
// on a picture of the length: a piece further than kFar before or after it shows nothing.
struct Steps {
    long long first;
    long long end;
};
Steps visible_steps(long long count, long long start, long long step, long long length) {
    const long long first = std::max(0LL, (-kFar - start) / step);
    const long long end = std::min(count, (length + kFar - start) / step + 1);
    return {first, std::max(first, end)};
}

// A horizontal edge, tiled from X or cut to W around the screen's middle.
void draw_edge(SDL_Surface* destination, const Piece& p, bool tiled, int w, int x, long long y) {
    if (!p.image) return;
    if (tiled) {
        if (p.w <= 0) return;
        const Steps steps = visible_steps(w / p.w, x + p.ox, p.w, destination->w);
        for (long long k = steps.first; k < steps.end; ++k) draw(destination, p, x + k * p.w + p.ox, y);
    } else {
        draw_cut(destination, p, p.ox - w / 2 + 160, y, w, p.h);
    }
}

// Runs of "/" in a shown path ("folder//name") show as one.
std::string single_slashes(const std::string& message) {
    std::string shown;
    for (char c : message)
        if (c != '/' || shown.empty() || shown.back() != '/') shown += c;
    return shown;
}

// A line wider than the room is broken into lines that fit: after the last "/" or blank that
// fits, else after the last character that fits (never fewer than one).
// The line is cut where characters start, as UTF-8 (config/text_characters.h), so each part reads
// as the characters it showed in the whole.
void break_line(TextFace face, const std::string& line, int room, std::vector<std::string>& lines) {
    std::string rest = as_utf8(line);
    while (!rest.empty() && text_width(face, rest) > room) {
        const std::vector<std::size_t> starts = character_starts(rest);
        // The longest prefix that fits, by bisection: a prefix never gets narrower as it grows.
        std::size_t low = 1;
        std::size_t high = starts.size() - 1;
        while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            if (text_width(face, rest.substr(0, starts[middle])) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        low = starts[low];
        std::size_t cut = low;
        const std::size_t separator = rest.find_last_of("/ ", low - 1);
        if (separator != std::string::npos && separator + 1 < rest.size() && separator > 0) cut = separator + 1;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
    }
    if (!rest.empty()) lines.push_back(rest);
}

std::vector<std::string> message_lines(const std::string& message) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : message) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void draw_dialog_frame(SDL_Surface* destination, int w, int h, int x, int y, const Dialog& dialog) {
    std::fprintf(stderr, ". top .");
    const Piece topleft = piece_of(dialog.topleft);
    const Piece top = piece_of(dialog.top);
    const Piece topright = piece_of(dialog.topright);
    if (topleft.image)
        draw(destination, topleft, x - topleft.w + topleft.ox, y - topleft.h + topleft.oy);
    else
        std::fprintf(stderr, "*** ERROR RENDING thisdialog.TOPLEFT.IMAGE ***");

    const bool top_tiled = dialog.top.mode == 1;
    if (top_tiled) {
        std::fprintf(stderr, ". tile .");
    } else {
        std::fprintf(stderr, ". static .");
        if (!top.image) std::fprintf(stderr, "*** ERROR RENDING thisdialog.TOP.IMAGE ***");
    }
    draw_edge(destination, top, top_tiled, w, x, y - top.h + top.oy);
    draw(destination, topright, x + w + topright.ox, y - topright.h + topright.oy);

    std::fprintf(stderr, "... middle ...");
    const Piece left = piece_of(dialog.left);
    const Piece center = piece_of(dialog.center);
    const Piece right = piece_of(dialog.right);
    if (dialog.left.mode == 1) {
        // The rows are counted in the left piece's height; without it there is no row to draw.
        const long long rows = left.h > 0 ? h / left.h : 0;
        const Steps shown = rows > 0 ? visible_steps(rows, y + left.oy, left.h, destination->h) : Steps{0, 0};
        for (long long i = shown.first; i < shown.end; ++i) {
            const long long row_y = y + i * left.h + left.oy;
            draw(destination, left, x - left.w + left.ox, row_y);
            if (center.w > 0) {
                const Steps across = visible_steps(w / center.w, x + center.ox, center.w, destination->w);
                for (long long j = across.first; j < across.end; ++j)
                    draw(destination, center, x + j * center.w + center.ox, row_y);
            }
            draw(destination, right, static_cast<long long>(x) + w, row_y);
        }
    } else {
        draw_cut(destination, left, x - left.w + left.ox, y + left.oy, left.w, h);
        draw_cut(destination, center, x + center.ox, y + left.oy, w, h);
        draw_cut(destination, right, x + w, y + left.oy, right.w, h);
    }

    std::fprintf(stderr, "... bottom ...");
    const Piece bottomleft = piece_of(dialog.bottomleft);
    const Piece bottom = piece_of(dialog.bottom);
    const Piece bottomright = piece_of(dialog.bottomright);
    draw(destination, bottomleft, x - bottomleft.w + bottomleft.ox, y + h + bottomleft.oy);
    draw_edge(destination, bottom, dialog.bottom.mode == 1, w, x, y + h + bottom.oy);
    draw(destination, bottomright, x + w + bottomright.ox, y + h + bottomright.oy);
    std::fprintf(stderr, "... SUCCESS\n");
}

namespace {

long long frame_size(std::initializer_list<const DialogImage*> pieces, bool across) {
    long long size = 0;
    for (const DialogImage* p : pieces) {
        const SDL_Surface* image = p->image.get();
        if (image) size = std::max<long long>(size, across ? image->w : image->h);
    }
    return size;
}

}  // namespace

DialogLayout lay_out_dialog(const std::string& message, const Dialog& dialog) {
    DialogLayout layout;
    const TextFace face(dialog.message);
    // The room inside the frame of a box centred on the screen.
    const long long side = std::max(frame_size({&dialog.topleft, &dialog.left, &dialog.bottomleft}, true),
                                    frame_size({&dialog.topright, &dialog.right, &dialog.bottomright}, true));
    const long long edge = std::max(frame_size({&dialog.topleft, &dialog.top, &dialog.topright}, false),
                                    frame_size({&dialog.bottomleft, &dialog.bottom, &dialog.bottomright}, false));
    const int room_w = static_cast<int>(std::max(1LL, 320 - 2 * side));
    const int room_h = static_cast<int>(std::max(0LL, 240 - 2 * edge));

    std::vector<std::string> lines;
    for (const std::string& line : message_lines(single_slashes(message))) {
        if (lines.size() >= kMaxDialogLines) break;
        break_line(face, line, room_w, lines);
    }
    if (lines.size() > kMaxDialogLines) lines.resize(kMaxDialogLines);

    int width = 0;
    int line_height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int w = 0;
        int h = 0;
        if (face) text_size(face, lines[i], &w, &h);
        if (w > width) width = w;
        line_height = h;
        const char* next = i + 1 < lines.size() ? lines[i + 1].c_str() : "(null)";
        std::fprintf(stderr, "*** Linecount: %d LINE: %s\n", static_cast<int>(i + 1), next);
    }
    // More lines than the screen holds: the first ones, a mark for those left out, and the last,
    // which holds the answer hint.
    if (line_height > 0 && static_cast<long long>(line_height) * static_cast<long long>(lines.size()) > room_h) {
        const std::size_t fit = static_cast<std::size_t>(room_h / line_height);
        if (fit >= 3) {
            const std::string last = lines.back();
            lines.resize(fit - 2);
            lines.push_back("...");
            lines.push_back(last);
        } else {
            lines.resize(fit);
        }
    }

    int height = line_height * static_cast<int>(lines.size());
    const Piece top = piece_of(dialog.top);
    const Piece left = piece_of(dialog.left);
    if (dialog.top.mode == 1 && top.w > 0) width = static_cast<int>(width / top.w * top.w);
    if (dialog.left.mode == 1 && left.h > 0) height = static_cast<int>(height / left.h * left.h);
    layout.lines = std::move(lines);
    layout.line_height = line_height;
    layout.w = width;
    layout.h = height;
    layout.y = 120 - height / 2;
    layout.x = 160 - width / 2;
    return layout;
}

void draw_hint_strip(SDL_Surface* picture, const Font& font, const std::string& hints) {
    if (!picture) return;
    SDL_Rect strip{0, static_cast<Sint16>(picture->h - 16), static_cast<Uint16>(picture->w), 16};
    const SDL_Color c = font.background;
    SDL_FillRect(picture, &strip, SDL_MapRGB(picture->format, c.r, c.g, c.b));
    if (TTF_Font* face = font.font.get())
        draw_text(picture, font, font.foreground, font.background, picture->w / 2,
                  picture->h - 8 - TTF_FontHeight(face) / 2, hints, nullptr, font.mode, 1);
}

std::string dialog_hints(const std::string& message) {
    const std::size_t end = message.find_last_not_of(" \n");
    const bool told = end != std::string::npos && end >= 3 && message.compare(end - 3, 4, "B=OK") == 0;
    return told ? "B OK" : "B Yes     X No";
}

void draw_darkened(SDL_Surface* picture, SDL_Surface* screen) {
    // The blit at half strength goes through the screen's surface alpha; the screen keeps its own.
    const Uint32 flags = screen->flags & (SDL_SRCALPHA | SDL_RLEACCEL);
    const Uint8 alpha = screen->format->alpha;
    draw_surface(picture, screen, 0, 0, 128, nullptr);
    SDL_SetAlpha(screen, flags, alpha);
}

Surface compose_dialog(SDL_Surface* screen, const std::string& title, const std::string& message,
                       const Dialog& dialog) {
    std::fprintf(stderr, "*** BUILDING DIALOG\n");
    const SDL_PixelFormat* format = screen->format;
    Surface picture(SDL_CreateRGBSurface(SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_HWSURFACE, 320, 240,
                                         format->BitsPerPixel, format->Rmask, format->Gmask,
                                         format->Bmask, format->Amask));
    if (!picture) return picture;
    draw_darkened(picture.get(), screen);

    // Under the box, which a message as high as the screen lays over it.
    draw_hint_strip(picture.get(), dialog.message, dialog_hints(message));
    const DialogLayout layout = lay_out_dialog(message, dialog);
    const int x = layout.x;
    const int y = layout.y;
    draw_dialog_frame(picture.get(), layout.w, layout.h, x, y, dialog);

    if (dialog.label.font)
        draw_text(picture.get(), dialog.label, dialog.label.foreground, dialog.label.background,
                  clamp_coordinate(static_cast<long long>(x) + dialog.labeloffset.x),
                  clamp_coordinate(static_cast<long long>(y) + dialog.labeloffset.y), title, nullptr, dialog.label.mode, 0);
    if (dialog.message.font) {
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            const long long line_y = static_cast<long long>(y) + dialog.messageoffset.y +
                                     static_cast<long long>(i) * layout.line_height;
            // Lines outside the screen are not rendered: they would not show.
            if (line_y >= 240 || line_y + layout.line_height <= 0) continue;
            draw_text(picture.get(), dialog.message, dialog.message.foreground, dialog.message.background,
                      clamp_coordinate(160LL + dialog.messageoffset.x), static_cast<int>(line_y), layout.lines[i], nullptr,
                      dialog.message.mode, 1);
        }
    }
    return picture;
}
