#include "render/dialog.h"

#include "config/log.h"
#include "hw/joystick.h"
#include "hw/video.h"
#include "model.h"
#include "render/primitives.h"
#include "render/surface.h"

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

Piece piece(const DialogImage& p) {
    SDL_Surface* image = p.image.get();
    return Piece{image, image ? image->w : 0, image ? image->h : 0, p.offset.x, p.offset.y};
}

// Further than this from the picture nothing shows, and SDL's 16-bit coordinates do not wrap.
constexpr long long kFar = 16384;

int place(long long coordinate) { return static_cast<int>(std::clamp(coordinate, -kFar, kFar)); }

void draw(SDL_Surface* destination, const Piece& p, long long x, long long y) {
    if (p.image) draw_surface(destination, p.image, place(x), place(y), 255, nullptr);
}

void draw_cut(SDL_Surface* destination, const Piece& p, long long x, long long y, long long w, long long h) {
    if (!p.image) return;
    SDL_Rect source{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
    draw_surface(destination, p.image, place(x), place(y), 255, &source);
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

std::vector<std::string> split_lines(const std::string& message) {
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
    const Piece topleft = piece(dialog.topleft);
    const Piece top = piece(dialog.top);
    const Piece topright = piece(dialog.topright);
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
    const Piece left = piece(dialog.left);
    const Piece center = piece(dialog.center);
    const Piece right = piece(dialog.right);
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
    const Piece bottomleft = piece(dialog.bottomleft);
    const Piece bottom = piece(dialog.bottom);
    const Piece bottomright = piece(dialog.bottomright);
    draw(destination, bottomleft, x - bottomleft.w + bottomleft.ox, y + h + bottomleft.oy);
    draw_edge(destination, bottom, dialog.bottom.mode == 1, w, x, y + h + bottom.oy);
    draw(destination, bottomright, x + w + bottomright.ox, y + h + bottomright.oy);
    std::fprintf(stderr, "... SUCCESS\n");
}

int show_dialog(SDL_Surface* screen, const std::string& title, const std::string& message,
                const Dialog& dialog) {
    std::fprintf(stderr, "*** BUILDING DIALOG\n");
    const SDL_PixelFormat* format = screen->format;
    Surface picture(SDL_CreateRGBSurface(SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_HWSURFACE, 320, 240,
                                         format->BitsPerPixel, format->Rmask, format->Gmask,
                                         format->Bmask, format->Amask));
    if (!picture) return 0;
    draw_surface(picture.get(), screen, 0, 0, 128, nullptr);

    std::vector<std::string> lines = split_lines(message);
    if (lines.size() > kMaxDialogLines) lines.resize(kMaxDialogLines);
    TTF_Font* message_face = dialog.message.font.get();
    int width = 0;
    int line_height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int w = 0;
        int h = 0;
        if (message_face) TTF_SizeText(message_face, lines[i].c_str(), &w, &h);
        if (w > width) width = w;
        line_height = h;
        const char* next = i + 1 < lines.size() ? lines[i + 1].c_str() : "(null)";
        std::fprintf(stderr, "*** Linecount: %d LINE: %s\n", static_cast<int>(i + 1), next);
    }

    int height = line_height * static_cast<int>(lines.size());
    const Piece top = piece(dialog.top);
    const Piece left = piece(dialog.left);
    if (dialog.top.mode == 1 && top.w > 0) width = width / top.w * top.w;
    if (dialog.left.mode == 1 && left.h > 0) height = height / left.h * left.h;
    const int y = 120 - height / 2;
    const int x = 160 - width / 2;
    draw_dialog_frame(picture.get(), width, height, x, y, dialog);

    if (TTF_Font* label_face = dialog.label.font.get())
        draw_text(picture.get(), label_face, dialog.label.foreground, dialog.label.background,
                  place(static_cast<long long>(x) + dialog.labeloffset.x),
                  place(static_cast<long long>(y) + dialog.labeloffset.y), title, nullptr, dialog.label.mode, 0);
    if (message_face) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const long long line_y = static_cast<long long>(y) + dialog.messageoffset.y +
                                     static_cast<long long>(i) * line_height;
            // Lines outside the screen are not rendered: they would not show.
            if (line_y >= 240 || line_y + line_height <= 0) continue;
            draw_text(picture.get(), message_face, dialog.message.foreground, dialog.message.background,
                      place(160LL + dialog.messageoffset.x), static_cast<int>(line_y), lines[i], nullptr,
                      dialog.message.mode, 1);
        }
    }

    std::fprintf(stderr, "*** DIALOG MAIN LOOP:");
    flush_log();  // the dialog waits for the user: what led to it is in the log by then
    int answer = 0;
    bool finished = false;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!translate_joystick_event(event)) continue;
            const bool key = event.type == SDL_KEYDOWN;
            const bool button = event.type == SDL_JOYBUTTONDOWN;
            const bool yes = (key && event.key.keysym.sym == SDLK_c) ||
                             (button && event.jbutton.button == kButtonB);
            const bool no = (key && event.key.keysym.sym == SDLK_x) ||
                            (button && event.jbutton.button == kButtonX);
            if (yes) answer = 1;
            if (no) answer = 0;
            if (yes || no || event.type == SDL_QUIT) finished = true;
        }
        draw_surface(screen, picture.get(), 0, 0, 255, nullptr);
        flip_screen(screen);
        if (finished) {
            // The dialog took the input: the press that opened it is no longer held in the
            // main loop, so it does not repeat and open the dialog again.
            model.shell.held = false;
            model.shell.repeat_delay = 500;
            return answer;
        }
    }
}
