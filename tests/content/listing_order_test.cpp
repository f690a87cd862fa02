#include "config/configuration.h"
#include "content/folder_scan.h"
#include "content/listing_order.h"
#include "content/scan_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using ListingOrderTest = SdlTest;

// The kind comes from the flag alone, so "." and ".." have to be passed as folders too.
ContentItem entry(const std::string& name, bool folder) {
    ContentItem item;
    item.kind = folder ? FT_Folder : FT_File;
    item.set_filename(name);
    return item;
}

TEST(CompareNames, CaseFoldsAndComparesDigitRunsAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // compare_names(a, b), as -1, 0 or 1
    };
    const Case cases[] = {
        {"game2", "game10", -1},
        {"game10", "game9", 1},
        {"Game2", "game10", -1},     // case-insensitive
        {"alpha", "Beta", -1},
        {"Beta", "alpha", 1},
        {"a", "ab", -1},             // a prefix first
        {"file7b", "file7a", 1},     // after equal numbers the rest decides
        {"x0010", "x9", 1},          // leading zeros do not make a number larger
        {"x010", "x10", -1},         // equal numbers: the bytes decide, so the order is total
        {"Game", "game", -1},        // equal but for case: the bytes decide ('G' before 'g')
        {"same", "same", 0},
        {"99999999999999999999", "100000000000000000000", -1},  // beyond any integer type
        {"2", "a", -1},              // a digit before a letter, as in ASCII
        {"v1.2", "v1.10", -1},
        // Latin letters with diacritics sort by their base letter, in UTF-8 and in Latin-1 alike.
        {"\xC3\x89" "clair", "Eggs", -1},   // "Éclair" among the e's, not after z
        {"\xC3\x89" "clair", "dune", 1},
        {"\xC3\x84" "rger", "Apfel", 1},    // "Ärger" after "Apfel", before "Banane"
        {"\xC3\x84" "rger", "Banane", -1},
        {"\xC9" "clair", "Eggs", -1},        // "Éclair" in Latin-1
        {"\xC3\xA9t\xC3\xA9 2", "\xC3\xA9t\xC3\xA9 10", -1},  // digit runs after two-byte letters
        {"eclair", "\xC3\xA9" "clair", -1},  // equal but for the accent: the bytes decide
        {"zebra", "\xCE\xA9mega", -1},      // other scripts after the Latin letters ("Ωmega")
    };
    for (const Case& c : cases) {
        const int got = compare_names(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " against " << c.b;
        const int back = compare_names(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " against " << c.a;
    }
}

TEST(SortListing, DotDotThenDotThenFoldersThenFilesAndTheIndexesFollow) {
    std::vector<ContentItem> content;
    ContentItem command;
    command.kind = FT_ContentCommand;
    command.set_filename("zz command");  // before the listing: stays where it is
    content.push_back(command);
    for (auto [name, folder] : std::vector<std::pair<const char*, bool>>{
             {"game10.gpe", false}, {"Saves", true}, {".", true}, {"game2.gpe", false}, {"..", true},
             {"apps", true}, {"Alpha.txt", false}, {"zeta", false}}) {
        content.push_back(entry(name, folder));
    }
    // The 1 is the position where the listing begins, which keeps the command at 0 out of the
    // sort. The sort also renumbers: the four folders carry 0 because no file precedes them, then
    // the files get 0 to 3.
    sort_listing(content, {1});
    std::vector<std::string> names;
    std::vector<int> indexes;
    for (const ContentItem& item : content) {
        names.push_back(item.filename());
        indexes.push_back(item.index);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"zz command", "..", ".", "apps", "Saves", "Alpha.txt", "game2.gpe",
                                               "game10.gpe", "zeta"}));
    // A file's index counts the files before it; a folder carries the next file's.
    EXPECT_EQ(indexes, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, 2, 3}));
}

TEST_F(ListingOrderTest, TheConfigurationChoosesTheOrder) {
    struct Case {
        const char* element;
        ListingOrder order;
        bool reported;
    };
    // The value is matched exactly, with case and surrounding spaces counting. A missing element
    // means None without a word, while an unknown value falls back to None and is reported.
    const Case cases[] = {
        {"", ListingOrder::None, false},
        {"<sort>none</sort>", ListingOrder::None, false},
        {"<sort>name</sort>", ListingOrder::Name, false},
        {"<sort>Name</sort>", ListingOrder::None, true},
        {"<sort> name </sort>", ListingOrder::None, true},
    };
    for (const Case& c : cases) {
        // A fresh model keeps one row's result out of the next: a Name left over from the third
        // row would fail the fourth. It also wipes the paths, so base_dir is set again after it.
        model = Model{};
        model.paths.base_dir = base.path();
        write_file(base / "conf_quillmate.xml", std::string("<quillmate>") + c.element + "</quillmate>");
        ASSERT_EQ(chdir(base.path().c_str()), 0);
        testing::internal::CaptureStderr();
        load_configuration(model.config, model.paths);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(model.config.sort, c.order) << c.element;
        EXPECT_EQ(log.find("is neither \"none\" nor \"name\"") != std::string::npos, c.reported) << c.element << log;
    }
}

TEST_F(ListingOrderTest, ByNameEveryListingIsSortedWithoutNoneItIsTheFoldersOrder) {
    make_skin_dir();
    const std::string folder = base / "roms";
    for (const char* file : {"game10.gpe", "Game2.gpe", "zeta.gpe", "alpha.gpe", "readme.txt"})
        write_file(folder + "/" + file, "x");
    for (const char* sub : {"Saves", "art"}) make_folder(folder + "/" + sub);

    // Each call lists the same folder into a new menu with a folder list of one entry, so just the
    // order and the filter differ between results.
    const auto scan = [&](ListingOrder order, const std::string& filter) {
        model.config.sort = order;
        model.folders.clear();
        model.folders.push_back(folder_entry(folder));
        ListedMenu menu = plain_menu();
        testing::internal::CaptureStderr();
        scan_folders(menu, listing_of(menu), filter);
        testing::internal::GetCapturedStderr();
        return item_names(menu);
    };
    EXPECT_EQ(scan(ListingOrder::None, "ALL"), readdir_order(folder));
    // The file manager's listing of everything, and a bookmark's of one file type.
    EXPECT_EQ(scan(ListingOrder::Name, "ALL"), (std::vector<std::string>{"..", ".", "art", "Saves", "alpha.gpe",
                                                                         "Game2.gpe", "game10.gpe", "readme.txt",
                                                                         "zeta.gpe"}));
    // A filter of one type drops the subfolders, "." and ".." along with readme.txt.
    EXPECT_EQ(scan(ListingOrder::Name, "gpe"),
              (std::vector<std::string>{"alpha.gpe", "Game2.gpe", "game10.gpe", "zeta.gpe"}));
}

// A Bookmark lists its folder, then each subfolder: each folder's entries are sorted within that
// folder's run, the runs stay in the folder list's order, and the indexes count the files before
// each entry over the whole listing.
TEST_F(ListingOrderTest, ByNameEachFolderOfABookmarkIsSortedWithinItsOwnRun) {
    make_skin_dir();
    const std::string top = base / "d4";
    write_file(top + "/z.txt", "x");
    write_file(top + "/s1/a.txt", "x");
    write_file(top + "/s2/b.txt", "x");
    write_file(top + "/s2/B2.txt", "x");
    model.config.sort = ListingOrder::Name;
    Bookmark bookmark;
    bookmark.extensions = "ALL";
    bookmark.path = {top};
    ListedMenu menu = plain_menu();
    ContentItem command;  // a Bookmark's command, before the listing
    command.kind = FT_ContentCommand;
    command.set_filename("zz command");
    listing_of(menu).content.push_back(command);
    model.folders.clear();
    testing::internal::CaptureStderr();
    scan_bookmark(menu, listing_of(menu), bookmark);
    testing::internal::GetCapturedStderr();

    // The first run is the top folder's own. ".." carries the parent's path, "." the folder's with
    // "/./", a subfolder its own path with a slash at the end, and a file the path of the folder
    // it is in.
    std::vector<std::string> names{"zz command", "..", ".", "s1", "s2", "z.txt"};
    std::vector<std::string> paths{"none", base.path(), top + "/./", top + "/s1/", top + "/s2/", top};
    std::vector<int> indexes{0, 0, 0, 0, 0, 0};
    // Starts at 1 because z.txt, the top folder's one file, has already taken index 0.
    int files = 1;
    // The runs follow directory order, even though s1 and s2 are sorted as entries of the top run.
    // With s2 read first the indexes go on as 1, 1, 1, 2 for s2 and 3, 3, 3 for s1.
    for (const std::string& sub : readdir_order_of(top, {"s1", "s2"})) {
        const std::string folder = top + "/" + sub;
        // b.txt comes before B2.txt: with case folded the first letters are equal, and '.' is
        // below '2'.
        const std::vector<std::string> run_files =
            sub == "s1" ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{"b.txt", "B2.txt"};
        names.insert(names.end(), {"..", "."});
        paths.insert(paths.end(), {top, folder + "/./"});
        indexes.insert(indexes.end(), {files, files});
        for (const std::string& file : run_files) {
            names.push_back(file);
            paths.push_back(folder);
            indexes.push_back(files++);
        }
    }
    std::vector<std::string> got_paths;
    std::vector<int> got_indexes;
    for (const ContentItem& item : listing_of(menu).content) {
        got_paths.push_back(item.kind == FT_ContentCommand ? "none" : item.fullpath().str());
        got_indexes.push_back(item.index);
    }
    EXPECT_EQ(item_names(menu), names);
    EXPECT_EQ(got_paths, paths) << "every entry keeps its own path";
    EXPECT_EQ(got_indexes, indexes);
}

}  // namespace
