#include "config/picture_file.h"
#include "config/skin.h"
#include "config/xml_reading.h"

#include <cstdio>

namespace {

// A layer's image and its backing come from one load, converted twice. A file that does not load
// leaves both absent.
void load_layer_images(const std::string& path, Layer& layer) {
    Surface loaded = load_picture(path);
    layer.image.reset();
    layer.backing.reset();
    if (loaded) {
        layer.image.reset(SDL_DisplayFormatAlpha(loaded.get()));
        layer.backing.reset(SDL_DisplayFormatAlpha(loaded.get()));
    }
    if (!layer.image || !layer.backing) {
        std::fprintf(stderr, "*** ERROR: %s failed to load\n", path.c_str());
        layer.image.reset();
        layer.backing.reset();
    }
    picture_parts(layer.parts, layer.image.get());
}

}  // namespace

Layer init_layer(xmlNode* first_child) {
    Layer layer;
    std::fprintf(stderr, "Init Layer...\n");
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "image")) {
            load_layer_images(path_value(node), layer);
        } else if (is_element(node, "startposition")) {
            layer.startposition = init_vector(node->children);
            layer.position = init_vector(node->children);
        } else if (is_element(node, "endposition")) {
            layer.target = init_vector(node->children);
            layer.endposition = init_vector(node->children);
        } else if (is_element(node, "clip")) {
            layer.clip = init_clip(node->children);
        } else if (is_element(node, "transition")) {
            layer.transition = number_value(node);
        } else if (is_element(node, "speed")) {
            layer.speed = number_value(node);
        } else if (is_element(node, "menu")) {
            layer.menu.push_back(init_menu(node->children));
        }
    }
    std::fprintf(stderr, "...Success\n");
    return layer;
}

Floater init_floater(xmlNode* first_child) {
    Floater floater;
    std::fprintf(stderr, "Init floater...\n");
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "image")) {
            floater.image = load_image(path_value(node));
            picture_parts(floater.parts, floater.image.get());
        } else if (is_element(node, "startposition")) {
            floater.startposition = init_vector(node->children);
            floater.position = init_vector(node->children);
        } else if (is_element(node, "endposition")) {
            floater.target = init_vector(node->children);
            floater.endposition = init_vector(node->children);
        } else if (is_element(node, "clip")) {
            floater.clip = init_clip(node->children);
        } else if (is_element(node, "transition")) {
            floater.transition = number_value(node);
        } else if (is_element(node, "speed")) {
            floater.speed = number_value(node);
        }
    }
    std::fprintf(stderr, "...Success\n");
    return floater;
}
