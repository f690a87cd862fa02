#include "config/xml_reading.h"

#include "config/strings.h"

#include <cctype>
#include <climits>
#include <cstring>

xmlNode* find_element(xmlNode* start, const char* name) {
    for (xmlNode* node = start; node; node = node->next) {
        if (is_element(node, name)) return node;
        if (xmlNode* below = find_element(node->children, name)) return below;
    }
    return nullptr;
}

bool is_element(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string text_value(xmlNode* element) {
    xmlChar* content = xmlNodeGetContent(element);
    if (!content) return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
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
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

int number_value(xmlNode* element) { return atoi_value(text_value(element)); }

std::string path_value(xmlNode* element) { return expand_path_macros(text_value(element)); }
