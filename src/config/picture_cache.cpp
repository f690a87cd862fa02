#include "config/picture_cache.h"

#include "config/font_file.h"
#include "config/limits.h"
#include "config/picture_file.h"
#include "hw/display_format.h"

#include <cstdio>
#include <utility>

namespace {

PictureCache* handed_pictures = nullptr;

// The slot of the path in the cache, or a slot of its own without a cache.
std::shared_ptr<PictureSlot> slot_of(PictureCache* pictures, const std::string& path) {
    std::shared_ptr<PictureSlot> own;
    // operator[] adds an empty entry for a new path; binding by reference lets the code below fill
    // that entry itself.
    std::shared_ptr<PictureSlot>& slot = pictures ? pictures->pictures[path] : own;
    if (!slot) {
        slot = std::make_shared<PictureSlot>();
        slot->path = path;
    }
    return slot;
}

// A picture that does not load is remembered with what its load wrote (load_picture writes one
// line, "*** ERROR: " and SDL's error text, exactly when it refuses the picture), so that asking
// again writes the same.
void note_failure(PictureSlot& slot, bool refused) {
    slot.tried = true;
    slot.picture.reset();
    // Copied at once, since the next SDL error overwrites the text.
    slot.error = SDL_GetError();
    slot.refusal = refused ? "*** ERROR: " + slot.error + "\n" : std::string();
}

void replay_failure(const PictureSlot& slot) {
    std::fputs(slot.refusal.c_str(), stderr);
    SDL_SetError("%s", slot.error.c_str());
}

// Reads the header, unless it was read: false when the picture would not load (then what its
// load writes has been written).
bool check(PictureSlot& slot) {
    if (slot.tried) {
        if (slot.picture) return true;
        replay_failure(slot);
        return false;
    }
    // A header that passes has sides of at least 1, so 0 bytes means it was not read yet.
    if (slot.bytes > 0) return true;
    PictureHeader header;
    bool refused = false;
    if (!check_picture(slot.path, header, refused)) {
        note_failure(slot, refused);
        return false;
    }
    // A 640x480 header gives 640 * 480 * 4 = 1228800 bytes.
    slot.bytes = decoded_bytes(header.width, header.height);
    return true;
}

// Decodes the slot's picture once; false when it does not load (what its load wrote is kept).
bool decode(PictureSlot& slot) {
    if (slot.tried) return static_cast<bool>(slot.picture);
    bool refused = false;
    Surface loaded = load_picture_for_screen(slot.path, refused);
    SharedSurface converted;
    if (loaded) converted = SharedSurface(into_display_format(std::move(loaded)));
    if (!converted) {
        note_failure(slot, refused);
        return false;
    }
    slot.tried = true;
    slot.picture = converted;
    slot.bytes = decoded_bytes(converted->w, converted->h);
    return true;
}

}  // namespace

void SkinPicture::reset(SDL_Surface* decoded) {
    if (!decoded) {
        slot_.reset();
        return;
    }
    slot_ = std::make_shared<PictureSlot>();
    slot_->tried = true;
    slot_->picture.reset(decoded);
}

SDL_Surface* SkinPicture::get() const {
    if (!slot_) return nullptr;
    // decode sets tried whether it succeeds or fails, so later calls skip both the work and the
    // line.
    if (!slot_->tried && !decode(*slot_)) std::fprintf(stderr, "*** ERROR: %s failed to load\n", slot_->path.c_str());
    return slot_->picture.get();
}

SharedSurface SkinPicture::shared() const {
    get();
    return slot_ ? slot_->picture : SharedSurface();
}

PictureCache* loading_pictures() { return handed_pictures; }

PicturesHanded::PicturesHanded(PictureCache& pictures) : before_(handed_pictures) { handed_pictures = &pictures; }

PicturesHanded::~PicturesHanded() { handed_pictures = before_; }

SkinPicture skin_picture(PictureCache* pictures, const std::string& path) {
    const std::shared_ptr<PictureSlot> held = slot_of(pictures, path);
    PictureSlot& slot = *held;
    // Leaves before the totals are touched, so a picture named again is neither added to
    // skin_total nor listed twice.
    if (slot.over_budget) return {};
    if (!check(slot)) {
        std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
        return {};
    }
    if (pictures && !slot.counted) {
        PictureCache& cache = *pictures;
        cache.skin_total += slot.bytes;
        // A picture left out adds to skin_total but not to skin_bytes, so a smaller one named
        // later can still fit. With 20 MiB kept, one of 6 MiB is left out (26 > 24), then one of 3
        // MiB is kept, giving 23 MiB kept and a total of 29.
        if (cache.skin_bytes + slot.bytes > kSkinPictureBudget) {
            slot.over_budget = true;
            cache.left_out.push_back(path);
            return {};
        }
        slot.counted = true;
        cache.skin_bytes += slot.bytes;
    }
    return SkinPicture(held);
}

SharedSurface shared_picture(PictureCache* pictures, const std::string& path) {
    const std::shared_ptr<PictureSlot> held = slot_of(pictures, path);
    PictureSlot& slot = *held;
    // On a first failure the load itself writes the message; only later calls need the replay.
    if (!slot.tried) decode(slot);
    else if (!slot.picture) replay_failure(slot);
    return slot.picture;
}

SharedFont shared_font(PictureCache* pictures, const std::string& path, int size, long line) {
    if (!pictures) return SharedFont(open_font(path, size));
    // A font beyond the skin's limit is refused before it is opened, and the skin with it.
    SkinTally& tally = pictures->tally;
    if (!font_within_limit(pictures->fonts.size(), pictures->fonts.count({path, size}) != 0)) {
        const std::string refusal = font_refusal(path, size);
        if (tally.refusal.empty()) {
            tally.refusal = refusal;
            tally.line = line;
        }
        SDL_SetError("%s", refusal.c_str());
        return nullptr;
    }
    auto [found, opened_now] = pictures->fonts.try_emplace({path, size});
    FontSlot& slot = found->second;
    if (opened_now) {
        slot.font = open_font(path, size);
        if (!slot.font) slot.error = SDL_GetError();
    } else if (!slot.font) {
        SDL_SetError("%s", slot.error.c_str());
    }
    return slot.font;
}

std::string mebibytes(long long bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string skin_budget_line(const PictureCache& cache) {
    if (cache.left_out.empty()) return {};
    std::string line = "*** ERROR: the skin's pictures take " + mebibytes(cache.skin_total) +
                       " decoded, more than the " + mebibytes(kSkinPictureBudget) + " they share; left out: ";
    for (std::size_t i = 0; i < cache.left_out.size(); ++i) line += (i ? ", " : "") + cache.left_out[i];
    return line;
}
