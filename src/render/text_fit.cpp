#include "render/text_fit.h"

#include <algorithm>

int text_width(TTF_Font* face, const std::string& text) {
    int w = 0;
    if (!face || text.empty() || TTF_SizeText(face, text.c_str(), &w, nullptr) != 0) return 0;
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

std::string fit_end(TTF_Font* face, const std::string& text, int width) {
    if (text_width(face, text) <= width) return text;
    const std::size_t n = largest(text.size(), [&](std::size_t k) {
        return text_width(face, text.substr(0, k) + kEllipsis) <= width;
    });
    if (n == 0 && text_width(face, kEllipsis) > width) return "";
    return text.substr(0, n) + kEllipsis;
}

std::string fit_front(TTF_Font* face, const std::string& text, int width) {
    if (text_width(face, text) <= width) return text;
    const std::size_t n = largest(text.size(), [&](std::size_t k) {
        return text_width(face, kEllipsis + text.substr(text.size() - k)) <= width;
    });
    if (n == 0 && text_width(face, kEllipsis) > width) return "";
    return kEllipsis + text.substr(text.size() - n);
}

TextPart part_around(TTF_Font* face, const std::string& text, std::size_t place, int width) {
    if (text_width(face, text) <= width || text.empty()) return {0, text.size()};
    place = std::min(place, text.size() - 1);
    TextPart part{place, 1};
    bool left = true;
    // Grows a character at a time, on the left and the right in turn, while the part fits.
    for (int tries = 0; tries < 2;) {
        TextPart next = part;
        if (left && next.start > 0) {
            --next.start;
            ++next.length;
        } else if (!left && next.start + next.length < text.size()) {
            ++next.length;
        } else {
            ++tries;
            left = !left;
            continue;
        }
        if (text_width(face, text.substr(next.start, next.length)) > width) {
            ++tries;
        } else {
            part = next;
            tries = 0;
        }
        left = !left;
    }
    return part;
}
