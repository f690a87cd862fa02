// Telling the console from /proc/cpuinfo and /dev/GPIO, and the devices start-up needs on it,
// all on the recording device's stand-ins under a temporary folder.
#include "hw/console.h"
#include "hw/console_buttons.h"
#include "support/console_stand_ins.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// An empty part leaves out the whole CPU block, so that only the Processor line can tell the core.
std::string cpuinfo(const std::string& processor, const std::string& part, const std::string& hardware) {
    std::string text = "Processor\t: " + processor + "\nBogoMIPS\t: 199.06\nFeatures\t: swp half thumb\n";
    if (!part.empty()) text += "CPU implementer\t: 0x41\nCPU part\t: " + part + "\nCPU revision\t: 0\n";
    return text + "\nHardware\t: " + hardware + "\nRevision\t: 0000\nSerial\t\t: 0000000000000000\n";
}

TEST(ConsoleOf, TheBoardsNameAndItsCoreMustAgree) {
    const std::string mmsp2 = "ARM920Tid(wb) rev 0 (v4l)";
    const std::string pollux = "ARM926EJ-S rev 5 (v5l)";
    struct Case {
        const char* what;
        std::string text;
        bool gpio_device;
        Console expected;
    };
    // The core must be known and must fit the board, so GP2X with no core gives None. Upper or
    // lower case makes no difference, and GP2X Wiz is a Wiz although GP2X is in its name.
    // /dev/GPIO decides only for a board called just Pollux: with it a Wiz, without it a Caanoo.
    const Case cases[] = {
        {"GP2X", cpuinfo(mmsp2, "0x920", "GP2X"), false, Console::Gp2x},
        {"the MMSP2 by its chip's name", cpuinfo(mmsp2, "0x920", "MMSP2-MDK"), false, Console::Gp2x},
        {"a kernel without the CPU part line names the core on the Processor line",
         cpuinfo(mmsp2, "", "gp2x"), false, Console::Gp2x},
        {"Wiz", cpuinfo(pollux, "0x926", "GP2X Wiz"), true, Console::Wiz},
        {"Wiz named, its device missing: still the Wiz", cpuinfo(pollux, "0x926", "Wiz"), false, Console::Wiz},
        {"Caanoo", cpuinfo(pollux, "0x926", "GP2X Caanoo"), false, Console::Caanoo},
        {"the Pollux with /dev/GPIO", cpuinfo(pollux, "0x926", "Pollux"), true, Console::Wiz},
        {"the Pollux without it", cpuinfo(pollux, "0x926", "Pollux"), false, Console::Caanoo},
        // A board's name on the wrong core is not the console: the GP2X's registers must never be
        // written on a Pollux, nor a GP2X read as one.
        {"GP2X named on an ARM926", cpuinfo(pollux, "0x926", "MMSP2"), false, Console::None},
        {"Wiz named on an ARM920T", cpuinfo(mmsp2, "0x920", "GP2X Wiz"), true, Console::None},
        {"a CPU part of another core", cpuinfo(mmsp2, "0xc08", "GP2X"), false, Console::None},
        {"no core named at all", "Hardware\t: GP2X\n", false, Console::None},
        {"another ARM926 board", cpuinfo(pollux, "0x926", "Marvell Kirkwood"), true, Console::None},
        {"a desktop", "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i7\n", true, Console::None},
        {"an empty file", "", true, Console::None},
    };
    for (const Case& c : cases) {
        ConsoleSigns signs = cpuinfo_signs(c.text);
        // The text cannot tell whether /dev/GPIO exists, so each case sets that sign by hand.
        signs.gpio_device = c.gpio_device;
        // The std::string makes this a comparison of text, and a failure prints the consoles'
        // names.
        EXPECT_EQ(console_name(console_of(signs)), std::string(console_name(c.expected))) << c.what;
    }
}

TEST(CpuinfoSigns, ReadsTheLinesWhateverTheirSpacing) {
    // Tabs, spaces or nothing may stand around the colon, and a carriage return or blanks at the
    // end are dropped.
    const ConsoleSigns signs = cpuinfo_signs("Processor:ARM926EJ-S rev 5 (v5l)\r\nCPU part   :   0x926  \nHardware\t:\tPollux \n");
    EXPECT_EQ(signs.processor, "ARM926EJ-S rev 5 (v5l)");
    EXPECT_EQ(signs.cpu_part, 0x926u);
    EXPECT_EQ(signs.hardware, "Pollux");
    // The whole value must be a number: 0x92z gives no part at all, not the 0x92 at its start.
    EXPECT_EQ(cpuinfo_signs("CPU part\t: 0x92z\n").cpu_part, std::nullopt) << "a part that is no number";
}

using ConsoleTest = ConsoleStandInTest;

TEST_F(ConsoleTest, StartUpTellsTheConsoleFromItsFilesInOneLine) {
    // No dev/GPIO has been written yet, so the Pollux is told as a Caanoo.
    write_file(root / "proc/cpuinfo", cpuinfo("ARM926EJ-S rev 5 (v5l)", "0x926", "Pollux"));
    Logs logs = capture_logs(tell_console);
    EXPECT_EQ(platform.console, Console::Caanoo);
    EXPECT_EQ(logs.err, "Console: Caanoo (Hardware \"Pollux\", CPU part 0x926)\n");

    // Only the file's presence counts, so an empty one turns the same cpuinfo into a Wiz.
    write_file(root / "dev/GPIO", "");
    logs = capture_logs(tell_console);
    EXPECT_EQ(platform.console, Console::Wiz);
    EXPECT_EQ(logs.err, "Console: Wiz (Hardware \"Pollux\", CPU part 0x926)\n");

    // dev/GPIO is still there, but without a Hardware line it decides nothing. The log line then
    // adds the processor, here taken from model name, so that an unrecognised machine can still be
    // told from its log.
    write_file(root / "proc/cpuinfo", "processor\t: 0\nmodel name\t: Intel(R) Xeon(R)\n");
    logs = capture_logs(tell_console);
    EXPECT_EQ(platform.console, Console::None);
    EXPECT_EQ(logs.err, "Console: not a GP2X, Wiz or Caanoo (Hardware \"\", CPU part none, Processor \"Intel(R) Xeon(R)\")\n");
}

TEST_F(ConsoleTest, ADeviceThatTellsNoConsoleReadsNothingAndSaysNothing) {
    write_file(root / "proc/cpuinfo", cpuinfo("ARM920Tid(wb) rev 0 (v4l)", "0x920", "GP2X"));
    // The cpuinfo names a GP2X, yet under both drivers no console is told: whether the files are
    // looked at depends on the driver in use. With no console, the missing framebuffer is no error
    // either.
    for (const PlatformDriver* device : {&kRecordingPlatform, &kDesktopPlatform}) {
        use_platform(*device);
        const Logs logs = capture_logs(tell_console);
        EXPECT_EQ(platform.console, Console::None) << device->name;
        EXPECT_EQ(logs.err, "") << device->name;
        EXPECT_EQ(open_console_devices("fbcon", nullptr), "") << device->name;
    }
}

TEST_F(ConsoleTest, AMissingFramebufferOrButtonDeviceIsNamed) {
    platform.console = Console::Wiz;
    // The framebuffer is tried before the buttons, so its message comes first though both files
    // are missing. A null or empty path means /dev/fb0; any other path replaces it.
    EXPECT_EQ(open_console_devices("fbcon", nullptr), "Couldn't open the framebuffer /dev/fb0: No such file or directory");
    EXPECT_EQ(open_console_devices("fbcon", "/dev/fb1"), "Couldn't open the framebuffer /dev/fb1: No such file or directory");
    write_file(root / "dev/fb0", "");
    EXPECT_EQ(open_console_devices("fbcon", ""), "Couldn't open the buttons' device /dev/GPIO: No such file or directory");
    // Another video driver asked for by name (the screenshot's dummy one) needs no framebuffer.
    EXPECT_EQ(open_console_devices("dummy", "/dev/fb1"), "Couldn't open the buttons' device /dev/GPIO: No such file or directory");
    write_file(root / "dev/GPIO", "");
    // With both files there, the same call also leaves the buttons open, as the source shows.
    EXPECT_EQ(open_console_devices("fbcon", nullptr), "");
    EXPECT_EQ(platform.buttons.source, Console::Wiz);

    platform.console = Console::Caanoo;
    EXPECT_EQ(open_console_devices("fbcon", nullptr),
              "Couldn't open the buttons' device /dev/input/js0: No such file or directory");
    // The Wiz's buttons were open until this call; a failed open for another console must not
    // leave the old source in use.
    EXPECT_EQ(platform.buttons.source, Console::None);
    // A machine that is none of the consoles has no buttons of its own to open.
    platform.console = Console::None;
    EXPECT_EQ(open_console_devices("fbcon", nullptr), "");
}

TEST_F(ConsoleTest, WithoutAChosenVideoDriverTheFramebufferDriverIsChosen) {
    // The environment belongs to the whole test program, so the driver set before is copied ahead
    // of the change.
    const std::string saved = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    unsetenv("SDL_VIDEODRIVER");
    const std::string missing = open_console_devices(nullptr, nullptr);
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // Copied into a string at once, since the setenv below may make getenv's pointer invalid. The
    // checks wait until the variable has been put back.
    const std::string driver = chosen ? chosen : "(unset)";
    const char* no_mouse = std::getenv("SDL_NOMOUSE");
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    EXPECT_EQ(driver, "fbcon");
    EXPECT_NE(no_mouse, nullptr) << "SDL's framebuffer driver fails without a mouse unless told there is none";
    EXPECT_EQ(missing, "Couldn't open the framebuffer /dev/fb0: No such file or directory");
}

}  // namespace
