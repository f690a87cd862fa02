#include "config/clock_format.h"
#include "config/picture_cache.h"
#include "config/skin.h"
#include "config/skin_elements.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

template <auto Field>
void picture_into(void* record, xmlNode* node) {
    element_store::field<Field>(record) = skin_picture(loading_pictures(), path_value(node));
}

constexpr Bound kAlignment{0, 2, "an alignment", BoundWording::MustBe};

// The rules every gauge's text is placed by, for a record whose text is its member `text`.
template <typename Gauge>
constexpr std::array<ElementRule, 3> text_rules() {
    return {{
        {"label", ElementKind::Elements, part_into<&Gauge::text, record_into<&GaugeText::label, init_font>>,
         &kFontElements},
        {"offset", ElementKind::Elements, part_into<&Gauge::text, record_into<&GaugeText::offset, init_vector>>,
         &kVectorElements},
        {"alignment", ElementKind::Number, part_into<&Gauge::text, number_into<&GaugeText::alignment>>, nullptr,
         kAlignment},
    }};
}

template <std::size_t N, std::size_t M>
constexpr std::array<ElementRule, N + M> joined(const std::array<ElementRule, N>& a, const std::array<ElementRule, M>& b) {
    std::array<ElementRule, N + M> rules{};
    for (std::size_t i = 0; i < N; ++i) rules[i] = a[i];
    for (std::size_t i = 0; i < M; ++i) rules[N + i] = b[i];
    return rules;
}

template <typename Gauge>
void shown(Gauge& gauge) {
    gauge.shown = true;
}

// The picture made length pixels long along the axis, the other side as it is: its first half and
// its last half as they are, its middle row (or column) repeated between them; a length shorter
// than the picture keeps as much of each end as fits. Same format, alpha channel included.
Surface stretched_along(SDL_Surface* picture, int length, bool vertical) {
    const int along = vertical ? picture->h : picture->w;
    if (length <= 0 || along <= 0) return nullptr;
    const SDL_PixelFormat* f = picture->format;
    Surface made(SDL_CreateRGBSurface(SDL_SWSURFACE, vertical ? picture->w : length, vertical ? length : picture->h,
                                      f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask));
    if (!made) return nullptr;
    const int head = std::min(along / 2, (length + 1) / 2);
    const int tail = std::min(along - head, length - head);
    // Which line of the picture line i of the stretched one shows.
    auto source_line = [&](int i) { return i < head ? i : i >= length - tail ? along - (length - i) : head; };
    const int bytes = f->BytesPerPixel;
    SDL_LockSurface(picture);
    SDL_LockSurface(made.get());
    const auto* from = static_cast<const Uint8*>(picture->pixels);
    auto* to = static_cast<Uint8*>(made->pixels);
    if (vertical) {
        for (int i = 0; i < length; ++i)
            std::memcpy(to + i * made->pitch, from + source_line(i) * picture->pitch,
                        static_cast<std::size_t>(picture->w * bytes));
    } else {
        for (int row = 0; row < picture->h; ++row)
            for (int i = 0; i < length; ++i)
                std::memcpy(to + row * made->pitch + i * bytes, from + row * picture->pitch + source_line(i) * bytes,
                            static_cast<std::size_t>(bytes));
    }
    SDL_UnlockSurface(made.get());
    SDL_UnlockSurface(picture);
    if (f->Amask) SDL_SetAlpha(made.get(), SDL_SRCALPHA, 255);
    return made;
}

// The bar's pictures are made as long as the bar once: a frame then draws the track with one blit
// and a thumb of any length with two, its two ends.
void finish_position(MenuPosition& position) {
    position.shown = true;
    const bool vertical = position.bar.h >= position.bar.w;
    const int length = vertical ? position.bar.h : position.bar.w;
    if (position.bar.w == 0 || position.bar.h == 0) return;
    if (position.track) position.track = stretched_along(position.track.get(), length, vertical);
    if (position.thumb) position.thumb = stretched_along(position.thumb.get(), length, vertical);
}

// A format the clock cannot show leaves the clock out, with the reason.
void check_format(ClockGauge& clock) {
    const std::string problem = clock_format_problem(clock.format);
    clock.shown = problem.empty();
    if (!clock.shown) std::fprintf(stderr, "*** ERROR: the clock's format \"%s\" %s\n", clock.format.c_str(), problem.c_str());
}

}  // namespace

constexpr auto kPositionRules = joined(text_rules<MenuPosition>(), std::array<ElementRule, 4>{{
    clip_rule<&MenuPosition::bar>("bar"),
    {"track", ElementKind::Image, picture_into<&MenuPosition::track>},
    {"thumb", ElementKind::Image, picture_into<&MenuPosition::thumb>},
    {"thumbsize", ElementKind::Number, number_into<&MenuPosition::thumbsize>, nullptr,
     Bound{1, 65535, "a thumb's size", BoundWording::MustBe}},
}});
const ElementList kPositionElements{kPositionRules};

constexpr auto kClockRules = joined(text_rules<ClockGauge>(), std::array<ElementRule, 1>{{
    {"format", ElementKind::ClockFormat, text_into<&ClockGauge::format>},
}});
const ElementList kClockElements{kClockRules};

constexpr auto kBatteryRules = joined(text_rules<BatteryGauge>(), std::array<ElementRule, 1>{{
    {"charging", ElementKind::Text, text_into<&BatteryGauge::charging>},
}});
const ElementList kBatteryElements{kBatteryRules};


MenuPosition init_position(xmlNode* first_child) {
    return read_record<MenuPosition>("Init Position...", kPositionElements, first_child, nullptr, finish_position);
}

ClockGauge init_clock(xmlNode* first_child) {
    return read_record<ClockGauge>("Init Clock...", kClockElements, first_child, nullptr, check_format);
}

BatteryGauge init_battery(xmlNode* first_child) {
    return read_record<BatteryGauge>("Init Battery...", kBatteryElements, first_child, nullptr, shown<BatteryGauge>);
}
