#pragma once
// How two keys of a frame (model.h's FrameKey) differ, part by part: what is composed anew, what
// a backing copy or the slide's base still holds. Only keys of one skin are compared part by part;
// keys of another count of objects differ everywhere.
#include "model.h"

#include <cstddef>

// Whether what the frame draws before object i (its frame-wide parts, and the layers and floaters
// of the indices below i) is the same in both keys.
bool same_below(const FrameKey& a, const FrameKey& b, std::size_t i);
// Whether what the frame draws before layer i's menus is the same in both keys: what lies below
// object i and the layer's place. A backing copy of the layer holds it.
bool same_under_menus(const FrameKey& a, const FrameKey& b, std::size_t i);
// The lowest object index whose part differs between the keys, where their frame-wide parts are
// the same; -1 otherwise, or when no object's part differs.
int lowest_changed_object(const FrameKey& was, const FrameKey& now);

// The parts of a frame that are composed anew on their own, where they drew and where they draw.
enum class ChangedPart {
    Background,  // the background alone among the frame-wide parts: it changes only where it shows
    Layer,       // all of layer i: its place changed
    LayerMenus,  // what layer i draws over its image: its menus, their positions, the mark
    Floater,     // floater i
    Selection,   // the selected item and the mark the context menu acts on
};

// Whether two frame-wide parts differ, and in their background alone.
inline bool only_background_differs(const FrameWideKey& a, const FrameWideKey& b) {
    if (a.background == b.background) return false;
    FrameWideKey rest = a;
    rest.background = b.background;
    return rest == b;
}

// Calls changed(part, index) for each part that differs between two keys, in drawing
// order (the background's and the selection's index is 0). False, with no call, when the change
// reaches the whole frame: a frame-wide part other than the background differs, the keys have
// other counts of objects, or they differ and no part says where (a part of the key that this
// function does not know of yet is never passed over).
template <typename Changed>
bool each_changed_part(const FrameKey& was, const FrameKey& now, Changed&& changed) {
    if (was.objects.size() != now.objects.size()) return false;
    if (was.wide != now.wide && !only_background_differs(was.wide, now.wide)) return false;
    bool any = false;
    if (was.wide.background != now.wide.background) {
        changed(ChangedPart::Background, 0);
        any = true;
    }
    for (std::size_t i = 0; i < now.objects.size(); ++i) {
        const ObjectKey& a = was.objects[i];
        const ObjectKey& b = now.objects[i];
        if (a.layer.place != b.layer.place) {
            changed(ChangedPart::Layer, i);
            any = true;
        } else if (a.layer.over != b.layer.over) {
            changed(ChangedPart::LayerMenus, i);
            any = true;
        }
        if (a.floater != b.floater) {
            changed(ChangedPart::Floater, i);
            any = true;
        }
    }
    if (was.selection != now.selection) {
        changed(ChangedPart::Selection, 0);
        any = true;
    }
    return any || was == now;
}
