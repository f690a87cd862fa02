/*
 * Turns conf_quillmate.xml into a Config and the skin fields of Paths. Tables of rules pair a tag
 * with the function that stores it; read_elements walks an element's children in document order
 * and applies them, and nested records come from the init functions, which use tables of their
 * own. The file and the built-in text go through the same tables and share paths_being_read, so
 * two readings must not overlap. Document order counts: a skin element affects the records after
 * it, not those already made. configured_skin_name is a separate pass that fills no record.
 */
#include "config/configuration.h"

#include "config/builtin_files.h"
#include "config/limits.h"
#include "config/paths.h"
#include "config/skin_elements.h"
#include "config/strings.h"
#include "config/xml_reading.h"

#include <libxml/parser.h>

#include <cstdio>

namespace {

// The icon of bookmarks and groups that name none, expanded with the skin directory known when
// the record is read.
std::string default_thumbnail() { return expand_path_macros(kSkinDefaultIcon); }

// "none" keeps the folder's order, "name" sorts; any other text is reported and changes nothing.
void read_listing_order(Config& config, xmlNode* node) {
    // The comparison is exact, so "Name" takes the error branch; a valid sort element read earlier
    // then keeps its effect.
    const std::string value = text_value(node);
    if (value == "none") {
        config.sort = ListingOrder::None;
    } else if (value == "name") {
        config.sort = ListingOrder::Name;
    } else {
        std::fprintf(stderr, "*** ERROR: conf_quillmate.xml: sort \"%s\" is neither \"none\" nor \"name\"\n",
                     value.c_str());
    }
}

// The paths that load_configuration fills, for the length of one reading: the skin element's rule
// is handed only the Config.
Paths* paths_being_read = nullptr;

// Every later $SKIN$ and every later default icon uses this directory.
void read_skin_name(Config&, xmlNode* node) {
    // Both loaders set the pointer before they read; a reading of the list without it leaves the
    // skin fields alone instead of going through null.
    if (!paths_being_read) return;
    Paths& paths = *paths_being_read;
    paths.configured_skin = text_value(node);
    // A chosen skin wins over the file's, whose name is still kept. With base_dir "/app", "blue"
    // in the file and "red" chosen, configured_skin is "blue" and skin_dir "/app/skin/red".
    paths.skin_name = paths.chosen_skin.empty() ? paths.configured_skin : paths.chosen_skin;
    paths.skin_dir = join_strings(join_strings(paths.base_dir, "/skin/"), paths.skin_name);
}

// An element without children still adds a Command, holding just its defaults.
void add_command(std::vector<Command>& commands, xmlNode* node) { commands.push_back(init_command(node->children)); }

// A repeated id, label or thumbnail overwrites the one before, while each data element adds an
// entry, so two of them give two entries in document order.
constexpr ElementRule kCommandRules[] = {
    {"id", ElementKind::Text, text_into<&Command::id>},
    {"label", ElementKind::Text, text_into<&Command::label>},
    // The image is opened when the command's menu entry is made.
    {"thumbnail", ElementKind::Image, path_into<&Command::thumbnail>},
    {"data", ElementKind::Text, text_appended<&Command::data>},
};

// The record here is the vector itself: stored_by casts the void pointer back to
// std::vector<Command>, so this list may be read only into one, as init_command_list does.
constexpr ElementRule kCommandListRules[] = {
    {"command", ElementKind::Elements, stored_by<std::vector<Command>, add_command>, &kCommandElements},
};

constexpr ElementRule kMountRules[] = {
    {"name", ElementKind::Text, text_into<&Mount::name>},
    {"mountcommand", ElementKind::Text, text_into<&Mount::mountcommand>},
    {"path", ElementKind::Text, text_into<&Mount::path>},
    {"thumbnail", ElementKind::Path, path_into<&Mount::thumbnail>},
};
const ElementList kMountElements{kMountRules};

constexpr ElementRule kActionRules[] = {
    {"extensions", ElementKind::Text, text_into<&Action::extensions>},
    {"type", ElementKind::Text, text_into<&Action::type>},
    {"execpath", ElementKind::Text, text_into<&Action::execpath>},
    {"executable", ElementKind::Text, text_into<&Action::executable>},
};
const ElementList kActionElements{kActionRules};

// The bound on recent plays no part in storing: number_into sees just the record and the element,
// so code using the field cannot take 0 to kRecentMax for granted.
constexpr ElementRule kBookmarkRules[] = {
    {"name", ElementKind::Text, text_into<&Bookmark::name>},
    {"extensions", ElementKind::Text, text_into<&Bookmark::extensions>},
    // Folders are listed as written; no macro is expanded in them.
    {"path", ElementKind::Text, text_appended<&Bookmark::path>},
    {"thumbnail", ElementKind::Path, path_into<&Bookmark::thumbnail>},
    {"defaultthumbnail", ElementKind::Path, path_into<&Bookmark::defaultthumbnail>},
    {"command", ElementKind::Elements, record_appended<&Bookmark::command, init_command>, &kCommandElements},
    {"action", ElementKind::Elements, record_appended<&Bookmark::action, init_action>, &kActionElements},
    {"recent", ElementKind::Number, number_into<&Bookmark::recent>, nullptr,
     Bound{0, kRecentMax, "a recent listing's length", BoundWording::Within}},
    {"favourites", ElementKind::Number, flag_into<&Bookmark::favourites>},
    {"boxart", ElementKind::Text, text_into<&Bookmark::boxart>},
    {"hidetags", ElementKind::Number, flag_into<&Bookmark::hidetags>},
};
const ElementList kBookmarkElements{kBookmarkRules};

// A bookmark is read to its end, with its own commands and actions, before it is appended to the
// group.
constexpr ElementRule kGroupRules[] = {
    {"title", ElementKind::Text, text_into<&Group::title>},
    {"type", ElementKind::Text, text_into<&Group::type>},
    {"preferred", ElementKind::Text, text_into<&Group::preferred>},
    {"command", ElementKind::Elements, record_appended<&Group::command, init_command>, &kCommandElements},
    {"bookmark", ElementKind::Elements, record_appended<&Group::bookmark, init_bookmark>, &kBookmarkElements},
    {"execpath", ElementKind::Text, text_into<&Group::execpath>},
    {"executable", ElementKind::Text, text_into<&Group::executable>},
    // Kept as written: the group's menu entry expands it when it loads the icon.
    {"thumbnail", ElementKind::Text, text_into<&Group::thumbnail>},
};
const ElementList kGroupElements{kGroupRules};

// Config starts with passrate true and resume false, so passrate needs a 0 to turn it off and
// resume another number to turn it on. A skin element placed after a group comes too late for the
// default icons of that group and its bookmarks.
constexpr ElementRule kConfigurationRules[] = {
    {"skin", ElementKind::Text, stored_by<Config, read_skin_name>},
    {"mount", ElementKind::Elements, record_appended<&Config::mounts, init_mount>, &kMountElements},
    {"group", ElementKind::Elements, record_appended<&Config::groups, init_group>, &kGroupElements},
    {"command", ElementKind::Elements, record_appended<&Config::commands, init_command>, &kCommandElements},
    {"action", ElementKind::Elements, record_appended<&Config::actions, init_action>, &kActionElements},
    {"sort", ElementKind::Text, stored_by<Config, read_listing_order>},
    {"resume", ElementKind::Number, flag_into<&Config::resume>},
    {"passrate", ElementKind::Number, flag_into<&Config::passrate>},
};
const ElementList kConfigurationElements{kConfigurationRules};

}  // namespace

const ElementList kCommandElements{kCommandRules};
const ElementList kCommandListElements{kCommandListRules};

// No start function is needed: a command without a thumbnail element keeps the "NOICON" of its
// member initializer.
Command init_command(xmlNode* first) { return read_record<Command>("Init Command...", kCommandElements, first); }

Mount init_mount(xmlNode* first) { return read_record<Mount>("Init Mount...", kMountElements, first); }

Action init_action(xmlNode* first) { return read_record<Action>("Init Action...", kActionElements, first); }

Bookmark init_bookmark(xmlNode* first) {
    // The defaults are set by the start function, which read_record runs before the children, so a
    // thumbnail element replaces them. Set afterwards they would wipe out what the file gave.
    return read_record<Bookmark>("Init Bookmark...", kBookmarkElements, first, [](Bookmark& bookmark) {
        bookmark.thumbnail = default_thumbnail();
        bookmark.defaultthumbnail = default_thumbnail();
    });
}

Group init_group(xmlNode* first) {
    // The default icon is expanded already, a thumbnail from the file is not; the expansion in the
    // menu entry meets both forms.
    return read_record<Group>("Init Group...", kGroupElements, first,
                              [](Group& group) { group.thumbnail = default_thumbnail(); });
}

std::vector<Command> init_command_list(xmlNode* first) {
    std::vector<Command> commands;
    read_elements(kCommandListElements, first, commands);
    return commands;
}

bool load_configuration(Config& config, Paths& paths, FileProblem* problem) {
    const ElementFile file{"conf_quillmate.xml", "error: could not parse conf_quillmate.xml", "quillmate",
                           "Starting to initialize groups content manager for bookmarks.\n", "Config Processed. \n"};
    // Set just for the reading and cleared after it, so the pointer never outlives the caller's
    // Paths.
    paths_being_read = &paths;
    // No tally is given, so a failure comes before any element is stored and config and paths stay
    // as they were. A document that parses but lacks the quillmate element counts as read, and the
    // skin fields are then left unset here.
    const bool read = read_element_file(file, kConfigurationElements, config, problem);
    paths_being_read = nullptr;
    // The file is read from the working directory, which is the base directory.
    if (!read && problem && !paths.base_dir.empty()) problem->path = join_strings(paths.base_dir, "/conf_quillmate.xml");
    return read;
}

void load_builtin_configuration(Config& config, Paths& paths) {
    // The ElementFile below holds a pointer to this text, which must therefore live until the
    // reading is done.
    const std::string text = builtin_file("conf_quillmate.xml");
    const ElementFile file{"(built-in)/conf_quillmate.xml", "error: could not parse the built-in conf_quillmate.xml",
                           "quillmate", "Starting to initialize groups content manager for bookmarks.\n",
                           "Config Processed. \n", &text};
    paths_being_read = &paths;
    // The result is dropped: a failure shows only as the line on the standard output, with config
    // left as it was.
    read_element_file(file, kConfigurationElements, config);
    paths_being_read = nullptr;
}

std::string configured_skin_name() {
    // The flags keep libxml2 from printing errors and warnings and from fetching anything over the
    // network.
    xmlDoc* doc = read_xml_document("conf_quillmate.xml", XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET).doc;
    std::string name;
    if (doc) {
        // The loop runs on after a match, so the last skin element wins, as it does in
        // load_configuration. A chosen skin is not considered here.
        if (xmlNode* top = find_element(xmlDocGetRootElement(doc), "quillmate"))
            for (xmlNode* node = top->children; node; node = node->next)
                if (is_element(node, "skin")) name = text_value(node);
        xmlFreeDoc(doc);
    }
    // Runs whether or not the document parsed, since the attempt alone sets up libxml2's global
    // state.
    xmlCleanupParser();
    return name;
}
