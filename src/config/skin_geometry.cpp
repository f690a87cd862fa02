#include "config/skin.h"
#include "config/xml_reading.h"

#include <cstdio>

Vector init_vector(xmlNode* first_child) {
    std::fprintf(stderr, "Init Vector...");
    Vector vector;
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "x")) vector.x = number_value(node);
        else if (is_element(node, "y")) vector.y = number_value(node);
    }
    std::fprintf(stderr, "...Success\n");
    return vector;
}

// SDL rectangles hold 16 bits: x and y wrap as signed, w and h as unsigned values.
Clip init_clip(xmlNode* first_child) {
    std::fprintf(stderr, "Init Clip...");
    Clip clip{0, 0, 0, 0};
    for (xmlNode* node = first_child; node; node = node->next) {
        if (is_element(node, "x")) clip.x = static_cast<Sint16>(number_value(node));
        else if (is_element(node, "y")) clip.y = static_cast<Sint16>(number_value(node));
        else if (is_element(node, "w")) clip.w = static_cast<Uint16>(number_value(node));
        else if (is_element(node, "h")) clip.h = static_cast<Uint16>(number_value(node));
    }
    std::fprintf(stderr, "...Success\n");
    return clip;
}
