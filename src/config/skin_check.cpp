#include "config/skin_check.h"

#include "config/font_file.h"
#include "config/picture_file.h"
#include "config/regular_file.h"
#include "config/strings.h"
#include "config/xml_reading.h"
#include "model.h"

#include <SDL/SDL_ttf.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// The walk mirrors the loaders of skin_quillmate.xml and osk_quillmate.xml element by element, but
// reports instead of building: each record's checker knows the names its loader reads, and a name
// it does not know is most likely a typo that the front-end would pass over in silence.

namespace {

constexpr int kLayersNeeded = 5;
constexpr int kPanesNeeded = 2;
constexpr int kFloatersNeeded = 4;
constexpr int kLayoutsNeeded = 2;
constexpr int kMaxFontSize = 512;  // larger sizes open no font (the Font loader)
constexpr int kDefaultFontSize = 12;

const char* const kLayerRoles[kLayersNeeded] = {"top", "group", "bookmark", "file manager", "context"};

// The pictures the front-end takes from every skin's icons folder.
const char* const kSkinIcons[] = {"default.png",  "folder.png",  "viewlist.png",
                                  "viewicon.png", "viewbig.png", "viewdetails.png"};

struct Checker {
    std::string file;  // the file being walked, relative to the base directory
    std::vector<SkinProblem>& problems;

    void report(const xmlNode* node, const std::string& message) {
        problems.push_back({file, node ? xmlGetLineNo(node) : 0, message});
    }
};

std::string tag(const xmlNode* node) {
    std::string text = "<";
    text += reinterpret_cast<const char*>(node->name);
    text += '>';
    return text;
}

std::string plural(long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Edit distance, to name the element a misspelt one most likely meant.
std::size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Reports every child element of the element whose name is not among those its loader reads.
void check_names(Checker& check, xmlNode* element, std::initializer_list<const char*> known) {
    for (xmlNode* node = element->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        bool read = false;
        const char* nearest = nullptr;
        std::size_t nearest_distance = 3;  // suggestions only for a slip of at most two letters
        for (const char* k : known) {
            if (name == k) read = true;
            const std::size_t d = distance(name, k);
            if (d < nearest_distance) {
                nearest_distance = d;
                nearest = k;
            }
        }
        if (read) continue;
        std::string message = tag(node) + " is not read in " + tag(element);
        if (nearest) message += "; did you mean <" + std::string(nearest) + ">?";
        check.report(node, message);
    }
}

// A number as the loaders read it (leading digits), reported when the text is not one whole
// number, since the front-end then reads something the author did not write.
long long number(Checker& check, xmlNode* node) {
    const std::string text = text_value(node);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t digits_from = i;
    if (digits_from < text.size() && (text[digits_from] == '+' || text[digits_from] == '-')) ++digits_from;
    std::size_t end = digits_from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    std::size_t rest = end;
    while (rest < text.size() && std::isspace(static_cast<unsigned char>(text[rest]))) ++rest;
    const int value = atoi_value(text);
    if (end == digits_from || rest != text.size()) {
        check.report(node, tag(node) + " \"" + text + "\" is no whole number; it reads as " + std::to_string(value));
        return value;
    }
    if (end - digits_from > 10 || std::stoll(text.substr(i, end - i)) != value) {
        check.report(node, tag(node) + " " + text.substr(i, end - i) + " is beyond the numbers the front-end holds");
    }
    return value;
}

void at_least(Checker& check, xmlNode* node, long long value, long long minimum, const char* what) {
    if (value < minimum) {
        check.report(node, tag(node) + " is " + std::to_string(value) + "; " + what + " cannot be " +
                               (minimum == 0 ? "negative" : "below " + std::to_string(minimum)));
    }
}

void check_colour(Checker& check, xmlNode* node) {
    const std::string text = text_value(node);
    const bool six_hex = text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
                             return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                         });
    if (!six_hex) check.report(node, tag(node) + " \"" + text + "\" is not a colour of six hexadecimal digits RRGGBB");
}

// An image path value; NOIMAGE, where allowed, names no image.
void check_image(Checker& check, xmlNode* node, bool noimage_allowed = false) {
    const std::string written = text_value(node);
    const std::string path = expand_path_macros(written);
    if (noimage_allowed && path == "NOIMAGE") return;
    if (!load_picture(path)) check.report(node, "the image \"" + written + "\" does not load: " + SDL_GetError());
}

struct VectorSeen {
    long long x = 0;
    long long y = 0;
};

VectorSeen check_vector(Checker& check, xmlNode* element, bool sizes = false) {
    check_names(check, element, {"x", "y"});
    VectorSeen vector;
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "x")) vector.x = number(check, node);
        else if (is_element(node, "y")) vector.y = number(check, node);
        else continue;
        if (sizes) at_least(check, node, is_element(node, "x") ? vector.x : vector.y, 0, "a distance");
    }
    return vector;
}

void check_clip(Checker& check, xmlNode* element) {
    check_names(check, element, {"x", "y", "w", "h"});
    for (xmlNode* node = element->children; node; node = node->next) {
        const bool corner = is_element(node, "x") || is_element(node, "y");
        const bool size = is_element(node, "w") || is_element(node, "h");
        if (!corner && !size) continue;
        const long long value = number(check, node);
        if (size) {
            at_least(check, node, value, 0, "a size");
            if (value > 65535) check.report(node, tag(node) + " is " + std::to_string(value) + "; a size cannot exceed 65535");
        } else if (value < -32768 || value > 32767) {
            check.report(node, tag(node) + " is " + std::to_string(value) + "; a clip's corner lies within -32768 to 32767");
        }
    }
}

void check_underlay(Checker& check, xmlNode* element) {
    check_names(check, element, {"image", "visible", "offset"});
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "image")) check_image(check, node);
        else if (is_element(node, "visible")) number(check, node);
        else if (is_element(node, "offset")) check_vector(check, node);
    }
}

void check_font(Checker& check, xmlNode* element) {
    check_names(check, element, {"font", "size", "underlay", "foreground", "background", "mode"});
    xmlNode* file = nullptr;
    xmlNode* size_node = nullptr;
    long long size = kDefaultFontSize;
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "font")) {
            file = node;
        } else if (is_element(node, "size")) {
            size_node = node;
            size = number(check, node);
        } else if (is_element(node, "underlay")) {
            check_underlay(check, node);
        } else if (is_element(node, "foreground") || is_element(node, "background")) {
            check_colour(check, node);
        } else if (is_element(node, "mode")) {
            number(check, node);
        }
    }
    if (size < 1 || size > kMaxFontSize) {
        check.report(size_node, "<size> is " + std::to_string(size) + "; a font size must be 1 to " +
                                    std::to_string(kMaxFontSize));
        return;
    }
    if (!file) {
        check.report(element, tag(element) + " names no <font> file");
        return;
    }
    const std::string written = text_value(file);
    if (!open_font(expand_path_macros(written), static_cast<int>(size)))
        check.report(file, "the font \"" + written + "\" does not open: " + TTF_GetError());
}

void check_behavior(Checker& check, xmlNode* element) {
    check_names(check, element,
                {"icontype", "iconsize", "alignment", "offset", "spacing", "limits", "iconoffset", "underlay"});
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "icontype") || is_element(node, "alignment")) number(check, node);
        else if (is_element(node, "iconsize")) at_least(check, node, number(check, node), 0, "an icon size");
        else if (is_element(node, "spacing")) check_vector(check, node, true);
        else if (is_element(node, "offset") || is_element(node, "limits") || is_element(node, "iconoffset"))
            check_vector(check, node);
        else if (is_element(node, "underlay")) check_underlay(check, node);
    }
}

struct CommandSeen {
    const xmlNode* element = nullptr;
    std::string id;
    std::vector<std::string> data;
    std::vector<const xmlNode*> data_nodes;
};

CommandSeen check_command(Checker& check, xmlNode* element) {
    check_names(check, element, {"id", "label", "thumbnail", "data"});
    CommandSeen command;
    command.element = element;
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "id")) {
            command.id = text_value(node);
        } else if (is_element(node, "thumbnail")) {
            check_image(check, node);
        } else if (is_element(node, "data")) {
            command.data.push_back(text_value(node));
            command.data_nodes.push_back(node);
        }
    }
    return command;
}

struct MenuSeen {
    const xmlNode* element = nullptr;
    std::vector<CommandSeen> commands;
    std::vector<CommandSeen> context;
};

MenuSeen check_menu(Checker& check, xmlNode* element) {
    check_names(check, element, {"defaultbehavior", "clip", "behavior", "normal", "selected", "command", "context"});
    MenuSeen menu;
    menu.element = element;
    xmlNode* defaultbehavior = nullptr;
    bool normal = false;
    bool selected = false;
    long long behaviors = 0;
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "defaultbehavior")) {
            defaultbehavior = node;
        } else if (is_element(node, "clip")) {
            check_clip(check, node);
        } else if (is_element(node, "behavior")) {
            check_behavior(check, node);
            ++behaviors;
        } else if (is_element(node, "normal") || is_element(node, "selected")) {
            (is_element(node, "normal") ? normal : selected) = true;
            check_font(check, node);
        } else if (is_element(node, "command")) {
            menu.commands.push_back(check_command(check, node));
        } else if (is_element(node, "context")) {
            // A later context element replaces the commands of an earlier one.
            check_names(check, node, {"command"});
            menu.context.clear();
            for (xmlNode* child = node->children; child; child = child->next)
                if (is_element(child, "command")) menu.context.push_back(check_command(check, child));
        }
    }
    if (behaviors == 0) check.report(element, "the menu has no <behavior>; it cannot be laid out");
    if (defaultbehavior) {
        const long long mode = number(check, defaultbehavior);
        if (behaviors > 0 && (mode < 0 || mode >= behaviors)) {
            check.report(defaultbehavior, "<defaultbehavior> " + std::to_string(mode) +
                                              " names no <behavior>; the menu has " +
                                              plural(behaviors, "behavior", "behaviors"));
        }
    }
    if (!selected) check.report(element, "the menu has no <selected> font");
    if (!normal) check.report(element, "the menu has no <normal> font");
    return menu;
}

struct MovingSeen {
    xmlNode* element = nullptr;
    std::vector<MenuSeen> menus;
};

// A layer (with menus) or a floater: an image, two positions, a clip and a speed.
MovingSeen check_moving(Checker& check, xmlNode* element, bool layer) {
    if (layer)
        check_names(check, element, {"image", "startposition", "endposition", "clip", "transition", "speed", "menu"});
    else
        check_names(check, element, {"image", "startposition", "endposition", "clip", "transition", "speed"});
    MovingSeen seen;
    seen.element = element;
    bool image = false;
    VectorSeen start, end;
    xmlNode* speed = nullptr;
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "image")) {
            image = true;
            check_image(check, node);
        } else if (is_element(node, "startposition")) {
            start = check_vector(check, node);
        } else if (is_element(node, "endposition")) {
            end = check_vector(check, node);
        } else if (is_element(node, "clip")) {
            check_clip(check, node);
        } else if (is_element(node, "transition")) {
            number(check, node);
        } else if (is_element(node, "speed")) {
            speed = node;
        } else if (layer && is_element(node, "menu")) {
            seen.menus.push_back(check_menu(check, node));
        }
    }
    if (!image) check.report(element, tag(element) + " names no <image>");
    const bool moves = start.x != end.x || start.y != end.y;
    const long long pace = speed ? number(check, speed) : 0;
    if (moves && pace == 0) {
        check.report(speed ? speed : element, "the speed is 0, so the " + std::string(layer ? "layer" : "floater") +
                                                  " never reaches its <endposition>");
    }
    return seen;
}

void check_background(Checker& check, xmlNode* element) {
    check_names(check, element, {"image", "behavior", "attached", "clip", "offset"});
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "image")) check_image(check, node);
        else if (is_element(node, "behavior")) at_least(check, node, number(check, node), 1, "the fade step");
        else if (is_element(node, "attached")) number(check, node);
        else if (is_element(node, "clip")) check_clip(check, node);
        else if (is_element(node, "offset")) check_vector(check, node);
    }
}

void check_dialog_piece(Checker& check, xmlNode* element) {
    check_names(check, element, {"image", "mode", "offset"});
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "image")) check_image(check, node, true);
        else if (is_element(node, "mode")) number(check, node);
        else if (is_element(node, "offset")) check_vector(check, node);
    }
}

void check_dialog(Checker& check, xmlNode* element) {
    static constexpr const char* pieces[] = {"topleft",    "top",    "topright",    "left", "center",
                                             "right",      "bottomleft", "bottom", "bottomright"};
    check_names(check, element,
                {"minsize", "maxsize", "messageoffset", "labeloffset", "label", "message", "topleft", "top",
                 "topright", "left", "center", "right", "bottomleft", "bottom", "bottomright"});
    for (xmlNode* node = element->children; node; node = node->next) {
        if (is_element(node, "minsize") || is_element(node, "maxsize") || is_element(node, "messageoffset") ||
            is_element(node, "labeloffset")) {
            check_vector(check, node);
        } else if (is_element(node, "label") || is_element(node, "message")) {
            check_font(check, node);
        } else {
            for (const char* piece : pieces)
                if (is_element(node, piece)) check_dialog_piece(check, node);
        }
    }
}

// A data value that names a layer or a menu, as a number; nothing when it names none.
bool names_menu(const std::vector<int>& menus_per_layer, const std::string& layer, const std::string& menu) {
    const int l = atoi_value(layer);
    const int m = atoi_value(menu);
    return l >= 0 && l < static_cast<int>(menus_per_layer.size()) && m >= 0 && m < menus_per_layer[static_cast<std::size_t>(l)];
}

// Commands whose data name a layer and a menu of the skin. In a context menu the first two are
// filled in with the menu it was opened from, so only a destination is checked there.
void check_command_targets(Checker& check, const CommandSeen& command, const std::vector<int>& menus_per_layer,
                           bool context) {
    const std::string& id = command.id;
    const bool source = id == "VIEW" || id == "FM_RENM" || id == "FM_DELT" || id == "FM_NFOL" || id == "FM_COPY" ||
                        id == "FM_MOVE";
    const bool destination = id == "FM_COPY" || id == "FM_MOVE";
    const std::size_t needed = destination ? 4 : source ? 2 : 0;
    if (command.data.size() < needed) {
        check.report(command.element, id + " needs " + std::to_string(needed) + " <data> values; it has " +
                                          std::to_string(command.data.size()));
        return;
    }
    if (source && !context && !names_menu(menus_per_layer, command.data[0], command.data[1])) {
        check.report(command.data_nodes[0], id + " names layer " + command.data[0] + ", menu " + command.data[1] +
                                                ", which the skin does not have");
    }
    if (destination && !names_menu(menus_per_layer, command.data[2], command.data[3])) {
        check.report(command.data_nodes[2], id + " copies to layer " + command.data[2] + ", menu " + command.data[3] +
                                                ", which the skin does not have");
    }
}

const char* const kKeyboardCommands[] = {"DONE",  "LEFT",       "RIGHT",           "BACKSPACE",
                                         "SPACE", "OSK_LAYOUT", "OSK_LAYOUT_TOGGLE"};

void check_key(Checker& check, const CommandSeen& key, long long layouts) {
    if (key.id == "OSK_KEY") {
        if (key.data.empty()) check.report(key.element, "the OSK_KEY names no <data> text to type");
        return;
    }
    if (key.id != "OSK_COMMAND") {
        check.report(key.element, "the key's <id> \"" + key.id + "\" is neither OSK_KEY nor OSK_COMMAND; it does nothing");
        return;
    }
    const std::string what = key.data.empty() ? "" : key.data[0];
    if (std::find(std::begin(kKeyboardCommands), std::end(kKeyboardCommands), what) == std::end(kKeyboardCommands)) {
        check.report(key.element, "the OSK_COMMAND \"" + what + "\" is none the keyboard knows; it does nothing");
        return;
    }
    if (what != "OSK_LAYOUT" && what != "OSK_LAYOUT_TOGGLE") return;
    if (key.data.size() < 3) {
        check.report(key.element, what + " needs 3 <data> values; it has " + std::to_string(key.data.size()));
        return;
    }
    const std::size_t last = what == "OSK_LAYOUT" ? 1 : 2;
    for (std::size_t i = 1; i <= last; ++i) {
        const int layout = atoi_value(key.data[i]);
        if (layout < 0 || layout >= layouts)
            check.report(key.data_nodes[i], what + " names layout " + key.data[i] + "; the keyboard has " +
                                                plural(layouts, "layout", "layouts"));
    }
}

// Reads the file for the walk; a file that cannot be read or parsed is one problem of its own.
xmlDoc* read_document(Checker& check, const std::string& path) {
    // A FIFO in the file's place would hold the check for good.
    errno = 0;
    const int probe = open_regular_file(path);
    if (probe < 0) {
        check.report(nullptr, std::string("cannot be read: ") + (errno ? std::strerror(errno) : "it is no regular file"));
        return nullptr;
    }
    close(probe);
    xmlResetLastError();
    const XmlFile file = read_xml_document(
        path, XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES | XML_PARSE_NONET);
    xmlDoc* doc = file.doc;
    if (!doc && file.refusal == "declares entities") {
        check.report(nullptr, "does not parse: the document declares entities");
    } else if (!doc) {
        const xmlError* error = xmlGetLastError();
        std::string message = error && error->message ? error->message : "unknown error";
        while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
        check.problems.push_back({check.file, error ? error->line : 0, "does not parse: " + message});
    }
    return doc;
}

void check_skin_file(std::vector<SkinProblem>& problems) {
    const std::string relative = "skin/" + model.paths.skin_name + "/skin_quillmate.xml";
    Checker check{relative, problems};
    xmlDoc* doc = read_document(check, join_strings(model.paths.skin_dir, "/skin_quillmate.xml"));
    if (!doc) return;
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlNode* top = find_element(root, "quillmate");
    if (!top) {
        check.report(root, "the file has no <quillmate> element; the front-end reads nothing of it");
        xmlFreeDoc(doc);
        return;
    }
    check_names(check, top, {"cpuspeed", "background", "layer", "floater", "dialog"});
    std::vector<MovingSeen> layers;
    long long floaters = 0;
    for (xmlNode* node = top->children; node; node = node->next) {
        if (is_element(node, "cpuspeed")) {
            number(check, node);
        } else if (is_element(node, "background")) {
            check_background(check, node);
        } else if (is_element(node, "layer")) {
            layers.push_back(check_moving(check, node, true));
        } else if (is_element(node, "floater")) {
            check_moving(check, node, false);
            ++floaters;
        } else if (is_element(node, "dialog")) {
            check_dialog(check, node);
        }
    }

    if (layers.size() < kLayersNeeded) {
        check.report(top, "the skin defines " + plural(static_cast<long>(layers.size()), "layer", "layers") +
                              "; it needs at least 5 (top, group, bookmark, file manager and context layer)");
    }
    for (std::size_t l = 0; l < layers.size() && l < kLayersNeeded; ++l) {
        if (layers[l].menus.empty())
            check.report(layers[l].element, "layer " + std::to_string(l) + " (the " + kLayerRoles[l] + " layer) has no <menu>");
    }
    if (layers.size() > kFileManagerLayer && !layers[kFileManagerLayer].menus.empty() &&
        layers[kFileManagerLayer].menus.size() < kPanesNeeded) {
        check.report(layers[kFileManagerLayer].element,
                     "layer 3 (the file manager layer) has 1 <menu>; it needs 2, one for each pane");
    }
    if (floaters < kFloatersNeeded)
        check.report(top, "the skin defines " + plural(floaters, "floater", "floaters") + "; it needs at least 4");

    // Commands name menus by layer and menu index, so they are checked once every layer is known.
    std::vector<int> menus_per_layer;
    std::vector<const MenuSeen*> skin_menus;
    for (const MovingSeen& layer : layers) {
        menus_per_layer.push_back(static_cast<int>(layer.menus.size()));
        for (const MenuSeen& menu : layer.menus) skin_menus.push_back(&menu);
    }
    for (const MenuSeen* menu : skin_menus) {
        for (const CommandSeen& command : menu->commands) check_command_targets(check, command, menus_per_layer, false);
        for (const CommandSeen& command : menu->context) check_command_targets(check, command, menus_per_layer, true);
    }
    xmlFreeDoc(doc);
}

void check_keyboard_file(std::vector<SkinProblem>& problems) {
    Checker check{"skin/" + model.paths.skin_name + "/osk_quillmate.xml", problems};
    xmlDoc* doc = read_document(check, join_strings(model.paths.skin_dir, "/osk_quillmate.xml"));
    if (!doc) return;
    xmlNode* root = xmlDocGetRootElement(doc);
    xmlNode* top = find_element(root, "OSK");
    if (!top) {
        check.report(root, "the file has no <OSK> element; the keyboard has no layouts");
        xmlFreeDoc(doc);
        return;
    }
    check_names(check, top, {"menu"});
    std::vector<MenuSeen> layouts;
    for (xmlNode* node = top->children; node; node = node->next)
        if (is_element(node, "menu")) layouts.push_back(check_menu(check, node));
    const long long count = static_cast<long long>(layouts.size());
    if (count < kLayoutsNeeded)
        check.report(top, "the keyboard defines " + plural(count, "layout", "layouts") + "; it needs at least 2");
    for (const MenuSeen& layout : layouts)
        for (const CommandSeen& key : layout.commands) check_key(check, key, count);
    xmlFreeDoc(doc);
}

void check_skin_icons(std::vector<SkinProblem>& problems) {
    for (const char* icon : kSkinIcons) {
        const std::string relative = "skin/" + model.paths.skin_name + "/icons/" + icon;
        if (!load_picture(join_strings(model.paths.skin_dir, std::string("/icons/") + icon)))
            problems.push_back({relative, 0, std::string("the skin's icon does not load: ") + SDL_GetError()});
    }
}

}  // namespace

std::vector<SkinProblem> check_skin() {
    std::vector<SkinProblem> problems;
    check_skin_file(problems);
    check_keyboard_file(problems);
    check_skin_icons(problems);
    xmlCleanupParser();
    return problems;
}

std::string problem_line(const SkinProblem& problem) {
    return problem.file + ":" + std::to_string(problem.line) + ": " + problem.message;
}
