// Texts drawn and measured as characters: UTF-8 where the bytes are valid UTF-8, Latin-1 where
// not, with a font's fallbacks for what it lacks, and one box for a character no font has.
#include "config/text_characters.h"
#include "render/font_text.h"
#include "render/primitives.h"
#include "render/text_fit.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FontTextTest = SdlTest;

constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

int width(TextFace face, const std::string& text) {
    int w = -1;
    EXPECT_EQ(text_size(face, text, &w, nullptr), 0) << text;
    return w;
}

int rendered_width(TextFace face, const std::string& text, int mode = 1) {
    Surface s(render_text(face, text, SDL_Color{255, 255, 255, 0}, SDL_Color{0, 0, 0, 0}, mode));
    return s ? s->w : -1;
}

// A Font of the mono face whose fallback is DejaVu Sans, which has letters the mono face lacks
// (U+01C4, "Ǆ").
Font mono_with_fallback() {
    Font font = make_font();
    font.font.reset(TTF_OpenFont(kMono, 12));
    font.fallbacks.push_back(SharedFont(FontFace(TTF_OpenFont(kTestFont, 12))));
    return font;
}

TEST(TextCharacters, ValidUtf8AndTheCharactersRead) {
    struct Case {
        const char* what;
        std::string text;
        bool utf8;
        std::u32string characters;
    };
    const Case cases[] = {
        {"ASCII", "abc", true, U"abc"},
        {"two bytes", "Zo\xC3\xAB", true, U"Zo\u00EB"},
        {"three bytes", "\xE6\x97\xA5", true, U"\u65E5"},
        {"four bytes", "\xF0\x9F\x98\x80", true, U"\U0001F600"},
        {"Latin-1", "caf\xE9", false, U"caf\u00E9"},
        {"a cut sequence", "a\xC3", false, U"a\u00C3"},
        {"an overlong form", "\xC0\xAF", false, U"\u00C0\u00AF"},
        {"a surrogate", "\xED\xA0\x80", false, U"\u00ED\u00A0\u0080"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, U"\u00F4\u0090\u0080\u0080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(valid_utf8(c.text), c.utf8);
        std::u32string read;
        for (CharacterReader reader(c.text); !reader.done();) read.push_back(reader.next());
        EXPECT_EQ(read, c.characters);
        const std::string utf8 = as_utf8(c.text);
        EXPECT_EQ(valid_utf8(utf8), true);
        std::u32string again;
        for (CharacterReader reader(utf8); !reader.done();) again.push_back(reader.next());
        EXPECT_EQ(again, c.characters) << "as_utf8 reads as the same characters";
    }
}

TEST_F(FontTextTest, Utf8IsDrawnAsUtf8AndOtherBytesAsLatin1) {
    const Font font = make_font();
    // "é" in UTF-8 and in Latin-1 are one character, as wide as each other, and not the two
    // characters "Ã©" the UTF-8 bytes make in Latin-1.
    EXPECT_EQ(width(font, "\xC3\xA9"), width(font, "\xE9"));
    EXPECT_LT(width(font, "\xC3\xA9"), width(font, "\xC3\x83\xC2\xA9"));
    // An emoji, past what SDL_ttf draws, is one box: as wide as one character no font has.
    const int box = width(font, "\xEF\xBF\xBF");
    EXPECT_GT(box, 0);
    EXPECT_EQ(width(font, "\xF0\x9F\x98\x80"), box);
    EXPECT_EQ(width(font, "\xE6\x97\xA5\xE6\x9C\xAC"), 2 * box) << "two CJK characters DejaVu lacks: two boxes";
    // Byte-order marks are characters, not switches of SDL_ttf's byte order.
    EXPECT_EQ(width(font, "a\xEF\xBB\xBF" "b"), width(font, "a\xEF\xBF\xBF" "b"));
}

TEST_F(FontTextTest, ACharacterTheFontLacksIsDrawnInTheFirstFallbackThatHasIt) {
    const Font mono = mono_with_fallback();
    Font alone = mono;
    alone.fallbacks.clear();
    const Font sans = make_font();
    const std::string dz = "\xC7\x84";  // U+01C4
    EXPECT_EQ(width(mono, dz), width(sans, dz));
    EXPECT_NE(width(alone, dz), width(sans, dz)) << "without the fallback it is the mono face's box";
    EXPECT_EQ(width(mono, "ab" + dz + "cd"), width(alone, "ab") + width(sans, dz) + width(alone, "cd"));
    // A fallback that lacks it too leaves the first face's box.
    EXPECT_EQ(width(mono, "\xE6\x97\xA5"), width(alone, "\xE6\x97\xA5"));

    // Drawing takes the width measuring gives, in every mode, with and without fallbacks.
    for (int mode : {0, 1, 2})
        for (const Font* font : {&mono, static_cast<const Font*>(&alone), &sans})
            for (const std::string& text : {"ab" + dz + "cd", std::string("Zo\xC3\xAB"), std::string("caf\xE9"),
                                           std::string("x\xF0\x9F\x98\x80")}) {
                SCOPED_TRACE(text + " in mode " + std::to_string(mode));
                EXPECT_EQ(rendered_width(*font, text, mode), width(*font, text));
            }

    // The fallback's part stands among the others: the joined text shows the fallback's glyph
    // where the mono face alone shows its box.
    Surface joined(render_text(mono, "a" + dz, SDL_Color{255, 255, 255, 0}, SDL_Color{0, 0, 0, 0}, 1));
    Surface boxed(render_text(alone, "a" + dz, SDL_Color{255, 255, 255, 0}, SDL_Color{0, 0, 0, 0}, 1));
    ASSERT_TRUE(joined && boxed);
    EXPECT_GE(joined->h, TTF_FontHeight(mono.font.get()));
    int differing = 0;
    SDL_LockSurface(joined.get());
    SDL_LockSurface(boxed.get());
    for (int y = 0; y < std::min(joined->h, boxed->h); ++y)
        for (int x = 0; x < std::min(joined->w, boxed->w); ++x)
            differing += static_cast<Uint8*>(joined->pixels)[y * joined->pitch + x] !=
                         static_cast<Uint8*>(boxed->pixels)[y * boxed->pitch + x];
    SDL_UnlockSurface(boxed.get());
    SDL_UnlockSurface(joined.get());
    EXPECT_GT(differing, 10);
}

TEST_F(FontTextTest, FittedTextsAreCutBetweenCharacters) {
    const Font font = make_font();
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // "éééééééé"
    for (int room = 10; room < width(font, accents); room += 3) {
        SCOPED_TRACE(room);
        const std::string end = fit_end(font, accents, room);
        const std::string front = fit_front(font, accents, room);
        EXPECT_TRUE(valid_utf8(end));
        EXPECT_TRUE(valid_utf8(front));
        EXPECT_LE(width(font, end), room);
        EXPECT_LE(width(font, front), room);
        const TextPart part = part_around(font, accents, 6, room);
        EXPECT_TRUE(valid_utf8(accents.substr(part.start, part.length)));
        EXPECT_LE(part.start, 6u);
        EXPECT_GT(part.start + part.length, 6u);
    }
    // A name that is no UTF-8 keeps its Latin-1 characters once cut.
    const std::string latin1 = "caf\xE9 caf\xE9 caf\xE9 caf\xE9";
    const std::string cut = fit_end(font, latin1, width(font, latin1) / 2);
    EXPECT_EQ(cut.substr(0, 5), "caf\xC3\xA9");
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
}

}  // namespace
