/*
 * Compares two frame keys front to back by object index, so each answer speaks for the objects
 * below one index.
 */
#include "shell/frame_key.h"

bool same_below(const FrameKey& a, const FrameKey& b, std::size_t i) {
    // Also bounds i for same_under_menus, which indexes both lists right after a true answer.
    if (a.wide != b.wide || a.objects.size() != b.objects.size() || a.objects.size() <= i) return false;
    for (std::size_t j = 0; j < i; ++j)
        if (a.objects[j] != b.objects[j]) return false;
    return true;
}

bool same_under_menus(const FrameKey& a, const FrameKey& b, std::size_t i) {
    return same_below(a, b, i) && a.objects[i].layer.place == b.objects[i].layer.place;
}

int lowest_changed_object(const FrameKey& was, const FrameKey& now) {
    if (was.wide != now.wide || was.objects.size() != now.objects.size()) return -1;
    // If objects 2 and 4 differ, this returns 2.
    for (std::size_t i = 0; i < now.objects.size(); ++i)
        if (was.objects[i] != now.objects[i]) return static_cast<int>(i);
    return -1;
}
