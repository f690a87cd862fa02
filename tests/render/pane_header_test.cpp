#include "render/pane_header.h"

#include "render/render_fixtures.h"
#include "render/text_fit.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PaneHeaderTest : public SdlTest {};

// A pane's folder and its position text share the header: the folder's band ends before the
// widest position text the pane's count gives, wherever that text is aligned, and keeps its whole
// width where there is no position text in the band.
TEST_F(PaneHeaderTest, TheFolderEndsBeforeThePositionText) {
    ListedMenu pane;
    pane.clip = Clip{0, 0, 148, 150};
    listing_of(pane).content.resize(17);
    pane.position.text.label = make_font(9, 2);
    pane.position.text.offset = Vector{142, -17};
    TTF_Font* face = pane.position.text.label.font.get();
    ASSERT_NE(face, nullptr);
    const int widest = text_width(pane.position.text.label, "17/17");
    const SDL_Rect whole = pane_header_band(10, 40, pane.clip.w);
    struct Case {
        const char* what;
        bool shown;
        int alignment;
        int y;
        int right;  // where the band should end
    };
    const Case cases[] = {
        {"right-aligned", true, 2, -17, 10 + 142 - widest - kHeaderGap},
        {"centred", true, 1, -17, 10 + 142 - widest / 2 - kHeaderGap},
        {"left-aligned", true, 0, -17, 10 + 142 - kHeaderGap},
        {"below the band", true, 2, 4, whole.x + whole.w},
        {"no position", false, 2, -17, whole.x + whole.w},
    };
    for (const Case& c : cases) {
        pane.position.shown = c.shown;
        pane.position.text.alignment = c.alignment;
        pane.position.text.offset.y = c.y;
        const SDL_Rect band = pane_header_band(10, 40, pane, pane);
        EXPECT_EQ(band.x, whole.x) << c.what;
        EXPECT_EQ(band.x + band.w, c.right) << c.what;
    }
}

// A header ends in "/" however the folder was opened, and the end is kept when it is cut.
TEST_F(PaneHeaderTest, EveryFolderShowsEndingInASlash) {
    const Font font = make_font(9, 2);
    auto drawn = [&](const std::string& folder, Uint16 width) {
        SDL_FillRect(screen(), nullptr, 0);
        draw_pane_header(screen(), font, folder, SDL_Rect{10, 40, width, 16});
        std::string pixels;
        for (int y = 40; y < 56; ++y)
            for (int x = 10; x < 10 + width; ++x) pixels.push_back(static_cast<char>(screen_rgb(x, y).r));
        return pixels;
    };
    for (Uint16 width : {Uint16{200}, Uint16{60}}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(drawn("/home/user/games", width), drawn("/home/user/games/", width));
        EXPECT_NE(drawn("/home/user/games", width), std::string(16 * width, '\0')) << "something is drawn";
    }
    EXPECT_NE(drawn("/", 200), drawn("//", 200)) << "the root stays one slash";
}

}  // namespace
