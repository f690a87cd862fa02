// The file manager's operations at their edges: a folder copied into a sibling whose name begins
// with its own, a kernel or file system without renameat2, and every system call of an operation
// failing in its turn, each time with the storage holding what it held or what the operation
// makes, and the user told when nothing was done.
#include "content/entry_placing.h"
#include "content/file_manager.h"
#include "content/file_manager_fixture.h"
#include "support/failing_calls.h"
#include "support/scripted_prompts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// "d" may go into "dd", "d2" or "d-old" beside it, never into "d" or "d/sub".
TEST_F(FileManagerTest, AFolderGoesIntoASiblingWhoseNameBeginsWithItsOwn) {
    for (const char* sibling : {"dd", "d2", "d-old"}) {
        for (const char* operation : {"copy", "move"}) {
            SCOPED_TRACE(testing::Message() << operation << " d into " << sibling);
            fs::remove_all(folder);
            write_file(folder + "/d/x", "x");
            fs::create_directories(folder + "/" + sibling);
            open(0, folder);
            open(1, folder + "/" + sibling);
            select(0, "d");
            select(1, ".");
            ScriptedPrompts prompts;
            const bool copying = operation[0] == 'c';
            prompts.yes_no(copying ? "CONFIRM COPY" : "CONFIRM MOVE", true);
            const std::string log = quiet([&] {
                if (copying)
                    copy_item(named(kPanes, 0), named(kPanes, 1));
                else
                    move_item(named(kPanes, 0), named(kPanes, 1));
            });
            EXPECT_EQ(read_file(folder + "/" + sibling + "/d/x"), "x") << log;
            EXPECT_EQ(exists(folder + "/d"), copying);
        }
    }
}

// The kinds of entry placed, onto a free name and onto a taken one.
void make_entry(const std::string& kind, const std::string& path) {
    if (kind == "file") write_file(path, "bytes of " + path);
    if (kind == "folder") write_file(path + "/inner", "inner");
}

// Where renameat2 is missing (ENOSYS: an old kernel) or refuses its flag (EINVAL: a file system
// without it), the entry is placed the other way, and a taken name is still never replaced.
TEST(PlaceEntryFallback, WithoutRenameat2AnEntryIsPlacedAndNothingReplaced) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    for (const int missing : {ENOSYS, EINVAL}) {
        for (const char* kind : {"file", "folder"}) {
            for (const char* there : {"nothing", "file", "folder"}) {
                SCOPED_TRACE(testing::Message() << std::strerror(missing) << ": " << kind << " onto " << there);
                TempDir dir;
                const std::string from = dir / "from";
                const std::string to = dir / "to";
                make_entry(kind, from);
                make_entry(there, to);
                const auto before = tree(dir.path());
                int result = -1;
                {
                    FailingCalls no_renameat2(SystemCall::Rename, 1, missing, dir.path());
                    result = place_entry(from, to);
                    EXPECT_TRUE(call_failed()) << "renameat2 was tried first";
                }
                if (std::string(there) == "nothing") {
                    EXPECT_EQ(result, 0) << std::strerror(result);
                    EXPECT_FALSE(exists(from));
                    EXPECT_EQ(std::string(kind) == "file" ? read_file(to) : read_file(to + "/inner"),
                              std::string(kind) == "file" ? "bytes of " + from : "inner");
                } else {
                    EXPECT_EQ(result, EEXIST) << std::strerror(result);
                    EXPECT_EQ(tree(dir.path()), before);
                }
            }
        }
    }
    // Any other answer of renameat2 is the answer: nothing is tried after it.
    TempDir dir;
    make_entry("file", dir / "from");
    const auto before = tree(dir.path());
    {
        FailingCalls refused(SystemCall::Rename, 1, EACCES, dir.path());
        EXPECT_EQ(place_entry(dir / "from", dir / "to"), EACCES);
    }
    EXPECT_EQ(tree(dir.path()), before);
}

// The way without renameat2, each of its calls failing in turn: the entry is placed, or both
// names are as they were.
TEST(PlaceEntryFallback, EachFailingCallOfTheClaimingWayLeavesBothNamesAsTheyWere) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    for (const char* kind : {"file", "folder"}) {
        long long calls[16] = {};
        {
            TempDir dir;
            make_entry(kind, dir / "from");
            FailingCalls counting(dir.path());
            ASSERT_EQ(place_entry(dir / "from", dir / "to", Placing::Claiming), 0);
            for (const SystemCall call : all_system_calls()) calls[static_cast<int>(call)] = calls_counted(call);
        }
        for (const SystemCall call : all_system_calls()) {
            for (long long nth = 1; nth <= calls[static_cast<int>(call)]; ++nth) {
                SCOPED_TRACE(testing::Message() << kind << ": " << call_name(call) << " #" << nth << " fails");
                TempDir dir;
                make_entry(kind, dir / "from");
                const auto before = tree(dir.path());
                int result = 0;
                {
                    FailingCalls failing(call, nth, EIO, dir.path());
                    result = place_entry(dir / "from", dir / "to", Placing::Claiming);
                }
                if (result == 0) {
                    EXPECT_FALSE(exists(dir / "from"));
                    EXPECT_TRUE(exists(dir / "to"));
                } else {
                    EXPECT_EQ(tree(dir.path()), before) << std::strerror(result);
                }
            }
        }
    }
}

// One operation of the file manager from a fresh tree: what it does, and the tree it leaves when
// it is done.
struct Operation {
    const char* what;
    std::function<void()> run;
    std::map<std::string, std::string> done;  // the tree under the folder afterwards
};

class FailingOperationsTest : public FileManagerTest {
protected:
    // from/a.txt, from/d/x and an empty into/; pane 0 on from/ with name selected, pane 1 on into/.
    void fresh(const std::string& name) {
        fs::remove_all(folder);
        write_file(folder + "/from/a.txt", "alpha");
        write_file(folder + "/from/d/x", "x");
        fs::create_directories(folder + "/into");
        open(0, folder + "/from");
        open(1, folder + "/into");
        select(0, name);
        select(1, ".");
    }

    // Every question answered yes, and each name asked for given; the titles asked are kept.
    void answer_everything(std::vector<std::string>& titles) {
        model.prompts.yes_no = [&titles](const std::string& title, const std::string&) {
            titles.push_back(title);
            return true;
        };
        model.prompts.text = [](const std::string&, const std::string&, const TextFollower&) -> std::optional<std::string> {
            return "renamed";
        };
    }
};

// A whole copy that cannot take its name is removed by the operation itself, and the error says
// so; the listing after it finds nothing left over.
TEST_F(FailingOperationsTest, ACopyThatCannotTakeItsNameIsRemovedAndTheErrorSaysSo) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    for (const char* name : {"a.txt", "d"}) {
        SCOPED_TRACE(name);
        fresh(name);
        std::vector<std::string> messages;
        model.prompts.yes_no = [&messages](const std::string& title, const std::string& message) {
            messages.push_back(title + ": " + message);
            return true;
        };
        std::string log;
        {
            // The copy's one rename: renameat2 placing it under its name.
            FailingCalls failing(SystemCall::Rename, 1, EIO, base.path());
            log = quiet([] { copy_item(named(kPanes, 0), named(kPanes, 1)); });
            EXPECT_TRUE(call_failed());
        }
        ASSERT_EQ(messages.size(), 2u) << log;
        EXPECT_EQ(messages[1].rfind("ERROR: ", 0), 0u) << messages[1];
        EXPECT_NE(messages[1].find("Input/output error"), std::string::npos) << messages[1];
        EXPECT_NE(messages[1].find("The partial copy was removed."), std::string::npos) << messages[1];
        EXPECT_NE(log.find("*** REMOVED PARTIAL COPY: "), std::string::npos) << log;
        EXPECT_EQ(log.find("LEFTOVER"), std::string::npos) << log;
        EXPECT_FALSE(exists(folder + "/into/" + name));
        EXPECT_EQ(tree(folder + "/into"), (std::map<std::string, std::string>{}));
    }
}

TEST_F(FailingOperationsTest, EveryCallOfAnOperationFailingLeavesTheTreeBeforeOrAfterAndSaysSo) {
    if (!calls_can_fail()) GTEST_SKIP() << kCallsCannotFail;
    const std::map<std::string, std::string> before = {
        {"/from", "/"}, {"/from/a.txt", "alpha"}, {"/from/d", "/"}, {"/from/d/x", "x"}, {"/into", "/"}};
    auto with = [&](std::map<std::string, std::string> add, std::vector<std::string> remove) {
        std::map<std::string, std::string> t = before;
        for (const std::string& r : remove) t.erase(r);
        for (auto& [k, v] : add) t[k] = v;
        return t;
    };
    const std::vector<std::pair<Operation, std::string>> operations = {
        {{"copy a file", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, with({{"/into/a.txt", "alpha"}}, {})}, "a.txt"},
        {{"copy a folder", [] { copy_item(named(kPanes, 0), named(kPanes, 1)); }, with({{"/into/d", "/"}, {"/into/d/x", "x"}}, {})},
         "d"},
        {{"move a file", [] { move_item(named(kPanes, 0), named(kPanes, 1)); }, with({{"/into/a.txt", "alpha"}}, {"/from/a.txt"})},
         "a.txt"},
        {{"move a folder", [] { move_item(named(kPanes, 0), named(kPanes, 1)); },
          with({{"/into/d", "/"}, {"/into/d/x", "x"}}, {"/from/d", "/from/d/x"})},
         "d"},
        {{"delete a file", [] { delete_item(named(kPanes, 0)); }, with({}, {"/from/a.txt"})}, "a.txt"},
        {{"delete a folder", [] { delete_item(named(kPanes, 0)); }, with({}, {"/from/d", "/from/d/x"})}, "d"},
        {{"rename a file", [] { rename_item(named(kPanes, 0)); }, with({{"/from/renamed", "alpha"}}, {"/from/a.txt"})},
         "a.txt"},
        {{"rename a folder", [] { rename_item(named(kPanes, 0)); },
          with({{"/from/renamed", "/"}, {"/from/renamed/x", "x"}}, {"/from/d", "/from/d/x"})},
         "d"},
        {{"make a new folder", [] { new_folder(named(kPanes, 0)); }, with({{"/from/renamed", "/"}}, {})}, "a.txt"},
    };
    for (const auto& [operation, selected] : operations) {
        std::vector<std::string> titles;
        answer_everything(titles);
        // Once with nothing failing: the calls it makes, and the tree it leaves.
        fresh(selected);
        long long calls[16] = {};
        {
            FailingCalls counting(base.path());
            quiet(operation.run);
            for (const SystemCall call : all_system_calls()) calls[static_cast<int>(call)] = calls_counted(call);
        }
        ASSERT_EQ(tree(folder), operation.done) << operation.what;
        for (const SystemCall call : all_system_calls()) {
            for (long long nth = 1; nth <= calls[static_cast<int>(call)]; ++nth) {
                SCOPED_TRACE(std::string(operation.what) + ": " + call_name(call) + " #" + std::to_string(nth) +
                             " fails");
                fresh(selected);
                titles.clear();
                std::string log;
                {
                    FailingCalls failing(call, nth, EIO, base.path());
                    log = quiet(operation.run);
                }
                auto now = tree(folder);
                // Where the clean-up of a whole copy fails after its marker went, an empty copy
                // folder stays: no listing can tell it from one of the user's, so it is left.
                for (auto it = now.begin(); it != now.end();) {
                    const bool empty_copy_folder = it->first.rfind("/into/.quillmate-copy-", 0) == 0 &&
                                                   it->second == "/" &&
                                                   (std::next(it) == now.end() ||
                                                    std::next(it)->first.rfind(it->first + "/", 0) != 0);
                    it = empty_copy_folder ? now.erase(it) : std::next(it);
                }
                if (now == operation.done) continue;
                EXPECT_EQ(now, before) << "neither the tree before nor after\n" << log;
                EXPECT_NE(std::find(titles.begin(), titles.end(), "ERROR"), titles.end())
                    << "nothing was done and the user is not told\n" << log;
            }
        }
    }
}

}  // namespace
