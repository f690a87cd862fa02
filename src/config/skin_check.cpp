#include "config/skin_check.h"

#include "config/clock_format.h"
#include "config/font_file.h"
#include "config/picture_cache.h"
#include "config/picture_file.h"
#include "config/regular_file.h"
#include "config/limits.h"
#include "config/skin_elements.h"
#include "config/skin_limits.h"
#include "config/strings.h"
#include "config/xml_reading.h"
#include "config/paths.h"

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
#include <set>
#include <utility>
#include <string>
#include <vector>

// The walk goes through the same element lists the loaders of skin_quillmate.xml and
// osk_quillmate.xml read by, but reports instead of building: a name a record's list does not know
// is most likely a typo that the front-end would pass over in silence, and a number outside its
// row's bound one the front-end cannot use. What a record needs of its elements together (a Font's
// file at its size, a menu's behaviors, a layer's speed) is checked once its walk is done.

namespace {

// The pictures the front-end takes from every skin's icons folder.
const char* const kSkinIcons[] = {"default.png",  "folder.png",  "viewlist.png",
                                  "viewicon.png", "viewbig.png", "viewdetails.png"};

// The skin's pictures as the front-end keeps them: each file once, in the order first named, within
// the budget they share.
struct PictureTally {
    SkinTally tally;  // what the two files hold, against a skin's limits
    std::set<std::pair<std::string, long long>> fonts;  // each file at each size
    std::set<std::string> seen;
    long long total = 0;  // of every picture named
    long long kept = 0;   // of those that fit
    long left_out = 0;
};

struct Checker {
    std::string file;  // the file being walked, relative to the base directory
    std::vector<SkinProblem>& problems;
    PictureTally& pictures;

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
void check_names(Checker& check, xmlNode* element, const ElementList& known) {
    for (xmlNode* node = element->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        bool read = false;
        const char* nearest = nullptr;
        std::size_t nearest_distance = 3;  // suggestions only for a slip of at most two letters
        for (const ElementRule& rule : known.rules) {
            if (name == rule.tag) read = true;
            const std::size_t d = distance(name, rule.tag);
            if (d < nearest_distance) {
                nearest_distance = d;
                nearest = rule.tag;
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
long long checked_number(Checker& check, xmlNode* node) {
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

// The problem of a number outside its bound (not an index, whose words name its siblings).
std::string outside(const xmlNode* node, const Bound& bound, long long value) {
    const std::string is = tag(node) + " is " + std::to_string(value) + "; " + bound.what;
    const std::string range = std::to_string(bound.low) + " to " + std::to_string(bound.high);
    switch (bound.wording) {
        case BoundWording::Within: return is + " lies within " + range;
        case BoundWording::MustBe: return is + " must be " + range;
        case BoundWording::Limit:
        case BoundWording::IndexOf: break;
    }
    if (value > bound.high) return is + " cannot exceed " + std::to_string(bound.high);
    return is + " cannot be " + (bound.low == 0 ? "negative" : "below " + std::to_string(bound.low));
}

void bounded(Checker& check, xmlNode* node, const Bound& bound, long long value) {
    if (!bound.holds(value)) check.report(node, outside(node, bound, value));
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
    const Surface picture = load_picture(path);
    if (!picture) {
        check.report(node, "the image \"" + written + "\" does not load: " + SDL_GetError());
        return;
    }
    PictureTally& tally = check.pictures;
    if (!tally.seen.insert(path).second) return;
    const long long bytes = decoded_bytes(picture->w, picture->h);
    tally.total += bytes;
    if (tally.kept + bytes > kSkinPictureBudget) {
        ++tally.left_out;
        check.report(node, "the image \"" + written + "\" (" + mebibytes(bytes) + " decoded) does not fit in the " +
                               mebibytes(kSkinPictureBudget) + " the skin's pictures share; it is left out");
        return;
    }
    tally.kept += bytes;
}

// What the walk met of an element: the rule it was read by, its number where the walk read one,
// and what it met among its own children.
struct Seen {
    const ElementRule* rule = nullptr;
    xmlNode* node = nullptr;
    long long number = 0;
    std::vector<Seen> children;
};

// The children of that tag, in document order.
std::vector<const Seen*> all_of(const Seen& seen, const char* name) {
    std::vector<const Seen*> found;
    for (const Seen& child : seen.children)
        if (is_element(child.node, name)) found.push_back(&child);
    return found;
}

const Seen* last_of(const Seen& seen, const char* name) {
    const std::vector<const Seen*> found = all_of(seen, name);
    return found.empty() ? nullptr : found.back();
}

long long last_number(const Seen* seen, const char* name) {
    const Seen* last = seen ? last_of(*seen, name) : nullptr;
    return last ? last->number : 0;
}

void finish_record(Checker& check, const Seen& seen);

Seen check_element(Checker& check, xmlNode* node, const ElementRule& rule, const Bound& inherited);

// Checks the element's children against the rules of its record; a number without a bound of its
// own takes the inherited one.
Seen walk(Checker& check, xmlNode* element, const ElementList& list, const Bound& inherited = {}) {
    check_names(check, element, list);
    Seen seen;
    seen.node = element;
    for (xmlNode* node = element->children; node; node = node->next)
        if (const ElementRule* rule = list.find(node)) seen.children.push_back(check_element(check, node, *rule, inherited));
    return seen;
}

Seen check_element(Checker& check, xmlNode* node, const ElementRule& rule, const Bound& inherited) {
    Seen seen;
    seen.rule = &rule;
    seen.node = node;
    switch (rule.kind) {
        case ElementKind::Number:
            if (rule.when == CheckTime::After) break;  // the record's own rules read it
            seen.number = checked_number(check, node);
            if (rule.when == CheckTime::Walk) bounded(check, node, rule.bound.what ? rule.bound : inherited, seen.number);
            break;
        case ElementKind::Colour: check_colour(check, node); break;
        case ElementKind::Image: check_image(check, node); break;
        case ElementKind::ImageOrNone: check_image(check, node, true); break;
        case ElementKind::ClockFormat: {
            const std::string format = text_value(node);
            const std::string problem = clock_format_problem(format);
            if (!problem.empty()) check.report(node, tag(node) + " \"" + format + "\" " + problem);
            break;
        }
        case ElementKind::Text:
        case ElementKind::Path:
        case ElementKind::FontFile: break;
        case ElementKind::Elements:
            seen.children = walk(check, node, *rule.children, rule.bound).children;
            finish_record(check, seen);
            break;
    }
    return seen;
}

// A Font opens its file at its size once both are known.
void finish_font(Checker& check, const Seen& font) {
    const Seen* size = last_of(font, "size");
    if (size && !size->rule->bound.holds(size->number)) {
        check.report(size->node, outside(size->node, size->rule->bound, size->number));
        return;
    }
    const Seen* file = last_of(font, "font");
    if (!file) {
        check.report(font.node, tag(font.node) + " names no <font> file");
        return;
    }
    const long long points = size ? size->number : kDefaultFontSize;
    std::vector<const Seen*> files = all_of(font, "fallback");
    files.insert(files.begin(), file);
    for (const Seen* named : files) {
        const std::string written = text_value(named->node);
        const std::string path = expand_path_macros(written);
        // The front-end opens each file at each size once, fallbacks included, and refuses the
        // skin beyond its limit.
        auto& fonts = check.pictures.fonts;
        const bool known = fonts.count({path, points}) != 0;
        if (!font_within_limit(fonts.size(), known)) {
            if (fonts.size() == static_cast<std::size_t>(kSkinFontsMax)) {
                check.report(named->node, font_refusal(written, static_cast<int>(points)));
                fonts.insert({path, points});  // reported once: the front-end stops at the first
            }
            return;
        }
        fonts.insert({path, points});
        if (!open_font(path, static_cast<int>(points)))
            check.report(named->node, "the font \"" + written + "\" does not open: " + TTF_GetError());
    }
}

void finish_menu(Checker& check, const Seen& menu) {
    const long long behaviors = static_cast<long long>(all_of(menu, "behavior").size());
    if (behaviors == 0) check.report(menu.node, "the menu has no <behavior>; it cannot be laid out");
    if (const Seen* mode = last_of(menu, "defaultbehavior")) {
        const long long value = checked_number(check, mode->node);
        Bound index = mode->rule->bound;
        index.high = behaviors - 1;
        if (behaviors > 0 && !index.holds(value)) {
            check.report(mode->node, tag(mode->node) + " " + std::to_string(value) + " names no <" + index.what +
                                         ">; the menu has " + plural(behaviors, "behavior", "behaviors"));
        }
    }
    if (!last_of(menu, "selected")) check.report(menu.node, "the menu has no <selected> font");
    if (!last_of(menu, "normal")) check.report(menu.node, "the menu has no <normal> font");
}

// A layer or a floater moves at its speed between its two positions.
void finish_moving(Checker& check, const Seen& moving) {
    if (!last_of(moving, "image")) check.report(moving.node, tag(moving.node) + " names no <image>");
    const Seen* start = last_of(moving, "startposition");
    const Seen* end = last_of(moving, "endposition");
    const bool moves = last_number(start, "x") != last_number(end, "x") || last_number(start, "y") != last_number(end, "y");
    const Seen* speed = last_of(moving, "speed");
    const long long pace = speed ? checked_number(check, speed->node) : 0;
    if (moves && pace == 0) {
        check.report(speed ? speed->node : moving.node, "the speed is 0, so the " +
                                                            std::string(reinterpret_cast<const char*>(moving.node->name)) +
                                                            " never reaches its <endposition>");
    }
}

void finish_record(Checker& check, const Seen& seen) {
    const ElementList* list = seen.rule->children;
    if (list == &kFontElements) finish_font(check, seen);
    else if (list == &kMenuElements) finish_menu(check, seen);
    else if (list == &kLayerElements || list == &kFloaterElements) finish_moving(check, seen);
}

struct CommandSeen {
    const xmlNode* element = nullptr;
    std::string id;
    std::vector<std::string> data;
    std::vector<const xmlNode*> data_nodes;
};

CommandSeen command_of(const Seen& seen) {
    CommandSeen command;
    command.element = seen.node;
    if (const Seen* id = last_of(seen, "id")) command.id = text_value(id->node);
    for (const Seen* data : all_of(seen, "data")) {
        command.data.push_back(text_value(data->node));
        command.data_nodes.push_back(data->node);
    }
    return command;
}

std::vector<CommandSeen> commands_of(const Seen* seen) {
    std::vector<CommandSeen> commands;
    if (seen)
        for (const Seen* command : all_of(*seen, "command")) commands.push_back(command_of(*command));
    return commands;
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
    const XmlFile file = read_xml_document(
        path, XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES | XML_PARSE_NONET, &check.pictures.tally);
    xmlDoc* doc = file.doc;
    if (!doc && file.refusal == "declares entities") {
        check.report(nullptr, "does not parse: the document declares entities");
    } else if (!doc && !file.refusal.empty()) {
        check.problems.push_back({check.file, file.line, file.refusal});
    } else if (!doc) {
        check.problems.push_back({check.file, file.line, "does not parse: " + (file.error.empty() ? std::string("unknown error") : file.error)});
    }
    return doc;
}

void check_skin_top(Checker& check, xmlNode* top) {
    const Seen skin = walk(check, top, kSkinElements);
    const std::vector<const Seen*> layers = all_of(skin, "layer");
    const long floaters = static_cast<long>(all_of(skin, "floater").size());
    if (layers.size() < kLayersNeeded) {
        check.report(top, "the skin defines " + plural(static_cast<long>(layers.size()), "layer", "layers") +
                              "; it needs at least 5 (top, group, bookmark, file manager and context layer)");
    }
    std::vector<int> menus_per_layer;
    for (const Seen* layer : layers) menus_per_layer.push_back(static_cast<int>(all_of(*layer, "menu").size()));
    for (std::size_t l = 0; l < layers.size() && l < kLayersNeeded; ++l) {
        if (menus_per_layer[l] == 0)
            check.report(layers[l]->node, "layer " + std::to_string(l) + " (the " + kLayerRoles[l] + " layer) has no <menu>");
    }
    if (layers.size() > kFileManagerLayer && menus_per_layer[kFileManagerLayer] != 0 &&
        menus_per_layer[kFileManagerLayer] < kPanesNeeded) {
        check.report(layers[kFileManagerLayer]->node,
                     "layer 3 (the file manager layer) has 1 <menu>; it needs 2, one for each pane");
    }
    if (floaters < kFloatersNeeded)
        check.report(top, "the skin defines " + plural(floaters, "floater", "floaters") + "; it needs at least 4");

    // Commands name menus by layer and menu index, so they are checked once every layer is known.
    for (const Seen* layer : layers) {
        for (const Seen* menu : all_of(*layer, "menu")) {
            for (const CommandSeen& command : commands_of(menu))
                check_command_targets(check, command, menus_per_layer, false);
            // A later context element replaces the commands of an earlier one.
            for (const CommandSeen& command : commands_of(last_of(*menu, "context")))
                check_command_targets(check, command, menus_per_layer, true);
        }
    }
}

void check_keyboard_top(Checker& check, xmlNode* top) {
    const Seen keyboard = walk(check, top, kKeyboardElements);
    const std::vector<const Seen*> layouts = all_of(keyboard, "menu");
    const long long count = static_cast<long long>(layouts.size());
    if (count < kLayoutsNeeded)
        check.report(top, "the keyboard defines " + plural(count, "layout", "layouts") + "; it needs at least 2");
    for (const Seen* layout : layouts)
        for (const CommandSeen& key : commands_of(layout)) check_key(check, key, count);
}

// One of the skin directory's files: its top element is checked by check_top, once the file has
// been read and parsed and the element found (each failure is a problem of its own).
void check_file(std::vector<SkinProblem>& problems, PictureTally& pictures, const char* file_name,
                const char* top_name, const char* missing, void (*check_top)(Checker&, xmlNode*)) {
    // A skin refused for what it holds is not read on: the front-end stops at the first such element.
    if (!pictures.tally.refusal.empty()) return;
    Checker check{"skin/" + macro_paths().skin_name + "/" + file_name, problems, pictures};
    xmlDoc* doc = read_document(check, join_strings(macro_paths().skin_dir, std::string("/") + file_name));
    if (!doc) return;
    xmlNode* root = xmlDocGetRootElement(doc);
    if (xmlNode* top = find_element(root, top_name)) check_top(check, top);
    else check.report(root, missing);
    xmlFreeDoc(doc);
}

void check_skin_icons(std::vector<SkinProblem>& problems) {
    for (const char* icon : kSkinIcons) {
        const std::string relative = "skin/" + macro_paths().skin_name + "/icons/" + icon;
        if (!load_picture(join_strings(macro_paths().skin_dir, std::string("/icons/") + icon)))
            problems.push_back({relative, 0, std::string("the skin's icon does not load: ") + SDL_GetError()});
    }
}

}  // namespace

std::vector<SkinProblem> check_skin() {
    std::vector<SkinProblem> problems;
    PictureTally pictures;
    check_file(problems, pictures, "skin_quillmate.xml", "quillmate",
               "the file has no <quillmate> element; the front-end reads nothing of it", check_skin_top);
    check_file(problems, pictures, "osk_quillmate.xml", "OSK",
               "the file has no <OSK> element; the keyboard has no layouts", check_keyboard_top);
    if (pictures.left_out > 0)
        problems.push_back({"skin/" + macro_paths().skin_name + "/skin_quillmate.xml", 0,
                            "the skin's pictures take " + mebibytes(pictures.total) + " decoded, more than the " +
                                mebibytes(kSkinPictureBudget) + " they share; " +
                                plural(pictures.left_out, "picture is", "pictures are") + " left out"});
    check_skin_icons(problems);
    xmlCleanupParser();
    return problems;
}

std::string problem_line(const SkinProblem& problem) {
    return problem.file + ":" + std::to_string(problem.line) + ": " + problem.message;
}
