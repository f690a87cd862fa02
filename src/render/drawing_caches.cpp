/*
 * Fills the drawing caches on demand: each function makes what is missing at its first request and
 * hands back the kept one afterwards, so callers ask every time.
 */
#include "render/drawing_caches.h"

const BackgroundCache& background_copies(BackgroundCache& cache, const Background& background, std::size_t i) {
    const std::size_t n = background.image.size();
    // A different image count drops every copy, also those already made.
    if (cache.made.size() != n) {
        cache = BackgroundCache{};
        cache.opaque.resize(n);
        cache.solid.resize(n, false);
        cache.made.resize(n, false);
    }
    if (i >= n || cache.made[i]) return cache;
    // Marked before the work, so a picture that fails to load or copy is not tried again at each
    // call.
    cache.made[i] = true;
    SDL_Surface* image = background.image[i].get();
    if (!image) return cache;
    // A picture named again shares the copy made for it before.
    for (std::size_t j = 0; j < n; ++j) {
        if (j == i || !cache.made[j] || !background.image[j].decoded() || background.image[j].get() != image) continue;
        cache.opaque[i] = cache.opaque[j];
        cache.solid[i] = cache.solid[j];
        return cache;
    }
    cache.opaque[i].reset(SDL_DisplayFormat(image));
    cache.solid[i] = solid_surface(image);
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
    // Growing may move the entries, so a reference from an earlier call can dangle; index 3 on an
    // empty list makes four.
    if (caches.size() <= index) caches.resize(index + 1);
    return caches[index];
}
