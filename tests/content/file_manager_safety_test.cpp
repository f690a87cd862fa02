// The file manager acts only on what the user was asked about: the entry of the question, in the
// folders the user saw, even when they are swapped while the question is shown or while the
// utility starts; a copy killed with the front-end leaves no utility running and its folder is
// taken away by the next listing; the installation's own files are asked about twice.
#include "content/copy_folder.h"
#include "content/file_manager.h"
#include "content/file_manager_fixture.h"
#include "content/folder_scan.h"
#include "support/scripted_prompts.h"
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileSafetyTest : public FileManagerTest {
protected:
    // The folders of the swap tests as each row starts: scratch/victim and X/victim, into and Y
    // empty, with what an earlier row left (links, folders moved aside, and those named) gone.
    void lay_out_swap_folders(const std::vector<std::string>& also_gone = {}) const {
        const std::string scratch = base / "scratch", into = base / "into";
        std::vector<std::string> gone{scratch, scratch + ".real", into, into + ".real", base / "X", base / "Y"};
        gone.insert(gone.end(), also_gone.begin(), also_gone.end());
        for (const std::string& f : gone) {
            if (fs::is_symlink(f)) fs::remove(f);
            fs::remove_all(f);
        }
        write_file(scratch + "/victim", "seen");
        write_file(base / "X/victim", "in X");
        make_folder(into);
        make_folder(base / "Y");
    }
    // Runs an operation of pane 0 (the destination pane 1), with the prompts given.
    static void run(const char* operation) {
        const std::string what = operation;
        if (what == "delete") delete_item(named(kPanes, 0));
        if (what == "copy") copy_item(named(kPanes, 0), named(kPanes, 1));
        if (what == "move") move_item(named(kPanes, 0), named(kPanes, 1));
        if (what == "rename") rename_item(named(kPanes, 0));
        if (what == "new folder") new_folder(named(kPanes, 0));
    }

    static const char* title_of(const std::string& operation) {
        if (operation == "delete") return "CONFIRM DELETE";
        if (operation == "copy") return "CONFIRM COPY";
        return "CONFIRM MOVE";
    }
};

// Waits until a status changed now would carry a later time than the entry's: the file system's
// clock moves in ticks of a few milliseconds, and a file made within the same tick, with the inode
// number of the one removed, would look like it.
void let_the_clock_move_past(const std::string& entry) {
    struct stat then {};
    ASSERT_EQ(lstat(entry.c_str(), &then), 0);
    const std::string probe = fs::path(entry).parent_path().parent_path() / "clock probe";
    for (int i = 0; i < 1000; ++i) {
        write_file(probe, "");
        struct stat now {};
        ASSERT_EQ(stat(probe.c_str(), &now), 0);
        fs::remove(probe);
        if (now.st_ctim.tv_sec != then.st_ctim.tv_sec || now.st_ctim.tv_nsec != then.st_ctim.tv_nsec) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the file system's clock does not move";
}

// What stands under a name after the question was built: something else than the entry asked
// about. The operation must refuse it and leave it, and everything else, as it is.
struct Replacement {
    const char* what;
    std::function<void(const std::string& at, const std::string& elsewhere)> make;
};

const std::vector<Replacement>& replacements() {
    static const std::vector<Replacement> all = {
        {"a folder of photos in place of the file",
         [](const std::string& at, const std::string&) {
             fs::remove_all(at);
             for (const char* photo : {"photo1.jpg", "photo2.jpg", "photo3.jpg"}) write_file(at + "/" + photo, "x\n");
         }},
        {"another file of the same name",
         [](const std::string& at, const std::string&) {
             fs::remove_all(at);
             write_file(at, "another file");
         }},
        {"a link to a file elsewhere",
         [](const std::string& at, const std::string& elsewhere) {
             fs::remove_all(at);
             fs::create_symlink(elsewhere + "/precious", at);
         }},
    };
    return all;
}

// The reproduction and its kin: with the question shown, the name comes to stand for
// another entry; B then removes, copies or moves nothing, and says so.
TEST_F(FileSafetyTest, OnlyTheEntryAskedAboutIsActedOn) {
    const std::string scratch = base / "scratch";
    const std::string into = base / "into";
    const std::string elsewhere = base / "elsewhere";
    for (const char* operation : {"delete", "copy", "move"}) {
        for (const char* kind : {"file", "folder"}) {
            for (const Replacement& replacement : replacements()) {
                SCOPED_TRACE(testing::Message() << operation << " a " << kind << ", then " << replacement.what);
                for (const std::string& f : {scratch, into, elsewhere}) fs::remove_all(f);
                if (std::string(kind) == "file")
                    write_file(scratch + "/victim", "asked about");
                else
                    write_file(scratch + "/victim/inner", "asked about");
                write_file(elsewhere + "/precious", "precious");
                make_folder(into);
                open(0, scratch);
                open(1, into);
                select(0, "victim");
                select(1, ".");
                std::map<std::string, std::string> after_the_swap;
                ScriptedPrompts prompts;
                prompts.yes_no(title_of(operation), true, "", [&] {
                    let_the_clock_move_past(scratch + "/victim");
                    replacement.make(scratch + "/victim", elsewhere);
                    after_the_swap = tree(base.path());
                });
                prompts.yes_no("ERROR", true, scratch + "/victim\n changed meanwhile");
                const std::string log = quiet([&] { run(operation); });
                EXPECT_NE(log.find(std::string("*** ERROR - ") + operation + " refused: "), std::string::npos) << log;
                EXPECT_EQ(tree(base.path()), after_the_swap) << "nothing was removed, copied or moved";
            }
        }
    }
}

// A rename looks again after the name was typed: the entry must still be the one selected.
TEST_F(FileSafetyTest, ARenameActsOnlyOnTheEntrySelected) {
    const std::string scratch = base / "scratch";
    write_file(scratch + "/victim", "selected");
    open(0, scratch);
    select(0, "victim");
    std::map<std::string, std::string> after_the_swap;
    ScriptedPrompts prompts;
    prompts.text("victim", "renamed", [&] {
        let_the_clock_move_past(scratch + "/victim");
        fs::remove(scratch + "/victim");
        write_file(scratch + "/victim/photo1.jpg", "x\n");
        after_the_swap = tree(base.path());
    });
    prompts.yes_no("ERROR", true, "changed meanwhile");
    quiet([] { rename_item(named(kPanes, 0)); });
    EXPECT_EQ(tree(base.path()), after_the_swap);
}

// The folders the user saw swapped while the question is shown or the name is typed, for a link to
// another folder or for another folder: every operation refuses, and neither the folder it leads
// to now nor the folder the user saw is changed.
TEST_F(FileSafetyTest, AFolderSwappedWhileAskingIsRefused) {
    const std::string scratch = base / "scratch";
    const std::string into = base / "into";
    const std::string x = base / "X";
    const std::string y = base / "Y";
    struct Swap {
        const char* what;
        void (*make)(const std::string& folder, const std::string& other);
    };
    const Swap swaps[] = {
        {"for a link", [](const std::string& folder, const std::string& other) {
             fs::rename(folder, folder + ".real");
             fs::create_directory_symlink(other, folder);
         }},
        {"for another folder", [](const std::string& folder, const std::string& other) {
             fs::rename(folder, folder + ".real");
             fs::copy(other, folder, fs::copy_options::recursive);
         }},
    };
    struct Case {
        const char* operation;
        bool swaps_destination;  // the destination folder, else the folder of the selected entry
    };
    const Case cases[] = {{"delete", false}, {"copy", true},   {"move", true},      {"move", false},
                          {"copy", false},   {"rename", false}, {"new folder", false}};
    for (const Swap& swap : swaps) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.operation << ", the "
                                            << (c.swaps_destination ? "destination" : "source") << " swapped "
                                            << swap.what);
            lay_out_swap_folders();
            open(0, scratch);
            open(1, into);
            select(0, "victim");
            select(1, ".");
            const std::string folder = c.swaps_destination ? into : scratch;
            const std::string other = c.swaps_destination ? y : x;
            std::map<std::string, std::string> after_the_swap;
            auto swap_now = [&] {
                swap.make(folder, other);
                after_the_swap = tree(base.path());
            };
            ScriptedPrompts prompts;
            const std::string operation = c.operation;
            if (operation == "rename")
                prompts.text("victim", "renamed", swap_now);
            else if (operation == "new folder")
                prompts.text("name me", "made", swap_now);
            else
                prompts.yes_no(title_of(operation), true, "", swap_now);
            prompts.yes_no("ERROR", true, "the folder " + folder + "\n was moved or replaced meanwhile.");
            const std::string log = quiet([&] { run(c.operation); });
            EXPECT_NE(log.find("refused: the folder " + folder), std::string::npos) << log;
            EXPECT_EQ(tree(base.path()), after_the_swap) << "nothing changed anywhere";
        }
    }
}

// A folder swapped after the last look, as the utility starts: the utility works in the folder the
// user saw all the same, and the folder the path leads to now is untouched.
TEST_F(FileSafetyTest, AFolderSwappedAsTheUtilityStartsIsNeverEntered) {
    const std::string scratch = base / "scratch";
    const std::string into = base / "into";
    const std::string x = base / "X";
    const std::string y = base / "Y";
    const std::string bin = base / "bin";
    struct Case {
        const char* operation;
        const char* utility;
        std::string swapped;  // the folder swapped for a link to the other
        std::string other;
        std::map<std::string, std::string> expected;  // what base holds then, apart from bin (files: the fixture's)
    };
    const std::string link_to_x = "-> " + x;
    const std::string link_to_y = "-> " + y;
    const Case cases[] = {
        {"delete", "rm", scratch, x,
         {{"/X", "/"}, {"/X/victim", "in X"}, {"/Y", "/"}, {"/files", "/"}, {"/into", "/"}, {"/scratch", link_to_x},
          {"/scratch.real", "/"}}},
        {"copy", "cp", into, y,
         {{"/X", "/"}, {"/X/victim", "in X"}, {"/Y", "/"}, {"/files", "/"}, {"/into", link_to_y}, {"/into.real", "/"},
          {"/into.real/victim", "seen"}, {"/scratch", "/"}, {"/scratch/victim", "seen"}}},
        {"new folder", "mkdir", scratch, x,
         {{"/X", "/"}, {"/X/victim", "in X"}, {"/Y", "/"}, {"/files", "/"}, {"/into", "/"}, {"/scratch", link_to_x},
          {"/scratch.real", "/"}, {"/scratch.real/made", "/"}, {"/scratch.real/victim", "seen"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        lay_out_swap_folders({bin});
        ASSERT_TRUE(wrap_utility(bin, c.utility,
                                 "mv '" + c.swapped + "' '" + c.swapped + ".real' && ln -s '" + c.other + "' '" +
                                     c.swapped + "'"));
        open(0, scratch);
        open(1, into);
        select(0, "victim");
        select(1, ".");
        ScriptedPrompts prompts;
        const std::string operation = c.operation;
        if (operation == "new folder")
            prompts.text("name me", "made");
        else
            prompts.yes_no(title_of(operation), true);
        quiet([&] { run(c.operation); });
        std::map<std::string, std::string> held = tree(base.path());
        for (auto it = held.begin(); it != held.end();) it = it->first.rfind("/bin", 0) == 0 ? held.erase(it) : ++it;
        EXPECT_EQ(held, c.expected);
    }
}

// A process that makes a copy folder and holds it, as a front-end in the middle of a copy does,
// until it is killed.
pid_t hold_copy_folder(const std::string& folder, const std::string& ready) {
    const pid_t child = fork();
    if (child == 0) {
        const HeldFolder destination(folder);
        const CopyFolder copy(destination);
        write_file(ready, copy.is_made() ? copy.name() : "");
        for (;;) pause();
    }
    return child;
}

bool wait_for_file(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0 && status.st_size > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Whether a process that is not this one's child (an orphan) ends within a few seconds: it is gone
// or a zombie. Its new parent reaps it; an emulator may offer no way to become that parent.
bool ends_soon(pid_t pid) {
    const std::string stat_file = "/proc/" + std::to_string(pid) + "/stat";
    for (int i = 0; i < 500; ++i) {
        std::ifstream stat(stat_file);
        std::string pid_field, name, state;
        if (!(stat >> pid_field >> name >> state) || state == "Z") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void end_process(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A front-end killed during a copy: its cp ends with it, the copy folder stays while any live
// front-end holds it, and the next listing of the destination takes it away, with one log line.
TEST_F(FileSafetyTest, ACopyKilledWithTheFrontEndIsCleanedUpByTheNextListing) {
    const std::string from = base / "from";
    const std::string into = base / "into";
    write_file(from + "/big", std::string(64 * 1024, 'b'));
    make_folder(into);
    // The cp starts copying, tells its process id and then waits as a long copy would.
    const std::string cp_pid = base / "cp.pid";
    ASSERT_TRUE(wrap_cp(base / "bin", "echo $$ >'" + cp_pid + "'\nexec /bin/sleep 60"));
    open(0, from);
    open(1, into);
    select(0, "big");
    select(1, ".");
    const pid_t front_end = fork();
    if (front_end == 0) {
        model.prompts.yes_no = [](const std::string&, const std::string&) { return true; };
        testing::internal::CaptureStderr();
        copy_item(named(kPanes, 0), named(kPanes, 1));
        _exit(0);
    }
    if (!wait_for_file(cp_pid)) {
        end_process(front_end);
        FAIL() << "the copy did not start";
    }
    const pid_t cp = std::stoi(read_file(cp_pid));

    // While the front-end lives its copy folder is listed and left alone.
    open(1, into);
    std::string copy_folder;
    for (const std::string& name : names(1))
        if (copy_folder_name(name)) copy_folder = name;
    EXPECT_FALSE(copy_folder.empty()) << "the copy folder is there while the copy runs";
    EXPECT_TRUE(exists(into + "/" + copy_folder + "/" + kCopyMarker));

    end_process(front_end);
    const bool cp_ended = ends_soon(cp);
    if (!cp_ended) kill(cp, SIGKILL);
    EXPECT_TRUE(cp_ended) << "the cp ends with the front-end";

    std::string log = quiet([&] { open_folder(1, into); });
    EXPECT_EQ(count_of(log, "*** REMOVED THE LEFTOVER OF AN UNFINISHED COPY: " + into + "/" + copy_folder + "\n"), 1u)
        << log;
    EXPECT_TRUE(tree(into).empty());
    EXPECT_FALSE(lists(1, copy_folder));
    log = quiet([&] { open_folder(1, into); });
    EXPECT_EQ(log.find("LEFTOVER"), std::string::npos) << "once";
}

// Only a folder of that name that holds the marker, whose lock nobody holds, is a leftover;
// anything else named so is the user's, or a copy that is still running, and stays.
TEST_F(FileSafetyTest, OnlyAbandonedCopyFoldersAreTakenAway) {
    const std::string into = base / "into";
    const std::string elsewhere = base / "elsewhere";
    const std::string marker = std::string("/") + kCopyMarker;
    write_file(into + "/.quillmate-copy-nomark/photo", "mine");
    write_file(into + "/.quillmate-copy-foldermark" + marker + "/inner", "mine");
    write_file(elsewhere + "/file", "mine");
    make_folder(into + "/.quillmate-copy-linkmark");
    fs::create_symlink(elsewhere + "/file", into + "/.quillmate-copy-linkmark" + marker);
    write_file(into + "/.quillmate-copy-file", "mine");
    write_file(elsewhere + "/abandoned" + marker, "");
    fs::create_directory_symlink(elsewhere + "/abandoned", into + "/.quillmate-copy-link");
    write_file(into + "/.quillmate-copy-dead" + marker, "");
    write_file(into + "/.quillmate-copy-dead/copy/part", "partial");

    // One held by a live process: a front-end copying into this folder.
    const pid_t holder = hold_copy_folder(into, base / "ready");
    const std::string live = wait_for_file(base / "ready") ? read_file(base / "ready") : "";
    if (live.empty()) {
        end_process(holder);
        FAIL() << "no copy folder was made";
    }

    auto expected = tree(into);
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.rfind("/.quillmate-copy-dead", 0) == 0 ? expected.erase(it) : ++it;
    const std::string log = quiet([&] { open_folder(0, into); });
    EXPECT_EQ(tree(into), expected);
    EXPECT_EQ(count_of(log, "LEFTOVER"), 1u) << log;
    EXPECT_TRUE(lists(0, live)) << "a copy still running is listed";
    end_process(holder);

    // Its holder gone, it is a leftover too.
    quiet([&] { open_folder(0, into); });
    EXPECT_FALSE(exists(into + "/" + live));
    EXPECT_TRUE(exists(into + "/.quillmate-copy-nomark/photo"));
    EXPECT_EQ(read_file(elsewhere + "/file"), "mine");
    EXPECT_TRUE(exists(elsewhere + "/abandoned" + marker));
}

// The utility of an operation ends with the front-end even when the front-end is killed, and
// starts in the folder it is given.
TEST(UtilityChild, StartsInTheFolderGivenAndEndsWithTheFrontEnd) {
    TempDir dir;
    write_file(dir / "held/inside", "");
    const HeldFolder held(dir / "held");
    EXPECT_EQ(run_utility({"/bin/sh", "-c", "test -f inside"}, held.fd()).status, 0);
    EXPECT_EQ(run_utility({"/bin/sh", "-c", "test -f inside"}).status, 1) << "without one, where it was";

    const std::string pid_file = dir / "pid";
    const pid_t front_end = fork();
    if (front_end == 0) {
        run_utility({"/bin/sh", "-c", "echo $$ >'" + pid_file + "'; exec /bin/sleep 60"});
        _exit(0);
    }
    if (!wait_for_file(pid_file)) {
        end_process(front_end);
        FAIL() << "the utility did not start";
    }
    const pid_t utility = std::stoi(read_file(pid_file));
    end_process(front_end);
    const bool ended = ends_soon(utility);
    if (!ended) kill(utility, SIGKILL);
    EXPECT_TRUE(ended) << "the utility ends with the front-end";
}

// The installation laid out in base/inst: its skin, configuration, helper and state folders and
// program. Removing, moving or renaming any of them, or a folder that holds them, asks a second
// question that names it; no to it changes nothing.
TEST_F(FileSafetyTest, TheInstallationsOwnFilesAreAskedAboutTwice) {
    const std::string outer = base / "outer";
    const std::string inst = outer + "/inst";
    const std::string into = base / "into";
    write_file(inst + "/skin/dusk/skin_quillmate.xml", "<skin/>");
    write_file(inst + "/conf_quillmate.xml", "<config/>");
    write_file(inst + "/helper/return.sh", "#!/bin/sh\n");
    write_file(inst + "/state/recent.txt", "");
    write_file(inst + "/quillmate", "program");
    write_file(inst + "/games/a.gpe", "");
    fs::create_directory_symlink(inst + "/skin", base / "link to skins");
    make_folder(into);
    model.paths.base_dir = inst;
    model.paths.skin_name = "dusk";
    model.paths.skin_dir = inst + "/skin/dusk";
    struct Entry {
        std::string folder;  // listed in pane 0
        const char* name;
        const char* named;  // what the second question names
    };
    const Entry protected_entries[] = {
        {inst, "skin", "the skins folder skin/"},
        {inst + "/skin", "dusk", "the skin in use, dusk"},
        {inst, "conf_quillmate.xml", "the configuration conf_quillmate.xml"},
        {inst, "helper", "the helper folder helper/"},
        {inst, "state", "the state folder state/"},
        {inst, "quillmate", "the program quillmate"},
        {outer, "inst", "the installation folder"},
    };
    for (const char* operation : {"delete", "move", "rename"}) {
        for (const Entry& entry : protected_entries) {
            SCOPED_TRACE(testing::Message() << operation << " " << entry.name);
            open(0, entry.folder);
            open(1, into);
            select(0, entry.name);
            select(1, ".");
            const auto before = tree(base.path());
            ScriptedPrompts prompts;
            if (std::string(operation) == "rename")
                prompts.text(entry.name, "renamed");
            else
                prompts.yes_no(title_of(operation), true);
            prompts.yes_no("CONFIRM AGAIN", false, std::string("This is ") + entry.named + ",\n");
            quiet([&] { run(operation); });
            ASSERT_EQ(prompts.asked().size(), 2u);
            EXPECT_NE(prompts.asked()[1].text.find(" " + entry.folder + "/" + entry.name + " anyway?\n"), std::string::npos)
                << "it names the entry: " << prompts.asked()[1].text;
            EXPECT_EQ(tree(base.path()), before);
        }
    }
    // A folder above the installation, and the program's own folder, are asked about too; a
    // copy, a link to a part and what merely lies in the installation are not.
    open(0, base.path());
    select(0, "outer");
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM DELETE", true).yes_no("CONFIRM AGAIN", false, "a folder that holds ");
        quiet([] { delete_item(named(kPanes, 0)); });
    }
    open(0, inst);
    open(1, into);
    select(0, "skin");
    select(1, ".");
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM COPY", true);
        quiet([] { copy_item(named(kPanes, 0), named(kPanes, 1)); });
    }
    EXPECT_TRUE(exists(into + "/skin/dusk/skin_quillmate.xml"));
    open(0, base.path());
    select(0, "link to skins");
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM DELETE", true);
        quiet([] { delete_item(named(kPanes, 0)); });
    }
    EXPECT_FALSE(exists(base / "link to skins"));
    open(0, inst + "/games");
    select(0, "a.gpe");
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM DELETE", true);
        quiet([] { delete_item(named(kPanes, 0)); });
    }
    EXPECT_FALSE(exists(inst + "/games/a.gpe"));
    // Yes to both: it is done.
    open(0, inst);
    select(0, "state");
    {
        ScriptedPrompts prompts;
        prompts.yes_no("CONFIRM DELETE", true).yes_no("CONFIRM AGAIN", true, "the state folder state/");
        quiet([] { delete_item(named(kPanes, 0)); });
    }
    EXPECT_FALSE(exists(inst + "/state"));
    EXPECT_TRUE(exists(inst + "/skin/dusk/skin_quillmate.xml"));
}

}  // namespace
