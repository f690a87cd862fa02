#include "config/elements.h"

#include "config/skin_limits.h"

#include <libxml/parser.h>

#include <cstdio>

namespace {

// The document of the file, or nothing with why in problem. Entities are logged as the loaders
// have always logged them.
xmlDoc* read_document(const ElementFile& file, FileProblem& problem) {
    problem.path = file.path;
    if (file.path.empty() && !file.text) {
        problem.message = "there is no file to read";
        return nullptr;
    }
    const XmlFile read = file.text ? read_xml_text(*file.text, file.path, XML_PARSE_COMPACT, file.tally)
                                   : read_xml_document(file.path, XML_PARSE_COMPACT, file.tally);
    if (read.refusal == "declares entities") std::fprintf(stderr, "*** ERROR: %s declares entities\n", file.path.c_str());
    problem.line = read.line;
    problem.message = !read.refusal.empty() ? read.refusal : !read.error.empty() ? read.error : "does not parse";
    return read.doc;
}

}  // namespace

std::string problem_text(const FileProblem& problem) {
    std::string text = problem.path;
    if (problem.line > 0) text += ":" + std::to_string(problem.line);
    return text + ": " + problem.message;
}

bool read_element_file(const ElementFile& file, const ElementList& list, void* record, FileProblem* problem) {
    FileProblem why;
    xmlDoc* doc = read_document(file, why);
    if (!doc) {
        std::printf("%s\n", file.unreadable);
        xmlCleanupParser();
        if (problem) *problem = why;
        return false;
    }
    if (xmlNode* top = find_element(xmlDocGetRootElement(doc), file.top)) {
        std::fputs(file.opening, stderr);
        read_elements(list, top->children, record);
        std::fputs(file.closing, stderr);
    }
    xmlFreeDoc(doc);
    xmlCleanupParser();
    // A limit passed while the records were made (a font too many) refuses the file as well.
    if (file.tally && !file.tally->refusal.empty()) {
        std::printf("%s\n", file.unreadable);
        if (problem) *problem = FileProblem{file.path, file.tally->line, file.tally->refusal};
        return false;
    }
    return true;
}
