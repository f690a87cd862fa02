#pragma once
// The reading rules shared by conf_quillmate.xml, skin_quillmate.xml and osk_quillmate.xml.
#include <libxml/tree.h>

#include <string>

struct SkinTally;

// A parsed file, or why there is none.
struct XmlFile {
    xmlDoc* doc = nullptr;  // the caller frees it and releases the parser
    // Set when the file is no regular file that opens, declares entities or passes a skin's limit.
    std::string refusal;
    std::string error;  // libxml2's message when it does not parse
    long line = 0;      // where the parse or the counting stopped; 0: the file as a whole
};
// Parses one of the three files with libxml2's options. A document that declares entities is
// refused as one that does not parse: entities expand small files into huge texts. Given a tally,
// each element and text is counted in it as it is read, and the first past a skin's limit
// (config/limits.h) ends the parse: the document is refused with the tally's refusal and line.
XmlFile read_xml_document(const std::string& path, int options, SkinTally* tally = nullptr);
// The same for a document held in memory, named name in libxml2's messages.
XmlFile read_xml_text(const std::string& text, const std::string& name, int options, SkinTally* tally = nullptr);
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
