// Memory that runs out anywhere in a session on the bundled installation: start-up, opening the
// Games group, paging, the pictures of the big cards, a question in a dialog, the file manager.
// For each step, the nth allocation of the session from that step on fails once, for every n up to
// the step's count (a sample past that, spread evenly: see sample()), each in a
// child process forked where the step begins. The front-end must go on, or end with a message and
// status 1 (2 for a screen it cannot open), never with a signal or a hang.
#include "config/log.h"
#include "config/out_of_memory.h"
#include "hw/recording_platform.h"
#include "model.h"
#include "shell/dialog.h"
#include "shell/keyboard.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "shell/shell_fixture.h"
#include "support/failing_allocation.h"
#include "support/scripted_prompts.h"
#include "support/test_support.h"

#include <SDL/SDL.h>
#ifdef __GLIBC__
#include <execinfo.h>
#endif
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Which n fail in a step: every one up to every_up_to, then an even spread, runs in all at most.
// The sanitizer build, where only operator new fails and each run takes several times as long,
// and a build for another processor, whose tests run under an emulator, take fewer.
struct Sample {
    long long every_up_to;
    long long runs;
};
Sample sample() {
#ifdef QUILLMATE_EMULATED_TESTS
    return {10, 40};
#else
    return c_allocations_fail() ? Sample{300, 700} : Sample{300, 400};
#endif
}
// A child that has not ended by then waits for something that never comes.
constexpr unsigned kChildSeconds = 30;

void push(SDLKey key) {
    push_key(key);
    push_key_up(key);
}

// The questions are the real dialog and keyboard, each answered by an "x" queued behind what is
// pending: no for a question, cancel for the keyboard.
void answer_every_question_no() {
    model.prompts.yes_no = [](const std::string& title, const std::string& message) {
        push(SDLK_x);
        return show_dialog(platform.screen, title, message, model.skin.dialog) == 1;
    };
    model.prompts.text = [](const std::string& initial, const std::string& title, const TextFollower&) {
        push(SDLK_x);
        return edit_text(platform.screen, initial, model.skin.dialog, model.keyboard, model.listings.keyboard,
                         model.drawing.keyboard, title);
    };
}

// Passes on a clock of 50 passes a second (each draws a frame) until nothing moves or scrolls.
void settle() {
    for (int i = 0; i < 300 && (i < 3 || model.shell.moving || model.shell.scrolling); ++i) {
        recording().tick += 20;
        run_pass();
    }
}

// Each key pressed and let go, a pass each, then passes until the screen stands still.
void press(std::initializer_list<SDLKey> keys) {
    for (SDLKey key : keys) {
        push(key);
        recording().tick += 20;
        run_pass();
    }
    settle();
}

struct Step {
    const char* name;
    std::function<void()> run;
};

// The session. Start-up is run_frontend's, up to its main loop.
const std::vector<Step>& session() {
    static const std::vector<Step> steps = {
        {"start-up", [] {}},
        // The top menu lists Files, View, then the groups: Games is the third item.
        {"open the Games group", [] { press({SDLK_RIGHT, SDLK_RIGHT, SDLK_c}); }},
        {"page and move", [] { press({SDLK_f, SDLK_DOWN, SDLK_a}); }},
        // The listing's context menu: View mode first, Delete fourth.
        {"the big cards and their pictures", [] { press({SDLK_s, SDLK_c}); }},
        {"a question", [] { press({SDLK_s, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_c}); }},
        // Back to the top menu, where Games is still selected; Files is two to the left.
        {"the file manager", [] { press({SDLK_x, SDLK_LEFT, SDLK_LEFT, SDLK_c, SDLK_DOWN, SDLK_f}); }},
    };
    return steps;
}

// Start-up as run_frontend runs it, and the loop's questions answered no; nothing when the
// front-end is ready for its main loop, else the exit status.
std::optional<int> start_session() {
    if (const std::optional<int> status = start_frontend(1)) return status;
    answer_every_question_no();
    enter_main_loop();
    return std::nullopt;
}

// The steps from `from` up to `to` (not included), as the main loop runs them.
int run_steps(std::size_t from, std::size_t to) {
    for (std::size_t s = std::max<std::size_t>(from, 1); s < to; ++s) session()[s].run();
    return 0;
}

// A child that dies says where: the log it held, then the calls that led there.
void tell_where_and_die(int signal) {
    flush_log();
#ifdef __GLIBC__  // musl (the console build) has no backtrace
    void* calls[64];
    const int depth = backtrace(calls, 64);
    backtrace_symbols_fd(calls, depth, STDERR_FILENO);
#endif
    std::signal(signal, SIG_DFL);
    raise(signal);
}

struct ChildEnd {
    int status = -1;  // the exit status, or -1 after a signal
    int signal = 0;
    std::string log;
};

// Forks a child that runs work() with its streams in a file of its own and ends with its result.
ChildEnd in_child(const std::string& log_path, const std::function<int()>& work) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGALRM}) std::signal(signal, tell_where_and_die);
        alarm(kChildSeconds);
        // What escapes the work ends the child as it ends the program: std::terminate, SIGABRT.
        // It never reaches the test framework, which would carry on in the child as the parent.
        const int status = [&]() noexcept { return work(); }();
        allow_allocations();
        flush_log();
        _exit(status);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ChildEnd end;
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.log = read_file(log_path);
    return end;
}

std::string last_lines(const std::string& log, int count) {
    std::size_t at = log.size();
    while (count-- > 0) {
        if (at == 0) return log;
        at = log.rfind('\n', at - 1);
        if (at == std::string::npos) return log;
    }
    return log.substr(at);
}

// The front-end's own line, SDL's errors (a screen it could not open) or libxml2's (a skin that
// could not be read for it).
bool says_memory_ran_out(const std::string& log) {
    for (const char* said : {"out of memory", "Out of memory", "Couldn't allocate", "Memory allocation failed"})
        if (log.find(said) != std::string::npos) return true;
    return false;
}

class OutOfMemoryTest : public SdlTest, public testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        const std::string layout = std::string(QUILLMATE_SOURCE_DIR) + "/scripts/layout.sh /bin/true " + base.path() +
                                   " >/dev/null";
        ASSERT_EQ(std::system(layout.c_str()), 0);
        ASSERT_EQ(chdir(base.path().c_str()), 0);
        use_platform(kRecordingPlatform);
        // FreeType 2.12 goes on with a TrueType interpreter context (TT_New_Context) and glyph
        // zones it could not allocate, and crashes: its allocations are spared.
        spare_allocations_of("libfreetype.so");
    }
};

// A string made where the caller cannot see it: clang may leave out the allocation of a string it
// sees whole (and does, in the console build), which would leave the count to other allocations.
[[gnu::noinline]] std::string made_string(std::size_t size, char c) { return std::string(size, c); }

TEST(FailingAllocation, FailsTheNthAllocationOnceInCppAndInC) {
    fail_allocation(2);
    std::string first = made_string(100, 'a');
    EXPECT_THROW(made_string(100, 'b'), std::bad_alloc);
    std::string third = made_string(100, 'c');
    allow_allocations();
    EXPECT_TRUE(allocation_failed());
    EXPECT_EQ(first.size() + third.size(), 200u);
    if (!c_allocations_fail()) GTEST_SKIP() << "C allocations are not replaced in this build (the sanitizers' allocator, or a static C library)";
    fail_allocation(1);
    void* lost = std::malloc(64);
    void* kept = std::malloc(64);
    allow_allocations();
    EXPECT_EQ(lost, nullptr);
    EXPECT_NE(kept, nullptr);
    std::free(kept);
    // What SDL allocates with fails too.
    fail_allocation(1);
    SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
    allow_allocations();
    EXPECT_EQ(surface, nullptr);
    SDL_FreeSurface(surface);
}

// The session from step GetParam() on, with the nth allocation failing: no signal, no hang, and an
// end other than going on only with a message.
TEST_P(OutOfMemoryTest, EveryAllocationThatFailsIsSurvivedOrEndsTheFrontEndCleanly) {
    const std::size_t step = GetParam();
#ifdef __GLIBC__
    void* warm[1];
    backtrace(warm, 1);  // loads what backtrace needs before memory runs out in a child
#endif
    // The steps before this one run here, with memory enough; the children fork from where this one begins.
    std::fflush(stdout);
    const int saved_err = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    int status = 0;
    if (step > 0) {
        status = run_or_end_out_of_memory([step] {
            if (const std::optional<int> ended = start_session()) return *ended;
            return run_steps(1, step);
        });
    }
    flush_log();
    dup2(saved_err, STDERR_FILENO);
    close(saved_err);
    close(null);
    ASSERT_EQ(status, 0) << "the session up to this step runs with memory enough";

    const std::string log_path = base / "child.log";
    // The allocations of the session from this step on, counted once.
    long long needed = 0;
    int count_pipe[2];
    ASSERT_EQ(pipe(count_pipe), 0);
    const ChildEnd counted = in_child(log_path, [&] {
        count_allocations();
        const int end = run_or_end_out_of_memory([step] {
            if (step == 0) return start_session().value_or(0);
            return run_steps(step, step + 1);
        });
        const long long n = allocations_counted();
        if (write(count_pipe[1], &n, sizeof n) != sizeof n) return 3;
        return end;
    });
    close(count_pipe[1]);
    ASSERT_EQ(read(count_pipe[0], &needed, sizeof needed), static_cast<ssize_t>(sizeof needed));
    close(count_pipe[0]);
    ASSERT_EQ(counted.status, 0) << last_lines(counted.log, 20);
    ASSERT_GT(needed, 0);

    const Sample taken = sample();
    std::vector<long long> points;
    for (long long n = 1; n <= needed && n <= taken.every_up_to; ++n) points.push_back(n);
    const long long spread = taken.runs - taken.every_up_to;
    const long long stride = std::max<long long>(1, (needed - taken.every_up_to + spread - 1) / spread);
    for (long long n = taken.every_up_to + 1; n <= needed; n += stride) points.push_back(n);

    int ended = 0;
    for (long long n : points) {
        const ChildEnd end = in_child(log_path, [&] {
            fail_allocation(n);
            // The step fails as the program runs it; the rest of the session follows.
            return run_or_end_out_of_memory([step] {
                if (step == 0)
                    if (const std::optional<int> ended = start_session()) return *ended;
                return run_steps(step, session().size());
            });
        });
        const std::string where = std::string(session()[step].name) + ", allocation " + std::to_string(n) + " of " +
                                  std::to_string(needed) + " failing";
        if (end.signal != 0) {
            ADD_FAILURE() << where << ": signal " << end.signal << " (" << strsignal(end.signal) << ")\n"
                          << last_lines(end.log, 40);
            continue;
        }
        if (end.status == 0) continue;
        ++ended;
        // Past start-up every step can go on without what it could not make.
        EXPECT_EQ(step, 0u) << where << ": the front-end ended (status " << end.status << ")\n"
                            << last_lines(end.log, 40);
        EXPECT_TRUE(end.status == 1 || end.status == 2) << where << ": status " << end.status << "\n"
                                                        << last_lines(end.log, 40);
        EXPECT_TRUE(says_memory_ran_out(end.log)) << where << ": ended without saying why\n"
                                                                    << last_lines(end.log, 40);
    }
    RecordProperty("allocations", std::to_string(needed));
    RecordProperty("runs", std::to_string(points.size()));
    RecordProperty("ended", std::to_string(ended));
}

using MemoryNoticeTest = ShellTest;

int occurrences(const std::string& log, const std::string& text) {
    int n = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// What a subsystem went on without is told once, in the dialog of the pass it happened in.
TEST_F(MemoryNoticeTest, WhatMemoryDidNotSufficeForIsToldInADialogOnce) {
    ScriptedPrompts prompts;
    prompts.yes_no("ERROR", false, "Out of memory: the listing is cut short");
    const Logs logs = capture_logs([] {
        note_out_of_memory("the listing is cut short");
        for (int i = 0; i < 3; ++i) run_pass();
    });
    EXPECT_EQ(prompts.pending(), 0u);
    EXPECT_EQ(occurrences(logs.err, "*** ERROR: out of memory - the listing is cut short\n"), 1) << logs.err;
}

// Frames that memory does not suffice for are left out, said once; the loop goes on, and the first
// frame drawn again is composed whole.
TEST_F(MemoryNoticeTest, FramesWithoutMemoryAreLeftOutAndSaidOnce) {
    model.shell.rebuild_context = false;
    auto drawing_passes = [](int count, bool with_memory) {
        for (int i = 0; i < count; ++i) {
            advance(20);
            model.shell.rate = 60.0f;
            if (!with_memory) fail_allocations_after(0, false);
            run_pass();
            allow_allocations();
        }
    };
    const Logs logs = capture_logs([&] {
        drawing_passes(3, false);
        const unsigned composed = model.frame.composed;
        drawing_passes(1, true);
        EXPECT_EQ(model.frame.composed, composed + 1) << "the frame after is composed whole";
        drawing_passes(2, false);
    });
    EXPECT_EQ(occurrences(logs.err, "*** ERROR: out of memory - the frame is not drawn\n"), 2) << logs.err;
    EXPECT_FALSE(model.shell.quit);
}

INSTANTIATE_TEST_SUITE_P(Session, OutOfMemoryTest, testing::Range<std::size_t>(0, 6),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             std::string name = session()[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
