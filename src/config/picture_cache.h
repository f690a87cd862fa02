#pragma once
// The pictures and fonts that the skin, the keyboard file and the configuration name. Each file is
// decoded once (a font opened once at each size), and every place that names it holds that one.
// A skin picture is found at start-up from its header alone and decoded when it is first drawn,
// and the skin's pictures share one budget of memory: beyond it the pictures named later are left
// out, and one line names them. The cache is the caller's: start-up keeps one for the process and
// hands it to the loaders, to the listings and, through the menus' drawing caches, to the drawing.
#include "config/skin_limits.h"
#include "hw/surface.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What the skin's decoded pictures may take together: a third of the console's memory.
inline constexpr long long kSkinPictureBudget = 24LL * 1024 * 1024;

// One file's picture, decoded when first asked for.
struct PictureSlot {
    std::string path;
    bool tried = false;     // decoded, or found not to decode
    SharedSurface picture;  // in the screen's format with alpha; absent when it did not load
    // What a failed load wrote before "failed to load", and SDL's error text: a load asked for
    // again writes them again, as loading the file again would.
    std::string refusal;
    std::string error;
    long long bytes = 0;         // decoded at 32 bits a pixel, as its header gives the size
    bool counted = false;        // counted in the skin's budget
    bool over_budget = false;    // left out of the skin: it did not fit the budget
};

// A picture as a skin record holds it: none, one decoded already, or a file whose header was found
// sound at start-up and that is decoded the first time anything asks for its pixels.
class SkinPicture {
public:
    SkinPicture() = default;
    SkinPicture(std::nullptr_t) {}
    SkinPicture(Surface decoded) { reset(decoded.release()); }
    explicit SkinPicture(std::shared_ptr<PictureSlot> slot) : slot_(std::move(slot)) {}
    // Holds the surface from now on (nothing for none).
    void reset(SDL_Surface* decoded = nullptr);
    // The picture, decoded on the first call; nothing when there is none or it does not decode
    // (then "*** ERROR: %s failed to load\n" is written, once).
    SDL_Surface* get() const;
    SDL_Surface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether it names a picture, decoded or not; never decodes.
    bool named() const { return slot_ != nullptr; }
    // Whether the pixels are there already, without decoding.
    bool decoded() const { return slot_ && slot_->tried; }
    // The picture shared with whoever else holds it (decoded on the first call).
    SharedSurface shared() const;

private:
    std::shared_ptr<PictureSlot> slot_;
};

struct FontSlot {
    SharedFont font;    // absent when it did not open
    std::string error;  // SDL's error text then
};

// Filled as the files name pictures and fonts; kept until the process ends.
struct PictureCache {
    std::map<std::string, std::shared_ptr<PictureSlot>> pictures;  // by path
    std::map<std::pair<std::string, int>, FontSlot> fonts;          // by path and point size
    long long skin_bytes = 0;            // what the skin's pictures kept take decoded
    long long skin_total = 0;            // what every picture the skin names would take
    std::vector<std::string> left_out;   // the skin's pictures beyond the budget, in the order named
    // What the skin's two files hold, counted as they are read, and the first limit passed.
    SkinTally tally;
};

// The cache the loader now reading a file was handed, for the element readers of that file (their
// form is fixed by the element tables); nothing outside a load. A record read on its own, outside
// a load, names its pictures and fonts without sharing them.
PictureCache* loading_pictures();
// Hands the cache to the element readers while it lives (loads do not nest; the one before is
// put back when it ends).
class PicturesHanded {
public:
    explicit PicturesHanded(PictureCache& pictures);
    ~PicturesHanded();
    PicturesHanded(const PicturesHanded&) = delete;
    PicturesHanded& operator=(const PicturesHanded&) = delete;

private:
    PictureCache* before_;
};

// The picture a skin record names. Its header is read now: a picture that would not load is
// reported as load_image reports it ("*** ERROR: %s failed to load\n" after the reason
// load_picture gives), every time it is named, and nothing comes back. A picture the budget has no
// room for comes back as none, without a line of its own (skin_budget_line names it).
// Without a cache the picture is its own, and outside any budget.
SkinPicture skin_picture(PictureCache* pictures, const std::string& path);
// The picture at path, decoded and converted to the screen's format with alpha the first time it
// is asked for. A picture that does not load gives nothing, and each call writes what load_picture
// writes for it and sets SDL's error text, as loading it again would. Without a cache it is decoded
// for this caller alone.
SharedSurface shared_picture(PictureCache* pictures, const std::string& path);
// The font at path at the point size, opened the first time it is asked for; nothing, with SDL's
// error text set, when it does not open. Without a cache it is opened for this caller alone. A
// cache opens at most kSkinFontsMax fonts: one more is refused, and the first refusal is kept in
// its tally with the line of the element that named it.
SharedFont shared_font(PictureCache* pictures, const std::string& path, int size, long line = 0);
// One line naming the skin's pictures that did not fit the budget, with the total all of them
// would take; the empty text when all fit.
std::string skin_budget_line(const PictureCache& cache);
// The size a picture of w x h pixels takes decoded, at 32 bits a pixel.
inline long long decoded_bytes(long long w, long long h) { return w * h * 4; }
// A size in MiB, one decimal.
std::string mebibytes(long long bytes);
