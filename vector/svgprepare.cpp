// Rewrites of attribute values ahead of the traversal; see svgprepare.h.

#include "vector/svgprepare.h"

#include "vector/svgstylesheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

typedef rapidxml_ns::xml_node<> Node;
typedef rapidxml_ns::xml_attribute<> Attribute;

constexpr double kPi = 3.14159265358979323846;

// Sizes the relative units refer to, in px (user units of the root).
struct UnitBase {
    double viewportWidth = 0, viewportHeight = 0;  // the outermost viewport
    double rootFont = 16;
    double boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;  // reference box of transform-origin
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool EqualsNoCase(std::string_view a, const char *b)
{
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// A number at the start of s (CSS syntax: no leading '+' handled by from_chars, so skip it).
bool ReadNumber(std::string_view &s, double &value)
{
    const char *p = s.data();
    const char *end = p + s.size();
    if (p < end && *p == '+')
        ++p;
    const std::from_chars_result r = std::from_chars(p, end, value);
    if (r.ec != std::errc() || !std::isfinite(value))
        return false;
    s.remove_prefix(std::size_t(r.ptr - s.data()));
    return true;
}

std::string_view ReadUnit(std::string_view &s)
{
    std::size_t n = 0;
    while (n < s.size() && ((s[n] >= 'a' && s[n] <= 'z') || (s[n] >= 'A' && s[n] <= 'Z') || s[n] == '%'))
        ++n;
    const std::string_view unit = s.substr(0, n);
    s.remove_prefix(n);
    return unit;
}

// px per unit of the absolute units and px itself; 0 for others.
double AbsoluteFactor(std::string_view unit)
{
    if (unit.empty() || EqualsNoCase(unit, "px"))
        return 1;
    if (EqualsNoCase(unit, "in"))
        return 96;
    if (EqualsNoCase(unit, "cm"))
        return 96 / 2.54;
    if (EqualsNoCase(unit, "mm"))
        return 96 / 25.4;
    if (EqualsNoCase(unit, "q"))
        return 96 / 101.6;
    if (EqualsNoCase(unit, "pt"))
        return 96.0 / 72;
    if (EqualsNoCase(unit, "pc"))
        return 16;
    return 0;
}

// The text of one length with a unit the traversal lacks, in one it has; empty
// when the unit is one it reads itself.
std::string RewrittenLength(double v, std::string_view unit, const UnitBase &base, bool fontSize)
{
    const double w = base.viewportWidth, h = base.viewportHeight;
    if (EqualsNoCase(unit, "vw"))
        return Number(v * w / 100) + "px";
    if (EqualsNoCase(unit, "vh"))
        return Number(v * h / 100) + "px";
    if (EqualsNoCase(unit, "vmin"))
        return Number(v * std::fmin(w, h) / 100) + "px";
    if (EqualsNoCase(unit, "vmax"))
        return Number(v * std::fmax(w, h) / 100) + "px";
    if (EqualsNoCase(unit, "rem"))
        return Number(v * base.rootFont) + "px";
    if (EqualsNoCase(unit, "ch"))
        return Number(v / 2) + "em";
    if (EqualsNoCase(unit, "q"))
        return Number(v / 4) + "mm";
    if (fontSize && unit == "%")
        return Number(v / 100) + "em";
    return std::string();
}

// Rewrites every number-and-unit of a length value (a list too); false when
// nothing needed it.
bool RewriteLengths(std::string_view value, const UnitBase &base, bool fontSize, std::string &out)
{
    out.clear();
    bool changed = false;
    std::string_view rest = value;
    while (!rest.empty()) {
        const char c = rest.front();
        const bool startsNumber = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
        double v;
        std::string_view probe = rest;
        if (!startsNumber || !ReadNumber(probe, v)) {
            out.push_back(c);
            rest.remove_prefix(1);
            continue;
        }
        const std::string_view number = rest.substr(0, rest.size() - probe.size());
        const std::string_view unit = ReadUnit(probe);
        const std::string replaced = RewrittenLength(v, unit, base, fontSize);
        if (replaced.empty()) {
            out.append(number.data(), number.size());
            out.append(unit.data(), unit.size());
        } else {
            out += replaced;
            changed = true;
        }
        rest = probe;
    }
    return changed;
}

bool IsLengthAttribute(std::string_view name)
{
    static const char *const kNames[] = {"x", "y", "width", "height", "r", "rx", "ry",
                                         "cx", "cy", "x1", "y1", "x2", "y2", "font-size"};
    for (const char *n : kNames)
        if (name == n)
            return true;
    return false;
}

Attribute *FindAttribute(const Node *node, const char *name)
{
    for (Attribute *a = node->first_attribute(); a; a = a->next_attribute())
        if (a->namespace_uri_size() == 0 && std::string_view(a->local_name(), a->local_name_size()) == name)
            return a;
    return nullptr;
}

std::string_view ValueOf(const Attribute *a)
{
    return a ? std::string_view(a->value(), a->value_size()) : std::string_view();
}

void SetAttribute(rapidxml_ns::xml_document<> &document, Node *node, const char *name, const std::string &value)
{
    char *text = document.allocate_string(value.c_str(), value.size() + 1);
    if (Attribute *a = FindAttribute(node, name)) {
        a->value(text, value.size());
        return;
    }
    Attribute *a = document.allocate_attribute();
    a->name(document.allocate_string(name, std::strlen(name) + 1), std::strlen(name));
    a->value(text, value.size());
    node->append_attribute(a);
}

// One declaration of a style attribute.
struct Declaration {
    std::string_view name, value;
};

std::vector<Declaration> SplitStyle(std::string_view style)
{
    std::vector<Declaration> declarations;
    while (!style.empty()) {
        const std::size_t semicolon = style.find(';');
        const std::string_view item = style.substr(0, semicolon);
        style = (semicolon == std::string_view::npos) ? std::string_view() : style.substr(semicolon + 1);
        const std::size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            continue;
        declarations.push_back({Trim(item.substr(0, colon)), Trim(item.substr(colon + 1))});
    }
    return declarations;
}

std::string_view StyleProperty(const std::vector<Declaration> &declarations, const char *name)
{
    std::string_view found;
    for (const Declaration &d : declarations)
        if (d.name == name)
            found = d.value;
    return found;
}

void RewriteUnits(rapidxml_ns::xml_document<> &document, Node *node, const UnitBase &base)
{
    std::string out;
    for (Attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
        if (a->namespace_uri_size() != 0)
            continue;
        const std::string_view name(a->local_name(), a->local_name_size());
        if (IsLengthAttribute(name) && RewriteLengths(ValueOf(a), base, name == "font-size", out)) {
            a->value(document.allocate_string(out.c_str(), out.size() + 1), out.size());
        } else if (name == "style") {
            std::string style;
            bool changed = false;
            for (const Declaration &d : SplitStyle(ValueOf(a))) {
                style.append(d.name.data(), d.name.size());
                style.push_back(':');
                if (IsLengthAttribute(d.name) && RewriteLengths(d.value, base, d.name == "font-size", out)) {
                    style += out;
                    changed = true;
                } else {
                    style.append(d.value.data(), d.value.size());
                }
                style.push_back(';');
            }
            if (changed)
                a->value(document.allocate_string(style.c_str(), style.size() + 1), style.size());
        }
    }
}

// SVG 2: an ellipse radius that is auto (or missing) equals the other one.
void ResolveAutoRadii(rapidxml_ns::xml_document<> &document, Node *ellipse)
{
    const Attribute *rx = FindAttribute(ellipse, "rx");
    const Attribute *ry = FindAttribute(ellipse, "ry");
    const auto isAuto = [](const Attribute *a) { return !a || EqualsNoCase(Trim(ValueOf(a)), "auto"); };
    if (isAuto(rx) && !isAuto(ry))
        SetAttribute(document, ellipse, "rx", std::string(ValueOf(ry)));
    else if (isAuto(ry) && !isAuto(rx))
        SetAttribute(document, ellipse, "ry", std::string(ValueOf(rx)));
}

// Arguments of a CSS function, separated by commas or blanks.
std::vector<std::string_view> SplitArguments(std::string_view args)
{
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < args.size()) {
        while (i < args.size() && (IsSpace(args[i]) || args[i] == ','))
            ++i;
        const std::size_t start = i;
        while (i < args.size() && !IsSpace(args[i]) && args[i] != ',')
            ++i;
        if (i > start)
            parts.push_back(args.substr(start, i - start));
    }
    return parts;
}

bool LengthPx(std::string_view text, double &px)
{
    double v;
    if (!ReadNumber(text, v))
        return false;
    const double factor = AbsoluteFactor(text);
    px = v * factor;
    return factor > 0;
}

bool AngleDegrees(std::string_view text, double &degrees)
{
    double v;
    if (!ReadNumber(text, v))
        return false;
    if (text.empty() || EqualsNoCase(text, "deg"))
        degrees = v;
    else if (EqualsNoCase(text, "rad"))
        degrees = v * 180 / kPi;
    else if (EqualsNoCase(text, "grad"))
        degrees = v * 0.9;
    else if (EqualsNoCase(text, "turn"))
        degrees = v * 360;
    else
        return false;
    return true;
}

bool Plain(std::string_view text, double &v) { return ReadNumber(text, v) && text.empty(); }

// One CSS transform function in SVG syntax; false when it does not parse.
bool SvgTransformFunction(std::string_view name, const std::vector<std::string_view> &a, std::string &out)
{
    const std::size_t n = a.size();
    double v[6] = {0, 0, 0, 0, 0, 0};
    if (EqualsNoCase(name, "matrix") && n == 6) {
        for (std::size_t i = 0; i < 6; ++i)
            if (!Plain(a[i], v[i]))
                return false;
        out += "matrix(" + Number(v[0]) + ' ' + Number(v[1]) + ' ' + Number(v[2]) + ' ' + Number(v[3]) + ' '
            + Number(v[4]) + ' ' + Number(v[5]) + ')';
    } else if ((EqualsNoCase(name, "translate") && (n == 1 || n == 2)) || (EqualsNoCase(name, "translateX") && n == 1)
               || (EqualsNoCase(name, "translateY") && n == 1)) {
        v[1] = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!LengthPx(a[i], v[i]))
                return false;
        if (EqualsNoCase(name, "translateY"))
            std::swap(v[0], v[1]);
        out += "translate(" + Number(v[0]) + ' ' + Number(v[1]) + ')';
    } else if ((EqualsNoCase(name, "scale") && (n == 1 || n == 2)) || (EqualsNoCase(name, "scaleX") && n == 1)
               || (EqualsNoCase(name, "scaleY") && n == 1)) {
        for (std::size_t i = 0; i < n; ++i)
            if (!Plain(a[i], v[i]))
                return false;
        double sx = v[0], sy = (n == 2) ? v[1] : v[0];
        if (EqualsNoCase(name, "scaleX"))
            sy = 1;
        else if (EqualsNoCase(name, "scaleY"))
            sx = 1, sy = v[0];
        out += "scale(" + Number(sx) + ' ' + Number(sy) + ')';
    } else if (EqualsNoCase(name, "rotate") && n == 1) {
        if (!AngleDegrees(a[0], v[0]))
            return false;
        out += "rotate(" + Number(v[0]) + ')';
    } else if ((EqualsNoCase(name, "skew") && (n == 1 || n == 2)) || (EqualsNoCase(name, "skewX") && n == 1)
               || (EqualsNoCase(name, "skewY") && n == 1)) {
        v[1] = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (!AngleDegrees(a[i], v[i]))
                return false;
        if (EqualsNoCase(name, "skewY"))
            std::swap(v[0], v[1]);
        const double tx = std::tan(v[0] * kPi / 180), ty = std::tan(v[1] * kPi / 180);
        out += "matrix(1 " + Number(ty) + ' ' + Number(tx) + " 1 0 0)";
    } else {
        return false;
    }
    return true;
}

// A CSS transform list in SVG syntax; false when any part does not parse.
bool SvgTransformFromCss(std::string_view css, std::string &out)
{
    out.clear();
    css = Trim(css);
    if (EqualsNoCase(css, "none"))
        return true;
    while (!(css = Trim(css)).empty()) {
        const std::size_t open = css.find('(');
        const std::size_t close = css.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            return false;
        if (!out.empty())
            out.push_back(' ');
        if (!SvgTransformFunction(Trim(css.substr(0, open)), SplitArguments(css.substr(open + 1, close - open - 1)),
                                  out))
            return false;
        css.remove_prefix(close + 1);
    }
    return true;
}

// One coordinate of transform-origin: a keyword, a percentage or a length.
bool OriginCoordinate(std::string_view text, bool horizontal, const UnitBase &base, double &value)
{
    const double start = horizontal ? base.boxX : base.boxY;
    const double size = horizontal ? base.boxWidth : base.boxHeight;
    double fraction = -1;
    if (EqualsNoCase(text, "center"))
        fraction = 0.5;
    else if (EqualsNoCase(text, horizontal ? "left" : "top"))
        fraction = 0;
    else if (EqualsNoCase(text, horizontal ? "right" : "bottom"))
        fraction = 1;
    if (fraction >= 0) {
        value = start + fraction * size;
        return true;
    }
    double v;
    std::string_view rest = text;
    if (ReadNumber(rest, v) && rest == "%") {
        value = start + v / 100 * size;
        return true;
    }
    return LengthPx(text, value);
}

bool IsVerticalKeyword(std::string_view s) { return EqualsNoCase(s, "top") || EqualsNoCase(s, "bottom"); }
bool IsHorizontalKeyword(std::string_view s) { return EqualsNoCase(s, "left") || EqualsNoCase(s, "right"); }

bool TransformOrigin(std::string_view text, const UnitBase &base, double &x, double &y)
{
    std::vector<std::string_view> parts = SplitArguments(text);
    if (parts.empty() || parts.size() > 3)  // a third value (z) does not matter in a plane
        return false;
    if (parts.size() == 1) {
        if (IsVerticalKeyword(parts[0]))
            parts.insert(parts.begin(), std::string_view("center"));
        else
            parts.push_back(std::string_view("center"));
    } else if (IsVerticalKeyword(parts[0]) || IsHorizontalKeyword(parts[1])) {
        std::swap(parts[0], parts[1]);
    }
    return OriginCoordinate(parts[0], true, base, x) && OriginCoordinate(parts[1], false, base, y);
}

void ApplyCssTransform(rapidxml_ns::xml_document<> &document, Node *node, const UnitBase &base)
{
    const std::vector<Declaration> declarations = SplitStyle(ValueOf(FindAttribute(node, "style")));
    std::string transform;
    bool replace = false;
    const std::string_view css = StyleProperty(declarations, "transform");
    if (!css.empty() && SvgTransformFromCss(css, transform))
        replace = true;
    else
        transform.assign(ValueOf(FindAttribute(node, "transform")));
    std::string_view origin = StyleProperty(declarations, "transform-origin");
    if (origin.empty())
        origin = Trim(ValueOf(FindAttribute(node, "transform-origin")));
    double ox = 0, oy = 0;
    if (!origin.empty() && !Trim(transform).empty() && TransformOrigin(origin, base, ox, oy)
        && (ox != 0 || oy != 0)) {
        transform = "translate(" + Number(ox) + ' ' + Number(oy) + ") " + transform + " translate("
            + Number(-ox) + ' ' + Number(-oy) + ')';
        replace = true;
    }
    if (replace)
        SetAttribute(document, node, "transform", transform);
}

// A length of the root's own size in px; false for percentages and bad text.
bool RootLength(const Attribute *a, double &px)
{
    return a && LengthPx(Trim(ValueOf(a)), px) && px > 0;
}

bool ViewBox(const Node *root, double box[4])
{
    std::string_view text = ValueOf(FindAttribute(root, "viewBox"));
    for (int i = 0; i < 4; ++i) {
        while (!text.empty() && (IsSpace(text.front()) || text.front() == ','))
            text.remove_prefix(1);
        if (!ReadNumber(text, box[i]))
            return false;
    }
    return box[2] > 0 && box[3] > 0;
}

UnitBase RootUnits(const Node *root)
{
    UnitBase base;
    double box[4] = {0, 0, 0, 0};
    const bool hasBox = ViewBox(root, box);
    double w = 0, h = 0;
    if (!RootLength(FindAttribute(root, "width"), w))
        w = hasBox ? box[2] : 100;
    if (!RootLength(FindAttribute(root, "height"), h))
        h = hasBox ? box[3] : 100;
    base.viewportWidth = w;
    base.viewportHeight = h;
    if (hasBox) {
        base.boxX = box[0], base.boxY = box[1], base.boxWidth = box[2], base.boxHeight = box[3];
    } else {
        base.boxWidth = w, base.boxHeight = h;
    }
    double font;
    const std::vector<Declaration> style = SplitStyle(ValueOf(FindAttribute(root, "style")));
    std::string_view fontText = StyleProperty(style, "font-size");
    if (fontText.empty())
        fontText = Trim(ValueOf(FindAttribute(root, "font-size")));
    if (LengthPx(fontText, font) && font > 0)
        base.rootFont = font;
    return base;
}


// The length of the number at the start of s in SVG's number grammar (sign,
// digits, one point, exponent), 0 when none starts there.
std::size_t NumberLength(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    bool digits = i > digitsStart;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        digits = digits || i > fraction;
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        const std::size_t exponent = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j;
        if (j > exponent)
            i = j;
    }
    return i;
}

// Numbers of a transform list that follow one another without a separator
// ("translate(-.5-.5)", "scale(.5.5)", which browsers read as two numbers)
// get a blank between them, as the traversal's grammar needs.
void SeparateTransformNumbers(rapidxml_ns::xml_document<> &document, Node *node)
{
    Attribute *a = FindAttribute(node, "transform");
    if (!a)
        return;
    const std::string_view value = ValueOf(a);
    std::string out;
    bool changed = false;
    bool afterNumber = false;
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t n = (value[i] >= 'a' && value[i] <= 'z') || (value[i] >= 'A' && value[i] <= 'Z')
            ? 0 : NumberLength(value.substr(i));
        if (n == 0) {
            out.push_back(value[i]);
            afterNumber = false;
            ++i;
            continue;
        }
        if (afterNumber) {
            out.push_back(' ');
            changed = true;
        }
        out.append(value.substr(i, n));
        afterNumber = true;
        i += n;
    }
    if (changed)
        a->value(document.allocate_string(out.c_str(), out.size() + 1), out.size());
}

}  // namespace

bool PrepareSvgDocument(rapidxml_ns::xml_document<> &document, Node *root, std::string &problem)
{
    if (!ApplyStyleSheets(document, root, problem))
        return false;
    const UnitBase base = RootUnits(root);
    // Iterative walk: the tree may be deep.
    Node *node = root;
    while (node) {
        if (node->type() == rapidxml_ns::node_element) {
            RewriteUnits(document, node, base);
            if (std::string_view(node->local_name(), node->local_name_size()) == "ellipse")
                ResolveAutoRadii(document, node);
            ApplyCssTransform(document, node, base);
            SeparateTransformNumbers(document, node);
        }
        if (node->first_node()) {
            node = node->first_node();
            continue;
        }
        while (node && node != root && !node->next_sibling())
            node = node->parent();
        node = (node && node != root) ? node->next_sibling() : nullptr;
    }
    return true;
}
