/*
 * Draws texts through one kept rendering and compares the surface, pixel by pixel, with one
 * rendered anew from the same face, colours and mode. A single RenderedText goes through a chain
 * of changes, so each step starts from what the step before left, and a stale surface shows as a
 * difference in pixels or width.
 */
#include "render/rendered_text.h"

#include "render/primitives.h"
#include "support/test_support.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class RenderedTextTest : public SdlTest {};

// Whatever the kept rendering was made from before, it shows what rendering the text now gives:
// each change of text, colour, mode or face is rendered anew, and the width is the text's.
TEST_F(RenderedTextTest, ShowsWhatRenderingTheTextNowGives) {
    Font base = make_font(12, 1);
    base.foreground = SDL_Color{255, 255, 255, 0};
    base.background = SDL_Color{0, 0, 80, 0};
    struct Step {
        const char* what;
        std::string text;
        Font font;
    };
    // Each of these differs from the base Font in one property, so a change that goes unnoticed is
    // reported under its own step. The larger face takes over the base colours to differ in its
    // size alone.
    Font red = base, blue_ground = base, solid = base, blended = base, larger = make_font(20, 1);
    red.foreground = SDL_Color{255, 0, 0, 0};
    blue_ground.background = SDL_Color{0, 0, 255, 0};
    solid.mode = 0;
    blended.mode = 2;
    larger.foreground = base.foreground;
    larger.background = base.background;
    const Step steps[] = {
        {"first", "12/345", base},          {"the same", "12/345", base},     {"another text", "13/345", base},
        {"another colour", "13/345", red},  {"another ground", "13/345", blue_ground},
        {"solid", "13/345", solid},         {"blended", "13/345", blended},   {"another face", "13/345", larger},
        {"back to the first", "12/345", base}, {"empty", "", base},           {"after empty", "1/1", base},
    };
    RenderedText kept;
    for (const Step& step : steps) {
        SDL_Surface* shown = kept_rendering(kept, step.font, step.text);
        // An empty text has no surface to expect, and its expected width is 0.
        Surface fresh(step.text.empty() ? nullptr
                                        : render_text(TextFace(step.font.font.get()), step.text, step.font.foreground,
                                                      step.font.background, step.font.mode));
        EXPECT_TRUE(same_pixels(shown, fresh.get())) << step.what;
        int w = 0;
        if (!step.text.empty()) TTF_SizeText(step.font.font.get(), step.text.c_str(), &w, nullptr);
        EXPECT_EQ(kept.width, w) << step.what;
    }
    // The pointers are compared, as equal pixels would not show that nothing was rendered again.
    SDL_Surface* once = kept_rendering(kept, base, "7/8");
    EXPECT_EQ(kept_rendering(kept, base, "7/8"), once) << "nothing changed: the kept rendering itself";
    EXPECT_EQ(kept_rendering(kept, Font{}, "7/8"), nullptr) << "no face, nothing to show";
}

// A face closed, and another opened where it was, is not taken for the closed one.
TEST_F(RenderedTextTest, AFaceOpenedWhereAClosedOneWasIsRenderedAnew) {
    RenderedText kept;
    // The Font ends with each pass while the kept rendering lives on, so a new face can get the
    // address of the one before it. The sizes alternate to make a stale rendering visible.
    for (int size : {9, 24, 9}) {
        Font font = make_font(size, 1);
        SDL_Surface* shown = kept_rendering(kept, font, "100%");
        Surface fresh(render_text(TextFace(font.font.get()), "100%", font.foreground, font.background, font.mode));
        EXPECT_TRUE(same_pixels(shown, fresh.get())) << size;
    }
}

}  // namespace
