#pragma once
// Internal entities of an SVG document, expanded in its text before the XML
// parser sees it. Drawing programs declare names for strings in the document
// type's internal subset (<!ENTITY ns_svg "http://www.w3.org/2000/svg">) and
// use them in attribute values and content (xmlns="&ns_svg;"); the parser
// itself knows only the five predefined entities.
//
// What is expanded: general entities declared with a literal value in the
// internal subset, the first declaration of a name winning. A reference is
// replaced wherever XML recognises one (content and attribute values; never in
// comments, CDATA sections or processing instructions), and references inside
// a value are expanded in turn, at most kMaxEntityDepth deep. Inside an
// attribute value the expanded text has its quotes and '<' escaped, so it
// stays one value; in content a value may hold elements, which then become
// part of the document. Predefined entities (even where redeclared) and
// character references, references to undeclared names and to external
// entities (SYSTEM or PUBLIC) are left as written: nothing is ever fetched. Parameter entities are not expanded.
//
// Bounds: an entity that refers to itself (directly or through others),
// nesting deeper than kMaxEntityDepth, or an expansion that would add more than
// kMaxEntityGrowth bytes refuse the document with a reason.
//
// Thread: any; no state between calls. Never throws except std::bad_alloc.

#include <cstddef>
#include <string>
#include <vector>

constexpr int kMaxEntityDepth = 8;
constexpr std::size_t kMaxEntityGrowth = std::size_t(16) << 20;  // 16 MiB

enum class EntityExpansion {
    Unchanged,  // no internal entity is declared and used: the text is good as it is
    Expanded,   // expanded holds the whole document with its references replaced
    Refused,    // problem says why (a self-reference or a bound)
};

// notes collects remarks that do not stop the reading (an external entity left out).
EntityExpansion ExpandInternalEntities(const char *text, std::size_t size, std::string &expanded,
                                       std::string &problem, std::vector<std::string> &notes);
