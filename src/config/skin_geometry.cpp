#include "config/skin.h"
#include "config/skin_elements.h"

#include <cstdio>

constexpr ElementRule kVectorRules[] = {
    {"x", ElementKind::Number, number_into<&Vector::x>},
    {"y", ElementKind::Number, number_into<&Vector::y>},
};
const ElementList kVectorElements{kVectorRules};

// SDL rectangles hold 16 bits: x and y wrap as signed, w and h as unsigned values, so the check
// holds them to what they keep.
constexpr Bound kCorner{-32768, 32767, "a clip's corner", BoundWording::Within};
constexpr Bound kSize{0, 65535, "a size"};
constexpr ElementRule kClipRules[] = {
    {"x", ElementKind::Number, number_into<&Clip::x>, nullptr, kCorner},
    {"y", ElementKind::Number, number_into<&Clip::y>, nullptr, kCorner},
    {"w", ElementKind::Number, number_into<&Clip::w>, nullptr, kSize},
    {"h", ElementKind::Number, number_into<&Clip::h>, nullptr, kSize},
};
const ElementList kClipElements{kClipRules};

Vector init_vector(xmlNode* first_child) { return read_record<Vector>("Init Vector...", kVectorElements, first_child); }

Clip init_clip(xmlNode* first_child) { return read_record<Clip>("Init Clip...", kClipElements, first_child); }
