/*
 * Checks the search that narrows a listing to the entries whose shown name contains a typed text,
 * compared after folding case and accents. The fixture fills one listing and puts a scripted
 * keyboard into the shared model, so a search runs through without real input. While keys are
 * typed, the follower only counts matches for the title; the listing itself changes once the
 * keyboard returns. The entries taken out are held in the model's search state, and ending the
 * search puts them back together with the old selection and the favourites. Making the listing
 * anew must therefore drop that state, and a search in another listing must first restore the one
 * filtered before.
 */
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
        // Not UTF-8 as a whole: Latin-1 throughout, as it is drawn ("\xc3\xa9\xe9" shows "Ã©é").
        {"\xc3\xa9\xe9", "a\xc2\xa9" "e"},
        {"Caf\xe9 \xc3\x89" "clair", "cafe a\xc2\x89" "clair"},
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
            // Only this entry has a label of its own; the others pass an empty one and are shown
            // by file name without the extension, as "metroid" for metroid.nes.
            const std::string label = std::string(name) == "pokemon.gb" ? "Pok\xc3\xa9mon Red" : "";
            item.texts = ItemTexts(name, "/roms", ItemPicture::None, ShownAs{label, ""});
            games.content.push_back(std::move(item));
        }
        // Index 4 is tetris.gb. The filters used below leave at most four entries, so a 4 found
        // afterwards can only be the remembered selection, not one left over from the filtered
        // listing.
        games.selected_index = 4;
        model.shell.current_layer = kBookmarkLayer;
        // The keyboard: the follower is told the text as it opens and after each key typed.
        model.prompts.text = [this](const std::string& initial, const std::string&, const TextFollower& follow) {
            asked.push_back(initial);
            if (follow) {
                // The opening text gets a title too, so titles ends up one longer than typing,
                // while shown_while_typing has one size for each typed text.
                titles.push_back(follow(initial));
                for (const std::string& text : typing) {
                    titles.push_back(follow(text));
                    shown_while_typing.push_back(names().size());
                }
            }
            return answer;
        };
    }
    static std::vector<std::string> names() {
        std::vector<std::string> shown;
        for (const ContentItem& item : listed(kBookmarkLayer).content) shown.push_back(shown_name(item));
        return shown;
    }
    // What the keyboard returns, whatever was typed before: a text is confirmed, an empty one
    // clears the search, and nullopt, the default, stands for a cancel.
    std::optional<std::string> answer;
    std::vector<std::string> asked;
    std::vector<std::string> typing;  // the texts after each key, in turn
    std::vector<std::string> titles;
    std::vector<std::size_t> shown_while_typing;
};

TEST_F(ListingSearchTest, KeepsTheMatchingEntriesAndClearingBringsAllBackWhereTheSelectionWas) {
    answer = "EMO";  // the shown name, accents aside: "Pokémon Red" and not its file's name
    search_listing(named(kBookmarkLayer, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Pok\xc3\xa9mon Red"}));
    EXPECT_EQ(listed(kBookmarkLayer).selected_index, 0);
    EXPECT_TRUE(search_active(kBookmarkLayer, 0));

    // "me" is looked for in the whole listing, not among the results of "EMO": metroid and mega
    // were both hidden by the search before.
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
    // "tr" is in metroid and tetris, so a filter is in force when the cancel comes.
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
    // Clearing the listing must also release the held entries. Otherwise ending the search later
    // would put the six old games over the new contents.
    clear_menu(games);
    EXPECT_FALSE(model.search.held) << "what the search kept is let go with the listing";
    EXPECT_TRUE(model.search.whole.empty());
    fill(games, 3, FT_File);
    EXPECT_FALSE(search_active(kBookmarkLayer, 0));
    // False means there was no search to end, and the new entries are left untouched.
    EXPECT_FALSE(end_search(kBookmarkLayer, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"item 0", "item 1", "item 2"}));
    // A new search starts from what is listed now.
    filter_listing(kBookmarkLayer, 0, "1");
    EXPECT_EQ(names(), (std::vector<std::string>{"item 1"}));
    EXPECT_TRUE(end_search(kBookmarkLayer, 0));
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(ListingSearchTest, EachKeyCountsTheMatchesOnTheTitleAndTheListingChangesWhenTypingIsDone) {
    // Typed, taken back, and a letter put before the others ("m" "me" "met" "me" "m" "am").
    typing = {"m", "me", "met", "me", "m", "am", ""};
    // The answer differs from the last typed text, which is empty, so the final listing shows that
    // the returned text decides and not the last one followed.
    answer = "me";
    testing::internal::CaptureStderr();
    search_listing(named(kBookmarkLayer, 0));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(titles, (std::vector<std::string>{"Search: 6 entries", "Search: 4 of 6 entries", "Search: 2 of 6 entries",
                                                "Search: 1 of 6 entries", "Search: 2 of 6 entries",
                                                "Search: 4 of 6 entries", "Search: 0 of 6 entries", "Search: 6 entries"}));
    EXPECT_EQ(shown_while_typing, std::vector<std::size_t>(typing.size(), 6u)) << "the keyboard covers the listing";
    EXPECT_NE(log.find("Search \"met\": 1 of 6 entries\n"), std::string::npos) << log;
    EXPECT_EQ(names(), (std::vector<std::string>{"metroid", "mega"}));

    // Opened again on the filtered listing, the keys count among the whole listing.
    typing = {"m", "zel"};
    answer = std::nullopt;
    titles.clear();
    search_listing(named(kBookmarkLayer, 0));
    // The first title belongs to the opening text "me". The listing holds just two entries at this
    // point, yet "m" counts 4 of 6 and "zel" finds zelda, which is hidden.
    EXPECT_EQ(titles, (std::vector<std::string>{"Search: 2 of 6 entries", "Search: 4 of 6 entries", "Search: 1 of 6 entries"}));
    EXPECT_EQ(names().size(), 6u) << "a cancel brings the whole listing back";
    EXPECT_EQ(listed(kBookmarkLayer).selected_index, 4);
}

// Each count found from the last key's steps is the one a look through the whole listing finds,
// whatever the keys: added at the end or in the middle, taken back, the text replaced.
TEST_F(ListingSearchTest, TheCountOfEachKeyIsTheWholeListingsCount) {
    Listing& games = listed(kBookmarkLayer);
    clear_menu(games);
    const char* words[] = {"alpha", "beta", "gamma", "delta", "Äther", "omega", "sigma", "tau"};
    for (int i = 0; i < 400; ++i) {
        ContentItem item;
        item.kind = FT_File;
        // The remainder picks the first word and the quotient the second: entry 10 is "gamma beta
        // 10.nes". The number makes each name unique.
        const std::string name = std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i) + ".nes";
        item.texts = ItemTexts(name, "/roms");
        games.content.push_back(std::move(item));
    }
    const std::vector<std::vector<std::string>> sequences = {
        {"a", "al", "alp", "alph", "alpha", "alph", "alp", "al", "a", ""},
        {"g", "ga", "gam", "gm", "gma", "gamma 1", "gamma 12", "gamma 1", "amma 1"},  // cursor moved, letters put between
        {"1", "12", "2", "ta", "eta", "beta", "beta b", "b", "be", "ather", "aether", "ÄTHER", "ther"},
        {"zz", "z", "", "s", "si", "sig", "sigma delta", "sigma", "igm"},
    };
    // The search is not reset between sequences, so the jump from the last text of one to the
    // first of the next, such as "amma 1" to "1", is tested as well.
    for (const auto& keys : sequences) {
        for (const std::string& text : keys) {
            SCOPED_TRACE(text);
            // Counted afresh over the listing, without any earlier step. This relies on
            // follow_search leaving the contents whole; an empty text is found in every name and
            // gives 400.
            std::size_t expected = 0;
            for (const ContentItem& item : games.content)
                expected += folded_text(shown_name(item)).find(folded_text(text)) != std::string::npos;
            testing::internal::CaptureStderr();
            const SearchCount count = follow_search(kBookmarkLayer, 0, text);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(count.matching, expected);
            EXPECT_EQ(count.whole, 400u);
        }
    }
}

TEST_F(ListingSearchTest, FavouritesStayMarkedOnTheirOwnEntriesWhileFiltered) {
    Listing& games = listed(kBookmarkLayer);
    games.favourites = {1, 3};  // mario and Pokémon Red
    filter_listing(kBookmarkLayer, 0, "m");
    ASSERT_EQ(names(), (std::vector<std::string>{"mario", "metroid", "Pok\xc3\xa9mon Red", "mega"}));
    // Favourites are positions in the listing, so filtering has to renumber them: mario moves from
    // 1 to 0 and Pokémon Red from 3 to 2.
    EXPECT_EQ(games.favourites, (std::vector<int>{0, 2}));
    // Meanwhile mario stops being one and mega becomes one, as the favourite command marks them.
    games.favourites = {2, 3};
    filter_listing(kBookmarkLayer, 0, "me");
    EXPECT_EQ(games.favourites, (std::vector<int>{1})) << "mega, the second of metroid and mega";
    ASSERT_TRUE(end_search(kBookmarkLayer, 0));
    // Pokémon Red was hidden by "me" but stays a favourite at its old position 3, mega returns to
    // 5, and mario's mark, removed while filtered, does not come back.
    EXPECT_EQ(games.favourites, (std::vector<int>{3, 5}));
}

TEST_F(ListingSearchTest, SearchingAnotherListingBringsTheFilteredOneBackWhole) {
    fill(listed(kFileManagerLayer, 1), 3, FT_File);
    filter_listing(kBookmarkLayer, 0, "m");
    ASSERT_EQ(names().size(), 4u);
    // Only one search is held at a time, so starting this one first ends the other, restoring its
    // six entries and its selection.
    filter_listing(kFileManagerLayer, 1, "2");
    EXPECT_EQ(names().size(), 6u);
    EXPECT_EQ(listed(kBookmarkLayer).selected_index, 4);
    EXPECT_FALSE(search_active(kBookmarkLayer, 0));
    EXPECT_TRUE(search_active(kFileManagerLayer, 1));
    EXPECT_EQ(listed(kFileManagerLayer, 1).content.size(), 1u);
}

}  // namespace
