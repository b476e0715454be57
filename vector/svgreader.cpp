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
#include "vector/svgentities.h"
#include "vector/svgprepare.h"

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
    SvgDrawing *drawing;
    IdIndex ids;
    std::vector<const Node *> useChain;  // elements being drawn by a use, outermost first
    long useInstances = 0;
    long pendingPoints = 0;  // points of shapes being read, not yet in the drawing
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
        if (long(drawing->points.size() / 2) + pendingPoints > maxPoints)
            throw DrawingRefused{"The drawing holds more than " + std::to_string(maxPoints) + " points."};
    }
};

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
};

// Context of structural elements (svg, g, a, switch, symbol, the element a use
// draws): current transform, lengths, clip region, visibility.
class BaseContext {
public:
    // The root.
    BaseContext(ReadState &state, const Node *root, double viewportWidth, double viewportHeight, bool clipPage)
        : state_(&state)
    {
        lengths_.set_absolute_units_coefficient(kPxPerInch, tag::length_units::in());
        lengths_.set_viewport_size(viewportWidth, viewportHeight);
        SetFontSize(kDefaultFontSize);
        ctm_.Multiply(kMmPerPx, 0, 0, kMmPerPx, 0, 0);
        clipsViewport_ = clipPage;
        clipsPage_ = clipPage;
        skipped_ = !ConditionsHold(root);
    }

    // A child element of parent.
    BaseContext(BaseContext &parent, const Node *element)
        : state_(parent.state_), ctm_(parent.ctm_), clip_(parent.clip_), lengths_(parent.lengths_),
          fontSize_(parent.fontSize_), hidden_(parent.hidden_), skipped_(parent.skipped_), paint_(parent.paint_)
    {
        const std::string_view name = LocalName(element);
        clipsViewport_ = (name == "svg" || name == "symbol");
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

    void on_exit_element() {}
    template<class Range>
    void set_text(const Range &) {}  // text is not drawn

    void transform_matrix(const boost::array<double, 6> &t) { ctm_.Multiply(t[0], t[1], t[2], t[3], t[4], t[5]); }
    void transform_translate(double tx, double ty) { ctm_.Multiply(1, 0, 0, 1, tx, ty); }
    void transform_scale(double sx, double sy) { ctm_.Multiply(sx, 0, 0, sy, 0, 0); }

    // The root's page is known in the user units of its content: its viewBox,
    // or else its viewport, which the content sees at (0, 0). It is mapped into
    // the outer units once the document is read (FinishRootPage), when the
    // viewport and viewBox transforms are in.
    void set_viewport(double x, double y, double width, double height)
    {
        lengths_.set_viewport_size(width, height);
        if (clipsViewport_ && !overflowVisible_) {
            // The page keeps what lies a rounding error outside it.
            const double margin = clipsPage_ ? kPageEdgeTolerance * std::fmax(width, height) : 0;
            ClipTo(x - margin, y - margin, width + 2 * margin, height + 2 * margin);
        }
        if (IsRoot() && rootPage_->statesSize && !rootPage_->hasViewBox)
            rootPage_->content = {0, 0, width, height};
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
    void FinishRootPage()
    {
        if (IsRoot() && rootPage_->content.width > 0 && rootPage_->content.height > 0)
            StorePage(rootPage_->content);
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

    // Paint: any fill or stroke but none paints; inherit keeps the parent's.
    void set(tag::attribute::fill, tag::value::none) { paint_.filled = false; }
    void set(tag::attribute::fill, tag::value::inherit) {}
    template<class... Value>
    void set(tag::attribute::fill, Value &&...) { paint_.filled = true; }
    void set(tag::attribute::stroke, tag::value::none) { paint_.stroked = false; }
    void set(tag::attribute::stroke, tag::value::inherit) {}
    template<class... Value>
    void set(tag::attribute::stroke, Value &&...) { paint_.stroked = true; }
    void set(tag::attribute::fill_rule, tag::value::evenodd) { paint_.evenOdd = true; }
    void set(tag::attribute::fill_rule, tag::value::nonzero) { paint_.evenOdd = false; }
    void set(tag::attribute::fill_rule, tag::value::inherit) {}

    void set(tag::attribute::display, tag::value::none) { hidden_ = true; }
    template<class Value>
    void set(tag::attribute::display, Value) { hidden_ = false; }

    void set(tag::attribute::overflow, tag::value::visible) { overflowVisible_ = true; }
    void set(tag::attribute::overflow, tag::value::auto_) { overflowVisible_ = true; }
    template<class Value>
    void set(tag::attribute::overflow, Value) { overflowVisible_ = false; }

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

protected:
    void Skip() { skipped_ = true; }

    ReadState *state_;
    Matrix ctm_;
    std::vector<ClipHalfPlane> clip_;  // the region shapes are clipped to, in millimetres
    bool drawsReference_ = false;      // a use: its child is the element it draws
    double referenceWidth_ = -1, referenceHeight_ = -1;

private:
    bool IsRoot() const { return rootPage_ && rootPage_->rootContext == this; }

    // The box in the current user units becomes the page.
    void StorePage(const SvgPageBox &box)
    {
        const double x = box.left, y = box.top, width = box.width, height = box.height;
        const double *m = ctm_.m;
        double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
        for (const double cx : {x, x + width}) {
            for (const double cy : {y, y + height}) {
                const double px = m[0] * cx + m[2] * cy + m[4];
                const double py = m[1] * cx + m[3] * cy + m[5];
                left = std::fmin(left, px);
                right = std::fmax(right, px);
                top = std::fmin(top, py);
                bottom = std::fmax(bottom, py);
            }
        }
        const SvgPageBox page{left, top, right - left, bottom - top};
        state_->drawing->hasPage = std::isfinite(left) && std::isfinite(top) && std::isfinite(page.width)
            && std::isfinite(page.height) && page.width > 0 && page.height > 0;
        state_->drawing->page = state_->drawing->hasPage ? page : SvgPageBox();
    }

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

    LengthFactory lengths_;
    double fontSize_ = kDefaultFontSize;
    bool hidden_ = false;
    RootPage *rootPage_ = nullptr;  // shared with the child contexts, which are never the root
    bool skipped_ = false;  // a failed condition, an unchosen switch child, an unused symbol
    bool clipsViewport_ = false;
    bool clipsPage_ = false;  // the root, clipping to the page
protected:
    SvgShapeSpan paint_{0, 0};  // the paint shapes get here (its span unused)
private:
    bool overflowVisible_ = false;
    bool isSwitch_ = false;
    bool switchChosen_ = false;
};

// Text, images and foreign objects draw nothing here, but still count as the
// child a switch chooses.
class InertContext : public BaseContext {
public:
    InertContext(BaseContext &parent, const Node *element) : BaseContext(parent, element) { Skip(); }
};

// Context of one drawn element: collects its subpaths in user units, and on exit
// transforms and clips them into the drawing (or drops them when the element is hidden).
class ShapeContext : public BaseContext {
public:
    ShapeContext(BaseContext &parent, const Node *element) : BaseContext(parent, element) {}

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

    void on_exit_element()
    {
        FinishSubpath(false);
        state_->pendingPoints -= pointsCounted_;
        if (Hidden())
            return;
        SvgDrawing &drawing = *state_->drawing;
        const int firstPath = int(drawing.paths.size());
        std::vector<ClippedPath> pieces;
        for (RawPath &path : paths_) {
            TransformInPlace(path.points);
            pieces.clear();
            const int pointCount = int(path.points.size() / 2);
            if (clip_.empty() || PathInside(path.points.data(), pointCount, clip_))
                pieces.push_back({std::move(path.points), path.closed});
            else
                ClipCubicPath(path.points.data(), pointCount, path.closed, clip_, pieces);
            for (const ClippedPath &piece : pieces)
                AppendIfFinite(drawing, piece);
        }
        const int pathCount = int(drawing.paths.size()) - firstPath;
        if (pathCount > 0)
            drawing.shapes.push_back({firstPath, pathCount, paint_.filled, paint_.stroked, paint_.evenOdd});
    }

private:
    struct RawPath {
        std::vector<double> points;  // start point, then three points per segment, in user units
        bool closed;
    };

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

    void TransformInPlace(std::vector<double> &points) const
    {
        for (std::size_t i = 0; i + 1 < points.size(); i += 2)
            ctm_.Apply(points[i], points[i + 1], points[i], points[i + 1]);
    }

    void AppendIfFinite(SvgDrawing &drawing, const ClippedPath &path) const
    {
        for (double v : path.points)
            if (!(std::fabs(v) <= kMaxFloat))
                return;
        if (long(drawing.paths.size()) >= state_->maxPaths)
            throw DrawingRefused{"The drawing holds more than " + std::to_string(state_->maxPaths) + " paths."};
        if (long((drawing.points.size() + path.points.size()) / 2) > state_->maxPoints)
            throw DrawingRefused{"The drawing holds more than " + std::to_string(state_->maxPoints) + " points."};
        const int firstPoint = int(drawing.points.size() / 2);
        for (double v : path.points)
            drawing.points.push_back(float(v));
        drawing.paths.push_back({firstPoint, int(path.points.size() / 2), path.closed});
    }

    std::vector<RawPath> paths_;
    long pointsCounted_ = 0;
    bool open_ = false;
    bool poisoned_ = false;  // a non-finite value since the last move
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
};

class UseContext;

typedef boost::mpl::set<
    tag::element::svg, tag::element::g, tag::element::a, tag::element::switch_, tag::element::use_, tag::element::text, tag::element::image, tag::element::foreignObject,
    tag::element::path, tag::element::rect, tag::element::circle, tag::element::ellipse,
    tag::element::line, tag::element::polyline, tag::element::polygon>::type ProcessedElements;

// A symbol is drawn only where a use refers to it.
typedef boost::mpl::insert<ProcessedElements, tag::element::symbol>::type ReferencedElements;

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
struct ChildContextFactories::apply<ParentContext, tag::element::use_, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<UseContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::text, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<InertContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::image, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<InertContext> type;
};

template<class ParentContext>
struct ChildContextFactories::apply<ParentContext, tag::element::foreignObject, void> {
    typedef svgpp::factory::context::on_stack_with_xml_element<InertContext> type;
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

typedef boost::mpl::fold<
    svgpp::traits::shapes_attributes_by_element,
    boost::mpl::set<
        tag::attribute::transform, tag::attribute::display, tag::attribute::font_size,
        tag::attribute::fill, tag::attribute::stroke, tag::attribute::fill_rule,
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
        boost::mpl::pair<tag::element::use_, tag::attribute::height>>::type,
    boost::mpl::insert<boost::mpl::_1, boost::mpl::_2>>::type ProcessedAttributes;

typedef svgpp::document_traversal<
    svgpp::processed_elements<ProcessedElements>,
    svgpp::processed_attributes<ProcessedAttributes>,
    svgpp::context_factories<ChildContextFactories>,
    svgpp::viewport_policy<svgpp::policy::viewport::as_transform>,
    svgpp::length_policy<svgpp::policy::length::forward_to_method<BaseContext, const LengthFactory>>,
    svgpp::path_policy<PathAsCubics>,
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
bool ReadDocument(char *text, std::size_t size, SvgDrawing &drawing, const AddShapes &addShapes = {})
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
    PrepareSvgDocument(*document, root);

    double viewportWidth = 500, viewportHeight = 500;
    const bool hasViewBox = RootViewBoxSize(root, viewportWidth, viewportHeight);
    RootPage rootPage;
    rootPage.hasViewBox = RootViewBox(root, rootPage.viewBox);
    rootPage.statesSize = root->first_attribute("width", 5) && root->first_attribute("height", 6);
    ReadState state;
    state.drawing = &drawing;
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
    // The tracer's paint: outlines stroked, not filled, even-odd.
    shape.set(tag::attribute::fill(), tag::value::none());
    shape.set(tag::attribute::stroke(), tag::value::currentColor());
    shape.set(tag::attribute::fill_rule(), tag::value::evenodd());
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

bool ReadTerminatedText(char *text, std::size_t size, SvgDrawing &drawing)
{
    std::string expanded, problem;
    switch (ExpandInternalEntities(text, size, expanded, problem, drawing.messages)) {
    case EntityExpansion::Unchanged:
        return ReadDocument(text, size, drawing);
    case EntityExpansion::Expanded:
        return ReadDocument(&expanded[0], expanded.size(), drawing);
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

bool ReadSvgDrawingFromText(const char *text, std::size_t size, SvgDrawing &drawing)
{
    drawing.Clear();
    try {
        std::vector<char> buffer(text, text + size);
        buffer.push_back('\0');
        return ReadTerminatedText(buffer.data(), size, drawing);
    } catch (const std::bad_alloc &) {
        return Refuse(drawing, "There is not enough memory to read the drawing.");
    }
}

bool ReadSvgDrawing(const char *fileName, SvgDrawing &drawing)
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
        return ReadTerminatedText(buffer.data(), buffer.size() - 1, drawing);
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
        return ReadDocument(&root[0], root.size(), drawing, addPolygons);
    } catch (const std::bad_alloc &) {
        return Refuse(drawing, "There is not enough memory to read the drawing.");
    }
}
