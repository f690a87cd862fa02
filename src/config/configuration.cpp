#include "config/configuration.h"

#include "config/strings.h"
#include "config/xml_reading.h"
#include "model.h"

#include <libxml/parser.h>

#include <cstdio>

namespace {

// The icon of bookmarks and groups that name none, expanded with the skin directory known when
// the record is read.
std::string default_thumbnail() { return expand_path_macros("$SKIN$/icons/default.png"); }

// The first child of an element, where the loader of the nested record starts.
xmlNode* first_child(xmlNode* element) { return element->children; }

// "none" keeps the folder's order, "name" sorts; any other text is reported and changes nothing.
void read_listing_order(xmlNode* node, ListingOrder& order) {
    const std::string value = text_value(node);
    if (value == "none") {
        order = ListingOrder::None;
    } else if (value == "name") {
        order = ListingOrder::Name;
    } else {
        std::fprintf(stderr, "*** ERROR: conf_quillmate.xml: sort \"%s\" is neither \"none\" nor \"name\"\n",
                     value.c_str());
    }
}

}  // namespace

Command init_command(xmlNode* first) {
    std::fprintf(stderr, "Init Command...");
    Command command;
    command.thumbnail = "NOICON";
    for (xmlNode* node = first; node; node = node->next) {
        if (is_element(node, "id")) {
            command.id = text_value(node);
        } else if (is_element(node, "label")) {
            command.label = text_value(node);
        } else if (is_element(node, "thumbnail")) {
            command.thumbnail = path_value(node);
        } else if (is_element(node, "data")) {
            command.data.push_back(text_value(node));
        }
    }
    std::fprintf(stderr, "...Success\n");
    return command;
}

Mount init_mount(xmlNode* first) {
    std::fprintf(stderr, "Init Mount...");
    Mount mount;
    for (xmlNode* node = first; node; node = node->next) {
        if (is_element(node, "name")) {
            mount.name = text_value(node);
        } else if (is_element(node, "mountcommand")) {
            mount.mountcommand = text_value(node);
        } else if (is_element(node, "path")) {
            mount.path = text_value(node);
        } else if (is_element(node, "thumbnail")) {
            mount.thumbnail = path_value(node);
        }
    }
    std::fprintf(stderr, "...Success\n");
    return mount;
}

Action init_action(xmlNode* first) {
    std::fprintf(stderr, "Init Action...");
    Action action;
    for (xmlNode* node = first; node; node = node->next) {
        if (is_element(node, "extensions")) {
            action.extensions = text_value(node);
        } else if (is_element(node, "type")) {
            action.type = text_value(node);
        } else if (is_element(node, "execpath")) {
            action.execpath = text_value(node);
        } else if (is_element(node, "executable")) {
            action.executable = text_value(node);
        }
    }
    std::fprintf(stderr, "...Success\n");
    return action;
}

Bookmark init_bookmark(xmlNode* first) {
    std::fprintf(stderr, "Init Bookmark...");
    Bookmark bookmark;
    bookmark.thumbnail = default_thumbnail();
    bookmark.defaultthumbnail = default_thumbnail();
    for (xmlNode* node = first; node; node = node->next) {
        if (is_element(node, "name")) {
            bookmark.name = text_value(node);
        } else if (is_element(node, "extensions")) {
            bookmark.extensions = text_value(node);
        } else if (is_element(node, "path")) {
            // Folders are listed as written; no macro is expanded in them.
            bookmark.path.push_back(text_value(node));
        } else if (is_element(node, "thumbnail")) {
            bookmark.thumbnail = path_value(node);
        } else if (is_element(node, "defaultthumbnail")) {
            bookmark.defaultthumbnail = path_value(node);
        } else if (is_element(node, "command")) {
            bookmark.command.push_back(init_command(first_child(node)));
        } else if (is_element(node, "action")) {
            bookmark.action.push_back(init_action(first_child(node)));
        }
    }
    std::fprintf(stderr, "...Success\n");
    return bookmark;
}

Group init_group(xmlNode* first) {
    std::fprintf(stderr, "Init Group...");
    Group group;
    group.thumbnail = default_thumbnail();
    for (xmlNode* node = first; node; node = node->next) {
        if (is_element(node, "title")) {
            group.title = text_value(node);
        } else if (is_element(node, "type")) {
            group.type = text_value(node);
        } else if (is_element(node, "preferred")) {
            group.preferred = text_value(node);
        } else if (is_element(node, "command")) {
            group.command.push_back(init_command(first_child(node)));
        } else if (is_element(node, "bookmark")) {
            group.bookmark.push_back(init_bookmark(first_child(node)));
        } else if (is_element(node, "execpath")) {
            group.execpath = text_value(node);
        } else if (is_element(node, "executable")) {
            group.executable = text_value(node);
        } else if (is_element(node, "thumbnail")) {
            // Kept as written: the group's menu entry expands it when it loads the icon.
            group.thumbnail = text_value(node);
        }
    }
    std::fprintf(stderr, "...Success\n");
    return group;
}

std::vector<Command> init_command_list(xmlNode* first) {
    std::vector<Command> commands;
    for (xmlNode* node = first; node; node = node->next) {
        if (is_element(node, "command")) commands.push_back(init_command(first_child(node)));
    }
    return commands;
}

void load_configuration() {
    xmlDoc* doc = read_xml_file("conf_quillmate.xml");
    if (!doc) {
        std::printf("error: could not parse conf_quillmate.xml\n");
        xmlCleanupParser();
        return;
    }
    xmlNode* top = find_element(xmlDocGetRootElement(doc), "quillmate");
    if (top) {
        std::fprintf(stderr, "Starting to initialize groups content manager for bookmarks.\n");
        Config& config = model.config;
        for (xmlNode* node = top->children; node; node = node->next) {
            if (is_element(node, "skin")) {
                // Every later $SKIN$ and every later default icon uses this directory.
                model.paths.skin_name = text_value(node);
                model.paths.skin_dir =
                    join_strings(join_strings(model.paths.base_dir, "/skin/"), model.paths.skin_name);
            } else if (is_element(node, "mount")) {
                config.mounts.push_back(init_mount(first_child(node)));
            } else if (is_element(node, "group")) {
                config.groups.push_back(init_group(first_child(node)));
            } else if (is_element(node, "command")) {
                config.commands.push_back(init_command(first_child(node)));
            } else if (is_element(node, "action")) {
                config.actions.push_back(init_action(first_child(node)));
            } else if (is_element(node, "sort")) {
                read_listing_order(node, config.sort);
            }
        }
        std::fprintf(stderr, "Config Processed. \n");
    }
    xmlFreeDoc(doc);
    xmlCleanupParser();
}

std::string configured_skin_name() {
    xmlDoc* doc = read_xml_document("conf_quillmate.xml", XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET).doc;
    std::string name;
    if (doc) {
        if (xmlNode* top = find_element(xmlDocGetRootElement(doc), "quillmate"))
            for (xmlNode* node = top->children; node; node = node->next)
                if (is_element(node, "skin")) name = text_value(node);
        xmlFreeDoc(doc);
    }
    xmlCleanupParser();
    return name;
}
