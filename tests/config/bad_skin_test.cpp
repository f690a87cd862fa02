// Fonts of sizes no screen of the console can show open no font.
#include "config/skin.h"
#include "config/skin_fixture.h"

#include <SDL/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using BadSkinFonts = SkinLoaderTest;

// Tries sizes on both sides of the limit: 512 opens without output and 513 is refused. 2147483647
// is the largest 32-bit int and 99999999999 does not fit one, so the message must hold for numbers
// an int cannot carry as well.
TEST_F(BadSkinFonts, AFontOfMoreThan512PointsDoesNotOpen) {
    struct Case {
        const char* size;
        bool opens;
    };
    const Case cases[] = {{"512", true}, {"513", false}, {"2147483647", false}, {"99999999999", false}};
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Font font = init_font(children_of("<normal><font>" + std::string(kTestFont) + "</font><size>" + c.size +
                                                "</size></normal>"));
        // Captured only to keep the test's output quiet; the text is dropped.
        testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(static_cast<bool>(font.font), c.opens) << "size " << c.size;
        if (c.opens) {
            EXPECT_EQ(out, "") << "size " << c.size;
        } else {
            // With position 0, rfind matches only at the very start, so nothing may be printed
            // before the message.
            EXPECT_EQ(out.rfind("thisfont.font TTF_OpenFont: the font size ", 0), 0u) << out;
            EXPECT_NE(out.find("is larger than 512\n"), std::string::npos) << out;
        }
    }
}

}  // namespace
