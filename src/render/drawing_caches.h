#pragma once
// Everything the drawing keeps from frame to frame and could make again from the skin: per layer
// its picture's parts, its backing copy and each menu's cache (by menu index), per floater its
// picture's parts, the background's opaque copies, the keyboard layouts' caches, the renderings of
// the time and the battery. The skin itself is never written by drawing. The caches' owner hands
// each drawing the ones it works on.
#include "config/skin_records.h"
#include "hw/surface.h"
#include "render/menu_cache.h"
#include "render/picture_parts.h"
#include "render/rendered_text.h"

#include <vector>

struct LayerCache {
    PictureParts parts;  // of the layer's image
    // A copy of the screen under the layer's menus, in the screen's format, taken when the
    // selection needs it: the selection erases with it, and a pass that redraws only a menu's
    // window starts from it. Made from the layer's image the first time the layer is drawn.
    Surface backing;
    std::vector<MenuCache> menus;  // by menu index
};

struct FloaterCache {
    PictureParts parts;  // of the floater's image
};

// Each background image again, in the screen's format without alpha channel (empty where the copy
// could not be made). The images keep per-pixel alpha, and a blit heeds a surface's own alpha only
// for a source without alpha channel, so the cross-fade draws its incoming image from these. Made
// for each image the first time it is asked for (its picture is decoded then); images of one
// picture share one copy.
struct BackgroundCache {
    std::vector<SharedSurface> opaque;
    std::vector<bool> solid;  // whether each image is opaque everywhere: then drawn from its copy
    std::vector<bool> made;   // whether the copy and solid were made for each image
};

struct DrawingCaches {
    BackgroundCache background;
    std::vector<LayerCache> layers;      // by layer index
    std::vector<FloaterCache> floaters;  // by floater index
    std::vector<MenuCache> keyboard;     // by layout index
    RenderedText clock_text, battery_text;
    ThumbnailDecoding decoding;  // what this pass spent decoding listed files' pictures
    KeptThumbnails kept_thumbnails;
};

// The background's copies, those of image i made when it has none yet (nothing for an index the
// background has no image at).
const BackgroundCache& background_copies(BackgroundCache& cache, const Background& background, std::size_t i);
// The layer's backing copy, made from its image when there is none yet; nothing without an image
// (or when the copy cannot be made).
SDL_Surface* layer_backing(LayerCache& cache, const Layer& layer);
// The cache of the index in a list of caches, the list grown to hold it.
MenuCache& menu_cache_at(std::vector<MenuCache>& caches, std::size_t index);
