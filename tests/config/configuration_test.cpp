/*
 * Checks how the configuration file is turned into the model's lists, settings and skin paths, and
 * which text the loaders log on the way. Most cases write a small XML file into the base folder,
 * make that folder the working directory, run load_configuration and compare the global model and
 * the captured output with what is expected. The last cases skip the file and pass a loader a node
 * list parsed from memory, or no nodes. Loaders take the skin directory from the same global
 * model, so what stands there when a record is read shapes its icon paths.
 */
#include "config/configuration.h"

#include "model.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The cases compare the global model after one load, and chdir acts on the whole process, so the
// working directory set here outlasts the call that set it.
class ConfigurationTest : public SdlTest {
protected:
    // Writes the configuration file into the base folder and reads it from there.
    Logs load(const std::string& xml) {
        write_file(base / "conf_quillmate.xml", xml);
        return load_written();
    }
    // Reads whatever the base folder holds at that moment, which may be no file at all.
    // load_configuration is given no file name and looks in the working directory, hence the
    // chdir. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    Logs load_written() {
        EXPECT_EQ(chdir(base.path().c_str()), 0);
        return capture_logs([] { load_configuration(model.config, model.paths); });
    }
    // Only joins strings, so the skins named in the cases need no folder on disk.
    std::string skin_dir(const std::string& name) const { return base.path() + "/skin/" + name; }
    std::string default_icon(const std::string& name) const { return skin_dir(name) + "/icons/default.png"; }
};

// A loader writes "Init X..." when it starts and "...Success" with the line end when it is done. A
// record with nothing nested therefore shows six dots on one line, while a nested loader's text
// lands between the two halves: group, bookmark and command open on one line, then the bookmark
// and the group each close on a line of their own.
TEST_F(ConfigurationTest, LogsEveryLoaderOnSharedLines) {
    const Logs logs = load(R"(<?xml version="1.0"?>
<quillmate>
  <skin>night</skin>
  <group>
    <bookmark><command><id>A</id></command></bookmark>
    <title>Games</title>
  </group>
  <command><id>X</id></command>
  <action><type>1</type></action>
  <mount><name>SD</name></mount>
  <group><command><id>G</id></command><bookmark/><bookmark><action/></bookmark></group>
</quillmate>)");
    EXPECT_EQ(logs.err,
              "Starting to initialize groups content manager for bookmarks.\n"
              "Init Group...Init Bookmark...Init Command......Success\n"
              "...Success\n"
              "...Success\n"
              "Init Command......Success\n"
              "Init Action......Success\n"
              "Init Mount......Success\n"
              "Init Group...Init Command......Success\n"
              "Init Bookmark......Success\n"
              "Init Bookmark...Init Action......Success\n"
              "...Success\n"
              "...Success\n"
              "Config Processed. \n");
    // Standard output is kept for the message about a file that cannot be parsed, so a good load
    // leaves it empty.
    EXPECT_EQ(logs.out, "");
}

// The four kinds of record are interleaved in the file. Each kind goes to its own list and keeps
// its order there, whatever stands between two records of that kind.
TEST_F(ConfigurationTest, FillsTheListsInDocumentOrderAndSetsTheSkin) {
    load(R"(<quillmate>
  <skin>night</skin>
  <command><id>FIRST</id><label>One</label></command>
  <action><extensions>gpe</extensions><type>3</type><execpath>/bin</execpath><executable>run</executable></action>
  <group><title>G1</title></group>
  <mount><name>SD</name><mountcommand>mount /dev/sd</mountcommand><path>/mnt/sd</path><thumbnail>$SKIN$/sd.png</thumbnail></mount>
  <command><id>SECOND</id></command>
  <group><title>G2</title></group>
  <action><extensions>txt</extensions></action>
</quillmate>)");
    const Config& config = model.config;
    EXPECT_EQ(model.paths.skin_name, "night");
    EXPECT_EQ(model.paths.skin_dir, skin_dir("night"));

    ASSERT_EQ(config.commands.size(), 2u);
    EXPECT_EQ(config.commands[0].id, "FIRST");
    EXPECT_EQ(config.commands[0].label, "One");
    EXPECT_EQ(config.commands[1].id, "SECOND");
    EXPECT_EQ(config.commands[1].label, "");

    ASSERT_EQ(config.groups.size(), 2u);
    EXPECT_EQ(config.groups[0].title, "G1");
    EXPECT_EQ(config.groups[1].title, "G2");

    ASSERT_EQ(config.actions.size(), 2u);
    EXPECT_EQ(config.actions[0].extensions, "gpe");
    EXPECT_EQ(config.actions[0].type, "3");
    EXPECT_EQ(config.actions[0].execpath, "/bin");
    EXPECT_EQ(config.actions[0].executable, "run");
    EXPECT_EQ(config.actions[1].extensions, "txt");
    // Fields missing from the second action are empty strings; the type 3 and the paths of the
    // action before it do not carry over.
    EXPECT_EQ(config.actions[1].type, "");
    EXPECT_EQ(config.actions[1].execpath, "");
    EXPECT_EQ(config.actions[1].executable, "");

    ASSERT_EQ(config.mounts.size(), 1u);
    EXPECT_EQ(config.mounts[0].name, "SD");
    EXPECT_EQ(config.mounts[0].mountcommand, "mount /dev/sd");
    EXPECT_EQ(config.mounts[0].path, "/mnt/sd");
    // The macro is replaced while the mount is read, which gives the full path here because the
    // skin element comes earlier in the file.
    EXPECT_EQ(config.mounts[0].thumbnail, skin_dir("night") + "/sd.png");
}

// Shows what a repeated field does: label and thumbnail keep the last value, while data adds an
// entry each time, even with a label between two of them.
TEST_F(ConfigurationTest, CommandFields) {
    load(R"(<quillmate><skin>s</skin>
  <command>
    <id>FM_COPY</id><label>First</label>
    <data>one</data><data> two </data><label>Second</label><data>three</data>
    <thumbnail>$SKIN$/icons/copy.png</thumbnail>
  </command>
  <command><id>BARE</id></command>
  <command><thumbnail>$BASE$/a.png</thumbnail><thumbnail>/b.png</thumbnail></command>
</quillmate>)");
    const std::vector<Command>& commands = model.config.commands;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].id, "FM_COPY");
    EXPECT_EQ(commands[0].label, "Second");
    // The blanks around "two" belong to the value; data is not trimmed.
    EXPECT_EQ(commands[0].data, (std::vector<std::string>{"one", " two ", "three"}));
    EXPECT_EQ(commands[0].thumbnail, skin_dir("s") + "/icons/copy.png");

    EXPECT_EQ(commands[1].label, "");
    EXPECT_TRUE(commands[1].data.empty());
    // A command without a thumbnail gets this marker word, not the skin's default icon that
    // bookmarks and groups fall back to.
    EXPECT_EQ(commands[1].thumbnail, "NOICON");

    EXPECT_EQ(commands[2].id, "");
    EXPECT_EQ(commands[2].thumbnail, "/b.png");
}

TEST_F(ConfigurationTest, BookmarkFieldsAndDefaults) {
    load(R"(<quillmate><skin>s</skin>
  <group>
    <bookmark>
      <name>Roms</name><extensions>gpe,gpu</extensions>
      <path>$BASE$/roms</path><path>/mnt/sd/games</path>
      <thumbnail>$SKIN$/roms.png</thumbnail><defaultthumbnail>$BASE$/file.png</defaultthumbnail>
      <command><id>C1</id></command><action><type>1</type></action>
      <command><id>C2</id></command><action><type>2</type></action>
      <name>Roms2</name><boxart>marquee</boxart><hidetags>1</hidetags>
    </bookmark>
    <bookmark/>
  </group>
</quillmate>)");
    ASSERT_EQ(model.config.groups.size(), 1u);
    const std::vector<Bookmark>& bookmarks = model.config.groups[0].bookmark;
    ASSERT_EQ(bookmarks.size(), 2u);
    const Bookmark& roms = bookmarks[0];
    EXPECT_EQ(roms.name, "Roms2");
    EXPECT_EQ(roms.extensions, "gpe,gpu");
    // Folders are kept as written, macros and all.
    EXPECT_EQ(roms.path, (std::vector<std::string>{"$BASE$/roms", "/mnt/sd/games"}));
    // Both thumbnails are expanded at load time, unlike the folders above, so they depend on the
    // skin and base directory known at that moment.
    EXPECT_EQ(roms.thumbnail, skin_dir("s") + "/roms.png");
    EXPECT_EQ(roms.defaultthumbnail, base.path() + "/file.png");
    // Commands and actions alternate in the file but end up in two separate lists, each in file
    // order.
    ASSERT_EQ(roms.command.size(), 2u);
    EXPECT_EQ(roms.command[0].id, "C1");
    EXPECT_EQ(roms.command[1].id, "C2");
    ASSERT_EQ(roms.action.size(), 2u);
    EXPECT_EQ(roms.action[0].type, "1");
    EXPECT_EQ(roms.action[1].type, "2");
    EXPECT_EQ(roms.boxart, "marquee");
    EXPECT_TRUE(roms.hidetags);

    // An element without children still adds a record, so the index of a bookmark matches its
    // place in the group.
    const Bookmark& empty = bookmarks[1];
    EXPECT_EQ(empty.name, "");
    EXPECT_EQ(empty.extensions, "");
    EXPECT_TRUE(empty.path.empty());
    EXPECT_EQ(empty.thumbnail, default_icon("s"));
    EXPECT_EQ(empty.defaultthumbnail, default_icon("s"));
    EXPECT_TRUE(empty.command.empty());
    EXPECT_TRUE(empty.action.empty());
    EXPECT_EQ(empty.boxart, "");
    EXPECT_FALSE(empty.hidetags);
}

TEST_F(ConfigurationTest, GroupFieldsAndDefaults) {
    // The line breaks inside the titles are written as escapes because the checks below depend on
    // them exactly.
    load("<quillmate><skin>s</skin>\n"
         "<group><title>\nGames\n</title><type>t</type><preferred> Roms</preferred>"
         "<execpath>/usr/gp2x</execpath><executable>gp2xmenu</executable>"
         "<thumbnail>$SKIN$/icons/games.png</thumbnail>"
         "<command><id>C1</id></command><bookmark><name>B1</name></bookmark>"
         "<command><id>C2</id></command><bookmark><name>B2</name></bookmark>"
         "<title>Games</title></group>\n"
         "<group><title>\nGames\n</title></group>\n"
         "</quillmate>");
    ASSERT_EQ(model.config.groups.size(), 2u);
    const Group& group = model.config.groups[0];
    // The second title replaces the first one, whose text had line breaks around it; the plain
    // group below shows that those breaks would otherwise have stayed.
    EXPECT_EQ(group.title, "Games");
    EXPECT_EQ(group.type, "t");
    EXPECT_EQ(group.preferred, " Roms");
    EXPECT_EQ(group.execpath, "/usr/gp2x");
    EXPECT_EQ(group.executable, "gp2xmenu");
    // Stored as written; its menu entry expands it.
    EXPECT_EQ(group.thumbnail, "$SKIN$/icons/games.png");
    ASSERT_EQ(group.command.size(), 2u);
    EXPECT_EQ(group.command[0].id, "C1");
    EXPECT_EQ(group.command[1].id, "C2");
    ASSERT_EQ(group.bookmark.size(), 2u);
    EXPECT_EQ(group.bookmark[0].name, "B1");
    EXPECT_EQ(group.bookmark[1].name, "B2");

    const Group& plain = model.config.groups[1];
    EXPECT_EQ(plain.title, "\nGames\n");
    EXPECT_EQ(plain.type, "");
    EXPECT_EQ(plain.preferred, "");
    EXPECT_EQ(plain.execpath, "");
    EXPECT_EQ(plain.executable, "");
    // The default is already a full path built from the current skin directory, whereas a
    // thumbnail written in the file keeps its macro.
    EXPECT_EQ(plain.thumbnail, default_icon("s"));
    EXPECT_TRUE(plain.command.empty());
    EXPECT_TRUE(plain.bookmark.empty());
}

// The file is read in one pass from top to bottom, so a skin element affects only the records
// after it. The skin therefore has to come first in a file whose records use default icons or
// $SKIN$.
TEST_F(ConfigurationTest, DefaultsUseTheSkinKnownWhenTheRecordIsRead) {
    load(R"(<quillmate>
  <group><title>early</title><bookmark/><command><thumbnail>$SKIN$/c.png</thumbnail></command></group>
  <skin>first</skin>
  <group><title>middle</title><bookmark/></group>
  <skin>second</skin>
  <group><title>late</title><bookmark/></group>
</quillmate>)");
    ASSERT_EQ(model.config.groups.size(), 3u);
    const Group& early = model.config.groups[0];
    // No skin has been read yet and the skin directory is still empty, so the default is "" plus
    // "/icons/default.png", and "$SKIN$/c.png" likewise shrinks to "/c.png".
    EXPECT_EQ(early.thumbnail, "/icons/default.png");
    EXPECT_EQ(early.bookmark[0].thumbnail, "/icons/default.png");
    EXPECT_EQ(early.bookmark[0].defaultthumbnail, "/icons/default.png");
    EXPECT_EQ(early.command[0].thumbnail, "/c.png");
    // Reading the second skin does not rework this group; it keeps the path made while the first
    // skin was current.
    EXPECT_EQ(model.config.groups[1].thumbnail, default_icon("first"));
    EXPECT_EQ(model.config.groups[1].bookmark[0].defaultthumbnail, default_icon("first"));
    EXPECT_EQ(model.config.groups[2].thumbnail, default_icon("second"));
    // The later skin element wins.
    EXPECT_EQ(model.paths.skin_name, "second");
    EXPECT_EQ(model.paths.skin_dir, skin_dir("second"));
}

// The pass rate shows unless the configuration turns it off.
TEST_F(ConfigurationTest, PassrateZeroHidesThePassRate) {
    // Without the element the rate is shown. In the last case the 0 is followed by a 2: the later
    // element wins, and a number other than 0 turns the rate on.
    const std::pair<const char*, bool> cases[] = {
        {"<quillmate></quillmate>", true},
        {"<quillmate><passrate>0</passrate></quillmate>", false},
        {"<quillmate><passrate>1</passrate></quillmate>", true},
        {"<quillmate><passrate>0</passrate><passrate>2</passrate></quillmate>", true},
    };
    for (const auto& [xml, shown] : cases) {
        // A fresh model for each case, so that the first one tests the default and a 0 read in one
        // case cannot linger into the next.
        model = Model{};
        load(xml);
        EXPECT_EQ(model.config.passrate, shown) << xml;
    }
}

// The blank and the line break stay in the name and pass from there into the skin directory, so a
// skin folder would have to carry exactly that name to match.
TEST_F(ConfigurationTest, SkinNameIsUntrimmed) {
    load("<quillmate><skin> night\n</skin></quillmate>");
    EXPECT_EQ(model.paths.skin_name, " night\n");
    EXPECT_EQ(model.paths.skin_dir, base.path() + "/skin/ night\n");
}

TEST_F(ConfigurationTest, ReadsOnlyDirectChildElementsOfKnownNames) {
    // Each decoy here would change a checked value if it were read: the skin attribute and nested
    // skin the skin name, the comment, the wrong-case element and the wrapped command the number
    // of commands, the id attribute and the unknown element the command's id.
    const Logs logs = load(R"(<?xml version="1.0"?>
<!-- a comment before the root -->
<quillmate version="2" skin="attribute">
  text between elements
  <?note a processing instruction?>
  <!-- <command><id>COMMENTED</id></command> -->
  <Command><id>WRONG_CASE</id></Command>
  <wrapper><command><id>NESTED</id></command><skin>nested</skin></wrapper>
  <command id="ATTRIBUTE">
    <unknown><id>INSIDE_UNKNOWN</id></unknown>
    <id>REAL</id>
    <data>d<b>e</b></data>
  </command>
  <group><bookmark><extra><path>/hidden</path></extra><path>/shown</path></bookmark></group>
</quillmate>)");
    EXPECT_EQ(model.paths.skin_name, "");
    ASSERT_EQ(model.config.commands.size(), 1u);
    EXPECT_EQ(model.config.commands[0].id, "REAL");
    // The value is all the text below the element, including that of elements inside it: "d" and
    // the "e" within b give "de".
    EXPECT_EQ(model.config.commands[0].data, std::vector<std::string>{"de"});
    ASSERT_EQ(model.config.groups.size(), 1u);
    ASSERT_EQ(model.config.groups[0].bookmark.size(), 1u);
    EXPECT_EQ(model.config.groups[0].bookmark[0].path, std::vector<std::string>{"/shown"});
    // Skipped elements leave no trace in the log either: there is one command line although the
    // file holds four command-like elements.
    EXPECT_EQ(logs.err,
              "Starting to initialize groups content manager for bookmarks.\n"
              "Init Command......Success\n"
              "Init Group...Init Bookmark......Success\n"
              "...Success\n"
              "Config Processed. \n");
}

// The first quillmate element in document order is taken, even though it lies deeper than the
// second one, and the search ends there. Its siblings and the later quillmate element add nothing.
TEST_F(ConfigurationTest, FindsAQuillmateElementBelowTheRoot) {
    const Logs logs = load(R"(<settings>
  <command><id>OUTSIDE</id></command>
  <box><quillmate><skin>deep</skin><command><id>INSIDE</id></command></quillmate></box>
  <quillmate><command><id>SECOND_TOP</id></command></quillmate>
</settings>)");
    EXPECT_EQ(model.paths.skin_name, "deep");
    ASSERT_EQ(model.config.commands.size(), 1u);
    EXPECT_EQ(model.config.commands[0].id, "INSIDE");
    EXPECT_EQ(logs.err,
              "Starting to initialize groups content manager for bookmarks.\n"
              "Init Command......Success\n"
              "Config Processed. \n");
}

// This file is well-formed, so it is not reported as a parse error; with no quillmate element to
// start from, even the opening and closing log lines are left out.
TEST_F(ConfigurationTest, WithoutQuillmateElementNothingIsReadOrLogged) {
    const Logs logs = load("<settings><skin>s</skin><command><id>X</id></command></settings>");
    EXPECT_EQ(logs.err, "");
    EXPECT_EQ(logs.out, "");
    EXPECT_EQ(model.paths.skin_name, "");
    EXPECT_EQ(model.paths.skin_dir, "");
    EXPECT_TRUE(model.config.commands.empty());
}

// The element alone is enough for the opening and closing lines, which is how the log tells an
// empty configuration from one without a quillmate element.
TEST_F(ConfigurationTest, EmptyQuillmateStillLogsTheFrame) {
    const Logs logs = load("<quillmate/>");
    EXPECT_EQ(logs.err,
              "Starting to initialize groups content manager for bookmarks.\n"
              "Config Processed. \n");
    EXPECT_TRUE(model.config.groups.empty());
}

// The five cases share one outcome: the message on standard output, no loader started and nothing
// taken over. "unclosed" matters most, as it has a complete skin element before the break and its
// name must still not be used.
TEST_F(ConfigurationTest, UnreadableFileIsReportedOnStandardOutput) {
    const struct {
        const char* label;
        const char* content;  // nullptr: no file at all
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"not XML", "skin = night\n"},
        {"unclosed", "<quillmate><skin>night</skin><command>"},
        {"two roots", "<quillmate/><quillmate/>"},
    };
    for (const auto& c : cases) {
        model.config = Config{};
        model.paths.skin_name.clear();
        // Removes the file of the case before. The result is ignored because in the first case
        // there may be nothing to remove.
        std::remove((base / "conf_quillmate.xml").c_str());
        if (c.content) write_file(base / "conf_quillmate.xml", c.content);
        const Logs logs = load_written();
        EXPECT_EQ(logs.out, "error: could not parse conf_quillmate.xml\n") << c.label;
        // Searched instead of compared whole, since libxml2 can write parse messages of its own to
        // standard error.
        EXPECT_EQ(logs.err.find("Starting to initialize"), std::string::npos) << c.label << ": " << logs.err;
        EXPECT_EQ(model.paths.skin_name, "") << c.label;
        EXPECT_TRUE(model.config.commands.empty()) << c.label;
    }
}

TEST_F(ConfigurationTest, EntityDeclarationsAreRefusedAndOtherFilesAreNeverPulledIn) {
    // Placed beside the configuration, where the relative name in the entity declaration would
    // find it.
    write_file(base / "secret.txt", "SECRET");
    const Logs logs = load(R"(<?xml version="1.0"?>
<!DOCTYPE quillmate [
  <!ENTITY name "night">
  <!ENTITY outside SYSTEM "secret.txt">
]>
<quillmate><skin>&name;</skin><command><label>[&outside;]</label><id>&amp;X</id></command></quillmate>)");
    // The document is well-formed XML, yet the declarations alone make it count as unparsable, so
    // not even its command is read.
    EXPECT_EQ(logs.out, "error: could not parse conf_quillmate.xml\n");
    EXPECT_EQ(logs.err.find("SECRET"), std::string::npos);
    EXPECT_EQ(model.paths.skin_name, "");
    EXPECT_TRUE(model.config.commands.empty());
}

// The counterpart to the refusal above: a DOCTYPE without entity declarations is accepted, and
// references that need no declaration are resolved. &#65; is A in decimal and &#x42; is B in
// hexadecimal, so the label reads <AB>.
TEST_F(ConfigurationTest, PredefinedEntitiesAndCharacterReferencesStillRead) {
    const Logs logs = load(R"(<?xml version="1.0"?>
<!DOCTYPE quillmate>
<quillmate><skin>night</skin><command><label>&lt;&#65;&#x42;&gt;</label><id>&amp;X</id></command></quillmate>)");
    EXPECT_EQ(logs.out, "");
    ASSERT_EQ(model.config.commands.size(), 1u);
    EXPECT_EQ(model.config.commands[0].label, "<AB>");
    EXPECT_EQ(model.config.commands[0].id, "&X");
}

// Entity a0 holds 100 characters and each further level refers ten times to the one before: a1
// stands for 1,000 characters, a2 for 10,000 and a9 for 100 billion, from a file of under a
// kilobyte. The load has to stop before expanding that.
TEST_F(ConfigurationTest, EntitiesThatExpandWithoutBoundAreRefused) {
    std::string entities = "<!ENTITY a0 \"" + std::string(100, 'a') + "\">\n";
    for (int level = 1; level <= 9; ++level) {
        std::string body;
        for (int i = 0; i < 10; ++i) body += "&a" + std::to_string(level - 1) + ";";
        entities += "<!ENTITY a" + std::to_string(level) + " \"" + body + "\">\n";
    }
    const Logs logs = load("<?xml version=\"1.0\"?>\n<!DOCTYPE quillmate [\n" + entities +
                           "]>\n<quillmate><skin>s</skin><command><label>&a9;</label></command></quillmate>");
    EXPECT_EQ(logs.out, "error: could not parse conf_quillmate.xml\n");
    EXPECT_TRUE(model.config.commands.empty());
}

TEST_F(ConfigurationTest, ReadsTheFileOfTheWorkingDirectory) {
    // A file in the base folder is not read when the process works elsewhere.
    write_file(base / "conf_quillmate.xml", "<quillmate><skin>here</skin></quillmate>");
    write_file(base / "other/conf_quillmate.xml", "<quillmate><skin>other</skin></quillmate>");
    // An ASSERT, because after a failed chdir the load would read from some other directory and
    // the checks would mean nothing.
    ASSERT_EQ(chdir((base / "other").c_str()), 0);
    // Captured by hand because both load helpers would first change back to the base folder.
    CaptureStderr();
    load_configuration(model.config, model.paths);
    GetCapturedStderr();
    EXPECT_EQ(model.paths.skin_name, "other");
    // The skin directory is made from the base directory, not the working directory.
    EXPECT_EQ(model.paths.skin_dir, skin_dir("other"));
}

// A loader called on its own, as the skin file's menus call them.
class LoaderTest : public ::testing::Test {
protected:
    // Returns the root's first child, which may be a text node, or null when the root is empty or
    // the text does not parse. The nodes belong to doc_, so they are valid only until TearDown
    // frees it. Call it once per test, as only the last document is remembered.
    xmlNode* children_of(const std::string& xml) {
        doc_ = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "t.xml", nullptr, 0);
        EXPECT_NE(doc_, nullptr);
        return doc_ ? xmlDocGetRootElement(doc_)->children : nullptr;
    }
    // Runs after a failed assertion too. doc_ stays null in a test that parses nothing.
    void TearDown() override {
        if (doc_) xmlFreeDoc(doc_);
    }
    xmlDoc* doc_ = nullptr;
};

TEST_F(LoaderTest, CommandListCollectsOnlyCommandsAndLogsNothingOfItsOwn) {
    // The first node is plain text, so the loader has to walk the siblings and pass over text,
    // comments and other elements. NESTED sits one level too deep to be collected.
    xmlNode* first = children_of(
        "<context>text<command><id>A</id></command><label>not a command</label>"
        "<!-- c --><command><id>B</id><data>1</data></command><x><command><id>NESTED</id></command></x></context>");
    CaptureStderr();
    const std::vector<Command> commands = init_command_list(first);
    EXPECT_EQ(GetCapturedStderr(), "Init Command......Success\nInit Command......Success\n");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].id, "A");
    EXPECT_EQ(commands[1].id, "B");
    EXPECT_EQ(commands[1].data, std::vector<std::string>{"1"});

    CaptureStderr();
    // A null list, which is what an element without children has, gives an empty vector and no log
    // text.
    EXPECT_TRUE(init_command_list(nullptr).empty());
    EXPECT_EQ(GetCapturedStderr(), "");
}

// Null stands for the children of an empty element. Every loader still writes both halves of its
// log line and returns a usable record.
TEST_F(LoaderTest, LoadersOfEmptyElementsGiveTheirDefaults) {
    model = Model{};
    // Set directly, as no skin element is read here; the bookmark and group defaults below are
    // built from it.
    model.paths.skin_dir = "/skins/x";
    CaptureStderr();
    const Command command = init_command(nullptr);
    const Mount mount = init_mount(nullptr);
    const Action action = init_action(nullptr);
    const Bookmark bookmark = init_bookmark(nullptr);
    const Group group = init_group(nullptr);
    EXPECT_EQ(GetCapturedStderr(),
              "Init Command......Success\nInit Mount......Success\nInit Action......Success\n"
              "Init Bookmark......Success\nInit Group......Success\n");
    EXPECT_EQ(command.id, "");
    EXPECT_EQ(command.thumbnail, "NOICON");
    // A mount has no fallback picture: its thumbnail stays empty, unlike the command's marker word
    // and the icon path of bookmarks and groups.
    EXPECT_EQ(mount.thumbnail, "");
    EXPECT_EQ(action.type, "");
    EXPECT_EQ(bookmark.thumbnail, "/skins/x/icons/default.png");
    EXPECT_EQ(bookmark.defaultthumbnail, "/skins/x/icons/default.png");
    EXPECT_EQ(group.thumbnail, "/skins/x/icons/default.png");
    // The model is global, so the made-up skin directory is cleared before other tests run.
    model = Model{};
}

}  // namespace
