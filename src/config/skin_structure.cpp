/*
 * Checks that a loaded skin and the keyboard layouts have as many parts as the front-end needs.
 * Both checks return a message, or an empty text when the counts suffice. The skin check stops at
 * the first shortage, and its later tests index layers that the first one has shown to exist.
 */
#include "config/skin.h"

#include "config/skin_elements.h"

#include <string>

namespace {

// A count of 1 takes the singular, as in "1 layer"; 0 takes the plural, "0 layers".
std::string count_of(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string check_skin_structure(const Skin& skin) {
    if (skin.layers.size() < kLayersNeeded) {
        return "*** ERROR: skin_quillmate.xml defines " + count_of(skin.layers.size(), "layer", "layers") +
               "; it needs at least 5 (top, group, bookmark, file manager and context layer)";
    }
    for (int index = 0; index < kLayersNeeded; ++index) {
        if (skin.layers[static_cast<std::size_t>(index)].menu.empty()) {
            return "*** ERROR: skin_quillmate.xml: layer " + std::to_string(index) + " (the " +
                   kLayerRoles[index] + " layer) has no menu";
        }
    }
    // The loop above accepts a single menu, but this layer needs one for each pane.
    const std::size_t panes = skin.layers[kFileManagerLayer].menu.size();
    if (panes < kPanesNeeded) {
        return "*** ERROR: skin_quillmate.xml: layer 3 (the file manager layer) has " +
               count_of(panes, "menu", "menus") + "; it needs 2, one for each pane";
    }
    if (skin.floaters.size() < kFloatersNeeded) {
        return "*** ERROR: skin_quillmate.xml defines " + count_of(skin.floaters.size(), "floater", "floaters") +
               "; it needs at least 4";
    }
    return {};
}

std::string check_keyboard_layouts(const std::vector<Menu>& layout_list) {
    const std::size_t layouts = layout_list.size();
    if (layouts >= kLayoutsNeeded) return {};
    const std::string defined = "*** WARNING: osk_quillmate.xml defines " + count_of(layouts, "layout", "layouts");
    if (layouts == 0) return defined + "; the skin has no on-screen keyboard: rename and new folder are refused";
    // At least one layout exists here, so the keyboard works and just the switch is lost.
    return defined + "; Y has no second layout to switch to";
}
