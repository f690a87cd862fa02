#include "render/text_fit.h"

#include "config/text_characters.h"

#include <algorithm>
#include <vector>

int text_width(TextFace face, const std::string& text) {
    int w = 0;
    if (!face || text.empty() || text_size(face, text, &w, nullptr) != 0) return 0;
    return w;
}

namespace {

// The largest n of 0 to most for which fits(n) holds, given that it holds for 0 and, once it fails,
// fails for every larger n.
template <typename Fits>
std::size_t largest(std::size_t most, Fits fits) {
    std::size_t low = 0, high = most;
    while (low < high) {
        const std::size_t mid = low + (high - low + 1) / 2;
        if (fits(mid)) low = mid;
        else high = mid - 1;
    }
    return low;
}

}  // namespace

// The text is cut only where a character starts, and a text that is not UTF-8 is first written as
// the UTF-8 of its Latin-1 characters, so that what is left reads as the characters it showed.
std::string fit_end(TextFace face, const std::string& text, int width) {
    if (text_width(face, text) <= width) return text;
    const std::string whole = as_utf8(text);
    const std::vector<std::size_t> starts = character_starts(whole);
    const std::size_t n = largest(starts.size() - 1, [&](std::size_t k) {
        return text_width(face, whole.substr(0, starts[k]) + kEllipsis) <= width;
    });
    if (n == 0 && text_width(face, kEllipsis) > width) return "";
    return whole.substr(0, starts[n]) + kEllipsis;
}

std::string fit_front(TextFace face, const std::string& text, int width) {
    if (text_width(face, text) <= width) return text;
    const std::string whole = as_utf8(text);
    const std::vector<std::size_t> starts = character_starts(whole);
    const std::size_t count = starts.size() - 1;
    const std::size_t n = largest(count, [&](std::size_t k) {
        return text_width(face, kEllipsis + whole.substr(starts[count - k])) <= width;
    });
    if (n == 0 && text_width(face, kEllipsis) > width) return "";
    return kEllipsis + whole.substr(starts[count - n]);
}

TextPart part_around(TextFace face, const std::string& text, std::size_t place, int width) {
    if (text_width(face, text) <= width || text.empty()) return {0, text.size()};
    const std::vector<std::size_t> starts = character_starts(text);
    const std::size_t count = starts.size() - 1;
    // In characters: the one at place (or the last), grown from there.
    std::size_t first = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), place) - starts.begin());
    first = std::min(first == 0 ? 0 : first - 1, count - 1);
    std::size_t end = first + 1;
    const auto bytes = [&](std::size_t a, std::size_t b) { return TextPart{starts[a], starts[b] - starts[a]}; };
    bool left = true;
    // Grows a character at a time, on the left and the right in turn, while the part fits.
    for (int tries = 0; tries < 2;) {
        std::size_t next_first = first, next_end = end;
        if (left && next_first > 0) {
            --next_first;
        } else if (!left && next_end < count) {
            ++next_end;
        } else {
            ++tries;
            left = !left;
            continue;
        }
        const TextPart next = bytes(next_first, next_end);
        if (text_width(face, text.substr(next.start, next.length)) > width) {
            ++tries;
        } else {
            first = next_first;
            end = next_end;
            tries = 0;
        }
        left = !left;
    }
    return bytes(first, end);
}
