// STUB: replaced by the real implementation.
#include "content/file_manager.h"
void open_folder(int, const std::string&) {}
void open_file_manager(const std::string&) {}
void activate_folder(const ContentItem&) {}
void rename_item(int, int) {}
void copy_item(int, int, int, int) {}
void move_item(int, int, int, int) {}
void delete_item(int, int) {}
void new_folder(int, int) {}
