#include "model.h"

#include <cstdio>

// Must stay above paths_handed: initialisers in one source file run from top to bottom, and that
// one already uses model.paths.
Model& model = *new Model;

namespace {
// The path values of the skin and the configuration expand by the model's paths, from the first
// file read on; the model is never moved, so neither is the record handed over.
const bool paths_handed = (set_macro_paths(model.paths), true);
}  // namespace

Layer* layer_at(int layer) {
    if (layer < 0 || layer >= static_cast<int>(model.skin.layers.size())) return nullptr;
    return &model.skin.layers[static_cast<std::size_t>(layer)];
}

Menu* menu_at(int layer, int menu) {
    Layer* found = layer_at(layer);
    if (!found || menu < 0 || menu >= static_cast<int>(found->menu.size())) return nullptr;
    return &found->menu[static_cast<std::size_t>(menu)];
}

namespace {

// The caches grow to the skin once, so that a reference to one stays good while others are looked up.
// Each look-up sizes only what it reaches (the list of layers, and the one layer's menus): a pass
// looks caches up hundreds of times, and walking every layer each time would make its cost grow
// with the square of the skin. A layer's menus are all sized at its first look-up, so a reference
// into them stays good as before.
DrawingCaches& sized_caches() {
    DrawingCaches& caches = model.drawing;
    const Skin& skin = model.skin;
    if (caches.layers.size() < skin.layers.size()) caches.layers.resize(skin.layers.size());
    if (caches.floaters.size() < skin.floaters.size()) caches.floaters.resize(skin.floaters.size());
    return caches;
}

LayerCache& sized_layer_cache(std::size_t layer) {
    DrawingCaches& caches = sized_caches();
    LayerCache& cache = caches.layers[layer];
    std::vector<MenuCache>& menus = cache.menus;
    const std::size_t wanted = model.skin.layers[layer].menu.size();
    if (menus.size() < wanted) {
        menus.resize(wanted);
        // The menus' drawing finds the pictures decoded once per file here.
        for (MenuCache& menu : menus) {
            menu.pictures = &model.pictures;
            menu.contents_changes = &model.frame.contents_changes;
            menu.decoding = &caches.decoding;
            menu.kept_thumbnails = &caches.kept_thumbnails;
        }
    }
    return cache;
}

}  // namespace

LayerCache* layer_cache(int layer) {
    if (!layer_at(layer)) return nullptr;
    return &sized_layer_cache(static_cast<std::size_t>(layer));
}

FloaterCache* floater_cache(int floater) {
    if (floater < 0 || floater >= static_cast<int>(model.skin.floaters.size())) return nullptr;
    return &sized_caches().floaters[static_cast<std::size_t>(floater)];
}

MenuCache* menu_cache(int layer, int menu) {
    if (!menu_at(layer, menu)) return nullptr;
    return &sized_layer_cache(static_cast<std::size_t>(layer)).menus[static_cast<std::size_t>(menu)];
}

namespace {

// The places and listings grow to the skin once, as the caches do; a new one starts where the skin
// puts it.
void size_places() {
    const Skin& skin = model.skin;
    std::vector<LayerPlace>& layers = model.shell.layers;
    // Begins after the places already made, so a layer that has moved is not put back. With 3
    // layers and no places the first call adds 0, 1 and 2; the next call adds none.
    for (std::size_t i = layers.size(); i < skin.layers.size(); ++i)
        layers.push_back({skin.layers[i].startposition, skin.layers[i].endposition, 0});
    std::vector<Place>& floaters = model.shell.floaters;
    for (std::size_t i = floaters.size(); i < skin.floaters.size(); ++i)
        floaters.push_back({skin.floaters[i].startposition, skin.floaters[i].endposition});
}

// Only the one layer's listings grow at a look-up, as with the caches.
std::vector<Listing>& sized_listings(std::size_t layer) {
    const Skin& skin = model.skin;
    std::vector<std::vector<Listing>>& layers = model.listings.layers;
    if (layers.size() < skin.layers.size()) layers.resize(skin.layers.size());
    grow_listings(layers[layer], skin.layers[layer].menu);
    return layers[layer];
}

}  // namespace

LayerPlace* layer_place(int layer) {
    if (!layer_at(layer)) return nullptr;
    size_places();
    return &model.shell.layers[static_cast<std::size_t>(layer)];
}

Place* floater_place(int floater) {
    if (floater < 0 || floater >= static_cast<int>(model.skin.floaters.size())) return nullptr;
    size_places();
    return &model.shell.floaters[static_cast<std::size_t>(floater)];
}

Listing* listing_at(int layer, int menu) {
    if (!menu_at(layer, menu)) return nullptr;
    return &sized_listings(static_cast<std::size_t>(layer))[static_cast<std::size_t>(menu)];
}

std::optional<MenuHandle> menu_handle(int layer, int menu) {
    const Menu* found = menu_at(layer, menu);
    if (!found) return std::nullopt;
    const std::size_t l = static_cast<std::size_t>(layer), m = static_cast<std::size_t>(menu);
    return MenuHandle{layer, menu, *found, sized_listings(l)[m], sized_layer_cache(l).menus[m]};
}

Listing& keyboard_listing(std::size_t layout) {
    std::vector<Listing>& listings = model.listings.keyboard;
    grow_listings(listings, model.keyboard);
    // A layout beyond the loaded keyboards still gets a Listing, a plain one with view mode 0:
    // with 2 keyboards and layout 4, the list grows to 2, then to 5. Growth may move the Listings,
    // so don't keep an earlier reference across a call with a larger layout.
    if (listings.size() <= layout) listings.resize(layout + 1);
    return listings[layout];
}

Menu* current_menu_of(int layer) {
    const LayerPlace* place = layer_place(layer);
    // layer_place checks the layer and menu_at checks current_menu, so an index that names no Menu
    // gives null.
    return place ? menu_at(layer, place->current_menu) : nullptr;
}

Listing* current_listing_of(int layer) {
    const LayerPlace* place = layer_place(layer);
    return place ? listing_at(layer, place->current_menu) : nullptr;
}

Menu* current_menu() { return current_menu_of(model.shell.current_layer); }
Listing* current_listing() { return current_listing_of(model.shell.current_layer); }

const Menu* context_source_of(int layer) {
    const Menu* menu = current_menu_of(layer);
    // Compared by address; when the layer has no current Menu the result is null whichever branch
    // is taken.
    return menu == menu_at(kContextLayer, 0) ? nullptr : menu;
}

const Group* listed_group() {
    const int group = model.listed.group;
    if (group < 0 || group >= static_cast<int>(model.config.groups.size())) return nullptr;
    return &model.config.groups[static_cast<std::size_t>(group)];
}

const Bookmark* listed_bookmark() {
    const Group* group = listed_group();
    const int bookmark = model.listed.bookmark;
    // The bookmark index counts within the listed Group, so the Group is resolved first; the
    // initial -1 of either index ends in null.
    if (!group || bookmark < 0 || bookmark >= static_cast<int>(group->bookmark.size())) return nullptr;
    return &group->bookmark[static_cast<std::size_t>(bookmark)];
}

bool ask_yes_no(const std::string& title, const std::string& message) {
    bool answer = false;
    if (model.prompts.yes_no)
        answer = model.prompts.yes_no(title, message);
    else
        std::fprintf(stderr, "*** ERROR - no prompt table: %s not asked\n", title.c_str());
    // Reached with or without a prompt table, and only after the prompt has returned.
    repeat_release(model.shell.repeat);
    return answer;
}

std::optional<std::string> ask_text(const std::string& initial, const std::string& title, const TextFollower& follow) {
    std::optional<std::string> answer;
    if (model.prompts.text)
        answer = model.prompts.text(initial, title, follow);
    else
        std::fprintf(stderr, "*** ERROR - no prompt table: a text from \"%s\" not asked\n", initial.c_str());
    repeat_release(model.shell.repeat);
    return answer;
}
