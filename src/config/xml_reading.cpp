// STUB: replaced by the real implementation.
#include "config/xml_reading.h"
xmlNode* find_element(xmlNode*, const char*) { return nullptr; }
bool is_element(const xmlNode*, const char*) { return false; }
std::string text_value(xmlNode*) { return {}; }
int number_value(xmlNode*) { return 0; }
std::string path_value(xmlNode*) { return {}; }
int atoi_value(const std::string&) { return 0; }
