// STUB: replaced by the real implementation.
#include "content/folder_scan.h"
void add_folder_tree(const std::string&) {}
void scan_bookmark(Menu&, const Bookmark&) {}
void scan_folders(Menu&, const std::string&) {}
std::string parent_path(const std::string& p) { return p; }
ContentItem folder_entry(const std::string&) { return {}; }
