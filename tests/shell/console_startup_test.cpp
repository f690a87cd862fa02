// Start-up on a console: the console is told first, its clock is left alone unless it is a GP2X,
// and a button device that is missing ends the program with status 1 and one line naming it.
#include "config/log.h"
#include "hw/console_buttons.h"
#include "shell/startup.h"
#include "support/console_stand_ins.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class ConsoleStartupTest : public ConsoleStandInTest {
protected:
    void SetUp() override {
        ConsoleStandInTest::SetUp();
        ASSERT_EQ(chdir(base.path().c_str()), 0);
    }
};

TEST_F(ConsoleStartupTest, AMissingButtonDeviceEndsStartUpWithOneLineAndStatus1) {
    write_file(root / "proc/cpuinfo", "Processor\t: ARM926EJ-S rev 5 (v5l)\nCPU part\t: 0x926\nHardware\t: GP2X Wiz\n");
    // An installation: the devices are looked for only where there is a configuration.
    write_file(std::filesystem::path(base.path()) / "conf_quillmate.xml", "<quillmate/>\n");
    std::optional<int> status;
    const Logs logs = capture_logs([&] {
        status = start_frontend();
        flush_log();
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(logs.out, "CPU clock left alone: this console is a Wiz, not a GP2X\n");
    EXPECT_EQ(logs.err.find("Console: Wiz (Hardware \"GP2X Wiz\", CPU part 0x926)\n"), 0u) << logs.err;
    const std::string line = "Couldn't open the buttons' device /dev/GPIO: No such file or directory\n";
    ASSERT_GE(logs.err.size(), line.size()) << logs.err;
    EXPECT_EQ(logs.err.substr(logs.err.size() - line.size()), line) << "the last line names the device";
}

}  // namespace
