#pragma once
// The style sheets of an SVG document (its `style` elements), matched against
// its elements ahead of the reader's traversal.
//
// Selectors: a type or '*', classes, an id, attribute conditions ([a], [a=v],
// [a~=v], [a|=v], [a^=v], [a$=v], [a*=v], values quoted or not), the
// pseudo-classes :first-child, :last-child, :only-child and :root, joined by
// the descendant (blank), child (>), next-sibling (+) and later-sibling (~)
// combinators, in comma-separated groups. A selector holding anything else
// (other pseudo-classes, pseudo-elements, namespaces) is skipped whole, as
// CSS skips a rule it does not understand. At-rules are skipped (@import is
// never followed, @media blocks are left out).
//
// Cascade: the declarations of the rules an element matches are put before
// the element's own `style`, in order of specificity and then of the sheet,
// so that its own style wins; declarations marked !important go after it.
//
// Cost: rules are indexed by the key of their last compound (id, else first
// class, else type, else the universal list), so an element is tested only
// against the rules that name its id, one of its classes or its type, and the
// universal ones: the cost grows with the elements and the rules that can
// match them, not with their product. A test of one rule walks the element's
// ancestors and siblings for the combinators within a fixed budget of steps.
//
// Bounds: a document whose sheets hold more than kMaxStyleSheetBytes of text,
// whose matched declarations would add more than kMaxStyleSheetOutput bytes
// to its elements, or whose matching would take more than a fixed number of
// compound tests (rules that every element must be tried against), is
// refused with a reason: a hostile sheet cannot make the reading slow or huge.
//
// Thread: any; works on the one document given.

#include <rapidxml_ns/rapidxml_ns.hpp>

#include <cstddef>
#include <string>

constexpr std::size_t kMaxStyleSheetBytes = std::size_t(4) << 20;    // 4 MiB of rules
constexpr std::size_t kMaxStyleSheetOutput = std::size_t(64) << 20;  // 64 MiB of styles added

// Applies the document's sheets to every element under root (root included).
// False, with `problem` saying why and the document partly styled, when a
// bound is passed. Throws only std::bad_alloc.
bool ApplyStyleSheets(rapidxml_ns::xml_document<> &document, rapidxml_ns::xml_node<> *root, std::string &problem);
