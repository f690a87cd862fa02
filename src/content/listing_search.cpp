#include "content/listing_search.h"

#include "content/menu_refresh.h"
#include "model.h"

#include <cstdio>

namespace {

// Latin-1's letters from U+00C0 on, as plain letters (two for the ligatures and the sharp s).
constexpr const char* kPlainLetters[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "x", "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y",
};

ListingSearch& search() { return model.search; }

// The length of the UTF-8 character of two to four bytes at i; 0 where the bytes are none.
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return length;
}

bool is_current(int layer, int menu) {
    const ListingSearch& s = search();
    const Listing* listing = listing_at(layer, menu);
    return s.active && s.layer == layer && s.menu == menu && listing && listing->clears == s.clears;
}

// The listing shows these items from now on. Its items are not cleared one by one as clear_menu
// does (the whole listing holds them too), but the count of clears tells the rendering and the
// frame that the list it drew is gone.
void show_items(Listing& listing, std::vector<ContentItem> items) {
    listing.content = std::move(items);
    ++listing.clears;
}

void redraw(int layer, int menu) {
    if (Menu* shown = menu_at(layer, menu)) {
        Listing& listing = *listing_at(layer, menu);
        keep_selection_in_view(*shown, listing);
        render_menu_contents(*shown, listing, *menu_cache(layer, menu), model.frame.contents_changes);
    }
}

}  // namespace

std::string folded_text(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            continue;
        }
        // UTF-8's two-byte forms of U+00C0 to U+00FF (and of the ligature oe), else a Latin-1 byte.
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c == 0xC3 && next >= 0x80 && next <= 0xBF) {
            folded += kPlainLetters[next - 0x80];
            ++i;
        } else if (c == 0xC5 && (next == 0x92 || next == 0x93)) {
            folded += "oe";
            ++i;
        } else if (const std::size_t length = utf8_length(text, i); length > 0) {
            // Any other character of UTF-8 stays as it is.
            folded.append(text.substr(i, length));
            i += length - 1;
        } else if (c >= 0xC0) {
            folded += kPlainLetters[c - 0xC0];
        } else {
            folded += static_cast<char>(c);
        }
    }
    return folded;
}

std::vector<ContentItem> matching_items(const std::vector<ContentItem>& whole, const std::string& folded) {
    std::vector<ContentItem> kept;
    std::string name;
    for (const ContentItem& item : whole) {
        name = folded_text(shown_name(item));
        if (name.find(folded) != std::string::npos) kept.push_back(item);
    }
    return kept;
}

bool search_active(int layer, int menu) { return is_current(layer, menu); }

void filter_listing(int layer, int menu, const std::string& text) {
    Listing* listing = listing_at(layer, menu);
    if (!listing) return;
    ListingSearch& s = search();
    if (!is_current(layer, menu)) {
        // Whatever was filtered before was listed anew since: this listing is the whole one.
        s = ListingSearch{};
        s.layer = layer;
        s.menu = menu;
        s.whole = listing->content;
        s.selected = listing->selected_index;
        s.scroll_x = listing->scroll_x;
        s.scroll_y = listing->scroll_y;
    }
    if (text.empty()) {
        end_search(layer, menu);
        return;
    }
    std::vector<ContentItem> kept = matching_items(s.whole, folded_text(text));
    std::fprintf(stderr, "Search \"%s\": %zu of %zu entries\n", text.c_str(), kept.size(), s.whole.size());
    show_items(*listing, std::move(kept));
    listing->selected_index = 0;
    listing->scroll_x = 0;
    listing->scroll_y = 0;
    s.active = true;
    s.text = text;
    s.clears = listing->clears;
    redraw(layer, menu);
}

bool end_search(int layer, int menu) {
    if (!is_current(layer, menu)) return false;
    ListingSearch& s = search();
    Listing& listing = *listing_at(layer, menu);
    show_items(listing, std::move(s.whole));
    listing.selected_index = s.selected;
    listing.scroll_x = s.scroll_x;
    listing.scroll_y = s.scroll_y;
    std::fprintf(stderr, "Search ended: %zu entries\n", listing.content.size());
    s = ListingSearch{};
    redraw(layer, menu);
    return true;
}

void search_listing(const MenuHandle& named) {
    const int layer = named.layer, menu = named.index;
    const std::string initial = is_current(layer, menu) ? search().text : std::string();
    const std::optional<std::string> text = ask_text(initial, "Search");
    if (!text) {
        end_search(layer, menu);
        return;
    }
    filter_listing(layer, menu, *text);
}
