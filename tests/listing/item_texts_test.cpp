/*
 * Checks that an ItemTexts gives back the name, path, label and picture it was built with, whether
 * it was built alone or by a SharedPathTexts writer that serves many entries of one folder. The
 * tests make entries, then copy them, overwrite or drop some, or let the writer go, and read the
 * rest back, so they cover how long the texts live as well as what they say. ContentItem comes in
 * only for its two setters, which replace one text and must leave the other as it was.
 */
#include "listing/item_texts.h"

#include "listing/content_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ItemTextsTest, AnEntrysOwnTextsComeBackByteForByteAndCopiesOutliveTheOriginal) {
    // The lone byte 0xE9 is not valid UTF-8, and the quotes, semicolon, dollar and line feed would
    // give away any escaping or trimming.
    const std::string high = "caf\xe9 \"x\"; $y\n";
    // The longest case is a name of 255 characters with a path of 1 + 1022 = 1023.
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"", ""},         {"none", "none"}, {"a.gpe", ""},
        {"", "/mnt/sd/"}, {high, high},     {std::string(255, 'n'), "/" + std::string(1022, 'p')},
    };
    for (const auto& c : cases) {
        std::vector<ItemTexts> copies;
        {
            const ItemTexts texts(c.name, c.path);
            EXPECT_EQ(texts.name().str(), c.name);
            EXPECT_EQ(texts.path().str(), c.path);
            copies.push_back(texts);
            // A copy of a copy, whose source lies in the vector that may be reallocating to take
            // it.
            copies.push_back(copies.back());
        }
        for (const ItemTexts& copy : copies) {
            EXPECT_EQ(copy.name().str(), c.name);
            EXPECT_EQ(copy.path().str(), c.path);
        }
        // Both copies stem from one original, so writing over the first must not show through in
        // the last.
        copies.front() = ItemTexts("other", "elsewhere");
        EXPECT_EQ(copies.front().name(), "other");
        EXPECT_EQ(copies.back().name().str(), c.name);
    }
    const ItemTexts empty;
    EXPECT_EQ(empty.name(), "");
    EXPECT_EQ(empty.path(), "");
}

// Many entries of one folder fill several blocks; each keeps its name, the shared path or its
// own, after the writer is gone and whatever becomes of the entries beside it.
TEST(ItemTextsTest, EntriesWrittenTogetherShareTheirPathAndKeepTheirNamesAcrossBlocks) {
    const std::string folder = "/mnt/sd/" + std::string(200, 'f');
    std::vector<ItemTexts> entries;
    std::vector<std::string> names;
    std::vector<std::string> paths;
    {
        SharedPathTexts writer(folder, 100);  // far less than is written
        for (int i = 0; i < 20000; ++i) {
            const std::string name =
                "game " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x') + ".gpe";
            // Entries 0, 7, 14 and so on bring a path of their own, which mixes both kinds within
            // the blocks.
            const bool own = i % 7 == 0;
            const std::string path = own ? folder + "/" + name + "/" : folder;
            entries.push_back(own ? writer.with_own_path(name, path) : writer.with_shared_path(name));
            names.push_back(name);
            paths.push_back(path);
        }
    }
    // Every other entry let go: the blocks stay while one of their entries does.
    for (std::size_t i = 0; i < entries.size(); i += 2) entries[i] = ItemTexts();
    // The odd entries that remain still include own paths, such as 7 and 21, among the shared
    // ones.
    for (std::size_t i = 1; i < entries.size(); i += 2) {
        EXPECT_EQ(entries[i].name().str(), names[i]) << i;
        EXPECT_EQ(entries[i].path().str(), paths[i]) << i;
    }
}

TEST(ItemTextsTest, ItemTextsCompareAndJoinAsTheirTextsDo) {
    const ItemTexts texts("a.b.png", "/mnt");
    EXPECT_TRUE(texts.name() == "a.b.png");
    EXPECT_TRUE(texts.name() != "a.b");
    EXPECT_TRUE(texts.name() == std::string("a.b.png"));
    EXPECT_EQ(texts.path() + "/" + texts.name(), "/mnt/a.b.png");
    EXPECT_EQ("[" + texts.name(), "[a.b.png");
    EXPECT_EQ(texts.name().size(), 7u);
    EXPECT_FALSE(texts.name().empty());
    EXPECT_TRUE(ItemTexts().name().empty());
}

TEST(ContentItemTest, SettingOneTextKeepsTheOther) {
    ContentItem item;
    item.set_fullpath("/mnt/sd");
    item.set_filename("game.gpe");
    EXPECT_EQ(item.fullpath(), "/mnt/sd");
    // The new name is a finished std::string before the setter runs, so it does not read from the
    // text being replaced.
    item.set_filename(item.filename().str() + ".old");
    EXPECT_EQ(item.filename(), "game.gpe.old");
    EXPECT_EQ(item.fullpath(), "/mnt/sd");
}

}  // namespace

TEST(ItemTextsLabelTest, ALabelAndAListedPictureTravelWithTheNameAndPath) {
    const ItemTexts plain("Mario (USA).nes", "/roms");
    EXPECT_FALSE(plain.labelled());
    EXPECT_EQ(plain.label(), "Mario (USA).nes");
    EXPECT_EQ(plain.listed_picture(), "");

    // None is passed, yet the picture reads back as Listed: a listed picture takes the place of
    // the kind given.
    const ItemTexts shown("Mario (USA).nes", "/roms", ItemPicture::None, ShownAs{"Super Mario", "box/m.png"});
    EXPECT_EQ(shown.name(), "Mario (USA).nes");
    EXPECT_EQ(shown.path(), "/roms");
    EXPECT_EQ(shown.label(), "Super Mario");
    EXPECT_EQ(shown.picture(), ItemPicture::Listed);
    EXPECT_EQ(shown.listed_picture(), "box/m.png");

    const ItemTexts relabelled = shown.relabelled("Mario");
    EXPECT_EQ(relabelled.label(), "Mario");
    EXPECT_EQ(relabelled.listed_picture(), "box/m.png");
    EXPECT_EQ(relabelled.path(), "/roms");

    // Entries sharing their folder's path carry their own labels and pictures beside it.
    SharedPathTexts writer("/roms", 0);
    const ShownAs first{"First", ""};
    const ItemTexts a = writer.with_shared_path("a.nes", ItemPicture::Own, &first);
    // Written without a ShownAs between two entries that have one, so a label or picture leaking
    // from a neighbour would show here.
    const ItemTexts b = writer.with_shared_path("b.nes", ItemPicture::Beside);
    // An empty label counts as none: the entry falls back to its file name but keeps its listed
    // picture.
    const ShownAs third{"", "c.png"};
    const ItemTexts c = writer.with_shared_path("c.nes", ItemPicture::None, &third);
    EXPECT_EQ(a.label(), "First");
    EXPECT_EQ(a.picture(), ItemPicture::Own);
    EXPECT_EQ(a.path(), "/roms");
    EXPECT_FALSE(b.labelled());
    EXPECT_EQ(b.picture(), ItemPicture::Beside);
    EXPECT_EQ(c.label(), "c.nes");
    EXPECT_EQ(c.listed_picture(), "c.png");
    EXPECT_EQ(c.path(), "/roms");
}
