// Style sheets of the document, parsed into rules, indexed by the key of
// their last compound and matched right to left; see svgstylesheet.h.

#include "vector/svgstylesheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Folds the CSS held in the document's style elements into the style attribute of the elements its
// selectors match. The sheet texts are collected and measured first, then parsed in turn into one
// rule list, where the selectors of a group share one block of declarations. A second walk over
// the tree asks the sheet what to put before and after each element's own style and writes the
// joined text back. Parsing must be finished before matching starts, because matching keeps
// pointers into the rule list. Test and byte counts run across the whole walk, and passing either
// bound stops the styling midway.
typedef rapidxml_ns::xml_node<> Node;
typedef rapidxml_ns::xml_attribute<> Attribute;

// Compound tests the whole document may take (a few tenths of a second):
// a sheet of many rules that every element must be tested against but few
// hold for is refused, as is one that adds too much style.
constexpr std::int64_t kMaxStyleSheetSteps = std::int64_t(1) << 26;

// Steps one test of a rule may take through ancestors and siblings; a rule
// that needs more (a chain of descendant combinators over a deep tree) does
// not match.
constexpr int kMatchBudget = 4096;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The result is a view into the caller's text, so it lives only as long as that text; a string of
// blanks gives an empty view.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Bytes from 0x80 up count as name characters, which keeps multi-byte UTF-8 names whole; the cast
// is needed because plain char may be signed. A backslash is not a name character, so a selector
// with a CSS escape in a name fails to parse.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || static_cast<unsigned char>(c) >= 0x80;
}

// The name without its prefix, so a type selector "path" also holds for an element written
// svg:path.
std::string_view LocalName(const Node *node) { return {node->local_name(), node->local_name_size()}; }

// Only attributes in no namespace are found: a prefixed one such as x:style does not pass for
// style. Names are compared exactly, case included.
const Attribute *FindAttribute(const Node *node, std::string_view name)
{
    for (const Attribute *a = node->first_attribute(); a; a = a->next_attribute())
        if (a->namespace_uri_size() == 0 && std::string_view(a->local_name(), a->local_name_size()) == name)
            return a;
    return nullptr;
}

// A missing attribute and an empty one both give an empty view; whoever must tell them apart tests
// the pointer, as AttributeTest::Holds does.
std::string_view ValueOf(const Attribute *a) { return a ? std::string_view(a->value(), a->value_size()) : std::string_view(); }

// The words of a blank-separated list (class names, [a~=v] values).
template <class Visit>
void ForEachWord(std::string_view list, const Visit &visit)
{
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsBlank(list[i]))
            ++i;
        const std::size_t start = i;
        while (i < list.size() && !IsBlank(list[i]))
            ++i;
        // A visitor returns false to stop the walk early. The length check drops the empty word
        // that trailing blanks would otherwise produce.
        if (i > start && !visit(list.substr(start, i - start)))
            return;
    }
}

bool HasWord(std::string_view list, std::string_view word)
{
    bool found = false;
    ForEachWord(list, [&](std::string_view w) {
        // Whole words are compared, so "ab" is not found in "abc ab-c"; the walk ends at the first
        // hit, which keeps found from being overwritten by a later word.
        found = (w == word);
        return !found;
    });
    return found;
}

struct AttributeTest {
    std::string name;
    char op = 0;  // 0: present; '=', '~', '|', '^', '$', '*' as in CSS
    std::string value;

    bool Holds(const Node *node) const
    {
        // A missing attribute fails whatever the operator is, so [a=""] holds for an empty
        // attribute but not for an absent one.
        const Attribute *a = FindAttribute(node, name);
        if (!a)
            return false;
        const std::string_view v = ValueOf(a);
        switch (op) {
        case 0:
            return true;
        case '=':
            return v == value;
        case '~':
            // An empty value holds for nothing here and in the prefix, suffix and substring tests,
            // as CSS defines; without the check the last three would hold for any value.
            return !value.empty() && HasWord(v, value);
        case '|':
            // The value itself or the value followed by a hyphen: "en" holds for "en" and "en-US"
            // but not for "english". The size comparison comes first so that the character after
            // the prefix exists when it is read.
            return v == value || (v.size() > value.size() && v.compare(0, value.size(), value) == 0 && v[value.size()] == '-');
        case '^':
            return !value.empty() && v.size() >= value.size() && v.compare(0, value.size(), value) == 0;
        case '$':
            // The size check must precede the subtraction, which would wrap around for an
            // attribute shorter than the value.
            return !value.empty() && v.size() >= value.size() && v.compare(v.size() - value.size(), value.size(), value) == 0;
        case '*':
            return !value.empty() && v.find(value) != std::string_view::npos;
        }
        return false;
    }
};

enum class Pseudo { FirstChild, LastChild, OnlyChild, Root };

// Text, comments and other non-element nodes are stepped over, so a comment ahead of an element
// does not stop it from being a first child or the target of '+'.
const Node *ElementSibling(const Node *node, bool previous)
{
    for (const Node *s = previous ? node->previous_sibling() : node->next_sibling(); s;
         s = previous ? s->previous_sibling() : s->next_sibling())
        if (s->type() == rapidxml_ns::node_element)
            return s;
    return nullptr;
}

// The topmost element's parent is the document node, which is not an element; the null returned
// for it ends ancestor walks and is what makes :root hold.
const Node *ParentElement(const Node *node)
{
    const Node *parent = node->parent();
    return (parent && parent->type() == rapidxml_ns::node_element) ? parent : nullptr;
}

// One compound selector and the combinator that joins it to the one on its left.
struct Compound {
    std::string type;  // empty: any element
    std::string id;
    std::vector<std::string> classes;
    std::vector<AttributeTest> attributes;
    std::vector<Pseudo> pseudos;
    char combinator = 0;  // ' ', '>', '+', '~'; 0 for the leftmost

    // All parts must hold together, and a part that is absent asks for nothing, so a bare '*'
    // holds for any element. Position in the tree is looked at only here for pseudo-classes;
    // combinators are left to StyleSheet::Matches.
    bool Holds(const Node *node) const
    {
        if (!type.empty() && LocalName(node) != type)
            return false;
        if (!id.empty() && ValueOf(FindAttribute(node, "id")) != id)
            return false;
        if (!classes.empty()) {
            const std::string_view list = ValueOf(FindAttribute(node, "class"));
            for (const std::string &c : classes)
                if (!HasWord(list, c))
                    return false;
        }
        for (const AttributeTest &test : attributes)
            if (!test.Holds(node))
                return false;
        for (const Pseudo p : pseudos) {
            // An element with no element before it is the first child, with none after it the
            // last, and with neither the only one.
            const bool first = !ElementSibling(node, true), last = !ElementSibling(node, false);
            if ((p == Pseudo::FirstChild && !first) || (p == Pseudo::LastChild && !last)
                || (p == Pseudo::OnlyChild && !(first && last)) || (p == Pseudo::Root && ParentElement(node)))
                return false;
        }
        return true;
    }
};

struct Rule {
    std::vector<Compound> compounds;  // left to right
    std::uint32_t specificity = 0;    // ids, classes, types in 10 bits each
    int order = 0;
    // Rules made from one group carry the same index, so their declarations are stored once.
    int block = 0;  // index of its declarations
};

// Each declaration in either string ends with a semicolon, so blocks can be joined end to end
// without a separator.
struct Block {
    std::string normal, important;
};

class SelectorParser {
public:
    explicit SelectorParser(std::string_view text) : s_(Trim(text)) {}

    // False when the selector uses what is not supported.
    bool Parse(Rule &rule)
    {
        // The combinator read after one compound is stored in the next one. For "g > path.a" the
        // first compound is g with 0 and the second is path.a with '>'.
        char combinator = 0;
        unsigned ids = 0, classes = 0, types = 0;
        while (true) {
            Compound compound;
            compound.combinator = combinator;
            if (!ParseCompound(compound))
                return false;
            // Counted before the compound is moved into the rule, since the move empties its
            // strings and vectors.
            ids += compound.id.empty() ? 0 : 1;
            classes += unsigned(compound.classes.size() + compound.attributes.size() + compound.pseudos.size());
            types += compound.type.empty() ? 0 : 1;
            rule.compounds.push_back(std::move(compound));
            // The blank is remembered because it is a combinator only when no '>', '+' or '~'
            // follows it. Trailing blanks were trimmed in the constructor, so a blank here has
            // something after it.
            const bool blank = SkipBlanks();
            if (i_ >= s_.size())
                break;
            const char c = s_[i_];
            if (c == '>' || c == '+' || c == '~') {
                // A combinator with nothing after it, as in "g >", fails in the next round,
                // because ParseCompound finds no part to read.
                combinator = c;
                ++i_;
                SkipBlanks();
            } else if (blank) {
                combinator = ' ';
            } else {
                // Reached when a compound stopped at a character it cannot read, such as the '|'
                // of a namespace prefix.
                return false;
            }
        }
        // Each count is capped at 1023 so that it stays in its 10 bits; 1024 classes would
        // otherwise carry over and weigh as much as an id. For "g.a#b" the result is (1 << 20) |
        // (1 << 10) | 1 = 1049601.
        const auto field = [](unsigned n) { return std::min(n, 1023u); };
        rule.specificity = (field(ids) << 20) | (field(classes) << 10) | field(types);
        return true;
    }

private:
    bool SkipBlanks()
    {
        const std::size_t start = i_;
        while (i_ < s_.size() && IsBlank(s_[i_]))
            ++i_;
        return i_ > start;
    }

    // Empty when no name character stands at the current position; each caller decides whether
    // that is an error.
    std::string Name()
    {
        const std::size_t start = i_;
        while (i_ < s_.size() && IsNameChar(s_[i_]))
            ++i_;
        return std::string(s_.substr(start, i_ - start));
    }

    // Reads an optional type or '*', then any run of class, id, attribute and pseudo-class parts,
    // and stops without failing at the first other character, which Parse then judges. False when
    // nothing was read or a part is malformed.
    bool ParseCompound(Compound &compound)
    {
        bool any = false;
        if (i_ < s_.size() && s_[i_] == '*') {
            ++i_;
            any = true;
        } else if (i_ < s_.size() && IsNameChar(s_[i_])) {
            compound.type = Name();
            any = true;
        }
        while (i_ < s_.size()) {
            const char marker = s_[i_];
            if (marker == '.' || marker == '#') {
                ++i_;
                std::string n = Name();
                if (n.empty())
                    return false;
                if (marker == '.')
                    compound.classes.push_back(std::move(n));
                else if (compound.id.empty())
                    compound.id = std::move(n);
                else if (compound.id != n)
                    compound.classes.push_back("\x01");  // two ids never hold together
            } else if (marker == '[') {
                ++i_;
                AttributeTest test;
                if (!ParseAttribute(test))
                    return false;
                compound.attributes.push_back(std::move(test));
            } else if (marker == ':') {
                ++i_;
                // The second colon of a pseudo-element is no name character, so "::before" yields
                // an empty name and is refused. A function such as :not(...) is refused by its
                // name.
                const std::string n = Name();
                if (n == "first-child")
                    compound.pseudos.push_back(Pseudo::FirstChild);
                else if (n == "last-child")
                    compound.pseudos.push_back(Pseudo::LastChild);
                else if (n == "only-child")
                    compound.pseudos.push_back(Pseudo::OnlyChild);
                else if (n == "root")
                    compound.pseudos.push_back(Pseudo::Root);
                else
                    return false;
            } else {
                break;
            }
            any = true;
        }
        return any;
    }

    // After '[': name, optional operator and value, ']'.
    bool ParseAttribute(AttributeTest &test)
    {
        SkipBlanks();
        test.name = Name();
        if (test.name.empty())
            return false;
        SkipBlanks();
        // Running out of text before the closing bracket fails here and at the later checks, so no
        // character past the end is read.
        if (i_ >= s_.size())
            return false;
        if (s_[i_] == ']') {
            ++i_;
            return true;
        }
        if (s_[i_] == '=') {
            test.op = '=';
            ++i_;
        } else if (std::strchr("~|^$*", s_[i_]) && i_ + 1 < s_.size() && s_[i_ + 1] == '=') {
            test.op = s_[i_];
            i_ += 2;
        } else {
            return false;
        }
        SkipBlanks();
        // Inside quotes any character but the quote itself is taken as it stands, and the value
        // may be empty. Unquoted, it must be a name of at least one character.
        if (i_ < s_.size() && (s_[i_] == '"' || s_[i_] == '\'')) {
            const char quote = s_[i_++];
            const std::size_t end = s_.find(quote, i_);
            if (end == std::string_view::npos)
                return false;
            test.value = std::string(s_.substr(i_, end - i_));
            i_ = end + 1;
        } else {
            test.value = Name();
            if (test.value.empty())
                return false;
        }
        SkipBlanks();
        // Only the bracket may follow the value, so a case flag as in [a="v" i] refuses the
        // selector.
        if (i_ >= s_.size() || s_[i_] != ']')
            return false;
        ++i_;
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// Splits a selector group at its commas, outside quotes and brackets.
std::vector<std::string_view> SplitGroup(std::string_view group)
{
    // The parts are views into the group, with blanks still around them. There is always at least
    // one part, and an empty one, as from "a,,b", is later refused by the parser.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    char quote = 0;
    int brackets = 0;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const char c = group[i];
        // Within quotes only the matching quote has meaning, so the comma in [a="x,y"] does not
        // split and an apostrophe in double quotes opens nothing.
        if (quote) {
            quote = (c == quote) ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[' || c == '(') {
            ++brackets;
        } else if ((c == ']' || c == ')') && brackets > 0) {
            --brackets;
        } else if (c == ',' && brackets == 0) {
            parts.push_back(group.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(group.substr(start));
    return parts;
}

std::string WithoutComments(std::string_view css)
{
    std::string out;
    while (!css.empty()) {
        const std::size_t open = css.find("/*");
        out.append(css.substr(0, open));
        // Without a further comment the append above has already taken the whole remainder.
        if (open == std::string_view::npos)
            break;
        const std::size_t close = css.find("*/", open + 2);
        css = (close == std::string_view::npos) ? std::string_view() : css.substr(close + 2);
    }
    return out;
}

// The declarations of a block, those marked !important apart.
Block SplitBlock(std::string_view text)
{
    Block block;
    while (!text.empty()) {
        const std::size_t semicolon = text.find(';');
        std::string_view item = Trim(text.substr(0, semicolon));
        text = (semicolon == std::string_view::npos) ? std::string_view() : text.substr(semicolon + 1);
        if (item.empty())
            continue;
        std::string *target = &block.normal;
        // The last '!' is the one tried; if what follows it is not the word important, the
        // declaration stays whole among the normal ones.
        const std::size_t bang = item.rfind('!');
        if (bang != std::string_view::npos) {
            std::string_view mark = Trim(item.substr(bang + 1));
            // Blanks after the '!' and capitals are accepted. "fill:red ! IMPORTANT; stroke:blue"
            // gives "stroke:blue;" as normal and "fill:red;" as important. The length is tested
            // first so that the comparison stays within the nine letters.
            if (mark.size() == 9 && std::equal(mark.begin(), mark.end(), "important", [](char a, char b) {
                    return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
                })) {
                item = Trim(item.substr(0, bang));
                target = &block.important;
            }
        }
        target->append(item.data(), item.size());
        target->push_back(';');
    }
    return block;
}

class StyleSheet {
public:
    // May be called for several sheets in turn; rules are appended, so a later sheet ranks after
    // an earlier one at equal specificity. The local copy of the text can go at the end because
    // rules and blocks hold their own strings.
    void Parse(std::string_view text)
    {
        const std::string css = WithoutComments(text);
        std::string_view rest(css);
        while (!(rest = Trim(rest)).empty()) {
            if (rest.front() == '@') {  // an at-rule: a statement or a block, skipped whole
                const std::size_t semicolon = rest.find(';'), brace = rest.find('{');
                // A semicolon ahead of any brace marks a statement, as in @import; otherwise the
                // at-rule owns the block that follows.
                if (semicolon != std::string_view::npos && (brace == std::string_view::npos || semicolon < brace)) {
                    rest.remove_prefix(semicolon + 1);
                    continue;
                }
                if (brace == std::string_view::npos)
                    return;
                int depth = 0;
                std::size_t i = brace;
                for (; i < rest.size(); ++i) {
                    // Counts nested braces, since a block like @media contains whole rules;
                    // stopping at the first '}' would leave its tail to be read as a rule.
                    depth += (rest[i] == '{') - (rest[i] == '}');
                    if (depth == 0)
                        break;
                }
                // When the braces never balance, i equals the size and the minimum keeps the
                // removal within the text, so the rest is dropped.
                rest.remove_prefix(std::min(rest.size(), i + 1));
                continue;
            }
            const std::size_t open = rest.find('{');
            const std::size_t close = rest.find('}', open == std::string_view::npos ? 0 : open);
            // A rule whose block is not opened or closed ends the parsing; the rules read before
            // it stay.
            if (open == std::string_view::npos || close == std::string_view::npos)
                return;
            const std::string_view selectors = rest.substr(0, open);
            const int block = int(blocks_.size());
            blocks_.push_back(SplitBlock(rest.substr(open + 1, close - open - 1)));
            rest.remove_prefix(close + 1);
            if (blocks_.back().normal.empty() && blocks_.back().important.empty()) {
                // Possible only because no rule refers to the block yet; its index is then used
                // again by the next one.
                blocks_.pop_back();  // a rule that sets nothing need not be matched
                continue;
            }
            for (const std::string_view selector : SplitGroup(selectors)) {
                Rule rule;
                // A selector that does not parse drops out alone; the others of its group still
                // get their rules.
                if (!SelectorParser(selector).Parse(rule))
                    continue;
                rule.order = int(rules_.size());
                rule.block = block;
                // Must run before the push: it takes the current size as the rule's index, and the
                // push moves the compounds away.
                Index(rule);
                rules_.push_back(std::move(rule));
            }
        }
    }

    bool Empty() const { return rules_.empty(); }
    // Compound tests made so far.
    std::int64_t Steps() const { return steps_; }

    // The text that goes before and after the element's own style, empty when no rule matches.
    void Styles(const Node *node, std::string &before, std::string &after)
    {
        before.clear();
        after.clear();
        candidates_.clear();
        const auto add = [this](const std::unordered_map<std::string, std::vector<int>> &index, std::string_view key) {
            if (key.empty())
                return;
            // The maps are searched by std::string, so the view is copied into a member whose
            // capacity is reused from call to call.
            key_.assign(key.data(), key.size());
            const auto found = index.find(key_);
            if (found != index.end())
                candidates_.insert(candidates_.end(), found->second.begin(), found->second.end());
        };
        add(byId_, ValueOf(FindAttribute(node, "id")));
        ForEachWord(ValueOf(FindAttribute(node, "class")), [&](std::string_view c) {
            add(byClass_, c);
            return true;
        });
        add(byType_, LocalName(node));
        candidates_.insert(candidates_.end(), universal_.begin(), universal_.end());
        if (candidates_.empty())
            return;
        // Index order is sheet order. A class list that repeats a word brings in the same rules
        // twice, and the duplicates must go or their declarations would be added twice.
        std::sort(candidates_.begin(), candidates_.end());
        candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
        matched_.clear();
        for (const int index : candidates_) {
            const Rule &rule = rules_[std::size_t(index)];
            int budget = kMatchBudget;
            if (Matches(rule, int(rule.compounds.size()) - 1, node, budget))
                matched_.push_back(&rule);
            // Each call of Matches costs one step, so a rule refused at its last compound adds 1.
            // An overdrawn budget is negative, hence the clamp, and counts as the full 4096.
            steps_ += kMatchBudget - std::max(budget, 0);
        }
        // The sort must be stable: rules of equal specificity stay in sheet order, so the later
        // one comes last and wins.
        std::stable_sort(matched_.begin(), matched_.end(),
                         [](const Rule *a, const Rule *b) { return a->specificity < b->specificity; });
        for (const Rule *rule : matched_) {
            before += blocks_[std::size_t(rule->block)].normal;
            after += blocks_[std::size_t(rule->block)].important;
        }
    }

private:
    // Files the rule under one key only, so ".a.b" is found through "a" alone. That suffices
    // because an element the rule matches must have that class, and Holds still checks the rest.
    void Index(const Rule &rule)
    {
        const Compound &last = rule.compounds.back();
        const int index = int(rules_.size());
        if (!last.id.empty())
            byId_[last.id].push_back(index);
        else if (!last.classes.empty())
            byClass_[last.classes.front()].push_back(index);
        else if (!last.type.empty())
            byType_[last.type].push_back(index);
        else
            universal_.push_back(index);
    }

    // Compound k holds for node, and the compounds left of it for the
    // elements its combinator leads to.
    static bool Matches(const Rule &rule, int k, const Node *node, int &budget)
    {
        // The budget is shared by the whole recursion for one rule and element, so it bounds the
        // depth of the calls as well as their number.
        if (--budget < 0 || !rule.compounds[std::size_t(k)].Holds(node))
            return false;
        if (k == 0)
            return true;
        switch (rule.compounds[std::size_t(k)].combinator) {
        case '>': {
            const Node *parent = ParentElement(node);
            return parent && Matches(rule, k - 1, parent, budget);
        }
        case '+': {
            const Node *previous = ElementSibling(node, true);
            return previous && Matches(rule, k - 1, previous, budget);
        }
        case '~':
            for (const Node *s = ElementSibling(node, true); s && budget > 0; s = ElementSibling(s, true))
                if (Matches(rule, k - 1, s, budget))
                    return true;
            return false;
        default:
            // Trying only the nearest fitting ancestor would not do. For "svg > g path" on
            // svg/g/g/path the inner g fits but its parent is not svg; the loop goes on to the
            // outer g, which holds. The budget check ends the walk at every level once the steps
            // are spent.
            for (const Node *a = ParentElement(node); a && budget > 0; a = ParentElement(a))
                if (Matches(rule, k - 1, a, budget))
                    return true;
            return false;
        }
    }

    std::vector<Rule> rules_;
    std::vector<Block> blocks_;
    // Values are indexes into rules_, in ascending order within each list. Every rule stands in
    // exactly one of these maps or in universal_.
    std::unordered_map<std::string, std::vector<int>> byId_, byClass_, byType_;
    std::vector<int> universal_;
    std::vector<int> candidates_;
    // Pointers into rules_, valid only during one call of Styles, which refills the vector; adding
    // rules would invalidate them.
    std::vector<const Rule *> matched_;
    std::string key_;
    std::int64_t steps_ = 0;
};

template <class Visit>
void ForEachElement(Node *root, const Visit &visit)
{
    // Iterative walk: the tree may be deep.
    Node *node = root;
    while (node) {
        // The visit comes before the descent, which gives document order. Visitors may change
        // attributes, as the styling does, but the links between nodes must stay as they are.
        if (node->type() == rapidxml_ns::node_element)
            visit(node);
        if (node->first_node() && node->type() == rapidxml_ns::node_element) {
            node = node->first_node();
            continue;
        }
        // Climbs until a node has a next sibling, and never past root, so siblings of root are not
        // visited.
        while (node && node != root && !node->next_sibling())
            node = node->parent();
        node = (node && node != root) ? node->next_sibling() : nullptr;
    }
}

// The text of every style element meant for CSS, in document order.
std::vector<std::string> SheetTexts(Node *root, std::size_t &bytes)
{
    std::vector<std::string> texts;
    bytes = 0;
    ForEachElement(root, [&](Node *node) {
        if (LocalName(node) != "style")
            return;
        const std::string_view type = Trim(ValueOf(FindAttribute(node, "type")));
        // An absent or blank type counts as CSS; any other type than text/css leaves the element
        // out of the rules and out of the byte count.
        if (!type.empty() && type != "text/css")
            return;
        std::string text;
        // Plain text and CDATA sections are separate child nodes and are joined in order, while
        // XML comments between them are left out.
        for (const Node *child = node->first_node(); child; child = child->next_sibling())
            if (child->type() == rapidxml_ns::node_data || child->type() == rapidxml_ns::node_cdata)
                text.append(child->value(), child->value_size());
        bytes += text.size();
        texts.push_back(std::move(text));
    });
    return texts;
}

void SetStyle(rapidxml_ns::xml_document<> &document, Node *node, const std::string &value)
{
    // The attribute keeps a pointer and does not copy, so the text has to live in the document's
    // pool. The extra byte takes the terminating zero along.
    char *text = document.allocate_string(value.c_str(), value.size() + 1);
    for (Attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
        if (a->namespace_uri_size() == 0 && std::string_view(a->local_name(), a->local_name_size()) == "style") {
            a->value(text, value.size());
            return;
        }
    }
    Attribute *a = document.allocate_attribute();
    // A literal can be named without a copy because it outlives the document.
    a->name("style", 5);
    a->value(text, value.size());
    node->append_attribute(a);
}

}  // namespace

bool ApplyStyleSheets(rapidxml_ns::xml_document<> &document, Node *root, std::string &problem)
{
    std::size_t bytes = 0;
    const std::vector<std::string> texts = SheetTexts(root, bytes);
    // Checked before any parsing, so the work of the parser is bounded by the same limit.
    if (bytes > kMaxStyleSheetBytes) {
        problem = "The drawing's style sheets hold " + std::to_string(bytes / 1024) + " KiB of rules, more than the "
            + std::to_string(kMaxStyleSheetBytes >> 20) + " MiB Kestrova reads.";
        return false;
    }
    StyleSheet sheet;
    // Each text is parsed by itself, so an unclosed block in one style element does not swallow
    // the rules of the next.
    for (const std::string &text : texts)
        sheet.Parse(text);
    if (sheet.Empty())
        return true;
    std::size_t added = 0;
    std::string before, after, style;
    bool withinBound = true;
    ForEachElement(root, [&](Node *node) {
        // The walk cannot be broken off, so after a bound is passed the remaining visits return at
        // once.
        if (!withinBound)
            return;
        sheet.Styles(node, before, after);
        if (sheet.Steps() > kMaxStyleSheetSteps) {
            withinBound = false;
            return;
        }
        if (before.empty() && after.empty())
            return;
        added += before.size() + after.size();
        // Tested before the element is written, so the text added to the document never exceeds
        // the limit.
        if (added > kMaxStyleSheetOutput) {
            withinBound = false;
            return;
        }
        const Attribute *own = FindAttribute(node, "style");
        // Builds the new value in a separate string before the old one is replaced. With
        // "fill:red;" before, "fill:blue" as own and "stroke:none;" after, the result is
        // "fill:red;fill:blue;stroke:none;".
        style = before;
        style.append(own ? own->value() : "", own ? own->value_size() : 0);
        if (!after.empty()) {
            // The element's own style need not end in a semicolon, and without one its last
            // declaration would run into the next.
            style.push_back(';');
            style += after;
        }
        SetStyle(document, node, style);
    });
    if (!withinBound) {
        // Which bound was passed is read from the byte count: it exceeds its limit only when that
        // check stopped the walk.
        problem = added > kMaxStyleSheetOutput
            ? "The drawing's style sheet gives its elements more than " + std::to_string(kMaxStyleSheetOutput >> 20)
                + " MiB of style, more than Kestrova reads."
            : std::string("The drawing's style sheet holds too many rules that each of its elements must be tested "
                          "against (more than Kestrova reads).");
        return false;
    }
    return true;
}
