/*
 * Checks how a file is matched to an Action and then launched, from the choice by extension
 * through the shell quoting and the return script to the refusals and failures. The choice and the
 * quoting are called directly in the test process. Launches run in a forked child, because a
 * successful exec would replace the test program. The tests fill the shared model before the fork,
 * the child inherits it, and the parent then judges the exit status, the captured output and the
 * files left on disk. A recorder script stands in for launched programs and writes down its
 * working directory and arguments.
 */
#include "config/coverage.h"
#include "launch/program_launch.h"

#include "config/limits.h"
#include "config/strings.h"
#include "content/group_opening.h"
#include "content/played_files.h"
#include "model.h"
#include "support/scripted_prompts.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every character the shell would read specially inside or outside double quotes.
const std::string kHostileName = "q\"uote $HOME `echo hi` back\\slash;semi.run";

// What a child left behind, filled in by run_in_child. Tests read status first: 99 means that the
// launch came back, while 0 comes from the program that took the child's place.
struct ChildRun {
    int status = -1;  // exit status; -1 when the child did not exit normally
    std::string out;
    std::string err;
};

// A successful launch replaces the process, so each launch runs in a child: its stdout and stderr go
// to files in dir, and 99 says that the launch returned. The child is never left running.
ChildRun run_in_child(const TempDir& dir, const std::function<void()>& body) {
    const std::string out_path = dir / "child.out";
    const std::string err_path = dir / "child.err";
    // Text still buffered in stdio would be copied into the child by fork, and the child's own
    // flush would then write it into child.out as well, spoiling the exact comparisons of the
    // output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The same two files serve every run in this dir, so they are emptied on opening;
        // otherwise the output of a longer earlier case would show through behind that of a
        // shorter one.
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child must leave through _exit here and below. If it returned, a second copy of the
        // test runner would carry on with the remaining tests. 98 stands for a child that could
        // not be set up, which keeps it apart from a launch that returned.
        if (out < 0 || err < 0) _exit(98);
        // Descriptors made by dup2 stay open across an exec, so the program that replaces the
        // child writes to these files too, not just the launch code before it.
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        body();
        // Reached only when body returns, which means nothing took over the process. _exit does
        // not flush stdio, so text printed by body to a redirected stdout would be lost without
        // this call.
        std::fflush(nullptr);
        // _exit runs nothing at exit: a coverage build writes the child's counts first.
        flush_coverage();
        _exit(99);
    }
    ChildRun run;
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return run;
    }
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child is still running, and so 0 doubles as "not
    // ended yet". 3000 rounds of 10 ms make about 30 seconds before the child is given up.
    pid_t ended = 0;
    // A safety net against a launched program that never ends, not a measurement.
    for (int i = 0; i < 3000 && ended == 0; ++i) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) usleep(10000);
    }
    // After SIGKILL the second waitpid blocks until the child is gone, so that no zombie remains
    // and the output files are no longer being written by it. Its status then reports a signal,
    // which leaves run.status at -1.
    if (ended != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the child did not end";
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = read_file(out_path);
    run.err = read_file(err_path);
    return run;
}

// The recorder reports its folder with pwd -P, which has all links resolved. Expected folders go
// through here so that a temporary directory reached through a link still compares equal. The path
// must exist, as fs::canonical throws otherwise.
std::string canonical(const std::string& path) { return fs::canonical(path).string(); }

// The permissions are set after the write and replace the file's mode as a whole, so the result is
// exactly perms whatever the umask is.
void write_executable(const std::string& path, const std::string& text, fs::perms perms = fs::perms(0755)) {
    write_file(path, text);
    fs::permissions(path, perms);
}

// A script that writes its working directory and then each of its arguments, $0 first, one a line.
std::string recorder_script(const std::string& record) {
    // The braces send the whole output through one redirection, so each run starts the record
    // afresh. The record path stands in single quotes and therefore must not hold a single quote
    // itself. In a script started through its #! line, $0 is the path that was handed to exec,
    // which lets tests see which file was really run.
    return "#!/bin/sh\n{ pwd -P; for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + record +
           "'\n";
}

// Splits at newlines and keeps empty lines in the middle: "a\n\nb\n" gives "a", "" and "b". A
// newline at the very end adds no empty line, and a last line without one is still kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The folder goes into the item's fullpath and the name is set apart from it; the expected results
// show the launch joining the two with a slash.
ContentItem file_item(const std::string& folder, const std::string& name) {
    ContentItem item;
    item.kind = FT_File;
    item.set_fullpath(folder);
    item.set_filename(name);
    return item;
}

// A list entry that refers to a Group or Bookmark by its index in the config. That index is not
// its position in the menu, since command entries may come before it.
ContentItem entry(int kind, int index) {
    ContentItem item;
    item.kind = kind;
    item.index = index;
    return item;
}

// The type is passed as text, which allows values that are no valid kind, such as "", "02" or "3
// ". An execpath or executable left out is the empty string, a case that some tests rely on.
Action action(const std::string& extensions, const std::string& type, const std::string& execpath = "",
              const std::string& executable = "") {
    return Action{extensions, type, execpath, executable};
}

// Gives each test a model with its layers in place, folders to launch from and into, and a
// recorder ready to run. Tests add their own Actions, files and return script on top.
class LaunchTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        // The tests index layers and menus directly, so these must exist beforehand. Each layer
        // gets one menu, except the file manager layer, which gets two.
        model.skin.layers.resize(5);
        for (Layer& layer : model.skin.layers) layer.menu.resize(1);
        model.skin.layers[kFileManagerLayer].menu.resize(2);
        // Both folder names hold a blank, so a path that reached a shell without quotes would fall
        // apart into two words and the recorded arguments would not match.
        files = base / "files dir";
        work = base / "work dir";
        fs::create_directories(files);
        fs::create_directories(work);
        record = base / "record";
        recorder = base / "bin/recorder";
        write_executable(recorder, recorder_script(record));
    }

    // The bookmark layer lists Bookmark 1 of Group 0, whose item is selected in the group layer
    // (after one group command).
    void open_bookmark_layer(std::vector<Action> bookmark_actions) {
        // Only the second of the two Bookmarks carries the given Actions, so a lookup that took
        // the wrong Bookmark would find none. The Group gets index 0 only because no test adds
        // another one before calling this.
        Group group;
        group.bookmark.resize(2);
        group.bookmark[1].action = std::move(bookmark_actions);
        model.config.groups.push_back(std::move(group));
        Menu& top = model.skin.layers[kTopLayer].menu[0];
        listing_of(top).content.push_back(entry(FT_Command, 0));
        listing_of(top).content.push_back(entry(FT_Group, 0));
        // Position 1 in the top menu is the Group, as the command entry takes position 0.
        listing_of(top).selected_index = 1;
        Menu& groups = model.skin.layers[kGroupLayer].menu[0];
        listing_of(groups).content.push_back(entry(FT_GroupCommand, 0));
        listing_of(groups).content.push_back(entry(FT_Bookmark, 0));
        listing_of(groups).content.push_back(entry(FT_Bookmark, 1));
        // Position 2 holds the entry whose Bookmark index is 1. The command entry shifts the list
        // by one, so code that took the position for the Bookmark index would look for a third
        // Bookmark that does not exist.
        listing_of(groups).selected_index = 2;
        model.shell.current_layer = kBookmarkLayer;
        // This record tells which Bookmark's files are listed, and the choice of Actions goes by
        // it rather than by the selections set above.
        model.listed.group = 0;
        model.listed.bookmark = 1;
    }

    // Paths below base: the folder of the launched files, the usual execpath, the file the
    // recorder writes and the recorder itself. SetUp creates all but record, so a record that is
    // still absent shows that the recorder did not run.
    std::string files;
    std::string work;
    std::string record;
    std::string recorder;
};

// --- Choosing the Action ---------------------------------------------------------------------------

TEST_F(LaunchTest, ExtensionIsFoundAnywhereInTheExtensionsText) {
    // The match is a plain, case-sensitive search in the whole text, not word by word. In "gpe
    // GPE", "e G" is found at position 2, across the blank, while "Gpe" occurs nowhere. The empty
    // extension is found in any text, but a missing one matches nothing, so the two must be kept
    // apart.
    model.config.actions = {action("gpe GPE", "2", "", "runner")};
    struct Case {
        std::optional<std::string> extension;
        bool applies;
    };
    const Case cases[] = {
        {"gpe", true}, {"GPE", true}, {"pe", true},    {"E", true},   {"e G", true},
        {"", true},    {"Gpe", false}, {"gpe2", false}, {std::nullopt, false},
    };
    for (const Case& c : cases) {
        const Action* chosen = choose_action(c.extension);
        EXPECT_EQ(chosen != nullptr, c.applies) << "extension \"" << c.extension.value_or("(none)") << "\"";
    }
}

// A type counts only if it is exactly "1", "2" or "3". "3 " and "02" would pass if the text were
// read as a number, so they show that it is compared as it stands. For "jpg", the types "2" and
// "1" are valid, the later one wins, and "4", "" and "3 " behind it change nothing.
TEST_F(LaunchTest, LastApplicableActionWinsAndInvalidTypesNeverApply) {
    model.config.actions = {
        action("png jpg", "2", "", "first"), action("jpg", "1", "", "second"), action("jpg", "4", "", "bad4"),
        action("jpg", "", "", "empty"),      action("jpg", "3 ", "", "blank"), action("zip", "4", "", "zip4"),
        action("zip", "", "", "zipnone"),    action("zip", "02", "", "zip02"),
    };
    struct Case {
        std::string extension;
        const char* executable;  // of the chosen Action; nullptr when none applies
    };
    const Case cases[] = {
        {"png", "first"},   // only the first applies
        {"jpg", "second"},  // the later valid one wins over the first; the invalid ones after it never apply
        {"n", "first"},     // only "png jpg" holds an n
        {"zip", nullptr},   // matched only by invalid types
        {"", "second"},     // the empty extension is in every text: the last valid Action
    };
    for (const Case& c : cases) {
        const Action* chosen = choose_action(c.extension);
        if (!c.executable) {
            EXPECT_EQ(chosen, nullptr) << "extension " << c.extension;
        } else {
            // Stops the test before the pointer is used, since a missing Action would otherwise
            // crash the whole run.
            ASSERT_NE(chosen, nullptr) << "extension " << c.extension;
            EXPECT_EQ(chosen->executable, c.executable) << "extension " << c.extension;
        }
    }
}

TEST_F(LaunchTest, BookmarkActionsCountOnlyInTheBookmarkLayer) {
    model.config.actions = {action("gpe png", "2", "", "global")};
    // The invalid Action comes last in the Bookmark's list, so "last one wins" alone would pick
    // it. The validity check has to come first for "bookmark" to be chosen.
    open_bookmark_layer({action("gpe", "1", "", "bookmark"), action("gpe", "9", "", "invalid")});
    struct Case {
        int layer;
        std::string extension;
        const char* executable;
    };
    const Case cases[] = {
        {kBookmarkLayer, "gpe", "bookmark"},  // the Bookmark's own Action beats the global one
        {kBookmarkLayer, "png", "global"},    // none of the Bookmark's applies: the global list
        {kFileManagerLayer, "gpe", "global"}, {kGroupLayer, "gpe", "global"},
        {kTopLayer, "gpe", "global"},         {kContextLayer, "gpe", "global"},
    };
    for (const Case& c : cases) {
        // Only the layer changes between the cases. The record of the listed Bookmark stays set,
        // so the global result in the other layers is down to the layer alone.
        model.shell.current_layer = c.layer;
        const Action* chosen = choose_action(c.extension);
        ASSERT_NE(chosen, nullptr) << "layer " << c.layer << " extension " << c.extension;
        EXPECT_EQ(chosen->executable, c.executable) << "layer " << c.layer << " extension " << c.extension;
    }
}

// The user opened Bookmark A, went back to the group layer with SELECT and moved onto Bookmark B
// without opening it: the files listed are still A's, and so are the Actions.
TEST_F(LaunchTest, TheActionsAreThoseOfTheBookmarkTheLayerLists) {
    model.config.actions = {action("gpe", "2", "", "global")};
    Group group;
    group.bookmark.resize(2);
    group.bookmark[0].name = "A";
    group.bookmark[0].action = {action("gpe", "2", "", "A's program")};
    group.bookmark[1].name = "B";
    group.bookmark[1].action = {action("gpe", "2", "", "B's program")};
    model.config.groups.push_back(std::move(group));
    Menu& groups = model.skin.layers[kGroupLayer].menu[0];
    model.shell.current_layer = kBookmarkLayer;
    // Whatever opening the group logs to stderr is caught and dropped, as this test looks only at
    // the Actions.
    testing::internal::CaptureStderr();
    open_group(0, 0);
    testing::internal::GetCapturedStderr();
    // Both Bookmarks must be in the list, or selecting position 1 below would not stand for moving
    // onto B and the case would prove nothing.
    ASSERT_EQ(listing_of(groups).content.size(), 2u);

    struct Case {
        const char* selection;
        int selected_index;
        const char* executable;
    };
    const Case cases[] = {
        {"on A", 0, "A's program"},
        {"on B", 1, "A's program"},
        {"beyond the list", 7, "A's program"},
    };
    for (const Case& c : cases) {
        listing_of(groups).selected_index = c.selected_index;
        const Action* chosen = choose_action("gpe");
        ASSERT_NE(chosen, nullptr) << c.selection;
        EXPECT_EQ(chosen->executable, c.executable) << "group layer's selection " << c.selection;
    }

    // A record that names no Bookmark falls back on the global list without reading past any list.
    for (const Listed& listed : {Listed{0, 5, {}}, Listed{3, 0, {}}, Listed{}}) {
        // With one Group of two Bookmarks in the config, {0, 5} names a Bookmark past the end and
        // {3, 0} a Group past the end. The layer is still the Bookmark layer, so the indices
        // themselves have to be checked.
        model.listed = listed;
        EXPECT_EQ(choose_action("gpe")->executable, "global") << listed.group << " " << listed.bookmark;
    }
}

TEST_F(LaunchTest, NothingApplicableLogsUndefinedAndReturns) {
    struct Case {
        const char* what;
        std::vector<Action> actions;
        std::string filename;
        std::string kind;  // as the dialog names it
    };
    const Case cases[] = {
        {"no extension", {action("run gpe", "1")}, "readme", "files without an extension"},
        {"no actions", {}, "game.gpe", "\".gpe\" files"},
        {"only invalid types match", {action("gpe", "4"), action("gpe", "")}, "game.gpe", "\".gpe\" files"},
        {"no extension matches", {action("png", "1")}, "notes.txt", "\".txt\" files"},
    };
    // The child tells which questions it was asked.
    model.prompts.yes_no = [](const std::string& title, const std::string& message) {
        // This runs in the child, which inherited the handler through fork. Writing to stderr puts
        // the question in the same file as the log, so the expected text also fixes their order:
        // the log line first, then the dialog.
        std::fprintf(stderr, "asked %s: %s|\n", title.c_str(), message.c_str());
        return true;
    };
    for (const Case& c : cases) {
        model.config.actions = c.actions;
        const ContentItem item = file_item(files, c.filename);
        const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });
        EXPECT_EQ(run.status, 99) << c.what;
        EXPECT_EQ(run.err, "Action for this filetype is undefined.\nasked NO PROGRAM: No program is set for\n " +
                               c.kind + ".\n B=OK|\n")
            << c.what;
    }
}

// --- Quoting and the return script -------------------------------------------------------------------

TEST_F(LaunchTest, ShellQuoteEscapesTheFourCharactersSpecialInDoubleQuotes) {
    struct Case {
        std::string path;
        std::string word;
    };
    // Between double quotes the shell still acts on the quote, the dollar sign, the backquote and
    // the backslash, so just these get a backslash in front. Blanks, semicolons and even a newline
    // stay as they are. A path made of a backslash and a quote becomes six characters: the opening
    // quote, two backslashes, a backslash with the quote, and the closing quote.
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a b;c|d&e'f*g?h~i#j(k)l<m>n!o", "\"a b;c|d&e'f*g?h~i#j(k)l<m>n!o\""},
        {"\"", "\"\\\"\""},
        {"$HOME", "\"\\$HOME\""},
        {"`id`", "\"\\`id\\`\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"\\\"", "\"\\\\\\\"\""},
        {"line\nfeed", "\"line\nfeed\""},
    };
    for (const Case& c : cases) EXPECT_EQ(shell_quote(c.path), c.word) << c.path;
}

TEST_F(LaunchTest, ReturnScriptIsFiveLines) {
    // The command line goes in unchanged, as its caller has already quoted the file; quoting it
    // again would turn the program and its arguments into one word. The base directory comes in
    // raw and is quoted here. The cd has to precede the last line, which starts the front-end by a
    // relative path, and exec lets it replace the shell instead of running beneath it.
    EXPECT_EQ(return_script_text("/usr/bin/player -f \"/m/a\\\"b \\$c\"", "/home/base $x"),
              "#!/bin/sh\n"
              "/usr/bin/player -f \"/m/a\\\"b \\$c\"\n"
              "echo Returning...\n"
              "cd \"/home/base \\$x\"\n"
              "exec ./quillmate\n");
}

// --- The three kinds, with a name the shell would otherwise read --------------------------------------

TEST_F(LaunchTest, KindOneRunsTheFileItselfInItsFolder) {
    const std::string file = files + "/" + kHostileName;
    write_executable(file, recorder_script(record));
    // The execpath and executable are filled in although kind 1 uses neither. The record would
    // give them away: it must show the file's own folder, the file as $0 and no further argument.
    model.config.actions = {action("run", "1", work, recorder)};
    const ContentItem item = file_item(files, kHostileName);
    const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lines_of(read_file(record)), (std::vector<std::string>{canonical(files), file}));
}

TEST_F(LaunchTest, KindTwoRunsTheProgramWithTheFileInExecpath) {
    write_file(files + "/" + kHostileName, "data");
    // Here the file is plain data and the recorder is the program. The record must hold exactly
    // three lines: the execpath, the program and the file. A name split at a blank or expanded by
    // a shell would give more or different lines.
    model.config.actions = {action("run", "2", work, recorder)};
    const ContentItem item = file_item(files, kHostileName);
    const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(lines_of(read_file(record)),
              (std::vector<std::string>{canonical(work), recorder, files + "/" + kHostileName}));
}

TEST_F(LaunchTest, KindThreeRunsTheReturnScriptWhichStartsTheFrontEndAgain) {
    // A base directory the shell would read specially too.
    const std::string home = base / "base $HOME `x`";
    // The base directory moves to a folder of its own, so the return script and the front-end are
    // looked for there and not in base.
    model.paths.base_dir = home;
    const std::string script = home + "/helper/return.sh";
    write_executable(script, "old text that is longer than the new script will be, to show it is emptied\n"
                             "old text that is longer than the new script will be, to show it is emptied\n"
                             "old text that is longer than the new script will be, to show it is emptied\n"
                             "old text that is longer than the new script will be, to show it is emptied\n",
                     fs::perms(0750));
    const std::string returned = base / "returned";
    write_executable(home + "/quillmate", "#!/bin/sh\npwd -P > '" + returned + "'\n");
    write_file(files + "/" + kHostileName, "data");
    model.config.actions = {action("run", "3", work, recorder)};

    const ContentItem item = file_item(files, kHostileName);
    const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });

    // The quoted form is spelled out instead of being built with shell_quote, so an error in that
    // function cannot cancel itself out here.
    const std::string quoted_file = "\"" + base.path() +
                                    "/files dir/q\\\"uote \\$HOME \\`echo hi\\` back\\\\slash;semi.run\"";
    // The Action's program goes into the command line as it is, while the file is quoted.
    const std::string command_line = recorder + " " + quoted_file;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "command: " + command_line + "\n");
    EXPECT_EQ(run.out, "Returning...\n");
    EXPECT_EQ(read_file(script), "#!/bin/sh\n" + command_line + "\necho Returning...\ncd \"" + base.path() +
                                     "/base \\$HOME \\`x\\`\"\nexec ./quillmate\n");
    EXPECT_EQ(fs::status(script).permissions(), fs::perms(0750)) << "the script's permission bits are kept";
    EXPECT_EQ(lines_of(read_file(record)),
              (std::vector<std::string>{canonical(work), recorder, files + "/" + kHostileName}));
    EXPECT_EQ(lines_of(read_file(returned)), (std::vector<std::string>{canonical(home)}));
}

// A link at helper/return.sh (to a script the user keeps elsewhere) is replaced by the new script;
// the file it leads to is never written.
TEST_F(LaunchTest, ALinkedReturnScriptIsReplacedNotWrittenThrough) {
    const std::string target = base / "elsewhere/shared.sh";
    const std::string kept = "#!/bin/sh\n# the user's own script\n";
    // The mode 0750 differs from the helper's default of 0755, so the checks below can tell bits
    // carried over to the new script from bits that were merely set anew.
    write_executable(target, kept, fs::perms(0750));
    const std::string script = base / "helper/return.sh";
    fs::create_directories(base / "helper");
    fs::create_symlink(target, script);
    // The script ends by running this program. Without it the exec in the script would fail and
    // the child's status would not be 0.
    write_executable(base / "quillmate", "#!/bin/sh\n");
    const std::string fp = files + "/game.run";
    write_file(fp, "data");
    model.config.actions = {action("run", "3", work, recorder)};
    const ContentItem item = file_item(files, "game.run");
    const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(target), kept) << "the link's target is untouched";
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0750));
    EXPECT_FALSE(fs::is_symlink(script));
    EXPECT_EQ(read_file(script), return_script_text(recorder + " \"" + fp + "\"", base.path()));
    EXPECT_EQ(fs::status(script).permissions(), fs::perms(0750)) << "the permission bits the script had";
    EXPECT_EQ(lines_of(read_file(record)), (std::vector<std::string>{canonical(work), recorder, fp}));
    std::vector<std::string> helper;
    for (const auto& entry : fs::directory_iterator(base / "helper")) helper.push_back(entry.path().filename());
    EXPECT_EQ(helper, std::vector<std::string>{"return.sh"}) << "no temporary file is left beside it";
}

// Launched, the return script would be rewritten to run itself, and each level would start the
// front-end again on its way back. Whether it is the file, the Action's program or a link to it, the
// launch is refused with an error shown, and nothing is written or run.
TEST_F(LaunchTest, TheReturnScriptIsNeverLaunched) {
    const std::string script = base / "helper/return.sh";
    const std::string original = "#!/bin/sh\necho the installed script\n";
    // The script has its execute bits, so the refusals below cannot come from missing permission;
    // they have to come from recognising the file.
    write_executable(script, original);
    write_executable(base / "quillmate", "#!/bin/sh\n");
    fs::create_symlink(script, files + "/loop.sh");
    write_file(files + "/game.run", "data");
    struct Case {
        const char* what;
        ContentItem item;
        Action chosen;
    };
    // Should a launch go through, each of these runs a program that ends: the bundled ".sh" Action
    // (/bin/sh, kind 3) would start processes without end.
    const Case cases[] = {
        {"the launched file, kind 3", file_item(base / "helper", "return.sh"), action("sh", "3", work, recorder)},
        {"the launched file, run itself", file_item(base / "helper", "return.sh"), action("sh", "1")},
        {"the launched file, through a link", file_item(files, "loop.sh"), action("sh", "3", work, recorder)},
        {"the Action's program", file_item(files, "game.run"), action("run", "2", work, script)},
        {"the Action's program, named from execpath", file_item(files, "game.run"),
         action("run", "2", base.path(), "helper/return.sh")},
    };
    // The child tells which questions it was asked.
    model.prompts.yes_no = [](const std::string& title, const std::string& message) {
        std::fprintf(stderr, "asked %s: %s\n", title.c_str(), message.c_str());
        return true;
    };
    for (const Case& c : cases) {
        model.config.actions = {c.chosen};
        const ChildRun run = run_in_child(base, [&] { launch_file(c.item, file_extension(c.item.filename())); });
        EXPECT_EQ(run.status, 99) << c.what << ": the launch returned\n" << run.err;
        EXPECT_NE(run.err.find("would run the return script, nothing launched\n"), std::string::npos)
            << c.what << "\n" << run.err;
        EXPECT_NE(run.err.find("asked ERROR: Cannot launch:"), std::string::npos) << c.what << "\n" << run.err;
        // A kind 3 launch logs its command line before the script is written, so the absence of
        // that line shows that the refusal comes earlier still.
        EXPECT_EQ(run.err.find("command: "), std::string::npos) << c.what;
        EXPECT_EQ(read_file(script), original) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_FALSE(fs::exists(record)) << c.what;
    }
}

// --- Failures ------------------------------------------------------------------------------------

TEST_F(LaunchTest, FailedLaunchesLogTheirRowAndReturn) {
    const std::string missing = base / "no such dir";
    const std::string fp = files + "/game.run";
    write_file(fp, "not a program");  // not executable
    const std::string script = base / "helper/return.sh";
    write_executable(script, "#!/bin/sh\n");
    const std::string gone = base / "bin/gone";
    struct Case {
        const char* what;
        Action chosen;
        std::string log;
    };
    // The first two cases are caught by checks, so the log has a single line and not even the
    // missing execpath is mentioned. With neither execpath nor executable, the change of folder
    // fails, is logged, and the exec is tried all the same. A folder carries execute bits and
    // passes the check, so only the exec itself turns it down. The logged execl text names the
    // file twice, not the program.
    const Case cases[] = {
        // What can be told before the exec is: nothing is tried.
        {"kind 1, the file is no program", action("run", "1"),
         "Error - " + fp + " cannot be launched: It may not be executed (Permission denied), nothing launched\n"},
        {"kind 2, no such program, no such execpath", action("run", "2", missing, gone),
         "Error - " + fp + " cannot be launched: " + gone + ": No such file or directory, nothing launched\n"},
        {"kind 2, neither execpath nor executable", action("run", "2"),
         "Error - chdir()\nError - execl(" + fp + "," + fp + ",NULL) - 1\n"},
        {"kind 2, the program is a folder", action("run", "2", work, work),
         "Error - execl(" + fp + "," + fp + ",NULL) - 1\nError - " + fp +
             " cannot be launched: Permission denied, nothing launched\n"},
    };
    for (const Case& c : cases) {
        model.config.actions = {c.chosen};
        const ContentItem item = file_item(files, "game.run");
        const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });
        EXPECT_EQ(run.status, 99) << c.what;
        EXPECT_EQ(run.err, c.log) << c.what;
    }
}

// A launch that cannot happen says why in a dialog, and is not put among the recent files: what
// can be told before the front-end gives its process over (the file there, the program's execute
// bit, the return script written and executable) stops it first; an exec that still fails puts
// the recent list and the file's count back.
TEST_F(LaunchTest, ALaunchThatCannotHappenIsToldAndNotRemembered) {
    const std::string fp = files + "/game.gpe";
    struct Case {
        const char* what;
        Action chosen;
        std::function<void()> prepare;
        std::string reason;
    };
    const std::string helper = base / "helper";
    // The cases run in this order on the same tree and build on each other. The one with a script
    // that is not executable writes no game file of its own: it needs the one left by the case
    // before it, and must clear away the plain file that case put in the helper folder's place.
    const Case cases[] = {
        {"kind 1 without the execute bit", action("gpe", "1"), [&] { write_file(fp, "data"); },
         "It may not be executed (Permission denied)"},
        {"a game run as a command without the execute bit", action("gpe", "3", work, "command"),
         [&] {
             write_file(fp, "data");
             // The return script is in place and executable, which leaves the game file's own
             // missing execute bit as the one reason for the refusal.
             write_executable(helper + "/return.sh", "");
         },
         "It may not be executed (Permission denied)"},
        {"the file gone", action("gpe", "1"), [&] { fs::remove(fp); }, "No such file or directory"},
        {"the return script cannot be written", action("gpe", "3", work, recorder),
         [&] {
             write_file(fp, "data");
             fs::remove_all(helper);
             write_file(helper, "");  // a file where its folder should be
         },
         "Writing helper/return.sh failed: Not a directory"},
        {"the return script written but not executable", action("gpe", "3", work, recorder),
         [&] {
             fs::remove_all(helper);
             fs::create_directories(helper);
         },
         "helper/return.sh may not be executed (Permission denied)"},
        {"the exec fails all the same", action("gpe", "2", work, work), [&] { write_file(fp, "data"); },
         "Permission denied"},
        // The program runs from its execpath's folder, a relative one in the base directory.
        {"a program by its bare name, not in its execpath", action("gpe", "2", work, "missing"),
         [&] { write_file(fp, "data"); }, work + "/missing: No such file or directory"},
        {"a program by its bare name, not in a relative execpath", action("gpe", "2", "work dir", "missing"),
         [&] { write_file(fp, "data"); }, work + "/missing: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        model.config.actions = {c.chosen};
        const ContentItem item = file_item(files, "game.gpe");
        const ChildRun run = run_in_child(base, [&] {
            // The prompts are scripted inside the child, because that is where the dialog is
            // asked. What they note stays in the child's memory, so the two counts are printed and
            // the parent compares the text: one question asked, and no expected one left over.
            ScriptedPrompts prompts;
            prompts.yes_no("CANNOT LAUNCH", true, "Cannot launch:\n " + fp + "\n " + c.reason + ".\n B=OK");
            launch_file(item, file_extension(item.filename()));
            std::printf("%zu asked, %zu pending", prompts.asked().size(), prompts.pending());
        });
        EXPECT_EQ(run.status, 99) << run.err;
        EXPECT_EQ(run.out, "1 asked, 0 pending") << run.err;
        // Changes the child made in memory ended with it, so these two checks can see only what it
        // left on disk.
        EXPECT_TRUE(read_played(PlayedKind::Recent).empty());
        EXPECT_EQ(play_count_of(fp).times, 0);
    }
}

TEST_F(LaunchTest, KindThreeGoesOnWhereItIsWhenExecpathFails) {
    const std::string missing = base / "no such dir";
    // The script must already exist with its execute bits. The launch fills in the text and keeps
    // the mode, whereas a script it creates itself is not executable and would end the launch.
    write_executable(base / "helper/return.sh", "");
    write_executable(base / "quillmate", "#!/bin/sh\n");
    const std::string fp = files + "/game.run";
    write_file(fp, "data");
    model.config.actions = {action("run", "3", missing, recorder)};
    const ContentItem item = file_item(files, "game.run");
    const ChildRun run = run_in_child(base, [&] {
        // The change of folder happens in the child, so the test process stays where it was. The
        // program must then be recorded in this folder, since the failed change to the execpath
        // leaves the child where it stood.
        if (chdir(work.c_str()) != 0) _exit(98);
        launch_file(item, file_extension(item.filename()));
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "command: " + recorder + " \"" + fp + "\"\nError - chdir(" + missing + ")\n");
    EXPECT_EQ(lines_of(read_file(record)), (std::vector<std::string>{canonical(work), recorder, fp}));
}

TEST_F(LaunchTest, ARelativeExecpathIsTakenFromTheBaseDirectoryWhereverTheScanLeftUs) {
    write_executable(base / "helper/return.sh", "");
    write_executable(base / "quillmate", "#!/bin/sh\n");
    const std::string fp = files + "/game.run";
    write_file(fp, "data");
    // Both kinds that use an execpath are tried. "work dir" exists below base but not below files,
    // where the child starts, so resolving it against the current folder would fail with a chdir
    // error.
    for (const char* type : {"2", "3"}) {
        model.config.actions = {action("run", type, "work dir", recorder)};
        const ContentItem item = file_item(files, "game.run");
        // A scan leaves the working directory in the last folder it entered.
        const ChildRun run = run_in_child(base, [&] {
            if (chdir(files.c_str()) != 0) _exit(98);
            launch_file(item, file_extension(item.filename()));
        });
        EXPECT_EQ(run.status, 0) << "kind " << type << ": " << run.err;
        EXPECT_EQ(run.err.find("Error - chdir"), std::string::npos) << "kind " << type << ": " << run.err;
        EXPECT_EQ(lines_of(read_file(record)), (std::vector<std::string>{canonical(work), recorder, fp}))
            << "kind " << type;
    }
}

TEST_F(LaunchTest, CreatedReturnScriptIsNotExecutableSoTheLaunchFails) {
    fs::create_directories(base / "helper");
    const std::string fp = files + "/game.run";
    write_file(fp, "data");
    model.config.actions = {action("run", "3", work, recorder)};
    const ContentItem item = file_item(files, "game.run");
    const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });
    const std::string command_line = recorder + " \"" + fp + "\"";
    EXPECT_EQ(run.status, 99);
    // The order of the log follows the order of the steps: the command line is logged, the script
    // is written, and only then is its execute bit checked. That is why the finished script is
    // still there after the refusal.
    EXPECT_EQ(run.err, "command: " + command_line + "\nError - " + fp +
                           " cannot be launched: helper/return.sh may not be executed (Permission denied), nothing "
                           "launched\n");
    const std::string script = base / "helper/return.sh";
    EXPECT_EQ(read_file(script), return_script_text(command_line, base.path()));
    // 0111 picks out the execute bits of owner, group and others; none of the three may be set.
    EXPECT_EQ(fs::status(script).permissions() & fs::perms(0111), fs::perms::none);
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(LaunchTest, KindThreeRefusalsWriteNoScriptAndRunNothing) {
    const std::string fp = files + "/game.run";
    write_file(fp, "data");
    // The file name alone is kPathMax characters long, so with the folder in front the command
    // line cannot fit a buffer of that size, whatever the length of base.
    const std::string long_program = base / std::string(kPathMax, 'p');
    struct Case {
        const char* what;
        Action chosen;
        bool make_helper;
        std::string log_start;
    };
    const Case cases[] = {
        {"no executable", action("run", "3", work, ""), true,
         "Error - execl( \"" + fp + "\", \"" + fp + "\",NULL) - 1\n"},
        {"command line longer than its buffer", action("run", "3", work, long_program), true, "Error - command line"},
        {"return script cannot be written", action("run", "3", work, recorder), false,
         "command: " + recorder + " \"" + fp + "\"\nError - fopen(" + base.path() + "/helper/return.sh"},
    };
    for (const Case& c : cases) {
        // Each case starts without a helper folder, so a script found afterwards can only be its
        // own. Where make_helper is false, the folder stays away and opening the script for
        // writing has to fail.
        fs::remove_all(base / "helper");
        if (c.make_helper) fs::create_directories(base / "helper");
        model.config.actions = {c.chosen};
        const ContentItem item = file_item(files, "game.run");
        const ChildRun run = run_in_child(base, [&] {
            launch_file(item, file_extension(item.filename()));
            // The launch must not have gone on to execpath.
            char cwd[4096];
            // Reached only if the launch returned. 97 instead of 99 tells the parent that the
            // working directory had already been changed to the execpath. getcwd gives a path
            // without links, so it is compared with the canonical one.
            if (getcwd(cwd, sizeof cwd) && std::string(cwd) == canonical(work)) _exit(97);
        });
        EXPECT_EQ(run.status, 99) << c.what;
        // Only the beginning of the log is compared; what follows it is left open and shown when
        // the check fails.
        EXPECT_EQ(run.err.substr(0, c.log_start.size()), c.log_start) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.find("Error - execl(" + recorder), std::string::npos) << c.what;
        EXPECT_FALSE(fs::exists(base / "helper/return.sh")) << c.what;
        EXPECT_FALSE(fs::exists(record)) << c.what;
    }
}

TEST_F(LaunchTest, ReturnScriptPathLongerThanItsBufferIsRefused) {
    // The text "/helper/return.sh" has 17 characters, so the last folder name gets kPathMax - 17.
    // Together they make kPathMax, and base with its slash comes on top, so the script's path is
    // too long however short base is.
    model.paths.base_dir = base / std::string(kPathMax - std::string("/helper/return.sh").size(), 'b');
    const std::string fp = files + "/game.run";
    write_file(fp, "data");
    model.config.actions = {action("run", "3", work, recorder)};
    const ContentItem item = file_item(files, "game.run");
    const ChildRun run = run_in_child(base, [&] { launch_file(item, file_extension(item.filename())); });
    EXPECT_EQ(run.status, 99);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the log begins with the text.
    EXPECT_EQ(run.err.rfind("Error - return script path", 0), 0u) << run.err;
}

}  // namespace
