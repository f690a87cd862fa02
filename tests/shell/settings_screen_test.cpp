// The settings screen on the bundled installation: what it changes applies at once and is saved to
// state/settings.txt, which wins over the configuration at the next start; a skin is worn by
// starting again on it (here: a fresh model through the same start-up), and the screens are then
// those of a start on that skin, pixel for pixel; a skin that does not load is refused with why.
#include "config/state_file.h"
#include "launch/settings_changes.h"
#include "render/primitives.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "shell/startup.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Replaces every text from in the file with to.
void replace_in(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = read_file(path);
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    write_file(path, text);
}

class SettingsScreenTest : public SdlTest {
protected:
    void SetUp() override {
        SdlTest::SetUp();
        installation = base / "installation";
        ASSERT_TRUE(lay_out(installation)) << "scripts/layout.sh failed";
        // A user skin: the bundled one with other colours; and one that does not parse.
        fs::copy(installation + "/skin/dusk", installation + "/skin/mine", fs::copy_options::recursive);
        replace_in(installation + "/skin/mine/skin_quillmate.xml", "CFDBEB", "FFD0A0");
        replace_in(installation + "/skin/mine/skin_quillmate.xml", "162238", "402010");
        fs::remove(installation + "/skin/mine/preview.png");
        fs::copy(installation + "/skin/dusk", installation + "/skin/broken", fs::copy_options::recursive);
        write_file(installation + "/skin/broken/skin_quillmate.xml", "<quillmate>\n<layer>\n</quillmate>\n");
        configuration = read_file(installation + "/conf_quillmate.xml");
        state_preview = StatePreview{};
    }
    void TearDown() override {
        state_preview = StatePreview{};
        SdlTest::TearDown();
    }

    // Start-up from the configuration on, as the program goes through it, on the held clock; the
    // front-end started again is recorded, not run.
    void start() {
        ASSERT_EQ(chdir(installation.c_str()), 0);
        fresh_start(installation);
        capture_logs([] {
            read_configuration();
            ASSERT_TRUE(read_skin());
            build_startup_menus();
            install_prompts();
        });
        model.shell.last_tick = recording().tick;
        model.settings.restart = [this](const std::vector<std::string>& arguments) { restarts.push_back(arguments); };
    }
    // Passes of the main loop, the keys pressed before the first.
    void passes(int count, std::vector<SDLKey> keys = {}) {
        for (SDLKey key : keys) {
            push_key(key);
            push_key_up(key);
        }
        capture_logs([&] {
            for (int i = 0; i < count; ++i) {
                recording().tick += 16;
                run_pass();
            }
        });
    }
    std::string settings_file() const {
        const std::string path = installation + "/state/settings.txt";
        return fs::exists(path) ? read_file(path) : std::string("(none)");
    }
    // The screen of a start on the skin the configuration names, once everything came to rest.
    std::uint64_t started_on(const std::string& skin) {
        write_file(installation + "/conf_quillmate.xml",
                   std::string(configuration).replace(configuration.find("<skin>dusk</skin>"), 17, "<skin>" + skin + "</skin>"));
        fs::remove(installation + "/state/settings.txt");
        start();
        passes(300);
        const std::uint64_t hash = screen_hash(platform.screen);
        write_file(installation + "/conf_quillmate.xml", configuration);
        return hash;
    }
    // The screen once the front-end started again with --settings, its screen closed, and
    // everything came to rest.
    std::uint64_t restarted() {
        start();
        open_settings();
        passes(1, {SDLK_x});
        passes(299);
        return screen_hash(platform.screen);
    }

    std::string installation;
    std::string configuration;
    std::vector<std::vector<std::string>> restarts;
};

TEST_F(SettingsScreenTest, AUserSkinWornAndTakenOffGivesTheScreensOfAStartOnItAndTheConfigurationStaysAsWritten) {
    const std::uint64_t on_mine = started_on("mine");
    const std::uint64_t on_dusk = started_on("dusk");
    ASSERT_NE(on_mine, on_dusk);

    // Y on the top menu, Settings: the skin row shows the skin worn; Right shows the next.
    start();
    passes(60);
    passes(40, {SDLK_s});
    passes(10, {SDLK_c});
    ASSERT_TRUE(model.settings.open);
    EXPECT_EQ(model.settings.skins, (std::vector<std::string>{"broken", "dusk", "mine"}));
    EXPECT_EQ(model.settings.preview_size, "128x96 preview");
    passes(2, {SDLK_RIGHT});
    EXPECT_EQ(model.settings.preview_size, "no preview");
    EXPECT_TRUE(restarts.empty()) << "showing a skin wears nothing";
    passes(2, {SDLK_c});
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].back(), "--settings");
    EXPECT_EQ(settings_file(), "skin\tmine\n");
    EXPECT_EQ(restarted(), on_mine);
    EXPECT_EQ(model.paths.skin_name, "mine");
    // The configuration's $SKIN$ paths are the worn skin's, as in a start on it.
    EXPECT_EQ(model.config.groups[0].bookmark[0].thumbnail, installation + "/skin/mine/icons/games.png");

    // Back to the configuration's skin: the setting goes.
    open_settings();
    passes(2, {SDLK_LEFT});
    passes(2, {SDLK_c});
    ASSERT_EQ(restarts.size(), 2u);
    EXPECT_EQ(settings_file(), "");
    EXPECT_EQ(restarted(), on_dusk);
    EXPECT_EQ(read_file(installation + "/conf_quillmate.xml"), configuration);
}

TEST_F(SettingsScreenTest, ASkinThatDoesNotLoadIsNotWornAndTheScreenSaysWhy) {
    start();
    open_settings();
    passes(2, {SDLK_LEFT});
    passes(2, {SDLK_c});
    EXPECT_TRUE(restarts.empty());
    EXPECT_EQ(model.paths.skin_name, "dusk");
    EXPECT_EQ(settings_file(), "(none)");
    EXPECT_EQ(model.settings.message.rfind("Not worn: skin_quillmate.xml:3: ", 0), 0u)
        << model.settings.message;
    EXPECT_TRUE(model.settings.open) << "the screen stays, on the skin that works";
    // A settings file naming a skin whose folder went: the configuration's skin stands.
    write_file(installation + "/state/settings.txt", "skin\tgone\n");
    Logs logs;
    start();
    logs = capture_logs([] { read_settings_before_configuration(); });
    EXPECT_EQ(model.paths.skin_name, "dusk");
    EXPECT_NE(logs.err.find("the skin gone passed over"), std::string::npos) << logs.err;
}

TEST_F(SettingsScreenTest, AChangeAppliesAtOnceIsSavedAndWinsOverTheConfigurationAtTheNextStart) {
    // The bundled configuration: sort by name, resume on, the pass rate hidden; the clock %H:%M.
    start();
    ASSERT_EQ(model.config.sort, ListingOrder::Name);
    open_settings();
    passes(1, {SDLK_DOWN, SDLK_RIGHT});  // sort: none
    EXPECT_EQ(model.config.sort, ListingOrder::None);
    passes(1, {SDLK_DOWN, SDLK_RIGHT, SDLK_DOWN, SDLK_RIGHT});  // resume off, the pass rate shown
    EXPECT_FALSE(model.config.resume);
    EXPECT_TRUE(model.config.passrate);
    passes(1, {SDLK_DOWN, SDLK_RIGHT});  // the clock
    EXPECT_EQ(model.skin.clock.format, "%I:%M %p");
    passes(1, {SDLK_RIGHT, SDLK_RIGHT});
    EXPECT_FALSE(model.skin.clock.shown) << "none hides the clock";
    passes(1, {SDLK_DOWN, SDLK_RIGHT});  // the file manager's first folder: the next after "."
    EXPECT_EQ(first_folder("."), "games");
    EXPECT_EQ(settings_file(), "sort\tnone\nresume\t0\npassrate\t1\nclock\tnone\nfolder\tgames\n");
    SettingsView view = settings_view();
    for (int row = kSortRow; row < kSettingsRows; ++row)
        EXPECT_EQ(view.rows[static_cast<std::size_t>(row)].source, "settings") << view.rows[static_cast<std::size_t>(row)].label;
    EXPECT_EQ(view.rows[kSkinRow].source, "configuration");

    // Y takes the resume setting out: the configuration's value again.
    passes(1, {SDLK_UP, SDLK_UP, SDLK_UP, SDLK_s});
    EXPECT_TRUE(model.config.resume);
    EXPECT_EQ(settings_view().rows[kResumeRow].source, "configuration");
    EXPECT_EQ(settings_file(), "sort\tnone\npassrate\t1\nclock\tnone\nfolder\tgames\n");
    passes(1, {SDLK_x});
    EXPECT_FALSE(model.settings.open);

    // The next start reads them after the configuration, which stays as written.
    start();
    EXPECT_EQ(model.config.sort, ListingOrder::None);
    EXPECT_TRUE(model.config.resume);
    EXPECT_TRUE(model.config.passrate);
    EXPECT_FALSE(model.skin.clock.shown);
    EXPECT_EQ(first_folder("."), "games");
    EXPECT_EQ(read_file(installation + "/conf_quillmate.xml"), configuration);
}

TEST_F(SettingsScreenTest, UnderAPreviewNothingIsWrittenAndNoSkinIsWorn) {
    state_preview.active = true;
    start();
    open_settings();
    passes(1, {SDLK_RIGHT, SDLK_c});
    EXPECT_TRUE(restarts.empty());
    EXPECT_EQ(model.settings.message, "A preview does not start again on another skin");
    passes(1, {SDLK_DOWN, SDLK_RIGHT});
    EXPECT_EQ(model.config.sort, ListingOrder::None);
    EXPECT_FALSE(fs::exists(installation + "/state/settings.txt"));
    EXPECT_EQ(state_preview.written.begin()->second, "skin\tmine\nsort\tnone\n");
}

// The screen's look: the skin's settings element where it has one, the built-in layout elsewhere.
TEST_F(SettingsScreenTest, TheLookIsTheSkinsWhereItDescribesOne) {
    start();
    open_settings();
    passes(40);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(get_pixel(platform.screen, 2, 2), platform.screen->format, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r >> 3, g >> 2, b >> 3}), (std::vector<int>{22 >> 3, 34 >> 2, 56 >> 3})) << "the built-in panel";

    save_image(installation + "/skin/mine/settings.png", 320, 240, 0, 200, 0);
    replace_in(installation + "/skin/mine/skin_quillmate.xml", "</quillmate>",
               "<settings><image>$SKIN$/settings.png</image></settings></quillmate>");
    write_file(installation + "/state/settings.txt", "skin\tmine\n");
    start();
    ASSERT_TRUE(model.skin.settings.shown);
    open_settings();
    passes(40);
    SDL_GetRGB(get_pixel(platform.screen, 2, 2), platform.screen->format, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g >> 2, b}), (std::vector<int>{0, 200 >> 2, 0})) << "the skin's picture";
}

}  // namespace
