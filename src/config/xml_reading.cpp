/*
 * Parses XML with libxml2 under a set of refusals and reads values out of the resulting tree.
 * read_xml_document and read_xml_text both go through parse_document, which hangs a Reading on the
 * parser context; the callbacks note entity declarations and the first error there, count into the
 * SkinTally if one is given, and stop the parser on a breach. After a refusal no tree is returned.
 * text_value gathers an element's text up to kTextValueMax, and number_value and path_value build
 * on it.
 */
#include "config/xml_reading.h"

#include "config/limits.h"
#include "config/regular_file.h"
#include "config/skin_limits.h"
#include "config/strings.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// What the parser's callbacks share with the reading: whether an entity was declared, and the
// skin's tally the elements are counted in (none: nothing is counted).
struct Reading {
    bool declares_entities = false;
    SkinTally* tally = nullptr;
    bool quiet = false;  // XML_PARSE_NOERROR: nothing is written
    // The first error: what comes after it is mostly its consequence.
    std::string error;
    long line = 0;
};

Reading& reading_of(void* context) {
    return *static_cast<Reading*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// The parser calls these for every entity declaration; the first one ends the parse.
void refuse_entity(void* context) {
    // The flag outlives the stopped parser and tells parse_document that the parse ended by
    // refusal rather than by a syntax error.
    reading_of(context).declares_entities = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}
void on_entity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    refuse_entity(context);
}
void on_unparsed_entity(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
    refuse_entity(context);
}

// Errors are kept from the first on, and written as libxml2 writes them unless asked not to.
void on_error(void* context, xmlErrorPtr error) {
    if (!error || !context) return;
    Reading& reading = reading_of(context);
    std::string message = error->message ? error->message : "unknown error";
    while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
    if (!reading.quiet && error->level >= XML_ERR_ERROR)
        std::fprintf(stderr, "%s:%d: parser error : %s\n", error->file ? error->file : "(document)", error->line,
                     message.c_str());
    if (error->level < XML_ERR_ERROR || !reading.error.empty()) return;
    reading.error = message;
    reading.line = error->line;
}

// Each element and text is counted before the tree holds it; the first past a limit ends the parse.
void on_element(void* context, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri, int namespaces,
                const xmlChar** namespace_list, int attributes, int defaulted, const xmlChar** attribute_list) {
    Reading& reading = reading_of(context);
    // tally is not null here, as this callback is installed only with one. Stopping before the
    // SAX2 handler runs keeps the refused element out of the tree.
    if (!count_skin_element(*reading.tally, reinterpret_cast<const char*>(name), xmlSAX2GetLineNumber(context))) {
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        return;
    }
    xmlSAX2StartElementNs(context, name, prefix, uri, namespaces, namespace_list, attributes, defaulted,
                          attribute_list);
}

bool text_counted(void* context, int length) {
    Reading& reading = reading_of(context);
    const xmlChar* element = static_cast<xmlParserCtxtPtr>(context)->name;
    if (count_skin_text(*reading.tally, length > 0 ? static_cast<std::size_t>(length) : 0,
                        element ? reinterpret_cast<const char*>(element) : "", xmlSAX2GetLineNumber(context)))
        return true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    return false;
}
void on_characters(void* context, const xmlChar* text, int length) {
    if (text_counted(context, length)) xmlSAX2Characters(context, text, length);
}
void on_cdata(void* context, const xmlChar* text, int length) {
    if (text_counted(context, length)) xmlSAX2CDataBlock(context, text, length);
}

// Parses through parse(context) with the entity refusal and, given a tally, the counting.
template <typename Parse>
XmlFile parse_document(SkinTally* tally, int options, const Parse& parse) {
    XmlFile file;
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (!context) {
        file.refusal = "no memory for the parser";
        return file;
    }
    // The declaration is refused before any entity is stored, so none is ever expanded.
    Reading reading;
    reading.tally = tally;
    reading.quiet = (options & XML_PARSE_NOERROR) != 0;
    // Must come before the parse, because the callbacks reach their Reading through it. The
    // Reading is a local that outlives the context, which is freed below.
    context->_private = &reading;
    context->sax->serror = on_error;
    context->sax->entityDecl = on_entity;
    context->sax->unparsedEntityDecl = on_unparsed_entity;
    if (tally) {
        context->sax->startElementNs = on_element;
        context->sax->characters = on_characters;
        context->sax->ignorableWhitespace = on_characters;
        context->sax->cdataBlock = on_cdata;
    }
    file.doc = parse(context);
    // error and line are filled from the parser only when no tree came out, so an error it
    // recovered from is not passed on to the caller.
    if (!file.doc) {
        file.error = reading.error;
        file.line = reading.line;
    }
    // Freeing the context leaves the document alone; from here on file.doc is the only hold on it.
    xmlFreeParserCtxt(context);
    if (reading.declares_entities) {
        file.refusal = "declares entities";
    } else if (tally && !tally->refusal.empty()) {
        file.refusal = tally->refusal;
        file.line = tally->line;
    }
    // A stopped parse may still hand back a tree; freeing it keeps the rule that a refusal comes
    // with a null doc.
    if (!file.refusal.empty() && file.doc) {
        xmlFreeDoc(file.doc);
        file.doc = nullptr;
    }
    return file;
}

}  // namespace

XmlFile read_xml_document(const std::string& path, int options, SkinTally* tally) {
    // Cleared so that a negative descriptor with errno still 0 can be told from a system error and
    // reported as no regular file.
    errno = 0;
    const int fd = open_regular_file(path);
    if (fd < 0) {
        XmlFile file;
        file.refusal = errno ? std::string("cannot be read: ") + std::strerror(errno) : "is no regular file";
        return file;
    }
    XmlFile file = parse_document(
        tally, options, [&](xmlParserCtxtPtr context) { return xmlCtxtReadFd(context, fd, path.c_str(), nullptr, options); });
    // xmlCtxtReadFd does not close the descriptor it is given.
    close(fd);
    return file;
}

XmlFile read_xml_text(const std::string& text, const std::string& name, int options, SkinTally* tally) {
    return parse_document(tally, options, [&](xmlParserCtxtPtr context) {
        return xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), name.c_str(), nullptr, options);
    });
}

xmlDoc* read_xml_file(const std::string& path) {
    XmlFile file = read_xml_document(path, 0);
    // Compares with the exact text parse_document sets, so the two must change together. The
    // caller owns the returned document, or gets null.
    if (file.refusal == "declares entities") std::fprintf(stderr, "*** ERROR: %s declares entities\n", path.c_str());
    return file.doc;
}

// Searches depth first in document order: a node, then its descendants, then its next sibling.
// Siblings after start are included, so passing an element searches beyond it.
xmlNode* find_element(xmlNode* start, const char* name) {
    for (xmlNode* node = start; node; node = node->next) {
        if (is_element(node, name)) return node;
        if (xmlNode* below = find_element(node->children, name)) return below;
    }
    return nullptr;
}

bool is_element(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string text_value(xmlNode* element) {
    std::string text;
    if (!element) return text;
    // The walk goes down through elements only, as xmlNodeGetContent's does; it ends at the cap.
    xmlNode* node = element->children;
    while (node) {
        if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content) {
            const std::size_t length = std::strlen(reinterpret_cast<const char*>(node->content));
            // The cap holds for the sum of the pieces: if it were 10, pieces of 7 and 5 bytes
            // would give the 7 and the first 3 of the second.
            if (text.size() + length > kTextValueMax) {
                text.append(reinterpret_cast<const char*>(node->content), kTextValueMax - text.size());
                std::fprintf(stderr, "*** ERROR: the text of %s is cut to %zu bytes\n",
                             reinterpret_cast<const char*>(element->name), kTextValueMax);
                return text;
            }
            text.append(reinterpret_cast<const char*>(node->content), length);
        }
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node != element && !node->next) node = node->parent;
        // Climbing back up to element means its last descendant is done; without this stop the
        // walk would go on into the element's own siblings.
        if (node == element) break;
        node = node->next;
    }
    return text;
}

// Reads as atoi does: leading space, one sign, then digits up to the first other character. "
// -12px" gives -12, and a text without digits gives 0.
int atoi_value(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Digits beyond the range of int saturate instead of overflowing.
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is one above INT_MAX so that -2147483648 can still be reached; a positive
        // 2147483648 is brought down to INT_MAX below. Capping at each digit keeps value * 10 far
        // inside the range of long long.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

// A null or empty element gives 0, just as the text "0" does.
int number_value(xmlNode* element) { return atoi_value(text_value(element)); }

// Whatever stands before a macro is dropped: "x/$BASE$/a" with base "/b" gives "/b/a".
std::string path_value(xmlNode* element) { return expand_path_macros(text_value(element)); }
