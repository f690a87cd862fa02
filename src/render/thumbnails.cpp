#include "render/thumbnails.h"

#include "config/paths.h"
#include "config/picture_cache.h"
#include "config/picture_file.h"
#include "config/regular_file.h"
#include "config/strings.h"
#include "hw/ticks.h"
#include "render/primitives.h"
#include "hw/video.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The passes of the loop come at most this often: decoding that starts this long after the last
// window began starts a new pass's share.
constexpr Uint32 kPassWindowMs = 16;

// The picture's pixels at the icon size, converted once: scale_icon converts what it scales. A
// picture scaled to a side other than the size (rounding) is scaled again, as a rendering would.
SharedSurface fitted(Surface loaded, int icon_size) {
    Surface scaled = scale_icon(loaded.get(), icon_size);
    Surface picture = scaled ? std::move(scaled) : Surface(display_format_alpha(loaded.get()));
    if (!picture) return nullptr;
    if (Surface again = scale_icon(picture.get(), icon_size)) picture = std::move(again);
    return SharedSurface(std::move(picture));
}

// A copy of the surface, pixels and alpha as they are.
Surface copy_of(SDL_Surface* picture) {
    return Surface(SDL_ConvertSurface(picture, picture->format, picture->flags));
}

// A copy of the picture kept for the file as it is now at the icon size, if any; the one found
// becomes the newest.
SharedSurface kept_copy(KeptThumbnails& kept, const std::string& path, const FileStamp& stamp, int icon_size) {
    auto& all = kept.kept;
    for (std::size_t k = all.size(); k-- > 0;) {
        if (all[k].icon_size != icon_size || all[k].path != path) continue;
        if (!(all[k].stamp == stamp)) {
            // The file changed since: its old picture goes.
            kept.bytes -= std::min(kept.bytes, surface_bytes(all[k].picture.get()));
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(k));
            return nullptr;
        }
        Surface copy = copy_of(all[k].picture.get());
        if (!copy) return nullptr;
        std::rotate(all.begin() + static_cast<std::ptrdiff_t>(k), all.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                    all.end());
        return SharedSurface(std::move(copy));
    }
    return nullptr;
}

// Keeps a copy of a picture just decoded, letting the oldest go past the budget.
void keep(KeptThumbnails& kept, const std::string& path, const FileStamp& stamp, int icon_size, SDL_Surface* picture) {
    const std::size_t bytes = surface_bytes(picture);
    if (bytes > kKeptThumbnailBudget) return;
    Surface copy = copy_of(picture);
    if (!copy) return;
    auto& all = kept.kept;
    std::size_t drop = 0;
    while (drop < all.size() && kept.bytes + bytes > kKeptThumbnailBudget)
        kept.bytes -= std::min(kept.bytes, surface_bytes(all[drop++].picture.get()));
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(drop));
    all.push_back(KeptThumbnail{path, stamp, icon_size, std::move(copy)});
    kept.bytes += bytes;
}

}  // namespace

bool thumbnail_pending(const ContentItem& item, int i, const HeldThumbnails& held) {
    return item.texts.picture() != ItemPicture::None && !item.thumbnail && held.failed.count(i) == 0;
}

std::string thumbnail_path(const ContentItem& item) {
    const ItemPicture where = item.texts.picture();
    if (where == ItemPicture::None) return {};
    if (where == ItemPicture::Listed) return item.fullpath() + "/" + item.texts.listed_picture();
    const std::string name = item.filename();
    if (where == ItemPicture::Own) return item.fullpath() + "/" + name;
    const std::optional<std::string> extension = file_extension(name);
    const std::string base_name = extension ? name.substr(0, name.size() - extension->size() - 1) : name;
    if (where == ItemPicture::Beside) return item.fullpath() + "/" + base_name + ".png";
    return expand_path_macros("$BASE$/icons/") + base_name + ".png";
}

bool thumbnail_time_left(ThumbnailDecoding& w) {
    const Uint32 tick = now();
    if (!w.begun || tick - w.start >= kPassWindowMs) {
        w = {true, tick, 0};
        return true;
    }
    return w.spent < kThumbnailPassMs;
}

void fetch_thumbnail(ContentItem& item, int i, int icon_size, MenuCache& cache) {
    HeldThumbnails& held = cache.thumbnails;
    ThumbnailDecoding& w = cache.decoding_time();
    const Uint32 start = now();
    const std::string path = thumbnail_path(item);
    FileStamp stamp;
    const bool stamped = cache.kept_thumbnails && file_stamp(path, stamp);
    SharedSurface picture = stamped ? kept_copy(*cache.kept_thumbnails, path, stamp, icon_size) : nullptr;
    if (!picture) {
        bool refused = false;
        Surface loaded = load_fitted_picture(path, fitted_size(icon_size), refused);
        picture = loaded ? fitted(std::move(loaded), icon_size) : nullptr;
        if (picture && stamped) keep(*cache.kept_thumbnails, path, stamp, icon_size, picture.get());
    }
    PictureCache* pictures = cache.pictures;
    if (picture) {
        held.bytes += surface_bytes(picture.get());
        held.items.push_back(i);
        item.thumbnail = std::move(picture);
    } else {
        std::fprintf(stderr, "*** ERROR LOADING ICON: %s\n", item.filename().c_str());
        item.thumbnail = default_icon(held, icon_size, pictures);
        if (!item.thumbnail) held.failed.insert(i);
    }
    if (!w.begun) w = {true, start, 0};
    w.spent += now() - start;
}

SharedSurface default_icon(HeldThumbnails& held, int icon_size, PictureCache* pictures) {
    if (held.default_tried) return held.default_icon;
    held.default_tried = true;
    const std::string path = expand_path_macros(kSkinDefaultIcon);
    const SharedSurface loaded = shared_picture(pictures, path);
    if (!loaded) {
        std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
        return nullptr;
    }
    const Surface scaled = scale_icon(loaded.get(), icon_size);
    held.default_icon.reset(display_format_alpha(scaled ? scaled.get() : loaded.get()));
    return held.default_icon;
}

SharedSurface unscaled_default_icon(HeldThumbnails& held, PictureCache* pictures) {
    if (!held.unscaled_tried) {
        held.unscaled_tried = true;
        held.unscaled_default = shared_picture(pictures, expand_path_macros(kSkinDefaultIcon));
    }
    return held.unscaled_default;
}

SDL_Surface* stand_in_icon(HeldThumbnails& held, int icon_size, PictureCache* pictures) {
    if (held.default_tried) return held.default_icon.get();
    if (held.stand_in_made) return held.stand_in.get();
    held.stand_in_made = true;
    // Scaled without a line: a default icon that does not load is reported by the items that need it.
    const SharedSurface loaded = shared_picture(pictures, expand_path_macros(kSkinDefaultIcon));
    if (!loaded) return nullptr;
    const Surface scaled = scale_icon_quietly(loaded.get(), icon_size);
    held.stand_in.reset(display_format_alpha(scaled ? scaled.get() : loaded.get()));
    return held.stand_in.get();
}

void drop_far_thumbnails(std::vector<ContentItem>& content, HeldThumbnails& held, long long first, long long last) {
    if (held.bytes <= kThumbnailBudget) return;
    auto distance = [&](int i) { return i < first ? first - i : i > last ? i - last : 0LL; };
    std::vector<int>& items = held.items;
    // Nearest first: the farthest are let go from the end.
    std::sort(items.begin(), items.end(), [&](int a, int b) { return distance(a) < distance(b); });
    while (!items.empty() && held.bytes > kThumbnailBudget / 4 * 3 && distance(items.back()) > 0) {
        const int i = items.back();
        items.pop_back();
        if (i < 0 || static_cast<std::size_t>(i) >= content.size()) continue;
        ContentItem& item = content[static_cast<std::size_t>(i)];
        held.bytes -= std::min(held.bytes, surface_bytes(item.thumbnail.get()));
        item.thumbnail.reset();
    }
}

void count_held_thumbnails(const std::vector<ContentItem>& content, HeldThumbnails& held) {
    held.items.clear();
    held.bytes = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const ContentItem& item = content[i];
        // A picture of the item's own is held by it alone; a shared one (the default icon) is not counted.
        if (item.texts.picture() == ItemPicture::None || !item.thumbnail || item.thumbnail.holders() != 1) continue;
        held.items.push_back(static_cast<int>(i));
        held.bytes += surface_bytes(item.thumbnail.get());
    }
}
