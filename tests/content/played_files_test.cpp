// The Recent and Favourites listings: what they list of the stored paths, with which pictures, and
// what they cost the storage: one status per path and no folder read, whatever else the files'
// folders hold.
#include "content/played_files.h"

#include "config/limits.h"
#include "content/scan_fixture.h"
#include "content/shown_command.h"
#include "hw/quit_request.h"
#include "support/failing_calls.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts how often the watched folders themselves are opened or read (a listing of their
// entries), not the files in them, which the kernel reports with the file's name.
class FolderReadCount {
public:
    explicit FolderReadCount(const std::vector<std::string>& folders)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& folder : folders)
            if (fd_ >= 0) watching_ = inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS) >= 0 && watching_;
    }
    ~FolderReadCount() {
        if (fd_ >= 0) close(fd_);
    }
    FolderReadCount(const FolderReadCount&) = delete;
    FolderReadCount& operator=(const FolderReadCount&) = delete;
    bool watching() const { return fd_ >= 0 && watching_; }

    // The folder reads since the last call.
    int reads() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len == 0) ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_;
    bool watching_ = true;
};

class PlayedListingTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        make_skin_dir();
        favourites.name = "Favourites";
        favourites.favourites = true;
        recent.name = "Recent";
        recent.recent = 2;
    }

    static void store(PlayedKind kind, const std::vector<std::string>& paths) {
        std::vector<PlayedFile> files;
        for (const std::string& path : paths) files.push_back(PlayedFile{path, {}});
        ASSERT_TRUE(write_played(kind, files));
    }

    Bookmark favourites;
    Bookmark recent;
};

int drawn_width(const ContentItem* item) {
    const SharedSurface picture = drawn_thumbnail(item);
    return picture ? picture->w : 0;
}

TEST_F(PlayedListingTest, FavouritesInCrowdedFoldersAreListedByNameWithTheirPicturesAndNoFolderRead) {
    const std::string crowd = base / "crowd";
    const std::string roms = base / "roms";
    const std::string shots = base / "shots";
    for (int i = 0; i < 3000; ++i) write_file(crowd + "/other" + std::to_string(i) + ".gpe", "");
    write_file(crowd + "/zed.gpe", "rom");                // its picture in the icons folder
    save_image(base / "icons/zed.png", 9, 9);
    write_file(roms + "/beside.gpe", "rom");              // its picture beside it
    save_image(roms + "/beside.png", 7, 7);
    write_file(roms + "/plain.gpe", "rom");               // no picture: the skin's default
    save_image(shots + "/shot.png", 6, 6);                // a picture is its own
    fs::create_directories(roms + "/now_a_folder.gpe");
    fs::create_symlink(roms + "/beside.gpe", roms + "/link.gpe");
    fs::create_symlink(roms + "/missing.gpe", roms + "/dangling.gpe");
    store(PlayedKind::Favourites, {crowd + "/zed.gpe", roms + "/beside.gpe", roms + "/gone.gpe", shots + "/shot.png",
                                   roms + "/now_a_folder.gpe", roms + "/link.gpe", roms + "/dangling.gpe",
                                   roms + "/plain.gpe"});

    FolderReadCount folder_reads({crowd, roms, shots});
    ASSERT_TRUE(folder_reads.watching());
    ListedMenu menu = plain_menu();
    const Logs logs = capture_logs([&] { EXPECT_TRUE(list_played(menu, listing_of(menu), favourites)); });
    EXPECT_EQ(logs.err, "");
    EXPECT_EQ(folder_reads.reads(), 0) << "a favourite's folder is not read";
    readdir_order(crowd);
    EXPECT_GT(folder_reads.reads(), 0) << "the count sees a folder read";

    EXPECT_EQ(item_names(menu), (std::vector<std::string>{"beside.gpe", "link.gpe", "plain.gpe", "shot.png", "zed.gpe"}));
    struct Expected {
        std::string name;
        std::string folder;
        ItemPicture where;
        int width;  // drawn
    };
    const Expected cases[] = {
        {"beside.gpe", roms, ItemPicture::Beside, 7}, {"link.gpe", roms, ItemPicture::None, kDefaultIconWidth},
        {"plain.gpe", roms, ItemPicture::None, kDefaultIconWidth}, {"shot.png", shots, ItemPicture::Own, 6},
        {"zed.gpe", crowd, ItemPicture::Icons, 9},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.name);
        const ContentItem* item = find_item(menu, c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, FT_File);
        EXPECT_EQ(item->fullpath(), c.folder);
        EXPECT_EQ(item->texts.picture(), c.where);
        // A picture of the file's own waits for its row to be drawn; the shared default is there.
        EXPECT_EQ(item->thumbnail != nullptr, c.where == ItemPicture::None);
        EXPECT_EQ(drawn_width(item), c.width);
    }
}

// Gone files do not take a place: the listing shows as many of the newest as are still there.
TEST_F(PlayedListingTest, ARecentListingShowsItsLengthOfTheNewestFilesStillThereInTheirOrder) {
    for (const char* name : {"a.gpe", "c.gpe", "d.gpe"}) write_file(base / name, "rom");
    store(PlayedKind::Recent, {base / "gone.gpe", base / "d.gpe", base / "a.gpe", base / "c.gpe"});
    ListedMenu menu = plain_menu();
    EXPECT_TRUE(list_played(menu, listing_of(menu), recent));
    EXPECT_EQ(item_names(menu), (std::vector<std::string>{"d.gpe", "a.gpe"}));
    EXPECT_EQ(listing_of(menu).content[1].index, 1);
}

TEST_F(PlayedListingTest, AQuitRequestStopsTheListing) {
    std::vector<std::string> paths;
    for (int i = 0; i < kFavouritesMax; ++i) {
        paths.push_back(base / ("games/g" + std::to_string(i) + ".gpe"));
        write_file(paths.back(), "rom");
    }
    store(PlayedKind::Favourites, paths);
    ListedMenu menu = plain_menu();
    EXPECT_TRUE(list_played(menu, listing_of(menu), favourites));
    EXPECT_EQ(listing_of(menu).content.size(), static_cast<std::size_t>(kFavouritesMax));
    request_quit();
    ListedMenu after = plain_menu();
    EXPECT_TRUE(list_played(after, listing_of(after), favourites));
    EXPECT_TRUE(listing_of(after).content.empty());
}

}  // namespace

namespace {

Command command_of(const std::string& id, const std::string& label) {
    Command command;
    command.id = id;
    command.label = label;
    return command;
}

class PlayCountsTest : public SdlTest {};

TEST_F(PlayCountsTest, LaunchesAreCountedBesideTheRecentListWhichReadsAsBefore) {
    remember_launch("/roms/a.nes", {}, 1700000000);
    remember_launch("/roms/b.nes", {}, 1700000100);
    remember_launch("/roms/a.nes", {}, 1700000200);
    const std::vector<PlayCount> counts = read_play_counts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].path, "/roms/a.nes");
    EXPECT_EQ(counts[0].times, 2);
    EXPECT_EQ(counts[0].last, 1700000200);
    EXPECT_EQ(play_count_of("/roms/b.nes").times, 1);
    EXPECT_EQ(play_count_of("/roms/never.nes").times, 0);
    // The recent list is the file it always was: older front-ends read it whole.
    EXPECT_EQ(read_file(base / "state/recent.txt"),
              "quillmate recent 1\n-1\t-1\t\t\t/roms/a.nes\n-1\t-1\t\t\t/roms/b.nes\n");
}

// The counts follow the lists' rules: a file read only in part is kept beside the new one, and
// one that cannot be read is not written over.
TEST_F(PlayCountsTest, CountsNotReadWholeAreKeptAndCountsNotReadAtAllAreLeft) {
    const std::string damaged = "quillmate played 1\n2\t100\t/roms/a.nes\nnot a count\n";
    write_file(base / "state/played.txt", damaged);
    capture_logs([] { remember_launch("/roms/b.nes", {}, 1700000000); });
    EXPECT_EQ(read_file(base / "state/played.txt.bad"), damaged);
    EXPECT_EQ(play_count_of("/roms/a.nes").times, 2);
    EXPECT_EQ(play_count_of("/roms/b.nes").times, 1);

    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    const std::string before = read_file(base / "state/played.txt");
    {
        FailingCalls failing(SystemCall::Open, 1, EIO, base.path());  // the counts' own read
        capture_logs([] { remember_launch("/roms/c.nes", {}, 1700000100); });
        EXPECT_TRUE(call_failed());
    }
    EXPECT_EQ(read_file(base / "state/played.txt"), before);
}

TEST(PlayedLineTest, TheDateShowsOnlyWhereTheClockWasSet) {
    EXPECT_EQ(played_line({"/a", 0, 0}), "Never played");
    EXPECT_EQ(played_line({"/a", 1, 3600}), "Played once") << "a console that starts in 1970";
    const std::string line = played_line({"/a", 3, 1717236540});  // 2024-06-01 10:09 UTC
    EXPECT_EQ(line.rfind("Played 3 times, last on 2024-0", 0), 0u) << line;
}

TEST(PlayCountsParseTest, LinesThatDoNotReadArePassedOver) {
    std::vector<PlayCount> counts;
    const Logs logs = capture_logs([&] {
        counts = parse_play_counts("quillmate played 1\n2\t100\t/a\nx\t1\t/b\n0\t1\t/c\n3\t5\trelative\n1\t7\t/d\n4\t9\t/cut");
    });
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].path, "/a");
    EXPECT_EQ(counts[1].path, "/d");
    EXPECT_EQ(std::count(logs.err.begin(), logs.err.end(), '\n'), 3) << logs.err;
    EXPECT_TRUE(parse_play_counts("quillmate recent 1\n2\t100\t/a\n").empty());
}

// Counts beyond the most it keeps are passed over as a line that does not read: the file is not
// whole, so the next launch keeps it aside before writing the first ones.
TEST_F(PlayCountsTest, CountsBeyondTheMostItKeepsAreNotWrittenOverUnkept) {
    const auto counts_text = [](std::size_t lines) {
        std::string text = "quillmate played 1\n";
        for (std::size_t i = 0; i < lines; ++i) text += "1\t100\t/roms/" + std::to_string(i) + ".nes\n";
        return text;
    };
    struct Case {
        std::size_t lines;
        bool whole;
        std::string log;
    };
    const Case cases[] = {
        {kPlayCountsMax, true, ""},
        {kPlayCountsMax + 1, false, "*** state/played.txt passed over: 1 entry after the first 1000 (the most it keeps)\n"},
        {kPlayCountsMax + 2, false, "*** state/played.txt passed over: 2 entries after the first 1000 (the most it keeps)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string text = counts_text(c.lines);
        bool whole = true;
        std::vector<PlayCount> counts;
        const Logs logs = capture_logs([&] { counts = parse_play_counts(text, &whole); });
        EXPECT_EQ(counts.size(), kPlayCountsMax);
        EXPECT_EQ(whole, c.whole);
        EXPECT_EQ(logs.err, c.log);

        fs::remove(base / "state/played.txt.bad");
        write_file(base / "state/played.txt", text);
        capture_logs([] { remember_launch("/roms/new.nes", {}, 1700000000); });
        EXPECT_EQ(fs::exists(base / "state/played.txt.bad"), !c.whole);
        if (!c.whole) {
            EXPECT_EQ(read_file(base / "state/played.txt.bad"), text);
        }
        EXPECT_EQ(play_count_of("/roms/new.nes").times, 1);
    }
}


}  // namespace

// The favourite command says what it will do to the selected file, and in the Favourites and
// Recent listings the delete command becomes one that takes the entry off the list and leaves the
// file where it is.
TEST_F(PlayedListingTest, TheCommandsOfAListedFileSayWhatTheyDo) {
    for (int l = 0; l < 5; ++l) {
        model.skin.layers.emplace_back();
        model.skin.layers.back().menu.push_back(plain_menu());
    }
    Group group;
    group.title = "Played";
    group.bookmark = {favourites, recent};
    model.config.groups = {group};
    model.listed.group = 0;
    const std::string kept = base / "kept.gpe", other = base / "other.gpe";
    write_file(kept, "rom");
    write_file(other, "rom");
    store(PlayedKind::Favourites, {kept});
    store(PlayedKind::Recent, {other, kept});
    Listing& shown = *listing_at(kBookmarkLayer, 0);
    Listing elsewhere;  // a folder's listing: the file manager's
    const Command favourite = command_of("FAVOURITE", "Favourite"), del = command_of("FM_DELT", "Delete");
    for (const std::string& path : {kept, other}) {
        ContentItem item;
        item.kind = FT_File;
        item.set_fullpath(base.path());
        item.set_filename(path.substr(path.rfind('/') + 1));
        elsewhere.content.push_back(item);
    }
    struct Case {
        const char* what;
        Listing* listing;
        int bookmark;
        int selected;
        std::string favourite_label, delete_id, delete_label;
    };
    const Case cases[] = {
        {"a favourite elsewhere", &elsewhere, 0, 0, "Remove from favourites", "FM_DELT", "Delete"},
        {"a file elsewhere", &elsewhere, 0, 1, "Add to favourites", "FM_DELT", "Delete"},
        {"in the Favourites", &shown, 0, 0, "Remove from favourites", "PLAYED_REMOVE", "Remove from this list"},
        {"in the Recent files", &shown, 1, 0, "Add to favourites", "PLAYED_REMOVE", "Remove from this list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.listed.bookmark = c.bookmark;
        shown.content.clear();
        capture_logs([&] { list_played(model.skin.layers[kBookmarkLayer].menu[0], shown, group.bookmark[c.bookmark]); });
        c.listing->selected_index = c.selected;
        EXPECT_EQ(shown_command(favourite, c.listing).label, c.favourite_label);
        const Command shown_delete = shown_command(del, c.listing);
        EXPECT_EQ(shown_delete.id, c.delete_id);
        EXPECT_EQ(shown_delete.label, c.delete_label);
    }
    // Every listing marks its favourites.
    mark_favourites(elsewhere);
    EXPECT_EQ(elsewhere.favourites, (std::vector<int>{0}));
    // Off the Recent list: the file stays, the list and the listing lose it.
    shown.selected_index = 0;  // other.gpe, the newest
    capture_logs([] { remove_from_played(named(kBookmarkLayer, 0)); });
    EXPECT_TRUE(fs::exists(other));
    ASSERT_EQ(read_played(PlayedKind::Recent).size(), 1u);
    EXPECT_EQ(read_played(PlayedKind::Recent)[0].path, kept);
    EXPECT_EQ(read_played(PlayedKind::Favourites).size(), 1u) << "the other list keeps its own";
    // A list with a line that does not read loses no line to the removal: it is kept beside.
    const std::string damaged = played_text(PlayedKind::Recent, {PlayedFile{kept, {}}}) + "not an entry\n";
    write_file(base / "state/recent.txt", damaged);
    shown.selected_index = 0;  // kept
    capture_logs([] { remove_from_played(named(kBookmarkLayer, 0)); });
    EXPECT_TRUE(read_played(PlayedKind::Recent).empty());
    EXPECT_EQ(read_file(base / "state/recent.txt.bad"), damaged);
}
