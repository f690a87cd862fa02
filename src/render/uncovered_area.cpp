#include "render/uncovered_area.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstddef>

namespace {

// A row's uncovered stretches, at most kMostStretches of them: beyond, the two about the narrowest
// covered gap become one.
constexpr std::size_t kMostStretches = 4;

struct Stretch {
    int start = 0;
    int end = 0;
};

struct Stretches {
    std::array<Stretch, kMostStretches + 1> at{};
    std::size_t count = 0;

    void add(int start, int end) {
        at[count++] = Stretch{start, end};
        if (count <= kMostStretches) return;
        std::size_t narrowest = 0;
        for (std::size_t i = 1; i + 1 < count; ++i)
            if (at[i + 1].start - at[i].end < at[narrowest + 1].start - at[narrowest].end) narrowest = i;
        at[narrowest].end = at[narrowest + 1].end;
        std::copy(at.begin() + static_cast<std::ptrdiff_t>(narrowest) + 2, at.begin() + static_cast<std::ptrdiff_t>(count),
                  at.begin() + static_cast<std::ptrdiff_t>(narrowest) + 1);
        --count;
    }
};

// The uncovered stretches of a row of width w whose covered spans, sorted by their start, run from
// first to last.
Stretches row_stretches(const ScreenSpan* first, const ScreenSpan* last, int w) {
    Stretches out;
    int open = 0;  // the first column not yet known to be covered
    int start = -1, end = -1;  // the covered stretch being joined up
    auto close = [&] {
        if (end - start < kLeastCover) return;
        if (start > open) out.add(open, start);
        open = end;
    };
    for (const ScreenSpan* s = first; s != last; ++s) {
        const int a = std::clamp(s->start, 0, w), b = std::clamp(s->end, 0, w);
        if (a >= b) continue;
        if (start >= 0 && a <= end) {
            end = std::max(end, b);
            continue;
        }
        if (start >= 0) close();
        start = a;
        end = b;
    }
    if (start >= 0) close();
    if (open < w) out.add(open, w);
    return out;
}

// Whether a row's stretches go into the band begun with first: as many, each beginning and ending
// near the first row's.
bool same_band(const Stretches& first, const Stretches& row) {
    if (first.count != row.count) return false;
    for (std::size_t i = 0; i < row.count; ++i)
        if (std::abs(first.at[i].start - row.at[i].start) > kBandSlack ||
            std::abs(first.at[i].end - row.at[i].end) > kBandSlack)
            return false;
    return true;
}

}  // namespace

void add_uncovered_rects(std::vector<ScreenSpan>& spans, int w, int h, std::vector<SDL_Rect>& out) {
    if (w <= 0 || h <= 0) return;
    std::sort(spans.begin(), spans.end(), [](const ScreenSpan& a, const ScreenSpan& b) {
        return a.row != b.row ? a.row < b.row : a.start < b.start;
    });
    Stretches first, band;  // the band's first row, and all of its rows' stretches together
    int top = 0;
    auto emit = [&](int bottom) {
        for (std::size_t i = 0; i < band.count; ++i)
            out.push_back(SDL_Rect{static_cast<Sint16>(band.at[i].start), static_cast<Sint16>(top),
                                   static_cast<Uint16>(band.at[i].end - band.at[i].start),
                                   static_cast<Uint16>(bottom - top)});
    };
    std::size_t k = 0;
    while (k < spans.size() && spans[k].row < 0) ++k;
    for (int y = 0; y < h; ++y) {
        const std::size_t from = k;
        while (k < spans.size() && spans[k].row == y) ++k;
        const Stretches row = row_stretches(spans.data() + from, spans.data() + k, w);
        if (band.count > 0 && same_band(first, row)) {
            for (std::size_t i = 0; i < row.count; ++i) {
                band.at[i].start = std::min(band.at[i].start, row.at[i].start);
                band.at[i].end = std::max(band.at[i].end, row.at[i].end);
            }
            continue;
        }
        emit(y);
        first = band = row;
        top = y;
    }
    emit(h);
}
