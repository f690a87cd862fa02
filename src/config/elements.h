#pragma once
// How an element of the three XML files is described: its tag, what its text is, the numbers the
// front-end can use and where its value goes. A record's loader stores its children through its
// list of rules, and the skin check (--check-skin) reports against the same list, so an element or
// a bound is written down once. The lists themselves are in skin_elements.h.
#include "config/xml_reading.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

// What an element's text is, as the skin check reads it.
enum class ElementKind {
    Number,    // read like atoi
    Text,      // the text value as written
    Path,      // a path value
    Colour,    // six hexadecimal digits, RRGGBB
    Image,     // a path value naming an image
    ImageOrNone,  // the same, or NOIMAGE for no image
    FontFile,  // a path value naming a font, opened at its Font's size
    ClockFormat,  // a text of strftime's conversions that the clock knows (config/clock_format.h)
    Elements,  // child elements of its own, described by the rule's children
};

// How the check words a number outside its bound.
enum class BoundWording {
    Limit,   // "WHAT cannot be negative", "WHAT cannot be below LOW", "WHAT cannot exceed HIGH"
    Within,  // "WHAT lies within LOW to HIGH"
    MustBe,  // "WHAT must be LOW to HIGH"
    IndexOf, // an index from 0 into the sibling elements tagged `what`
};

// The numbers the front-end can use for an element. Without `what` there is no bound.
struct Bound {
    long long low = LLONG_MIN;
    long long high = LLONG_MAX;
    const char* what = nullptr;
    BoundWording wording = BoundWording::Limit;

    bool holds(long long value) const { return !what || (value >= low && value <= high); }
};

// When the check reads a number: as the walk meets it, or only the last such element once the walk
// is done (what it means then depends on its siblings).
enum class CheckTime {
    Walk,        // read and bounded as met
    BoundAfter,  // read as met; the last one is bounded after the walk
    After,       // only the last one is read and bounded, after the walk
};

struct ElementList;

struct ElementRule {
    const char* tag = nullptr;
    ElementKind kind = ElementKind::Text;
    // Stores the element's value into the record being read (of the type its list is for).
    void (*store)(void* record, xmlNode* element) = nullptr;
    const ElementList* children = nullptr;  // Elements: the rules of its children
    // A Number's bound; for Elements, the bound of each of its numbers that has none of its own.
    Bound bound{};
    CheckTime when = CheckTime::Walk;
};

// The children a record's element may have, in the order its loader compares their names.
struct ElementList {
    std::span<const ElementRule> rules;

    const ElementRule* find(const xmlNode* node) const {
        for (const ElementRule& rule : rules)
            if (is_element(node, rule.tag)) return &rule;
        return nullptr;
    }
};

// Walks the direct children from first_child in document order and stores each one whose tag the
// list knows into the record; others are passed over.
inline void read_elements(const ElementList& list, xmlNode* first_child, void* record) {
    for (xmlNode* node = first_child; node; node = node->next)
        if (const ElementRule* rule = list.find(node)) rule->store(record, node);
}
template <typename Record>
void read_elements(const ElementList& list, xmlNode* first_child, Record& record) {
    read_elements(list, first_child, static_cast<void*>(&record));
}

// Reads a record as every loader does: its opening text, what the record does before its children
// are read and after (start and finish, where given), then "...Success\n".
template <typename Record>
void fill_record(const char* opening, const ElementList& list, xmlNode* first_child, Record& record,
                 void (*start)(Record&) = nullptr, void (*finish)(Record&) = nullptr) {
    std::fputs(opening, stderr);
    if (start) start(record);
    read_elements(list, first_child, record);
    if (finish) finish(record);
    std::fputs("...Success\n", stderr);
}
// The same for a record made afresh.
template <typename Record>
Record read_record(const char* opening, const ElementList& list, xmlNode* first_child,
                   void (*start)(Record&) = nullptr, void (*finish)(Record&) = nullptr) {
    Record record{};
    fill_record(opening, list, first_child, record, start, finish);
    return record;
}

// One of the three files as its loader reads it.
struct ElementFile {
    std::string path;        // the empty text: there is no file to read
    const char* unreadable;  // the line written to the standard output when it cannot be read or parsed
    const char* top;         // the top element, found with find_element from the root
    const char* opening;     // logged before the top element's children are read
    const char* closing;     // and after
    const std::string* text = nullptr;  // a document held in memory, read in place of the file at path
    SkinTally* tally = nullptr;         // where a skin's file counts what it holds (config/skin_limits.h)
};
// Why a file was not read: its path, the line (0: the file as a whole) and the reason.
struct FileProblem {
    std::string path;
    long line = 0;
    std::string message;
};
// "PATH:LINE: message", the line left out when it is 0.
std::string problem_text(const FileProblem& problem);
// Parses the file and reads its top element's children through the list into the record, then
// frees the document and releases the parser. Returns false when the file cannot be read or
// parsed (with why in problem, when given); a file without the top element is read as one without
// records, silently.
bool read_element_file(const ElementFile& file, const ElementList& list, void* record, FileProblem* problem = nullptr);
template <typename Record>
bool read_element_file(const ElementFile& file, const ElementList& list, Record& record, FileProblem* problem = nullptr) {
    return read_element_file(file, list, static_cast<void*>(&record), problem);
}

// The stores of the rules: each takes the record it is given to be the class of its field.
namespace element_store {

template <typename>
struct FieldOf;
template <typename Record, typename Type>
struct FieldOf<Type Record::*> {
    using record = Record;
    using type = Type;
};
template <auto Field>
auto& field(void* record) {
    return static_cast<typename FieldOf<decltype(Field)>::record*>(record)->*Field;
}

}  // namespace element_store

template <auto Field>
void number_into(void* record, xmlNode* node) {
    using Type = typename element_store::FieldOf<decltype(Field)>::type;
    element_store::field<Field>(record) = static_cast<Type>(number_value(node));
}
// Set by any number but 0.
template <auto Field>
void flag_into(void* record, xmlNode* node) {
    element_store::field<Field>(record) = number_value(node) != 0;
}
template <auto Field>
void text_into(void* record, xmlNode* node) {
    element_store::field<Field>(record) = text_value(node);
}
template <auto Field>
void path_into(void* record, xmlNode* node) {
    element_store::field<Field>(record) = path_value(node);
}
template <auto Field>
void text_appended(void* record, xmlNode* node) {
    element_store::field<Field>(record).push_back(text_value(node));
}
// A nested record read by its loader from the element's first child.
template <auto Field, auto Loader>
void record_into(void* record, xmlNode* node) {
    element_store::field<Field>(record) = Loader(node->children);
}
template <auto Field, auto Loader>
void record_appended(void* record, xmlNode* node) {
    element_store::field<Field>(record).push_back(Loader(node->children));
}
// A single record that several elements fill in turn: Loader(first child, the record).
template <auto Field, auto Loader>
void record_filled(void* record, xmlNode* node) {
    Loader(node->children, element_store::field<Field>(record));
}
// An element read twice, its value kept once: the log shows both readings (the layers' and
// floaters' positions, read once for where they stand and once for where they go).
template <auto Field, auto Loader>
void record_read_twice(void* record, xmlNode* node) {
    Loader(node->children);
    element_store::field<Field>(record) = Loader(node->children);
}
// A store of the part Part of the record.
template <auto Part, auto Store>
void part_into(void* record, xmlNode* node) {
    Store(&element_store::field<Part>(record), node);
}
// A store of its own: Store(Record&, xmlNode*).
template <typename Record, void (*Store)(Record&, xmlNode*)>
void stored_by(void* record, xmlNode* node) {
    Store(*static_cast<Record*>(record), node);
}
