#include "config/picture_cache.h"
#include "config/skin.h"
#include "config/skin_elements.h"

#include <array>
#include <cstdio>

namespace {

// A layer's image is decoded when it is first drawn; the drawing makes its backing from it.
void load_layer_image(Layer& layer, xmlNode* node) { layer.image = skin_picture(loading_pictures(), path_value(node)); }

void load_floater_image(Floater& floater, xmlNode* node) {
    floater.image = skin_picture(loading_pictures(), path_value(node));
}

}  // namespace

// Layers and floaters move alike: an image, two positions, a clip and a speed. Each position is
// read twice, as the log has always shown.
template <typename Moving, void (*LoadImage)(Moving&, xmlNode*)>
constexpr std::array<ElementRule, 6> moving_rules() {
    return {{
        {"image", ElementKind::Image, stored_by<Moving, LoadImage>},
        {"startposition", ElementKind::Elements, record_read_twice<&Moving::startposition, init_vector>,
         &kVectorElements},
        {"endposition", ElementKind::Elements, record_read_twice<&Moving::endposition, init_vector>, &kVectorElements},
        clip_rule<&Moving::clip>("clip"),
        {"transition", ElementKind::Number, number_into<&Moving::transition>},
        // Read once the walk is done: a speed of 0 matters only to a layer that moves.
        {"speed", ElementKind::Number, number_into<&Moving::speed>, nullptr, {}, CheckTime::After},
    }};
}

constexpr std::array<ElementRule, 6> kFloaterRules = moving_rules<Floater, load_floater_image>();
const ElementList kFloaterElements{kFloaterRules};

constexpr std::array<ElementRule, 7> with_menus(const std::array<ElementRule, 6>& moving) {
    std::array<ElementRule, 7> rules{};
    for (std::size_t i = 0; i < moving.size(); ++i) rules[i] = moving[i];
    rules[6] = {"menu", ElementKind::Elements, record_appended<&Layer::menu, init_menu>, &kMenuElements};
    return rules;
}
constexpr std::array<ElementRule, 7> kLayerRules = with_menus(moving_rules<Layer, load_layer_image>());
const ElementList kLayerElements{kLayerRules};


Layer init_layer(xmlNode* first_child) { return read_record<Layer>("Init Layer...\n", kLayerElements, first_child); }

Floater init_floater(xmlNode* first_child) {
    return read_record<Floater>("Init floater...\n", kFloaterElements, first_child);
}
