/*
 * Reads the underlays, fonts, behaviors and menus of a skin from its XML. Each rule table ties a
 * child's tag to the function that stores it, and the init functions hand their table to
 * read_record; a Menu's table calls the other init functions for its nested records. A Font takes
 * a detour through FontReading, because its files can be opened only when the walk has settled the
 * size. Pictures and fonts are both obtained through loading_pictures().
 */
#include "config/configuration.h"
#include "config/picture_cache.h"
#include "config/skin.h"
#include "config/skin_elements.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace {

template <auto Field>
void image_into(void* record, xmlNode* node) {
    element_store::field<Field>(record) = skin_picture(loading_pictures(), path_value(node));
}
template <auto Field>
void colour_into(void* record, xmlNode* node) {
    element_store::field<Field>(record) = read_colour(text_value(node));
}

// A Font as its walk leaves it: the files and the size are opened together once it is done.
struct FontReading {
    Font font;
    // Empty when there was no font element, which open_font_file reports differently from a file
    // that does not open.
    std::optional<std::string> file;
    std::vector<std::string> fallback_files;
    int size = kDefaultFontSize;
    // Stays 0 without a font element. The fallbacks are opened with this line too, not with their
    // own.
    long line = 0;  // of the font element
};

// The cast holds only because kFontElements is walked with a FontReading as its record; init_font
// must keep that type.
void font_file_into(void* record, xmlNode* node) {
    auto& reading = *static_cast<FontReading*>(record);
    reading.file = path_value(node);
    reading.line = xmlGetLineNo(node);
}

// Document order is kept, as it becomes the order in which the fallbacks are searched.
void append_fallback(FontReading& reading, xmlNode* node) { reading.fallback_files.push_back(path_value(node)); }

}  // namespace

constexpr ElementRule kUnderlayRules[] = {
    {"image", ElementKind::Image, image_into<&Underlay::image>},
    {"visible", ElementKind::Number, flag_into<&Underlay::visible>},
    vector_rule<&Underlay::offset>("offset"),
};
const ElementList kUnderlayElements{kUnderlayRules};

// The font, fallback and size rows write to the FontReading itself; the rest go through part_into
// to the Font inside it. A row added for a member of Font needs that same step.
constexpr ElementRule kFontRules[] = {
    {"font", ElementKind::FontFile, font_file_into},
    // Any number of them, each a font for the characters the ones before it lack.
    {"fallback", ElementKind::FontFile, stored_by<FontReading, append_fallback>},
    {"size", ElementKind::Number, number_into<&FontReading::size>, nullptr,
     Bound{1, kMaxFontSize, "a font size", BoundWording::MustBe}, CheckTime::BoundAfter},
    {"underlay", ElementKind::Elements, part_into<&FontReading::font, record_into<&Font::underlay, init_underlay>>,
     &kUnderlayElements},
    {"foreground", ElementKind::Colour, part_into<&FontReading::font, colour_into<&Font::foreground>>},
    {"background", ElementKind::Colour, part_into<&FontReading::font, colour_into<&Font::background>>},
    {"mode", ElementKind::Number, part_into<&FontReading::font, number_into<&Font::mode>>},
};
const ElementList kFontElements{kFontRules};

constexpr ElementRule kBehaviorRules[] = {
    {"icontype", ElementKind::Number, number_into<&Behavior::icontype>},
    {"iconsize", ElementKind::Number, number_into<&Behavior::iconsize>, nullptr, Bound{0, LLONG_MAX, "an icon size"}},
    {"alignment", ElementKind::Number, number_into<&Behavior::alignment>},
    vector_rule<&Behavior::offset>("offset"),
    vector_rule<&Behavior::spacing>("spacing", Bound{0, LLONG_MAX, "a distance"}),
    vector_rule<&Behavior::limits>("limits"),
    vector_rule<&Behavior::iconoffset>("iconoffset"),
    {"underlay", ElementKind::Elements, record_into<&Behavior::underlay, init_underlay>, &kUnderlayElements},
};
const ElementList kBehaviorElements{kBehaviorRules};

// Behaviors are appended, so their order in the file gives the index that defaultbehavior names.
// That index can be judged only once they are all read, hence CheckTime::After: with two
// behaviors, 0 and 1 name one, and current_behavior answers any other value with the first.
constexpr ElementRule kMenuRules[] = {
    // The view mode: an index into the menu's behavior elements.
    {"defaultbehavior", ElementKind::Number, number_into<&Menu::defaultbehavior>, nullptr,
     Bound{0, LLONG_MAX, "behavior", BoundWording::IndexOf}, CheckTime::After},
    clip_rule<&Menu::clip>("clip"),
    {"behavior", ElementKind::Elements, record_appended<&Menu::behavior, init_behavior>, &kBehaviorElements},
    font_rule<&Menu::normal>("normal"),
    font_rule<&Menu::selected>("selected"),
    {"command", ElementKind::Elements, record_appended<&Menu::command, init_command>, &kCommandElements},
    // A later context element replaces the commands of an earlier one.
    {"context", ElementKind::Elements, record_into<&Menu::context, init_command_list>, &kCommandListElements},
    {"position", ElementKind::Elements, record_into<&Menu::position, init_position>, &kPositionElements},
};
const ElementList kMenuElements{kMenuRules};

namespace {

// The font opens once its file and size are both known.
void open_font_file(FontReading& reading) {
    Font& font = reading.font;
    // Tested before anything is opened: 512 still goes to shared_font, 513 does not. Setting SDL's
    // error here and in the last branch lets the one message below give the reason in every case.
    if (reading.file && reading.size > kMaxFontSize) {
        SDL_SetError("the font size %d is larger than %d", reading.size, kMaxFontSize);
    } else if (reading.file) {
        font.font = shared_font(loading_pictures(), *reading.file, reading.size, reading.line);
    } else {
        SDL_SetError("the font element is missing");
    }
    if (!font.font) std::printf("thisfont.font TTF_OpenFont: %s\n", SDL_GetError());
    // A Font whose own file did not open gets no fallbacks, and their files are not tried.
    if (!font.font || reading.size > kMaxFontSize) return;
    for (const std::string& file : reading.fallback_files) {
        // A fallback that fails is reported and left out, and the others close up in order: of A,
        // B and C with B failing, A and C remain.
        if (SharedFont fallback = shared_font(loading_pictures(), file, reading.size, reading.line))
            font.fallbacks.push_back(std::move(fallback));
        else
            std::printf("thisfont.fallback TTF_OpenFont: %s\n", SDL_GetError());
    }
}

// Runs after the menu's whole walk, so it also speaks up for a menu without a normal or selected
// element, for which open_font_file never ran. It only reports; the menu is kept either way.
void report_menu_fonts(Menu& menu) {
    if (!menu.selected.font) std::printf("thismenu.selected.font TTF_OpenFont: %s\n", SDL_GetError());
    if (!menu.normal.font) std::printf("thismenu.normal.font TTF_OpenFont: %s\n", SDL_GetError());
}

}  // namespace


// Without a visible element the record keeps its default and stays hidden, even when it has an
// image.
Underlay init_underlay(xmlNode* first_child) {
    return read_record<Underlay>("Init Underlay...", kUnderlayElements, first_child);
}

// Only the Font leaves the reading; the paths, size and line are needed no longer than
// open_font_file runs.
Font init_font(xmlNode* first_child) {
    return read_record<FontReading>("Init Font...", kFontElements, first_child, nullptr, open_font_file).font;
}

Behavior init_behavior(xmlNode* first_child) {
    return read_record<Behavior>("Init Behavior...", kBehaviorElements, first_child);
}

// The nested init_font calls have opened their files by the time report_menu_fonts looks at them.
Menu init_menu(xmlNode* first_child) {
    return read_record<Menu>("Init Menu...", kMenuElements, first_child, nullptr, report_menu_fonts);
}
