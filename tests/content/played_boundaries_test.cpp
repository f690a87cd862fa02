// The lists of played files and the resume state at their edges: the favourites around their
// limit of 100, and a resume state naming a file manager pane the skin has or has not.
#include "config/limits.h"
#include "config/state_file.h"
#include "content/file_manager.h"
#include "content/played_files.h"
#include "content/resume_state.h"
#include "shell/shell_fixture.h"
#include "support/failing_calls.h"
#include "support/scripted_prompts.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PlayedBoundaries : public ShellTest {
protected:
    // n favourites f0.gpe, f1.gpe..., as the front-end writes them.
    std::vector<PlayedFile> favourites(int n) {
        std::vector<PlayedFile> files;
        for (int i = 0; i < n; ++i) files.push_back({base / ("games/f" + std::to_string(i) + ".gpe"), {}});
        return files;
    }

    // The bookmark layer lists one file, selected.
    void select_file(const std::string& name) {
        write_file(base / ("games/" + name), "rom");
        Listing& listing = listed(kBookmarkLayer);
        listing.content.clear();
        ContentItem item;
        item.kind = FT_File;
        item.texts = ItemTexts(name, base / "games");
        listing.content.push_back(std::move(item));
        listing.selected_index = 0;
    }

    static std::vector<std::string> paths(const std::vector<PlayedFile>& files) {
        std::vector<std::string> out;
        for (const PlayedFile& file : files) out.push_back(file.path);
        return out;
    }
};

// A list file of up to 100 favourites is read whole; the 101st entry is passed over and the list
// counts as not read whole.
TEST_F(PlayedBoundaries, AListOfOneHundredFavouritesIsReadWholeAndTheHundredAndFirstIsNot) {
    struct Case {
        int stored;
        std::size_t read;
        bool whole;
    };
    for (const Case& c : {Case{99, 99, true}, Case{100, 100, true}, Case{101, 100, false}}) {
        SCOPED_TRACE(c.stored);
        write_file(base / "state/favourites.txt", played_text(PlayedKind::Favourites, favourites(c.stored)));
        PlayedList list;
        const std::string log = capture_logs([&] { list = read_played_list(PlayedKind::Favourites); }).err;
        EXPECT_EQ(list.files.size(), c.read);
        EXPECT_EQ(list.whole, c.whole);
        EXPECT_EQ(log.empty(), c.whole) << log;
        EXPECT_EQ(list.files.back().path, base / ("games/f" + std::to_string(c.read - 1) + ".gpe"));
    }
}

// With 99 favourites the 100th is added; with 100 the 101st is refused on screen and the list is
// left as it was; one of the 100 is still removed.
TEST_F(PlayedBoundaries, TheHundredthFavouriteIsAddedAndTheHundredAndFirstRefused) {
    struct Case {
        int stored;
        const char* selected;
        std::size_t after;
        const char* logged;
    };
    const Case cases[] = {
        {99, "new.gpe", 100, "*** FAVOURITE ADDED: "},
        {100, "new.gpe", 100, "*** FAVOURITE NOT ADDED: "},
        {100, "f42.gpe", 99, "*** FAVOURITE REMOVED: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, " << c.selected << " selected");
        const std::vector<PlayedFile> stored = favourites(c.stored);
        ASSERT_TRUE(write_played(PlayedKind::Favourites, stored));
        select_file(c.selected);
        ScriptedPrompts prompts;
        if (c.logged == std::string("*** FAVOURITE NOT ADDED: "))
            prompts.yes_no("ERROR", true, "There are 100 favourites already.");
        const std::string log = capture_logs([] { toggle_favourite(named(kBookmarkLayer, 0)); }).err;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        const std::vector<PlayedFile> now = read_played(PlayedKind::Favourites);
        EXPECT_EQ(now.size(), c.after);
        if (c.after == 100 && c.stored == 100) {
            EXPECT_EQ(paths(now), paths(stored)) << "the list is left as it was";
        }
        EXPECT_FALSE(fs::exists(base / "state/favourites.txt.bad")) << "a list of 100 is a whole list";
    }
}

// A resume state names the current pane by its index: each pane the file manager has comes back
// as the current one, and an index beyond them (or below) falls back to the first.
TEST_F(PlayedBoundaries, AResumedPaneBeyondTheFileManagersPanesFallsBackToTheFirst) {
    fs::create_directories(base / "left");
    fs::create_directories(base / "right");
    model.config.resume = true;
    ASSERT_EQ(layer(kFileManagerLayer).menu.size(), 2u);
    for (const int pane : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(pane);
        ResumeState state;
        state.layer = kFileManagerLayer;
        state.current_pane = pane;
        state.pane_folders = {base / "left", base / "right"};
        std::string line;
        capture_logs([&] { line = restore_resume_state(state); });
        const int expected = pane == 1 ? 1 : 0;
        EXPECT_EQ(place(kFileManagerLayer).current_menu, expected);
        EXPECT_EQ(model.shell.current_layer, kFileManagerLayer);
        EXPECT_EQ(line, "*** RESUMED: the file manager on \"" + base / "left" + "\" and \"" + base / "right" +
                            "\", pane " + std::to_string(expected));
        ASSERT_EQ(model.folders.size(), 1u);
        EXPECT_EQ(model.folders[0].filename(), expected == 1 ? "right" : "left") << "the current pane's folder";
    }
    // The same through the file, as a launch writes it with the pane changed.
    write_file(base / kResumeFile, "quillmate resume 1\nlayer\t3\ngroup\t-1\t\nbookmark\t-1\t\npane\t2\nfolder\t" +
                                       base / "left" + "\nfolder\t" + base / "right" + "\n");
    place(kFileManagerLayer).current_menu = 1;
    const std::string log = capture_logs([] { resume_where_left(); }).err;
    EXPECT_NE(log.find(", pane 0\n"), std::string::npos) << log;
    EXPECT_EQ(place(kFileManagerLayer).current_menu, 0);
}

// The calls of each kind a step makes, counted once with nothing failing.
long long calls_made(SystemCall call, const std::string& folder, const std::function<void()>& step) {
    FailingCalls counting(folder);
    capture_logs(step);
    return calls_counted(call);
}

// The resume state written at a launch, each call failing in turn: the file holds the state before
// or the state after, whole, and no temporary file is left.
TEST_F(PlayedBoundaries, AResumeStateWrittenWhileACallFailsIsTheOldOneOrTheNewOne) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    fs::create_directories(base / "left");
    model.config.resume = true;
    const std::string old_text = "quillmate resume 1\nlayer\t0\ngroup\t-1\t\nbookmark\t-1\t\npane\t0\n";
    place(kFileManagerLayer).current_menu = 1;
    model.shell.current_layer = kFileManagerLayer;
    model.listed.pane_folders = {base / "left", base / "left"};
    const std::string new_text = resume_text(capture_resume_state());
    ASSERT_NE(new_text, old_text);
    for (const SystemCall call : all_system_calls()) {
        write_file(base / kResumeFile, old_text);
        const long long calls = calls_made(call, base.path(), [] { save_resume_state(); });
        for (long long nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::string(call_name(call)) + " #" + std::to_string(nth) + " fails");
            write_file(base / kResumeFile, old_text);
            {
                FailingCalls failing(call, nth, EIO, base.path());
                capture_logs([] { save_resume_state(); });
            }
            const std::string now = read_file(base / kResumeFile);
            EXPECT_TRUE(now == old_text || now == new_text) << now;
            EXPECT_FALSE(fs::exists(base / (std::string(kResumeFile) + ".new")));
        }
    }
}

// A list file that was not read whole is kept beside the new list before that is written: with
// each call of the change failing in turn, its text is still at its place or kept beside it, and the
// list there holds the entries read or those and the new one.
TEST_F(PlayedBoundaries, AListNotReadWholeIsNeverLostWhileACallFails) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    const std::string damaged = played_text(PlayedKind::Favourites, favourites(3)) + "not an entry\n";
    const std::string path = base / "state/favourites.txt";
    const std::vector<std::string> read = paths(favourites(3));
    std::vector<std::string> added = read;
    added.push_back(base / "games/new.gpe");
    model.prompts.yes_no = [](const std::string&, const std::string&) { return true; };
    auto change = [] { toggle_favourite(named(kBookmarkLayer, 0)); };
    select_file("new.gpe");
    for (const SystemCall call : all_system_calls()) {
        fs::remove_all(base / "state");
        write_file(path, damaged);
        const long long calls = calls_made(call, base.path(), change);
        for (long long nth = 1; nth <= calls; ++nth) {
            SCOPED_TRACE(std::string(call_name(call)) + " #" + std::to_string(nth) + " fails");
            fs::remove_all(base / "state");
            write_file(path, damaged);
            {
                FailingCalls failing(call, nth, EIO, base.path());
                capture_logs(change);
            }
            // The first free name of NAME.bad, NAME.bad.1...: a name that cannot be looked at
            // counts as taken.
            std::string kept;
            for (const char* suffix : {".bad", ".bad.1", ".bad.2"})
                if (kept.empty() && fs::exists(path + suffix)) kept = path + suffix;
            if (!kept.empty()) {
                EXPECT_EQ(read_file(kept), damaged);
            } else {
                EXPECT_EQ(read_file(path), damaged) << "the file not read whole is gone";
            }
            if (read_file(path) != damaged) {
                std::vector<std::string> now;
                capture_logs([&] { now = paths(read_played(PlayedKind::Favourites)); });
                EXPECT_TRUE(now == added || now == read);
            }
        }
    }
}

}  // namespace
