// SVG reader: rapidxml_ns parses the XML, SVG++ walks the document and hands
// over path commands, which are collected here as cubic segments. SVG++'s
// templates stay in this file; the rest of the converter sees only svgreader.h.

#include "vector/svgreader.h"

#define BOOST_PARAMETER_MAX_ARITY 15
#include <rapidxml_ns/rapidxml_ns.hpp>
#include <svgpp/policy/xml/rapidxml_ns.hpp>
#include <svgpp/svgpp.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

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
};

// Context of structural elements (svg, g, a): current transform, lengths, visibility.
class BaseContext {
public:
    BaseContext(SvgDrawing &drawing, double rootViewportWidth, double rootViewportHeight)
        : drawing_(&drawing)
    {
        // User units are pixels at 0.1 dpi; the outer scale turns them into millimetres.
        lengths_.set_absolute_units_coefficient(0.1, tag::length_units::in());
        lengths_.set_viewport_size(rootViewportWidth, rootViewportHeight);
        const double mmPerUserUnit = 25.4 / 0.1;
        ctm_.Multiply(mmPerUserUnit, 0, 0, mmPerUserUnit, 0, 0);
    }
    BaseContext(const BaseContext &parent) = default;

    void on_exit_element() {}

    void transform_matrix(const boost::array<double, 6> &t) { ctm_.Multiply(t[0], t[1], t[2], t[3], t[4], t[5]); }
    void transform_translate(double tx, double ty) { ctm_.Multiply(1, 0, 0, 1, tx, ty); }
    void transform_scale(double sx, double sy) { ctm_.Multiply(sx, 0, 0, sy, 0, 0); }

    // The root's page is known in the user units of its content: its viewBox,
    // or else its viewport, which the content sees at (0, 0). It is mapped into
    // the outer units once the document is read (FinishRootPage), when the
    // viewport and viewBox transforms are in.
    void set_viewport(double, double, double width, double height)
    {
        lengths_.set_viewport_size(width, height);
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

    void set(tag::attribute::display, tag::value::none) { hidden_ = true; }
    template<class Value>
    void set(tag::attribute::display, Value) { hidden_ = false; }

    const LengthFactory &length_factory() const { return lengths_; }
    bool Hidden() const { return hidden_; }

protected:
    SvgDrawing *drawing_;
    Matrix ctm_;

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
        drawing_->hasPage = std::isfinite(left) && std::isfinite(top) && std::isfinite(page.width)
            && std::isfinite(page.height) && page.width > 0 && page.height > 0;
        drawing_->page = drawing_->hasPage ? page : SvgPageBox();
    }

    LengthFactory lengths_;
    bool hidden_ = false;
    RootPage *rootPage_ = nullptr;  // shared with the child contexts, which are never the root
};

// Context of one drawn element: collects its subpaths in user units, and on exit
// transforms them into the drawing (or drops them when the element is hidden).
class ShapeContext : public BaseContext {
public:
    explicit ShapeContext(const BaseContext &parent)
        : BaseContext(parent),
          firstPath_(int(drawing_->paths.size())),
          firstValue_(drawing_->points.size())
    {
    }

    void path_move_to(double x, double y, tag::coordinate::absolute)
    {
        FinishSubpath(false);
        BeginSubpath(x, y);
    }

    void path_line_to(double x, double y, tag::coordinate::absolute)
    {
        ContinueSubpath();
        const double dx = x - lastX_, dy = y - lastY_;
        AddCubic(lastX_ + dx / 3, lastY_ + dy / 3, lastX_ + 2 * dx / 3, lastY_ + 2 * dy / 3, x, y);
    }

    void path_cubic_bezier_to(double x1, double y1, double x2, double y2, double x, double y,
                              tag::coordinate::absolute)
    {
        ContinueSubpath();
        AddCubic(x1, y1, x2, y2, x, y);
    }

    void path_close_subpath()
    {
        if (!open_)
            return;
        if (NearlyEqual(lastX_, startX_) && NearlyEqual(lastY_, startY_))
            SnapLastPointToStart();
        else
            path_line_to(startX_, startY_, tag::coordinate::absolute());
        FinishSubpath(true);
        lastX_ = startX_;
        lastY_ = startY_;
    }

    void path_exit() {}

    void on_exit_element()
    {
        FinishSubpath(false);
        if (Hidden()) {
            drawing_->paths.resize(std::size_t(firstPath_));
            drawing_->points.resize(firstValue_);
            return;
        }
        TransformAndKeepFinitePaths();
        const int pathCount = int(drawing_->paths.size()) - firstPath_;
        if (pathCount > 0)
            drawing_->shapes.push_back({firstPath_, pathCount});
    }

private:
    // Arcs turned into cubics end a rounding error away from their end point; such a
    // subpath is treated as ending at its start rather than getting a tiny closing line.
    static bool NearlyEqual(double a, double b)
    {
        return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
    }

    void SnapLastPointToStart()
    {
        if (raw_.size() > rawSegmentsDone_) {
            raw_[raw_.size() - 2] = startX_;
            raw_[raw_.size() - 1] = startY_;
        }
    }

    void BeginSubpath(double x, double y)
    {
        subpathFirstPoint_ = int(drawing_->points.size() / 2);
        drawing_->points.push_back(float(x));
        drawing_->points.push_back(float(y));
        rawStart_.push_back({x, y});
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
        const double values[6] = {x1, y1, x2, y2, x, y};
        for (double v : values)
            raw_.push_back(v);
        lastX_ = x;
        lastY_ = y;
    }

    // Points are kept in double until the transform is known (attributes may come
    // in any order); the float slots reserved in the drawing are filled on exit.
    void FinishSubpath(bool closed)
    {
        if (!open_)
            return;
        open_ = false;
        const std::size_t segmentValues = raw_.size() - rawSegmentsDone_;
        if (segmentValues == 0) {
            drawing_->points.resize(std::size_t(subpathFirstPoint_) * 2);
            rawStart_.pop_back();
            return;
        }
        drawing_->points.resize(drawing_->points.size() + segmentValues);
        drawing_->paths.push_back({subpathFirstPoint_, int(1 + segmentValues / 2), closed});
        rawSegmentsDone_ = raw_.size();
    }

    void TransformAndKeepFinitePaths()
    {
        const double *m = ctm_.m;
        std::size_t rawIndex = 0;
        int kept = firstPath_;
        std::size_t writeValue = firstValue_;
        for (std::size_t p = std::size_t(firstPath_); p < drawing_->paths.size(); ++p) {
            SvgPathSpan path = drawing_->paths[p];
            const std::size_t pathStart = writeValue;
            bool finite = true;
            for (int i = 0; i < path.pointCount; ++i) {
                double x, y;
                if (i == 0) {
                    x = rawStart_[p - std::size_t(firstPath_)].x;
                    y = rawStart_[p - std::size_t(firstPath_)].y;
                } else {
                    x = raw_[rawIndex++];
                    y = raw_[rawIndex++];
                }
                const float tx = float(m[0] * x + m[2] * y + m[4]);
                const float ty = float(m[1] * x + m[3] * y + m[5]);
                finite = finite && std::isfinite(tx) && std::isfinite(ty);
                drawing_->points[writeValue++] = tx;
                drawing_->points[writeValue++] = ty;
            }
            if (!finite) {
                writeValue = pathStart;
                continue;
            }
            path.firstPoint = int(pathStart / 2);
            drawing_->paths[std::size_t(kept++)] = path;
        }
        drawing_->paths.resize(std::size_t(kept));
        drawing_->points.resize(writeValue);
    }

    struct Point {
        double x, y;
    };

    const int firstPath_;
    const std::size_t firstValue_;
    int subpathFirstPoint_ = 0;
    bool open_ = false;
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    std::vector<double> raw_;  // control and end points of every segment, in user units
    std::size_t rawSegmentsDone_ = 0;
    std::vector<Point> rawStart_;  // start point of every finished subpath
};

struct ChildContextFactories {
    template<class ParentContext, class ElementTag, class Enable = void>
    struct apply {
        typedef svgpp::factory::context::on_stack<BaseContext> type;
    };
};

template<class ElementTag>
struct ChildContextFactories::apply<
    BaseContext, ElementTag,
    typename boost::enable_if<boost::mpl::has_key<svgpp::traits::shape_elements, ElementTag>>::type> {
    typedef svgpp::factory::context::on_stack<ShapeContext> type;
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

struct AttributeOrder : svgpp::policy::attribute_traversal::raw {
    static const bool parse_style = true;
    static const bool css_hides_presentation_attribute = true;
};

struct PathAsCubics : svgpp::policy::path::no_shorthands {
    static const bool arc_as_cubic_bezier = true;
    static const bool quadratic_bezier_as_cubic = true;
};

typedef boost::mpl::set<
    tag::element::svg, tag::element::g, tag::element::a,
    tag::element::path, tag::element::rect, tag::element::circle, tag::element::ellipse,
    tag::element::line, tag::element::polyline, tag::element::polygon>::type ProcessedElements;

typedef boost::mpl::fold<
    svgpp::traits::shapes_attributes_by_element,
    boost::mpl::set<
        tag::attribute::transform, tag::attribute::display,
        boost::mpl::pair<tag::element::svg, tag::attribute::x>,
        boost::mpl::pair<tag::element::svg, tag::attribute::y>,
        boost::mpl::pair<tag::element::svg, tag::attribute::width>,
        boost::mpl::pair<tag::element::svg, tag::attribute::height>,
        boost::mpl::pair<tag::element::svg, tag::attribute::viewBox>,
        boost::mpl::pair<tag::element::svg, tag::attribute::preserveAspectRatio>>::type,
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

bool IsSvgRoot(const rapidxml_ns::xml_node<> *root)
{
    static const char kSvgNamespace[] = "http://www.w3.org/2000/svg";
    if (!root || root->local_name_size() != 3 || std::memcmp(root->local_name(), "svg", 3) != 0)
        return false;
    return root->namespace_uri_size() == 0
        || (root->namespace_uri_size() == sizeof kSvgNamespace - 1
            && std::memcmp(root->namespace_uri(), kSvgNamespace, sizeof kSvgNamespace - 1) == 0);
}

// Parses the terminated, writable text in place.
bool ReadTerminatedText(char *text, std::size_t size, SvgDrawing &drawing)
{
    if (MaxElementNesting(text, size) > kMaxSvgNesting)
        return false;
    auto document = std::make_unique<rapidxml_ns::xml_document<>>();
    try {
        document->parse<0>(text);
    } catch (const std::exception &) {
        return false;
    }
    rapidxml_ns::xml_node<> *root = document->first_node();
    while (root && root->type() != rapidxml_ns::node_element)
        root = root->next_sibling();
    if (!IsSvgRoot(root))
        return false;
    AdoptUnqualifiedElements(root);

    double viewportWidth = 500, viewportHeight = 500;
    RootViewBoxSize(root, viewportWidth, viewportHeight);
    RootPage rootPage;
    rootPage.hasViewBox = RootViewBox(root, rootPage.viewBox);
    rootPage.statesSize = root->first_attribute("width", 5) && root->first_attribute("height", 6);
    try {
        BaseContext context(drawing, viewportWidth, viewportHeight);
        context.WatchRootPage(&rootPage);
        DrawingTraversal::load_document(static_cast<const rapidxml_ns::xml_node<> *>(root), context);
        context.FinishRootPage();
    } catch (...) {
        drawing.Clear();
        return false;
    }
    return true;
}

}  // namespace

void SvgDrawing::Clear()
{
    points.clear();
    paths.clear();
    shapes.clear();
    hasPage = false;
    page = SvgPageBox();
}

bool ReadSvgDrawingFromText(const char *text, std::size_t size, SvgDrawing &drawing)
{
    drawing.Clear();
    try {
        std::vector<char> buffer(text, text + size);
        buffer.push_back('\0');
        return ReadTerminatedText(buffer.data(), size, drawing);
    } catch (const std::bad_alloc &) {
        drawing.Clear();
        return false;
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
        drawing.Clear();
        return false;
    }
}
