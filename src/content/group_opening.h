#pragma once
// Filling the group and bookmark layers for a Group, and the activations of groups and bookmarks.
#include "listing/content_item.h"

// Fills menu 0 of the group layer and of the bookmark layer for Group g; b is the Bookmark's
// position, or -1 for the Group's preferred Bookmark.
void open_group(int g, int b);
// Activation of an FT_Group item of the top menu.
void activate_group(const ContentItem& item);
// Activation of an FT_Bookmark item of the group layer.
void activate_bookmark(const ContentItem& item);
