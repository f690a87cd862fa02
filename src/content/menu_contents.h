#pragma once
// Filling and clearing a Menu's listing from the configuration's records.
#include "config/config_records.h"
#include "config/skin_records.h"
#include "listing/content_item.h"
#include "listing/listing.h"

#include <string>

// Makers: the kind is the record's own (FT_Command, FT_Group, FT_Bookmark), which an adder may
// change to the kind of the place it lists the item in (all commands' kinds size alike); the index
// is the caller's to set.
ContentItem make_command_item(const Command& command);
ContentItem make_group_item(const Group& group);
ContentItem make_bookmark_item(const Bookmark& bookmark);

// The image of a thumbnail text: expanded, loaded and converted; logs "*** ERROR: %s failed to load\n"
// and returns nothing when it does not load.
SharedSurface load_thumbnail(const std::string& text);

// Adders: one entry per source record, in order, with the index running from 0.
void add_group_commands(Listing& listing, const Group& group);
void add_menu_commands(Listing& listing, const Menu& menu);
void add_group_bookmarks(Listing& listing, const Group& group);
void add_bookmark_commands(Listing& listing, const Bookmark& bookmark);
// The commands show as they do now (content/shown_command.h): a "VIEW" command the view mode chosen
// for the listing its data names, a context one that of source_listing, the source's own Listing
// (without it, the skin's label and thumbnail). Where source_listing lists nothing to act on (no
// entry but "." and ".."), the file operations on an entry are left out, and so is a new folder
// where its folder could not be read.
void add_context_commands(Listing& listing, const Menu& source, const Listing* source_listing = nullptr);

// Removes every entry and frees what it owns; selection, scroll offsets and rendering stay.
void clear_menu(Listing& listing);
