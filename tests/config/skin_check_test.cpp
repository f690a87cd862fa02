/*
 * Writes a complete skin and its keyboard file to a test directory, spoils one spot in the text
 * and compares what check_skin reports with the exact expected lines. The texts are built by
 * string functions that put marks in XML comments; replace_after and cut_element find their spot
 * by such a mark, and line_at turns the returned position into the line the report must name. The
 * fixture holds both texts, and check() writes them out before it runs the check, so a test edits
 * the strings first and calls check() after. A second group walks the element lists themselves,
 * collects the bounded numbers and tries values at and just beyond their edges.
 */
#include "config/skin_check.h"
#include "config/skin_elements.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

// A small skin that has everything the front-end needs, one element per line so that every fault
// has a line of its own.
std::string font_element(const char* name, int size) {
    // The line breaks and the exact spelling matter: tests replace pieces such as
    // "<size>11</size>" by literal text and count line breaks to know where a problem must be
    // reported.
    return std::string("<") + name + ">\n<font>" + kTestFont + "</font>\n<size>" + std::to_string(size) +
           "</size>\n<foreground>FFFFFF</foreground>\n<background>000000</background>\n<mode>1</mode>\n</" + name +
           ">\n";
}

// Each menu is marked with a comment, "menu L.M" (layer, menu) or "layout N", on its first line.
std::string menu_element(const std::string& mark, const std::string& extra = "") {
    // The mark stands on the same line as <menu>, so cut_element can search back from it to the
    // opening tag. <normal> comes before <selected>, so a search for a font size from the mark
    // changes the size in <normal>. The extra text goes in last, just before </menu>. There is one
    // <behavior>, which makes 0 the one valid <defaultbehavior>.
    return "<menu><!--" + mark + "-->\n<defaultbehavior>0</defaultbehavior>\n" +
           "<clip><x>0</x><y>0</y><w>96</w><h>100</h></clip>\n"
           "<behavior>\n<icontype>1</icontype>\n<iconsize>20</iconsize>\n<spacing><x>0</x><y>20</y></spacing>\n"
           "<underlay>\n<image>$SKIN$/bar.png</image>\n<visible>1</visible>\n</underlay>\n</behavior>\n" +
           font_element("normal", 11) + font_element("selected", 11) + extra + "</menu>\n";
}

// Has just as much as the check asks for: five layers, two menus in layer 3 and four floaters.
// Cutting one of these is therefore enough to cause a problem.
std::string valid_skin() {
    std::string text = "<?xml version=\"1.0\"?>\n<quillmate>\n<cpuspeed>200</cpuspeed>\n"
                       "<background>\n<image>$SKIN$/bg.png</image>\n<behavior>3</behavior>\n</background>\n";
    // Layer 0 starts where it ends, at x 0; the others start at 320 and have a way to go, so a
    // speed of 0 on layer 1 leaves it short of its end position.
    for (int l = 0; l < 5; ++l) {
        const std::string n = std::to_string(l);
        text += "<layer><!--layer " + n + "-->\n<image>$SKIN$/layer.png</image>\n<startposition><x>" +
                (l == 0 ? "0" : "320") + "</x><y>0</y></startposition>\n<endposition><x>0</x><y>0</y></endposition>\n" +
                "<speed>16</speed>\n";
        // Layer 3 gets "menu 3.0" and "menu 3.1", one for each file manager pane; the other layers
        // get a single menu marked "L.0".
        for (int m = 0; m < (l == 3 ? 2 : 1); ++m) text += menu_element("menu " + n + "." + std::to_string(m));
        text += "</layer>\n";
    }
    for (int f = 0; f < 4; ++f)
        text += "<floater><!--floater " + std::to_string(f) + "-->\n<image>$SKIN$/layer.png</image>\n<speed>4</speed>\n</floater>\n";
    // No file called NOIMAGE is saved by the fixture, yet the complete skin must pass, so the word
    // has to be accepted in place of a picture.
    text += "<dialog>\n<topleft><image>NOIMAGE</image></topleft>\n<center><image>$SKIN$/bar.png</image><mode>1</mode></center>\n" +
            font_element("label", 12) + font_element("message", 12) + "</dialog>\n</quillmate>\n";
    return text;
}

// Both layouts carry the same three keys, and the shift key in both names layout 1. That target
// exists only while there are two layouts, which matters to a test that cuts one.
std::string valid_keyboard() {
    const std::string keys =
        "<command>\n<id>OSK_KEY</id>\n<label>a</label>\n<data>a</data>\n</command>\n"
        "<command>\n<id>OSK_COMMAND</id>\n<label>shift</label>\n<data>OSK_LAYOUT</data>\n<data>1</data>\n<data>1</data>\n</command>\n"
        "<command>\n<id>OSK_COMMAND</id>\n<label>done</label>\n<data>DONE</data>\n</command>\n";
    return "<?xml version=\"1.0\"?>\n<OSK>\n" + menu_element("layout 0", keys) + menu_element("layout 1", keys) + "</OSK>\n";
}

// The line, from 1, of the position in the text.
long line_at(const std::string& text, std::size_t at) {
    // Counts the line breaks before the position: in "a\nb\nc" position 2 is the "b", one break
    // lies before it, and the result is 2. The position must lie within the text, so npos is no
    // valid argument.
    return 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Replaces the first from after the mark; returns where the replacement starts.
std::size_t replace_after(std::string& text, const std::string& mark, const std::string& from, const std::string& to) {
    // The search for the old text starts at the mark's first character, not behind it, so mark and
    // old text may be the same string, as with "</dialog>". If either is not found, the text stays
    // as it is and npos comes back.
    const std::size_t after = text.find(mark);
    if (after == std::string::npos) return std::string::npos;
    const std::size_t at = text.find(from, after);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return at;
}

// Removes the element that begins on the mark's line: from its opening tag to the end of its line.
std::size_t cut_element(std::string& text, const std::string& mark, const std::string& name) {
    // Searches backwards because the opening tag stands before the mark on its line. The mark must
    // be present: with npos the backward search would settle on the last element of that name.
    const std::size_t begin = text.rfind("<" + name + ">", text.find(mark));
    // The 4 counts "</", ">" and the line break: for "menu" the closing piece "</menu>\n" is 4 + 4
    // = 8 characters. Taking the break along leaves no empty line, so what follows moves up by the
    // full height of the element.
    const std::size_t end = text.find("</" + name + ">\n", begin) + name.size() + 4;
    text.erase(begin, end - begin);
    return begin;
}

// Holds the two texts as members that a test may edit freely; nothing reaches the disk until
// check() runs.
class SkinCheck : public SdlTest {
protected:
    // The base fixture is set up first, and the pictures are written before any check. They stay
    // the same through a test's cases, so loops need to restore only the two XML texts.
    void SetUp() override {
        SdlTest::SetUp();
        model.paths.skin_name = "test";
        model.paths.skin_dir = base / "skin/test";
        save_image(model.paths.skin_dir + "/bg.png", 320, 240);
        save_image(model.paths.skin_dir + "/layer.png", 320, 240);
        save_image(model.paths.skin_dir + "/bar.png", 90, 20);
        // A missing icon is a problem of its own, as the test that removes viewbig.png shows, so
        // the whole set must be there for the complete skin to pass.
        for (const char* icon : {"default", "folder", "viewlist", "viewicon", "viewbig", "viewdetails"})
            save_image(model.paths.skin_dir + "/icons/" + icon + ".png", 16, 16);
        skin = valid_skin();
        keyboard = valid_keyboard();
    }

    // Overwrites both files on each call, so a loop can call it again after changing a text. The
    // lines come back in the order check_skin gives them, and comparing the whole vector also
    // catches a surplus problem or a changed order.
    std::vector<std::string> check() {
        write_file(model.paths.skin_dir + "/skin_quillmate.xml", skin);
        write_file(model.paths.skin_dir + "/osk_quillmate.xml", keyboard);
        std::vector<std::string> lines;
        for (const SkinProblem& problem : check_skin()) lines.push_back(problem_line(problem));
        return lines;
    }

    std::string skin;
    std::string keyboard;
};

// The ground for the other tests: were the unspoiled skin to report anything, their expected lists
// of exactly one line could not match.
TEST_F(SkinCheck, CompleteSkinHasNoProblem) { EXPECT_EQ(check(), std::vector<std::string>{}); }

TEST_F(SkinCheck, EachFaultIsOneLineAtItsPlace) {
    const std::string dir = model.paths.skin_dir;
    // One fault with the single line it must produce. The position spoil returns is an offset into
    // the changed text, so the line is counted after the change, not before.
    struct Case {
        const char* what;
        bool in_keyboard;  // the fault is in osk_quillmate.xml
        // Spoils the valid file and returns the position on whose line the problem lies.
        std::function<std::size_t(std::string&)> spoil;
        std::string message;
    };
    // Makes a spoil function out of three strings. They are captured by copy because they are
    // parameters of this lambda and are gone by the time the returned function runs.
    auto replace = [](std::string mark, std::string from, std::string to) {
        return [=](std::string& text) { return replace_after(text, mark, from, to); };
    };
    const Case cases[] = {
        {"an image that does not load", false, replace("<background>", "bg.png", "nobg.png"),
         "the image \"$SKIN$/nobg.png\" does not load: Couldn't open " + dir + "/nobg.png"},
        {"a font that does not open", false, replace("menu 2.0", "<font>" + std::string(kTestFont), "<font>$SKIN$/none.ttf"),
         "the font \"$SKIN$/none.ttf\" does not open: Couldn't open " + dir + "/none.ttf"},
        {"a fallback font that does not open", false,
         replace("menu 2.0", "<font>" + std::string(kTestFont) + "</font>",
                 "<font>" + std::string(kTestFont) + "</font><fallback>$SKIN$/cjk.ttf</fallback>"),
         "the font \"$SKIN$/cjk.ttf\" does not open: Couldn't open " + dir + "/cjk.ttf"},
        {"a misspelt element", false, replace("menu 1.0", "<size>11</size>", "<sise>11</sise>"),
         "<sise> is not read in <normal>; did you mean <size>?"},
        {"an element of another record", false, replace("<quillmate>", "<cpuspeed>200</cpuspeed>", "<speed>200</speed>"),
         "<speed> is not read in <quillmate>"},
        {"a negative size", false, replace("menu 3.1", "<w>96</w>", "<w>-5</w>"), "<w> is -5; a size cannot be negative"},
        {"a defaultbehavior without its behavior", false,
         replace("menu 4.0", "<defaultbehavior>0", "<defaultbehavior>2"),
         "<defaultbehavior> 2 names no <behavior>; the menu has 1 behavior"},
        {"a font size of 0", false, replace("menu 0.0", "<size>11</size>", "<size>0</size>"),
         "<size> is 0; a font size must be 1 to 512"},
        {"a number with a unit", false, replace("floater 2", "<speed>4", "<speed>4px"),
         "<speed> \"4px\" is no whole number; it reads as 4"},
        {"a colour of four digits", false, replace("<dialog>", "<foreground>FFFFFF", "<foreground>FF80"),
         "<foreground> \"FF80\" is not a colour of six hexadecimal digits RRGGBB"},
        {"a layer that would never move", false, replace("layer 1", "<speed>16", "<speed>0"),
         "the speed is 0, so the layer never reaches its <endposition>"},
        {"a layer without image", false,
         [&](std::string& text) { replace_after(text, "layer 2", "<image>$SKIN$/layer.png</image>", ""); return text.find("layer 2"); },
         "<layer> names no <image>"},
        {"a layer missing", false,
         [&](std::string& text) { cut_element(text, "layer 4", "layer"); return text.find("<quillmate>"); },
         "the skin defines 4 layers; it needs at least 5 (top, group, bookmark, file manager and context layer)"},
        {"a layer without menu", false,
         [&](std::string& text) { cut_element(text, "menu 1.0", "menu"); return text.find("layer 1"); },
         "layer 1 (the group layer) has no <menu>"},
        {"one file manager pane", false,
         [&](std::string& text) { cut_element(text, "menu 3.1", "menu"); return text.find("layer 3"); },
         "layer 3 (the file manager layer) has 1 <menu>; it needs 2, one for each pane"},
        {"three floaters", false,
         [&](std::string& text) { cut_element(text, "floater 3", "floater"); return text.find("<quillmate>"); },
         "the skin defines 3 floaters; it needs at least 4"},
        {"a file that does not parse", false, replace("</dialog>", "</dialog>", "</dialo>"),
         "does not parse: Opening and ending tag mismatch: dialog line " +
             std::to_string(line_at(valid_skin(), valid_skin().find("<dialog>"))) + " and dialo"},
        {"one keyboard layout", true,
         [&](std::string& text) {
             // Cutting layout 1 alone would cause two problems, since the shift key of layout 0
             // would name a layout that is gone. Pointing that key at layout 0 leaves the count of
             // layouts as the one fault.
             cut_element(text, "layout 1", "menu");
             // The old text spans a line break because the command word and the layout's number
             // are separate <data> elements on neighbouring lines.
             replace_after(text, "layout 0", "<data>OSK_LAYOUT</data>\n<data>1", "<data>OSK_LAYOUT</data>\n<data>0");
             // A missing layout has no line of its own, so the problem is expected at the
             // keyboard's top element.
             return text.find("<OSK>");
         },
         "the keyboard defines 1 layout; it needs at least 2"},
        {"a shift to a layout that is not there", true,
         replace("layout 1", "<data>OSK_LAYOUT</data>\n<data>1", "<data>OSK_LAYOUT</data>\n<data>5"),
         "OSK_LAYOUT names layout 5; the keyboard has 2 layouts"},
        {"a key that does nothing", true,
         [&](std::string& text) {
             // The misspelt word is found in its <data>, but the problem is reported at the
             // <command> around it, so the position goes back to that opening tag.
             const std::size_t at = replace_after(text, "layout 0", "<data>DONE", "<data>DOEN");
             return text.rfind("<command>", at);
         },
         "the OSK_COMMAND \"DOEN\" is none the keyboard knows; it does nothing"},
    };
    // Both texts are made anew for each case, so one fault does not carry over into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skin = valid_skin();
        keyboard = valid_keyboard();
        std::string& text = c.in_keyboard ? keyboard : skin;
        std::size_t at = c.spoil(text);
        // Stops when a table entry no longer matches the text of the valid file; otherwise the
        // case would go on with an unspoiled file and a meaningless line.
        ASSERT_NE(at, std::string::npos);
        // A replaced OSK_LAYOUT's layout is the data value on the line after its command word.
        if (std::string(c.what) == "a shift to a layout that is not there") at = text.find("<data>5", at);
        // Problems name the file relative to the base folder, while the load errors inside the
        // messages carry the full path.
        const std::string file = c.in_keyboard ? "skin/test/osk_quillmate.xml" : "skin/test/skin_quillmate.xml";
        EXPECT_EQ(check(), std::vector<std::string>{file + ":" + std::to_string(line_at(text, at)) + ": " + c.message});
    }
}

// The clock, the battery and a menu's position are checked as the front-end reads them: their
// fonts open, their pictures load, their names are known and the clock's format holds.
TEST_F(SkinCheck, GaugesAreCheckedWhereTheyStand) {
    // Shared by the menu position, the clock and the battery, so the same font and alignment text
    // occurs three times in the finished skin; the marks in the cases below decide which one is
    // changed.
    const std::string gauges = font_element("label", 9) + "<offset><x>4</x><y>2</y></offset>\n<alignment>2</alignment>\n";
    const std::string position = "<position>\n" + gauges +
                                 "<bar><x>96</x><y>0</y><w>2</w><h>100</h></bar>\n<track>$SKIN$/bar.png</track>\n"
                                 "<thumb>$SKIN$/bar.png</thumb>\n<thumbsize>8</thumbsize>\n</position>\n";
    const std::string status = "<clock>\n" + gauges + "<format>%H:%M</format>\n</clock>\n<battery>\n" + gauges +
                               "<charging>+</charging>\n</battery>\n";
    // The valid skin has none of these records. The position goes into the menu of layer 2, before
    // the first </menu> after its mark, and the clock and battery go in front of the dialog.
    auto with_gauges = [&] {
        std::string text = valid_skin();
        replace_after(text, "menu 2.0", "</menu>", position + "</menu>");
        replace_after(text, "<dialog>", "<dialog>", status + "<dialog>");
        return text;
    };
    // The added records must pass unspoiled first; a problem here would show up as a surplus line
    // in each case below.
    skin = with_gauges();
    EXPECT_EQ(check(), std::vector<std::string>{});
    struct Case {
        const char* what;
        const char* mark;
        std::string from, to, message;
    };
    // The search starts at the mark, so with "<battery>" it passes over the equal font and
    // alignment of the menu position and the clock, which stand earlier. The alignment 3 is one
    // above the highest allowed value, 2.
    const Case cases[] = {
        {"a clock format the clock cannot show", "<clock>", "<format>%H:%M", "<format>%H:%Q",
         "<format> \"%H:%Q\" holds %Q, which the clock does not know; it knows %a %A %b %B %d %D %e %F %H %I %j %m %M "
         "%p %R %S %T %u %w %y %Y %%"},
        {"a thumb that does not load", "<position>", "<thumb>$SKIN$/bar.png", "<thumb>$SKIN$/nothumb.png",
         "the image \"$SKIN$/nothumb.png\" does not load: Couldn't open " + model.paths.skin_dir + "/nothumb.png"},
        {"a misspelt thumbsize", "<position>", "<thumbsize>8</thumbsize>", "<thumbsise>8</thumbsise>",
         "<thumbsise> is not read in <position>; did you mean <thumbsize>?"},
        {"a battery font that does not open", "<battery>", "<font>" + std::string(kTestFont), "<font>$SKIN$/none.ttf",
         "the font \"$SKIN$/none.ttf\" does not open: Couldn't open " + model.paths.skin_dir + "/none.ttf"},
        {"an alignment beyond right", "<battery>", "<alignment>2", "<alignment>3",
         "<alignment> is 3; an alignment must be 0 to 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        skin = with_gauges();
        const std::size_t at = replace_after(skin, c.mark, c.from, c.to);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(check(), std::vector<std::string>{"skin/test/skin_quillmate.xml:" + std::to_string(line_at(skin, at)) +
                                                    ": " + c.message});
    }
}

TEST_F(SkinCheck, MissingFilesAndIconsAreProblemsOfTheirOwn) {
    write_file(model.paths.skin_dir + "/skin_quillmate.xml", skin);
    std::filesystem::remove(model.paths.skin_dir + "/icons/viewbig.png");
    std::vector<std::string> lines;
    for (const SkinProblem& problem : check_skin()) lines.push_back(problem_line(problem));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "skin/test/osk_quillmate.xml:0: cannot be read: No such file or directory",
                         "skin/test/icons/viewbig.png:0: the skin's icon does not load: Couldn't open " +
                             model.paths.skin_dir + "/icons/viewbig.png",
                     }));
}

// The edits in the skin run from front to back, so the first offset still holds after the second
// edit. None of the replacements adds or removes a line break. The skin's problems are expected
// before the keyboard's.
TEST_F(SkinCheck, ReportsEveryProblemNotOnlyTheFirst) {
    const std::size_t first = replace_after(skin, "menu 0.0", "<size>11</size>", "<sise>11</sise>");
    const std::size_t second = replace_after(skin, "menu 2.0", "<size>11</size>", "<size>-1</size>");
    const std::size_t third = replace_after(keyboard, "layout 1", "<size>11</size>", "<size>999</size>");
    EXPECT_EQ(check(), (std::vector<std::string>{
                           "skin/test/skin_quillmate.xml:" + std::to_string(line_at(skin, first)) +
                               ": <sise> is not read in <normal>; did you mean <size>?",
                           "skin/test/skin_quillmate.xml:" + std::to_string(line_at(skin, second)) +
                               ": <size> is -1; a font size must be 1 to 512",
                           "skin/test/osk_quillmate.xml:" + std::to_string(line_at(keyboard, third)) +
                               ": <size> is 999; a font size must be 1 to 512",
                       }));
}

TEST_F(SkinCheck, CommandsNamingMenusTheSkinLacks) {
    // A VIEW of the top menu names its menu; one of layer 9 names none. In a context menu the
    // source is filled in when it opens, so only a copy's destination counts there.
    const std::string commands =
        "<command>\n<id>VIEW</id>\n<data>0</data>\n<data>0</data>\n</command>\n"
        "<command>\n<id>VIEW</id>\n<data>9</data>\n<data>0</data>\n</command>\n"
        "<context>\n<command>\n<id>FM_COPY</id>\n<data>7</data>\n<data>7</data>\n<data>3</data>\n<data>2</data>\n"
        "</command>\n</context>\n";
    // Layer 0, menu 0 exists, so the first VIEW is silent. Layer 3 has menus 0 and 1, which makes
    // the copy's destination 3, 2 one menu too far, while its source 7, 7 inside <context> must
    // bring no report.
    replace_after(skin, "menu 1.0", "</menu>", commands + "</menu>");
    // A bad target is reported at the <data> with its layer, not at the <command>. The searches
    // for "<data>9" and "<data>3" are clear because these values occur once in the text.
    EXPECT_EQ(check(), (std::vector<std::string>{
                           "skin/test/skin_quillmate.xml:" + std::to_string(line_at(skin, skin.find("<data>9"))) +
                               ": VIEW names layer 9, menu 0, which the skin does not have",
                           "skin/test/skin_quillmate.xml:" + std::to_string(line_at(skin, skin.find("<data>3"))) +
                               ": FM_COPY copies to layer 3, menu 2, which the skin does not have",
                       }));
}

// Every number the skin's element lists bound, found by walking the lists from the two files' top
// elements: the way there, the element and its bound (its own, or its parent record's).
struct BoundSite {
    // For instance {"layer", "menu", "normal", "size"}; with_value follows the same names from the
    // top element down.
    std::vector<std::string> path;  // tags below the top element, the bounded element last
    Bound bound;
};

// Walks depth first with one shared path: a tag is pushed before its rule is handled and popped
// after it, so the caller gets the path back unchanged.
void find_bounds(const ElementList& list, const Bound& inherited, std::vector<std::string>& path,
                 std::set<std::pair<const ElementList*, const char*>>& walked, std::vector<BoundSite>& sites) {
    // A list reached again under the same bound is skipped, which keeps records that share a list
    // from being tested twice and ends the walk if lists refer back to each other. The bound is
    // part of the key because the same list under another bound gives other limits. It is compared
    // by pointer, not by its words.
    if (!walked.insert({&list, inherited.what}).second) return;
    for (const ElementRule& rule : list.rules) {
        path.push_back(rule.tag);
        if (rule.kind == ElementKind::Elements) {
            // Passes the rule's own bound down and not the inherited one, so a record's bound
            // reaches its direct children and goes no deeper.
            find_bounds(*rule.children, rule.bound, path, walked, sites);
        } else if (rule.kind == ElementKind::Number && (rule.bound.what || inherited.what)) {
            // A bound without words counts as none. The number's own bound wins over the one from
            // its parent record.
            sites.push_back({path, rule.bound.what ? rule.bound : inherited});
        }
        path.pop_back();
    }
}

#ifndef LIBXML_OUTPUT_ENABLED
// The console build's libxml2 reads only: the elements and texts a skin is made of, written out
// again (attributes, comments and the rest are nothing the skin's loader reads).
void write_node(const xmlNode* node, std::string& out) {
    // The loop goes along the siblings and the recursion goes down into the children, so passing
    // the root writes the whole tree.
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE) {
            for (const xmlChar* c = node->content; c && *c; ++c) {
                // The parsed text holds plain characters, and the result is parsed again when the
                // skin is read; an unescaped "<" or "&" would break it there.
                if (*c == '<') out += "&lt;";
                else if (*c == '&') out += "&amp;";
                else out += static_cast<char>(*c);
            }
        } else if (node->type == XML_ELEMENT_NODE) {
            const std::string name = reinterpret_cast<const char*>(node->name);
            out += "<" + name + ">";
            write_node(node->children, out);
            out += "</" + name + ">";
        }
    }
}

// Takes the same arguments as the libxml2 function, so with_value calls it alike in either build.
// The bytes come from xmlStrndup, which lets the caller release them with xmlFree in both cases.
void xmlDocDumpMemory(xmlDoc* doc, xmlChar** bytes, int* size) {
    std::string out = "<?xml version=\"1.0\"?>\n";
    write_node(xmlDocGetRootElement(doc), out);
    *bytes = xmlStrndup(reinterpret_cast<const xmlChar*>(out.data()), static_cast<int>(out.size()));
    *size = static_cast<int>(out.size());
}
#endif

// The text with the element at the path (below the top element) holding value: the first element
// of each name on the way, made where the text has none.
std::string with_value(const std::string& text, const std::vector<std::string>& path, long long value) {
    // The text must be well formed, since the tree is used without a test for a failed parse.
    xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "skin.xml", nullptr, 0);
    xmlNode* node = xmlDocGetRootElement(doc);
    for (const std::string& name : path) {
        xmlNode* child = node->children;
        // Steps over the line breaks and comments between elements, which are nodes too, and stops
        // at the first element of that name. The path layer, menu, normal, size thus ends in the
        // first menu of layer 0.
        while (child && !(child->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(child->name)))
            child = child->next;
        // A missing element is added as the last child. For clock/alignment neither is in the
        // valid skin: <clock> is made first, and the next round makes <alignment> inside it.
        if (!child) child = xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar*>(name.c_str()), nullptr);
        node = child;
    }
    xmlNodeSetContent(node, reinterpret_cast<const xmlChar*>(std::to_string(value).c_str()));
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &bytes, &size);
    // Copies the bytes into the string before they are released below.
    std::string result(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    xmlFree(bytes);
    xmlFreeDoc(doc);
    return result;
}

TEST_F(SkinCheck, EveryBoundHoldsAtItsEdgesAndNotOneBeyond) {
    std::vector<BoundSite> sites;
    std::set<std::pair<const ElementList*, const char*>> walked;
    std::vector<std::string> path;
    // Both walks share the walked set, so a list the keyboard has in common with the skin under
    // the same bound is not listed a second time. The path is empty again after the first walk and
    // can be reused.
    find_bounds(kSkinElements, {}, path, walked, sites);
    // Sites before this index belong to the skin, those from it on to the keyboard; the loop below
    // uses it to choose the text to change.
    const std::size_t skin_sites = sites.size();
    find_bounds(kKeyboardElements, {}, path, walked, sites);
    // The bounds themselves, as a skin author meets them: one written in the lists but not here,
    // or changed there, changes what --check-skin accepts.
    std::vector<std::string> found;
    for (const BoundSite& site : sites) {
        std::string where;
        for (const std::string& name : site.path) where += (where.empty() ? "" : "/") + name;
        const Bound& b = site.bound;
        // Gives for example "layer/menu/normal/size 1 to 512". LLONG_MAX stands for no upper bound
        // and is left out, as in "background/behavior 1".
        found.push_back(where + " " + std::to_string(b.low) + (b.high == LLONG_MAX ? "" : " to " + std::to_string(b.high)));
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "background/behavior 1",
                         "background/clip/x -32768 to 32767",
                         "background/clip/y -32768 to 32767",
                         "background/clip/w 0 to 65535",
                         "background/clip/h 0 to 65535",
                         "layer/menu/defaultbehavior 0",
                         "layer/menu/behavior/iconsize 0",
                         "layer/menu/behavior/spacing/x 0",
                         "layer/menu/behavior/spacing/y 0",
                         "layer/menu/normal/size 1 to 512",
                         "layer/menu/position/alignment 0 to 2",
                         "layer/menu/position/thumbsize 1 to 65535",
                         "clock/alignment 0 to 2",
                         "battery/alignment 0 to 2",
                     }));
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const BoundSite& site = sites[i];
        const std::string& name = site.path.back();
        // A copy, because the upper edge may be replaced below while the list of sites stays as it
        // was found.
        Bound bound = site.bound;
        // The view mode indexes the menu's behaviors, of which the valid skin's menus have one.
        if (bound.wording == BoundWording::IndexOf) bound.high = 0;
        struct Edge {
            long long value;
            bool holds;
        };
        // A size of 1 to 512 gives 1 and 512, which must pass, and 0 and 513, which must not. An
        // index with its upper edge set to 0 gives 0 twice, then -1 and 1 as the failing values.
        std::vector<Edge> edges;
        edges.push_back({bound.low, true});
        // At the ends of the number range there is no value beyond, and subtracting or adding one
        // would overflow.
        if (bound.low > LLONG_MIN) edges.push_back({bound.low - 1, false});
        if (bound.high < LLONG_MAX) {
            edges.push_back({bound.high, true});
            edges.push_back({bound.high + 1, false});
        }
        for (const auto& [value, holds] : edges) {
            SCOPED_TRACE("<" + name + "> " + std::to_string(value) + " in " + site.path.front());
            skin = valid_skin();
            keyboard = valid_keyboard();
            std::string& text = i < skin_sites ? skin : keyboard;
            // Writing the tree out again may move elements to other lines, so this test compares
            // the message and leaves the reported line alone.
            text = with_value(text, site.path, value);
            const std::vector<std::string> problems = check();
            if (holds) {
                EXPECT_EQ(problems, std::vector<std::string>{});
                continue;
            }
            // Ends the test unless there is exactly one problem, because the first is read next
            // and a second would mean that the value upset something else as well.
            ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
            // An index out of range is worded differently from a number out of range. Only the
            // beginning is built here, since the index message goes on with the number of
            // behaviors the menu has.
            const std::string said = bound.wording == BoundWording::IndexOf
                                         ? "<" + name + "> " + std::to_string(value) + " names no <" + bound.what + ">"
                                         : "<" + name + "> is " + std::to_string(value) + "; " + bound.what;
            EXPECT_NE(problems[0].find(": " + said), std::string::npos) << problems[0];
        }
    }
}

}  // namespace

// Pictures beyond the budget the skin's pictures share are named where they stand, each file once,
// and the total follows. A 2048x1024 picture takes 8 MiB decoded: three fit in 24 MiB.
TEST_F(SkinCheck, PicturesBeyondTheBudgetAreNamedWithTheTotal) {
    // At 4 bytes a pixel, 2048 * 1024 * 4 is 8388608 bytes, the 8 MiB each of the four takes.
    for (int i = 0; i < 4; ++i) save_image(model.paths.skin_dir + "/big" + std::to_string(i) + ".bmp", 2048, 1024);
    std::string images;
    // big0 is named twice but must count once: 0, 1 and 2 fill the 24 MiB, and 3 is the first that
    // does not fit.
    for (int i : {0, 1, 0, 2, 3}) images += "<image>$SKIN$/big" + std::to_string(i) + ".bmp</image>\n";
    // The old text includes its line break and each new element ends with one, so the five
    // elements take one line each, starting at the returned position.
    const std::size_t at = replace_after(skin, "<background>", "<image>$SKIN$/bg.png</image>\n", images);
    // bg.png is named no more; layer.png and bar.png come after the big pictures and fit no more.
    const std::string file = "skin/test/skin_quillmate.xml:";
    const std::vector<std::string> lines = check();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    // big3 is the fifth of the new elements, four lines below the first.
    EXPECT_EQ(lines[0], file + std::to_string(line_at(skin, at) + 4) +
                            ": the image \"$SKIN$/big3.bmp\" (8.0 MiB decoded) does not fit in the 24.0 MiB the "
                            "skin's pictures share; it is left out");
    // 320 * 240 * 4 bytes are 307200, about 0.3 MiB. The picture is used by the layers and the
    // floaters alike, yet it is expected in one line.
    EXPECT_NE(lines[1].find("\"$SKIN$/layer.png\" (0.3 MiB decoded) does not fit"), std::string::npos) << lines[1];
    // 90 * 20 * 4 bytes are 7200, which rounds to 0.0 MiB; even so small a picture is refused once
    // the budget is full.
    EXPECT_NE(lines[2].find("\"$SKIN$/bar.png\" (0.0 MiB decoded) does not fit"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], file + "0: the skin's pictures take 32.3 MiB decoded, more than the 24.0 MiB they share; "
                               "3 pictures are left out");
}
