/*
 * Parses small XML texts with libxml2 and checks how elements are found and how their content is
 * read as text, number or path. Each case holds its document in an owning pointer, since the nodes
 * handed to the helpers belong to it and die with it. Searches are told apart by an n attribute on
 * the candidate elements, so a wrong match shows which element was taken.
 */
#include "config/xml_reading.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Gives a null Doc when the text is not well formed, which is why callers assert it before asking
// for the root.
Doc parse(const std::string& xml) { return Doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "t.xml", nullptr, 0)); }

std::string name_text(xmlNode* element) {
    // Separate markers keep "no element found" distinct from "an element without the attribute".
    if (!element) return "(none)";
    // xmlGetProp returns an allocated copy that the caller owns, so it is copied into the string
    // before being freed.
    xmlChar* id = xmlGetProp(element, reinterpret_cast<const xmlChar*>("n"));
    std::string text = id ? reinterpret_cast<const char*>(id) : "(no n)";
    xmlFree(id);
    return text;
}

TEST(FindElement, FindsTheFirstInDocumentOrder) {
    const struct {
        const char* xml;
        const char* found;  // the n attribute of the expected element
    } cases[] = {
        {"<quillmate n='root'><quillmate n='inner'/></quillmate>", "root"},
        {"<r><quillmate n='child'/></r>", "child"},
        {"<r><a><b><quillmate n='deep'/></b></a></r>", "deep"},
        // Below an earlier sibling comes before a later sibling.
        {"<r><a><quillmate n='below-first'/></a><quillmate n='second'/></r>", "below-first"},
        {"<r><a/><quillmate n='sibling'/><quillmate n='later'/></r>", "sibling"},
        {"<r><!-- quillmate --><Quillmate n='case'/><x>quillmate</x></r>", "(none)"},
    };
    for (const auto& c : cases) {
        Doc doc = parse(c.xml);
        ASSERT_TRUE(doc) << c.xml;
        EXPECT_EQ(name_text(find_element(xmlDocGetRootElement(doc.get()), "quillmate")), c.found) << c.xml;
    }
    EXPECT_EQ(find_element(nullptr, "quillmate"), nullptr);
}

TEST(TextValue, IsTheWholeContentUntrimmed) {
    const struct {
        const char* xml;
        std::string text;
    } cases[] = {
        {"<v>Games</v>", "Games"},
        {"<v>\nGames\n</v>", "\nGames\n"},
        {"<v> VIEW </v>", " VIEW "},
        {"<v>a<b>c<i>d</i></b>e</v>", "acde"},
        {"<v>a<!-- note -->b</v>", "ab"},
        {"<v>&amp;&lt;x&gt;</v>", "&<x>"},
        {"<v><![CDATA[<raw>]]></v>", "<raw>"},
        {"<v/>", ""},
        {"<v k='attr'>t</v>", "t"},
    };
    for (const auto& c : cases) {
        Doc doc = parse(c.xml);
        ASSERT_TRUE(doc) << c.xml;
        EXPECT_EQ(text_value(xmlDocGetRootElement(doc.get())), c.text) << c.xml;
    }
}

TEST(NumberAndPathValue, ReadTheTextValue) {
    Doc doc = parse("<r><n> -12px</n><p>/plain/path</p></r>");
    ASSERT_TRUE(doc);
    xmlNode* n = find_element(xmlDocGetRootElement(doc.get()), "n");
    xmlNode* p = find_element(xmlDocGetRootElement(doc.get()), "p");
    // The text is " -12px": the space is skipped and reading stops at the p.
    EXPECT_EQ(number_value(n), -12);
    EXPECT_EQ(path_value(p), "/plain/path");
    EXPECT_TRUE(is_element(n, "n"));
    EXPECT_FALSE(is_element(n, "N"));
    EXPECT_FALSE(is_element(n->children, "n"));  // the text node inside
    EXPECT_FALSE(is_element(nullptr, "n"));
}

}  // namespace
