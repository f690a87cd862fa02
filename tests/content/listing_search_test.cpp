#include "content/listing_search.h"

#include "content/menu_contents.h"
#include "model.h"
#include "shell/main_loop.h"
#include "shell/shell_fixture.h"

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FoldedTextTest, CaseAndAccentsAside) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Pok\xc3\xa9mon", "pokemon"},        // UTF-8
        {"POK\xc3\x89MON", "pokemon"},
        {"Pok\xe9mon", "pokemon"},            // Latin-1
        {"Stra\xc3\x9f" "e", "strasse"},
        {"\xc3\x86on \xc5\x92uvre", "aeon oeuvre"},
        {"Mario 64 (USA)", "mario 64 (usa)"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},     // other characters stay as they are
    };
    for (const auto& c : cases) EXPECT_EQ(folded_text(c.text), c.folded) << c.text;
}

class ListingSearchTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Listing& games = listed(kBookmarkLayer);
        for (const char* name : {"zelda.nes", "mario.nes", "metroid.nes", "pokemon.gb", "tetris.gb", "mega.md"}) {
            ContentItem item;
            item.kind = FT_File;
            const std::string label = std::string(name) == "pokemon.gb" ? "Pok\xc3\xa9mon Red" : "";
            item.texts = ItemTexts(name, "/roms", ItemPicture::None, ShownAs{label, ""});
            games.content.push_back(std::move(item));
        }
        games.selected_index = 4;
        model.shell.current_layer = kBookmarkLayer;
        model.prompts.text = [this](const std::string& initial, const std::string&) {
            asked.push_back(initial);
            return answer;
        };
    }
    static std::vector<std::string> names() {
        std::vector<std::string> shown;
        for (const ContentItem& item : listed(kBookmarkLayer).content) shown.push_back(shown_name(item));
        return shown;
    }
    std::optional<std::string> answer;
    std::vector<std::string> asked;
};

TEST_F(ListingSearchTest, KeepsTheMatchingEntriesAndClearingBringsAllBackWhereTheSelectionWas) {
    answer = "EMO";  // the shown name, accents aside: "Pokémon Red" and not its file's name
    search_listing(named(kBookmarkLayer, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Pok\xc3\xa9mon Red"}));
    EXPECT_EQ(listed(kBookmarkLayer).selected_index, 0);
    EXPECT_TRUE(search_active(kBookmarkLayer, 0));

    answer = "me";  // asked again, the keyboard starts from the text typed
    search_listing(named(kBookmarkLayer, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"metroid", "mega"}));
    answer = "zzz";
    search_listing(named(kBookmarkLayer, 0));
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"", "EMO", "me"}));

    answer = "";
    search_listing(named(kBookmarkLayer, 0));
    EXPECT_EQ(names().size(), 6u);
    EXPECT_EQ(listed(kBookmarkLayer).selected_index, 4);
    EXPECT_FALSE(search_active(kBookmarkLayer, 0));

    // A cancelled keyboard is a Back too.
    answer = "tr";
    search_listing(named(kBookmarkLayer, 0));
    EXPECT_EQ(names().size(), 2u);
    answer = std::nullopt;
    search_listing(named(kBookmarkLayer, 0));
    EXPECT_EQ(names().size(), 6u);
}

TEST_F(ListingSearchTest, BackLeavesTheFilterFirstAndThenTheListing) {
    filter_listing(kBookmarkLayer, 0, "m");
    ASSERT_EQ(names().size(), 4u);
    push_key(SDLK_x);
    run_pass();
    EXPECT_EQ(names().size(), 6u);
    EXPECT_EQ(listed(kBookmarkLayer).selected_index, 4);
    EXPECT_EQ(model.shell.current_layer, kBookmarkLayer) << "the first Back only ends the search";
    push_key(SDLK_x);
    run_pass();
    EXPECT_EQ(model.shell.current_layer, kTopLayer);
}

TEST_F(ListingSearchTest, AListingMadeAnewEndsTheSearchWithoutBringingTheOldOneBack) {
    filter_listing(kBookmarkLayer, 0, "m");
    Listing& games = listed(kBookmarkLayer);
    clear_menu(games);
    fill(games, 3, FT_File);
    EXPECT_FALSE(search_active(kBookmarkLayer, 0));
    EXPECT_FALSE(end_search(kBookmarkLayer, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"item 0", "item 1", "item 2"}));
    // A new search starts from what is listed now.
    filter_listing(kBookmarkLayer, 0, "1");
    EXPECT_EQ(names(), (std::vector<std::string>{"item 1"}));
    EXPECT_TRUE(end_search(kBookmarkLayer, 0));
    EXPECT_EQ(names().size(), 3u);
}

}  // namespace
