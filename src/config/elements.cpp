/*
 * Turns one XML file into record fields by running a rule list over its top element's children.
 */
#include "config/elements.h"

#include <libxml/parser.h>

#include <cstdio>

bool read_element_file(const ElementFile& file, const ElementList& list, void* record) {
    xmlDoc* doc = file.path.empty() ? nullptr : read_xml_file(file.path);
    if (!doc) {
        std::printf("%s\n", file.unreadable);
        xmlCleanupParser();
        return false;
    }
    if (xmlNode* top = find_element(xmlDocGetRootElement(doc), file.top)) {
        std::fputs(file.opening, stderr);
        // The nodes belong to doc, so nothing the stores keep may point into them once it is
        // freed.
        read_elements(list, top->children, record);
        std::fputs(file.closing, stderr);
    }
    xmlFreeDoc(doc);
    xmlCleanupParser();
    return true;
}
