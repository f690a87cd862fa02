#pragma once
// The whole process-wide state of the front-end, in one place, for the top layers (shell, launch,
// content). Start-up fills it and hands the lower layers the parts they work on: config/ fills the
// records it is handed and render/ draws what it is handed; neither they nor hw/ include this
// header. Production code reaches it through `model`; a test starts from a fresh one with
// `model = Model{}`.
#include "config/config_records.h"
#include "config/paths.h"
#include "config/picture_cache.h"
#include "config/settings_file.h"
#include "config/skin_records.h"
#include "content/game_list.h"
#include "content/listing_search.h"
#include "listing/content_item.h"
#include "listing/listing.h"
#include "hw/key_repeat.h"
#include "hw/power_supply.h"
#include "render/drawing_caches.h"
#include "render/glyph_row.h"
#include "render/menu_render.h"

#include <SDL/SDL.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where a layer or a floater stands and where it is going: a place starts at the skin's
// startposition, bound for its endposition.
struct Place {
    Vector position;
    Vector target;
};
struct LayerPlace {
    Vector position;
    Vector target;
    int current_menu = 0;  // the index of the Menu the layer shows
};

// The main loop's navigation and animation state. Initial values are those of the first pass.
struct Shell {
    int current_layer = kTopLayer;
    int return_layer = kTopLayer;  // the current layer when the context menu was opened
    // Per layer and per floater, by index: grown to the skin by the lookups below; moved by the
    // shell and by content/'s openings, kept until the process ends.
    std::vector<LayerPlace> layers;
    std::vector<Place> floaters;
    bool quit = false;
    bool rebuild_context = true;
    bool moving = false;
    bool scrolling = false;
    // Set when the context menu opens or closes while nothing else moves: then only the context
    // layer steps, and every other layer and floater stays where it is, whatever its target (at
    // start-up each target is still its endposition). A slide of the whole screen (a group, a
    // bookmark, the file manager, back from them) clears it.
    bool context_slides_alone = false;
    // How far aside of its end position the context menu opened, so as not to cover the menu it
    // acts on; it closes as far aside. Set by each opening.
    int context_aside = 0;
    // Asked by the "CONTROLS" command: the main loop shows the controls of the current mode next.
    bool show_controls = false;

    // Key repeat: every event taken is kept in last_event, which a held press pushes back.
    KeyRepeat repeat;
    SDL_Event last_event{};

    // Background slideshow: a cross-fade from image 0 to image 1 runs at start-up.
    int current_image = 1;
    int previous_image = 0;
    bool fading = true;
    int fade_alpha = 0;
    Uint32 last_fade_tick = 0;
    Uint32 last_image_change = 0;

    // The pace of the current menu's scroll on each axis (0 vertical, 1 horizontal): the fewest
    // pixels a step moves, found when the scroll sets out for a new place, so that it arrives
    // within kScrollPasses passes (shell/frame.h) however far that place is.
    struct ScrollPace {
        const Menu* menu = nullptr;
        long long target = -1;
        long long least_step = 1;
    };
    ScrollPace scroll_pace[2];

    // The letter jump: while open, the stick, L and R choose an initial and the current listing's
    // selection follows to its first entry. Opened and closed by the main loop.
    struct LetterJump {
        bool open = false;
        int letter = 0;          // index into kJumpLetters (shell/letter_jump.h)
        int return_index = 0;    // the selection when it opened, for a cancel
        // The initials the listing's entries have (bit i for kJumpLetters[i]), found when the
        // jump opens and again once the frame's contents_changes moved past present_at.
        std::uint32_t present = 0;
        unsigned present_at = 0;
    };
    LetterJump letter_jump;

    // The marquee, shared by every menu's selected label (the keyboard's too).
    Marquee marquee;

    // Pass-rate measurement; no frame is drawn while the rate is below 30 passes a second.
    int passes = 0;
    Uint32 accumulator = 0;
    Uint32 last_tick = 0;
    float rate = 0.0f;
    std::string rate_text;
    // Set while the frames are left out for want of memory, so that the log says so once.
    bool frame_short_of_memory = false;
};

// The questions the front-end puts to the user. The shell sets the skinned dialog and the
// on-screen keyboard here at start-up; tests put a script in their place. Nothing below the shell
// opens a dialog or the keyboard but through ask_yes_no and ask_text.
// What follows a text as it is typed (a search counting its matches): told the text, it answers
// the title to show over it.
using TextFollower = std::function<std::string(const std::string& text)>;

struct Prompts {
    // A yes-or-no question under a title: true for yes. Error messages are shown this way too,
    // and their answer is not used.
    std::function<bool(const std::string& title, const std::string& message)> yes_no;
    // A text edited from initial, under a title naming what is typed ("Rename documents"); nothing
    // when the user cancelled. Where follow is given, it is told the text as it opens and after
    // each change, and its answer is the title from then on (an empty one keeps the title).
    std::function<std::optional<std::string>(const std::string& initial, const std::string& title,
                                             const TextFollower& follow)>
        text;
};

// What the bookmark layer and the file manager's panes list, so that a refresh, a launch or "VIEW"
// acts on what is shown rather than on wherever a selection has moved since.
struct Listed {
    // The Group and the Bookmark of it that the bookmark layer lists: rebuilt by open_group; -1
    // before any Group was opened, and the Bookmark -1 for a Group without Bookmarks.
    int group = -1;
    int bookmark = -1;
    // The folder each file manager pane lists, as open_folder was given it: set by open_folder,
    // kept until the process ends. Empty for a pane never opened.
    std::vector<std::string> pane_folders;
};

// The texts of the skin's clock and battery as the frame shows them, made anew only when the
// second or the battery's reading changed; changes counts the times either text did.
struct GaugeTexts {
    std::time_t second = -1;  // the second the clock text was made for; -1: not yet
    std::string clock;
    Battery battery;
    bool battery_read = false;
    std::string battery_text;
    unsigned changes = 0;
};

// What every Menu lists (listing/listing.h), content/'s: per layer by menu index, and per keyboard
// layout. Grown to the skin by the lookups below, each Listing's view mode starting as its Menu's
// defaultbehavior; each cleared by clear_menu, rebuilt by open_group, open_folder and refresh_menu
// (a keyboard layout's by the keyboard the first time it is shown); kept until the process ends.
struct Listings {
    std::vector<std::vector<Listing>> layers;
    std::vector<Listing> keyboard;
};

// Everything a composed frame is drawn from, part by part, each part named after what draws from
// it (shell/frame.cpp): a drawn element is drawn from its part, which the function beside its
// drawing fills. The frame is composed anew where a part changed (shell/frame_key.h says where).
struct KeyPoint {
    int x = 0;
    int y = 0;
    bool operator==(const KeyPoint&) const = default;
};
// What the whole frame hangs on: a menu's contents rendered anew, an input (a dialog or the
// keyboard may have drawn over the screen since), a slide going on.
struct HangsKey {
    unsigned contents_changes = 0;
    unsigned inputs = 0;
    bool moving = false;
    bool operator==(const HangsKey&) const = default;
};
// The background: where it goes, its image, and the cross-fade where it shows (else all 0).
struct BackgroundKey {
    KeyPoint place;
    int current_image = 0;
    bool fade_shows = false;
    int previous_image = 0;
    int fade_alpha = 0;  // the alpha the step is drawn with: one for all the alphas that draw alike
    bool operator==(const BackgroundKey&) const = default;
};
// The letter jump's grid over the current menu.
struct JumpKey {
    bool open = false;
    int letter = 0;
    std::uint32_t present = 0;  // the initials with entries (the others are dimmed)
    bool operator==(const JumpKey&) const = default;
};
// The clock and the battery: the times their texts were made anew.
struct StatusKey {
    unsigned text_changes = 0;
    bool operator==(const StatusKey&) const = default;
};
// The settings screen over the whole frame: its row and every change of what it shows.
struct SettingsKey {
    bool open = false;
    int row = 0;
    unsigned changes = 0;
    bool operator==(const SettingsKey&) const = default;
};
// The parts every pixel of the frame depends on: a change in any composes the whole frame.
struct FrameWideKey {
    HangsKey hangs;
    BackgroundKey background;
    JumpKey jump;
    StatusKey status;
    SettingsKey settings;
    bool operator==(const FrameWideKey&) const = default;
};
// One menu of a layer: its contents where they are scrolled, a list cleared or laid out by another
// view mode since its rendering (which is drawn from it no more), and its selection where its
// position shows it (also while another menu has the focus; else 0).
// The selection of a file manager pane without the focus, drawn dimmed with its layer so that the
// folder a copy or a move goes to shows (else all 0).
struct TargetKey {
    bool shown = false;
    int selected = 0;
    bool operator==(const TargetKey&) const = default;
};
struct MenuKey {
    int scroll_x = 0;
    int scroll_y = 0;
    unsigned clears = 0;
    std::size_t count = 0;
    int view_mode = 0;
    bool position_shown = false;
    int selected = 0;
    unsigned more = 0;  // the sides with more of the list beyond (render/gauges.h), marked where no position shows
    bool note_shown = false;  // the window says what the list lacks (render/menu_render.h)
    TargetKey target;
    bool operator==(const MenuKey&) const = default;
};
// The mark of the item the context menu acts on, drawn with its layer (else all 0).
struct MarkKey {
    bool shown = false;
    int selected = 0;
    bool operator==(const MarkKey&) const = default;
};
// What a layer draws over its image: its menus, their positions and headers, and the mark.
struct LayerMenusKey {
    std::vector<MenuKey> menus;
    MarkKey mark;
    bool operator==(const LayerMenusKey&) const = default;
};
// A layer: its place, which is what lies under its menus (and what its backing copy holds with
// everything drawn before it), then its menus.
struct LayerKey {
    KeyPoint place;
    LayerMenusKey over;
    bool operator==(const LayerKey&) const = default;
};
struct FloaterKey {
    KeyPoint place;
    bool operator==(const FloaterKey&) const = default;
};
// Index i of the objects, drawn in that order: layer i, then floater i (each where the skin has
// one; all 0 where not).
struct ObjectKey {
    LayerKey layer;
    FloaterKey floater;
    bool operator==(const ObjectKey&) const = default;
};
// The selected item of the current menu, where it is drawn (else all 0), with the marquee as the
// drawing settles it.
struct SelectionKey {
    bool shown = false;
    int layer = 0;
    int menu = 0;
    std::size_t count = 0;
    int selected = 0;
    int marquee = 0;
    bool operator==(const SelectionKey&) const = default;
};
struct FrameKey {
    FrameWideKey wide;
    std::vector<ObjectKey> objects;
    SelectionKey selection;
    bool operator==(const FrameKey&) const = default;
};
// A key kept with what was made from it (a backing copy, the slide's base); unknown until made.
struct KeptKey {
    bool known = false;
    FrameKey key;
};

// What the frame last composed on the screen, so that a pass in which nothing it is drawn from
// changed shows only the new rate text. Kept from frame to frame until the process ends.
struct Frame {
    // Off, every drawing pass composes the whole frame the plain way (tests compare with that).
    bool thrifty = true;
    // Counted up by every change of a menu's rendered contents, and by every input event.
    unsigned contents_changes = 0;
    unsigned inputs = 0;
    FrameKey key;          // what the last composed frame was drawn from
    int owed_paints = 0;   // buffers of the screen still to be painted in full after a change
    unsigned presents = 0; // platform.presents after the frame's own last present
    unsigned composed = 0; // frames composed in full
    // Per layer, the key of the frame its backing copy was last taken in, of which what lies under
    // its menus is what the copy holds.
    std::vector<KeptKey> backing_keys;
    Surface under_rate;              // the composed frame's top rows, before the rate text
    // What each drawing pass makes its key of, kept from pass to pass so that, grown once, it
    // takes no allocation in every pass.
    FrameKey next_key;
    // Where the frame on the screen drew each part, to be redrawn when the part changes: per
    // layer all of it and its menus alone, per floater, and the selection's windows.
    std::vector<std::vector<SDL_Rect>> layer_areas, menu_areas, floater_areas;
    std::vector<SDL_Rect> selection_areas;
    bool areas_kept = false;  // whether those are of the frame on the screen
    // What changed in the last frame, which the screen's other buffer still lacks.
    std::vector<SDL_Rect> pending;
    // What changed in this pass, and the rectangles this buffer lacks; kept from pass to pass so
    // that, grown once, they take no allocation in every pass.
    std::vector<SDL_Rect> changed, lacking;
    // Where the pictures over the background are opaque, when only it changed; kept likewise.
    std::vector<ScreenSpan> opaque_spans;
    // While a slide moves objects from one index on and nothing under them, what the frame draws
    // before the lowest of them, composed once in the screen's format: each pass of the slide
    // starts from it. The key of the frame it was kept in (of which the part before that object's
    // is what it holds), and the index (-1: none). Let go when the slide ends.
    Surface slide_base;
    KeptKey slide_base_key;
    int slide_base_at = -1;
    unsigned composed_from_base = 0;  // whole frames that started from the slide's base
    // A pass that composes only the changed rectangles: which layers' backing copies it brings up
    // to date in them (by layer), decided once before the first rectangle.
    struct InPart {
        bool active = false;
        std::vector<char> refresh;
    } in_part;
    // The part of the screen the composing draws into: all of it, or one changed rectangle; set by
    // each composing.
    SDL_Rect region{};
    unsigned composed_in_part = 0;  // frames of which only the changed rectangles were composed
    SDL_Rect rate_rects[2]{};        // where the last two rate texts were drawn, the latest first
    GlyphRow rate_glyphs;            // the rate text's characters, rendered once
    GaugeTexts gauges;
};

// The settings screen (shell/settings_screen.h): what state/settings.txt holds, what the
// configuration and the skin gave before it, and the screen while it is open.
struct SettingsState {
    SettingsRead read;  // as read at start-up, then as last written
    // What stood before the settings file was applied (the configuration's, the skin's clock).
    std::string skin;
    ListingOrder sort = ListingOrder::None;
    bool resume = false;
    bool passrate = true;
    bool clock_shown = false;
    std::string clock = "%H:%M";
    int scale = 1;  // the window's, for the front-end started again on another skin
    // The screen: open, its row, the skin shown on the skin row (index into skins), why the last
    // change was refused; changes counts every change of what it shows.
    bool open = false;
    int row = 0;
    std::vector<std::string> skins;
    int skin_shown = 0;
    std::string message;
    unsigned changes = 0;
    Surface preview;  // the shown skin's preview picture, fitted; absent where it has none
    int preview_of = -1;
    std::string preview_size;  // "160x120 preview" or "no preview"
    // Starts the front-end again with these arguments in place of this process (exec); returns
    // only when that failed. Tests put a recorder in its place.
    std::function<void(const std::vector<std::string>& arguments)> restart;
};

// Each part with its owner (who writes it) and its lifetime.
struct Model {
    // Start-up; filled once at start-up, never freed. Handed to config/ as the $BASE$ and $SKIN$ of
    // every path value (config/paths.h).
    Paths paths;
    // config/ (load_configuration, handed it by start-up); filled once at start-up, never freed.
    Config config;
    // Start-up's: the pictures and fonts the skin, the keyboard file and the configuration name,
    // each file decoded once (config/picture_cache.h). Handed to load_skin and load_keyboard, used
    // by content/'s listings and, through each menu's drawing cache, by render/; filled as files
    // name pictures, never emptied.
    PictureCache pictures;
    // config/ (load_skin); filled once at start-up, never changed, never freed. Where its layers
    // and floaters stand is the shell's (shell.layers, shell.floaters), what its Menus list
    // content's (listings).
    Skin skin;
    // config/ (load_keyboard): the on-screen keyboard's layouts, from osk_quillmate.xml; filled once
    // at start-up, their keys listed by the keyboard the first time each is shown.
    std::vector<Menu> keyboard;
    // content/: the folder list shared by bookmark listings and the file manager; rebuilt by each
    // scan of a Bookmark and by open_folder.
    std::vector<ContentItem> folders;
    // content/: the folders' game lists as read, by folder and the file's stamp (content/game_list.h);
    // each read again when its file changed, the oldest let go past their bound.
    GameListCache game_lists;
    // content/: the search of a listing while it is filtered (content/listing_search.h).
    ListingSearch search;
    Listed listed;  // content/: rebuilt by open_group, set by open_folder
    Listings listings;  // content/: see Listings
    Shell shell;    // shell/ (the main loop and the frame); kept until the process ends
    Frame frame;    // shell/frame.cpp; kept from frame to frame until the process ends
    // render/'s caches of the skin's layers, floaters, background and keyboard layouts, handed to
    // each drawing by the shell and content: grown to the skin by the lookups below, each rendering
    // replaced by the next render_menu_contents of its menu, kept until the process ends.
    DrawingCaches drawing;
    Prompts prompts;  // the shell's; set at start-up, never changed (tests replace it)
    SettingsState settings;  // shell/settings_screen.cpp; read at start-up, kept until the process ends
    // Start-up's: each file it could not read, with what stands in for it, as the first screen's
    // dialog tells it; emptied once shown.
    std::vector<std::string> startup_problems;
};

// The one model. It is never destroyed, so nothing of it is freed at exit after SDL has gone.
extern Model& model;

// Checked lookups: nothing when an index (from the skin, a command's data or a selection) names
// no Layer, Menu, item or record.
Layer* layer_at(int layer);
Menu* menu_at(int layer, int menu);
// The drawing's caches of a layer, of a floater and of a Menu (by layer and menu index), all sized
// to the skin by the first lookup. Nothing when the index names none.
LayerCache* layer_cache(int layer);
FloaterCache* floater_cache(int floater);
MenuCache* menu_cache(int layer, int menu);
// A Menu of a layer found once, where a command or a key names it, with its Listing and its
// drawing's cache: handed down, so that each step works on what it is handed rather than looking
// the indexes up again. The references stay good until the process ends (what they name is grown
// to the skin once, at the first lookup). Nothing when the indexes name no Menu.
struct MenuHandle {
    int layer;
    int index;
    const Menu& menu;
    Listing& listing;
    MenuCache& cache;
};
std::optional<MenuHandle> menu_handle(int layer, int menu);
// Where a layer or a floater stands, all sized to the skin by the first lookup. Nothing when the
// index names none.
LayerPlace* layer_place(int layer);
Place* floater_place(int floater);
// What a Menu lists (by layer and menu index), all sized to the skin by the first lookup; nothing
// when the index names none. A keyboard layout's, its list grown to hold the index.
Listing* listing_at(int layer, int menu);
Listing& keyboard_listing(std::size_t layout);
// The Menu at the layer's current menu index, and its Listing; the same of the current layer.
Menu* current_menu_of(int layer);
Listing* current_listing_of(int layer);
Menu* current_menu();
Listing* current_listing();
// The Menu whose context commands the context menu offers when opened from the layer: the layer's
// current Menu. The context menu's own offers none, whatever the skin gives it: it would open over
// itself, and a rebuild while it has the focus would list its own commands in it.
const Menu* context_source_of(int layer);
// The Group and the Bookmark that the bookmark layer lists (model.listed); nothing before a Group
// was opened.
const Group* listed_group();
const Bookmark* listed_bookmark();

// Put a question through the prompt table. A question takes the input: the press that led to it
// is no longer held in the main loop, so it does not repeat and ask again. Without a table the
// question is logged and answered no (nothing, for a text).
bool ask_yes_no(const std::string& title, const std::string& message);
std::optional<std::string> ask_text(const std::string& initial, const std::string& title = "",
                                    const TextFollower& follow = {});
