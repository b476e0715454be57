// SVG reader: entities are expanded in the text (svgentities), rapidxml_ns
// parses the XML, values SVG++ lacks are rewritten in the tree (svgprepare),
// SVG++ walks the document and hands over path commands, which are collected
// here as cubic segments and clipped to their viewports (pathclip). SVG++'s
// templates stay in this file; the rest of the converter sees only svgreader.h.

#include "vector/svgreader.h"

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#include "common/numbers.h"
#include "vector/pathclip.h"
#include "vector/svgdash.h"
#include "vector/svgentities.h"
#include "vector/svgprepare.h"
#include "vector/svgregion.h"
#include "vector/svgtext.h"
#include "vector/svgtextblock.h"

#define BOOST_PARAMETER_MAX_ARITY 15
#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>
#include <svgpp/utility/arc_endpoint_to_center.hpp>
#include <svgpp/utility/arc_to_bezier.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

namespace tag = svgpp::tag;

void SkipPast(const char *&p, const char *end, const char *marker)
{
    const std::size_t n = std::strlen(marker);
    while (p < end && !(std::size_t(end - p) >= n && std::memcmp(p, marker, n) == 0))
        ++p;
    p = (p < end) ? p + n : end;
}

// Upper bound of the element nesting the XML parser will recurse through. It
// follows the parser's own lexing of markup (comments, CDATA, processing
// instructions, DOCTYPE with an internal subset, quoted attribute values), so a
// document can never nest deeper than the value returned here.
int MaxElementNesting(const char *text, std::size_t size)
{
    const char *p = text;
    const char *end = text + size;
    int depth = 0;
    int deepest = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        ++p;
        if (p >= end)
            break;
        if (*p == '/') {
            SkipPast(p, end, ">");
            if (depth > 0)
                --depth;
        } else if (*p == '?') {
            SkipPast(p, end, "?>");
        } else if (*p == '!') {
            if (end - p >= 3 && std::memcmp(p, "!--", 3) == 0) {
                SkipPast(p, end, "-->");
            } else if (end - p >= 8 && std::memcmp(p, "![CDATA[", 8) == 0) {
                SkipPast(p, end, "]]>");
            } else {
                int brackets = 0;
                while (p < end && !(*p == '>' && brackets == 0)) {
                    if (*p == '[')
                        ++brackets;
                    else if (*p == ']' && brackets > 0)
                        --brackets;
                    ++p;
                }
                ++p;
            }
        } else {
            bool selfClosing = false;
            while (p < end && *p != '>') {
                if (*p == '"' || *p == '\'') {
                    const char quote = *p++;
                    while (p < end && *p != quote)
                        ++p;
                }
                selfClosing = (p < end && *p == '/');
                ++p;
            }
            ++p;
            if (!selfClosing && ++depth > deepest)
                deepest = depth;
        }
    }
    return deepest;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }

// The root's viewBox (x, y, width, height), read ahead of the traversal.
bool RootViewBox(const rapidxml_ns::xml_node<> *root, double box[4])
{
    const rapidxml_ns::xml_attribute<> *attr = root->first_attribute("viewBox", 7);
    if (!attr)
        return false;
    const char *p = attr->value();
    const char *end = p + attr->value_size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && IsSpace(*p))
            ++p;
        const std::from_chars_result r = std::from_chars(p, end, box[i]);
        if (r.ec != std::errc())
            return false;
        p = r.ptr;
    }
    return std::isfinite(box[0]) && std::isfinite(box[1]) && box[2] > 0 && box[3] > 0
        && std::isfinite(box[2]) && std::isfinite(box[3]);
}

// A root without width and height shows its viewBox at scale 1, as if both
// were the viewBox's size.
bool RootViewBoxSize(const rapidxml_ns::xml_node<> *root, double &width, double &height)
{
    double box[4];
    if (!RootViewBox(root, box))
        return false;
    width = box[2];
    height = box[3];
    return true;
}

// What the root element states about its page, and which context is the root's.
struct RootPage {
    const void *rootContext = nullptr;
    bool hasViewBox = false;
    double viewBox[4] = {0, 0, 0, 0};
    bool statesSize = false;  // both width and height are given
    SvgPageBox content;       // the page in the user units of the root's content
    SvgPageBox viewport;      // the root's viewport in the outer units
};

// Elements without a namespace are read as SVG elements, so documents that omit
// xmlns are drawn too. Iterative walk: the tree may be deep.
void AdoptUnqualifiedElements(rapidxml_ns::xml_node<> *root)
{
    static const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
    rapidxml_ns::xml_node<> *node = root;
    while (node) {
        if (node->type() == rapidxml_ns::node_element && node->namespace_uri_size() == 0
            && node->prefix_size() == 0)
            node->namespace_uri(kSvgNamespace, sizeof kSvgNamespace - 1);
        if (node->first_node()) {
            node = node->first_node();
            continue;
        }
        while (node && node != root && !node->next_sibling())
            node = node->parent();
        node = (node && node != root) ? node->next_sibling() : nullptr;
    }
}

typedef svgpp::factory::length::unitless<> LengthFactory;
typedef rapidxml_ns::xml_node<> Node;

constexpr double kPxPerInch = 96;  // CSS: 96 user units (px) to the inch
constexpr double kMmPerPx = 25.4 / kPxPerInch;
constexpr double kDefaultFontSize = 16;  // CSS medium, in px
constexpr double kMaxFloat = 3.4028234663852886e38;

// Ends the reading of a drawing that passes one of its bounds.
struct DrawingRefused {
    std::string reason;
};

std::string_view LocalName(const Node *node) { return {node->local_name(), node->local_name_size()}; }

const rapidxml_ns::xml_attribute<> *PlainAttribute(const Node *node, std::string_view name)
{
    for (const rapidxml_ns::xml_attribute<> *a = node->first_attribute(); a; a = a->next_attribute())
        if (a->namespace_uri_size() == 0 && std::string_view(a->local_name(), a->local_name_size()) == name)
            return a;
    return nullptr;
}

std::string_view AttributeText(const rapidxml_ns::xml_attribute<> *a)
{
    return a ? std::string_view(a->value(), a->value_size()) : std::string_view();
}

// SVG's systemLanguage: a comma-separated list that holds when one entry is the
// user's language or starts with it followed by '-'.
bool LanguageHolds(std::string_view list)
{
    const std::string_view user(kSvgUserLanguage);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view entry = list.substr(0, comma);
        list = (comma == std::string_view::npos) ? std::string_view() : list.substr(comma + 1);
        while (!entry.empty() && IsSpace(entry.front()))
            entry.remove_prefix(1);
        while (!entry.empty() && IsSpace(entry.back()))
            entry.remove_suffix(1);
        if (entry.size() >= user.size() && std::equal(user.begin(), user.end(), entry.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }) && (entry.size() == user.size() || entry[user.size()] == '-'))
            return true;
    }
    return false;
}

bool IsBlank(std::string_view s)
{
    for (char c : s)
        if (!IsSpace(c))
            return false;
    return true;
}

// Conditional processing: every condition given must hold. No extension is
// supported; features are not tested (SVG 2 dropped them), only an empty list
// fails as SVG 1.1 says.
bool ConditionsHold(const Node *node)
{
    if (const auto *language = PlainAttribute(node, "systemLanguage"))
        if (!LanguageHolds(AttributeText(language)))
            return false;
    if (const auto *features = PlainAttribute(node, "requiredFeatures"))
        if (IsBlank(AttributeText(features)))
            return false;
    return PlainAttribute(node, "requiredExtensions") == nullptr;
}

bool IsAncestorOrSelf(const Node *candidate, const Node *node)
{
    for (; node; node = node->parent())
        if (node == candidate)
            return true;
    return false;
}

typedef std::unordered_map<std::string_view, const Node *> IdIndex;

// Every element with an id; the first of a repeated id wins.
IdIndex IndexIds(const Node *root)
{
    IdIndex ids;
    const Node *node = root;
    while (node) {
        if (node->type() == rapidxml_ns::node_element)
            if (const auto *id = PlainAttribute(node, "id"))
                ids.emplace(AttributeText(id), node);
        if (node->first_node()) {
            node = node->first_node();
            continue;
        }
        while (node && node != root && !node->next_sibling())
            node = node->parent();
        node = (node && node != root) ? node->next_sibling() : nullptr;
    }
    return ids;
}

// What one reading shares across its contexts.
struct ReadState {
    SvgDrawing *drawing;  // where shapes go: the drawing, or a scratch one while a region or path is read
    SvgReadOptions options;
    IdIndex ids;
    std::vector<const Node *> useChain;  // elements being drawn by a use, outermost first
    long useInstances = 0;
    long markerInstances = 0;
    const Node *regionTarget = nullptr;  // the clipPath or mask being read as a region
    const Node *markerTarget = nullptr;  // the marker being drawn
    long pendingPoints = 0;  // points of shapes being read, not yet in the drawing
    long regionPoints = 0;   // points of clip paths, masks and text paths read
    long long cutWork = 0;   // segment and edge tests of cutting shapes to regions
    bool textLeftOut = false;
    const long maxPoints = MaxSvgPoints();
    const long maxPaths = MaxSvgPaths();

    void Note(const std::string &text)
    {
        for (const std::string &m : drawing->messages)
            if (m == text)
                return;
        drawing->messages.push_back(text);
    }

    void CountPoints(long n)
    {
        pendingPoints += n;
        if (long(drawing->points.size() / 2) + pendingPoints + regionPoints > maxPoints)
            throw DrawingRefused{"The drawing holds more than " + std::to_string(maxPoints) + " points."};
    }
};

// Work of cutting shapes to clip paths and masks (segments times the edges
// tested against them) a drawing may take: about a second.
constexpr long long kMaxCutWork = 400000000;

// An affine matrix [a b c d e f]: x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double m[6] = {1, 0, 0, 1, 0, 0};

    void Multiply(double a, double b, double c, double d, double e, double f)
    {
        const double r[6] = {
            m[0] * a + m[2] * b, m[1] * a + m[3] * b,
            m[0] * c + m[2] * d, m[1] * c + m[3] * d,
            m[0] * e + m[2] * f + m[4], m[1] * e + m[3] * f + m[5],
        };
        std::memcpy(m, r, sizeof m);
    }
    void Apply(double x, double y, double &tx, double &ty) const
    {
        tx = m[0] * x + m[2] * y + m[4];
        ty = m[1] * x + m[3] * y + m[5];
    }
    // The inverse; false when the matrix maps the plane onto a line.
    bool Inverse(Matrix &inverse) const
    {
        const double det = m[0] * m[3] - m[1] * m[2];
        if (!(std::fabs(det) > 0) || !std::isfinite(det))
            return false;
        const double a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
        inverse.m[0] = a, inverse.m[1] = b, inverse.m[2] = c, inverse.m[3] = d;
        inverse.m[4] = -(a * m[4] + c * m[5]);
        inverse.m[5] = -(b * m[4] + d * m[5]);
        return true;
    }
};

// Fill or stroke paint.
struct Paint {
    enum Kind { None, Color, CurrentColor, Reference };
    Kind kind = Color;
    int rgb = 0;
};

// Properties an element hands on to its children.
struct InheritedStyle {
    bool visible = true;
    Paint fill;                        // black
    Paint stroke{Paint::None, 0};
    int color = 0;                     // currentColor
    double fillOpacity = 1, strokeOpacity = 1, strokeWidth = 1;
    bool evenOdd = false, clipEvenOdd = false;
    std::vector<double> dashes;        // empty: solid
    double dashOffset = 0;
    std::string markers[3];            // ids of marker-start, marker-mid, marker-end
    std::string fontFamily;
    int fontWeight = 400;
    bool italic = false;
    double letterSpacing = 0, wordSpacing = 0;
    SvgTextBlock::Anchor anchor = SvgTextBlock::Start;
};

// What an element is read for: the drawing, the region of a clip path or a
// mask, or the plain geometry of a path text is set on.
enum class Purpose { Drawing, ClipPath, Mask, Geometry };

// A subpath in user units: start point, then three points per segment.
struct RawPath {
    std::vector<double> points;
    bool closed;
};

// Where a marker goes: vertex position and direction in the shape's user units.
struct MarkerPlace {
    svgpp::marker_vertex vertex;
    double x, y, angle;  // angle in radians
    unsigned index;
};

template <class Range>
std::string RangeText(const Range &range)
{
    return std::string(boost::begin(range), boost::end(range));
}

// The referenced element of an href (xlink:href winning over href), or null.
const Node *HrefTarget(const Node *element, const IdIndex &ids)
{
    std::string_view href;
    for (const auto *a = element->first_attribute(); a; a = a->next_attribute()) {
        const std::string_view ns(a->namespace_uri(), a->namespace_uri_size());
        if (std::string_view(a->local_name(), a->local_name_size()) == "href"
            && (ns.empty() || ns == "http://www.w3.org/1999/xlink")) {
            href = AttributeText(a);
            if (!ns.empty())
                break;
        }
    }
    while (!href.empty() && IsSpace(href.front()))
        href.remove_prefix(1);
    if (href.size() < 2 || href.front() != '#')
        return nullptr;
    const auto found = ids.find(href.substr(1));
    return found == ids.end() ? nullptr : found->second;
}

// A number with an optional unit of px (or none) or %; false for anything else.
bool PlainOrPercent(std::string_view text, double &value, bool &percent)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec != std::errc() || !std::isfinite(value))
        return false;
    const std::string_view unit(r.ptr, std::size_t(text.data() + text.size() - r.ptr));
    percent = (unit == "%");
    return unit.empty() || unit == "px" || percent;
}

// Context of structural elements (svg, g, a, switch, symbol, the element a use
// draws) and base of every other: current transform, lengths, clip region,
// inherited style, visibility; the clip-path and mask of the element.
class BaseContext {
public:
    // The root.
    BaseContext(ReadState &state, const Node *root, double viewportWidth, double viewportHeight, bool clipPage)
        : state_(&state), element_(root)
    {
        lengths_.set_absolute_units_coefficient(kPxPerInch, tag::length_units::in());
        lengths_.set_viewport_size(viewportWidth, viewportHeight);
        SetFontSize(kDefaultFontSize);
        ctm_.Multiply(kMmPerPx, 0, 0, kMmPerPx, 0, 0);
        clipsViewport_ = clipPage;
        clipsPage_ = clipPage;
        skipped_ = !ConditionsHold(root);
    }

    virtual ~BaseContext() = default;

    // A child element of parent.
    BaseContext(BaseContext &parent, const Node *element)
        : state_(parent.state_), element_(element), ctm_(parent.ctm_), clip_(parent.clip_),
          style_(parent.style_), purpose_(parent.purpose_), markerContent_(parent.markerContent_),
          lengths_(parent.lengths_), fontSize_(parent.fontSize_), hidden_(parent.hidden_),
          skipped_(parent.skipped_), transparent_(parent.transparent_)
    {
        parent.BeforeChildren();
        ctm_ = parent.ctm_;
        firstShape_ = state_->drawing->shapes.size();
        const std::string_view name = LocalName(element);
        clipsViewport_ = (name == "svg" || name == "symbol" || name == "marker");
        if (parent.drawsReference_) {
            referenceWidth_ = parent.referenceWidth_;
            referenceHeight_ = parent.referenceHeight_;
        }
        if (!ConditionsHold(element))
            skipped_ = true;
        if (parent.isSwitch_) {
            if (parent.switchChosen_)
                skipped_ = true;
            else if (!skipped_)
                parent.switchChosen_ = true;
        }
        isSwitch_ = (name == "switch");
    }

    void on_exit_element() { FinishElement(); }
    template<class Range>
    void set_text(const Range &) {}  // character data outside text draws nothing

    void transform_matrix(const boost::array<double, 6> &t) { ctm_.Multiply(t[0], t[1], t[2], t[3], t[4], t[5]); }
    void transform_translate(double tx, double ty) { ctm_.Multiply(1, 0, 0, 1, tx, ty); }
    void transform_scale(double sx, double sy) { ctm_.Multiply(sx, 0, 0, sy, 0, 0); }

    // The root's page is known in the user units of its content: its viewBox,
    // or else its viewport, which the content sees at (0, 0). It is mapped into
    // the outer units once the document is read (FinishRootPage), when the
    // viewport and viewBox transforms are in. The outermost viewport always
    // clips: nothing outside the page is burnt, whatever its overflow says.
    void set_viewport(double x, double y, double width, double height)
    {
        lengths_.set_viewport_size(width, height);
        if (clipsViewport_ && (!overflowVisible_ || IsRoot())) {
            // The page keeps what lies a rounding error outside it.
            const double margin = clipsPage_ ? kPageEdgeTolerance * std::fmax(width, height) : 0;
            ClipTo(x - margin, y - margin, width + 2 * margin, height + 2 * margin);
        }
        if (IsRoot()) {
            rootPage_->viewport = MapBox({x, y, width, height});
            if (rootPage_->statesSize && !rootPage_->hasViewBox)
                rootPage_->content = {0, 0, width, height};
        }
    }
    void set_viewbox_size(double width, double height)
    {
        lengths_.set_viewport_size(width, height);
        if (IsRoot() && rootPage_->hasViewBox)
            rootPage_->content = {rootPage_->viewBox[0], rootPage_->viewBox[1], width, height};
    }
    void WatchRootPage(RootPage *page)
    {
        rootPage_ = page;
        page->rootContext = this;
    }
    // The page: the root's content box as the outer units see it; where the
    // root states its size, only the part of it within the root's viewport
    // (a viewBox sliced to fill its viewport shows less than the viewBox).
    void FinishRootPage()
    {
        if (!IsRoot() || !(rootPage_->content.width > 0) || !(rootPage_->content.height > 0))
            return;
        SvgPageBox page = MapBox(rootPage_->content);
        const SvgPageBox &viewport = rootPage_->viewport;
        if (rootPage_->statesSize && viewport.width > 0 && viewport.height > 0) {
            const double left = std::fmax(page.left, viewport.left), top = std::fmax(page.top, viewport.top);
            const double right = std::fmin(page.left + page.width, viewport.left + viewport.width);
            const double bottom = std::fmin(page.top + page.height, viewport.top + viewport.height);
            page = {left, top, right - left, bottom - top};
        }
        state_->drawing->hasPage = std::isfinite(page.left) && std::isfinite(page.top) && std::isfinite(page.width)
            && std::isfinite(page.height) && page.width > 0 && page.height > 0;
        state_->drawing->page = state_->drawing->hasPage ? page : SvgPageBox();
    }
    void disable_rendering() { hidden_ = true; }
    // Width and height of the use that draws this svg or symbol, where it gives them.
    void get_reference_viewport_size(double &width, double &height) const
    {
        if (referenceWidth_ >= 0)
            width = referenceWidth_;
        if (referenceHeight_ >= 0)
            height = referenceHeight_;
    }

    void set(tag::attribute::display, tag::value::none) { hidden_ = true; }
    template<class Value>
    void set(tag::attribute::display, Value) { hidden_ = false; }

    void set(tag::attribute::overflow, tag::value::visible) { overflowVisible_ = true; }
    void set(tag::attribute::overflow, tag::value::auto_) { overflowVisible_ = true; }
    template<class Value>
    void set(tag::attribute::overflow, Value) { overflowVisible_ = false; }

    void set(tag::attribute::visibility, tag::value::visible) { style_.visible = true; }
    template<class Value>
    void set(tag::attribute::visibility, Value) { style_.visible = false; }  // hidden, collapse
    void set(tag::attribute::visibility, tag::value::inherit) {}

    // Opacity is not inherited, but nothing under a transparent element shows.
    void set(tag::attribute::opacity, double v)
    {
        if (v <= 0)
            transparent_ = true;
    }
    void set(tag::attribute::opacity, tag::value::inherit) {}
    void set(tag::attribute::fill_opacity, double v) { style_.fillOpacity = v; }
    void set(tag::attribute::stroke_opacity, double v) { style_.strokeOpacity = v; }
    void set(tag::attribute::stroke_width, double v)
    {
        if (v >= 0)
            style_.strokeWidth = v;
    }
    void set(tag::attribute::fill_rule, tag::value::nonzero) { style_.evenOdd = false; }
    void set(tag::attribute::fill_rule, tag::value::evenodd) { style_.evenOdd = true; }
    void set(tag::attribute::clip_rule, tag::value::nonzero) { style_.clipEvenOdd = false; }
    void set(tag::attribute::clip_rule, tag::value::evenodd) { style_.clipEvenOdd = true; }
    void set(tag::attribute::color, int rgb) { style_.color = rgb; }
    void set(tag::attribute::color, int rgb, tag::skip_icc_color) { style_.color = rgb; }

    void set(tag::attribute::fill, tag::value::none) { style_.fill = {Paint::None, 0}; }
    void set(tag::attribute::fill, tag::value::currentColor) { style_.fill = {Paint::CurrentColor, 0}; }
    void set(tag::attribute::fill, int rgb) { style_.fill = {Paint::Color, rgb}; }
    void set(tag::attribute::fill, int rgb, tag::skip_icc_color) { style_.fill = {Paint::Color, rgb}; }
    template<class IRI>
    void set(tag::attribute::fill, tag::iri_fragment, const IRI &fragment) { style_.fill = Referenced(fragment, {Paint::None, 0}); }
    template<class IRI, class Fallback>
    void set(tag::attribute::fill, tag::iri_fragment, const IRI &fragment, const Fallback &fallback)
    {
        style_.fill = Referenced(fragment, PaintOf(fallback));
    }
    template<class IRI>
    void set(tag::attribute::fill, const IRI &) { style_.fill = {Paint::None, 0}; }  // outside the drawing
    template<class IRI, class Fallback>
    void set(tag::attribute::fill, const IRI &, const Fallback &fallback) { style_.fill = PaintOf(fallback); }
    template<class IRI, class Fallback>
    void set(tag::attribute::fill, tag::iri_fragment, const IRI &fragment, const Fallback &fallback, tag::skip_icc_color)
    {
        style_.fill = Referenced(fragment, PaintOf(fallback));
    }
    template<class IRI, class Fallback>
    void set(tag::attribute::fill, const IRI &, const Fallback &fallback, tag::skip_icc_color) { style_.fill = PaintOf(fallback); }

    void set(tag::attribute::stroke, tag::value::none) { style_.stroke = {Paint::None, 0}; }
    void set(tag::attribute::stroke, tag::value::currentColor) { style_.stroke = {Paint::CurrentColor, 0}; }
    void set(tag::attribute::stroke, int rgb) { style_.stroke = {Paint::Color, rgb}; }
    void set(tag::attribute::stroke, int rgb, tag::skip_icc_color) { style_.stroke = {Paint::Color, rgb}; }
    template<class IRI>
    void set(tag::attribute::stroke, tag::iri_fragment, const IRI &fragment)
    {
        style_.stroke = Referenced(fragment, {Paint::None, 0});
    }
    template<class IRI, class Fallback>
    void set(tag::attribute::stroke, tag::iri_fragment, const IRI &fragment, const Fallback &fallback)
    {
        style_.stroke = Referenced(fragment, PaintOf(fallback));
    }
    template<class IRI>
    void set(tag::attribute::stroke, const IRI &) { style_.stroke = {Paint::None, 0}; }
    template<class IRI, class Fallback>
    void set(tag::attribute::stroke, const IRI &, const Fallback &fallback) { style_.stroke = PaintOf(fallback); }
    template<class IRI, class Fallback>
    void set(tag::attribute::stroke, tag::iri_fragment, const IRI &fragment, const Fallback &fallback, tag::skip_icc_color)
    {
        style_.stroke = Referenced(fragment, PaintOf(fallback));
    }
    template<class IRI, class Fallback>
    void set(tag::attribute::stroke, const IRI &, const Fallback &fallback, tag::skip_icc_color) { style_.stroke = PaintOf(fallback); }

    void set(tag::attribute::stroke_dasharray, tag::value::none) { style_.dashes.clear(); }
    void set(tag::attribute::stroke_dasharray, tag::value::inherit) {}
    template<class Range>
    void set(tag::attribute::stroke_dasharray, const Range &range)
    {
        std::vector<double> dashes;
        double sum = 0;
        for (const double v : range) {
            if (!(v >= 0) || !std::isfinite(v))
                return;  // a negative length makes the whole value invalid
            dashes.push_back(v);
            sum += v;
        }
        if (sum > 0 && std::isfinite(sum))
            style_.dashes = std::move(dashes);
        else
            style_.dashes.clear();
    }
    void set(tag::attribute::stroke_dashoffset, double v)
    {
        if (std::isfinite(v))
            style_.dashOffset = v;
    }

    template<class IRI>
    void set(tag::attribute::clip_path, tag::iri_fragment, const IRI &fragment) { clipPathId_ = RangeText(fragment); }
    template<class Value>
    void set(tag::attribute::clip_path, const Value &) { clipPathId_.clear(); }  // none, or outside the drawing
    template<class IRI>
    void set(tag::attribute::mask, tag::iri_fragment, const IRI &fragment) { maskId_ = RangeText(fragment); }
    template<class Value>
    void set(tag::attribute::mask, const Value &) { maskId_.clear(); }

    template<class IRI>
    void set(tag::attribute::marker_start, tag::iri_fragment, const IRI &f) { style_.markers[0] = RangeText(f); }
    template<class IRI>
    void set(tag::attribute::marker_mid, tag::iri_fragment, const IRI &f) { style_.markers[1] = RangeText(f); }
    template<class IRI>
    void set(tag::attribute::marker_end, tag::iri_fragment, const IRI &f) { style_.markers[2] = RangeText(f); }
    template<class IRI>
    void set(tag::attribute::marker, tag::iri_fragment, const IRI &f)
    {
        style_.markers[0] = style_.markers[1] = style_.markers[2] = RangeText(f);
    }
    template<class Value>
    void set(tag::attribute::marker_start, const Value &) { style_.markers[0].clear(); }
    template<class Value>
    void set(tag::attribute::marker_mid, const Value &) { style_.markers[1].clear(); }
    template<class Value>
    void set(tag::attribute::marker_end, const Value &) { style_.markers[2].clear(); }
    template<class Value>
    void set(tag::attribute::marker, const Value &) { style_.markers[0].clear(), style_.markers[1].clear(), style_.markers[2].clear(); }

    template<class Range>
    void set(tag::attribute::font_family, const Range &range) { style_.fontFamily = RangeText(range); }
    void set(tag::attribute::font_weight, tag::value::normal) { style_.fontWeight = 400; }
    void set(tag::attribute::font_weight, tag::value::bold) { style_.fontWeight = 700; }
    void set(tag::attribute::font_weight, tag::value::bolder) { style_.fontWeight = std::min(900, style_.fontWeight + 300); }
    void set(tag::attribute::font_weight, tag::value::lighter) { style_.fontWeight = std::max(100, style_.fontWeight - 300); }
    void set(tag::attribute::font_weight, tag::value::value_100) { style_.fontWeight = 100; }
    void set(tag::attribute::font_weight, tag::value::value_200) { style_.fontWeight = 200; }
    void set(tag::attribute::font_weight, tag::value::value_300) { style_.fontWeight = 300; }
    void set(tag::attribute::font_weight, tag::value::value_400) { style_.fontWeight = 400; }
    void set(tag::attribute::font_weight, tag::value::value_500) { style_.fontWeight = 500; }
    void set(tag::attribute::font_weight, tag::value::value_600) { style_.fontWeight = 600; }
    void set(tag::attribute::font_weight, tag::value::value_700) { style_.fontWeight = 700; }
    void set(tag::attribute::font_weight, tag::value::value_800) { style_.fontWeight = 800; }
    void set(tag::attribute::font_weight, tag::value::value_900) { style_.fontWeight = 900; }
    void set(tag::attribute::font_weight, tag::value::inherit) {}
    void set(tag::attribute::font_style, tag::value::normal) { style_.italic = false; }
    template<class Value>
    void set(tag::attribute::font_style, Value) { style_.italic = true; }  // italic, oblique
    void set(tag::attribute::font_style, tag::value::inherit) {}
    void set(tag::attribute::letter_spacing, double v)
    {
        if (std::isfinite(v))
            style_.letterSpacing = v;
    }
    void set(tag::attribute::letter_spacing, tag::value::normal) { style_.letterSpacing = 0; }
    void set(tag::attribute::letter_spacing, tag::value::inherit) {}
    void set(tag::attribute::word_spacing, double v)
    {
        if (std::isfinite(v))
            style_.wordSpacing = v;
    }
    void set(tag::attribute::word_spacing, tag::value::normal) { style_.wordSpacing = 0; }
    void set(tag::attribute::word_spacing, tag::value::inherit) {}
    void set(tag::attribute::text_anchor, tag::value::start) { style_.anchor = SvgTextBlock::Start; }
    void set(tag::attribute::text_anchor, tag::value::middle) { style_.anchor = SvgTextBlock::Middle; }
    void set(tag::attribute::text_anchor, tag::value::end) { style_.anchor = SvgTextBlock::End; }
    void set(tag::attribute::text_anchor, tag::value::inherit) {}

    void set(tag::attribute::font_size, double size)
    {
        if (std::isfinite(size) && size > 0)
            SetFontSize(size);
    }
    void set(tag::attribute::font_size, tag::value::xx_small) { SetFontSize(9); }
    void set(tag::attribute::font_size, tag::value::x_small) { SetFontSize(10); }
    void set(tag::attribute::font_size, tag::value::small) { SetFontSize(13); }
    void set(tag::attribute::font_size, tag::value::medium) { SetFontSize(16); }
    void set(tag::attribute::font_size, tag::value::large) { SetFontSize(18); }
    void set(tag::attribute::font_size, tag::value::x_large) { SetFontSize(24); }
    void set(tag::attribute::font_size, tag::value::xx_large) { SetFontSize(32); }
    void set(tag::attribute::font_size, tag::value::larger) { SetFontSize(fontSize_ * 1.2); }
    void set(tag::attribute::font_size, tag::value::smaller) { SetFontSize(fontSize_ / 1.2); }
    void set(tag::attribute::font_size, tag::value::inherit) {}

    const LengthFactory &length_factory() const { return lengths_; }
    bool Hidden() const { return hidden_ || skipped_; }

    // Paints as the style says: the shape shows a fill or a stroke at all.
    bool Filled() const { return style_.fill.kind != Paint::None && style_.fillOpacity > 0; }
    bool Stroked() const
    {
        return style_.stroke.kind != Paint::None && style_.strokeOpacity > 0 && style_.strokeWidth > 0;
    }
    // Nothing of the element shows: not displayed, hidden or transparent.
    bool Invisible() const { return Hidden() || !style_.visible || transparent_; }

protected:
    void Skip() { skipped_ = true; }

    // Called on the parent as each child context is made, once the parent's
    // own attributes are all read.
    void BeforeChildren() { PrepareChildren(); }
    virtual void PrepareChildren() {}

    // The transform, clip and append of a shape's subpaths (user units).
    void EmitPaths(std::vector<RawPath> &paths, bool filled, bool stroked, bool evenOdd);
    // The clip-path and mask of the element, cutting what it drew.
    void FinishElement();
    // The box of what the element drew, in its user units; false when it drew nothing.
    bool DrawnBox(SvgPageBox &box) const;

    // The style children of clip paths, masks and markers inherit: the
    // initial one (they inherit from the element's own ancestors, which this
    // reader does not follow).
    void ResetStyle()
    {
        style_ = InheritedStyle();
        transparent_ = false;
        hidden_ = false;
        skipped_ = false;
    }

    SvgPageBox MapBox(const SvgPageBox &box) const
    {
        const double *m = ctm_.m;
        double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
        for (const double cx : {box.left, box.left + box.width}) {
            for (const double cy : {box.top, box.top + box.height}) {
                const double px = m[0] * cx + m[2] * cy + m[4];
                const double py = m[1] * cx + m[3] * cy + m[5];
                left = std::fmin(left, px);
                right = std::fmax(right, px);
                top = std::fmin(top, py);
                bottom = std::fmax(bottom, py);
            }
        }
        return {left, top, right - left, bottom - top};
    }

    ReadState *state_;
    const Node *element_;
    Matrix ctm_;
    std::vector<ClipHalfPlane> clip_;  // the region shapes are clipped to, in millimetres
    InheritedStyle style_;
    Purpose purpose_ = Purpose::Drawing;
    bool markerContent_ = false;  // within a marker's content, which draws no markers itself
    bool drawsReference_ = false;      // a use: its child is the element it draws
    double referenceWidth_ = -1, referenceHeight_ = -1;
    std::size_t firstShape_ = 0;  // shapes of the drawing before this element's
    SvgPageBox referenceBox_;     // for a region's objectBoundingBox units: the referencing element's box

private:
    bool IsRoot() const { return rootPage_ && rootPage_->rootContext == this; }

    Paint Referenced(const std::string &id, Paint fallback) const
    {
        return state_->ids.count(id) ? Paint{Paint::Reference, 0} : fallback;
    }
    template<class IRI>
    Paint Referenced(const IRI &fragment, Paint fallback) const { return Referenced(RangeText(fragment), fallback); }
    static Paint PaintOf(tag::value::none) { return {Paint::None, 0}; }
    static Paint PaintOf(tag::value::currentColor) { return {Paint::CurrentColor, 0}; }
    static Paint PaintOf(int rgb) { return {Paint::Color, rgb}; }
    template<class Other>
    static Paint PaintOf(const Other &) { return {Paint::Color, 0}; }

    void SetFontSize(double size)
    {
        fontSize_ = size;
        lengths_.set_em_coefficient(size);
        lengths_.set_ex_coefficient(size / 2);
    }

    // Adds the rectangle, in current user units, to the clip region.
    void ClipTo(double x, double y, double width, double height)
    {
        double px[4], py[4];
        ctm_.Apply(x, y, px[0], py[0]);
        ctm_.Apply(x + width, y, px[1], py[1]);
        ctm_.Apply(x + width, y + height, px[2], py[2]);
        ctm_.Apply(x, y + height, px[3], py[3]);
        const double turn = (px[1] - px[0]) * (py[3] - py[0]) - (py[1] - py[0]) * (px[3] - px[0]);
        if (!(std::fabs(turn) > 0) || !std::isfinite(turn))
            return;  // a degenerate viewport draws nothing visible anyway
        const double side = turn > 0 ? 1 : -1;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const double ex = px[j] - px[i], ey = py[j] - py[i];
            const double length = std::hypot(ex, ey);
            const double a = -ey * side / length, b = ex * side / length;
            clip_.push_back({a, b, -(a * px[i] + b * py[i])});
        }
    }

    // The region of a clip path or mask element, as this element refers to it.
    bool LoadRegion(const Node *target, Purpose purpose, ClipRegion &region, std::vector<ClipHalfPlane> &bounds);
    void CutDrawnTo(const ClipRegion &region, const std::vector<ClipHalfPlane> &bounds);

    LengthFactory lengths_;
    double fontSize_ = kDefaultFontSize;
    bool hidden_ = false;
    RootPage *rootPage_ = nullptr;  // shared with the child contexts, which are never the root
    bool skipped_ = false;  // a failed condition, an unchosen switch child, an unused symbol
    bool transparent_ = false;  // opacity 0 here or above
    bool clipsViewport_ = false;
    bool clipsPage_ = false;  // the root, clipping to the page
    bool overflowVisible_ = false;
    bool isSwitch_ = false;
    bool switchChosen_ = false;
    std::string clipPathId_, maskId_;

    friend class ShapeContext;
    friend class MarkerContext;
    friend class RegionContext;
    friend class TextContentContext;
};

// Images and foreign objects draw nothing here, but still count as the child
// a switch chooses.
class InertContext : public BaseContext {
public:
    InertContext(BaseContext &parent, const Node *element) : BaseContext(parent, element) { Skip(); }

    template<class... Values>
    void set(const Values &...) {}  // nothing of it is read
};

// Context of one drawn element: collects its subpaths in user units, and on
// exit dashes, transforms and clips them into the drawing (or drops them when
// the element shows nothing), then draws its markers.
class ShapeContext : public BaseContext {
public:
    ShapeContext(BaseContext &parent, const Node *element) : BaseContext(parent, element)
    {
        mayHaveMarkers_ = purpose_ == Purpose::Drawing && !markerContent_ && NamesMarkers(element);
    }

    void path_move_to(double x, double y, tag::coordinate::absolute)
    {
        FinishSubpath(false);
        poisoned_ = !std::isfinite(x) || !std::isfinite(y);
        if (!poisoned_)
            BeginSubpath(x, y);
    }

    void path_line_to(double x, double y, tag::coordinate::absolute)
    {
        if (!Accept({x, y}))
            return;
        LineTo(x, y);
    }

    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              tag::coordinate::absolute)
    {
        if (!Accept({x1, y1, x2, y2, x, y}))
            return;
        ContinueSubpath();
        AddCubic(x1, y1, x2, y2, x, y);
    }

    void path_quadratic_bezier_to(double x1, double y1, double x, double y, tag::coordinate::absolute)
    {
        if (!Accept({x1, y1, x, y}))
            return;
        ContinueSubpath();
        AddCubic(lastX_ + 2 * (x1 - lastX_) / 3, lastY_ + 2 * (y1 - lastY_) / 3, x + 2 * (x1 - x) / 3,
                 y + 2 * (y1 - y) / 3, x, y);
    }

    // SVG's arc rules: an arc ending where it starts is left out, one with a zero
    // radius is a straight line, radii too small for the end points are scaled
    // up. SVG++ turns the rest into at most four cubics per turn.
    void path_elliptical_arc_to(double rx, double ry, double rotation, bool largeArc, bool sweep, double x,
                                double y, tag::coordinate::absolute)
    {
        if (!Accept({rx, ry, rotation, x, y}))
            return;
        ContinueSubpath();
        if (x == lastX_ && y == lastY_)
            return;
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        if (rx == 0 || ry == 0) {
            LineTo(x, y);
            return;
        }
        const double phi = rotation * boost::math::constants::degree<double>();
        double cx, cy, theta1, theta2;
        svgpp::arc_endpoint_to_center(lastX_, lastY_, x, y, rx, ry, phi, largeArc, sweep, cx, cy, theta1, theta2);
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(theta2)
            || !std::isfinite(rx) || !std::isfinite(ry)) {
            LineTo(x, y);
            return;
        }
        const double twoPi = boost::math::constants::two_pi<double>();
        if (sweep && theta2 < theta1)
            theta2 += twoPi;
        else if (!sweep && theta2 > theta1)
            theta2 -= twoPi;
        typedef svgpp::arc_to_bezier<double> ArcToBezier;
        ArcToBezier arc(cx, cy, rx, ry, phi, ArcToBezier::circle_angle_tag(), theta1, theta2,
                        ArcToBezier::max_angle_tag(), boost::math::constants::half_pi<double>());
        int pieces = 0;
        for (ArcToBezier::iterator it(arc); !it.eof() && pieces < 8; it.advance(), ++pieces)
            AddCubic(it.p1x(), it.p1y(), it.p2x(), it.p2y(), it.p3x(), it.p3y());
        if (pieces == 0) {
            LineTo(x, y);
            return;
        }
        // The conversion ends a rounding error away from the end point.
        std::vector<double> &points = paths_.back().points;
        points[points.size() - 2] = lastX_ = x;
        points[points.size() - 1] = lastY_ = y;
    }

    void path_close_subpath()
    {
        if (!open_)
            return;
        if (NearlyEqual(lastX_, startX_) && NearlyEqual(lastY_, startY_))
            SnapLastPointToStart();
        else
            LineTo(startX_, startY_);
        FinishSubpath(true);
        lastX_ = startX_;
        lastY_ = startY_;
    }

    void path_exit() {}

    // Markers: SVG++ gives every vertex of an element that may draw markers.
    void marker_get_config(svgpp::marker_config &start, svgpp::marker_config &mid, svgpp::marker_config &end) const
    {
        const bool wanted = mayHaveMarkers_ || !style_.markers[0].empty() || !style_.markers[1].empty()
            || !style_.markers[2].empty();
        start = mid = end = wanted ? svgpp::marker_orient_auto : svgpp::marker_none;
    }
    void marker(svgpp::marker_vertex v, double x, double y, double direction, unsigned index)
    {
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(direction))
            markers_.push_back({v, x, y, direction, index});
    }
    void marker(svgpp::marker_vertex v, double x, double y, tag::orient_fixed, unsigned index)
    {
        marker(v, x, y, 0.0, index);
    }

    void on_exit_element()
    {
        FinishSubpath(false);
        state_->pendingPoints -= pointsCounted_;
        pointsCounted_ = 0;
        if (Hidden())
            return;
        DrawShape();
        if (!markers_.empty() && !Invisible())
            DrawMarkers();
        FinishElement();
    }

    // The paint of the tracer's drawings: a black stroke, no fill, even-odd rule.
    void PaintAsTraced()
    {
        style_.fill = {Paint::None, 0};
        style_.stroke = {Paint::Color, 0};
        style_.evenOdd = true;
    }

    const MarkerPlace *PendingMarker() const { return pendingMarker_; }

private:
    // Whether the element itself names a marker (the inherited ones are known).
    static bool NamesMarkers(const Node *element)
    {
        for (const rapidxml_ns::xml_attribute<> *a = element->first_attribute(); a; a = a->next_attribute()) {
            const std::string_view name(a->local_name(), a->local_name_size());
            if (name.compare(0, 6, "marker") == 0
                || (name == "style" && AttributeText(a).find("marker") != std::string_view::npos))
                return true;
        }
        return false;
    }

    void DrawShape()
    {
        if (purpose_ != Purpose::Drawing) {
            // A region counts the fill area of its shapes, whatever they paint;
            // a mask lets through where a shape paints other than black.
            const bool paints = purpose_ != Purpose::Mask
                || (style_.visible && !transparent_ && Filled()
                    && !(style_.fill.kind == Paint::Color && style_.fill.rgb == 0));
            const bool visible = purpose_ == Purpose::Geometry || style_.visible;
            if (visible)
                EmitPaths(paths_, paints, false, purpose_ == Purpose::ClipPath ? style_.clipEvenOdd : style_.evenOdd);
            return;
        }
        const bool stroked = Stroked();
        if (Invisible() || !(Filled() || stroked))
            return;
        // A fill without an area (a line) shows nothing, but such a shape
        // still burns its outline as it always has.
        const bool filled = Filled() && HasArea();
        if (stroked && !filled && !style_.dashes.empty() && state_->options.dashes) {
            // A dashed line burns as its dashes; a filled shape's edge shows whole.
            std::vector<RawPath> dashes;
            std::vector<ClippedPath> pieces;
            for (const RawPath &path : paths_) {
                pieces.clear();
                if (!DashPath(path.points.data(), int(path.points.size() / 2), path.closed, style_.dashes,
                              style_.dashOffset, pieces)) {
                    state_->Note("A dash pattern too fine for its line was burnt as a solid line.");
                    dashes.push_back(path);
                    continue;
                }
                for (ClippedPath &piece : pieces)
                    dashes.push_back({std::move(piece.points), false});
            }
            EmitPaths(dashes, false, true, style_.evenOdd);
            return;
        }
        EmitPaths(paths_, filled, stroked, style_.evenOdd);
    }

    void DrawMarkers();

    // Whether some subpath encloses an area: its points are not all on one line.
    bool HasArea() const
    {
        for (const RawPath &path : paths_) {
            const std::vector<double> &p = path.points;
            double extent = 0, cross = 0;
            for (std::size_t i = 2; i + 1 < p.size(); i += 2) {
                extent = std::fmax(extent, std::hypot(p[i] - p[0], p[i + 1] - p[1]));
                if (i + 3 < p.size())
                    cross = std::fmax(cross, std::fabs((p[i] - p[0]) * (p[i + 3] - p[1])
                                                       - (p[i + 2] - p[0]) * (p[i + 1] - p[1])));
            }
            if (cross > 1e-9 * extent * extent)
                return true;
        }
        return false;
    }

    // Arcs turned into cubics end a rounding error away from their end point; such a
    // subpath is treated as ending at its start rather than getting a tiny closing line.
    static bool NearlyEqual(double a, double b)
    {
        return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
    }

    // Non-finite values are refused where they enter: the subpath they appear
    // in is dropped, up to the next move.
    bool Accept(std::initializer_list<double> values)
    {
        if (poisoned_)
            return false;
        for (double v : values) {
            if (!std::isfinite(v)) {
                if (open_) {
                    state_->pendingPoints -= long(paths_.back().points.size() / 2);
                    pointsCounted_ -= long(paths_.back().points.size() / 2);
                    paths_.pop_back();
                    open_ = false;
                }
                poisoned_ = true;
                return false;
            }
        }
        return true;
    }

    void LineTo(double x, double y)
    {
        ContinueSubpath();
        const double dx = x - lastX_, dy = y - lastY_;
        AddCubic(lastX_ + dx / 3, lastY_ + dy / 3, lastX_ + 2 * dx / 3, lastY_ + 2 * dy / 3, x, y);
    }

    void SnapLastPointToStart()
    {
        std::vector<double> &points = paths_.back().points;
        if (points.size() > 2) {
            points[points.size() - 2] = startX_;
            points[points.size() - 1] = startY_;
        }
    }

    void BeginSubpath(double x, double y)
    {
        paths_.push_back({{x, y}, false});
        Count(1);
        startX_ = lastX_ = x;
        startY_ = lastY_ = y;
        open_ = true;
    }

    // A drawing command right after a close starts a new subpath at the closed one's start.
    void ContinueSubpath()
    {
        if (!open_)
            BeginSubpath(lastX_, lastY_);
    }

    void AddCubic(double x1, double y1, double x2, double y2, double x, double y)
    {
        std::vector<double> &points = paths_.back().points;
        points.insert(points.end(), {x1, y1, x2, y2, x, y});
        Count(3);
        lastX_ = x;
        lastY_ = y;
    }

    void Count(long n)
    {
        pointsCounted_ += n;
        state_->CountPoints(n);
    }

    void FinishSubpath(bool closed)
    {
        if (!open_)
            return;
        open_ = false;
        if (paths_.back().points.size() < 8) {
            Count(-1);
            paths_.pop_back();
            return;
        }
        paths_.back().closed = closed;
    }

    std::vector<RawPath> paths_;
    long pointsCounted_ = 0;
    bool open_ = false;
    bool poisoned_ = false;  // a non-finite value since the last move
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    bool mayHaveMarkers_ = false;
    std::vector<MarkerPlace> markers_;
    const MarkerPlace *pendingMarker_ = nullptr;  // the marker being drawn
};

// Context of a text content element (tspan, textPath, and text itself): its
// characters, style and positioning lists go to the text's block.
class TextContentContext : public BaseContext {
public:
    // A tspan or textPath within text.
    TextContentContext(TextContentContext &parent, const Node *element)
        : BaseContext(parent, element), text_(parent.text_), depth_(parent.depth_ + 1), path_(parent.path_)
    {
        Begin(element, parent.preserve_);
    }

    template<class Range>
    void set_text(const Range &range)
    {
        if (Hidden() || !text_)
            return;
        if (style_ < 0)
            style_ = AddStyle(*text_, *this);
        text_->block.AddText(std::string_view(&*boost::begin(range), std::size_t(boost::size(range))), style_, path_,
                             preserve_);
    }

    template<class Range>
    void set(tag::attribute::x, const Range &values) { Keep(SvgTextBlock::X, values); }
    template<class Range>
    void set(tag::attribute::y, const Range &values) { Keep(SvgTextBlock::Y, values); }
    template<class Range>
    void set(tag::attribute::dx, const Range &values) { Keep(SvgTextBlock::Dx, values); }
    template<class Range>
    void set(tag::attribute::dy, const Range &values) { Keep(SvgTextBlock::Dy, values); }
    template<class Range>
    void set(tag::attribute::rotate, const Range &values) { Keep(SvgTextBlock::Rotate, values); }
    void set(tag::attribute::textLength, double v)
    {
        if (std::isfinite(v) && v >= 0)
            textLength_ = v;
    }
    void set(tag::attribute::lengthAdjust, tag::value::spacing) { scaleGlyphs_ = false; }
    void set(tag::attribute::lengthAdjust, tag::value::spacingAndGlyphs) { scaleGlyphs_ = true; }
    using BaseContext::set;

    void on_exit_element()
    {
        EndLists();
        FinishElement();
    }

protected:
    // What one text element gathers, with the paint of each of its styles.
    struct Gathered {
        SvgTextBlock block;
        struct StylePaint {
            bool filled, stroked, invisible;
        };
        std::vector<StylePaint> paints;
    };
    static int AddStyle(Gathered &text, const BaseContext &context);

    // The text element itself.
    TextContentContext(BaseContext &parent, const Node *element, Gathered *text)
        : BaseContext(parent, element), text_(text)
    {
        Begin(element, false);
    }

    void EndLists()
    {
        if (!text_)
            return;
        const int end = text_->block.Size();
        for (int k = 0; k < SvgTextBlock::kAttributes; ++k)
            if (!lists_[k].empty())
                text_->block.EndList(text_->block.AddList(SvgTextBlock::Attribute(k), start_, depth_, std::move(lists_[k])),
                                     end);
        if (textLength_ >= 0 && end > start_)
            text_->block.EndTextLength(text_->block.AddTextLength(start_, depth_, textLength_, scaleGlyphs_), end);
    }

    Gathered *text_;
    int depth_ = 0;
    int path_ = -1;  // the text path its characters are set on

private:
    void Begin(const Node *element, bool inheritedPreserve)
    {
        start_ = text_ ? text_->block.Size() : 0;
        preserve_ = inheritedPreserve;
        for (const auto *a = element->first_attribute(); a; a = a->next_attribute())
            if (std::string_view(a->local_name(), a->local_name_size()) == "space" && a->prefix_size() == 3
                && std::memcmp(a->prefix(), "xml", 3) == 0)
                preserve_ = AttributeText(a) == "preserve";
    }

    template<class Range>
    void Keep(SvgTextBlock::Attribute attribute, const Range &values)
    {
        std::vector<double> &list = lists_[attribute];
        list.clear();
        for (const double v : values) {
            if (!std::isfinite(v))
                break;
            list.push_back(v);
        }
    }

    int start_ = 0;
    bool preserve_ = false;
    int style_ = -1;
    std::vector<double> lists_[SvgTextBlock::kAttributes];
    double textLength_ = -1;
    bool scaleGlyphs_ = false;

};

// A text element: on exit its characters are laid out and their glyph
// outlines drawn as shapes, one per run of one style.
class TextContext : public TextContentContext {
public:
    TextContext(BaseContext &parent, const Node *element) : TextContentContext(parent, element, &gathered_) {}

    void on_exit_element()
    {
        EndLists();
        if (!Hidden() && gathered_.block.Size() > 0)
            DrawText();
        FinishElement();
    }

private:
    void DrawText()
    {
        if (!TextAvailable()) {
            state_->Note("Text was left out: no fonts are available to this program here.");
            return;
        }
        std::vector<SvgTextBlock::Outline> outlines;
        std::vector<std::pair<std::string, std::string>> fallbacks;
        gathered_.block.Layout(outlines, fallbacks);
        for (const auto &fallback : fallbacks)
            state_->Note("Text in the font \"" + fallback.first.substr(0, 120) + "\" is drawn in " + fallback.second
                         + ": that font is not installed.");
        for (SvgTextBlock::Outline &outline : outlines) {
            const Gathered::StylePaint &paint = gathered_.paints[std::size_t(outline.paint)];
            if (purpose_ == Purpose::Drawing && (paint.invisible || !(paint.filled || paint.stroked)))
                continue;
            std::vector<RawPath> paths;
            for (std::vector<double> &subpath : outline.subpaths) {
                state_->CountPoints(long(subpath.size() / 2));
                pointsCounted_ += long(subpath.size() / 2);
                paths.push_back({std::move(subpath), true});
            }
            // Glyphs fill by the nonzero rule, whatever fill-rule says.
            EmitPaths(paths, purpose_ == Purpose::Drawing ? paint.filled : !paint.invisible, paint.stroked, false);
            state_->pendingPoints -= pointsCounted_;
            pointsCounted_ = 0;
        }
    }

    Gathered gathered_;
    long pointsCounted_ = 0;
};

int TextContentContext::AddStyle(Gathered &text, const BaseContext &context)
{
    SvgTextBlock::Style style;
    style.font.families = context.style_.fontFamily;
    style.font.weight = context.style_.fontWeight;
    style.font.italic = context.style_.italic;
    style.font.size = context.fontSize_;
    style.font.letterSpacing = context.style_.letterSpacing;
    style.font.wordSpacing = context.style_.wordSpacing;
    style.anchor = context.style_.anchor;
    style.paint = int(text.paints.size());
    text.paints.push_back({context.Filled(), context.Stroked(), context.Invisible()});
    return text.block.AddStyle(style);
}

// A textPath: its characters are set on the path it refers to.
class TextPathContext : public TextContentContext {
public:
    TextPathContext(TextContentContext &parent, const Node *element) : TextContentContext(parent, element)
    {
        path_ = -1;
        if (text_)
            path_ = LoadPath(element);
        if (path_ < 0)
            Skip();  // a textPath without a usable path draws nothing
    }

private:
    int LoadPath(const Node *element);
};

// Which context each element gets.
struct ChildContextFactories {
    template<class ParentContext, class ElementTag, class Enable = void>
    struct apply {
        typedef svgpp::factory::context::on_stack_with_xml_element<BaseContext> type;
    };
};

template<class ParentContext, class ElementTag>
struct ChildContextFactories::apply<
    ParentContext, ElementTag,
    typename boost::enable_if<boost::mpl::has_key<svgpp::traits::shape_elements, ElementTag>>::type> {
    typedef svgpp::factory::context::on_stack_with_xml_element<ShapeContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::text, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<TextContext> type;
};

// tspan and textPath only within text; elsewhere they draw nothing.
template<class ParentContext, class ElementTag>
struct ChildContextFactories::apply<
    ParentContext, ElementTag,
    typename boost::enable_if<boost::mpl::and_<
        boost::mpl::or_<boost::is_same<ElementTag, tag::element::tspan>, boost::is_same<ElementTag, tag::element::textPath>>,
        boost::is_base_of<TextContentContext, ParentContext>>>::type> {
    typedef svgpp::factory::context::on_stack_with_xml_element<
        typename boost::mpl::if_<boost::is_same<ElementTag, tag::element::textPath>, TextPathContext,
                                 TextContentContext>::type> type;
};

template<class ParentContext, class ElementTag>
struct ChildContextFactories::apply<
    ParentContext, ElementTag,
    typename boost::enable_if<boost::mpl::and_<
        boost::mpl::or_<boost::is_same<ElementTag, tag::element::tspan>, boost::is_same<ElementTag, tag::element::textPath>>,
        boost::mpl::not_<boost::is_base_of<TextContentContext, ParentContext>>>>::type> {
    typedef svgpp::factory::context::on_stack_with_xml_element<InertContext> type;
};

class UseContext;
class RegionContext;
class MarkerContext;

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::use_, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<UseContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::image, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<InertContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::foreignObject, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<InertContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::clipPath, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<RegionContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::mask, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<RegionContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::marker, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<MarkerContext> type;
};

// The clipPath or mask element a region is read from: its children are read
// for their fill areas, unclipped, in the style they start from.
class RegionContext : public BaseContext {
public:
    RegionContext(BaseContext &parent, const Node *element) : BaseContext(parent, element)
    {
        ResetStyle();
        clip_.clear();
        referenceBox_ = parent.referenceBox_;
        const bool mask = LocalName(element) == "mask";
        purpose_ = mask ? Purpose::Mask : Purpose::ClipPath;
        if (element != state_->regionTarget)
            Skip();  // only the element a region is read from
    }

    void set(tag::attribute::clipPathUnits, tag::value::objectBoundingBox) { boxUnits_ = true; }
    void set(tag::attribute::clipPathUnits, tag::value::userSpaceOnUse) { boxUnits_ = false; }
    void set(tag::attribute::maskContentUnits, tag::value::objectBoundingBox) { boxUnits_ = true; }
    void set(tag::attribute::maskContentUnits, tag::value::userSpaceOnUse) { boxUnits_ = false; }
    template<class Value>
    void set(tag::attribute::display, Value) {}  // a region's element is used, not displayed
    using BaseContext::set;

    void on_exit_element() {}

private:
    void PrepareChildren() override
    {
        if (!boxUnits_ || placed_)
            return;
        placed_ = true;
        ctm_.Multiply(referenceBox_.width, 0, 0, referenceBox_.height, referenceBox_.left, referenceBox_.top);
    }

    bool boxUnits_ = false;
    bool placed_ = false;
};

// A marker drawn at one vertex of a shape: placed at the vertex, turned as
// orient says and scaled by the stroke width (markerUnits), then its viewBox
// and reference point as SVG++ gives them, clipped to its viewport unless
// its overflow is visible.
class MarkerContext : public BaseContext {
public:
    MarkerContext(ShapeContext &parent, const Node *element)
        : BaseContext(parent, element), place_(parent.PendingMarker()), strokeWidth_(parent.style_.strokeWidth)
    {
        const bool transparent = transparent_;
        ResetStyle();
        transparent_ = transparent;
        markerContent_ = true;
        if (!place_ || element != state_->markerTarget)
            Skip();
        startReverse_ = AttributeText(PlainAttribute(element, "orient")) == "auto-start-reverse";
        orientAuto_ = startReverse_;
    }

    void set(tag::attribute::markerUnits, tag::value::strokeWidth) { byStroke_ = true; }
    void set(tag::attribute::markerUnits, tag::value::userSpaceOnUse) { byStroke_ = false; }
    void set(tag::attribute::orient, double degrees)
    {
        if (std::isfinite(degrees)) {
            orientAuto_ = false;
            orientDegrees_ = degrees;
        }
    }
    void set(tag::attribute::orient, tag::value::auto_) { orientAuto_ = true; }
    template<class Value>
    void set(tag::attribute::display, Value) {}  // markers show wherever they are referenced
    using BaseContext::set;

    void set_viewport(double x, double y, double width, double height)
    {
        Place();
        BaseContext::set_viewport(x, y, width, height);
    }
    void transform_matrix(const boost::array<double, 6> &t)
    {
        Place();
        BaseContext::transform_matrix(t);
    }
    void transform_translate(double tx, double ty)
    {
        Place();
        BaseContext::transform_translate(tx, ty);
    }
    void transform_scale(double sx, double sy)
    {
        Place();
        BaseContext::transform_scale(sx, sy);
    }

    void on_exit_element() {}

private:
    void PrepareChildren() override { Place(); }

    void Place()
    {
        if (placed_ || !place_)
            return;
        placed_ = true;
        ctm_.Multiply(1, 0, 0, 1, place_->x, place_->y);
        double angle = orientDegrees_ * boost::math::constants::degree<double>();
        if (orientAuto_) {
            angle = place_->angle;
            if (startReverse_ && place_->vertex == svgpp::marker_start)
                angle += boost::math::constants::pi<double>();
        }
        const double c = std::cos(angle), s = std::sin(angle);
        ctm_.Multiply(c, s, -s, c, 0, 0);
        if (byStroke_)
            ctm_.Multiply(strokeWidth_, 0, 0, strokeWidth_, 0, 0);
    }

    const MarkerPlace *place_;
    double strokeWidth_;
    bool byStroke_ = true;
    bool orientAuto_ = false;
    bool startReverse_ = false;
    double orientDegrees_ = 0;
    bool placed_ = false;
};

// Content that does not parse is skipped rather than ending the document.
struct LenientErrors : svgpp::policy::error::raise_exception<BaseContext> {
    template<class Context, class XMLElement, class ElementName>
    static bool unknown_element(Context const &, XMLElement const &, ElementName const &) { return true; }
    template<class Context, class XMLAttribute, class AttributeName, class NamespaceId>
    static bool unknown_attribute(Context &, XMLAttribute const &, AttributeName const &, NamespaceId,
                                  tag::source::attribute) { return true; }
    template<class Context, class XMLAttribute, class AttributeName>
    static bool unknown_attribute(Context &, XMLAttribute const &, AttributeName const &, tag::source::css) { return true; }
    template<class Context>
    static bool unexpected_attribute(Context &, svgpp::detail::attribute_id, tag::source::attribute) { return true; }
    template<class Context, class AttributeTag>
    static bool required_attribute_not_found(Context &, AttributeTag) { return true; }
    template<class Context, class AttributeTag, class AttributeValue>
    static bool parse_failed(Context &, AttributeTag, AttributeValue const &) { return true; }
    template<class Context, class XMLElement>
    static bool unexpected_element(Context &, XMLElement const &) { return true; }
    template<class Context, class AttributeTag>
    static bool negative_value(Context &, AttributeTag) { return true; }
};

struct SkipHiddenContent {
    template<class Context>
    static bool proceed_to_element_content(Context &context) { return !context.Hidden(); }
    template<class Context>
    static bool proceed_to_next_child(Context &) { return true; }
    template<class Context, class XMLElement>
    static bool process_child(Context &, XMLElement &) { return true; }
};

// font-size first: the element's own em lengths depend on it.
struct AttributeOrder : svgpp::policy::attribute_traversal::raw {
    static const bool parse_style = true;
    static const bool css_hides_presentation_attribute = true;
    typedef boost::mpl::always<boost::mpl::vector1<tag::attribute::font_size>> get_priority_attributes_by_element;
};

// Arcs come here whole so that degenerate ones are handled before SVG++'s
// conversion to cubics sees them.
struct PathAsCubics : svgpp::policy::path::no_shorthands {
    static const bool arc_as_cubic_bezier = false;
    static const bool quadratic_bezier_as_cubic = false;
};

typedef boost::mpl::set<
    tag::element::svg, tag::element::g, tag::element::a, tag::element::switch_, tag::element::use_, tag::element::text,
    tag::element::tspan, tag::element::textPath, tag::element::image, tag::element::foreignObject,
    tag::element::path, tag::element::rect, tag::element::circle, tag::element::ellipse,
    tag::element::line, tag::element::polyline, tag::element::polygon>::type ProcessedElements;

// A symbol is drawn only where a use refers to it; clip paths, masks and
// markers only where an element refers to them.
typedef boost::mpl::insert<ProcessedElements, tag::element::symbol>::type ReferencedElements;
typedef boost::mpl::insert<boost::mpl::insert<ProcessedElements, tag::element::clipPath>::type,
                           tag::element::mask>::type RegionElements;
typedef boost::mpl::insert<ProcessedElements, tag::element::marker>::type MarkerElements;

template<class Element>
struct TextAttributes {
    typedef boost::mpl::vector7<
        boost::mpl::pair<Element, tag::attribute::x>, boost::mpl::pair<Element, tag::attribute::y>,
        boost::mpl::pair<Element, tag::attribute::dx>, boost::mpl::pair<Element, tag::attribute::dy>,
        boost::mpl::pair<Element, tag::attribute::rotate>, boost::mpl::pair<Element, tag::attribute::textLength>,
        boost::mpl::pair<Element, tag::attribute::lengthAdjust>> type;
};

// Attributes read on every element, in groups of at most 20 (MPL's limit).
typedef boost::mpl::vector<
    tag::attribute::transform, tag::attribute::display, tag::attribute::font_size, tag::attribute::visibility,
    tag::attribute::opacity, tag::attribute::fill, tag::attribute::stroke, tag::attribute::fill_opacity,
    tag::attribute::stroke_opacity, tag::attribute::stroke_width, tag::attribute::stroke_dasharray,
    tag::attribute::stroke_dashoffset, tag::attribute::fill_rule, tag::attribute::clip_rule, tag::attribute::color>
    StyleAttributes;
typedef boost::mpl::vector<
    tag::attribute::clip_path, tag::attribute::mask, tag::attribute::marker_start, tag::attribute::marker_mid,
    tag::attribute::marker_end, tag::attribute::marker, tag::attribute::font_family, tag::attribute::font_weight,
    tag::attribute::font_style, tag::attribute::letter_spacing, tag::attribute::word_spacing,
    tag::attribute::text_anchor>
    ReferenceAndTextAttributes;
// Attributes read on some elements only.
typedef boost::mpl::vector<
    boost::mpl::pair<tag::element::svg, tag::attribute::x>,
    boost::mpl::pair<tag::element::svg, tag::attribute::y>,
    boost::mpl::pair<tag::element::svg, tag::attribute::width>,
    boost::mpl::pair<tag::element::svg, tag::attribute::height>,
    boost::mpl::pair<tag::element::svg, tag::attribute::viewBox>,
    boost::mpl::pair<tag::element::svg, tag::attribute::preserveAspectRatio>,
    boost::mpl::pair<tag::element::svg, tag::attribute::overflow>,
    boost::mpl::pair<tag::element::symbol, tag::attribute::viewBox>,
    boost::mpl::pair<tag::element::symbol, tag::attribute::preserveAspectRatio>,
    boost::mpl::pair<tag::element::symbol, tag::attribute::overflow>,
    boost::mpl::pair<tag::element::use_, tag::attribute::x>,
    boost::mpl::pair<tag::element::use_, tag::attribute::y>,
    boost::mpl::pair<tag::element::use_, tag::attribute::width>,
    boost::mpl::pair<tag::element::use_, tag::attribute::height>,
    boost::mpl::pair<tag::element::clipPath, tag::attribute::clipPathUnits>,
    boost::mpl::pair<tag::element::mask, tag::attribute::maskContentUnits>,
    boost::mpl::pair<tag::element::textPath, tag::attribute::textLength>,
    boost::mpl::pair<tag::element::textPath, tag::attribute::lengthAdjust>>
    ViewportAttributes;
typedef boost::mpl::vector<
    boost::mpl::pair<tag::element::marker, tag::attribute::refX>,
    boost::mpl::pair<tag::element::marker, tag::attribute::refY>,
    boost::mpl::pair<tag::element::marker, tag::attribute::markerWidth>,
    boost::mpl::pair<tag::element::marker, tag::attribute::markerHeight>,
    boost::mpl::pair<tag::element::marker, tag::attribute::markerUnits>,
    boost::mpl::pair<tag::element::marker, tag::attribute::orient>,
    boost::mpl::pair<tag::element::marker, tag::attribute::viewBox>,
    boost::mpl::pair<tag::element::marker, tag::attribute::preserveAspectRatio>,
    boost::mpl::pair<tag::element::marker, tag::attribute::overflow>>
    MarkerAttributes;

typedef boost::mpl::fold<
    boost::mpl::joint_view<
        boost::mpl::joint_view<
            boost::mpl::joint_view<
                boost::mpl::joint_view<
                    boost::mpl::joint_view<
                        boost::mpl::joint_view<svgpp::traits::shapes_attributes_by_element,
                                               TextAttributes<tag::element::text>::type>,
                        TextAttributes<tag::element::tspan>::type>,
                    StyleAttributes>,
                ReferenceAndTextAttributes>,
            ViewportAttributes>,
        MarkerAttributes>,
    boost::mpl::set0<>,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type ProcessedAttributes;

typedef svgpp::document_traversal<
    svgpp::processed_elements<ProcessedElements>,
    svgpp::processed_attributes<ProcessedAttributes>,
    svgpp::context_factories<ChildContextFactories>,
    svgpp::viewport_policy<svgpp::policy::viewport::as_transform>,
    svgpp::length_policy<svgpp::policy::length::forward_to_method<BaseContext, const LengthFactory>>,
    svgpp::path_policy<PathAsCubics>,
    svgpp::markers_policy<svgpp::policy::markers::calculate>,
    svgpp::error_policy<LenientErrors>,
    svgpp::attribute_traversal_policy<AttributeOrder>,
    svgpp::document_traversal_control_policy<SkipHiddenContent>>
    DrawingTraversal;

// A use: x, y, width, height and its own transform; on exit it draws the
// element it refers to, as a child of itself.
class UseContext : public BaseContext {
public:
    UseContext(BaseContext &parent, const Node *element) : BaseContext(parent, element), element_(element) {}

    void set(tag::attribute::x, double v) { x_ = v; }
    void set(tag::attribute::y, double v) { y_ = v; }
    void set(tag::attribute::width, double v) { referenceWidth_ = v; }
    void set(tag::attribute::height, double v) { referenceHeight_ = v; }
    using BaseContext::set;

    void on_exit_element()
    {
        if (Hidden())
            return;
        const Node *target = Target();
        if (!target)
            return;
        if (++state_->useInstances > kMaxSvgUseInstances)
            throw DrawingRefused{"The drawing repeats elements through use more than " + std::to_string(kMaxSvgUseInstances)
                                 + " times."};
        if (std::isfinite(x_) && std::isfinite(y_))
            transform_translate(x_, y_);
        drawsReference_ = true;
        state_->useChain.push_back(target);
        DrawingTraversal::load_referenced_element<
            svgpp::referencing_element<tag::element::use_>,
            svgpp::expected_elements<svgpp::traits::reusable_elements>,
            svgpp::processed_elements<ReferencedElements>>::load(target, *this);
        state_->useChain.pop_back();
        FinishElement();
    }

private:
    // The referenced element, or null (with a message where the user should know why).
    const Node *Target() const
    {
        std::string_view href;
        for (const auto *a = element_->first_attribute(); a; a = a->next_attribute()) {
            const std::string_view ns(a->namespace_uri(), a->namespace_uri_size());
            if (std::string_view(a->local_name(), a->local_name_size()) == "href"
                && (ns.empty() || ns == "http://www.w3.org/1999/xlink")) {
                href = AttributeText(a);
                if (!ns.empty())
                    break;  // xlink:href wins over href
            }
        }
        while (!href.empty() && IsSpace(href.front()))
            href.remove_prefix(1);
        while (!href.empty() && IsSpace(href.back()))
            href.remove_suffix(1);
        if (href.empty())
            return nullptr;
        if (href.front() != '#') {
            state_->Note("A use refers to \"" + std::string(href.substr(0, 80))
                         + "\" outside the drawing; only references within it are drawn.");
            return nullptr;
        }
        const std::string_view id = href.substr(1);
        const auto found = state_->ids.find(id);
        if (found == state_->ids.end())
            return nullptr;
        const Node *target = found->second;
        const std::vector<const Node *> &chain = state_->useChain;
        if (IsAncestorOrSelf(target, element_) || std::find(chain.begin(), chain.end(), target) != chain.end()) {
            state_->Note("The use of #" + std::string(id.substr(0, 80))
                         + " refers to itself through its own content; that reference cycle was left out.");
            return nullptr;
        }
        if (int(chain.size()) >= kMaxSvgUseDepth) {
            state_->Note("Uses nested more than " + std::to_string(kMaxSvgUseDepth)
                         + " deep were left out.");
            return nullptr;
        }
        return target;
    }

    const Node *element_;
    double x_ = 0, y_ = 0;
};

// Appends a path in millimetres, unless a coordinate is beyond float; passing a
// bound refuses the drawing.
void AppendIfFinite(SvgDrawing &drawing, const ClippedPath &path, const ReadState &state)
{
    for (double v : path.points)
        if (!(std::fabs(v) <= kMaxFloat))
            return;
    if (long(drawing.paths.size()) >= state.maxPaths)
        throw DrawingRefused{"The drawing holds more than " + std::to_string(state.maxPaths) + " paths."};
    if (long((drawing.points.size() + path.points.size()) / 2) > state.maxPoints)
        throw DrawingRefused{"The drawing holds more than " + std::to_string(state.maxPoints) + " points."};
    const int firstPoint = int(drawing.points.size() / 2);
    for (double v : path.points)
        drawing.points.push_back(float(v));
    drawing.paths.push_back({firstPoint, int(path.points.size() / 2), path.closed});
}

// The four sides of a rectangle in the given system, as half-planes.
void AddRectangle(const Matrix &m, double x, double y, double width, double height, std::vector<ClipHalfPlane> &out)
{
    double px[4], py[4];
    m.Apply(x, y, px[0], py[0]);
    m.Apply(x + width, y, px[1], py[1]);
    m.Apply(x + width, y + height, px[2], py[2]);
    m.Apply(x, y + height, px[3], py[3]);
    const double turn = (px[1] - px[0]) * (py[3] - py[0]) - (py[1] - py[0]) * (px[3] - px[0]);
    if (!(std::fabs(turn) > 0) || !std::isfinite(turn)) {
        out.push_back({0, 0, -1});  // nothing lies inside a degenerate rectangle
        return;
    }
    const double side = turn > 0 ? 1 : -1;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const double ex = px[j] - px[i], ey = py[j] - py[i];
        const double length = std::hypot(ex, ey);
        const double a = -ey * side / length, b = ex * side / length;
        out.push_back({a, b, -(a * px[i] + b * py[i])});
    }
}

void BaseContext::EmitPaths(std::vector<RawPath> &paths, bool filled, bool stroked, bool evenOdd)
{
    SvgDrawing &drawing = *state_->drawing;
    const int firstPath = int(drawing.paths.size());
    const bool clips = purpose_ == Purpose::Drawing && !clip_.empty();
    std::vector<ClippedPath> pieces;
    for (RawPath &path : paths) {
        for (std::size_t i = 0; i + 1 < path.points.size(); i += 2)
            ctm_.Apply(path.points[i], path.points[i + 1], path.points[i], path.points[i + 1]);
        pieces.clear();
        const int pointCount = int(path.points.size() / 2);
        if (!clips || PathInside(path.points.data(), pointCount, clip_))
            pieces.push_back({std::move(path.points), path.closed});
        else
            ClipCubicPath(path.points.data(), pointCount, path.closed, clip_, pieces);
        for (const ClippedPath &piece : pieces)
            AppendIfFinite(drawing, piece, *state_);
    }
    const int pathCount = int(drawing.paths.size()) - firstPath;
    if (pathCount > 0)
        drawing.shapes.push_back({firstPath, pathCount, filled, stroked, evenOdd});
}

bool BaseContext::DrawnBox(SvgPageBox &box) const
{
    const SvgDrawing &drawing = *state_->drawing;
    Matrix inverse;
    if (firstShape_ >= drawing.shapes.size() || !ctm_.Inverse(inverse))
        return false;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    const SvgShapeSpan &first = drawing.shapes[firstShape_];
    const std::size_t from = 2 * std::size_t(drawing.paths[std::size_t(first.firstPath)].firstPoint);
    for (std::size_t i = from; i + 1 < drawing.points.size(); i += 2) {
        double x, y;
        inverse.Apply(drawing.points[i], drawing.points[i + 1], x, y);
        left = std::fmin(left, x);
        right = std::fmax(right, x);
        top = std::fmin(top, y);
        bottom = std::fmax(bottom, y);
    }
    box = {left, top, right - left, bottom - top};
    return right >= left && bottom >= top;
}

bool BaseContext::LoadRegion(const Node *target, Purpose purpose, ClipRegion &region, std::vector<ClipHalfPlane> &bounds)
{
    SvgPageBox box;
    const bool hasBox = DrawnBox(box);
    referenceBox_ = box;
    if (purpose == Purpose::Mask) {
        // The mask's rectangle: by default 10 % around the box of what it masks.
        const bool userSpace = AttributeText(PlainAttribute(target, "maskUnits")) == "userSpaceOnUse";
        double v[4] = {-10, -10, 120, 120};
        bool percent[4] = {true, true, true, true};
        const char *names[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            double value;
            bool isPercent;
            if (const auto *a = PlainAttribute(target, names[i]))
                if (PlainOrPercent(AttributeText(a), value, isPercent))
                    v[i] = value, percent[i] = isPercent;
        }
        double r[4];
        for (int i = 0; i < 4; ++i) {
            const bool horizontal = (i % 2 == 0);
            if (userSpace) {
                r[i] = percent[i] ? (horizontal ? lengths_.create_length(v[i], tag::length_units::percent(),
                                                                         tag::length_dimension::width())
                                                : lengths_.create_length(v[i], tag::length_units::percent(),
                                                                         tag::length_dimension::height()))
                                  : v[i];
            } else {
                const double f = percent[i] ? v[i] / 100 : v[i];
                r[i] = i == 0 ? box.left + f * box.width : i == 1 ? box.top + f * box.height
                                                          : f * (horizontal ? box.width : box.height);
            }
        }
        if (!userSpace && !hasBox)
            return false;
        AddRectangle(ctm_, r[0], r[1], r[2], r[3], bounds);
    }
    SvgDrawing scratch;
    SvgDrawing *drawing = state_->drawing;
    const Node *outerTarget = state_->regionTarget;
    state_->drawing = &scratch;
    state_->regionTarget = target;
    try {
        if (purpose == Purpose::Mask)
            DrawingTraversal::load_referenced_element<svgpp::expected_elements<boost::mpl::set1<tag::element::mask>>,
                                                      svgpp::processed_elements<RegionElements>>::load(target, *this);
        else
            DrawingTraversal::load_referenced_element<svgpp::expected_elements<boost::mpl::set1<tag::element::clipPath>>,
                                                      svgpp::processed_elements<RegionElements>>::load(target, *this);
    } catch (...) {
        state_->drawing = drawing;
        state_->regionTarget = outerTarget;
        throw;
    }
    state_->drawing = drawing;
    state_->regionTarget = outerTarget;
    for (const std::string &message : scratch.messages)
        state_->Note(message);
    state_->regionPoints += long(scratch.points.size() / 2);
    state_->CountPoints(0);
    std::vector<std::vector<double>> subpaths;
    for (const SvgShapeSpan &shape : scratch.shapes) {
        subpaths.clear();
        for (int p = shape.firstPath; p < shape.firstPath + shape.pathCount; ++p) {
            const SvgPathSpan &path = scratch.paths[std::size_t(p)];
            const float *q = scratch.PathPoints(path);
            subpaths.emplace_back(q, q + 2 * path.pointCount);
        }
        region.AddShape(subpaths, shape.evenOdd, shape.filled);
    }
    return true;
}

void BaseContext::CutDrawnTo(const ClipRegion &region, const std::vector<ClipHalfPlane> &bounds)
{
    SvgDrawing &drawing = *state_->drawing;
    struct Drawn {
        SvgShapeSpan shape;
        std::vector<RawPath> paths;
    };
    std::vector<Drawn> drawn;
    long long segments = 0;
    for (std::size_t s = firstShape_; s < drawing.shapes.size(); ++s) {
        const SvgShapeSpan &shape = drawing.shapes[s];
        Drawn d{shape, {}};
        for (int p = shape.firstPath; p < shape.firstPath + shape.pathCount; ++p) {
            const SvgPathSpan &path = drawing.paths[std::size_t(p)];
            const float *q = drawing.PathPoints(path);
            d.paths.push_back({std::vector<double>(q, q + 2 * path.pointCount), path.closed});
            segments += (path.pointCount - 1) / 3;
        }
        drawn.push_back(std::move(d));
    }
    state_->cutWork += segments * (long long)(region.EdgeCount() + 1);
    if (state_->cutWork > kMaxCutWork)
        throw DrawingRefused{"The drawing's clip paths and masks take more work to cut than Kestrova allows: "
                             "simplify them or their shapes."};
    const SvgShapeSpan &first = drawing.shapes[firstShape_];
    const int firstPoint = drawing.paths[std::size_t(first.firstPath)].firstPoint;
    drawing.shapes.resize(firstShape_);
    drawing.paths.resize(std::size_t(first.firstPath));
    drawing.points.resize(2 * std::size_t(firstPoint));
    std::vector<ClippedPath> pieces, bounded;
    for (const Drawn &d : drawn) {
        const int firstPath = int(drawing.paths.size());
        for (const RawPath &path : d.paths) {
            pieces.clear();
            region.Cut(path.points.data(), int(path.points.size() / 2), path.closed, pieces);
            for (const ClippedPath &piece : pieces) {
                if (bounds.empty()) {
                    AppendIfFinite(drawing, piece, *state_);
                    continue;
                }
                bounded.clear();
                ClipCubicPath(piece.points.data(), int(piece.points.size() / 2), piece.closed, bounds, bounded);
                for (const ClippedPath &b : bounded)
                    AppendIfFinite(drawing, b, *state_);
            }
        }
        const int pathCount = int(drawing.paths.size()) - firstPath;
        if (pathCount > 0)
            drawing.shapes.push_back({firstPath, pathCount, d.shape.filled, d.shape.stroked, d.shape.evenOdd});
    }
}

void BaseContext::FinishElement()
{
    if (purpose_ != Purpose::Drawing || (clipPathId_.empty() && maskId_.empty()) || Hidden()
        || state_->drawing->shapes.size() <= firstShape_)
        return;
    const std::pair<const std::string *, Purpose> references[] = {{&clipPathId_, Purpose::ClipPath},
                                                                   {&maskId_, Purpose::Mask}};
    for (const auto &reference : references) {
        if (reference.first->empty() || state_->drawing->shapes.size() <= firstShape_)
            continue;
        const auto found = state_->ids.find(*reference.first);
        const char *expected = reference.second == Purpose::Mask ? "mask" : "clipPath";
        if (found == state_->ids.end() || LocalName(found->second) != expected)
            continue;  // a reference to nothing usable clips nothing
        ClipRegion region;
        std::vector<ClipHalfPlane> bounds;
        if (!LoadRegion(found->second, reference.second, region, bounds))
            continue;
        CutDrawnTo(region, bounds);
    }
}

void ShapeContext::DrawMarkers()
{
    std::stable_sort(markers_.begin(), markers_.end(),
                     [](const MarkerPlace &a, const MarkerPlace &b) { return a.index < b.index; });
    for (const MarkerPlace &place : markers_) {
        const int which = place.vertex == svgpp::marker_start ? 0 : place.vertex == svgpp::marker_mid ? 1 : 2;
        const std::string &id = style_.markers[which];
        if (id.empty())
            continue;
        const auto found = state_->ids.find(id);
        if (found == state_->ids.end() || LocalName(found->second) != "marker")
            continue;
        if (++state_->markerInstances > kMaxSvgUseInstances)
            throw DrawingRefused{"The drawing places markers more than " + std::to_string(kMaxSvgUseInstances)
                                 + " times."};
        pendingMarker_ = &place;
        const Node *outerTarget = state_->markerTarget;
        state_->markerTarget = found->second;
        DrawingTraversal::load_referenced_element<svgpp::expected_elements<boost::mpl::set1<tag::element::marker>>,
                                                  svgpp::processed_elements<MarkerElements>>::load(found->second, *this);
        state_->markerTarget = outerTarget;
        pendingMarker_ = nullptr;
    }
}

int TextPathContext::LoadPath(const Node *element)
{
    const Node *target = HrefTarget(element, state_->ids);
    if (!target)
        return -1;
    const std::string_view name = LocalName(target);
    if (name != "path" && name != "rect" && name != "circle" && name != "ellipse" && name != "line"
        && name != "polyline" && name != "polygon")
        return -1;
    double offset = 0;
    bool percent = false;
    if (const auto *a = PlainAttribute(element, "startOffset"))
        if (!PlainOrPercent(AttributeText(a), offset, percent))
            offset = 0, percent = false;
    Matrix inverse;
    if (!ctm_.Inverse(inverse))
        return -1;
    SvgDrawing scratch;
    SvgDrawing *drawing = state_->drawing;
    const Purpose purpose = purpose_;
    state_->drawing = &scratch;
    purpose_ = Purpose::Geometry;
    try {
        DrawingTraversal::load_referenced_element<svgpp::expected_elements<svgpp::traits::shape_elements>,
                                                  svgpp::processed_elements<ProcessedElements>>::load(target, *this);
    } catch (...) {
        state_->drawing = drawing;
        purpose_ = purpose;
        throw;
    }
    state_->drawing = drawing;
    purpose_ = purpose;
    state_->regionPoints += long(scratch.points.size() / 2);
    state_->CountPoints(0);
    std::vector<std::vector<double>> subpaths;
    for (const SvgPathSpan &path : scratch.paths) {
        const float *q = scratch.PathPoints(path);
        std::vector<double> points(2 * std::size_t(path.pointCount));
        for (int i = 0; i < path.pointCount; ++i)
            inverse.Apply(q[2 * i], q[2 * i + 1], points[2 * std::size_t(i)], points[2 * std::size_t(i) + 1]);
        subpaths.push_back(std::move(points));
    }
    if (subpaths.empty())
        return -1;
    return text_->block.AddPath(subpaths, offset, percent);
}

bool IsSvgRoot(const rapidxml_ns::xml_node<> *root)
{
    static const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
    if (!root || root->local_name_size() != 3 || std::memcmp(root->local_name(), "svg", 3) != 0)
        return false;
    return root->namespace_uri_size() == 0
        || (root->namespace_uri_size() == sizeof kSvgNamespace - 1
            && std::memcmp(root->namespace_uri(), kSvgNamespace, sizeof kSvgNamespace - 1) == 0);
}

// The page is known when the root gives a viewBox, or a width and a height
// that are not percentages of an unknown window.
bool RootHasPage(const Node *root, bool hasViewBox)
{
    if (hasViewBox)
        return true;
    const std::string_view width = AttributeText(PlainAttribute(root, "width"));
    const std::string_view height = AttributeText(PlainAttribute(root, "height"));
    return !IsBlank(width) && !IsBlank(height) && width.find('%') == std::string_view::npos
        && height.find('%') == std::string_view::npos;
}

bool Refuse(SvgDrawing &drawing, const std::string &reason)
{
    drawing.Clear();
    if (!reason.empty())
        drawing.messages.push_back(reason);
    return false;
}

// Shapes a caller adds after the document was read, as children of its root.
using AddShapes = std::function<void(BaseContext &root, const Node *rootNode)>;

// Parses the terminated, writable text in place. Messages already collected
// (from the entity expansion) are kept.
bool ReadDocument(char *text, std::size_t size, SvgDrawing &drawing, const SvgReadOptions &options,
                  const AddShapes &addShapes = {})
{
    if (MaxElementNesting(text, size) > kMaxSvgNesting)
        return Refuse(drawing, std::string());
    auto document = std::make_unique<rapidxml_ns::xml_document<>>();
    try {
        document->parse<0>(text);
    } catch (const std::exception &) {
        return Refuse(drawing, std::string());
    }
    rapidxml_ns::xml_node<> *root = document->first_node();
    while (root && root->type() != rapidxml_ns::node_element)
        root = root->next_sibling();
    if (!IsSvgRoot(root))
        return Refuse(drawing, std::string());
    AdoptUnqualifiedElements(root);
    std::string problem;
    if (!PrepareSvgDocument(*document, root, problem))
        return Refuse(drawing, problem);
    // The outermost svg's x and y place nothing: it is the page.
    for (const char *name : {"x", "y"})
        if (rapidxml_ns::xml_attribute<> *a = const_cast<rapidxml_ns::xml_attribute<> *>(PlainAttribute(root, name)))
            root->remove_attribute(a);

    double viewportWidth = 500, viewportHeight = 500;
    const bool hasViewBox = RootViewBoxSize(root, viewportWidth, viewportHeight);
    RootPage rootPage;
    rootPage.hasViewBox = RootViewBox(root, rootPage.viewBox);
    rootPage.statesSize = root->first_attribute("width", 5) && root->first_attribute("height", 6);
    ReadState state;
    state.drawing = &drawing;
    state.options = options;
    state.ids = IndexIds(root);
    try {
        BaseContext context(state, root, viewportWidth, viewportHeight, RootHasPage(root, hasViewBox));
        context.WatchRootPage(&rootPage);
        DrawingTraversal::load_document(static_cast<const Node *>(root), context);
        if (addShapes)
            addShapes(context, root);
        context.FinishRootPage();
    } catch (const DrawingRefused &refused) {
        return Refuse(drawing, refused.reason);
    } catch (...) {
        return Refuse(drawing, std::string());
    }
    return true;
}

// A coordinate of path data as the reader's path grammar reads it.
double ReadCoordinate(const char *begin, const char *end)
{
    double value = 0;
    boost::spirit::qi::parse(begin, end, boost::spirit::qi::real_parser<double, svgpp::detail::svg_real_policies<double>>(),
                             value);
    return value;
}

// A page pixel coordinate as the tracer writes it and the reader reads it back.
// On the writer's fast path the text is not made: the reader's number grammar
// gathers all digits of "ddd.ddd" in one integer and divides it by the power of
// ten of its decimals: exact arithmetic for six digits but that one rounding
// division, done here alike. Skipping the text cut what making the traced
// drawing of a 2000 x 2000 picture adds to its trace from about 19 ms to 6 ms.
double WrittenCoordinate(double value)
{
    std::uint64_t digits = 0;
    int decimals = 0;
    if (GcodeNumbers::Significant6HalfAwayDigits(value, &digits, &decimals)) {
        static constexpr double kPowerOfTen[] = {1, 10, 100, 1000, 10000, 100000};
        const double magnitude = decimals == 0 ? double(digits) : double(digits) / kPowerOfTen[decimals];
        return value < 0 ? -magnitude : magnitude;
    }
    char text[GcodeNumbers::kMaxNumberChars];
    return ReadCoordinate(text, GcodeNumbers::FormatSignificant6HalfAwayFast(text, value));
}

// One polygon as the shape of the path "M x0,y0 L x1,y1 ...".
void AddPolygon(BaseContext &root, const Node *pathNode, const double *xy, int pointCount)
{
    ShapeContext shape(root, pathNode);
    shape.PaintAsTraced();
    for (int i = 0; i < pointCount; ++i) {
        const double x = WrittenCoordinate(xy[2 * i]), y = WrittenCoordinate(xy[2 * i + 1]);
        if (i == 0)
            shape.path_move_to(x, y, tag::coordinate::absolute());
        else
            shape.path_line_to(x, y, tag::coordinate::absolute());
    }
    shape.path_exit();
    shape.on_exit_element();
}

bool ReadTerminatedText(char *text, std::size_t size, SvgDrawing &drawing, const SvgReadOptions &options)
{
    std::string expanded, problem;
    switch (ExpandInternalEntities(text, size, expanded, problem, drawing.messages)) {
    case EntityExpansion::Unchanged:
        return ReadDocument(text, size, drawing, options);
    case EntityExpansion::Expanded:
        return ReadDocument(&expanded[0], expanded.size(), drawing, options);
    case EntityExpansion::Refused:
        break;
    }
    return Refuse(drawing, problem);
}

}  // namespace

long MaxSvgPointsFor(unsigned long long memoryBytes)
{
    const unsigned long long room = memoryBytes / 4 / kBytesPerDrawingPoint;
    const unsigned long long ceiling = 1ull << 30;  // well inside the int indices of the spans
    return long(std::max<unsigned long long>(kMinSvgPoints, std::min(room, ceiling)));
}

long MaxSvgPoints()
{
    static const long bound = [] {
        unsigned long long memory = 0;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
        if (pages > 0 && size > 0)
            memory = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size);
#endif
        return MaxSvgPointsFor(memory);
    }();
    return bound;
}

void SvgDrawing::Clear()
{
    points.clear();
    paths.clear();
    shapes.clear();
    hasPage = false;
    page = SvgPageBox();
    messages.clear();
}

bool ReadSvgDrawingFromText(const char *text, std::size_t size, SvgDrawing &drawing, const SvgReadOptions &options)
{
    drawing.Clear();
    try {
        std::vector<char> buffer(text, text + size);
        buffer.push_back('\0');
        return ReadTerminatedText(buffer.data(), size, drawing, options);
    } catch (const std::bad_alloc &) {
        return Refuse(drawing, "There is not enough memory to read the drawing.");
    }
}

bool ReadSvgDrawing(const char *fileName, SvgDrawing &drawing, const SvgReadOptions &options)
{
    drawing.Clear();
    std::FILE *file = std::fopen(fileName, "rb");
    if (!file)
        return false;
    std::vector<char> buffer;
    bool ok = true;
    try {
        char chunk[65536];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            buffer.insert(buffer.end(), chunk, chunk + n);
        ok = !std::ferror(file);
        buffer.push_back('\0');
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    std::fclose(file);
    if (!ok)
        return false;
    try {
        return ReadTerminatedText(buffer.data(), buffer.size() - 1, drawing, options);
    } catch (const std::bad_alloc &) {
        return Refuse(drawing, "There is not enough memory to read the drawing.");
    }
}

bool MakeTracedDrawing(const PagePolygons &polygons, SvgDrawing &drawing)
{
    drawing.Clear();
    std::string root = "<svg";
    if (polygons.pageWidth > 0 && polygons.pageHeight > 0)
        root += " viewBox=\"0 0 " + std::to_string(polygons.pageWidth) + ' ' + std::to_string(polygons.pageHeight) + '"';
    root += " xmlns=\"http://www.w3.org/2000/svg\"><path/></svg>";
    const AddShapes addPolygons = [&polygons](BaseContext &context, const Node *rootNode) {
        const double *xy = polygons.points.data();
        for (const int count : polygons.pointCounts) {
            AddPolygon(context, rootNode->first_node(), xy, count);
            xy += 2 * std::size_t(count);
        }
    };
    try {
        return ReadDocument(&root[0], root.size(), drawing, SvgReadOptions(), addPolygons);
    } catch (const std::bad_alloc &) {
        return Refuse(drawing, "There is not enough memory to read the drawing.");
    }
}
