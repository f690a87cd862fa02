#pragma once
// The search of a listing ("SEARCH"): the text typed on the keyboard keeps only the entries whose
// shown name holds it, letter case and accents aside. The whole listing is kept aside meanwhile,
// so that the filter never reads a folder again, and comes back with its selection where it was
// when the text is cleared or the filtered listing is left with Back.
#include "listing/listing.h"

struct MenuHandle;  // model.h

#include <string>
#include <string_view>
#include <vector>

// The search of one Menu's listing, while it is filtered. content/'s, in model.search: set by
// search_listing, let go by end_search and whenever the listing is cleared by anything else.
struct ListingSearch {
    bool active = false;
    int layer = 0;
    int menu = 0;
    std::string text;
    std::vector<ContentItem> whole;  // the listing as it was, in its order
    int selected = 0;                // its selection and scrolls then
    int scroll_x = 0;
    int scroll_y = 0;
    unsigned clears = 0;  // the listing's clears once filtered: another count means it was listed anew
};

// The text as the search compares it: letters in lower case, accented Latin letters (UTF-8 or
// Latin-1) as their plain ones ("É" "e", "ß" "ss", "Æ" "ae").
std::string folded_text(std::string_view text);
// The entries of whole whose shown name holds folded (a folded text), in their order.
std::vector<ContentItem> matching_items(const std::vector<ContentItem>& whole, const std::string& folded);

// Whether the Menu's listing is filtered now.
bool search_active(int layer, int menu);
// "SEARCH": asks for the text (the current one to change), then filters the named Menu's listing
// by it; an empty text or a cancel brings the whole listing back.
void search_listing(const MenuHandle& named);
// Filters the named Menu's listing by text at once (the whole listing kept aside the first time);
// an empty text brings it back.
void filter_listing(int layer, int menu, const std::string& text);
// Brings the whole listing back, its selection where it was; false when it was not filtered.
bool end_search(int layer, int menu);
