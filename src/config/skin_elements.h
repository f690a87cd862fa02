#pragma once
// The elements of skin_quillmate.xml, osk_quillmate.xml and conf_quillmate.xml, record by record,
// and the counts of records the front-end needs. Each list is defined beside its record's loader;
// the loaders read through them and the skin check reports against them.
#include "config/elements.h"
#include "config/skin.h"

// The children of each record's element.
extern const ElementList kVectorElements;
extern const ElementList kClipElements;
extern const ElementList kUnderlayElements;
extern const ElementList kFontElements;
extern const ElementList kBehaviorElements;
extern const ElementList kMenuElements;
extern const ElementList kLayerElements;
extern const ElementList kFloaterElements;
extern const ElementList kBackgroundElements;
extern const ElementList kDialogImageElements;
extern const ElementList kDialogElements;
extern const ElementList kPositionElements;  // of a menu's position element
extern const ElementList kClockElements;
extern const ElementList kBatteryElements;
extern const ElementList kSettingsLookElements;  // of the settings screen's settings element
extern const ElementList kSkinElements;      // of skin_quillmate.xml's quillmate element
extern const ElementList kKeyboardElements;  // of osk_quillmate.xml's OSK element
extern const ElementList kCommandElements;
extern const ElementList kCommandListElements;  // of a menu's context element

// The point size of a Font without a size element.
inline constexpr int kDefaultFontSize = 12;
// Letters of a larger size are over twice as tall as the screen; every label drawn with them would
// cost a frame's time many times over, so such a size opens no font.
inline constexpr int kMaxFontSize = 512;

inline constexpr int kLayersNeeded = 5;    // top, group, bookmark, file manager, context
inline constexpr int kPanesNeeded = 2;     // the file manager layer's two menus
inline constexpr int kFloatersNeeded = 4;  // the file manager moves floaters 0 to 3
inline constexpr int kLayoutsNeeded = 2;   // the keyboard switches between layouts 0 and 1
inline constexpr const char* kLayerRoles[kLayersNeeded] = {"top", "group", "bookmark", "file manager", "context"};

// The rows of the nested records most elements hold.
template <auto Field>
constexpr ElementRule vector_rule(const char* tag, Bound bound = {}) {
    return {tag, ElementKind::Elements, record_into<Field, init_vector>, &kVectorElements, bound};
}
template <auto Field>
constexpr ElementRule clip_rule(const char* tag) {
    return {tag, ElementKind::Elements, record_into<Field, init_clip>, &kClipElements};
}
template <auto Field>
constexpr ElementRule font_rule(const char* tag) {
    return {tag, ElementKind::Elements, record_into<Field, init_font>, &kFontElements};
}
