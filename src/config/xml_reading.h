#pragma once
// The reading rules shared by conf_quillmate.xml, skin_quillmate.xml and osk_quillmate.xml.
#include <libxml/tree.h>

#include <string>

// A parsed file, or why there is none.
struct XmlFile {
    xmlDoc* doc = nullptr;  // the caller frees it and releases the parser
    std::string refusal;    // set when the file is no regular file or declares entities
};
// Parses one of the three files with libxml2's options. A document that declares entities is
// refused as one that does not parse: entities expand small files into huge texts.
XmlFile read_xml_document(const std::string& path, int options);
// read_xml_document without options; a refusal for entities is logged as
// "*** ERROR: %s declares entities\n".
xmlDoc* read_xml_file(const std::string& path);
// The first element of that name among start, its following siblings and everything below them.
xmlNode* find_element(xmlNode* start, const char* name);
// Whether the node is an element of that name.
bool is_element(const xmlNode* node, const char* name);
// The element's whole text content, untrimmed: the text of every text and CDATA node below it, in
// document order. A text longer than kTextValueMax bytes is cut there, with the line
// "*** ERROR: the text of %s is cut to 4096 bytes\n" naming the element.
std::string text_value(xmlNode* element);
// The element's text read like atoi.
int number_value(xmlNode* element);
// A text value passed through expand_path_macros.
std::string path_value(xmlNode* element);
// atoi on a text: leading blanks, one sign, digits up to the first other character; 0 without digits.
int atoi_value(const std::string& text);
