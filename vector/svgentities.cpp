// Internal entity expansion: a scan of the document type declaration for
// entity declarations, then one copy of the document with references replaced.

#include "vector/svgentities.h"

#include <cstring>
#include <map>

namespace {

struct Entity {
    std::string value;
    bool external = false;
};

typedef std::map<std::string, Entity, std::less<>> EntityTable;

struct Cursor {
    const char *p;
    const char *end;

    bool AtEnd() const { return p >= end; }
    bool StartsWith(const char *s) const
    {
        const std::size_t n = std::strlen(s);
        return std::size_t(end - p) >= n && std::memcmp(p, s, n) == 0;
    }
    void SkipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    // Moves past the next occurrence of marker (or to the end).
    void SkipPast(const char *marker)
    {
        const std::size_t n = std::strlen(marker);
        while (p < end && !StartsWith(marker))
            ++p;
        p = (std::size_t(end - p) >= n) ? p + n : end;
    }
};

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || c == ':' || (static_cast<unsigned char>(c) >= 0x80);
}

std::string ReadName(Cursor &c)
{
    const char *start = c.p;
    while (c.p < c.end && IsNameChar(*c.p))
        ++c.p;
    return std::string(start, c.p);
}

// A quoted literal; false when the quote is not closed.
bool ReadQuoted(Cursor &c, std::string &value)
{
    if (c.AtEnd() || (*c.p != '"' && *c.p != '\''))
        return false;
    const char quote = *c.p++;
    const char *start = c.p;
    while (c.p < c.end && *c.p != quote)
        ++c.p;
    if (c.AtEnd())
        return false;
    value.assign(start, c.p);
    ++c.p;
    return true;
}

// Skips a markup declaration to its closing '>', quoted text included.
void SkipDeclaration(Cursor &c)
{
    while (c.p < c.end && *c.p != '>') {
        if (*c.p == '"' || *c.p == '\'') {
            std::string ignored;
            if (!ReadQuoted(c, ignored))
                return;
        } else {
            ++c.p;
        }
    }
    if (c.p < c.end)
        ++c.p;
}

// <!ENTITY name "value"> or <!ENTITY name SYSTEM "uri">; c stands after "<!ENTITY".
void ReadEntityDeclaration(Cursor &c, EntityTable &table)
{
    c.SkipSpace();
    if (!c.AtEnd() && *c.p == '%') {  // a parameter entity
        SkipDeclaration(c);
        return;
    }
    const std::string name = ReadName(c);
    c.SkipSpace();
    Entity entity;
    if (c.StartsWith("SYSTEM") || c.StartsWith("PUBLIC"))
        entity.external = true;
    else if (!ReadQuoted(c, entity.value))
        entity.external = true;  // malformed: never expanded
    SkipDeclaration(c);
    // The five predefined entities keep their meaning even where a document
    // declares them (as XML allows, with escaped values).
    static const char *const kPredefined[] = {"amp", "lt", "gt", "quot", "apos"};
    for (const char *predefined : kPredefined)
        if (name == predefined)
            return;
    if (!name.empty())
        table.emplace(name, std::move(entity));
}

// Reads the internal subset of a <!DOCTYPE ...> that c stands at, and moves c
// past the declaration. Returns false when there is no internal subset.
bool ReadDoctype(Cursor &c, EntityTable &table)
{
    c.p += 9;  // "<!DOCTYPE"
    while (c.p < c.end && *c.p != '[' && *c.p != '>') {
        if (*c.p == '"' || *c.p == '\'') {
            std::string ignored;
            if (!ReadQuoted(c, ignored))
                return false;
        } else {
            ++c.p;
        }
    }
    if (c.AtEnd() || *c.p == '>') {
        c.p = c.AtEnd() ? c.end : c.p + 1;
        return false;
    }
    ++c.p;
    while (!c.AtEnd() && *c.p != ']') {
        if (c.StartsWith("<!--"))
            c.SkipPast("-->");
        else if (c.StartsWith("<?"))
            c.SkipPast("?>");
        else if (c.StartsWith("<!ENTITY")) {
            c.p += 8;
            ReadEntityDeclaration(c, table);
        } else if (c.StartsWith("<!"))
            SkipDeclaration(c);
        else
            ++c.p;
    }
    c.SkipPast(">");
    return true;
}

class Expander {
public:
    Expander(const EntityTable &table, std::size_t inputSize, std::string &out, std::vector<std::string> &notes)
        : table_(table), limit_(inputSize + kMaxEntityGrowth), out_(out), notes_(notes)
    {
    }

    // Copies [p, end) to the output, expanding references; inAttribute tells
    // that the text lies inside a quoted attribute value.
    bool Expand(const char *p, const char *end, bool inAttribute, int depth)
    {
        while (p < end) {
            const char *amp = static_cast<const char *>(std::memchr(p, '&', std::size_t(end - p)));
            const char *stop = amp ? amp : end;
            if (!Append(p, stop, inAttribute && depth > 0))
                return false;
            if (!amp)
                return true;
            p = amp + 1;
            const char *nameEnd = p;
            while (nameEnd < end && IsNameChar(*nameEnd))
                ++nameEnd;
            const auto found = (nameEnd < end && *nameEnd == ';' && nameEnd > p)
                ? table_.find(std::string(p, nameEnd)) : table_.end();
            if (found == table_.end() || found->second.external) {
                if (found != table_.end())
                    Note("The external entity &" + found->first + "; was left out: no outside file is read.");
                out_.push_back('&');
                continue;
            }
            if (!Enter(found->first, depth))
                return false;
            const std::string &value = found->second.value;
            if (!Expand(value.data(), value.data() + value.size(), inAttribute, depth + 1))
                return false;
            active_.pop_back();
            p = nameEnd + 1;
        }
        return true;
    }

    const std::string &Problem() const { return problem_; }

private:
    bool Enter(const std::string &name, int depth)
    {
        for (const std::string *active : active_) {
            if (*active == name) {
                problem_ = "The drawing's entity &" + name + "; refers to itself.";
                return false;
            }
        }
        if (depth >= kMaxEntityDepth) {
            problem_ = "The drawing's entities are nested more than " + std::to_string(kMaxEntityDepth) + " deep.";
            return false;
        }
        active_.push_back(&name);
        return true;
    }

    // Replacement text inside an attribute value is escaped so it cannot end the value.
    bool Append(const char *p, const char *end, bool escape)
    {
        if (out_.size() + std::size_t(end - p) > limit_)
            return TooLarge();
        if (!escape) {
            out_.append(p, end);
            return true;
        }
        for (; p < end; ++p) {
            if (*p == '"')
                out_ += "&quot;";
            else if (*p == '\'')
                out_ += "&apos;";
            else if (*p == '<')
                out_ += "&lt;";
            else
                out_.push_back(*p);
        }
        return out_.size() <= limit_ || TooLarge();
    }

    bool TooLarge()
    {
        problem_ = "The drawing's entities expand to more than " + std::to_string(kMaxEntityGrowth >> 20) + " MB of text.";
        return false;
    }

    void Note(const std::string &text)
    {
        for (const std::string &n : notes_)
            if (n == text)
                return;
        notes_.push_back(text);
    }

    const EntityTable &table_;
    const std::size_t limit_;
    std::string &out_;
    std::vector<std::string> &notes_;
    std::vector<const std::string *> active_;
    std::string problem_;
};

// Copies the document after its type declaration, expanding references in
// content and attribute values and copying comments, CDATA sections and
// processing instructions unchanged.
bool ExpandDocument(Cursor c, Expander &expander, std::string &out)
{
    while (!c.AtEnd()) {
        const char *start = c.p;
        if (c.StartsWith("<!--")) {
            c.SkipPast("-->");
        } else if (c.StartsWith("<![CDATA[")) {
            c.SkipPast("]]>");
        } else if (c.StartsWith("<?")) {
            c.SkipPast("?>");
        } else if (*c.p == '<') {
            // A tag: names copied, quoted values expanded.
            while (!c.AtEnd() && *c.p != '>') {
                if (*c.p == '"' || *c.p == '\'') {
                    const char quote = *c.p;
                    out.append(start, c.p + 1);
                    const char *valueStart = ++c.p;
                    while (!c.AtEnd() && *c.p != quote)
                        ++c.p;
                    if (!expander.Expand(valueStart, c.p, true, 0))
                        return false;
                    start = c.p;
                    if (!c.AtEnd())
                        ++c.p;
                } else {
                    ++c.p;
                }
            }
            if (!c.AtEnd())
                ++c.p;
        } else {
            while (!c.AtEnd() && *c.p != '<')
                ++c.p;
            if (!expander.Expand(start, c.p, false, 0))
                return false;
            continue;
        }
        out.append(start, c.p);
    }
    return true;
}

}  // namespace

EntityExpansion ExpandInternalEntities(const char *text, std::size_t size, std::string &expanded,
                                       std::string &problem, std::vector<std::string> &notes)
{
    // The type declaration comes before the root element, after the XML
    // declaration, comments and processing instructions.
    Cursor c{text, text + size};
    for (;;) {
        c.SkipSpace();
        if (c.StartsWith("<?"))
            c.SkipPast("?>");
        else if (c.StartsWith("<!--"))
            c.SkipPast("-->");
        else
            break;
    }
    if (!c.StartsWith("<!DOCTYPE"))
        return EntityExpansion::Unchanged;
    EntityTable table;
    if (!ReadDoctype(c, table) || table.empty())
        return EntityExpansion::Unchanged;
    expanded.clear();
    expanded.append(text, c.p);
    Expander expander(table, size, expanded, notes);
    if (!ExpandDocument(c, expander, expanded)) {
        problem = expander.Problem();
        expanded.clear();
        return EntityExpansion::Refused;
    }
    return EntityExpansion::Expanded;
}
