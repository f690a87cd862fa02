#include "config/keyboard_file.h"

#include "config/skin.h"
#include "config/strings.h"
#include "config/xml_reading.h"
#include "model.h"

#include <libxml/parser.h>

#include <cstdio>
#include <string>

void load_keyboard() {
    const std::string path = join_strings(model.paths.skin_dir, "/osk_quillmate.xml");
    xmlDoc* doc = read_xml_file(path);
    if (!doc) {
        std::printf("error: could not parse osk_quillmate.xml\n");
        xmlCleanupParser();
        return;
    }
    xmlNode* top = find_element(xmlDocGetRootElement(doc), "OSK");
    if (top) {
        std::fprintf(stderr, "Starting to initialize OSK.\n");
        // Only the direct children are layouts; a layout's number is its position in the list.
        for (xmlNode* node = top->children; node; node = node->next) {
            if (is_element(node, "menu")) model.keyboard.push_back(init_menu(node->children));
        }
        std::fprintf(stderr, "OSK Processed. \n");
    }
    xmlFreeDoc(doc);
    xmlCleanupParser();
}
