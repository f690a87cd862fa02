#include "content/listing_order.h"

#include "config/text_characters.h"

#include <algorithm>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// What a character sorts as: a Latin letter as its base letter (so "Éclair" sorts among the e's),
// anything else as itself.
char32_t folded(char32_t c) {
    const char base = base_letter(c);
    return base ? static_cast<char32_t>(base) : c;
}

// Compares the digit runs starting at i in a and j in b as numbers, advancing both past them.
int compare_numbers(std::string_view a, std::size_t& i, std::string_view b, std::size_t& j) {
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    // A run of zeros alone has length 0 from here, so "0" and "000" count as equal.
    const std::size_t a_start = i;
    const std::size_t b_start = j;
    while (i < a.size() && is_digit(a[i])) ++i;
    while (j < b.size() && is_digit(b[j])) ++j;
    // Without leading zeros the longer run is the larger number, however long either is.
    const std::size_t a_length = i - a_start;
    const std::size_t b_length = j - b_start;
    if (a_length != b_length) return a_length < b_length ? -1 : 1;
    const int digits = a.compare(a_start, a_length, b, b_start, b_length);
    return digits < 0 ? -1 : digits > 0 ? 1 : 0;
}

// 0 for "..", 1 for ".", 2 for other folders, 3 for files.
int folder_rank(const ContentItem& item) {
    if (item.kind != FT_Folder) return 3;
    if (item.filename() == "..") return 0;
    if (item.filename() == ".") return 1;
    return 2;
}

}  // namespace

int compare_names(std::string_view a, std::string_view b) {
    CharacterReader x(a);
    CharacterReader y(b);
    while (!x.done() && !y.done()) {
        std::size_t i = x.at();
        std::size_t j = y.at();
        if (is_digit(a[i]) && is_digit(b[j])) {
            if (const int numbers = compare_numbers(a, i, b, j); numbers != 0) return numbers;
            // Digits are single bytes however the names are read: the readers go on past them.
            while (x.at() < i) x.next();
            while (y.at() < j) y.next();
            continue;
        }
        const char32_t p = folded(x.next());
        const char32_t q = folded(y.next());
        if (p != q) return p < q ? -1 : 1;
    }
    if (!x.done() || !y.done()) return !x.done() ? 1 : -1;
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

void sort_listing(std::vector<ContentItem>& content, const std::vector<std::size_t>& runs) {
    if (runs.empty() || runs.front() >= content.size()) return;
    const auto by_place_and_name = [](const ContentItem& a, const ContentItem& b) {
        const int pa = folder_rank(a);
        const int pb = folder_rank(b);
        if (pa != pb) return pa < pb;
        return compare_names(a.texts.label(), b.texts.label()) < 0;
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::size_t begin = std::min(runs[r], content.size());
        const std::size_t end = r + 1 < runs.size() ? std::min(runs[r + 1], content.size()) : content.size();
        if (begin < end)
            std::stable_sort(content.begin() + static_cast<long>(begin), content.begin() + static_cast<long>(end),
                             by_place_and_name);
    }
    int files = 0;
    for (std::size_t i = runs.front(); i < content.size(); ++i) {
        content[i].index = files;
        if (content[i].kind == FT_File) ++files;
    }
}
