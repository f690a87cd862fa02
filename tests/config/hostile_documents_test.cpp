// Configurations, skins and keyboard files as they are shared between users: entity declarations
// that would expand a small file into gigabytes, and text values of megabytes.
#include "config/configuration.h"
#include "config/keyboard_file.h"
#include "config/limits.h"
#include "config/skin.h"
#include "config/skin_check.h"
#include "config/xml_reading.h"
#include "support/picture_files.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class HostileDocumentTest : public SdlTest {
protected:
    // When chdir fails, the fatal assertion ends the set-up and googletest skips the test body, so
    // no test runs from another working directory.
    void SetUp() override {
        SdlTest::SetUp();
        ASSERT_EQ(chdir(base.path().c_str()), 0);
        model.paths.skin_name = "test";
        model.paths.skin_dir = base / "skin/test";
    }

    Logs run(const std::function<void()>& load) { return capture_logs(load); }
};

// The three loaders, each with the file it reads, its top element, an element that makes a
// record, and how many records were made.
struct Loader {
    const char* name;
    const char* file;
    const char* top;
    // Put in as a child of top, it must yield exactly one record, since the control test expects a
    // count of 1.
    const char* record;
    const char* refusal;  // its usual line for a file that does not parse
    std::function<void()> load;
    std::function<std::size_t()> records;
};

// The lambdas capture nothing and reach the global model when called, so the same table works
// after a test has assigned a fresh Model to it. A loader added here is taken through the entity,
// control and FIFO tests at once.
const Loader kLoaders[] = {
    {"configuration", "conf_quillmate.xml", "quillmate", "<command><id>X</id></command>",
     "error: could not parse conf_quillmate.xml\n", [] { load_configuration(model.config, model.paths); },
     [] { return model.config.commands.size(); }},
    {"skin", "skin/test/skin_quillmate.xml", "quillmate", "<layer/>",
     "*** ERROR: Could not parse skin_quillmate.xml\n", [] { load_skin(model.paths, model.skin, model.pictures); }, [] { return model.skin.layers.size(); }},
    {"keyboard", "skin/test/osk_quillmate.xml", "OSK", "<menu/>", "error: could not parse osk_quillmate.xml\n",
     [] { load_keyboard(model.paths, model.keyboard, model.pictures); }, [] { return model.keyboard.size(); }},
};

// Crosses every loader with every declaration. Passing takes three things together: the loader's
// usual refusal on standard output, the reason on standard error, and no record made.
TEST_F(HostileDocumentTest, DocumentsThatDeclareEntitiesAreRefusedAsUnparsable) {
    // Each declaration kind on its own, unused or used; the last would take gigabytes expanded.
    std::string laughs = "<!ENTITY a0 \"" + std::string(1000, 'a') + "\">";
    // Each level is 30 references to the level below, so a1 stands for 30 * 1000 bytes and a6 for
    // 30^6 * 1000, about 729 GB, while the declarations themselves stay under 2 KB.
    for (int level = 1; level <= 6; ++level) {
        std::string body;
        for (int i = 0; i < 30; ++i) body += "&a" + std::to_string(level - 1) + ";";
        laughs += "<!ENTITY a" + std::to_string(level) + " \"" + body + "\">";
    }
    const struct {
        const char* kind;
        std::string subset;
        // Goes into the id element after the record; empty where the declaration alone must be
        // enough for a refusal.
        std::string use;
    } declarations[] = {
        {"internal entity, unused", "<!ENTITY e \"x\">", ""},
        {"internal entity, used", "<!ENTITY e \"x\">", "&e;"},
        {"parameter entity", "<!ENTITY % p \"x\">", ""},
        {"external entity", "<!ENTITY e SYSTEM \"/etc/hostname\">", "&e;"},
        {"unparsed entity", "<!NOTATION n SYSTEM \"n\"><!ENTITY u SYSTEM \"u\" NDATA n>", ""},
        {"entities of entities", laughs, "&a6;"},
    };
    for (const Loader& loader : kLoaders) {
        for (const auto& d : declarations) {
            SCOPED_TRACE(std::string(loader.name) + ": " + d.kind);
            // A fresh model drops what the load before left behind, so a count of 0 speaks for
            // this load alone. It also drops the paths set in SetUp, which is why they are set
            // again.
            model = Model{};
            model.paths.base_dir = base.path();
            model.paths.skin_name = "test";
            model.paths.skin_dir = base / "skin/test";
            const std::string path = base / loader.file;
            // The valid record stands before the element that uses the entity, so a loader that
            // worked through the document up to the entity would leave a record and fail the count
            // below.
            write_file(path, std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE ") + loader.top + " [" + d.subset +
                                 "]>\n<" + loader.top + ">" + loader.record + "<id>" + d.use + "</id></" +
                                 loader.top + ">\n");
            const Logs logs = run(loader.load);
            EXPECT_EQ(logs.out, loader.refusal);
            EXPECT_NE(logs.err.find("declares entities"), std::string::npos) << logs.err;
            EXPECT_EQ(loader.records(), 0u);
        }
    }
}

// Control for the test above: it keeps the DOCTYPE and the record but leaves out the declarations
// and the id element. Without it, a loader that refused every DOCTYPE, or never made a record,
// would pass there.
TEST_F(HostileDocumentTest, TheSameDocumentsWithoutDeclarationsAreRead) {
    for (const Loader& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        model = Model{};
        model.paths.base_dir = base.path();
        model.paths.skin_name = "test";
        model.paths.skin_dir = base / "skin/test";
        write_file(base / loader.file, std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE ") + loader.top + ">\n<" +
                                           loader.top + ">" + loader.record + "</" + loader.top + ">\n");
        const Logs logs = run(loader.load);
        EXPECT_EQ(logs.out.find("parse"), std::string::npos) << logs.out;
        EXPECT_EQ(loader.records(), 1u);
    }
}

// A file that is no regular file is not read, and reading it does not wait for a writer.
TEST_F(HostileDocumentTest, AFifoInPlaceOfAFileIsNotParsedAndDoesNotBlock) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none does. SIGALRM then
    // ends the process after 30 seconds, so a blocking loader shows as a failure and not as a hung
    // run.
    alarm(30);
    for (const Loader& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        const std::string path = base / loader.file;
        write_file(path, "");
        // mkfifo fails on a path that exists and makes no directories, so the plain file goes
        // first and its directory stays.
        ASSERT_EQ(unlink(path.c_str()), 0);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        const Logs logs = run(loader.load);
        EXPECT_EQ(logs.out, loader.refusal);
    }
    // Cancels the timer, which would otherwise end the process during a later test.
    alarm(0);
}

TEST_F(HostileDocumentTest, AFifoNamedAsAFontOpensNoFontAndDoesNotBlock) {
    alarm(30);
    const std::string fifo = base / "font.ttf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string element = "<normal><font>" + fifo + "</font><size>12</size></normal>";
    xmlDoc* doc = xmlReadMemory(element.data(), static_cast<int>(element.size()), "font.xml", nullptr, 0);
    ASSERT_NE(doc, nullptr);
    Font font;
    // init_font gets the first child of normal, here the font element, with size as its sibling.
    // The nodes belong to doc, so the document is freed only after the call.
    const Logs logs = run([&] { font = init_font(xmlDocGetRootElement(doc)->children); });
    xmlFreeDoc(doc);
    EXPECT_FALSE(font.font);
    EXPECT_EQ(logs.out, "thisfont.font TTF_OpenFont: Couldn't open " + fifo + "\n");
    alarm(0);
}

// 5 MiB is below libxml2's default limit of 10,000,000 bytes for one text node, so the parser
// accepts the file and the cut comes from the program's own cap.
TEST_F(HostileDocumentTest, AFiveMegabyteLabelIsCutAndTheRestOfTheFileIsRead) {
    const std::string huge(5 * 1024 * 1024, 'W');
    write_file(base / "conf_quillmate.xml", "<quillmate><skin>night</skin><command><id>A</id><label>" + huge +
                                                "</label></command><command><id>B</id><label>short</label>"
                                                "</command></quillmate>");
    const Logs logs = run([] { load_configuration(model.config, model.paths); });
    EXPECT_EQ(logs.out, "");
    EXPECT_NE(logs.err.find("*** ERROR: the text of label is cut to 4096 bytes\n"), std::string::npos);
    ASSERT_EQ(model.config.commands.size(), 2u);
    EXPECT_EQ(model.config.commands[0].label, std::string(kTextValueMax, 'W'));
    EXPECT_EQ(model.config.commands[1].label, "short");
}

// The cap holds for the text of nested elements and of CDATA sections too, where the value is all
// the text below the element.
TEST_F(HostileDocumentTest, TextValuesAreCutAtTheCapWhereverTheirTextLies) {
    // Each part fits under the cap alone, but together they make 6000 bytes: the cut keeps all
    // 3000 of a and the first 1096 of b.
    const std::string a(3000, 'a');
    const std::string b(3000, 'b');
    const struct {
        const char* name;
        std::string element;
        std::string value;
        bool cut;
    } cases[] = {
        {"at the cap", "<label>" + std::string(kTextValueMax, 'x') + "</label>", std::string(kTextValueMax, 'x'), false},
        {"one byte over", "<label>" + std::string(kTextValueMax + 1, 'x') + "</label>",
         std::string(kTextValueMax, 'x'), true},
        {"nested", "<title>" + a + "<i>" + b + "</i>tail</title>", (a + b).substr(0, kTextValueMax), true},
        {"CDATA", "<path><![CDATA[" + a + "]]>" + b + "</path>", (a + b).substr(0, kTextValueMax), true},
        {"comments are no text", "<id>a<!--" + b + b + "-->b<x>c</x></id>", "abc", false},
        {"empty", "<id/>", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xmlDoc* doc = xmlReadMemory(c.element.data(), static_cast<int>(c.element.size()), "value.xml", nullptr, 0);
        ASSERT_NE(doc, nullptr);
        xmlNode* element = xmlDocGetRootElement(doc);
        CaptureStderr();
        EXPECT_EQ(text_value(element), c.value);
        const std::string log = GetCapturedStderr();
        // The number is written out while the values use kTextValueMax, so a change of that
        // constant needs this text changed too. The name is read from the node, so the document
        // must still be alive.
        EXPECT_EQ(log, c.cut ? "*** ERROR: the text of " + std::string(reinterpret_cast<const char*>(element->name)) +
                                   " is cut to 4096 bytes\n"
                             : "");
        xmlFreeDoc(doc);
    }
}

// The skin author's check reads the files as the front-end does and says why it refuses them.
TEST_F(HostileDocumentTest, TheSkinCheckReportsWhatTheFrontEndRefuses) {
    alarm(30);
    const std::string skin = base / "skin/test";
    write_file(skin + "/skin_quillmate.xml", "<!DOCTYPE quillmate [<!ENTITY e \"x\">]><quillmate>&e;</quillmate>");
    ASSERT_EQ(mkfifo((skin + "/osk_quillmate.xml").c_str(), 0600), 0);
    // Only the height is over the limit: 60000 pixels in all is far less than 4096 * 4096, so a
    // check of the area alone would let this picture through.
    write_zero_png(skin + "/icons/default.png", 1, 60000);
    std::vector<std::string> lines;
    CaptureStderr();
    for (const SkinProblem& problem : check_skin()) lines.push_back(problem_line(problem));
    GetCapturedStderr();
    // Matches a whole line anywhere in the list, so order and further problems do not matter.
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("skin/test/skin_quillmate.xml:0: does not parse: the document declares entities"));
    EXPECT_TRUE(has("skin/test/osk_quillmate.xml:0: cannot be read: it is no regular file"));
    EXPECT_TRUE(has("skin/test/icons/default.png:0: the skin's icon does not load: " + skin +
                    "/icons/default.png is a picture of 1x60000 pixels, larger than 4096x4096"));
    alarm(0);
}

}  // namespace
