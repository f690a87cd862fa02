#include "render/drawing_caches.h"

const BackgroundCache& background_copies(BackgroundCache& cache, const Background& background) {
    if (cache.opaque.size() == background.image.size()) return cache;
    cache = BackgroundCache{};
    for (const Surface& image : background.image) {
        cache.opaque.emplace_back(SDL_DisplayFormat(image.get()));
        cache.solid.push_back(solid_surface(image.get()));
    }
    return cache;
}

SDL_Surface* layer_backing(LayerCache& cache, const Layer& layer) {
    // In the screen's format without alpha channel: taking it and erasing with it are plain copies.
    if (!cache.backing && layer.image) {
        cache.backing.reset(SDL_DisplayFormat(layer.image.get()));
        if (cache.backing) SDL_SetAlpha(cache.backing.get(), 0, 255);
    }
    return cache.backing.get();
}

MenuCache& menu_cache_at(std::vector<MenuCache>& caches, std::size_t index) {
    if (caches.size() <= index) caches.resize(index + 1);
    return caches[index];
}
