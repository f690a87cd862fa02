#include "config/configuration.h"
#include "config/font_file.h"
#include "config/skin.h"
#include "config/xml_reading.h"

#include <cstdio>
#include <optional>

namespace {

// The point size of a Font without a size element.
constexpr int kDefaultFontSize = 12;
// Letters of a larger size are over twice as tall as the screen; every label drawn with them would
// cost a frame's time many times over, so such a size opens no font.
constexpr int kMaxFontSize = 512;

}  // namespace

Underlay init_underlay(xmlNode* first_child) {
    std::fprintf(stderr, "Init Underlay...");
    Underlay underlay;
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "image")) underlay.image = load_image(path_value(node));
        else if (is_element(node, "visible")) underlay.visible = number_value(node) != 0;
        else if (is_element(node, "offset")) underlay.offset = init_vector(node->children);
    }
    std::fprintf(stderr, "...Success\n");
    return underlay;
}

Font init_font(xmlNode* first_child) {
    std::fprintf(stderr, "Init Font...");
    Font font;
    std::optional<std::string> file;
    int size = kDefaultFontSize;
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "font")) file = path_value(node);
        else if (is_element(node, "size")) size = number_value(node);
        else if (is_element(node, "underlay")) font.underlay = init_underlay(node->children);
        else if (is_element(node, "foreground")) font.foreground = read_colour(text_value(node));
        else if (is_element(node, "background")) font.background = read_colour(text_value(node));
        else if (is_element(node, "mode")) font.mode = number_value(node);
    }
    if (file && size > kMaxFontSize) {
        SDL_SetError("the font size %d is larger than %d", size, kMaxFontSize);
    } else if (file) {
        font.font = open_font(*file, size);
    } else {
        SDL_SetError("the font element is missing");
    }
    if (!font.font) std::printf("thisfont.font TTF_OpenFont: %s\n", SDL_GetError());
    std::fprintf(stderr, "...Success\n");
    return font;
}

Behavior init_behavior(xmlNode* first_child) {
    std::fprintf(stderr, "Init Behavior...");
    Behavior behavior;
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "icontype")) behavior.icontype = number_value(node);
        else if (is_element(node, "iconsize")) behavior.iconsize = number_value(node);
        else if (is_element(node, "alignment")) behavior.alignment = number_value(node);
        else if (is_element(node, "offset")) behavior.offset = init_vector(node->children);
        else if (is_element(node, "spacing")) behavior.spacing = init_vector(node->children);
        else if (is_element(node, "limits")) behavior.limits = init_vector(node->children);
        else if (is_element(node, "iconoffset")) behavior.iconoffset = init_vector(node->children);
        else if (is_element(node, "underlay")) behavior.underlay = init_underlay(node->children);
    }
    std::fprintf(stderr, "...Success\n");
    return behavior;
}

Menu init_menu(xmlNode* first_child) {
    std::fprintf(stderr, "Init Menu...");
    Menu menu;
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "defaultbehavior")) menu.defaultbehavior = number_value(node);
        else if (is_element(node, "clip")) menu.clip = init_clip(node->children);
        else if (is_element(node, "behavior")) menu.behavior.push_back(init_behavior(node->children));
        else if (is_element(node, "normal")) menu.normal = init_font(node->children);
        else if (is_element(node, "selected")) menu.selected = init_font(node->children);
        else if (is_element(node, "command")) menu.command.push_back(init_command(node->children));
        else if (is_element(node, "context")) menu.context = init_command_list(node->children);
    }
    if (!menu.selected.font) std::printf("thismenu.selected.font TTF_OpenFont: %s\n", SDL_GetError());
    if (!menu.normal.font) std::printf("thismenu.normal.font TTF_OpenFont: %s\n", SDL_GetError());
    menu.scroll_x = 0;
    menu.scroll_y = 0;
    std::fprintf(stderr, "...Success\n");
    return menu;
}
