#pragma once
// A test on the recording device standing in for a console: the console's files are stand-ins
// under root (root / "proc/cpuinfo" for /proc/cpuinfo), its register window plain memory. The
// console's buttons opened by the test are closed after it.
#include "hw/console_buttons.h"
#include "support/test_support.h"

class ConsoleStandInTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        use_platform(recording_console());
        recording().device_root = root.path();
    }
    void TearDown() override {
        close_console_buttons();
        SdlTest::TearDown();
    }
    TempDir root;
};
