// Every field of a frame's key is noticed where it is drawn: a change of one field alone shows as
// a change of its own part, at its own index, and of nothing else; and what a backing copy or the
// slide's base holds (what lies below an object) stays the same only for the parts drawn earlier.
#include "shell/frame_key.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A key of five objects: layers 0 to 4 (layer 3 with two menus) and floaters 0 to 3, every field
// set to a value of its own.
FrameKey sample_key() {
    FrameKey key;
    key.wide.hangs = HangsKey{7, 3, false};
    key.wide.background = BackgroundKey{KeyPoint{-4, -2}, 1, true, 0, 120};
    key.wide.jump = JumpKey{false, 5};
    key.wide.status = StatusKey{2};
    key.objects.resize(5);
    for (int i = 0; i < 5; ++i) {
        ObjectKey& object = key.objects[static_cast<std::size_t>(i)];
        object.layer.place = KeyPoint{10 * i, 20 * i};
        object.layer.over.menus.assign(i == 3 ? 2 : 1, MenuKey{0, -20 * i, 1u, 30u, 0, i == 2, i == 2 ? 4 : 0, i == 4 ? 2u : 0u, i == 1,
                                                 TargetKey{i == 3, i == 3 ? 2 : 0}});
        if (i < 4) object.floater.place = KeyPoint{100 + i, 200 + i};
    }
    key.objects[2].layer.over.mark = MarkKey{true, 4};
    key.selection = SelectionKey{true, 4, 0, 12u, 3, 0};
    return key;
}

// Where a change was made: a frame-wide part (the whole frame), or a part at an index (the
// background is frame-wide, but changes only where it shows).
struct Where {
    bool whole = false;
    ChangedPart part = ChangedPart::Selection;
    std::size_t index = 0;
};
const Where kWide{true};
Where at(ChangedPart part, std::size_t index = 0) { return Where{false, part, index}; }

std::vector<std::pair<ChangedPart, std::size_t>> changes(const FrameKey& was, const FrameKey& now, bool& known) {
    std::vector<std::pair<ChangedPart, std::size_t>> found;
    known = each_changed_part(was, now, [&](ChangedPart part, std::size_t i) { found.emplace_back(part, i); });
    return found;
}

TEST(FrameKeyTest, AChangeOfOneFieldIsNoticedInItsOwnPartAlone) {
    struct Case {
        const char* name;
        std::function<void(FrameKey&)> change;
        Where where;
    };
    const Case cases[] = {
        {"a menu's contents rendered anew", [](FrameKey& k) { ++k.wide.hangs.contents_changes; }, kWide},
        {"an input", [](FrameKey& k) { ++k.wide.hangs.inputs; }, kWide},
        {"a slide starting", [](FrameKey& k) { k.wide.hangs.moving = true; }, kWide},
        {"the background's place", [](FrameKey& k) { k.wide.background.place.y = 0; }, at(ChangedPart::Background)},
        {"the background's image", [](FrameKey& k) { k.wide.background.current_image = 2; }, at(ChangedPart::Background)},
        {"the cross-fade cut short", [](FrameKey& k) { k.wide.background.fade_shows = false; }, at(ChangedPart::Background)},
        {"the cross-fade's first image", [](FrameKey& k) { k.wide.background.previous_image = 3; }, at(ChangedPart::Background)},
        {"the cross-fade's alpha", [](FrameKey& k) { k.wide.background.fade_alpha += 8; }, at(ChangedPart::Background)},
        {"the letter jump opened", [](FrameKey& k) { k.wide.jump.open = true; }, kWide},
        {"the letter jump's letter", [](FrameKey& k) { k.wide.jump.letter = 6; }, kWide},
        {"the clock's text", [](FrameKey& k) { ++k.wide.status.text_changes; }, kWide},
        {"layer 0's place", [](FrameKey& k) { k.objects[0].layer.place.x = 1; }, at(ChangedPart::Layer, 0)},
        {"layer 4's place", [](FrameKey& k) { k.objects[4].layer.place.y = 1; }, at(ChangedPart::Layer, 4)},
        {"a menu scrolled across", [](FrameKey& k) { k.objects[1].layer.over.menus[0].scroll_x = -3; },
         at(ChangedPart::LayerMenus, 1)},
        {"a menu scrolled down", [](FrameKey& k) { k.objects[1].layer.over.menus[0].scroll_y = -21; },
         at(ChangedPart::LayerMenus, 1)},
        {"a list cleared", [](FrameKey& k) { ++k.objects[3].layer.over.menus[1].clears; }, at(ChangedPart::LayerMenus, 3)},
        {"a list's count", [](FrameKey& k) { k.objects[3].layer.over.menus[0].count = 0; }, at(ChangedPart::LayerMenus, 3)},
        {"a list's view mode", [](FrameKey& k) { k.objects[0].layer.over.menus[0].view_mode = 2; },
         at(ChangedPart::LayerMenus, 0)},
        {"a menu's position shown", [](FrameKey& k) { k.objects[4].layer.over.menus[0].position_shown = true; },
         at(ChangedPart::LayerMenus, 4)},
        {"the selection a position shows", [](FrameKey& k) { k.objects[2].layer.over.menus[0].selected = 5; },
         at(ChangedPart::LayerMenus, 2)},
        {"the signs of more beyond gone", [](FrameKey& k) { k.objects[4].layer.over.menus[0].more = 0; },
         at(ChangedPart::LayerMenus, 4)},
        {"a window's note gone", [](FrameKey& k) { k.objects[1].layer.over.menus[0].note_shown = false; },
         at(ChangedPart::LayerMenus, 1)},
        {"the other pane's selection gone", [](FrameKey& k) { k.objects[3].layer.over.menus[1].target.shown = false; },
         at(ChangedPart::LayerMenus, 3)},
        {"the other pane's selected item", [](FrameKey& k) { k.objects[3].layer.over.menus[1].target.selected = 6; },
         at(ChangedPart::LayerMenus, 3)},
        {"the mark gone", [](FrameKey& k) { k.objects[2].layer.over.mark.shown = false; }, at(ChangedPart::LayerMenus, 2)},
        {"the marked item", [](FrameKey& k) { k.objects[2].layer.over.mark.selected = 5; }, at(ChangedPart::LayerMenus, 2)},
        {"a layer's menu more", [](FrameKey& k) { k.objects[1].layer.over.menus.emplace_back(); },
         at(ChangedPart::LayerMenus, 1)},
        {"floater 0's place", [](FrameKey& k) { k.objects[0].floater.place.x = 0; }, at(ChangedPart::Floater, 0)},
        {"floater 3's place", [](FrameKey& k) { k.objects[3].floater.place.y = 0; }, at(ChangedPart::Floater, 3)},
        {"the selection hidden", [](FrameKey& k) { k.selection.shown = false; }, at(ChangedPart::Selection)},
        {"the selection's layer", [](FrameKey& k) { k.selection.layer = 2; }, at(ChangedPart::Selection)},
        {"the selection's menu", [](FrameKey& k) { k.selection.menu = 1; }, at(ChangedPart::Selection)},
        {"the selected list's count", [](FrameKey& k) { k.selection.count = 13; }, at(ChangedPart::Selection)},
        {"the selected item", [](FrameKey& k) { k.selection.selected = 4; }, at(ChangedPart::Selection)},
        {"the marquee", [](FrameKey& k) { k.selection.marquee = 1; }, at(ChangedPart::Selection)},
    };
    const FrameKey was = sample_key();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameKey now = was;
        c.change(now);
        ASSERT_NE(now, was) << "the keys differ";
        bool known = false;
        const auto found = changes(was, now, known);
        const Where& where = c.where;
        const std::size_t i = where.index;
        EXPECT_EQ(known, !where.whole) << "known part by part, unless it reaches the whole frame";
        if (where.whole) EXPECT_TRUE(found.empty());
        else EXPECT_EQ(found, (std::vector<std::pair<ChangedPart, std::size_t>>{{where.part, i}}));
        // The lowest object that changed, and what still lies the same below each object and under
        // each layer's menus: the background lies below them all.
        const bool frame_wide = where.whole || where.part == ChangedPart::Background;
        const bool in_object = !frame_wide && where.part != ChangedPart::Selection;
        EXPECT_EQ(lowest_changed_object(was, now), in_object ? static_cast<int>(i) : -1);
        for (std::size_t j = 0; j < was.objects.size(); ++j) {
            const bool below = !frame_wide && (!in_object || j <= i);
            const bool under_menus = below && !(where.part == ChangedPart::Layer && j == i);
            EXPECT_EQ(same_below(was, now, j), below) << "below object " << j;
            EXPECT_EQ(same_below(now, was, j), below) << "below object " << j << ", the other way";
            EXPECT_EQ(same_under_menus(was, now, j), under_menus) << "under layer " << j << "'s menus";
        }
    }
}

TEST(FrameKeyTest, SeveralChangesAreNoticedEachInDrawingOrder) {
    const FrameKey was = sample_key();
    FrameKey now = was;
    now.selection.selected = 9;
    now.objects[3].floater.place.x = -50;
    now.objects[3].layer.over.menus[1].scroll_y = -1;
    now.objects[1].layer.place.x = 40;
    now.objects[1].layer.over.menus[0].count = 1;  // within the layer's own change
    bool known = false;
    EXPECT_EQ(changes(was, now, known),
              (std::vector<std::pair<ChangedPart, std::size_t>>{{ChangedPart::Layer, 1},
                                                                 {ChangedPart::LayerMenus, 3},
                                                                 {ChangedPart::Floater, 3},
                                                                 {ChangedPart::Selection, 0}}));
    EXPECT_TRUE(known);
    EXPECT_EQ(lowest_changed_object(was, now), 1);
}

// Keys of another skin's shape, the first frame's (no objects yet), or the same key.
TEST(FrameKeyTest, KeysOfAnotherCountOfObjectsDifferEverywhereAndTheSameKeyNowhere) {
    const FrameKey was = sample_key();
    for (const FrameKey& other : {FrameKey{}, [&] {
                                      FrameKey more = was;
                                      more.objects.emplace_back();
                                      return more;
                                  }()}) {
        bool known = true;
        EXPECT_TRUE(changes(was, other, known).empty());
        EXPECT_FALSE(known);
        EXPECT_EQ(lowest_changed_object(was, other), -1);
        EXPECT_FALSE(same_below(was, other, was.objects.size() - 1));
        EXPECT_FALSE(same_under_menus(other, was, 0));
    }
    bool known = false;
    EXPECT_TRUE(changes(was, was, known).empty());
    EXPECT_TRUE(known) << "nothing changed, and that is known";
    EXPECT_EQ(lowest_changed_object(was, was), -1);
    EXPECT_FALSE(same_below(was, was, was.objects.size())) << "no object there";
}

}  // namespace
