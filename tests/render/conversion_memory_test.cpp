// Converting and scaling pictures when memory runs out: classic SDL's SDL_DisplayFormatAlpha goes
// on with a format it could not allocate and crashes; display_format_alpha gives the same surface
// when memory suffices and nothing when it does not, and so do scale_icon and scale_surface.
#include "hw/video.h"
#include "render/primitives.h"
#include "support/failing_allocation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ConversionMemoryTest = SdlTest;

// A 24-bit picture with a pattern, as pictures without alpha come from their files.
Surface patterned(int w, int h) {
    Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0x0000ff, 0x00ff00, 0xff0000, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SDL_Rect dot{static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
            SDL_FillRect(s.get(), &dot, SDL_MapRGB(s->format, static_cast<Uint8>(x * 20), static_cast<Uint8>(y * 30), 99));
        }
    return s;
}

TEST_F(ConversionMemoryTest, TheConversionIsSdlsOwnWhenMemorySuffices) {
    const Surface picture = patterned(12, 7);
    const Surface ours(display_format_alpha(picture.get()));
    const Surface sdls(SDL_DisplayFormatAlpha(picture.get()));
    ASSERT_TRUE(ours && sdls);
    for (auto [mine, theirs] : {std::pair{ours->format->Rmask, sdls->format->Rmask}, {ours->format->Gmask, sdls->format->Gmask},
                                {ours->format->Bmask, sdls->format->Bmask}, {ours->format->Amask, sdls->format->Amask},
                                {Uint32{ours->format->BitsPerPixel}, Uint32{sdls->format->BitsPerPixel}}, {ours->flags, sdls->flags}})
        EXPECT_EQ(mine, theirs);
    EXPECT_TRUE(same_pixels(ours.get(), sdls.get()));
    EXPECT_EQ(display_format_alpha(nullptr), nullptr);
}

// Every allocation of a conversion, a shrink and a stretch failing in turn: nothing comes back, or
// a surface of the right size, and nothing crashes.
TEST_F(ConversionMemoryTest, EveryFailingAllocationGivesNothingOrTheWholePicture) {
    if (!c_allocations_fail()) GTEST_SKIP() << "SDL allocates with malloc, which only the plain build fails";
    const Surface picture = patterned(40, 30);
    struct Case {
        const char* name;
        SDL_Surface* (*make)(SDL_Surface*);
        int w, h;
    };
    const Case cases[] = {
        {"display_format_alpha", [](SDL_Surface* s) { return display_format_alpha(s); }, 40, 30},
        {"scale_icon", [](SDL_Surface* s) { return scale_icon_quietly(s, 20).release(); }, 20, 15},
        {"scale_surface", [](SDL_Surface* s) { return scale_surface(s, 60, 10); }, 60, 10},
    };
    for (const Case& c : cases) {
        count_allocations();
        Surface whole(c.make(picture.get()));
        const long long needed = allocations_counted();
        ASSERT_TRUE(whole) << c.name;
        ASSERT_GT(needed, 0) << c.name;
        for (long long n = 1; n <= needed; ++n) {
            fail_allocation(n);
            Surface made(c.make(picture.get()));
            allow_allocations();
            if (!made) continue;
            EXPECT_EQ(made->w, c.w) << c.name << ", allocation " << n << " failing";
            EXPECT_EQ(made->h, c.h) << c.name << ", allocation " << n << " failing";
        }
    }
}

}  // namespace
