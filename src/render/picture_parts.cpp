/*
 * Draws pictures with alpha onto 16-bit screens from a prepared form that is kept between
 * drawings. draw_picture_parts asks picture_parts for that form, which is made again only when the
 * image or the destination has changed. For the 5-6-5 pair it is lists of opaque and blended runs,
 * copied or blended here; for other 16-bit pairs it is a copy that SDL codes into runs itself;
 * failing both, the image is drawn as it is. The same runs tell add_opaque_spans which stretches
 * of the screen a picture covers completely.
 */
#include "render/picture_parts.h"

#include "render/pixel_565.h"
#include "render/primitives.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The 32-bit format SDL_DisplayFormatAlpha gives, the one whose coding into runs is known to give
// the plain blit's pixels on a 16-bit screen.
bool display_alpha_format(const SDL_PixelFormat* f) {
    return f->BytesPerPixel == 4 && f->Amask == 0xff000000 && f->Gmask == 0x0000ff00 &&
           ((f->Rmask == 0x00ff0000 && f->Bmask == 0x000000ff) || (f->Rmask == 0x000000ff && f->Bmask == 0x00ff0000));
}

// The green mask tells the two layouts apart: 0x07e0 is six bits of green, 0x03e0 is five. Both
// may use a coded copy, but only the first can go on to have its runs drawn here.
bool sixteen_bit_screen(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 2 && f->Amask == 0 && (f->Gmask == 0x07e0 || f->Gmask == 0x03e0);
}

// SDL's 5-6-5 screen and the ARGB pictures SDL_DisplayFormatAlpha gives for it: the pair whose
// runs are drawn here, as SDL's plain blit between them lays each pixel over the screen.
bool runs_pair(const SDL_PixelFormat* image, const SDL_PixelFormat* screen) {
    return image->Rmask == 0x00ff0000 && image->Bmask == 0x000000ff && is_565(screen);
}

// The five bits of alpha the plain blit takes of a pixel: 0 it skips the pixel, 31 it copies it.
Uint32 blit_alpha(Uint32 p) { return p >> 27; }

// Splits each row into runs, left to right, with the pixels already converted for the screen.
// row_runs[y] is the index of row y's first run, and run.at is where the run's pixels start in
// opaque or blended, whichever its kind uses. Transparent pixels are stored nowhere: a row with
// alphas 0, 255, 255, 128 gives an opaque run at x 1 of length 2 and a blended one at x 3 of
// length 1.
void make_runs(PictureParts& parts, SDL_Surface* image) {
    SDL_LockSurface(image);
    const int w = image->w, h = image->h;
    parts.row_runs.reserve(static_cast<std::size_t>(h) + 1);
    for (int y = 0; y < h; ++y) {
        parts.row_runs.push_back(static_cast<Uint32>(parts.runs.size()));
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < w;) {
            const Uint32 alpha = blit_alpha(row[x]);
            if (alpha == 0) {
                ++x;
                continue;
            }
            // A run goes on while its pixels are of its kind: opaque, or partly transparent.
            const bool is_blended = alpha != 31;
            int end = x + 1;
            if (is_blended)
                while (end < w && blit_alpha(row[end]) != 0 && blit_alpha(row[end]) != 31) ++end;
            else
                while (end < w && blit_alpha(row[end]) == 31) ++end;
            PictureParts::Run run;
            run.x = static_cast<Uint16>(x);
            run.length = static_cast<Uint16>(end - x);
            run.is_blended = is_blended;
            const std::size_t n = static_cast<std::size_t>(end - x);
            if (is_blended) {
                run.at = static_cast<Uint32>(parts.blended.size());
                parts.blended.resize(run.at + n);
                Uint32* out = parts.blended.data() + run.at;
                for (std::size_t i = 0; i < n; ++i) {
                    const Uint32 p = row[x + static_cast<int>(i)];
                    // Green goes to bits 21-26, red to 11-15 and blue to 0-4, the layout of mask
                    // 0x07e0f81f, whose gap at bits 5-9 takes the five bits of alpha. 0x80ff8040
                    // has alpha 16 and becomes 0x0400fa08. draw_runs takes the two apart again
                    // with the same mask and shift, so these must change together.
                    out[i] = (((p & 0xfc00) << 11) + ((p >> 8) & 0xf800) + ((p >> 3) & 0x1f)) | blit_alpha(p) << 5;
                }
            } else {
                run.at = static_cast<Uint32>(parts.opaque.size());
                parts.opaque.resize(run.at + n);
                Uint16* out = parts.opaque.data() + run.at;
                for (std::size_t i = 0; i < n; ++i) {
                    const Uint32 p = row[x + static_cast<int>(i)];
                    // The upper bits of each colour are kept and the rest dropped: 0xffff8040
                    // becomes 0xfc08.
                    out[i] = static_cast<Uint16>(((p >> 8) & 0xf800) + ((p >> 5) & 0x7e0) + ((p >> 3) & 0x1f));
                }
            }
            parts.runs.push_back(run);
            x = end;
        }
    }
    // One entry more than there are rows, so that row_runs[y + 1] ends row y for the last row too;
    // an empty row has two equal entries.
    parts.row_runs.push_back(static_cast<Uint32>(parts.runs.size()));
    SDL_UnlockSurface(image);
    parts.has_runs = true;
    parts.bytes = parts.opaque.size() * 2 + parts.blended.size() * 4 + parts.runs.size() * sizeof(PictureParts::Run) +
                  parts.row_runs.size() * 4;
}

// Draws the source rectangle of the picture's runs at (x, y), clipped as SDL clips a blit: to
// the picture, then to the screen's clip rectangle.
void draw_runs(SDL_Surface* screen, const PictureParts& parts, int width, int height, int x, int y,
               const SDL_Rect& source) {
    // The runs do not hold the picture's size, so it is handed in; sx, sy is the first visible
    // pixel in the picture and dx, dy the place on the screen where it lands.
    BlitPart part;
    if (!clip_blit(screen->clip_rect, width, height, x, y, source, part)) return;
    const int sx = part.sx, sy = part.sy, dx = part.dx, dy = part.dy, w = part.w, h = part.h;
    // SDL refuses to blit onto a surface someone holds locked.
    if (screen->locked) return;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
    const int end = sx + w;
    for (int r = 0; r < h; ++r) {
        // The screen's pixel under the picture's column sx of this row.
        Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) + (dy + r) * screen->pitch) + dx;
        const std::size_t last = parts.row_runs[static_cast<std::size_t>(sy + r) + 1];
        for (std::size_t k = parts.row_runs[static_cast<std::size_t>(sy + r)]; k < last; ++k) {
            const PictureParts::Run& run = parts.runs[k];
            // Runs of a row are in rising order of x, so none after this one can reach the visible
            // part.
            if (run.x >= end) break;
            const int a = std::max<int>(run.x, sx), b = std::min<int>(run.x + run.length, end);
            if (a >= b) continue;
            // Skips the pixels of the run cut off at the left. A run at x 10 of length 20, seen
            // through sx 15 and w 10, gives a 15 and b 25: ten pixels, read from the run's sixth
            // on and written from the row's start.
            const std::size_t from = run.at + static_cast<std::size_t>(a - run.x);
            Uint16* to = row + (a - sx);
            if (!run.is_blended) {
                std::memcpy(to, &parts.opaque[from], static_cast<std::size_t>(b - a) * 2);
                continue;
            }
            const Uint32* s = &parts.blended[from];
            for (int i = 0; i < b - a; ++i, ++s) to[i] = blend_565(to[i], *s & 0x07e0f81f, (*s >> 5) & 31);
        }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

}  // namespace

// Returns parts itself, refilled when it no longer fits, so the result changes with the next call
// on the same parts. The image is known by its address alone: after its pixels change, parts has
// to be reset by whoever changed them, or the old picture goes on being shown.
const PictureParts& picture_parts(PictureParts& parts, SDL_Surface* image, const SDL_Surface* destination) {
    Uint32 format[4] = {};
    if (destination) {
        const SDL_PixelFormat* f = destination->format;
        format[0] = f->BitsPerPixel;
        format[1] = f->Rmask;
        format[2] = f->Gmask;
        format[3] = f->Bmask;
    }
    // The address of the destination is not enough, since a new surface may lie where an old one
    // was; its format version, depth and masks are compared as well.
    if (parts.made && parts.of == image && parts.onto == destination &&
        (!destination || parts.onto_version == destination->format_version) &&
        std::equal(std::begin(format), std::end(format), parts.onto_format))
        return parts;
    parts = PictureParts{};
    parts.of = image;
    parts.onto = destination;
    parts.onto_version = destination ? destination->format_version : 0;
    std::copy(std::begin(format), std::end(format), parts.onto_format);
    // Set before the checks below, so that a picture that gets neither runs nor a copy is
    // remembered as such and not tried again at each drawing.
    parts.made = true;
    if (!image || !destination || !(image->flags & SDL_SRCALPHA) || !display_alpha_format(image->format) ||
        !sixteen_bit_screen(destination))
        return parts;
    // A run holds its x and length in 16 bits, which bounds the width.
    if (runs_pair(image->format, destination->format) && image->w <= 65535) {
        make_runs(parts, image);
        return parts;
    }
    Surface copy(SDL_CreateRGBSurface(SDL_SWSURFACE, image->w, image->h, 32, image->format->Rmask,
                                      image->format->Gmask, image->format->Bmask, image->format->Amask));
    if (!copy) return parts;
    SDL_LockSurface(image);
    SDL_LockSurface(copy.get());
    for (int y = 0; y < image->h; ++y) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        // Alphas from 0xf8 up have all five upper bits set, and the plain blit copies such pixels;
        // raised to 255 they count as opaque in SDL's coding too. 0xf9123456 becomes 0xff123456,
        // while 0xf7123456 stays as it is and is blended.
        for (int x = 0; x < image->w; ++x) to[x] = from[x] >= 0xf8000000 ? (from[x] | 0xff000000) : from[x];
    }
    SDL_UnlockSurface(copy.get());
    SDL_UnlockSurface(image);
    // Coded into runs when first drawn; the 32-bit pixels are given up then.
    if (SDL_SetAlpha(copy.get(), SDL_SRCALPHA | SDL_RLEACCEL, 255) != 0) return parts;
    parts.coded = std::move(copy);
    // An estimate of two bytes a pixel, as the coded size is not known before the first drawing:
    // 100 x 50 pixels count as 10000 bytes.
    parts.bytes = static_cast<std::size_t>(image->w) * static_cast<std::size_t>(image->h) * 2;
    return parts;
}

// Appends to out, leaving what it holds. It reads parts as they stand and does not make them, so a
// picture without runs adds nothing, even if it is opaque.
void add_opaque_spans(std::vector<ScreenSpan>& out, const PictureParts& parts, int width, int height, int x, int y,
                      const SDL_Rect& source, const SDL_Rect& clip) {
    BlitPart part;
    if (!parts.has_runs || !clip_blit(clip, width, height, x, y, source, part)) return;
    const int end = part.sx + part.w;
    for (int r = 0; r < part.h; ++r) {
        const std::size_t last = parts.row_runs[static_cast<std::size_t>(part.sy + r) + 1];
        for (std::size_t k = parts.row_runs[static_cast<std::size_t>(part.sy + r)]; k < last; ++k) {
            const PictureParts::Run& run = parts.runs[k];
            if (run.x >= end) break;
            const int a = std::max<int>(run.x, part.sx), b = std::min<int>(run.x + run.length, end);
            // The end is one past the last pixel. With sx 15, dx 100 and a visible width of 10, an
            // opaque run from 10 to 30 gives the span 100 to 110. Blended runs are left out
            // because the screen shows through them.
            if (a < b && !run.is_blended) out.push_back(ScreenSpan{part.dy + r, part.dx + a - part.sx, part.dx + b - part.sx});
        }
    }
}

bool solid_surface(SDL_Surface* surface) {
    if (!surface) return false;
    const SDL_PixelFormat* f = surface->format;
    if (f->Amask == 0) return true;
    const int bytes = f->BytesPerPixel;
    bool solid = true;
    SDL_LockSurface(surface);
    if (bytes == 4 && f->Aloss == 0 && (f->Amask >> f->Ashift) == 0xff) {
        // Eight bits of alpha: a pixel is opaque where all of them are set.
        const Uint32 alpha = f->Amask;
        // ANDing a whole row keeps an alpha bit only if every pixel has it set, which saves a test
        // per pixel. Starting from the mask alone keeps the colour bits out of the comparison, and
        // the first row that fails ends the loop.
        for (int y = 0; solid && y < surface->h; ++y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            Uint32 all = alpha;
            for (int x = 0; x < surface->w; ++x) all &= row[x];
            solid = all == alpha;
        }
        SDL_UnlockSurface(surface);
        return solid;
    }
    for (int y = 0; solid && y < surface->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; solid && x < surface->w; ++x) {
            Uint32 pixel = 0;
            switch (bytes) {
                case 1: pixel = row[x]; break;
                case 2: pixel = reinterpret_cast<const Uint16*>(row)[x]; break;
                case 4: pixel = reinterpret_cast<const Uint32*>(row)[x]; break;
                default: {
                    const Uint8* p = row + x * bytes;
                    pixel = p[0] | p[1] << 8 | p[2] << 16;
                }
            }
            solid = static_cast<Uint8>(((pixel & f->Amask) >> f->Ashift) << f->Aloss) == 255;
        }
    }
    SDL_UnlockSurface(surface);
    return solid;
}

void draw_picture_parts(SDL_Surface* screen, SDL_Surface* image, PictureParts& parts, int x, int y,
                        const SDL_Rect& source) {
    if (!image || !screen) return;
    // The screen is part of what the parts are kept for, so drawing one picture onto two surfaces
    // in turn with the same parts would rebuild them each time.
    const PictureParts& found = picture_parts(parts, image, screen);
    if (found.has_runs) {
        draw_runs(screen, found, image->w, image->h, x, y, source);
        return;
    }
    SDL_Rect part = source;
    draw_surface(screen, found.coded ? found.coded.get() : image, x, y, 255, &part);
}
