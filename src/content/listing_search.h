#pragma once
// The search of a listing ("SEARCH"): the text typed on the keyboard keeps only the entries whose
// shown name holds it, letter case and accents aside. Each key counts the entries that match at
// once, on the keyboard's title; the listing shows them when typing is done. The whole listing is
// kept aside meanwhile, so that the filter never reads a folder again, and comes back with its
// selection where it was when the text is cleared, the keyboard cancelled or the filtered listing
// left with Back.
#include "listing/listing.h"

struct MenuHandle;  // model.h

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The entries that matched one text, by their index in the whole listing, in its order.
struct SearchStep {
    std::string folded;  // the text as compared (folded_text)
    std::vector<std::uint32_t> matches;
};

// The search of one Menu's listing. content/'s, in model.search: held by the first key typed in
// a listing (or filter_listing), kept while that listing stands, so that its folded names are made
// once; let go when the listing is cleared (clear_menu) or another listing is searched, which
// brings this one back whole first.
struct ListingSearch {
    bool held = false;    // the fields below are those of the listing at layer, menu
    bool active = false;  // the listing shows the matches of text, and whole holds the listing
    int layer = 0;
    int menu = 0;
    const Listing* listing = nullptr;  // the listing's place, which clear_menu is given
    unsigned clears = 0;  // the listing's clears when held: another count means it was listed anew
    std::string text;
    std::vector<ContentItem> whole;  // while active: the listing as it was, in its order
    std::vector<int> favourites;     // while active: the whole listing's favourites
    std::vector<std::uint32_t> shown;  // while active: the whole listing's indexes of what is shown
    int selected = 0;                  // while active: the whole listing's selection and scrolls
    int scroll_x = 0;
    int scroll_y = 0;
    // The whole listing's shown names folded, end to end; name i ends at name_ends[i]. Made by the
    // first text that is not empty.
    std::string folded_names;
    std::vector<std::uint32_t> name_ends;
    // The texts typed since the search began, each holding the one before: a key that adds to the
    // text looks only through the entries the last step kept, one that takes away goes back to the
    // step that still fits. Their indexes together are kept to a few times the listing's length.
    std::vector<SearchStep> steps;
};

// The text as the search compares it: letters in lower case, accented Latin letters (UTF-8 or
// Latin-1, read as a whole as config/text_characters.h reads it) as their plain ones ("É" "e",
// "ß" "ss", "Æ" "ae").
std::string folded_text(std::string_view text);

// The keyboard's title while a search is typed: "Search: 12 of 20000 entries", or
// "Search: 20000 entries" while the text is empty.
std::string search_title(std::size_t matching, std::size_t whole, bool typed);

// Whether the Menu's listing is filtered now.
bool search_active(int layer, int menu);
// "SEARCH": asks for the text (the current one to change), counting on the keyboard's title the
// entries each key leaves, then filters the named Menu's listing by it; an empty text or a cancel
// brings the whole listing back.
void search_listing(const MenuHandle& named);
// A key of the search: how many entries of the Menu's whole listing the text keeps (all of them
// for an empty text), found from the last key's where it can be. The listing is not changed.
struct SearchCount {
    std::size_t matching = 0;
    std::size_t whole = 0;
};
SearchCount follow_search(int layer, int menu, const std::string& text);
// Filters the named Menu's listing by text at once (the whole listing kept aside the first time);
// an empty text brings it back.
void filter_listing(int layer, int menu, const std::string& text);
// Brings the whole listing back, its selection where it was; false when it was not filtered.
bool end_search(int layer, int menu);
// clear_menu's: a search held on this listing is let go with what it kept.
void let_go_of_search(const Listing& listing);
