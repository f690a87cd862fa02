#include "model.h"

#include <cstdio>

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
DrawingCaches& sized_caches() {
    DrawingCaches& caches = model.drawing;
    const Skin& skin = model.skin;
    if (caches.layers.size() < skin.layers.size()) caches.layers.resize(skin.layers.size());
    for (std::size_t i = 0; i < skin.layers.size(); ++i) {
        std::vector<MenuCache>& menus = caches.layers[i].menus;
        if (menus.size() < skin.layers[i].menu.size()) {
            menus.resize(skin.layers[i].menu.size());
            // The menus' drawing finds the pictures decoded once per file here.
            for (MenuCache& menu : menus) {
                menu.pictures = &model.pictures;
                menu.contents_changes = &model.frame.contents_changes;
            }
        }
    }
    if (caches.floaters.size() < skin.floaters.size()) caches.floaters.resize(skin.floaters.size());
    return caches;
}

}  // namespace

LayerCache* layer_cache(int layer) {
    if (!layer_at(layer)) return nullptr;
    return &sized_caches().layers[static_cast<std::size_t>(layer)];
}

FloaterCache* floater_cache(int floater) {
    if (floater < 0 || floater >= static_cast<int>(model.skin.floaters.size())) return nullptr;
    return &sized_caches().floaters[static_cast<std::size_t>(floater)];
}

MenuCache* menu_cache(int layer, int menu) {
    if (!menu_at(layer, menu)) return nullptr;
    return &sized_caches().layers[static_cast<std::size_t>(layer)].menus[static_cast<std::size_t>(menu)];
}

Menu* current_menu_of(int layer) {
    const Layer* found = layer_at(layer);
    return found ? menu_at(layer, found->current_menu) : nullptr;
}

const ContentItem* selected_item(const Menu& menu) {
    if (menu.selected_index < 0 || menu.selected_index >= static_cast<int>(menu.content.size())) return nullptr;
    return &menu.content[static_cast<std::size_t>(menu.selected_index)];
}

ContentItem* selected_item(Menu& menu) {
    return const_cast<ContentItem*>(selected_item(static_cast<const Menu&>(menu)));
}

const Group* listed_group() {
    const int group = model.listed.group;
    if (group < 0 || group >= static_cast<int>(model.config.groups.size())) return nullptr;
    return &model.config.groups[static_cast<std::size_t>(group)];
}

const Bookmark* listed_bookmark() {
    const Group* group = listed_group();
    const int bookmark = model.listed.bookmark;
    if (!group || bookmark < 0 || bookmark >= static_cast<int>(group->bookmark.size())) return nullptr;
    return &group->bookmark[static_cast<std::size_t>(bookmark)];
}

bool ask_yes_no(const std::string& title, const std::string& message) {
    bool answer = false;
    if (model.prompts.yes_no)
        answer = model.prompts.yes_no(title, message);
    else
        std::fprintf(stderr, "*** ERROR - no prompt table: %s not asked\n", title.c_str());
    repeat_release(model.shell.repeat);
    return answer;
}

std::optional<std::string> ask_text(const std::string& initial) {
    std::optional<std::string> answer;
    if (model.prompts.text)
        answer = model.prompts.text(initial);
    else
        std::fprintf(stderr, "*** ERROR - no prompt table: a text from \"%s\" not asked\n", initial.c_str());
    repeat_release(model.shell.repeat);
    return answer;
}
