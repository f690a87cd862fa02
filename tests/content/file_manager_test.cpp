// The file manager on real temporary folders. Its questions and the names it asks for are
// answered by a scripted prompt table, which also fails a test on any question it did not expect.
#include "content/file_manager.h"
#include "content/folder_scan.h"
#include "content/menu_contents.h"
#include "content/utility.h"
#include "render/menu_render.h"
#include "support/scripted_prompts.h"
#include "support/test_support.h"

#include <SDL/SDL.h>
#include <gtest/gtest-spi.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPanes = kFileManagerLayer;

Menu pane() {
    Menu menu;
    Behavior behavior;
    behavior.spacing = {100, 16};
    menu.behavior.push_back(std::move(behavior));
    menu.normal = make_font();
    menu.selected = make_font();
    menu.clip = Clip{0, 0, 160, 240};
    return menu;
}

bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

class FileManagerTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        model.platform.clock_held = true;
        for (int i = 0; i < 5; ++i) {
            Layer layer;
            layer.startposition = {-320 - i, 0};
            layer.endposition = {i, 0};
            layer.menu.push_back(pane());
            if (i == kPanes) layer.menu.push_back(pane());
            model.skin.layers.push_back(std::move(layer));
        }
        for (int i = 0; i < 4; ++i) {
            Floater floater;
            floater.startposition = {-100 - i, 0};
            floater.endposition = {100 + i, 0};
            model.skin.floaters.push_back(std::move(floater));
        }
        model.keyboard.resize(1);  // the names themselves come from the prompt table
        folder = base / "files";
        fs::create_directories(folder);
    }

    template <typename F>
    static std::string quiet(F run) {
        testing::internal::CaptureStderr();
        run();
        return testing::internal::GetCapturedStderr();
    }

    Menu& pane_menu(int p) { return model.skin.layers[kPanes].menu[static_cast<std::size_t>(p)]; }

    std::vector<std::string> names(int p) {
        std::vector<std::string> listed;
        for (const ContentItem& item : pane_menu(p).content) listed.push_back(item.filename);
        return listed;
    }

    bool lists(int p, const std::string& name) {
        const std::vector<std::string> listed = names(p);
        return std::find(listed.begin(), listed.end(), name) != listed.end();
    }

    void open(int p, const std::string& path) {
        quiet([&] { open_folder(p, path); });
    }

    void select(int p, const std::string& name) {
        const std::vector<std::string> listed = names(p);
        const auto found = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(found, listed.end()) << name << " is not listed";
        pane_menu(p).selected_index = static_cast<int>(found - listed.begin());
    }

    std::string folder;
};

TEST_F(FileManagerTest, RenamesAFileAndAFolder) {
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/sub/inner", "inner");
    open(0, folder);

    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.text("a.txt", "b.txt").text("sub", "new");
    std::string log = quiet([] { rename_item(kPanes, 0); });
    EXPECT_EQ(read_file(folder + "/b.txt"), "alpha");
    EXPECT_FALSE(exists(folder + "/a.txt"));
    EXPECT_NE(log.find("**** ORIGINAL: " + folder + "/a.txt EDITED: " + folder + "/b.txt\n"), std::string::npos)
        << log;
    EXPECT_TRUE(lists(0, "b.txt")) << "the listing is refreshed";

    select(0, "sub");
    log = quiet([] { rename_item(kPanes, 0); });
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
    quiet([] { delete_item(kPanes, 0); });
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].text,
              "Delete " + folder + "/a.txt?\n This operation can not be undone.\n B=YES X=NO");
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
            quiet([] { delete_item(kPanes, 0); });
        },
        "unexpected question: CONFIRM DELETE: Delete ");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.yes_no("CONFIRM COPY", true);
            quiet([] { delete_item(kPanes, 0); });
        },
        "expected: CONFIRM COPY");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPrompts prompts;
            prompts.yes_no("CONFIRM DELETE", true).text("name me", "x");
            quiet([] { delete_item(kPanes, 0); });
        },
        "expected question not asked: text from \"name me\"");
    EXPECT_FALSE(exists(folder + "/a.txt")) << "the expected question was answered yes";
    // Without a script every in-process test refuses questions.
    write_file(folder + "/b.txt", "beta");
    open(0, folder);
    select(0, "b.txt");
    EXPECT_NONFATAL_FAILURE(quiet([] { delete_item(kPanes, 0); }), "unexpected question: CONFIRM DELETE");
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
        const std::string log = quiet([] { copy_item(kPanes, 0, kPanes, 1); });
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
    quiet([] { copy_item(kPanes, 0, kPanes, 1); });
    EXPECT_EQ(read_file(folder + "/box/tree/leaf"), "leaf");

    fs::remove_all(folder + "/box/tree");
    select(0, "tree");
    select(1, "box");
    const std::string log = quiet([] { move_item(kPanes, 0, kPanes, 1); });
    EXPECT_EQ(read_file(folder + "/box/tree/leaf"), "leaf");
    EXPECT_FALSE(exists(folder + "/tree"));
    EXPECT_FALSE(lists(0, "tree")) << "the source listing is refreshed";
    EXPECT_NE(log.find("Move  " + folder + "/tree//\n to " + folder + "/box//?\n B=YES X=NO"), std::string::npos)
        << "the move question is logged as it is asked\n" << log;
}

TEST_F(FileManagerTest, DeletingTheLastItemLeavesTheSelectionOnTheNewLast) {
    for (const char* name : {"a", "b", "c"}) write_file(folder + "/" + name, name);
    open(0, folder);
    Menu& listing = pane_menu(0);
    const int last = static_cast<int>(listing.content.size()) - 1;
    const std::string victim = listing.content[static_cast<std::size_t>(last)].filename;
    ASSERT_NE(victim, ".");
    ASSERT_NE(victim, "..");
    listing.selected_index = last;
    ScriptedPrompts prompts;
    prompts.yes_no("CONFIRM DELETE", true);
    quiet([] { delete_item(kPanes, 0); });
    EXPECT_FALSE(exists(folder + "/" + victim));
    EXPECT_EQ(static_cast<int>(listing.content.size()), last);
    EXPECT_EQ(listing.selected_index, last - 1);
}

TEST_F(FileManagerTest, AnsweringNoChangesNothingAndStillListsAgain) {
    struct Case {
        const char* name;
        void (*run)();
        const char* title;
        const char* cancel;  // the cancel line, which runs on into the refresh's first line
    };
    const std::vector<Case> cases = {
        {"copy", [] { copy_item(kPanes, 0, kPanes, 1); }, "CONFIRM COPY", "*** CANCEL COPY FILE"},
        {"move", [] { move_item(kPanes, 0, kPanes, 1); }, "CONFIRM MOVE", "*** CANCEL MOVE FILE"},
        {"delete", [] { delete_item(kPanes, 0); }, "CONFIRM DELETE", "*** CANCEL DELETE FILE"},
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
    std::string log = quiet([] { rename_item(kPanes, 0); });
    EXPECT_NE(log.find("**** USER CANCELED RENAME\n"), std::string::npos) << log;
    EXPECT_TRUE(exists(folder + "/a.txt"));

    log = quiet([] { new_folder(kPanes, 0); });
    EXPECT_NE(log.find("*** MAKE FOLDER IN: " + folder + "/./\n"), std::string::npos) << log;
    EXPECT_NE(log.find("**** User canceled New Folder Creation\n"), std::string::npos) << log;
    EXPECT_FALSE(lists(0, "later")) << "a cancelled keyboard lists nothing again";
}

TEST_F(FileManagerTest, WithoutAKeyboardRenameAndNewFolderSaySoInsteadOfCancelling) {
    model.keyboard.clear();  // a skin without a keyboard file
    write_file(folder + "/a.txt", "alpha");
    open(0, folder);
    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.yes_no("ERROR", true, "Can not rename:\n the skin has no on-screen keyboard.");
    prompts.yes_no("ERROR", true, "Can not make a new folder:\n the skin has no on-screen keyboard.");
    const std::string log = quiet([] {
        rename_item(kPanes, 0);
        new_folder(kPanes, 0);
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
    std::string log = quiet([] { new_folder(kPanes, 0); });
    EXPECT_TRUE(fs::is_directory(folder + "/made"));
    EXPECT_NE(log.find("**** New Folder Created: mkdir " + folder + "/./made\n"), std::string::npos) << log;
    EXPECT_TRUE(lists(0, "made"));

    // The same name again: mkdir fails, and the log does not claim otherwise.
    log = quiet([] { new_folder(kPanes, 0); });
    EXPECT_EQ(log.find("**** New Folder Created"), std::string::npos) << log;
    EXPECT_NE(log.find("**** New Folder NOT Created: mkdir " + folder + "/./made\n"), std::string::npos) << log;
}

TEST_F(FileManagerTest, NewFolderInAListingWithoutADotItem) {
    write_file(folder + "/game.gpe", "");
    // A Bookmark listing: files only, its folder the folder list's one entry.
    model.folders.clear();
    model.folders.push_back(folder_entry(folder));
    Menu& listing = model.skin.layers[kBookmarkLayer].menu[0];
    quiet([&] { scan_folders(listing, "gpe"); });
    ASSERT_EQ(listing.content.size(), 1u);
    ScriptedPrompts prompts;
    prompts.text("name me", "saves").text("name me", "more");
    prompts.yes_no("ERROR", true, "Can not make a new folder:\n the listing names no folder.");
    quiet([] { new_folder(kBookmarkLayer, 0); });
    EXPECT_TRUE(fs::is_directory(folder + "/saves"));

    // Without a folder list entry, the selected file's folder.
    model.folders.clear();
    quiet([] { new_folder(kBookmarkLayer, 0); });
    EXPECT_TRUE(fs::is_directory(folder + "/more"));

    // Nothing names a folder: refused, without the keyboard.
    clear_menu(listing);
    model.folders.clear();
    const std::string log = quiet([] { new_folder(kBookmarkLayer, 0); });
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
        quiet([] { rename_item(kPanes, 0); });
        ASSERT_EQ(read_file(folder + "/" + name), "plain");

        // Copied into the other pane's folder.
        open(0, folder);
        open(1, dest);
        open(0, folder);  // the folder list now holds the source folder again
        select(0, name);
        select(1, "box");
        quiet([] { copy_item(kPanes, 0, kPanes, 1); });
        EXPECT_EQ(read_file(dest + "/box/" + name), "plain");

        // Moved into the folder beside it.
        select(0, name);
        select(1, "moved");
        quiet([] { move_item(kPanes, 0, kPanes, 1); });
        EXPECT_FALSE(exists(folder + "/" + name));
        EXPECT_EQ(read_file(dest + "/moved/" + name), "plain");

        // Deleted from there.
        open(0, dest + "/moved");
        select(0, name);
        quiet([] { delete_item(kPanes, 0); });
        EXPECT_FALSE(exists(dest + "/moved/" + name));
        EXPECT_TRUE(exists(dest + "/moved/keep"));
        fs::remove(dest + "/box/" + name);
        write_file(folder + "/plain", "plain");
    }
}

TEST_F(FileManagerTest, TheDotItemsAreRefused) {
    write_file(folder + "/sub/keep", "keep");
    const std::string inner = folder + "/sub";
    struct Case {
        const char* name;
        void (*run)();
        const char* refused;
    };
    const std::vector<Case> cases = {
        {"delete", [] { delete_item(kPanes, 0); }, "*** ERROR - delete refused"},
        {"move", [] { move_item(kPanes, 0, kPanes, 1); }, "*** ERROR - move refused"},
        {"rename", [] { rename_item(kPanes, 0); }, "*** ERROR - rename refused"},
    };
    for (const Case& c : cases) {
        for (const char* dot : {".", ".."}) {
            SCOPED_TRACE(testing::Message() << c.name << " " << dot);
            open(0, inner);
            open(1, inner);
            select(0, dot);
            select(1, ".");
            ScriptedPrompts prompts;  // the error dialog alone: no question, no keyboard
            prompts.yes_no("ERROR", true, "stands for a listed folder.");
            const std::string log = quiet(c.run);
            EXPECT_NE(log.find(c.refused), std::string::npos) << log;
            EXPECT_EQ(read_file(inner + "/keep"), "keep");
        }
    }
}

TEST_F(FileManagerTest, AnItemThatIsNoFileOrFolderIsRefused) {
    Menu& listing = model.skin.layers[kBookmarkLayer].menu[0];
    Command command;
    command.id = "VIEW";
    command.label = "View";
    listing.command = {command};
    quiet([&] { add_menu_commands(listing); });
    write_file(folder + "/a.txt", "alpha");
    open(1, folder);
    select(1, "a.txt");
    for (auto run : {+[] { delete_item(kBookmarkLayer, 0); }, +[] { copy_item(kBookmarkLayer, 0, kPanes, 1); },
                     +[] { move_item(kBookmarkLayer, 0, kPanes, 1); }, +[] { rename_item(kBookmarkLayer, 0); }}) {
        ScriptedPrompts prompts;
        prompts.yes_no("ERROR", true, "the selected item is no file or folder.");
        const std::string log = quiet(run);
        EXPECT_NE(log.find("refused: the selected item is no file or folder."), std::string::npos) << log;
    }
    // Nor may the destination be such an item.
    open(0, folder);
    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.yes_no("ERROR", true, "the destination is no file or folder.");
    const std::string log = quiet([] { copy_item(kPanes, 0, kBookmarkLayer, 0); });
    EXPECT_NE(log.find("refused: the destination is no file or folder."), std::string::npos) << log;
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
        prompts.text("a.txt", name).yes_no("ERROR", true, "Can not rename:");
        const std::string log = quiet([] { rename_item(kPanes, 0); });
        EXPECT_NE(log.find("*** ERROR - rename refused"), std::string::npos) << log;
        EXPECT_EQ(read_file(folder + "/a.txt"), "alpha");
        EXPECT_EQ(read_file(folder + "/b.txt"), "beta") << "an existing file is never replaced";
    }
    // Naming the item as it is named changes nothing and is no error.
    open(0, folder);
    select(0, "a.txt");
    ScriptedPrompts prompts;
    prompts.text("a.txt", "a.txt").text("name me", "x/y").yes_no("ERROR", true, "Can not make a new folder:");
    const std::string log = quiet([] { rename_item(kPanes, 0); });
    EXPECT_EQ(log.find("*** ERROR - "), std::string::npos) << log;
    EXPECT_EQ(log.find("RENAME FAILED"), std::string::npos) << log;
    EXPECT_EQ(read_file(folder + "/a.txt"), "alpha");

    quiet([] { new_folder(kPanes, 0); });
    EXPECT_FALSE(exists(folder + "/x"));
}

TEST_F(FileManagerTest, FailuresAreReported) {
    write_file(folder + "/a.txt", "alpha");
    write_file(folder + "/box/keep", "");
    struct Case {
        const char* name;
        void (*run)();
        const char* failure;
        const char* question;  // nothing: the name is asked for
        const char* shown;     // the error dialog's message begins so
    };
    const std::vector<Case> cases = {
        {"copy", [] { copy_item(kPanes, 0, kPanes, 1); }, "*** ERROR - COPY FAILED: ", "CONFIRM COPY", "Copy failed:"},
        {"move", [] { move_item(kPanes, 0, kPanes, 1); }, "*** ERROR - MOVE FAILED: ", "CONFIRM MOVE", "Move failed:"},
        {"rename", [] { rename_item(kPanes, 0); }, "**** RENAME FAILED: ", nullptr, "Rename failed:"},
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
        if (c.question)
            prompts.yes_no(c.question, true);
        else
            prompts.text("gone", "other");
        prompts.yes_no("ERROR", true, c.shown);
        const std::string log = quiet(c.run);
        EXPECT_NE(log.find(c.failure), std::string::npos) << log;
        EXPECT_FALSE(lists(0, "gone"));
    }
}

TEST_F(FileManagerTest, IndexesThatNameNoMenuAreIgnored) {
    const std::string log = quiet([] {
        rename_item(-1, 0);
        copy_item(9, 0, kPanes, 1);
        copy_item(kPanes, 0, kPanes, 7);
        move_item(kPanes, 2, kPanes, 0);
        delete_item(kPanes, 5);
        new_folder(5, 0);
        open_folder(2, "/");
    });
    EXPECT_NE(log.find("*** ERROR - no menu at layer[9].menu[0]\n"), std::string::npos) << log;
}

TEST_F(FileManagerTest, OpeningTheFileManagerShowsTheFolderInBothPanes) {
    write_file(folder + "/a.txt", "");
    write_file(folder + "/b.txt", "");
    for (int p : {0, 1}) {
        pane_menu(p).selected_index = 2;
        pane_menu(p).scroll_y = -40;
    }
    model.skin.layers[kPanes].current_menu = 1;
    const std::string log = quiet([&] { open_file_manager(folder); });
    for (int p : {0, 1}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(lists(p, "a.txt") && lists(p, "b.txt") && lists(p, ".") && lists(p, ".."));
        EXPECT_EQ(pane_menu(p).selected_index, 0);
        EXPECT_EQ(pane_menu(p).scroll_y, 0);
    }
    EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
    EXPECT_EQ(model.skin.layers[kPanes].current_menu, 1) << "the current pane stays";
    EXPECT_TRUE(model.shell.moving);
    EXPECT_TRUE(model.shell.rebuild_context);
    for (int i : {0, 3}) EXPECT_EQ(model.skin.layers[i].target.x, i);
    for (int i : {1, 2, 4}) EXPECT_EQ(model.skin.layers[i].target.x, -320 - i);
    EXPECT_EQ(model.skin.floaters[1].target.x, 101);
    EXPECT_EQ(model.skin.floaters[2].target.x, -102);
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
    model.skin.layers[kPanes].current_menu = 1;
    select(1, "sub");
    pane_menu(1).selected_index = 3;
    ContentItem item;
    item.kind = FT_Folder;
    item.filename = "sub";
    item.fullpath = folder + "/sub/";
    quiet([&] { activate_folder(item); });
    EXPECT_TRUE(lists(1, "inside"));
    EXPECT_EQ(pane_menu(1).selected_index, 0);

    EXPECT_FALSE(model.shell.moving) << "within the file manager nothing slides";

    // From a Bookmark listing: pane 0, and the file manager becomes the current layer and slides
    // into view as for "FMGR", so the focus is never on a layer off the screen.
    model.shell.current_layer = kBookmarkLayer;
    quiet([&] { activate_folder(pane_menu(1).content.front()); });
    EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
    EXPECT_FALSE(pane_menu(0).content.empty());
    EXPECT_TRUE(model.shell.moving);
    for (int i : {0, 3}) EXPECT_EQ(model.skin.layers[i].target.x, i);
    for (int i : {1, 2, 4}) EXPECT_EQ(model.skin.layers[i].target.x, -320 - i);
}

}  // namespace

TEST(RunUtility, ReturnsTheExitStatusAndPassesArgumentsAsTheyAre) {
    TempDir dir;
    const std::string odd = dir / "a b;$(touch pwned)";
    EXPECT_EQ(run_utility({"touch", "--", odd}), 0);
    EXPECT_TRUE(exists(odd));
    EXPECT_FALSE(exists(dir / "pwned"));
    EXPECT_FALSE(exists("pwned"));
    EXPECT_EQ(run_utility({"false"}), 1);
    EXPECT_EQ(run_utility({"sh", "-c", "exit 7"}), 7);
    EXPECT_EQ(run_utility({"sh", "-c", "kill -9 $$"}), -1) << "killed";
    EXPECT_EQ(run_utility({"quillmate-no-such-utility"}), -1);
    EXPECT_EQ(run_utility({}), -1);
    // The utility reads nothing: its input is empty instead of the front-end's.
    EXPECT_EQ(run_utility({"sh", "-c", "read line; test -z \"$line\""}), 0);
}
