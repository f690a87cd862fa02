// The letter jump at the ends of the alphabet: the initials A and Z in either case, and the
// characters just beside them, which are not letters.
#include "shell/letter_jump.h"
#include "shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LetterJumpBoundaries, TheInitialsAtBothEndsOfTheAlphabetAreLettersAndTheirNeighboursAreNot) {
    struct Case {
        const char* name;
        int letter;  // 0: "#", 1 to 26: A to Z
    };
    const Case cases[] = {
        {"@x", 0}, {"Ax", 1}, {"Zx", 26}, {"[x", 0}, {"`x", 0}, {"ax", 1}, {"zx", 26}, {"{x", 0},
        {"Z", 26}, {"z", 26}, {"\x7f", 0}, {"\xce\xb1", 0},  // Greek alpha: another script
        {"\xc3\x9f", 19},  // sharp s, a Latin letter, under S
    };
    for (const Case& c : cases) EXPECT_EQ(jump_letter_of(c.name), c.letter) << c.name;

    // Z finds the first entry of Z or z, wherever it stands, not the last entry of the list.
    for (const char* first : {"zebra", "Zulu"}) {
        SCOPED_TRACE(first);
        std::vector<ContentItem> content;
        for (const char* name : {"..", "apple", first, "yak", "~tilde"}) {
            ContentItem item;
            item.kind = FT_File;
            item.set_filename(name);
            content.push_back(std::move(item));
        }
        EXPECT_EQ(jump_target(content, 26), 2);
        EXPECT_EQ(jump_target(content, 25), 3) << "Y";
    }
}

}  // namespace
