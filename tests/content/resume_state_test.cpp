// Where the front-end was at a launch, the files launched last and the favourites: what they keep,
// how the front-end comes back from them, and how their files stand up to damage and to a writer
// cut short.
#include "config/limits.h"
#include "config/state_file.h"
#include "content/file_manager.h"
#include "content/group_opening.h"
#include "content/menu_contents.h"
#include "content/played_files.h"
#include "content/resume_state.h"
#include "launch/program_launch.h"
#include "shell/main_loop.h"
#include "shell/shell_fixture.h"
#include "support/failing_calls.h"
#include "support/scripted_prompts.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets up a small installation in a temporary folder and plays a launch through it: a test opens
// listings, saves where it stands, puts the model back to its starting state and resumes, then
// compares model, log and files with what it expects. The helpers act on the shared model and on
// base, the folder that holds the installation, so their order matters: the configuration is
// complete before the startup menus are built from it, and the state is saved before the model is
// reset. The tests of the recent list and the favourites work on the files under state instead,
// damaging them, failing calls on them or stopping a writer halfway, and then reading them back.
class ResumeTest : public ShellTest {
protected:
    void SetUp() override {
        // The base class goes first: the lines below change the model and write under base, which
        // are its work.
        ShellTest::SetUp();
        // Two view modes everywhere; layers and floaters with distinct places at rest and in view.
        for (Layer& layer : model.skin.layers) {
            // Rest and view differ in y, 0 against 240, so a test can tell from the position alone
            // whether a layer was brought into view.
            layer.startposition = {0, 0};
            layer.endposition = {0, 240};
            for (Menu& menu : layer.menu) {
                // A second behavior makes view_mode 1 a valid choice, so a restored 1 can be told
                // from the 0 that fresh_start sets.
                Behavior second;
                second.limits = {1, 0};
                second.spacing = Vector{100, 30};
                menu.behavior.push_back(std::move(second));
            }
        }
        for (Floater& floater : model.skin.floaters) floater.endposition = {5, 5};
        for (const char* name : {"games/a.gpe", "games/b.gpe", "games/c.gpe", "apps/x.sh", "apps/y.sh"})
            write_file(base / name, "#!/bin/sh\n");
        // Two levels below apps, so that removing apps/deep takes the parent away as well and the
        // fallback has to climb past it to apps.
        fs::create_directories(base / "apps/deep/er");

        Group games;
        games.title = "Games";
        // Names the bookmark that opens when the group is activated without a choice; open_games()
        // relies on it to land on bookmark 0.
        games.preferred = "Games";
        Bookmark listing;
        listing.name = "Games";
        listing.extensions = "gpe";
        listing.path = {base / "games"};
        listing.action.push_back(Action{"gpe", "3", base.path(), "/bin/true"});
        games.bookmark.push_back(listing);
        // A copy with the same folder, extension and Action. The two bookmarks list the same
        // files, so a test that expects "Other" can't be satisfied by looking at the files.
        Bookmark other = listing;
        other.name = "Other";
        games.bookmark.push_back(other);
        // The order gives the group indices that the tests use as plain numbers: 0 for Games, 1
        // for Recent, 2 for Favourites. A group put in between would shift them.
        model.config.groups.push_back(games);
        model.config.groups.push_back(played_group("Recent", 20, false));
        model.config.groups.push_back(played_group("Favourites", 0, true));
        // A global Action, outside any bookmark. It covers sh but not gpe, so a gpe file depends
        // on the Action of its bookmark.
        model.config.actions.push_back(Action{"sh", "3", base.path(), "/bin/sh"});
        model.config.resume = true;
        model.config.sort = ListingOrder::Name;
        // Comes last because the menus are made from the groups and the sort order set above.
        build_startup_menus();
    }

    // The bookmark has no path and no extensions: its entries come from a list file, chosen by the
    // recent count or the favourites flag. A caller sets one of the two and leaves the other at 0
    // or false.
    static Group played_group(const std::string& title, int recent, bool favourites) {
        Group group;
        group.title = title;
        Bookmark bookmark;
        bookmark.name = title;
        bookmark.recent = recent;
        bookmark.favourites = favourites;
        group.bookmark.push_back(bookmark);
        return group;
    }

    // As a front-end started anew finds the model, before it resumes.
    void fresh_start() {
        // Layers go back to their start with the end as target, as if about to slide in. A resume
        // must therefore move the position itself, and a test that finds position equal to target
        // knows that it did.
        for (Layer& layer : model.skin.layers) {
            place_of(layer).position = layer.startposition;
            place_of(layer).target = layer.endposition;
            place_of(layer).current_menu = 0;
            for (Menu& menu : layer.menu) {
                clear_menu(listing_of(menu));
                listing_of(menu).selected_index = 0;
                listing_of(menu).scroll_x = listing_of(menu).scroll_y = 0;
                listing_of(menu).view_mode = 0;
            }
        }
        // Floaters get the same treatment as the layers, at their start and bound for their end.
        for (Floater& floater : model.skin.floaters) {
            place_of(floater).position = floater.startposition;
            place_of(floater).target = floater.endposition;
        }
        // What is listed and the folder list are dropped too; left in place, they would let a
        // resume that restores nothing look right.
        model.listed = Listed{};
        model.folders.clear();
        model.shell.current_layer = kTopLayer;
        build_startup_menus();
    }

    // Without an argument the preferred bookmark of group 0 opens. With one, the group is
    // activated first and the given bookmark is opened after it, so open_games(1) ends on "Other".
    static void open_games(int bookmark = -1) {
        ContentItem group;
        group.kind = FT_Group;
        group.index = 0;
        activate_group(group);
        if (bookmark >= 0) open_group(0, bookmark);
    }

    // If no entry has the name, the selection stays where it was and the assertion fails. A fatal
    // assertion in a helper leaves the helper and not the test, so the calling test runs on after
    // the failure.
    static void select_named(auto& m, const std::string& name) {
        for (std::size_t i = 0; i < listing_of(m).content.size(); ++i)
            if (listing_of(m).content[i].filename() == name) listing_of(m).selected_index = static_cast<int>(i);
        ASSERT_EQ(selected_item(listing_of(m))->filename(), name);
    }

    // An empty listing gives "(none)" instead of a null pointer, so a comparison fails with a
    // readable text.
    static std::string selected_name(int layer, int index = 0) {
        const ContentItem* item = selected_item(listing_of(menu(layer, index)));
        return item ? item->filename().str() : "(none)";
    }

    // Saves the state as a launch does, starts anew and resumes; returns the log of the resume.
    std::string launch_and_come_back(const std::function<void()>& between = {}) {
        // The order is the point: the state is on disk before "between" changes files or
        // configuration, and fresh_start then builds the menus from the changed configuration.
        // Only the resume is logged, so a test can count its lines without those of the save.
        save_resume_state();
        if (between) between();
        fresh_start();
        return capture_logs([] { resume_where_left(); }).err;
    }
};

TEST_F(ResumeTest, ABookmarkListingComesBackWithItsFileViewModesAndPlaces) {
    open_games();
    listing_of(menu(kBookmarkLayer)).view_mode = 1;
    listing_of(menu(kTopLayer)).view_mode = 1;
    select_named(menu(kBookmarkLayer), "b.gpe");

    const std::string log = launch_and_come_back();
    // One line, and nothing of the listings made again.
    EXPECT_EQ(log, "*** RESUMED: the group \"Games\", bookmark \"Games\", \"b.gpe\"\n");
    EXPECT_EQ(model.shell.current_layer, kBookmarkLayer);
    EXPECT_EQ(model.listed.group, 0);
    EXPECT_EQ(model.listed.bookmark, 0);
    EXPECT_EQ(selected_name(kBookmarkLayer), "b.gpe");
    EXPECT_EQ(selected_name(kTopLayer), "Games");
    EXPECT_EQ(listing_of(menu(kBookmarkLayer)).view_mode, 1);
    EXPECT_EQ(listing_of(menu(kTopLayer)).view_mode, 1);
    EXPECT_FALSE(model.shell.moving);
    // The file manager and the context layer stay at y 0 and the other three stand at 240. Target
    // equal to position means that nothing is left to slide, which fits the check that the shell
    // isn't moving.
    for (int l = 0; l < 5; ++l) {
        const bool shown = l != kFileManagerLayer && l != kContextLayer;
        EXPECT_EQ(place_of(layer(l)).position.y, shown ? 240 : 0) << "layer " << l;
        EXPECT_EQ(place_of(layer(l)).target.y, place_of(layer(l)).position.y) << "layer " << l;
    }
    EXPECT_EQ(place_of(model.skin.floaters[0]).position.x, 5);
}

TEST_F(ResumeTest, BothPanesOfTheFileManagerComeBackWithTheirFoldersAndSelections) {
    open_folder(0, base / "games");
    select_named(menu(kFileManagerLayer, 0), "c.gpe");
    open_folder(1, base / "apps");
    select_named(menu(kFileManagerLayer, 1), "y.sh");
    // Set by hand so that the second pane is the current one when the state is saved; the log and
    // the folder list below are expected to follow it.
    place_of(layer(kFileManagerLayer)).current_menu = 1;

    const std::string log = launch_and_come_back();
    // The slash binds tighter than the plus, so base / "games" becomes a path first and is then
    // joined to the text. Both folders are named, but only the selection of the current pane.
    EXPECT_EQ(log, "*** RESUMED: the file manager on \"" + base / "games" + "\" and \"" + base / "apps" +
                       "\" at \"y.sh\", pane 1\n");
    EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
    EXPECT_EQ(place_of(layer(kFileManagerLayer)).current_menu, 1);
    EXPECT_EQ(selected_name(kFileManagerLayer, 0), "c.gpe");
    EXPECT_EQ(selected_name(kFileManagerLayer, 1), "y.sh");
    // The folder list is the current pane's, as after opening it.
    ASSERT_EQ(model.folders.size(), 1u);
    EXPECT_EQ(model.folders[0].filename(), "apps");
    EXPECT_EQ(place_of(layer(kFileManagerLayer)).position.y, 240);
    EXPECT_EQ(place_of(layer(kGroupLayer)).position.y, 0);
}

TEST_F(ResumeTest, AStateThatNoLongerFitsFallsBackToTheNearestThingThatExists) {
    // One way for the saved state to go stale: reach a place, save, change something, resume, then
    // compare layer, selection and log.
    struct Case {
        const char* what;
        std::function<void()> before;  // where the launch happened
        std::function<void()> change;  // what changed while the program ran
        int layer;
        std::string selected;  // in the current menu
        std::string note;
    };
    const std::string root = base.path();
    // With a, b and c listed and b selected at index 1, removing b leaves c at index 1, and c is
    // what gets selected. A renamed bookmark still leads to a listing of the group, at its first
    // file. A renamed group leaves nothing to open, so the top menu is shown. A removed folder
    // gives way to the closest parent that exists, with ".." selected.
    const std::vector<Case> cases = {
        {"the file removed", [&] { open_games(); select_named(menu(kBookmarkLayer), "b.gpe"); },
         [&] { fs::remove(root + "/games/b.gpe"); }, kBookmarkLayer, "c.gpe",
         ": \"b.gpe\" is gone, the listing is shown"},
        {"the bookmark renamed", [&] { open_games(1); select_named(menu(kBookmarkLayer), "b.gpe"); },
         [&] { model.config.groups[0].bookmark[1].name = "Renamed"; }, kBookmarkLayer, "a.gpe",
         ": the bookmark \"Other\" is gone"},
        {"the group gone", [&] { open_games(); },
         [&] { model.config.groups[0].title = "Renamed"; }, kTopLayer, "Renamed",
         ": the group \"Games\" is gone"},
        {"the folder gone",
         [&] {
             // Both panes stand in the folder that will vanish, yet the check after the loop body
             // expects a single log line for the two.
             open_folder(0, root + "/apps/deep/er");
             open_folder(1, root + "/apps/deep/er");
         },
         [&] { fs::remove_all(root + "/apps/deep"); }, kFileManagerLayer, "..",
         ": the folder \"" + std::string() + "\" is gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_start();
        write_file(base / "games/b.gpe", "#!/bin/sh\n");
        fs::create_directories(base / "apps/deep/er");
        // Undoes what an earlier case renamed, as the lines above bring back the file and the
        // folder it removed. Without this a case would start from the leftovers of the one before.
        model.config.groups[0].title = "Games";
        model.config.groups[0].bookmark[1].name = "Other";
        c.before();
        const std::string log = launch_and_come_back(c.change);
        EXPECT_EQ(model.shell.current_layer, c.layer);
        EXPECT_EQ(selected_name(c.layer, c.layer == kFileManagerLayer ? 0 : 0), c.selected);
        if (c.layer == kFileManagerLayer) {
            // The literals after the slash run on past the path into the sentence: base is simply
            // put in front of them, which yields both full paths inside one expected message.
            EXPECT_NE(log.find("the folder \"" + base / "apps/deep/er\" is gone, \"" + base / "apps\" is shown"),
                      std::string::npos)
                << log;
        } else {
            EXPECT_NE(log.find(c.note), std::string::npos) << log;
        }
        // One line per resume, however much of the state no longer fits.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

// What a damaged or hostile file is made of; each is passed over with one log line.
struct Damage {
    const char* what;
    // Called with a path where nothing stands, inside an existing state folder. The other argument
    // is a folder beyond the installation, for damage that needs something to point at.
    std::function<void(const std::string& path, const TempDir& outside)> make;
    // The start of the reason, compared from right after "passed over: ", so the rest of the
    // message may vary.
    const char* reason;
};
const std::vector<Damage>& damages() {
    // A static local, built on the first call and kept until the program ends, so the returned
    // reference stays valid. The FIFO matters for more than its message: a plain blocking open for
    // reading would wait for a writer that never comes, and the test would hang.
    static const std::vector<Damage> list = {
        {"garbage", [](const std::string& p, const TempDir&) { write_file(p, "\x01\x02garbage\nmore\n"); },
         "it is not a"},
        {"cut short", [](const std::string& p, const TempDir&) { write_file(p, "quillmate resume 1\nlayer\t2"); },
         "it is not a"},
        {"a FIFO", [](const std::string& p, const TempDir&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "it is no regular file"},
        {"10 MB",
         [](const std::string& p, const TempDir&) { write_file(p, std::string(10 * 1024 * 1024, 'x')); },
         "it is larger than"},
        {"entities",
         [](const std::string& p, const TempDir&) {
             // The entity b stands for three times a, 24 letters once expanded. The expected
             // reason is the same as for garbage: the text is refused for what it is, with no
             // expansion.
             write_file(p, "<?xml version=\"1.0\"?>\n<!DOCTYPE q [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>\n"
                           "<q>&b;</q>\n");
         },
         "it is not a"},
        {"a link out of the installation",
         [](const std::string& p, const TempDir& outside) {
             // The target holds a well-formed resume text, so a refusal must come from the link
             // and not from the content.
             write_file(outside / "target", "quillmate resume 1\nlayer\t0\n");
             ASSERT_EQ(symlink((outside / "target").c_str(), p.c_str()), 0);
         },
         "it is a link"},
        {"an empty folder", [](const std::string& p, const TempDir&) { fs::create_directories(p); },
         "it is no regular file"},
    };
    return list;
}

TEST_F(ResumeTest, EachDamagedFileIsPassedOverWithOneLineAndWrittenAnewOnTheNextChange) {
    const std::vector<std::string> files = {kResumeFile, played_file_name(PlayedKind::Recent),
                                            played_file_name(PlayedKind::Favourites)};
    // Three files times seven kinds of damage; each round starts from a reset model and its own
    // damaged file.
    for (const std::string& file : files) {
        for (const Damage& damage : damages()) {
            SCOPED_TRACE(file + ": " + damage.what);
            fresh_start();
            const std::string path = base / file;
            // Nothing may have created the folder yet, and mkfifo and symlink fail without it.
            fs::create_directories(base / "state");
            // Whatever the last round left goes, be it a file, a FIFO or a folder. For a link this
            // removes the link itself and not its target.
            fs::remove_all(path);
            // A new outside folder for each round, so the existence of "target" further down tells
            // whether this round made a link.
            TempDir outside;
            damage.make(path, outside);

            std::string log;
            if (file == kResumeFile) {
                log = capture_logs([] { resume_where_left(); }).err;
                EXPECT_EQ(model.shell.current_layer, kTopLayer);
            } else {
                const PlayedKind kind = file == played_file_name(PlayedKind::Recent) ? PlayedKind::Recent
                                                                                       : PlayedKind::Favourites;
                log = capture_logs([&] { EXPECT_TRUE(read_played(kind).empty()); }).err;
            }
            // A find from the back limited to position 0 is a test for a prefix: the log has to
            // begin with this text.
            EXPECT_EQ(log.rfind("*** " + file + " passed over: " + damage.reason, 0), 0u) << log;
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

            // The next change writes the file anew, in place of whatever stood there.
            open_games();
            select_named(menu(kBookmarkLayer), "a.gpe");
            // Each file has its own way of being written: the resume state by a save, the recent
            // list by a launch, the favourites by a toggle of the selected entry.
            if (file == kResumeFile) save_resume_state();
            else if (file == played_file_name(PlayedKind::Recent)) remember_launch(base / "games/a.gpe", {});
            else toggle_favourite(named(kBookmarkLayer, 0));
            const StateRead again = read_state_file(file);
            ASSERT_EQ(again.status, StateRead::Read) << again.reason;
            if (file == kResumeFile) {
                // The resume file is checked by parsing it; for the two lists it is enough that
                // the chosen file is named in the text.
                EXPECT_TRUE(parse_resume(again.text));
            } else {
                EXPECT_NE(again.text.find("a.gpe"), std::string::npos);
            }
            // Nothing was written through a link.
            if (fs::exists(outside / "target")) {
                EXPECT_EQ(read_file(outside / "target"), "quillmate resume 1\nlayer\t0\n");
            }
            // The temporary file must have become the real one, even where a folder or a FIFO
            // stood in the way.
            EXPECT_FALSE(fs::exists(path + ".new"));
        }
    }
}

TEST_F(ResumeTest, AFolderOfTheStateFilesThatLeadsOutOfTheInstallationIsNeitherReadNorWritten) {
    TempDir outside;
    // The list outside is well formed and has an entry, so an empty result below can only mean
    // that the place was refused.
    write_file(outside / "recent.txt", played_text(PlayedKind::Recent, {{base / "games/a.gpe", {}}}));
    ASSERT_EQ(symlink(outside.path().c_str(), (base / "state").c_str()), 0);
    const std::string log = capture_logs([] { EXPECT_TRUE(read_played(PlayedKind::Recent).empty()); }).err;
    EXPECT_NE(log.find("outside the installation"), std::string::npos) << log;
    // A refused write has to do both: return false to the caller and leave a line in the log.
    EXPECT_FALSE(capture_logs([] { EXPECT_FALSE(write_state_file("state/recent.txt", "x\n")); }).err.empty());
    EXPECT_NE(read_file(outside / "recent.txt"), "x\n");
}

TEST_F(ResumeTest, AWriterStoppedBetweenTheTemporaryFileAndTheRenameLeavesTheOldFileWhole) {
    const std::string old_text = played_text(PlayedKind::Recent, {{base / "games/a.gpe", {}}});
    ASSERT_TRUE(write_state_file("state/recent.txt", old_text));
    // fork copies stdio buffers along with the rest of the memory, so pending output is written
    // out first and can't appear twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // As a battery that dies: the process ends at once, the temporary file written and flushed.
        state_write_pause = [](const std::string&) { _exit(0); };
        // The hook set above runs inside this call, once the temporary file is complete, and ends
        // the child with status 0.
        write_state_file("state/recent.txt", played_text(PlayedKind::Recent, {{base / "games/b.gpe", {}}}));
        // Reached only if the hook didn't end the process; status 1 then fails the parent's check.
        // _exit skips destructors and exit handlers, so the child can't clear away the folder that
        // the parent still uses.
        _exit(1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the writer did not stop before the rename";

    EXPECT_EQ(read_file(base / "state/recent.txt"), old_text);
    // Together with the unchanged old file this shows where the child stopped: after writing the
    // new text, before renaming it.
    EXPECT_TRUE(fs::exists(base / "state/recent.txt.new"));
    // Reading goes by the real name and isn't disturbed by the stray file: the entry is a.gpe, not
    // the b.gpe waiting in the temporary file.
    const std::vector<PlayedFile> read = read_played(PlayedKind::Recent);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].path, base / "games/a.gpe");

    // The next write takes the stray temporary file away.
    remember_launch(base / "games/c.gpe", {});
    EXPECT_FALSE(fs::exists(base / "state/recent.txt.new"));
    EXPECT_EQ(read_played(PlayedKind::Recent).size(), 2u);
}

TEST_F(ResumeTest, TheRecentListKeepsTheLastTwentyNewestFirstWithoutRepeats) {
    // After f0 to f24 the list holds f24 down to f5. Launching f10 again moves it to the front and
    // takes no extra place, so the order is f10, f24 to f11, f9 to f5, which makes 1 + 14 + 5 =
    // 20, and f5 is still the last.
    for (int i = 0; i < 25; ++i) {
        const std::string path = base / ("many/f" + std::to_string(i) + ".gpe");
        write_file(path, "x");
        remember_launch(path, {});
    }
    remember_launch(base / "many/f10.gpe", {});
    const std::vector<PlayedFile> files = read_played(PlayedKind::Recent);
    ASSERT_EQ(files.size(), 20u);
    EXPECT_EQ(files[0].path, base / "many/f10.gpe");
    EXPECT_EQ(files[1].path, base / "many/f24.gpe");
    EXPECT_EQ(files[19].path, base / "many/f5.gpe");
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [&](const PlayedFile& f) { return f.path == base / "many/f10.gpe"; }), 1);
    EXPECT_LE(read_file(base / "state/recent.txt").size(), kStateFileMax);
}

TEST_F(ResumeTest, ARecentEntryLaunchesWithTheBookmarkItCameFromAndGoneFilesAreLeftOut) {
    open_games(1);
    // Both bookmarks show a.gpe, so the origin has to come from what is open at the moment, here
    // bookmark 1.
    const LaunchOrigin origin = origin_of(*selected_item(listing_of(menu(kBookmarkLayer))), kBookmarkLayer);
    EXPECT_EQ(origin.bookmark_name, "Other");
    remember_launch(base / "games/a.gpe", origin);
    remember_launch(base / "games/b.gpe", origin);
    // An empty origin stands for a file that was launched from no bookmark.
    remember_launch(base / "apps/x.sh", {});
    fs::remove(base / "games/b.gpe");

    ContentItem recent;
    recent.kind = FT_Group;
    // Index 1 is the Recent group of SetUp. Its listing runs newest first, so x.sh stands before
    // a.gpe, and b.gpe is missing because its file was removed after the launch.
    recent.index = 1;
    activate_group(recent);
    Menu& listing = menu(kBookmarkLayer);
    ASSERT_EQ(listing_of(listing).content.size(), 2u);
    EXPECT_EQ(listing_of(listing).content[0].filename(), "x.sh");
    EXPECT_EQ(listing_of(listing).content[1].filename(), "a.gpe");
    // The full path of an item is its folder; the file name is held apart from it.
    EXPECT_EQ(listing_of(listing).content[1].fullpath(), base / "games");

    // The game goes with the Action of the Bookmark it was launched from, the script with the global one.
    const LaunchOrigin from = origin_of(listing_of(listing).content[1], kBookmarkLayer);
    EXPECT_EQ(from.bookmark_name, "Other");
    const Bookmark* bookmark = origin_bookmark(from);
    ASSERT_NE(bookmark, nullptr);
    // Compares addresses, not values: the chosen Action must be the very one stored in the
    // bookmark.
    EXPECT_EQ(choose_action(std::string("gpe"), bookmark), &bookmark->action[0]);
    EXPECT_EQ(origin_bookmark(origin_of(listing_of(listing).content[0], kBookmarkLayer)), nullptr);
    // A Bookmark that is gone gives none: only the global Actions apply.
    model.config.groups[0].bookmark[1].name = "Renamed";
    // The origin still says "Other" while the bookmark at that index now has another name. The
    // position alone isn't accepted, so a file never runs with the Action of whatever bookmark
    // took the place.
    EXPECT_EQ(origin_bookmark(from), nullptr);
}

TEST_F(ResumeTest, TheFavouriteCommandAddsAndRemovesAndTheFavouritesAreListedByName) {
    open_games();
    // Added as c, then a, the reverse of the order by name, so the listing below can't pass by
    // showing them in the order they were added.
    for (const char* name : {"c.gpe", "a.gpe"}) {
        select_named(menu(kBookmarkLayer), name);
        EXPECT_NE(capture_logs([] { toggle_favourite(named(kBookmarkLayer, 0)); }).err.find("*** FAVOURITE ADDED: "),
                  std::string::npos);
    }
    const std::vector<PlayedFile> saved = read_played(PlayedKind::Favourites);
    ASSERT_EQ(saved.size(), 2u);
    // The origin is saved with the favourite, so a launch from the favourites can find its
    // bookmark again.
    EXPECT_EQ(saved[0].origin.group_title, "Games");

    ContentItem favourites;
    favourites.kind = FT_Group;
    favourites.index = 2;
    activate_group(favourites);
    ASSERT_EQ(listing_of(menu(kBookmarkLayer)).content.size(), 2u);
    EXPECT_EQ(listing_of(menu(kBookmarkLayer)).content[0].filename(), "a.gpe");
    EXPECT_EQ(listing_of(menu(kBookmarkLayer)).content[1].filename(), "c.gpe");

    // Removed from the favourites listing itself, which shows the change at once.
    select_named(menu(kBookmarkLayer), "c.gpe");
    EXPECT_NE(capture_logs([] { toggle_favourite(named(kBookmarkLayer, 0)); }).err.find("*** FAVOURITE REMOVED: "),
              std::string::npos);
    // Read without opening the group again: the toggle itself has to refresh the open listing as
    // well as the file.
    ASSERT_EQ(listing_of(menu(kBookmarkLayer)).content.size(), 1u);
    EXPECT_EQ(listing_of(menu(kBookmarkLayer)).content[0].filename(), "a.gpe");
    EXPECT_EQ(read_played(PlayedKind::Favourites).size(), 1u);
}

// Five entries, as the front-end writes them.
std::vector<PlayedFile> five_entries(const TempDir& base) {
    // None of these files exists on disk, and none is a.gpe, b.gpe or c.gpe, so toggling or
    // launching one of those always meets a list that doesn't hold it yet.
    std::vector<PlayedFile> files;
    for (const char* name : {"v", "w", "x", "y", "z"})
        files.push_back({base / ("games/" + std::string(name) + ".gpe"), {0, 0, "Games", "Games"}});
    return files;
}

std::vector<std::string> paths_of(const std::vector<PlayedFile>& files) {
    std::vector<std::string> paths;
    for (const PlayedFile& file : files) paths.push_back(file.path);
    return paths;
}

// A list file that is not all the front-end would write: every entry that reads is kept, each line
// that does not is passed over with a line of its own, and the next change keeps the file beside
// the list it writes, once.
TEST_F(ResumeTest, AListKeepsEveryEntryThatReadsAndTheNextChangeKeepsTheFileBeside) {
    const std::string header = "quillmate favourites 1\n";
    // The fields of an entry up to the folder, parted by tabs; a case adds a file name and the
    // line end.
    const std::string entry = "0\t0\tGames\tGames\t" + base / "games/";
    std::string hundred_and_one = header;
    // Runs from f0 to f100, one entry more than the list takes, so f100 is the one left out.
    for (int i = 0; i < 101; ++i) hundred_and_one += entry + "f" + std::to_string(i) + ".gpe\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> kept;  // the entries read, by file name
        std::vector<std::string> lines;  // the log lines, each in order
    };
    const std::vector<Case> cases = {
        {"one bad line", header + entry + "v.gpe\n" + "0\tx\tGames\tGames\t/games/w.gpe\n" + entry + "x.gpe\n",
         {"v", "x"}, {"line 3 passed over: it is not an entry the front-end wrote"}},
        {"a relative path and a broken escape", header + entry + "v.gpe\n0\t0\tG\tB\tgames/w.gpe\n0\t0\t%Z\tB\t/w\n",
         {"v"}, {"line 3 passed over", "line 4 passed over"}},
        {"CRLF endings", "quillmate favourites 1\r\n" + entry + "v.gpe\r\n" + entry + "w.gpe\r\n", {"v", "w"}, {}},
        {"a last line cut short", header + entry + "v.gpe\n" + entry + "w.g", {"v"},
         {"line 3 passed over: it is cut short"}},
        {"a NUL in a line", header + entry + "v.gpe\n" + entry + std::string("w\0.gpe\n", 7), {"v"},
         {"line 3 passed over"}},
        {"a 101st entry", hundred_and_one, {}, {"passed over: 1 entry after the first 100"}},
        {"no list at all", "garbage\n" + entry + "v.gpe\n", {}, {"passed over: it is not a list the front-end wrote"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears kept files too, so each case starts with no .bad file and the check for the first
        // one holds.
        fs::remove_all(base / "state");
        write_file(base / "state/favourites.txt", c.text);
        std::vector<PlayedFile> read;
        const std::string log = capture_logs([&] { read = read_played(PlayedKind::Favourites); }).err;
        // Picks out the case with 101 entries by its length; its kept names are left empty because
        // a hundred of them would say little. The garbage case keeps nothing either but is short,
        // so it takes the other branch and expects an empty list.
        if (c.kept.empty() && !c.text.empty() && c.text.size() > 1000) {
            ASSERT_EQ(read.size(), 100u);
            EXPECT_EQ(read.back().path, base / "games/f99.gpe");
        } else {
            std::vector<std::string> expected;
            for (const std::string& name : c.kept) expected.push_back(base / ("games/" + name + ".gpe"));
            EXPECT_EQ(paths_of(read), expected);
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(c.lines.size())) << log;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            // The search goes on from where the last line was found, which makes the order of the
            // lines part of the check.
            at = log.find(line, at);
            EXPECT_NE(at, std::string::npos) << line << " in " << log;
        }

        // The next change (with a full list, one taken away): the file the list came from stays
        // beside the new one, whole.
        const bool full = read.size() == static_cast<std::size_t>(kFavouritesMax);
        if (full) write_file(base / "games/f0.gpe", "rom");
        open_games();
        select_named(menu(kBookmarkLayer), full ? "f0.gpe" : "a.gpe");
        const std::string change = capture_logs([] { toggle_favourite(named(kBookmarkLayer, 0)); }).err;
        std::vector<std::string> after = paths_of(read);
        // f0 was the first entry of the file, and a new favourite goes to the end.
        if (full) after.erase(after.begin());
        else after.push_back(base / "games/a.gpe");
        EXPECT_EQ(paths_of(read_played(PlayedKind::Favourites)), after);
        // Taken away again so that the listings of later cases hold just the files of SetUp.
        fs::remove(base / "games/f0.gpe");
        // Where no line was passed over, the rewritten list holds everything the old one did and
        // there is nothing to keep aside. Otherwise the kept copy has to match the damaged text
        // byte for byte.
        if (c.lines.empty()) {
            EXPECT_FALSE(fs::exists(base / "state/favourites.txt.bad"));
        } else {
            EXPECT_EQ(read_file(base / "state/favourites.txt.bad"), c.text);
            EXPECT_NE(change.find("*** state/favourites.txt kept as state/favourites.txt.bad"), std::string::npos)
                << change;
        }
        // Once: the list now reads whole, and the next change keeps nothing more.
        select_named(menu(kBookmarkLayer), "b.gpe");
        // Adds b.gpe, for which even the full list has room by now: 100 entries less f0 makes 99.
        EXPECT_EQ(capture_logs([] { toggle_favourite(named(kBookmarkLayer, 0)); }).err.find("kept as"), std::string::npos);
        EXPECT_FALSE(fs::exists(base / "state/favourites.txt.bad.1"));
    }
    // A second bad file does not take the place of the first one kept.
    const std::string first = read_file(base / "state/favourites.txt.bad");
    write_file(base / "state/favourites.txt", "garbage again\n");
    select_named(menu(kBookmarkLayer), "c.gpe");
    capture_logs([] { toggle_favourite(named(kBookmarkLayer, 0)); });
    EXPECT_EQ(read_file(base / "state/favourites.txt.bad"), first);
    // The second damaged file gets a number after its name, so neither text is lost.
    EXPECT_EQ(read_file(base / "state/favourites.txt.bad.1"), "garbage again\n");
}

// Whatever system call fails while a launch is remembered or a favourite toggled, the list on disk
// holds the entries it held, and the new one or not: an error at open or read is a failed read,
// over which nothing is written. A favourite that is not saved says so on screen.
TEST_F(ResumeTest, NoFailingCallWhileAListChangesLosesItsEntries) {
    // Where calls can't be made to fail the test is skipped, as it would pass without having tried
    // anything.
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    const std::vector<PlayedFile> old = five_entries(base);
    struct Change {
        PlayedKind kind;
        std::vector<std::string> added;  // the list once the change is made
    };
    // The two lists grow at opposite ends: a launch goes to the front of the recent list, a
    // favourite to the end of the favourites.
    std::vector<std::string> recent_after = {base / "games/a.gpe"};
    std::vector<std::string> favourites_after = paths_of(old);
    for (const std::string& path : paths_of(old)) recent_after.push_back(path);
    favourites_after.push_back(base / "games/a.gpe");
    const Change changes[] = {{PlayedKind::Recent, recent_after}, {PlayedKind::Favourites, favourites_after}};

    open_games();
    select_named(menu(kBookmarkLayer), "a.gpe");
    std::vector<std::string> errors;
    // Takes the place of the question on screen: it notes title and message and answers no, so the
    // runs need no one to press a button.
    model.prompts.yes_no = [&](const std::string& title, const std::string& message) {
        errors.push_back(title + ": " + message);
        return false;
    };
    // The one change under test for either list, shared by the counting run and the failing runs
    // so that both make the same calls.
    auto change = [&](PlayedKind kind) {
        capture_logs([&] {
            if (kind == PlayedKind::Recent)
                remember_launch(base / "games/a.gpe", {0, 0, "Games", "Games"});
            else
                toggle_favourite(named(kBookmarkLayer, 0));
        });
    };
    for (const Change& c : changes) {
        for (const int error : {EIO, ENOSPC}) {
            // For each kind of call a first run counts how often it happens under base; then the
            // change is repeated that many times, failing the first, the second and so on. Three
            // writes, for example, give three runs, and a kind of call that isn't used gives none.
            for (const SystemCall call : all_system_calls()) {
                // The count starts from the state each failing run starts from (no play counts yet).
                fs::remove_all(base / "state");
                ASSERT_TRUE(write_played(c.kind, old));
                long long calls = 0;
                {
                    // Made without a call to fail, it only counts. The count is read while the
                    // object is still alive.
                    FailingCalls counting(base.path());
                    change(c.kind);
                    calls = calls_counted(call);
                }
                for (long long nth = 1; nth <= calls; ++nth) {
                    SCOPED_TRACE(std::string(played_file_name(c.kind)) + ": " + call_name(call) + " #" +
                                 std::to_string(nth) + " fails with " + std::strerror(error));
                    // Starts each run from the same five entries, so a run can't profit from what
                    // the one before managed to save.
                    fs::remove_all(base / "state");
                    ASSERT_TRUE(write_played(c.kind, old));
                    errors.clear();
                    {
                        FailingCalls failing(call, nth, error, base.path());
                        change(c.kind);
                        // Proves that the chosen call was reached and did fail; without this a run
                        // in which nothing went wrong would count as passed.
                        ASSERT_TRUE(call_failed());
                    }
                    // Read after the failing object is gone, with calls that work again, so the
                    // result shows what is on disk.
                    const std::vector<std::string> now = paths_of(read_played(c.kind));
                    // Two outcomes are allowed, the complete new list or exactly the old one. A
                    // shorter or mixed list fails here.
                    if (now != c.added) {
                        EXPECT_EQ(now, paths_of(old)) << "the list lost entries";
                        if (c.kind == PlayedKind::Favourites) {
                            ASSERT_EQ(errors.size(), 1u) << "the favourite not saved is not shown";
                            EXPECT_EQ(errors[0].rfind("ERROR: The favourite could not be saved:\n ", 0), 0u) << errors[0];
                        }
                    } else {
                        // The message part of an expectation is evaluated only when it fails, so
                        // errors[0] isn't touched while the list is empty.
                        EXPECT_TRUE(errors.empty()) << errors[0];
                    }
                    // A file that couldn't be read is not a damaged one: the failed call must not
                    // lead to a whole list being set aside.
                    EXPECT_FALSE(fs::exists(base / (std::string(played_file_name(c.kind)) + ".bad")))
                        << "a file that was whole was kept aside";
                }
            }
        }
    }
}

// A full disk: the favourite is not added, the user is told, and the list stays as it was.
TEST_F(ResumeTest, AFavouriteThatCannotBeSavedSaysSoOnScreen) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    ASSERT_TRUE(write_played(PlayedKind::Favourites, five_entries(base)));
    open_games();
    select_named(menu(kBookmarkLayer), "a.gpe");
    ScriptedPrompts prompts;
    // The script expects this title and text and answers no; nothing pending at the end means that
    // the message was really shown.
    prompts.yes_no("ERROR", false, "The favourite could not be saved:\n No space left on device");
    std::string log;
    {
        // Fails the first write under base, and only within this block, so the list can be read
        // normally afterwards.
        FailingCalls full(SystemCall::Write, 1, ENOSPC, base.path());
        log = capture_logs([] { toggle_favourite(named(kBookmarkLayer, 0)); }).err;
    }
    EXPECT_EQ(log.find("FAVOURITE ADDED"), std::string::npos) << log;
    EXPECT_EQ(prompts.pending(), 0u) << log;
    EXPECT_EQ(paths_of(read_played(PlayedKind::Favourites)), paths_of(five_entries(base)));
}

TEST_F(ResumeTest, WithoutResumeNothingIsSavedOrRestored) {
    model.config.resume = false;
    open_games();
    save_resume_state();
    EXPECT_FALSE(fs::exists(base / kResumeFile));
    // Switched on just long enough to put a state on disk. The second half then has something to
    // resume and must leave it alone because the setting is off, not because the file is absent.
    model.config.resume = true;
    save_resume_state();
    model.config.resume = false;
    fresh_start();
    EXPECT_EQ(capture_logs([] { resume_where_left(); }).err, "");
    EXPECT_EQ(model.shell.current_layer, kTopLayer);
}

TEST(StateFields, AnyNameSurvivesTheTripThroughAField) {
    // Holds the characters that could break a line of fields: the tab between fields, the line
    // end, control bytes and a byte that isn't valid UTF-8 by itself. The "%25" must come back as
    // three characters; if the percent sign weren't escaped too, it would return as a lone "%".
    const std::string name = "tab\there\nline%25 \x01\x7f end\xe9";
    std::vector<std::string> fields;
    // The one raw tab is the separator, since the tab inside the name is escaped. The empty second
    // field has to come back as a field and not vanish, hence the count of 2.
    ASSERT_TRUE(split_fields(escape_field(name) + "\t" + escape_field(""), fields));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0], name);
    EXPECT_EQ(fields[1], "");
    // An escape with no digits, with one digit, with letters that aren't hexadecimal, and a raw
    // control byte: text that escape_field wouldn't produce is refused instead of being read as it
    // stands.
    for (const char* broken : {"%", "%4", "%zz", "a\x01"}) EXPECT_FALSE(split_fields(broken, fields)) << broken;
}

}  // namespace
