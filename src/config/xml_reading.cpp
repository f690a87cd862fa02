/*
 * Turns an XML file into a libxml2 tree and reads elements of that tree as text, numbers or paths.
 * The file is opened as a regular file and parsed with entity handlers that stop at a declaration,
 * so a caller gets either a tree or null. Callers then look up elements by name and pass them to
 * the value readers, which accept null, so a missing element reads as empty text or 0.
 */
#include "config/xml_reading.h"

#include "config/limits.h"
#include "config/regular_file.h"
#include "config/strings.h"

#include <libxml/parser.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The parser calls these for every entity declaration; the first one ends the parse.
void refuse_entity(xmlParserCtxtPtr context) {
    *static_cast<bool*>(context->_private) = true;
    xmlStopParser(context);
}
void on_entity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    refuse_entity(static_cast<xmlParserCtxtPtr>(context));
}
void on_unparsed_entity(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuse_entity(static_cast<xmlParserCtxtPtr>(context));
}

}  // namespace

XmlFile read_xml_document(const std::string& path, int options) {
    XmlFile file;
    const int fd = open_regular_file(path);
    if (fd < 0) {
        file.refusal = "cannot be opened as a regular file";
        return file;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        close(fd);
        return file;
    }
    // The declaration is refused before any entity is stored, so none is ever expanded.
    bool declares_entities = false;
    // The handlers reach this local flag through the context, which is freed before the function
    // returns.
    context->_private = &declares_entities;
    context->sax->entityDecl = on_entity;
    context->sax->unparsedEntityDecl = on_unparsed_entity;
    file.doc = xmlCtxtReadFd(context, fd, path.c_str(), nullptr, options);
    // libxml2 leaves a descriptor it was handed open, so it is closed here whether or not the
    // parse succeeded.
    close(fd);
    xmlFreeParserCtxt(context);
    if (declares_entities) {
        file.refusal = "declares entities";
        if (file.doc) xmlFreeDoc(file.doc);
        file.doc = nullptr;
    }
    return file;
}

xmlDoc* read_xml_file(const std::string& path) {
    XmlFile file = read_xml_document(path, 0);
    // The comparison relies on the exact refusal text set in read_xml_document; other failures
    // return null without a line from here.
    if (file.refusal == "declares entities") std::fprintf(stderr, "*** ERROR: %s declares entities\n", path.c_str());
    return file.doc;
}

xmlNode* find_element(xmlNode* start, const char* name) {
    for (xmlNode* node = start; node; node = node->next) {
        if (is_element(node, name)) return node;
        // Children are searched before the next sibling, so a match nested in an earlier sibling
        // wins over a later sibling itself.
        if (xmlNode* below = find_element(node->children, name)) return below;
    }
    return nullptr;
}

bool is_element(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string text_value(xmlNode* element) {
    std::string text;
    if (!element) return text;
    // The walk goes down through elements only, as xmlNodeGetContent's does; it ends at the cap.
    xmlNode* node = element->children;
    while (node) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content) {
            const std::size_t length = std::strlen(reinterpret_cast<const char*>(node->content));
            // With 4090 bytes gathered and a node of 10, the first 6 are added and the walk ends;
            // a total of exactly 4096 passes uncut.
            if (text.size() + length > kTextValueMax) {
                text.append(reinterpret_cast<const char*>(node->content), kTextValueMax - text.size());
                std::fprintf(stderr, "*** ERROR: the text of %s is cut to %zu bytes\n",
                             reinterpret_cast<const char*>(element->name), kTextValueMax);
                return text;
            }
            text.append(reinterpret_cast<const char*>(node->content), length);
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != element && !node->next) node = node->parent;
        // Climbing back to the element ends the walk, so its own siblings are not read.
        if (node == element) break;
        node = node->next;
    }
    return text;
}

int atoi_value(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Digits beyond the range of int saturate instead of overflowing.
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // One above INT_MAX is kept so that, with a 32-bit int, "-2147483648" stays exact, while
        // "2147483648" becomes 2147483647 below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

int number_value(xmlNode* element) { return atoi_value(text_value(element)); }

// The macros take the paths last given to set_macro_paths, so that call has to come first.
std::string path_value(xmlNode* element) { return expand_path_macros(text_value(element)); }
