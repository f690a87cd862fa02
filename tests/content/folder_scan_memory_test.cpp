// Scans when memory runs out: every allocation after the first n fails, for n across the whole
// of a scan. The front-end goes on: the listing is cut short with a log line, never torn.
#include "content/folder_scan.h"

#include "content/scan_fixture.h"
#include "render/menu_render.h"
#include "support/failing_allocation.h"

#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Both tests work alike: one run with memory counts its allocations, the run is repeated with
// fewer than that allowed, and a last run with memory back must succeed.
class ScanMemoryTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        make_skin_dir();
        folder = base / "card";
        for (int i = 0; i < 40; ++i) write_file(folder + "/game" + std::to_string(i) + ".gpe", "rom");
        // With these two pictures the scan takes different ways through the thumbnail search:
        // game3 finds one beside it, game4 one under icons, and the other games neither.
        save_image(folder + "/game3.png", 5, 5);
        save_image(base / "icons/game4.png", 6, 6);
        for (const char* sub : {"one", "two"}) write_file(folder + "/" + sub + "/inner.gpe", "rom");
    }

    // The numbers of successful allocations to try: every one near the start, then evenly spread.
    static std::vector<long long> spread(long long total) {
        std::vector<long long> points;
        // Points stay below total, so each run is at least one allocation short; the tests rely on
        // that when they expect an error line from every run.
        for (long long n = 0; n < std::min<long long>(total, 24); ++n) points.push_back(n);
        // The step grows with the total: 6000 gives steps of 100, so 24, 124 and on to 5924, 60
        // points in all. Below 120 the step is 1, and the lower bound of 1 keeps a total under 60
        // from looping forever on a step of 0.
        for (long long n = 24; n < total; n += std::max<long long>(1, total / 60)) points.push_back(n);
        return points;
    }

    static std::size_t open_descriptors() {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) (void)entry;
            ++count;
        return count;
    }

    std::string folder;
};

TEST_F(ScanMemoryTest, AFailingAllocationCutsTheListingShortAndKeepsWhatWasListed) {
    ListedMenu whole = plain_menu();
    CaptureStderr();
    // A first scan makes what is made once per process; the second is counted.
    add_folder_tree(folder);
    scan_folders(whole, listing_of(whole), "ALL");
    whole = plain_menu();
    model.folders.clear();
    count_allocations();
    add_folder_tree(folder);
    scan_folders(whole, listing_of(whole), "ALL");
    const long long needed = allocations_counted();
    GetCapturedStderr();
    std::set<std::string> names;
    for (const ContentItem& item : listing_of(whole).content) names.insert(item.fullpath() + "|" + item.filename());
    // Enough places to fail: a folder read reuses the room of the one before, so a scan of 42
    // files and 3 folders makes some 100 allocations on musl, more on glibc.
    ASSERT_GT(needed, 50);
    const std::size_t descriptors = open_descriptors();

    for (long long n : spread(needed)) {
        SCOPED_TRACE("allocations that succeed: " + std::to_string(n) + " of " + std::to_string(needed));
        ListedMenu menu = plain_menu();
        model.folders.clear();
        CaptureStderr();
        bool threw = false;
        fail_allocations_after(n);
        try {
            add_folder_tree(folder);
            scan_folders(menu, listing_of(menu), "ALL");
        } catch (...) {
            threw = true;
        }
        allow_allocations();
        EXPECT_FALSE(threw);
        const std::string log = GetCapturedStderr();
        EXPECT_TRUE(log.find("*** ERROR: out of memory - the folder list is cut short\n") != std::string::npos ||
                    log.find("*** ERROR: out of memory - the listing is cut short\n") != std::string::npos)
            << log;
        EXPECT_LT(listing_of(menu).content.size(), listing_of(whole).content.size());
        for (const ContentItem& item : listing_of(menu).content)
            EXPECT_EQ(names.count(item.fullpath() + "|" + item.filename()), 1u) << item.filename();
    }
    EXPECT_EQ(open_descriptors(), descriptors) << "every folder opened is closed again";

    // Once memory is there again, the same scan lists everything.
    ListedMenu again = plain_menu();
    model.folders.clear();
    CaptureStderr();
    add_folder_tree(folder);
    scan_folders(again, listing_of(again), "ALL");
    GetCapturedStderr();
    EXPECT_EQ(listing_of(again).content.size(), listing_of(whole).content.size());
}

TEST_F(ScanMemoryTest, AFailingAllocationLeavesTheContentsUndrawnNotTheFrontEndGone) {
    ListedMenu menu = plain_menu();
    MenuCache cache;
    menu.behavior[0].icontype = 1;
    menu.behavior[0].spacing = Vector{40, 40};
    menu.behavior[0].limits = Vector{4, 0};
    menu.clip = Clip{0, 0, 320, 240};
    model.folders.clear();
    CaptureStderr();
    add_folder_tree(folder);
    scan_folders(menu, listing_of(menu), "ALL");
    // The rendering's own allocations (operator new): SDL's surfaces that cannot be made are
    // left out by the rendering without a line.
    count_allocations(false);
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    const long long needed = allocations_counted();
    allow_allocations();
    GetCapturedStderr();
    ASSERT_FALSE(cache.rendered.empty());

    for (long long n : spread(needed)) {
        SCOPED_TRACE("allocations that succeed: " + std::to_string(n) + " of " + std::to_string(needed));
        CaptureStderr();
        bool threw = false;
        fail_allocations_after(n, false);
        try {
            render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
        } catch (...) {
            threw = true;
        }
        allow_allocations();
        EXPECT_FALSE(threw);
        const std::string log = GetCapturedStderr();
        EXPECT_NE(log.find("*** ERROR: out of memory - the menu's contents are not drawn\n"), std::string::npos);
        EXPECT_NE(log.find("...Finished Rendering Contents\n"), std::string::npos);
        EXPECT_TRUE(cache.rendered.empty());
    }
    CaptureStderr();
    render_menu_contents(menu, listing_of(menu), cache, model.frame.contents_changes);
    GetCapturedStderr();
    EXPECT_FALSE(cache.rendered.empty());
}

}  // namespace
