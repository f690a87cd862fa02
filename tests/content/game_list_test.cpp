/*
 * Tests the path a game list takes from XML text to what a menu shows. The early tests hand paths
 * and documents straight to path_inside and parse_game_list and compare the fields kept and the
 * one log line written. Those on GameListFileTest write real files into a temporary folder and go
 * through read_game_list, the cache in model.game_lists and a folder scan, ending at the names,
 * pictures and details of the listed items. Since the cache outlasts a single call, the order of
 * writing, scanning and removing files within a test matters. The checks compare log text word for
 * word in many places, so a changed message has to be changed here too.
 */
#include "content/game_list.h"

#include "content/played_files.h"
#include "content/scan_fixture.h"
#include "support/failing_calls.h"
#include "model.h"
#include "render/menu_render.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gives 0 when no picture is drawn. The tests save their pictures in different widths, so the
// width alone tells which file was chosen.
int thumbnail_width(const ContentItem* item) {
    const SharedSurface picture = drawn_thumbnail(item);
    return picture ? picture->w : 0;
}

std::string game_list(const std::string& games) {
    return "<?xml version=\"1.0\"?>\n<gameList>\n" + games + "</gameList>\n";
}

// The texts go into the XML unescaped, so a name holding & or < would break the document. Further
// elements such as <desc> are passed ready-made in more and land after the name.
std::string game(const std::string& path, const std::string& name, const std::string& more = "") {
    return "<game><path>" + path + "</path><name>" + name + "</name>" + more + "</game>\n";
}

TEST(GameListPathTest, PathsStayInsideTheFolder) {
    const struct {
        const char* path;
        const char* inside;  // nullptr: refused
    } cases[] = {
        {"./Mario.nes", "Mario.nes"},
        {"Mario.nes", "Mario.nes"},
        {"./sub//./Zelda.nes", "sub/Zelda.nes"},
        {"/roms/nes/Mario.nes", "Mario.nes"},
        {"/roms/nes/images/a.png", "images/a.png"},
        {"/roms/nesx/Mario.nes", nullptr},
        {"/etc/passwd", nullptr},
        {"../snes/Mario.sfc", nullptr},
        {"./sub/../../x.nes", nullptr},
        {"~/x.nes", nullptr},
        {"./", nullptr},
        {"", nullptr},
        {"/roms/nes", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The folder has to match as whole path parts: /roms/nesx begins with the same letters as
        // /roms/nes and is still refused. A path that names the folder itself, as "./" or
        // "/roms/nes", is refused too, since no file is left over.
        const std::optional<std::string> inside = path_inside("/roms/nes", c.path);
        if (c.inside) {
            ASSERT_TRUE(inside);
            EXPECT_EQ(*inside, c.inside);
        } else {
            // The streamed *inside is evaluated only when the expectation fails, which is when the
            // optional holds a value, so an empty one is never dereferenced.
            EXPECT_FALSE(inside) << *inside;
        }
    }
}

TEST(GameListParseTest, ReadsEveryFieldAndIgnoresWhatItDoesNotKnow) {
    // The first entry mixes the forms a field can take: blanks around the name, CDATA followed by
    // plain text, relative and absolute picture paths, and a <name> nested in an unknown element,
    // which must not replace the real one.
    const std::string text = game_list(
        "<provider><System>NES</System></provider>\n"
        "<game id=\"1\"><path>./Super Mario Bros. (USA).nes</path><name> Super Mario Bros. </name>"
        "<desc><![CDATA[A plumber & his brother.]]> Second line.</desc>"
        "<image>./media/screens/smb.png</image><thumbnail>./media/box/smb.png</thumbnail>"
        "<marquee>/roms/nes/media/logo/smb.png</marquee><releasedate>19850913T000000</releasedate>"
        "<developer>Nintendo</developer><publisher>Nintendo</publisher><genre>Platform</genre>"
        "<players>1-2</players><rating>0.85</rating><playcount>7</playcount><unknown><name>X</name></unknown>"
        "</game>\n" +
        game("./Tetris.nes", "Tetris", "<releasedate>not a date</releasedate><rating>2</rating>"
                                       "<image>../elsewhere.png</image>") +
        game("Tetris.nes", "A second entry for one file"));
    std::optional<GameList> list;
    const Logs logs = capture_logs([&] { list = parse_game_list("/roms/nes", text, "gamelist.xml"); });
    ASSERT_TRUE(list);
    // Three entries make 2 games, because ./Tetris.nes and Tetris.nes come down to the same path
    // inside the folder.
    EXPECT_EQ(logs.err, "Game list gamelist.xml: 2 games\n");
    const GameEntry* mario = list->find("Super Mario Bros. (USA).nes");
    ASSERT_TRUE(mario);
    EXPECT_EQ(mario->name(), "Super Mario Bros.");
    EXPECT_EQ(mario->text(GameText::Description), "A plumber & his brother. Second line.");
    EXPECT_EQ(mario->text(GameText::Image), "media/screens/smb.png");
    EXPECT_EQ(mario->text(GameText::Thumbnail), "media/box/smb.png");
    // The marquee was given as /roms/nes/media/logo/smb.png. Pictures are kept relative to the
    // folder, whichever way the list wrote them, and picture_in puts the folder back in front.
    EXPECT_EQ(mario->text(GameText::Marquee), "media/logo/smb.png");
    // The year is taken from the front of 19850913T000000. Text that is no date leaves 0, as the
    // Tetris entry shows.
    EXPECT_EQ(mario->year, 1985);
    EXPECT_EQ(mario->text(GameText::Genre), "Platform");
    EXPECT_EQ(mario->text(GameText::Developer), "Nintendo");
    EXPECT_EQ(mario->text(GameText::Players), "1-2");
    // Ratings are kept as whole hundredths, so 0.85 becomes 85. The 2 given for Tetris is held to
    // 1 first and so becomes 100.
    EXPECT_EQ(mario->rating, 85);
    EXPECT_EQ(mario->box_art(BoxArt::Thumbnail), "media/box/smb.png");
    EXPECT_EQ(mario->box_art(BoxArt::Image), "media/screens/smb.png");
    EXPECT_EQ(mario->box_art(BoxArt::Marquee), "media/logo/smb.png");
    EXPECT_EQ(picture_in("/roms/nes", mario->box_art(BoxArt::Marquee)), "/roms/nes/media/logo/smb.png");

    const GameEntry* tetris = list->find("Tetris.nes");
    ASSERT_TRUE(tetris);
    EXPECT_EQ(tetris->name(), "Tetris") << "the first entry for a file is the one found";
    EXPECT_EQ(tetris->year, 0);
    EXPECT_EQ(tetris->rating, 100) << "a rating is held to 0 to 1";
    EXPECT_EQ(tetris->text(GameText::Image), "") << "a picture outside the folder is not shown";
    EXPECT_EQ(tetris->box_art(BoxArt::Marquee), "");
}

TEST(GameListParseTest, DocumentsThatDoNotReadLeaveNothingWithOneLine) {
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"broken", "<gameList><game><path>a.nes</path></gam></gameList>", "it does not parse (line 1)"},
        {"entities",
         "<?xml version=\"1.0\"?><!DOCTYPE gameList [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
         "<gameList><game><path>a.nes</path><name>&b;</name></game></gameList>",
         "declares entities"},
        {"external entity",
         "<!DOCTYPE gameList [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><gameList><game><path>a</path>"
         "<name>&x;</name></game></gameList>",
         "declares entities"},
        {"another document", "<skin><game><path>a.nes</path></game></skin>", "it holds no <gameList>"},
        {"empty", "", "it does not parse (line 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<GameList> list;
        const Logs logs = capture_logs([&] { list = parse_game_list("/roms", c.text, "g.xml"); });
        EXPECT_FALSE(list);
        // Comparing the whole captured text also proves that nothing else was logged.
        EXPECT_EQ(logs.err, std::string("*** g.xml passed over: ") + c.why + "\n");
    }
}

TEST(GameListParseTest, KeepsWithinItsBounds) {
    // Each text is cut to its bound, never inside a UTF-8 character.
    const std::string long_name = std::string(kGameNameMax - 1, 'n') + "\xc3\xa9" + "tail";
    const std::string long_desc(100000, 'd');
    std::string games = game("a.nes", long_name, "<desc>" + long_desc + "</desc>");
    // Both paths lead outside /roms and account for the 2 passed over in the log.
    games += game("../b.nes", "Outside") + game("/x/c.nes", "Elsewhere");
    // With a.nes these make 201 games inside the folder, more than fit in the 8000 bytes passed
    // below, so the list has to stop early.
    for (int i = 0; i < 200; ++i) games += game("g" + std::to_string(i) + ".nes", "Game " + std::to_string(i));
    std::optional<GameList> list;
    const Logs logs = capture_logs([&] { list = parse_game_list("/roms", game_list(games), "g.xml", 8000); });
    ASSERT_TRUE(list);
    const GameEntry* a = list->find("a.nes");
    ASSERT_TRUE(a);
    // The name has one byte of room left where a two-byte character begins. Cutting at the bound
    // would keep half of it, so the whole character goes and the result is one byte short of
    // kGameNameMax.
    EXPECT_EQ(a->name(), std::string(kGameNameMax - 1, 'n'));
    EXPECT_EQ(a->text(GameText::Description).size(), kGameDescriptionMax);
    EXPECT_LE(list->bytes, 8000u);
    // Only a range is checked, as the exact number of games kept depends on how the bytes of an
    // entry are counted. The lower limit catches a long description using up the room meant for
    // the others.
    EXPECT_LT(list->size(), 201u);
    EXPECT_GT(list->size(), 10u);
    EXPECT_NE(logs.err.find(", 2 passed over (their path leads outside the folder)"), std::string::npos) << logs.err;
    EXPECT_NE(logs.err.find("left out (past the 8000 bytes kept of a list)"), std::string::npos) << logs.err;
    // Both remarks share the line that reports the list, so a folder with many bad entries does
    // not flood the log.
    EXPECT_EQ(std::count(logs.err.begin(), logs.err.end(), '\n'), 1);
}

// Gives each test a skin folder and an empty cache. Without the reset, lists kept by an earlier
// test would show up in the checks on model.game_lists.folders.
class GameListFileTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        make_skin_dir();
        model.game_lists = GameListCache{};
    }
    std::string folder() { return base / "nes"; }
};

TEST_F(GameListFileTest, OnlyARegularFileWithinTheBoundIsRead) {
    make_folder(folder());
    const std::string path = folder() + "/gamelist.xml";
    // Opening a pipe for reading normally waits until someone writes to it, so a reader that does
    // not guard against this would hang here instead of failing.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    Logs logs = capture_logs([&] { EXPECT_FALSE(read_game_list(folder(), path)); });
    EXPECT_EQ(logs.err, "*** " + path + " passed over: it is no regular file that opens\n");

    fs::remove(path);
    write_file(path, game_list(game("a.nes", "A")));
    // One byte past the bound is the smallest size that must be refused. The file still begins
    // with a valid list, so its size is the only reason to pass it over.
    fs::resize_file(path, static_cast<std::uintmax_t>(kGameListBytesMax) + 1);  // sparse: costs nothing
    logs = capture_logs([&] { EXPECT_FALSE(read_game_list(folder(), path)); });
    EXPECT_EQ(logs.err, "*** " + path + " passed over: it is larger than 67108864 bytes\n");
}

TEST_F(GameListFileTest, IsReadOncePerVersionOfTheFile) {
    const std::string path = folder() + "/gamelist.xml";
    write_file(path, game_list(game("a.nes", "Alpha")));
    std::shared_ptr<const GameList> first;
    Logs logs = capture_logs([&] { first = game_list_of(model.game_lists, folder()); });
    ASSERT_TRUE(first);
    EXPECT_EQ(logs.err, "Game list " + path + ": 1 games\n");
    // Compares the pointers, not the contents: the second call has to return the very object the
    // first one made.
    logs = capture_logs([&] { EXPECT_EQ(game_list_of(model.game_lists, folder()), first); });
    EXPECT_EQ(logs.err, "") << "an unchanged file is not read again";

    // The new text is longer than the old one, so the two versions differ in size even if both are
    // written within one tick of the file's timestamp.
    write_file(path, game_list(game("a.nes", "Alpha") + game("b.nes", "Beta")));
    const std::shared_ptr<const GameList> second = game_list_of(model.game_lists, folder());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), 2u);

    // A broken one is logged once, not at every listing, and a mended one is read again.
    write_file(path, "<gameList><game>");
    // A failed read is remembered for that version of the file as well, so the second call returns
    // null without logging again.
    logs = capture_logs([&] {
        EXPECT_FALSE(game_list_of(model.game_lists, folder()));
        EXPECT_FALSE(game_list_of(model.game_lists, folder()));
    });
    EXPECT_EQ(std::count(logs.err.begin(), logs.err.end(), '\n'), 1) << logs.err;
    fs::remove(path);
    EXPECT_FALSE(game_list_of(model.game_lists, folder()));
    // Once the file is gone its entry leaves the cache too, including one that only recorded a
    // failure.
    EXPECT_TRUE(model.game_lists.folders.empty());
}

// A scan asks the storage for a folder's list only where the folder's names hold one: a folder
// without costs no status read, and a list removed since the last scan is let go by the next.
TEST_F(GameListFileTest, AScanAsksForAListOnlyWhereItsFolderNamesOne) {
    write_file(folder() + "/zelda.nes", "x");
    write_file(folder() + "/gamelist.xml", game_list(game("./zelda.nes", "A Link")));
    ListedMenu menu;
    capture_logs([&] { menu = scan_one(folder(), "nes"); });
    ASSERT_EQ(listing_of(menu).content.size(), 1u);
    EXPECT_EQ(shown_name(listing_of(menu).content[0]), "A Link");
    EXPECT_EQ(model.game_lists.folders.size(), 1u);

    fs::remove(folder() + "/gamelist.xml");
    // Status calls can be counted only where calls_can_fail() says so. Elsewhere the scan still
    // has to run, because the checks below look at the menu it fills.
    if (calls_can_fail()) {
        FailingCalls counting(folder());
        capture_logs([&] { menu = scan_one(folder(), "nes"); });
        EXPECT_EQ(calls_counted(SystemCall::Stat), 0) << "the folder's names tell there is no list";
    } else {
        capture_logs([&] { menu = scan_one(folder(), "nes"); });
    }
    ASSERT_EQ(listing_of(menu).content.size(), 1u);
    // Without a list the name falls back to the file name less its extension.
    EXPECT_EQ(shown_name(listing_of(menu).content[0]), "zelda");
    EXPECT_TRUE(model.game_lists.folders.empty()) << "the removed list is let go";
}

TEST_F(GameListFileTest, ListingShowsTheNamesAndBoxArtAndSortsByThem) {
    model.config.sort = ListingOrder::Name;
    // The widths 6, 12 and 14 stand for the game's own picture, the listed thumbnail and the
    // listed image in the checks below.
    save_image(folder() + "/own.png", 6, 6);
    write_file(folder() + "/own.nes", "x");
    write_file(folder() + "/zelda.nes", "x");
    write_file(folder() + "/mario.nes", "x");
    write_file(folder() + "/plain.nes", "x");
    write_file(folder() + "/gone.nes", "x");
    write_file(folder() + "/shot.nes", "x");
    save_image(folder() + "/media/box/zelda.png", 12, 12);
    save_image(folder() + "/media/shot/zelda.png", 14, 14);
    write_file(folder() + "/gamelist.xml",
               game_list(game("./zelda.nes", "A Link", "<thumbnail>./media/box/zelda.png</thumbnail>"
                                                       "<image>./media/shot/zelda.png</image>") +
                         game("./own.nes", "Own Picture", "<thumbnail>./media/box/zelda.png</thumbnail>") +
                         game("./mario.nes", "", "<image>/etc/hostname</image>") +
                         // Pictures that are not there: the next one in turn, else what the file shows without them.
                         game("./shot.nes", "Shot", "<thumbnail>./media/box/none.png</thumbnail>"
                                                   "<image>./media/shot/zelda.png</image>") +
                         game("./gone.nes", "Gone", "<thumbnail>./media/nowhere/gone.png</thumbnail>")));
    const ListedMenu menu = scan_one(folder(), "nes");
    std::vector<std::string> shown;
    for (const ContentItem& item : listing_of(menu).content) shown.push_back(shown_name(item));
    // The order ignores case: by plain byte values "mario" and "plain" would come after "Shot".
    // The list gives mario.nes an empty name, so it shows its file name, as plain.nes does without
    // an entry.
    EXPECT_EQ(shown, (std::vector<std::string>{"A Link", "Gone", "mario", "Own Picture", "plain", "Shot"}));

    const ContentItem* zelda = find_item(menu, "zelda.nes");
    ASSERT_TRUE(zelda);
    EXPECT_EQ(zelda->texts.picture(), ItemPicture::Listed);
    EXPECT_EQ(thumbnail_path(*zelda), folder() + "/media/box/zelda.png");
    EXPECT_EQ(thumbnail_width(zelda), 12) << "the thumbnail is the box art";
    EXPECT_EQ(zelda->fullpath(), folder()) << "the file is still launched by its name";
    EXPECT_EQ(thumbnail_width(find_item(menu, "own.nes")), 6) << "a picture of its own comes first";
    // The list names /etc/hostname, which lies outside the folder, so the item ends up with no
    // picture at all.
    EXPECT_EQ(find_item(menu, "mario.nes")->texts.picture(), ItemPicture::None);
    // The thumbnail named for it does not exist, so the image is taken, 14 wide.
    EXPECT_EQ(thumbnail_width(find_item(menu, "shot.nes")), 14);
    EXPECT_EQ(find_item(menu, "gone.nes")->texts.picture(), ItemPicture::None);
    EXPECT_EQ(thumbnail_width(find_item(menu, "gone.nes")), kDefaultIconWidth);

    Bookmark bookmark;
    bookmark.extensions = "nes";
    bookmark.path = {folder()};
    // With this choice the image comes before the thumbnail, so zelda.nes changes from 12 to 14
    // wide.
    bookmark.boxart = "image";
    ListedMenu chosen = plain_menu();
    // Drops the folders model holds from the scan above, so that the bookmark's scan starts
    // without them.
    model.folders.clear();
    scan_bookmark(chosen, listing_of(chosen), bookmark);
    EXPECT_EQ(thumbnail_width(find_item(chosen, "zelda.nes")), 14) << "the bookmark chose the image";
}

TEST_F(GameListFileTest, HiddenTagsKeepWhatTellsRowsApart) {
    for (const char* name : {"Super Mario Bros. (USA) (Rev 1) [!].nes", "Tetris (USA) [!].nes",
                             "Tetris (Europe) [!].nes", "Solo (Japan).nes", "Named (USA).nes", "Same.nes", "Same.zip"})
        write_file(folder() + "/" + name, "x");
    write_file(folder() + "/gamelist.xml", game_list(game("Named (USA).nes", "From The List")));
    Bookmark bookmark;
    bookmark.extensions = "nes zip";
    bookmark.path = {folder()};
    bookmark.hidetags = true;
    ListedMenu menu = plain_menu();
    model.folders.clear();
    scan_bookmark(menu, listing_of(menu), bookmark);
    std::map<std::string, std::string> shown;
    // Keyed by file name, so the check does not depend on the order of the listing.
    for (const ContentItem& item : listing_of(menu).content) shown[item.filename()] = shown_name(item);
    // A tag is hidden only while the labels stay distinct. Both Tetris files lose the shared [!]
    // but keep their region, while Solo has no rival and loses everything. Same.nes and Same.zip
    // have no tags to tell them apart, so they keep their extensions. A name from the list is
    // shown as it stands.
    EXPECT_EQ(shown, (std::map<std::string, std::string>{
                         {"Super Mario Bros. (USA) (Rev 1) [!].nes", "Super Mario Bros."},
                         {"Tetris (USA) [!].nes", "Tetris (USA)"},
                         {"Tetris (Europe) [!].nes", "Tetris (Europe)"},
                         {"Solo (Japan).nes", "Solo"},
                         {"Named (USA).nes", "From The List"},
                         {"Same.nes", "Same.nes"},
                         {"Same.zip", "Same.zip"},
                     }));
}

TEST(UntaggedLabelsTest, TagsCommonToAGroupGoAndOthersStay) {
    const std::vector<std::string_view> names = {"Game (USA) (Rev 1).nes", "Game (USA) (Rev 2).nes",
                                                 "Game (Europe) (Rev 1).nes", "(Only Tags).nes", "Plain"};
    // No tag is common to all three Game entries: (USA) and (Rev 1) are each missing from one of
    // them, so all tags stay. A name made only of tags is kept, as removing them would leave an
    // empty label.
    EXPECT_EQ(untagged_labels(names),
              (std::vector<std::string>{"Game (USA) (Rev 1)", "Game (USA) (Rev 2)", "Game (Europe) (Rev 1)",
                                        "(Only Tags)", "Plain"}));
    // Tags go from the middle of a name as well as its end, the extension goes too, and runs of
    // blanks shrink to one.
    EXPECT_EQ(without_tags("Street  Fighter [b1] II (Japan).zip"), "Street Fighter II");
}

}  // namespace

#include "content/item_details.h"

namespace {

// Reopening the unnamed namespace continues the same one within this source file, which is why the
// fixture declared above can be used here.
TEST_F(GameListFileTest, DetailsShowTheEntryAndHowOftenItWasPlayed) {
    write_file(folder() + "/zelda.nes", "x");
    write_file(folder() + "/plain.nes", "x");
    write_file(folder() + "/gamelist.xml",
               game_list(game("./zelda.nes", "The Legend of Zelda",
                              "<releasedate>19860221T000000</releasedate><genre>Adventure</genre>"
                              "<developer>Nintendo</developer><publisher>Nintendo</publisher>"
                              "<desc>Link must rescue Princess Zelda from Ganon, collecting the eight fragments of "
                              "the Triforce of Wisdom across Hyrule and its nine dungeons, long after long.</desc>")));
    // The time is in seconds since 1970 and falls on 1 June 2024 in UTC. Depending on the time
    // zone the local date may be a day off, so the check below stops at "2024-0".
    remember_launch(folder() + "/zelda.nes", {}, 1717236540);
    const ListedMenu menu = scan_one(folder(), "nes");
    const ItemDetails zelda = details_of(*find_item(menu, "zelda.nes"));
    EXPECT_EQ(zelda.title, "The Legend of Zelda");
    // The developer and publisher are the same and appear once. Description lines hold up to 36
    // characters after their leading blank: "Ganon, collecting the eight fragments" would need 37,
    // so the last word moves down. The third line is the last and is cut to 33 characters plus
    // three dots.
    EXPECT_EQ(zelda.message.substr(0, zelda.message.find("\n Played")),
              "1986, Adventure\n Nintendo\n Link must rescue Princess Zelda from\n Ganon, collecting the eight\n"
              " fragments of the Triforce of Wisd...");
    EXPECT_NE(zelda.message.find("\n Played once, last on 2024-0"), std::string::npos) << zelda.message;
    // The last 6 characters are the line break, the blank and "B=OK", so the button hint has to
    // close the message.
    EXPECT_EQ(zelda.message.substr(zelda.message.size() - 6), "\n B=OK");

    const ItemDetails plain = details_of(*find_item(menu, "plain.nes"));
    EXPECT_EQ(plain.title, "plain");
    // With no entry in the list, the file name stands where the listed details would be, and a
    // file without a recorded launch says so.
    EXPECT_EQ(plain.message, "plain.nes\n Never played\n B=OK");
}

}  // namespace
