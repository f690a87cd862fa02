// STUB: replaced by the real implementation.
#include "content/menu_contents.h"
ContentItem make_command_item(const Command&) { return {}; }
ContentItem make_group_item(const Group&) { return {}; }
ContentItem make_bookmark_item(const Bookmark&) { return {}; }
Surface load_thumbnail(const std::string&) { return {}; }
void add_group_commands(Menu&, const Group&) {}
void add_menu_commands(Menu&) {}
void add_group_bookmarks(Menu&, const Group&) {}
void add_bookmark_commands(Menu&, const Bookmark&) {}
void add_context_commands(Menu&, const Menu&) {}
void clear_menu(Menu& menu) { menu.content.clear(); }
