// The file manager on real temporary folders. Its questions and the names it asks for are
// answered by a scripted prompt table, which also fails a test on any question it did not expect.
#include "content/file_manager.h"
#include "content/file_manager_fixture.h"
#include "content/folder_scan.h"
#include "content/group_opening.h"
#include "content/menu_contents.h"
#include "content/menu_refresh.h"
#include "content/scan_fixture.h"
#include "content/utility.h"
#include "render/menu_render.h"
#include "support/failing_calls.h"
#include "support/scripted_prompts.h"

#include <sys/wait.h>
#include "support/test_support.h"

#include <SDL/SDL.h>
#include <gtest/gtest-spi.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST_F(FileManagerTest, RenamesAFileAndAFolder) {
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/sub/inner", "inner");
    open(0, folder);

    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.text("a.txt", "b.txt").text("sub", "new");
    std::string log = quiet([] { rename_item(named(kPanes, 0)); });
    EXPECT_EQ(read_file(folder + "/b.txt"), "alpha");
    EXPECT_FALSE(exists(folder + "/a.txt"));
    EXPECT_NE(log.find("**** ORIGINAL: " + folder + "/a.txt EDITED: " + folder + "/b.txt\n"), std::string::npos)
        << log;
    EXPECT_TRUE(lists(0, "b.txt")) << "the listing is refreshed";

    select(0, "sub");
    log = quiet([] { rename_item(named(kPanes, 0)); });
    EXPECT_EQ(read_file(folder + "/new/inner"), "inner");
    EXPECT_FALSE(exists(folder + "/sub"));
    EXPECT_NE(log.find("**** ATTEMPTING RENAME OF: layer[3].menu[0].content["), std::string::npos) << log;
    EXPECT_NE(log.find("].filename=sub\n"), std::string::npos) << log;
    EXPECT_NE(log.find("EDITED: " + folder + "/new\n"), std::string::npos) << log;
}

TEST_F(FileManagerTest, AnOperationAsksExactlyItsOneQuestion) {
    write_file(folder + "/a.txt", "alpha");
    open(0, folder);
    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.yes_no("CONFIRM DELETE", false);
    quiet([] { delete_item(named(kPanes, 0)); });
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].text,
              "Delete " + folder + "/a.txt?\n This operation cannot be undone.\n B=YES X=NO");
    EXPECT_TRUE(exists(folder + "/a.txt"));
}

// The scripted table fails a test on the first question it was not told of, and answers it no,
// so the operation ends instead of waiting.
TEST_F(FileManagerTest, AnUnexpectedQuestionFailsTheTestAtOnce) {
    write_file(folder + "/a.txt", "alpha");
    open(0, folder);
    select(0, "a.txt");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            quiet([] { delete_item(named(kPanes, 0)); });
        },
        "unexpected question: CONFIRM DELETE: Delete ");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.yes_no("CONFIRM COPY", true);
            quiet([] { delete_item(named(kPanes, 0)); });
        },
        "expected: CONFIRM COPY");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.yes_no("CONFIRM DELETE", true).text("name me", "x");
            quiet([] { delete_item(named(kPanes, 0)); });
        },
        "expected question not asked: text from \"name me\"");
    EXPECT_FALSE(exists(folder + "/a.txt")) << "the expected question was answered yes";
    // Without a script every in-process test refuses questions.
    write_file(folder + "/b.txt", "beta");
    open(0, folder);
    select(0, "b.txt");
    EXPECT_NONFATAL_FAILURE(quiet([] { delete_item(named(kPanes, 0)); }), "unexpected question: CONFIRM DELETE");
    EXPECT_TRUE(exists(folder + "/b.txt"));
}

TEST_F(FileManagerTest, CopiesIntoTheFolderTheDestinationSelectionStandsFor) {
    struct Case {
        const char* selected;   // in the destination pane
        std::string arrives;    // where the copy must be
    };
    const std::string dest = base / "dest";
    write_file(folder + "/a.txt", "alpha");
    write_file(dest + "/box/keep", "");
    write_file(dest + "/r.txt", "");
    const std::vector<Case> cases = {
        {"box", dest + "/box/a.txt"},
        {"r.txt", dest + "/a.txt"},
        {".", dest + "/a.txt"},
        {"..", base.path() + "/a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        open(0, folder);
        open(1, dest);
        select(0, "a.txt");
        select(1, c.selected);
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM COPY", true, "Copy " + folder + "/a.txt\n to ");
        const std::string log = quiet([] { copy_item(named(kPanes, 0), named(kPanes, 1)); });
        EXPECT_EQ(read_file(c.arrives), "alpha") << log;
        EXPECT_EQ(read_file(folder + "/a.txt"), "alpha") << "the source stays";
        fs::remove(c.arrives);
    }
}

TEST_F(FileManagerTest, CopiesAndMovesAFolderWithItsContents) {
    write_file(folder + "/tree/leaf", "leaf");
    write_file(folder + "/box/keep", "");
    open(0, folder);
    open(1, folder);
    select(0, "tree");
    select(1, "box");
    ScriptedPrompts prompts;
    prompts.yes_no("CONFIRM COPY", true).yes_no("CONFIRM MOVE", true);
    quiet([] { copy_item(named(kPanes, 0), named(kPanes, 1)); });
    EXPECT_EQ(read_file(folder + "/box/tree/leaf"), "leaf");

    fs::remove_all(folder + "/box/tree");
    select(0, "tree");
    select(1, "box");
    const std::string log = quiet([] { move_item(named(kPanes, 0), named(kPanes, 1)); });
    EXPECT_EQ(read_file(folder + "/box/tree/leaf"), "leaf");
    EXPECT_FALSE(exists(folder + "/tree"));
    EXPECT_FALSE(lists(0, "tree")) << "the source listing is refreshed";
    EXPECT_NE(log.find("Move " + folder + "/tree\n to " + folder + "/box/tree?\n B=YES X=NO"), std::string::npos)
        << "the move question is logged as it is asked\n" << log;
}

TEST_F(FileManagerTest, DeletingTheLastItemLeavesTheSelectionOnTheNewLast) {
    for (const char* name : {"a", "b", "c"}) write_file(folder + "/" + name, name);
    open(0, folder);
    Menu& listing = pane_menu(0);
    const int last = static_cast<int>(listing_of(listing).content.size()) - 1;
    const std::string victim = listing_of(listing).content[static_cast<std::size_t>(last)].filename();
    ASSERT_NE(victim, ".");
    ASSERT_NE(victim, "..");
    listing_of(listing).selected_index = last;
    ScriptedPrompts prompts;
    prompts.yes_no("CONFIRM DELETE", true);
    quiet([] { delete_item(named(kPanes, 0)); });
    EXPECT_FALSE(exists(folder + "/" + victim));
    EXPECT_EQ(static_cast<int>(listing_of(listing).content.size()), last);
    EXPECT_EQ(listing_of(listing).selected_index, last - 1);
}

TEST_F(FileManagerTest, AnsweringNoChangesNothingAndStillListsAgain) {
    struct Case {
        const char* name;
        void (*run)();
        const char* title;
        const char* cancel;  // the cancel line, which runs on into the refresh's first line
    };
    const std::vector<Case> cases = {
        {"copy", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, "CONFIRM COPY", "*** CANCEL COPY FILE"},
        {"move", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, "CONFIRM MOVE", "*** CANCEL MOVE FILE"},
        {"delete", [] { delete_item(named(kPanes, 0)); }, "CONFIRM DELETE", "*** CANCEL DELETE FILE"},
    };
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/box/keep", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(0, folder);
        open(1, folder);
        select(0, "a.txt");
        select(1, "box");
        const std::string added = std::string("later-") + c.name;
        write_file(folder + "/" + added, "");
        ScriptedPrompts prompts;
        prompts.yes_no(c.title, false);
        const std::string log = quiet(c.run);
        EXPECT_EQ(read_file(folder + "/a.txt"), "alpha");
        EXPECT_FALSE(exists(folder + "/box/a.txt"));
        EXPECT_NE(log.find(c.cancel), std::string::npos) << log;
        EXPECT_EQ(log.find(std::string(c.cancel) + "\n"), std::string::npos) << log;
        EXPECT_TRUE(lists(0, added)) << "the source listing is read again";
    }
}

TEST_F(FileManagerTest, CancelledKeyboardLeavesEverythingAsItWas) {
    write_file(folder + "/a.txt", "alpha");
    open(0, folder);
    select(0, "a.txt");
    write_file(folder + "/later", "");

    ScriptedPrompts prompts;
    prompts.text("a.txt", std::nullopt).text("name me", std::nullopt);
    std::string log = quiet([] { rename_item(named(kPanes, 0)); });
    EXPECT_NE(log.find("**** USER CANCELED RENAME\n"), std::string::npos) << log;
    EXPECT_TRUE(exists(folder + "/a.txt"));

    log = quiet([] { new_folder(named(kPanes, 0)); });
    EXPECT_NE(log.find("*** MAKE FOLDER IN: " + folder + "/./\n"), std::string::npos) << log;
    EXPECT_NE(log.find("**** User canceled New Folder Creation\n"), std::string::npos) << log;
    EXPECT_FALSE(lists(0, "later")) << "a cancelled keyboard lists nothing again";
    // The keyboard was told what is typed.
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked()[0].title, "Rename a.txt");
    EXPECT_EQ(prompts.asked()[1].title, "New folder in " + folder);
}

TEST_F(FileManagerTest, WithoutAKeyboardRenameAndNewFolderSaySoInsteadOfCancelling) {
    model.keyboard.clear();  // a skin without a keyboard file
    write_file(folder + "/a.txt", "alpha");
    open(0, folder);
    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.yes_no("ERROR", true, "Cannot rename:\n the skin has no on-screen keyboard.");
    prompts.yes_no("ERROR", true, "Cannot make a new folder:\n the skin has no on-screen keyboard.");
    const std::string log = quiet([] {
        rename_item(named(kPanes, 0));
        new_folder(named(kPanes, 0));
    });
    EXPECT_EQ(log.find("USER CANCELED RENAME"), std::string::npos) << log;
    EXPECT_EQ(log.find("User canceled New Folder"), std::string::npos) << log;
    EXPECT_NE(log.find("*** ERROR - rename refused: the skin has no on-screen keyboard.\n"), std::string::npos) << log;
    EXPECT_EQ(read_file(folder + "/a.txt"), "alpha");
}

TEST_F(FileManagerTest, MakesANewFolderInTheListedFolder) {
    open(0, folder);
    ScriptedPrompts prompts;
    prompts.text("name me", "made").text("name me", "made").yes_no("ERROR", true, "New folder failed:");
    std::string log = quiet([] { new_folder(named(kPanes, 0)); });
    EXPECT_TRUE(fs::is_directory(folder + "/made"));
    EXPECT_NE(log.find("**** New Folder Created: mkdir " + folder + "/./made\n"), std::string::npos) << log;
    EXPECT_TRUE(lists(0, "made"));

    // The same name again: mkdir fails, and the log does not claim otherwise.
    log = quiet([] { new_folder(named(kPanes, 0)); });
    EXPECT_EQ(log.find("**** New Folder Created"), std::string::npos) << log;
    EXPECT_NE(log.find("**** New Folder NOT Created: mkdir " + folder + "/./made\n"), std::string::npos) << log;
}

TEST_F(FileManagerTest, NewFolderInAListingWithoutADotItem) {
    write_file(folder + "/game.gpe", "");
    // A Bookmark listing: files only, its folder the folder list's one entry.
    model.folders.clear();
    model.folders.push_back(folder_entry(folder));
    Menu& listing = model.skin.layers[kBookmarkLayer].menu[0];
    quiet([&] { scan_folders(listing, listing_of(listing), "gpe"); });
    ASSERT_EQ(listing_of(listing).content.size(), 1u);
    ScriptedPrompts prompts;
    prompts.text("name me", "saves").text("name me", "more");
    prompts.yes_no("ERROR", true, "Cannot make a new folder:\n the listing names no folder.");
    quiet([] { new_folder(named(kBookmarkLayer, 0)); });
    EXPECT_TRUE(fs::is_directory(folder + "/saves"));

    // Without a folder list entry, the selected file's folder.
    model.folders.clear();
    quiet([] { new_folder(named(kBookmarkLayer, 0)); });
    EXPECT_TRUE(fs::is_directory(folder + "/more"));

    // Nothing names a folder: refused, without the keyboard.
    clear_menu(listing_of(listing));
    model.folders.clear();
    const std::string log = quiet([] { new_folder(named(kBookmarkLayer, 0)); });
    EXPECT_NE(log.find("*** ERROR - make a new folder refused"), std::string::npos) << log;
}

// Names a shell would take apart; each must reach the utilities as one argument, unchanged.
TEST_F(FileManagerTest, OddNamesAreCopiedMovedRenamedAndDeletedLikeAnyOther) {
    const std::vector<std::string> odd = {"two words.txt", "it's \"quoted\"", "$HOME", "a;rm -rf x", "-rf", "--help"};
    write_file(folder + "/plain", "plain");
    const std::string dest = base / "dest";
    write_file(dest + "/box/keep", "");
    write_file(dest + "/moved/keep", "");
    for (const std::string& name : odd) {
        SCOPED_TRACE(name);
        // Renamed to the odd name, on the keyboard.
        open(0, folder);
        select(0, "plain");
        ScriptedPrompts prompts;
        prompts.text("plain", name).yes_no("CONFIRM COPY", true).yes_no("CONFIRM MOVE", true);
        prompts.yes_no("CONFIRM DELETE", true, "Delete " + dest + "/moved/" + name + "?");
        quiet([] { rename_item(named(kPanes, 0)); });
        ASSERT_EQ(read_file(folder + "/" + name), "plain");

        // Copied into the other pane's folder.
        open(0, folder);
        open(1, dest);
        open(0, folder);  // the folder list now holds the source folder again
        select(0, name);
        select(1, "box");
        quiet([] { copy_item(named(kPanes, 0), named(kPanes, 1)); });
        EXPECT_EQ(read_file(dest + "/box/" + name), "plain");

        // Moved into the folder beside it.
        select(0, name);
        select(1, "moved");
        quiet([] { move_item(named(kPanes, 0), named(kPanes, 1)); });
        EXPECT_FALSE(exists(folder + "/" + name));
        EXPECT_EQ(read_file(dest + "/moved/" + name), "plain");

        // Deleted from there.
        open(0, dest + "/moved");
        select(0, name);
        quiet([] { delete_item(named(kPanes, 0)); });
        EXPECT_FALSE(exists(dest + "/moved/" + name));
        EXPECT_TRUE(exists(dest + "/moved/keep"));
        fs::remove(dest + "/box/" + name);
        write_file(folder + "/plain", "plain");
    }
}

TEST_F(FileManagerTest, TheDotItemsAreRefused) {
    write_file(folder + "/sub/keep", "keep");
    write_file(base / "elsewhere/other", "other");
    const std::string inner = folder + "/sub";
    struct Case {
        const char* name;
        void (*run)();
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"delete", [] { delete_item(named(kPanes, 0)); }, "*** ERROR - delete refused"},
        // Copying "." would pour the folder into the destination; ".." of a top-level folder, "/".
        {"copy", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, "*** ERROR - copy refused"},
        {"move", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, "*** ERROR - move refused"},
        {"rename", [] { rename_item(named(kPanes, 0)); }, "*** ERROR - rename refused"},
    };
    for (const Case& c : cases) {
        for (const char* dot : {".", ".."}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << dot);
            open(0, inner);
            open(1, base / "elsewhere");
            select(0, dot);
            select(1, ".");
            const auto before = tree(base.path());
            ScriptedPrompts prompts;  // the error dialog alone: no question, no keyboard
            prompts.yes_no("ERROR", true,
                           std::string(dot) == "." ? "\".\" is the folder listed here itself, not an entry in it."
                                                   : "\"..\" is the folder above the one listed here, not an entry in it.");
            const std::string log = quiet(c.run);
            EXPECT_NE(log.find(c.refused), std::string::npos) << log;
            EXPECT_EQ(tree(base.path()), before);
        }
    }
}

// Pane 0 on folder A, pane 1 on folder B (opened last, so the shared folder list holds B): after
// each operation in pane 0, answered yes or no, each pane lists its own folder, the pane that lists
// the destination shows the copy, and each selection is on its name and in view.
TEST_F(FileManagerTest, AfterEveryOperationEachPaneListsItsOwnFolder) {
    const std::string a = base / "A";
    const std::string b = base / "B";
    struct Case {
        const char* what;
        void (*script)(ScriptedPrompts&);
        void (*run)();
        const char* gone_from_a;  // a name pane 0 lists no more, or nothing
        const char* new_in_a;     // a name pane 0 lists now, or nothing
        bool arrives_in_b;        // pane 1 lists a.txt
        const char* selected;     // the name pane 0's selection is on, or nothing: inside the list
    };
    const Case cases[] = {
        {"copy, yes", [](ScriptedPrompts& p) { p.yes_no("CONFIRM COPY", true); },
         [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, nullptr, nullptr, true, "a.txt"},
        {"copy, no", [](ScriptedPrompts& p) { p.yes_no("CONFIRM COPY", false); },
         [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, nullptr, nullptr, false, "a.txt"},
        {"move", [](ScriptedPrompts& p) { p.yes_no("CONFIRM MOVE", true); },
         [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, "a.txt", nullptr, true, nullptr},
        {"delete, no", [](ScriptedPrompts& p) { p.yes_no("CONFIRM DELETE", false); },
         [] { delete_item(named(kPanes, 0)); }, nullptr, nullptr, false, "a.txt"},
        {"rename", [](ScriptedPrompts& p) { p.text("a.txt", "c.txt"); }, [] { rename_item(named(kPanes, 0)); }, "a.txt",
         "c.txt", false, "c.txt"},
        {"new folder", [](ScriptedPrompts& p) { p.text("name me", "made"); }, [] { new_folder(named(kPanes, 0)); },
         nullptr, "made", false, "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(a);
        fs::remove_all(b);
        // More items than the panes' windows show, so that a selection can be out of view.
        for (int i = 0; i < 12; ++i) write_file(a + "/f" + std::to_string(i), "");
        write_file(a + "/a.txt", "alpha");
        write_file(b + "/b.txt", "beta");
        open(0, a);
        open(1, b);
        select(0, "a.txt");
        keep_selection_in_view(pane_menu(0), listing_of(pane_menu(0)));
        select(1, ".");
        {
            ScriptedPrompts prompts;
            c.script(prompts);
            quiet(c.run);
        }
        EXPECT_EQ(item_names(pane_menu(0)), readdir_order(a)) << "pane 0 lists A";
        EXPECT_EQ(item_names(pane_menu(1)), readdir_order(b)) << "pane 1 lists B";
        if (c.gone_from_a) {
            EXPECT_FALSE(lists(0, c.gone_from_a)) << c.gone_from_a;
        }
        if (c.new_in_a) {
            EXPECT_TRUE(lists(0, c.new_in_a)) << c.new_in_a;
        }
        EXPECT_EQ(lists(1, "a.txt"), c.arrives_in_b);
        EXPECT_EQ(exists(b + "/a.txt"), c.arrives_in_b);
        if (c.selected) {
            ASSERT_NE(selected_item(listing_of(pane_menu(0))), nullptr);
            EXPECT_EQ(selected_item(listing_of(pane_menu(0)))->filename(), c.selected);
        }
        EXPECT_TRUE(selection_in_view(pane_menu(0))) << "pane 0";
        EXPECT_TRUE(selection_in_view(pane_menu(1))) << "pane 1";
        ASSERT_NE(selected_item(listing_of(pane_menu(1))), nullptr);
        EXPECT_EQ(selected_item(listing_of(pane_menu(1)))->filename(), ".");
    }
}

// A file operation in a Bookmark listing lists the Bookmark the layer lists again, not the one the
// group layer's selection has moved to since.
TEST_F(FileManagerTest, AnOperationInABookmarkListingListsThatBookmarkAgain) {
    add_group_of_bookmarks(base.path(), {"A", "B"});
    model.shell.current_layer = kBookmarkLayer;
    quiet([] { open_group(0, 1); });
    Menu& listing = model.skin.layers[kBookmarkLayer].menu[0];
    ASSERT_EQ(item_names(listing), std::vector<std::string>{"B.x"});
    listing_of(model.skin.layers[kGroupLayer].menu[0]).selected_index = 0;  // on A, not opened
    ScriptedPrompts prompts;
    prompts.yes_no("CONFIRM DELETE", false);
    quiet([] { delete_item(named(kBookmarkLayer, 0)); });
    EXPECT_EQ(item_names(listing), std::vector<std::string>{"B.x"});
}

// Copy and move refuse, before anything is written and with an "ERROR" dialog that says why, what
// would replace an entry, merge into a folder or go into itself; every byte stays where it was.
TEST_F(FileManagerTest, CopiesAndMovesNeverWriteOverAnEntryNorIntoThemselves) {
    const std::string from = base / "from";
    const std::string into = base / "into";
    write_file(from + "/a.txt", "new a");
    write_file(from + "/d/x", "new x");
    make_folder(from + "/d/sub");
    write_file(into + "/a.txt", "old a");
    write_file(into + "/d/y", "old y");
    fs::create_directory_symlink(from + "/d", base / "link to d");
    struct Case {
        const char* what;
        const char* selected;   // in pane 0, on from
        std::string dest;       // the folder pane 1 lists, with "." selected
        std::string because;    // what the error dialog says
    };
    const Case cases[] = {
        {"onto an existing file", "a.txt", into, into + "/a.txt\n already exists."},
        {"onto an existing folder", "d", into, into + "/d\n already exists."},
        {"into its own folder", "a.txt", from, from + "/a.txt\n already exists."},
        {"into itself", "d", from + "/d", from + "/d\n cannot go into itself"},
        {"into its own subfolder", "d", from + "/d/sub", from + "/d\n cannot go into itself"},
        {"into itself through a link", "d", base / "link to d", from + "/d\n cannot go into itself"},
    };
    for (const char* operation : {"copy", "move"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << operation << " " << c.what);
            open(0, from);
            open(1, c.dest);
            select(0, c.selected);
            select(1, ".");
            const auto before = tree(base.path());
            ScriptedPrompts prompts;  // no question: the refusal alone
            prompts.yes_no("ERROR", true, c.because);
            const std::string log = quiet([&] {
                if (operation[0] == 'c')
                    copy_item(named(kPanes, 0), named(kPanes, 1));
                else
                    move_item(named(kPanes, 0), named(kPanes, 1));
            });
            EXPECT_NE(log.find(std::string("*** ERROR - ") + operation + " refused: "), std::string::npos) << log;
            EXPECT_EQ(tree(base.path()), before);
        }
    }
}

// A copy onto storage that fills up (a small file system where the machine lets the test mount
// one, and always a cp that can write only a few blocks) removes what it made and says so; the
// source is untouched and the destination holds nothing it did not hold before.
TEST_F(FileManagerTest, ACopyThatFailsRemovesWhatItMade) {
    const std::string from = base / "from";
    write_file(from + "/big", std::string(64 * 1024, 'b'));
    write_file(from + "/tree/small", "small");
    write_file(from + "/tree/big", std::string(64 * 1024, 't'));
    write_file(base / "into/kept", "kept");
    const auto source = tree(from);

    struct Storage {
        const char* what;
        bool usable;
        std::string folder;
    };
    std::vector<Storage> storages;
    const std::string small = base / "small";
    make_folder(small);
    storages.push_back({"a 16 KiB file system", mount_small_file_system(small), small});
    storages.push_back({"a cp limited to a few blocks", limit_cp(base / "bin"), base / "into"});
    for (const Storage& storage : storages) {
        if (!storage.usable) {
            std::printf("note: %s is not available here\n", storage.what);
            continue;
        }
        for (const char* name : {"big", "tree"}) {
            SCOPED_TRACE(testing::Message() << storage.what << ", " << name);
            const auto before = tree(storage.folder);
            open(0, from);
            open(1, storage.folder);
            select(0, name);
            select(1, ".");
            ScriptedPrompts prompts;
            prompts.yes_no("CONFIRM COPY", true).yes_no("ERROR", true, "The partial copy was removed.");
            const std::string log = quiet([] { copy_item(named(kPanes, 0), named(kPanes, 1)); });
            EXPECT_NE(log.find("*** ERROR - COPY FAILED: "), std::string::npos) << log;
            EXPECT_EQ(tree(storage.folder), before);
            EXPECT_EQ(tree(from), source);
            EXPECT_FALSE(lists(1, name));
        }
    }
}

// Every operation on a link acts on the link itself; what it leads to is never touched.
TEST_F(FileManagerTest, OperationsOnALinkNeverTouchWhatItLeadsTo) {
    const std::string from = base / "from";
    const std::string into = base / "into";
    const std::string target = base / "target";
    struct Entry {
        const char* name;
        bool link;
    };
    const Entry entries[] = {{"file", false}, {"folder", false}, {"link to a folder", true}, {"link to a file", true}};
    struct Operation {
        const char* what;
        void (*script)(ScriptedPrompts&, const std::string& name);
        void (*run)();
        bool stays;                   // the entry is still in from
        const char* arrives_as;       // its new name, in into ("") or in from ("2"), or nothing
        bool in_into;
    };
    const Operation operations[] = {
        {"delete", [](ScriptedPrompts& p, const std::string&) { p.yes_no("CONFIRM DELETE", true); },
         [] { delete_item(named(kPanes, 0)); }, false, nullptr, false},
        {"move", [](ScriptedPrompts& p, const std::string&) { p.yes_no("CONFIRM MOVE", true); },
         [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, false, "", true},
        {"rename", [](ScriptedPrompts& p, const std::string& name) { p.text(name, name + "2"); },
         [] { rename_item(named(kPanes, 0)); }, false, "2", false},
        {"copy", [](ScriptedPrompts& p, const std::string&) { p.yes_no("CONFIRM COPY", true); },
         [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, true, "", true},
    };
    for (const Operation& operation : operations) {
        for (const Entry& entry : entries) {
            SCOPED_TRACE(testing::Message() << operation.what << " " << entry.name);
            for (const std::string& folder : {from, into, target}) fs::remove_all(folder);
            write_file(from + "/file", "file");
            write_file(from + "/folder/inner", "inner");
            write_file(target + "/folder/inside", "inside");
            write_file(target + "/file", "target file");
            fs::create_directory_symlink(target + "/folder", from + "/link to a folder");
            fs::create_symlink(target + "/file", from + "/link to a file");
            make_folder(into);
            const auto targets = tree(target);
            open(0, from);
            open(1, into);
            select(0, entry.name);
            select(1, ".");
            {
                ScriptedPrompts prompts;
                operation.script(prompts, entry.name);
                quiet(operation.run);
            }
            EXPECT_EQ(tree(target), targets) << "what the link leads to is untouched";
            EXPECT_EQ(exists(from + "/" + entry.name), operation.stays);
            if (operation.arrives_as) {
                const std::string arrived =
                    (operation.in_into ? into : from) + "/" + entry.name + operation.arrives_as;
                EXPECT_TRUE(exists(arrived)) << arrived;
                EXPECT_EQ(fs::is_symlink(arrived), entry.link) << arrived;
            }
        }
    }
}

TEST_F(FileManagerTest, AnItemThatIsNoFileOrFolderIsRefused) {
    Menu& listing = model.skin.layers[kBookmarkLayer].menu[0];
    Command command;
    command.id = "VIEW";
    command.label = "View";
    listing.command = {command};
    quiet([&] { add_menu_commands(listing_of(listing), listing); });
    write_file(folder + "/a.txt", "alpha");
    open(1, folder);
    select(1, "a.txt");
    for (auto run : {+[] { delete_item(named(kBookmarkLayer, 0)); }, +[] { copy_item(named(kBookmarkLayer, 0), named(kPanes, 1)); },
                     +[] { move_item(named(kBookmarkLayer, 0), named(kPanes, 1)); }, +[] { rename_item(named(kBookmarkLayer, 0)); }}) {
        ScriptedPrompts prompts;
        prompts.yes_no("ERROR", true, "the selected item is not a file or folder.");
        const std::string log = quiet(run);
        EXPECT_NE(log.find("refused: the selected item is not a file or folder."), std::string::npos) << log;
    }
    // Nor may the destination be such an item.
    open(0, folder);
    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.yes_no("ERROR", true, "the destination is not a file or folder.");
    const std::string log = quiet([] { copy_item(named(kPanes, 0), named(kBookmarkLayer, 0)); });
    EXPECT_NE(log.find("refused: the destination is not a file or folder."), std::string::npos) << log;
    EXPECT_TRUE(exists(folder + "/a.txt"));
}

TEST_F(FileManagerTest, NewNamesMustNameOneEntry) {
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/b.txt", "beta");
    for (const std::string& name : {std::string(), std::string("x/y"), std::string(".."), std::string("b.txt")}) {
        SCOPED_TRACE(name);
        open(0, folder);
        select(0, "a.txt");
        ScriptedPrompts prompts;
        prompts.text("a.txt", name).yes_no("ERROR", true, "Cannot rename:");
        const std::string log = quiet([] { rename_item(named(kPanes, 0)); });
        EXPECT_NE(log.find("*** ERROR - rename refused"), std::string::npos) << log;
        EXPECT_EQ(read_file(folder + "/a.txt"), "alpha");
        EXPECT_EQ(read_file(folder + "/b.txt"), "beta") << "an existing file is never replaced";
    }
    // Naming the item as it is named changes nothing and is no error.
    open(0, folder);
    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.text("a.txt", "a.txt").text("name me", "x/y").yes_no("ERROR", true, "Cannot make a new folder:");
    const std::string log = quiet([] { rename_item(named(kPanes, 0)); });
    EXPECT_EQ(log.find("*** ERROR - "), std::string::npos) << log;
    EXPECT_EQ(log.find("RENAME FAILED"), std::string::npos) << log;
    EXPECT_EQ(read_file(folder + "/a.txt"), "alpha");

    quiet([] { new_folder(named(kPanes, 0)); });
    EXPECT_FALSE(exists(folder + "/x"));
}

// A name given to another entry while the user typed it, after the check that it was free: the
// rename never replaces that entry, says the name exists, and renames nothing. A second link to
// the same file is another entry too.
TEST_F(FileManagerTest, ARenameNeverReplacesWhatTakesTheNameMeanwhile) {
    struct Case {
        const char* what;
        const char* selected;             // "a.txt" (a file) or "sub" (a folder)
        void (*appear)(const std::string& at);  // the other entry, made under the new name
    };
    const Case cases[] = {
        {"a file over a file", "a.txt", [](const std::string& at) { write_file(at, "theirs"); }},
        {"a folder over a file", "a.txt", [](const std::string& at) { write_file(at + "/kept", "theirs"); }},
        {"a file over a folder", "sub", [](const std::string& at) { write_file(at, "theirs"); }},
        {"an empty folder over a folder", "sub", [](const std::string& at) { make_folder(at); }},
        {"a link over a file", "a.txt", [](const std::string& at) { fs::create_symlink("elsewhere", at); }},
        {"a second link of the file itself", "a.txt",
         [](const std::string& at) { fs::create_hard_link(fs::path(at).parent_path() / "a.txt", at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        write_file(folder + "/a.txt", "alpha");
        write_file(folder + "/sub/inner", "inner");
        open(0, folder);
        select(0, c.selected);
        const std::string taken = folder + "/taken";
        std::map<std::string, std::string> expected;
        ScriptedPrompts prompts;
        prompts
            .text(c.selected, "taken",
                  [&] {
                      c.appear(taken);
                      expected = tree(folder);
                  })
            .yes_no("ERROR", true, "Cannot rename:\n " + taken + "\n already exists.");
        const std::string log = quiet([] { rename_item(named(kPanes, 0)); });
        EXPECT_NE(log.find("*** ERROR - rename refused: " + taken + "\n already exists.\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("**** ORIGINAL: "), std::string::npos) << log;
        EXPECT_EQ(tree(folder), expected) << "both entries are as they were";
    }
}

// "." and ".." name the folder itself and its parent, which always exist: they are refused as no
// names at all, before anything looks for an entry of that name or runs mkdir.
TEST_F(FileManagerTest, TheDotNamesAreNoNewNames) {
    write_file(folder + "/a.txt", "alpha");
    for (const std::string dot : {".", ".."}) {
        SCOPED_TRACE(dot);
        const std::string why = "\"" + dot + "\" cannot be the name of a ";
        open(0, folder);
        select(0, "a.txt");
        const auto before = tree(base.path());
        {
            ScriptedPrompts prompts;
            prompts.text("a.txt", dot).yes_no("ERROR", true, "Cannot rename:\n " + why + "file or folder.");
            const std::string log = quiet([] { rename_item(named(kPanes, 0)); });
            EXPECT_NE(log.find("*** ERROR - rename refused: " + why + "file or folder.\n"), std::string::npos) << log;
        }
        {
            ScriptedPrompts prompts;
            prompts.text("name me", dot).yes_no("ERROR", true, "Cannot make a new folder:\n " + why + "folder.");
            const std::string log = quiet([] { new_folder(named(kPanes, 0)); });
            EXPECT_NE(log.find("*** ERROR - make a new folder refused: " + why + "folder.\n"), std::string::npos)
                << log;
            EXPECT_EQ(log.find("mkdir"), std::string::npos) << log;
        }
        EXPECT_EQ(tree(base.path()), before);
    }
}

// An entry taken away behind the listing's back is refused at once, before any question or the
// keyboard: there is nothing to ask about.
TEST_F(FileManagerTest, AnEntryGoneBeforeTheQuestionIsRefusedAtOnce) {
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/box/keep", "");
    struct Case {
        const char* name;
        void (*run)();
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"copy", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, "*** ERROR - copy refused: "},
        {"move", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, "*** ERROR - move refused: "},
        {"rename", [] { rename_item(named(kPanes, 0)); }, "*** ERROR - rename refused: "},
        {"delete", [] { delete_item(named(kPanes, 0)); }, "*** ERROR - delete refused: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(folder + "/gone", "");
        open(0, folder);
        open(1, folder);
        select(0, "gone");
        select(1, "box");
        fs::remove(folder + "/gone");  // taken away behind the listing's back
        ScriptedPrompts prompts;
        prompts.yes_no("ERROR", true, folder + "/gone\n is not there any more.");
        const std::string log = quiet(c.run);
        EXPECT_NE(log.find(c.refused), std::string::npos) << log;
        EXPECT_FALSE(lists(0, "gone"));
    }
}

// A command whose indexes name no Menu never reaches an operation (the dispatcher's tests); a pane
// the skin does not have is refused by the opening itself.
TEST_F(FileManagerTest, APaneTheSkinLacksIsNotOpened) {
    const int before = model.shell.current_layer;
    const std::string log = quiet([] { open_folder(2, "/"); });
    EXPECT_NE(log.find("*** ERROR - the skin has no file manager pane 2\n"), std::string::npos) << log;
    EXPECT_EQ(model.shell.current_layer, before);
}

TEST_F(FileManagerTest, OpeningTheFileManagerShowsTheFolderInBothPanes) {
    write_file(folder + "/a.txt", "");
    write_file(folder + "/b.txt", "");
    for (int p : {0, 1}) {
        listing_of(pane_menu(p)).selected_index = 2;
        listing_of(pane_menu(p)).scroll_y = -40;
    }
    place_of(model.skin.layers[kPanes]).current_menu = 1;
    const std::string log = quiet([&] { open_file_manager(folder); });
    for (int p : {0, 1}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(lists(p, "a.txt") && lists(p, "b.txt") && lists(p, ".") && lists(p, ".."));
        EXPECT_EQ(listing_of(pane_menu(p)).selected_index, 0);
        EXPECT_EQ(listing_of(pane_menu(p)).scroll_y, 0);
    }
    EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
    EXPECT_EQ(place_of(model.skin.layers[kPanes]).current_menu, 1) << "the current pane stays";
    EXPECT_TRUE(model.shell.moving);
    EXPECT_TRUE(model.shell.rebuild_context);
    for (int i : {0, 3}) EXPECT_EQ(place_of(model.skin.layers[i]).target.x, i);
    for (int i : {1, 2, 4}) EXPECT_EQ(place_of(model.skin.layers[i]).target.x, -320 - i);
    EXPECT_EQ(place_of(model.skin.floaters[1]).target.x, 101);
    EXPECT_EQ(place_of(model.skin.floaters[2]).target.x, -102);
    EXPECT_NE(log.find("*** INIT - Filemanager\n*** INIT - Filemanager - patharray: " + folder +
                       "\n*** INIT - Filemanager - Scan File List\n"),
              std::string::npos)
        << log;
}

TEST_F(FileManagerTest, ActivatingAFolderOpensItInThePaneOfTheCurrentMenu) {
    write_file(folder + "/sub/inside", "");
    open(0, folder);
    open(1, folder);
    model.shell.current_layer = kFileManagerLayer;
    place_of(model.skin.layers[kPanes]).current_menu = 1;
    select(1, "sub");
    listing_of(pane_menu(1)).selected_index = 3;
    ContentItem item;
    item.kind = FT_Folder;
    item.set_filename("sub");
    item.set_fullpath(folder + "/sub/");
    quiet([&] { activate_folder(item); });
    EXPECT_TRUE(lists(1, "inside"));
    EXPECT_EQ(listing_of(pane_menu(1)).selected_index, 0);

    EXPECT_FALSE(model.shell.moving) << "within the file manager nothing slides";

    // From a Bookmark listing: pane 0, and the file manager becomes the current layer and slides
    // into view as for "FMGR", so the focus is never on a layer off the screen.
    model.shell.current_layer = kBookmarkLayer;
    quiet([&] { activate_folder(listing_of(pane_menu(1)).content.front()); });
    EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
    EXPECT_FALSE(listing_of(pane_menu(0)).content.empty());
    EXPECT_TRUE(model.shell.moving);
    for (int i : {0, 3}) EXPECT_EQ(place_of(model.skin.layers[i]).target.x, i);
    for (int i : {1, 2, 4}) EXPECT_EQ(place_of(model.skin.layers[i]).target.x, -320 - i);
}

// Copy and move look again after the answer: what took the name while the question was shown is
// never written over, merged into nor removed, whatever it is.
TEST_F(FileManagerTest, WhatTakesTheNameWhileTheQuestionIsShownIsLeftAsItIs) {
    const std::string from = base / "from";
    const std::string into = base / "into";
    struct Appearing {
        const char* what;
        void (*make)(const std::string& at);
    };
    const Appearing appearing[] = {
        {"a file", [](const std::string& at) { write_file(at, "the user's"); }},
        {"a folder with files", [](const std::string& at) { write_file(at + "/kept", "the user's"); }},
        {"an empty folder", [](const std::string& at) { fs::create_directories(at); }},
    };
    for (const char* operation : {"copy", "move"}) {
        for (const char* source : {"a.txt", "d"}) {
            for (const Appearing& a : appearing) {
                SCOPED_TRACE(testing::Message() << operation << " " << source << " onto " << a.what);
                for (const std::string& f : {from, into}) fs::remove_all(f);
                write_file(from + "/a.txt", "mine");
                write_file(from + "/d/inner", "mine");
                make_folder(into);
                const auto sources = tree(from);
                open(0, from);
                open(1, into);
                select(0, source);
                select(1, ".");
                const std::string arrival = into + "/" + source;
                std::map<std::string, std::string> made;
                ScriptedPrompts prompts;
                prompts.yes_no(operation[0] == 'c' ? "CONFIRM COPY" : "CONFIRM MOVE", true, "", [&] {
                    a.make(arrival);
                    made = tree(into);
                });
                prompts.yes_no("ERROR", true, arrival + "\n already exists.");
                quiet([&] {
                    if (operation[0] == 'c')
                        copy_item(named(kPanes, 0), named(kPanes, 1));
                    else
                        move_item(named(kPanes, 0), named(kPanes, 1));
                });
                EXPECT_EQ(tree(into), made);
                EXPECT_EQ(tree(from), sources);
            }
        }
    }
}

// A name taken while cp copies, after every check: the copy never takes its place, and what the
// copy made is removed, nothing else; on a full storage as well (a 1 MiB file system and a 2 MiB
// copy, where the machine lets the test mount one).
TEST_F(FileManagerTest, ACopyNeverReplacesWhatAppearsWhileItRuns) {
    const std::string from = base / "from";
    write_file(from + "/small", "small");
    write_file(from + "/big", std::string(2 * 1024 * 1024, 'b'));
    const std::string small_fs = base / "small";
    make_folder(small_fs);
    make_folder(base / "into");
    struct Case {
        const char* what;
        std::string folder;  // the destination
        const char* name;
        const char* because;
    };
    std::vector<Case> cases = {{"a copy that fits", base / "into", "small", "took the name meanwhile"}};
    if (mount_small_file_system(small_fs, "1m"))
        cases.push_back({"a copy that fills the storage", small_fs, "big", "No space left on device"});
    else
        std::printf("note: a 1 MiB file system is not available here\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string arrival = c.folder + "/" + c.name;
        // The user's folder appears just as cp starts.
        ASSERT_TRUE(wrap_cp(base / "bin", "mkdir '" + arrival + "' && echo mine >'" + arrival + "/kept'"));
        open(0, from);
        open(1, c.folder);
        select(0, c.name);
        select(1, ".");
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM COPY", true).yes_no("ERROR", true, c.because);
        const std::string log = quiet([] { copy_item(named(kPanes, 0), named(kPanes, 1)); });
        EXPECT_NE(log.find("*** ERROR - COPY FAILED: "), std::string::npos) << log;
        EXPECT_EQ(tree(c.folder), (std::map<std::string, std::string>{{std::string("/") + c.name, "/"},
                                                                       {std::string("/") + c.name + "/kept", "mine\n"}}))
            << "only the user's folder, with nothing of the copy in it";
        EXPECT_EQ(read_file(from + "/" + c.name), c.name[0] == 's' ? "small" : std::string(2 * 1024 * 1024, 'b'));
    }
}

// A move to another file system that does not fit leaves the source whole and takes away all it
// made, says why, and can be tried again; one that fits arrives whole and leaves no source behind.
TEST_F(FileManagerTest, AMoveAcrossFileSystemsIsWholeOrNothing) {
    const std::string from = base / "from";
    for (const char* name : {"1", "2", "3", "4"}) write_file(from + "/src/" + name, std::string(400 * 1024, name[0]));
    write_file(from + "/fits/leaf", "leaf");
    const std::string small_fs = base / "small";
    make_folder(small_fs);
    if (!mount_small_file_system(small_fs, "1m")) GTEST_SKIP() << "a 1 MiB file system is not available here";
    const auto source = tree(from + "/src");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "first" : "again");
        open(0, from);
        open(1, small_fs);
        select(0, "src");
        select(1, ".");
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM MOVE", true, "Move " + from + "/src\n to " + small_fs + "/src?");
        prompts.yes_no("ERROR", true, "No space left on device\n The partial copy was removed.");
        const std::string log = quiet([] { move_item(named(kPanes, 0), named(kPanes, 1)); });
        EXPECT_NE(log.find("*** ERROR - MOVE FAILED: "), std::string::npos) << log;
        EXPECT_TRUE(tree(small_fs).empty()) << "nothing of the move is left";
        EXPECT_EQ(tree(from + "/src"), source);
        EXPECT_TRUE(lists(0, "src"));
    }
    open(0, from);
    open(1, small_fs);
    select(0, "fits");
    select(1, ".");
    ScriptedPrompts prompts;
    prompts.yes_no("CONFIRM MOVE", true);
    quiet([] { move_item(named(kPanes, 0), named(kPanes, 1)); });
    EXPECT_EQ(tree(small_fs), (std::map<std::string, std::string>{{"/fits", "/"}, {"/fits/leaf", "leaf"}}));
    EXPECT_FALSE(exists(from + "/fits"));
}

// With an empty entry in PATH and the listed folder as the working folder, a program in the
// listed folder named like a utility is never run: the utilities come from the system's folders.
TEST_F(FileManagerTest, UtilitiesNeverComeFromPath) {
    write_file(folder + "/victim", "");
    write_file(folder + "/rm", "#!/bin/sh\necho ran >\"$0.ran\"\n");
    fs::permissions(folder + "/rm", fs::perms(0755));
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", ":/usr/local/bin:/usr/bin:/bin", 1);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    quiet([] { find_utilities(); });
    open(0, folder);
    select(0, "victim");
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM DELETE", true, "Delete " + folder + "/victim?");
        quiet([] { delete_item(named(kPanes, 0)); });
    }
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(exists(folder + "/victim")) << "the system's rm removed it";
    EXPECT_FALSE(exists(folder + "/rm.ran")) << "the listed folder's rm never ran";
    EXPECT_TRUE(exists(folder + "/rm"));
}

// A utility the system lacks makes each operation that needs it say so when asked for, before any
// question, and nothing changes.
TEST_F(FileManagerTest, AMissingUtilityIsToldWhenTheOperationIsAskedFor) {
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/box/keep", "");
    const std::string empty = base / "no utilities";
    make_folder(empty);
    quiet([&] { find_utilities({empty}); });
    struct Case {
        const char* what;
        void (*run)();
        const char* shown;
    };
    const Case cases[] = {
        {"delete", [] { delete_item(named(kPanes, 0)); }, "Cannot delete:\n the utility rm is not in "},
        {"copy", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, "Cannot copy:\n the utility cp is not in "},
        {"move", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, "Cannot move:\n the utility cp is not in "},
        {"new folder", [] { new_folder(named(kPanes, 0)); }, "Cannot make a new folder:\n the utility mkdir is not in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(0, folder);
        open(1, folder);
        select(0, "a.txt");
        select(1, "box");
        const auto before = tree(base.path());
        ScriptedPrompts prompts;
        prompts.yes_no("ERROR", true, c.shown + empty + ".");
        quiet(c.run);
        EXPECT_EQ(tree(base.path()), before);
    }
}

// Each question names the entry the operation acts on and, for a copy or a move, the path it will
// have: no "/./" and no doubled "/".
TEST_F(FileManagerTest, EveryQuestionNamesTheExactPaths) {
    const std::string into = base / "into";
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/sub/inner", "");
    make_folder(into);
    struct Case {
        const char* selected;
        void (*run)();
        const char* title;
        std::string text;
    };
    const Case cases[] = {
        {"a.txt", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, "CONFIRM COPY",
         "Copy " + folder + "/a.txt\n to " + into + "/a.txt?\n B=YES X=NO"},
        {"sub", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, "CONFIRM COPY",
         "Copy " + folder + "/sub\n to " + into + "/sub?\n B=YES X=NO"},
        {"sub", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, "CONFIRM MOVE",
         "Move " + folder + "/sub\n to " + into + "/sub?\n B=YES X=NO"},
        {"sub", [] { delete_item(named(kPanes, 0)); }, "CONFIRM DELETE",
         "Delete " + folder + "/sub?\n This operation cannot be undone.\n B=YES X=NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        open(0, folder);
        open(1, into);
        select(0, c.selected);
        select(1, ".");
        ScriptedPrompts prompts;
        prompts.yes_no(c.title, false);
        quiet(c.run);
        ASSERT_EQ(prompts.asked().size(), 1u);
        EXPECT_EQ(prompts.asked()[0].text, c.text);
    }
}

// When a delete or a move takes the selected item away, the selection stands on the item that
// was after it, or on the one before it at the end of the list, and is in view.
TEST_F(FileManagerTest, RemovingTheSelectedItemSelectsItsNeighbour) {
    const std::string into = base / "into";
    make_folder(into);
    for (int i = 0; i < 20; ++i) write_file(folder + "/f" + std::to_string(i), "");
    struct Case {
        const char* what;
        bool last;
        const char* title;
        void (*run)();
    };
    const Case cases[] = {
        {"delete", false, "CONFIRM DELETE", [] { delete_item(named(kPanes, 0)); }},
        {"delete the last", true, "CONFIRM DELETE", [] { delete_item(named(kPanes, 0)); }},
        {"move", false, "CONFIRM MOVE", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }},
        {"move the last", true, "CONFIRM MOVE", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(0, folder);
        open(1, into);
        select(1, ".");
        Menu& listing = pane_menu(0);
        const std::vector<std::string> listed = names(0);
        const int count = static_cast<int>(listed.size());
        // The last entry, or one in the middle, that is no dot item.
        int chosen = c.last ? count - 1 : count / 2;
        while (listed[static_cast<std::size_t>(chosen)][0] == '.') --chosen;
        ASSERT_TRUE(!c.last || chosen == count - 1) << "the last item is a file";
        const std::string expected = listed[static_cast<std::size_t>(c.last ? chosen - 1 : chosen + 1)];
        listing_of(listing).selected_index = chosen;
        ScriptedPrompts prompts;
        prompts.yes_no(c.title, true);
        quiet(c.run);
        EXPECT_FALSE(lists(0, listed[static_cast<std::size_t>(chosen)]));
        ASSERT_NE(selected_item(listing_of(listing)), nullptr);
        EXPECT_EQ(selected_item(listing_of(listing))->filename(), expected);
        EXPECT_TRUE(selection_in_view(listing));
    }
}

}  // namespace

TEST(RunUtility, ReturnsTheExitStatusAndPassesArgumentsAsTheyAre) {
    TempDir dir;
    const std::string odd = dir / "a b;$(touch pwned)";
    EXPECT_EQ(run_utility({"/usr/bin/touch", "--", odd}).status, 0);
    EXPECT_TRUE(exists(odd));
    EXPECT_FALSE(exists(dir / "pwned"));
    EXPECT_FALSE(exists("pwned"));
    EXPECT_EQ(run_utility({"/bin/false"}).status, 1);
    EXPECT_EQ(run_utility({"/bin/sh", "-c", "exit 7"}).status, 7);
    EXPECT_EQ(run_utility({"/bin/sh", "-c", "kill -9 $$"}).status, -1) << "killed";
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_utility({"/bin/quillmate-no-such-utility"}).status, -1);
    // A name that is none of the file utilities is not looked for anywhere.
    EXPECT_EQ(run_utility({"touch", "--", dir / "t"}).status, -1);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(exists(dir / "t"));
    // A utility that started and exited with 127 is told apart from one that is not there.
    EXPECT_EQ(run_utility({"/bin/sh", "-c", "exit 127"}).status, 127);
    EXPECT_EQ(run_utility({}).status, -1);
    // The utility reads nothing: its input is empty instead of the front-end's.
    EXPECT_EQ(run_utility({"/bin/sh", "-c", "read line; test -z \"$line\""}).status, 0);
    // What it writes to its error stream is kept for the message, and goes to the log.
    testing::internal::CaptureStderr();
    const UtilityRun said = run_utility({"/bin/sh", "-c", "echo 'cp: x: No space left' >&2; exit 1"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cp: x: No space left\n");
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.message, "cp: x: No space left\n");
}

namespace {

// What a pane lists and says after open_folder of path, as "name name | note".
std::string pane_reads(const std::vector<std::string>& names, const Listing& listing) {
    std::string out;
    for (const std::string& name : names) out += name + " ";
    return out + "| " + listing_note(listing);
}

}  // namespace

// A folder that cannot be read keeps its way back up and says why; one that holds nothing says so;
// and neither offers an operation on an entry it does not have.
TEST_F(FileManagerTest, AFolderThatCannotBeReadOrHoldsNothingSaysWhatIsThere) {
    model.config.sort = ListingOrder::Name;
    write_file(folder + "/a file", "");
    std::filesystem::create_directories(folder + "/empty");
    std::filesystem::create_directories(folder + "/locked");
    struct Case {
        const char* what;
        std::string path;
        std::string reads;
    };
    const Case cases[] = {
        {"a file in place of a folder", folder + "/a file", ".. | Cannot read a file: Not a directory"},
        {"a folder gone", folder + "/gone/", ".. | Cannot read gone: No such file or directory"},
        {"an empty folder", folder + "/empty", ".. . | Nothing here"},
        {"a folder with entries", folder, ".. . empty locked a file | "},
    };
    Menu& shown = pane_menu(0);
    shown.context = {};
    for (const char* id : {"VIEW", "FM_RENM", "FM_COPY", "FM_MOVE", "FM_DELT", "FM_NFOL"}) {
        Command command;
        command.id = command.label = id;
        shown.context.push_back(command);
    }
    auto offered = [&] {
        Listing context;
        quiet([&] { add_context_commands(context, shown, &listing_of(shown)); });
        std::string out;
        for (const ContentItem& item : context.content) out += item.filename() + " ";
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quiet([&] { open_folder(0, c.path); });
        EXPECT_EQ(pane_reads(names(0), listing_of(shown)), c.reads);
        EXPECT_TRUE(listing_of(shown).whole_names) << "a pane shows every name whole";
        const bool entries = c.path == folder;
        const bool read = c.reads.find("Cannot") == std::string::npos;
        EXPECT_EQ(offered(), std::string("VIEW ") + (entries ? "FM_RENM FM_COPY FM_MOVE FM_DELT " : "") +
                                 (read ? "FM_NFOL " : ""));
    }
    // The root has no way up; a folder without the right to read it (for a user other than root,
    // who may read anything) says so. The child process gives up root for it.
    quiet([&] { open_folder(0, "/"); });
    EXPECT_TRUE(lists(0, ".") && !lists(0, ".."));
    std::filesystem::permissions(base.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::filesystem::permissions(folder + "/locked", std::filesystem::perms::none);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        testing::internal::CaptureStderr();
        open_folder(0, folder + "/locked");
        testing::internal::GetCapturedStderr();
        _exit(pane_reads(names(0), listing_of(shown)) == ".. | Cannot read locked: Permission denied" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::filesystem::permissions(folder + "/locked", std::filesystem::perms(0700));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// A folder whose reading fails partway lists what was read and says that it could not be read
// to its end; one that opens but gives nothing, not even itself, offers no new folder.
TEST_F(FileManagerTest, AFolderThatFailsPartwayThroughReadingSaysSo) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    model.config.sort = ListingOrder::Name;
    const std::string partly = folder + "/partly";
    write_file(partly + "/a.gpe", "");
    write_file(partly + "/b.gpe", "");
    Menu& shown = pane_menu(0);
    Command make;
    make.id = make.label = "FM_NFOL";
    shown.context = {make};
    const auto offers_new_folder = [&] {
        Listing context;
        quiet([&] { add_context_commands(context, shown, &listing_of(shown)); });
        return !context.content.empty();
    };
    {
        FailingCalls failing(SystemCall::Read, 1, EIO, partly);  // the first read of its entries
        quiet([&] { open_folder(0, partly); });
        EXPECT_TRUE(call_failed());
    }
    EXPECT_EQ(listing_note(listing_of(shown)), "Cannot read partly: Input/output error");
    EXPECT_FALSE(offers_new_folder());
    {
        FailingCalls failing(SystemCall::Read, 2, EIO, partly);  // the read at the end, after every entry
        quiet([&] { open_folder(0, partly); });
        EXPECT_TRUE(call_failed());
    }
    EXPECT_EQ(pane_reads(names(0), listing_of(shown)), ".. . a.gpe b.gpe | Cannot read partly: Input/output error");
    quiet([&] { open_folder(0, partly); });
    EXPECT_EQ(pane_reads(names(0), listing_of(shown)), ".. . a.gpe b.gpe | ");
}
