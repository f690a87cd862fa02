/*
 * A rule table pairs four child element names with the SettingsLook fields they fill;
 * init_settings_look hands the table and the first child node to read_record, with a callback that
 * sets shown. The image path has its macros expanded before the lookup.
 */
#include "config/picture_cache.h"
#include "config/skin.h"
#include "config/skin_elements.h"

namespace {

void load_settings_image(SettingsLook& look, xmlNode* node) {
    look.image = skin_picture(loading_pictures(), path_value(node));
}

constexpr ElementRule kSettingsLookRules[] = {
    {"image", ElementKind::Image, stored_by<SettingsLook, load_settings_image>},
    font_rule<&SettingsLook::normal>("normal"),
    font_rule<&SettingsLook::selected>("selected"),
    clip_rule<&SettingsLook::preview>("preview"),
};

}  // namespace

const ElementList kSettingsLookElements{kSettingsLookRules};

SettingsLook init_settings_look(xmlNode* first_child) {
    return read_record<SettingsLook>("Init Settings...", kSettingsLookElements, first_child,
                                     [](SettingsLook& look) { look.shown = true; });
}
