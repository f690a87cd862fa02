#include "content/listing_search.h"

#include "config/text_characters.h"
#include "content/menu_refresh.h"
#include "model.h"

#include <algorithm>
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

// The step's indexes together are kept to this many times the listing's length (and a little):
// the widest steps, the first ones, are let go first, and a key back to them looks through the
// whole listing again.
constexpr std::size_t kStepsPerEntry = 4;
constexpr std::size_t kStepsLeast = 4096;

// Appends the folded text to out. The text is read as its name is drawn and sorted, UTF-8 or
// Latin-1 as a whole, so that it is searched under the characters it shows.
void fold_onto(std::string& out, std::string_view text) {
    CharacterReader reader(text);
    while (!reader.done()) {
        const std::size_t start = reader.at();
        const char32_t c = reader.next();
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        } else if (c >= 0xC0 && c <= 0xFF) {
            out += kPlainLetters[c - 0xC0];
        } else if (c == 0x152 || c == 0x153) {
            out += "oe";
        } else if (reader.at() - start > 1) {
            // Any other character of UTF-8 stays as it is.
            out.append(text.substr(start, reader.at() - start));
        } else {
            // A Latin-1 sign, as its UTF-8, so that it matches the sign typed.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

bool holds(int layer, int menu) {
    const ListingSearch& s = search();
    const Listing* listing = listing_at(layer, menu);
    return s.held && s.layer == layer && s.menu == menu && listing && listing->clears == s.clears;
}

// The search held on the listing: the one held already, else a new one. The folded names of a
// listing that is not filtered are made anew where its length changed meanwhile.
ListingSearch& hold(int layer, int menu, const Listing& listing) {
    ListingSearch& s = search();
    // One listing is searched at a time: another one filtered is brought back whole first.
    if (s.held && s.active && (s.layer != layer || s.menu != menu)) end_search(s.layer, s.menu);
    if (!holds(layer, menu) || (!s.active && !s.name_ends.empty() && s.name_ends.size() != listing.content.size())) {
        s = ListingSearch{};
        s.held = true;
        s.layer = layer;
        s.menu = menu;
        s.clears = listing.clears;
        s.listing = &listing;
    }
    return s;
}

// The whole listing: aside while it is filtered, else the listing itself.
const std::vector<ContentItem>& whole_of(const ListingSearch& s, const Listing& listing) {
    return s.active ? s.whole : listing.content;
}

// Made aside and then kept, so that memory running out leaves no names folded rather than some.
void fold_names(ListingSearch& s, const std::vector<ContentItem>& whole) {
    if (!s.name_ends.empty() || whole.empty()) return;
    std::string names;
    std::vector<std::uint32_t> ends;
    ends.reserve(whole.size());
    for (const ContentItem& item : whole) {
        fold_onto(names, shown_name_view(item));
        ends.push_back(static_cast<std::uint32_t>(names.size()));
    }
    s.folded_names = std::move(names);
    s.name_ends = std::move(ends);
}

std::string_view folded_name(const ListingSearch& s, std::size_t i) {
    const std::size_t start = i == 0 ? 0 : s.name_ends[i - 1];
    return std::string_view(s.folded_names).substr(start, s.name_ends[i] - start);
}

// The step of a folded text that is not empty: the last one where it is the same text, else made
// from the entries of the last step whose text it holds (of the whole listing where none does).
const SearchStep& step_for(ListingSearch& s, const std::string& folded) {
    std::vector<SearchStep>& steps = s.steps;
    // Each step's text holds the one before it, so the steps left all fit.
    while (!steps.empty() && folded.find(steps.back().folded) == std::string::npos) steps.pop_back();
    if (!steps.empty() && steps.back().folded == folded) return steps.back();
    SearchStep next;
    next.folded = folded;
    const auto keeps = [&](std::size_t i) { return folded_name(s, i).find(folded) != std::string_view::npos; };
    if (steps.empty()) {
        for (std::size_t i = 0; i < s.name_ends.size(); ++i)
            if (keeps(i)) next.matches.push_back(static_cast<std::uint32_t>(i));
    } else {
        for (const std::uint32_t i : steps.back().matches)
            if (keeps(i)) next.matches.push_back(i);
    }
    std::size_t kept = next.matches.size();
    for (const SearchStep& step : steps) kept += step.matches.size();
    const std::size_t bound = kStepsPerEntry * s.name_ends.size() + kStepsLeast;
    std::size_t let_go = 0;
    while (let_go < steps.size() && kept > bound) kept -= steps[let_go++].matches.size();
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(let_go));
    steps.push_back(std::move(next));
    return steps.back();
}

// The whole listing's favourites while it is filtered: those it had where they are not shown,
// and where they are, the filtered listing's (a favourite added or removed meanwhile).
std::vector<int> whole_favourites(const ListingSearch& s, const Listing& listing) {
    std::vector<int> favourites;
    for (const int f : s.favourites)
        if (!std::binary_search(s.shown.begin(), s.shown.end(), static_cast<std::uint32_t>(f))) favourites.push_back(f);
    for (const int p : listing.favourites)
        if (p >= 0 && static_cast<std::size_t>(p) < s.shown.size())
            favourites.push_back(static_cast<int>(s.shown[static_cast<std::size_t>(p)]));
    std::sort(favourites.begin(), favourites.end());
    favourites.erase(std::unique(favourites.begin(), favourites.end()), favourites.end());
    return favourites;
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
    fold_onto(folded, text);
    return folded;
}

std::string search_title(std::size_t matching, std::size_t whole, bool typed) {
    return typed ? "Search: " + std::to_string(matching) + " of " + std::to_string(whole) + " entries"
                 : "Search: " + std::to_string(whole) + " entries";
}

bool search_active(int layer, int menu) { return holds(layer, menu) && search().active; }

SearchCount follow_search(int layer, int menu, const std::string& text) {
    Listing* listing = listing_at(layer, menu);
    if (!listing) return {};
    ListingSearch& s = hold(layer, menu, *listing);
    const std::vector<ContentItem>& whole = whole_of(s, *listing);
    if (text.empty()) return {whole.size(), whole.size()};
    fold_names(s, whole);
    const std::size_t matching = step_for(s, folded_text(text)).matches.size();
    std::fprintf(stderr, "Search \"%s\": %zu of %zu entries\n", text.c_str(), matching, whole.size());
    return {matching, whole.size()};
}

void filter_listing(int layer, int menu, const std::string& text) {
    Listing* listing = listing_at(layer, menu);
    if (!listing) return;
    if (text.empty()) {
        end_search(layer, menu);
        return;
    }
    ListingSearch& s = hold(layer, menu, *listing);
    const std::vector<ContentItem>& whole = whole_of(s, *listing);
    fold_names(s, whole);
    const SearchStep& step = step_for(s, folded_text(text));
    // Everything is made before anything changes, so that memory running out leaves the listing
    // as it was.
    const std::vector<int> favourites = s.active ? whole_favourites(s, *listing) : listing->favourites;
    std::vector<ContentItem> kept;
    kept.reserve(step.matches.size());
    std::vector<int> kept_favourites;
    for (std::size_t p = 0; p < step.matches.size(); ++p) {
        const std::uint32_t i = step.matches[p];
        kept.push_back(whole[i]);
        if (std::binary_search(favourites.begin(), favourites.end(), static_cast<int>(i)))
            kept_favourites.push_back(static_cast<int>(p));
    }
    std::vector<std::uint32_t> shown = step.matches;
    std::string typed = text;
    std::fprintf(stderr, "Search \"%s\": %zu of %zu entries\n", text.c_str(), kept.size(), whole.size());
    if (!s.active) {
        s.whole = std::move(listing->content);
        s.selected = listing->selected_index;
        s.scroll_x = listing->scroll_x;
        s.scroll_y = listing->scroll_y;
    }
    s.favourites = favourites;
    // The listing's items are not cleared one by one as clear_menu does (the whole listing holds
    // them too), but the count of clears tells the rendering and the frame that the list it drew
    // is gone.
    listing->content = std::move(kept);
    listing->favourites = std::move(kept_favourites);
    ++listing->clears;
    listing->selected_index = 0;
    listing->scroll_x = 0;
    listing->scroll_y = 0;
    s.active = true;
    s.text = std::move(typed);
    s.shown = std::move(shown);
    s.clears = listing->clears;
    redraw(layer, menu);
}

bool end_search(int layer, int menu) {
    if (!search_active(layer, menu)) return false;
    ListingSearch& s = search();
    Listing& listing = *listing_at(layer, menu);
    std::vector<int> favourites = whole_favourites(s, listing);
    listing.content = std::move(s.whole);
    listing.favourites = std::move(favourites);
    listing.selected_index = s.selected;
    listing.scroll_x = s.scroll_x;
    listing.scroll_y = s.scroll_y;
    ++listing.clears;
    std::fprintf(stderr, "Search ended: %zu entries\n", listing.content.size());
    // The listing is the one whose names were folded: they and the steps stay for its next search.
    s.active = false;
    s.whole = {};
    s.favourites = {};
    s.shown = {};
    s.text.clear();
    s.clears = listing.clears;
    redraw(layer, menu);
    return true;
}

void let_go_of_search(const Listing& listing) {
    if (search().held && search().listing == &listing) search() = ListingSearch{};
}

void search_listing(const MenuHandle& named) {
    const int layer = named.layer, menu = named.index;
    const std::string initial = search_active(layer, menu) ? search().text : std::string();
    const std::optional<std::string> text = ask_text(initial, "Search", [layer, menu](const std::string& typed) {
        const SearchCount count = follow_search(layer, menu, typed);
        return search_title(count.matching, count.whole, !typed.empty());
    });
    if (!text) {
        end_search(layer, menu);
        return;
    }
    filter_listing(layer, menu, *text);
}
