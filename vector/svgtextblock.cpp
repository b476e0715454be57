// The text element's characters resolved against their positioning lists,
// cut into runs, laid out, stretched, anchored and set on paths; see
// svgtextblock.h.

#include "vector/svgtextblock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPathSamples = 32;  // polygon points per cubic segment of a text path

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
template <class Visit>
void ForEachCodePoint(std::string_view text, const Visit &visit)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        char32_t code = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        if (extra < 0 || i + std::size_t(extra) >= text.size()) {
            visit(char32_t(b));
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + std::size_t(k)]);
            valid = valid && (c >> 6) == 2;
            code = (code << 6) | (c & 0x3F);
        }
        if (!valid) {
            visit(char32_t(b));
            ++i;
            continue;
        }
        visit(code);
        i += std::size_t(extra) + 1;
    }
}

bool IsBlankCode(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

int SvgTextBlock::AddStyle(const Style &style)
{
    styles_.push_back(style);
    return int(styles_.size()) - 1;
}

int SvgTextBlock::AddPath(const std::vector<std::vector<double>> &subpaths, double startOffset, bool startOffsetPercent)
{
    Path path;
    for (const std::vector<double> &subpath : subpaths) {
        for (std::size_t i = 0; i + 7 < subpath.size(); i += 6) {
            const double *p = &subpath[i];
            for (int k = (i == 0 ? 0 : 1); k <= kPathSamples; ++k) {
                const double t = double(k) / kPathSamples, mt = 1 - t;
                const double x = mt * mt * mt * p[0] + 3 * mt * mt * t * p[2] + 3 * mt * t * t * p[4] + t * t * t * p[6];
                const double y = mt * mt * mt * p[1] + 3 * mt * mt * t * p[3] + 3 * mt * t * t * p[5] + t * t * t * p[7];
                const bool jump = (k == 0);  // the move to a subpath adds no length
                const double step = (path.points.empty() || jump)
                    ? 0 : std::hypot(x - path.points[path.points.size() - 2], y - path.points.back());
                path.lengths.push_back(path.lengths.empty() ? 0 : path.lengths.back() + step);
                path.points.push_back(x);
                path.points.push_back(y);
            }
        }
    }
    const double total = path.lengths.empty() ? 0 : path.lengths.back();
    path.startOffset = startOffsetPercent ? startOffset / 100 * total : startOffset;
    paths_.push_back(std::move(path));
    return int(paths_.size()) - 1;
}

void SvgTextBlock::AddText(std::string_view utf8, int style, int path, bool preserveSpace)
{
    ForEachCodePoint(utf8, [&](char32_t c) {
        if (IsBlankCode(c)) {
            c = ' ';
            if (!preserveSpace && (characters_.empty() || (characters_.back().code == ' ' && !characters_.back().preserve)))
                return;
        }
        characters_.push_back({c, style, path, preserveSpace});
    });
}

int SvgTextBlock::AddList(Attribute attribute, int start, int depth, std::vector<double> values)
{
    lists_.push_back({attribute, start, start, depth, std::move(values)});
    return int(lists_.size()) - 1;
}

int SvgTextBlock::AddTextLength(int start, int depth, double length, bool scaleGlyphs)
{
    stretches_.push_back({start, start, depth, length, scaleGlyphs});
    return int(stretches_.size()) - 1;
}

std::vector<SvgTextBlock::Resolved> SvgTextBlock::ResolveLists() const
{
    std::vector<Resolved> resolved(characters_.size());
    std::vector<const List *> lists;
    for (const List &list : lists_)
        lists.push_back(&list);
    std::stable_sort(lists.begin(), lists.end(), [](const List *a, const List *b) { return a->depth < b->depth; });
    for (const List *list : lists) {
        const int end = std::min(list->end, Size());
        for (int i = list->start; i < end; ++i) {
            const std::size_t k = std::size_t(i - list->start);
            double v;
            if (k < list->values.size())
                v = list->values[k];
            else if (list->attribute == Rotate && !list->values.empty())
                v = list->values.back();  // the last angle holds for the rest
            else
                break;
            resolved[std::size_t(i)].has[list->attribute] = true;
            resolved[std::size_t(i)].value[list->attribute] = v;
        }
    }
    return resolved;
}

std::vector<SvgTextBlock::Piece> SvgTextBlock::MakePieces(const std::vector<Resolved> &resolved,
                                                          std::vector<int> &stretchOf) const
{
    int count = Size();
    while (count > 0 && characters_[std::size_t(count - 1)].code == ' ' && !characters_[std::size_t(count - 1)].preserve)
        --count;
    stretchOf.assign(std::size_t(count), -1);
    for (int s = 0; s < int(stretches_.size()); ++s) {
        const Stretch &stretch = stretches_[std::size_t(s)];
        for (int i = stretch.start; i < std::min(stretch.end, count); ++i) {
            const int current = stretchOf[std::size_t(i)];
            if (current < 0 || stretches_[std::size_t(current)].depth <= stretch.depth)
                stretchOf[std::size_t(i)] = s;
        }
    }
    const auto alone = [&](int i) {
        const Resolved &r = resolved[std::size_t(i)];
        return r.value[Dx] != 0 || r.value[Dy] != 0 || r.value[Rotate] != 0 || stretchOf[std::size_t(i)] >= 0;
    };
    std::vector<Piece> pieces;
    int chunk = -1;
    for (int i = 0; i < count; ++i) {
        const Character &c = characters_[std::size_t(i)];
        const Resolved &r = resolved[std::size_t(i)];
        const bool newChunk = i == 0 || r.has[X] || r.has[Y] || c.path != characters_[std::size_t(i - 1)].path;
        const bool newPiece = newChunk || c.style != characters_[std::size_t(i - 1)].style || alone(i) || alone(i - 1);
        if (newChunk)
            ++chunk;
        if (newPiece) {
            Piece piece;
            piece.start = i;
            piece.chunk = chunk;
            pieces.push_back(std::move(piece));
        }
        pieces.back().end = i + 1;
    }
    for (Piece &piece : pieces) {
        std::u32string text;
        for (int i = piece.start; i < piece.end; ++i)
            text.push_back(characters_[std::size_t(i)].code);
        LayoutTextPiece(text, styles_[std::size_t(characters_[std::size_t(piece.start)].style)].font, piece.layout);
    }
    return pieces;
}

void SvgTextBlock::PlacePieces(std::vector<Piece> &pieces, const std::vector<Resolved> &resolved,
                               const std::vector<int> &stretchOf) const
{
    // textLength: the natural length of each stretch, then its pieces' share.
    std::vector<double> natural(stretches_.size(), 0);
    std::vector<int> counts(stretches_.size(), 0);
    for (const Piece &piece : pieces)
        if (const int s = stretchOf[std::size_t(piece.start)]; s >= 0) {
            natural[std::size_t(s)] += piece.layout.advance;
            counts[std::size_t(s)] += 1;
        }
    std::vector<int> seen(stretches_.size(), 0);
    for (Piece &piece : pieces) {
        const int s = stretchOf[std::size_t(piece.start)];
        if (s < 0)
            continue;
        const Stretch &stretch = stretches_[std::size_t(s)];
        const double have = natural[std::size_t(s)];
        if (stretch.scaleGlyphs) {
            if (have > 0 && stretch.length >= 0)
                piece.scale = stretch.length / have;
        } else if (counts[std::size_t(s)] > 1 && ++seen[std::size_t(s)] < counts[std::size_t(s)]) {
            piece.extra = (stretch.length - have) / (counts[std::size_t(s)] - 1);
        }
    }
    // The current text position through the pieces.
    double penX = 0, penY = 0;
    int path = -1;
    for (Piece &piece : pieces) {
        const Resolved &r = resolved[std::size_t(piece.start)];
        const int piecePath = characters_[std::size_t(piece.start)].path;
        if (piecePath != path) {
            if (path >= 0) {  // leaving a path: on from where its text ended
                double x, y, angle;
                if (PointOnPath(paths_[std::size_t(path)], penX + paths_[std::size_t(path)].startOffset, x, y, angle)) {
                    penX = x;
                    penY = y;
                }
            }
            if (piecePath >= 0)
                penX = penY = 0;
            path = piecePath;
        }
        if (r.has[X])
            penX = r.value[X];
        if (r.has[Y])
            penY = r.value[Y];
        penX += r.value[Dx];
        penY += r.value[Dy];
        piece.x = penX;
        piece.y = penY;
        piece.rotate = r.value[Rotate];
        penX += piece.layout.advance * piece.scale + piece.extra;
    }
    // Anchors: each chunk moves by its advance (end) or half of it (middle).
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t last = first;
        while (last + 1 < pieces.size() && pieces[last + 1].chunk == pieces[first].chunk)
            ++last;
        const Anchor anchor = styles_[std::size_t(characters_[std::size_t(pieces[first].start)].style)].anchor;
        const double extent = pieces[last].x + pieces[last].layout.advance * pieces[last].scale - pieces[first].x;
        const double shift = anchor == End ? -extent : anchor == Middle ? -extent / 2 : 0;
        for (std::size_t k = first; k <= last; ++k)
            pieces[k].x += shift;
        first = last + 1;
    }
}

bool SvgTextBlock::PointOnPath(const Path &path, double distance, double &x, double &y, double &angle) const
{
    const std::vector<double> &lengths = path.lengths;
    if (lengths.size() < 2 || distance < 0 || distance > lengths.back())
        return false;
    std::size_t k = std::size_t(std::upper_bound(lengths.begin(), lengths.end(), distance) - lengths.begin());
    k = std::min(std::max<std::size_t>(k, 1), lengths.size() - 1);
    while (k + 1 < lengths.size() && lengths[k] == lengths[k - 1])
        ++k;  // a move between subpaths has no direction
    const double *a = &path.points[2 * (k - 1)], *b = &path.points[2 * k];
    const double span = lengths[k] - lengths[k - 1];
    const double f = span > 0 ? (distance - lengths[k - 1]) / span : 0;
    x = a[0] + (b[0] - a[0]) * f;
    y = a[1] + (b[1] - a[1]) * f;
    angle = std::atan2(b[1] - a[1], b[0] - a[0]);
    return true;
}

void SvgTextBlock::EmitPiece(const Piece &piece, std::vector<Outline> &outlines) const
{
    const Character &first = characters_[std::size_t(piece.start)];
    Outline outline{styles_[std::size_t(first.style)].paint, {}};
    const double turn = piece.rotate * kPi / 180;
    const double cosTurn = std::cos(turn), sinTurn = std::sin(turn);
    for (const TextGlyph &glyph : piece.layout.glyphs) {
        const double gx = piece.x + glyph.x * piece.scale, gy = piece.y + glyph.y;
        double ox = gx, oy = gy, c = cosTurn, s = sinTurn, shiftX = 0, shiftY = 0;
        if (first.path >= 0) {
            // The glyph's middle goes onto the path, turned with it.
            const Path &path = paths_[std::size_t(first.path)];
            const double half = glyph.advance * piece.scale / 2;
            double angle;
            if (!PointOnPath(path, gx + path.startOffset + half, ox, oy, angle))
                continue;
            c = std::cos(angle);
            s = std::sin(angle);
            shiftX = -half;
            shiftY = gy;
        }
        for (const std::vector<double> &subpath : glyph.subpaths) {
            std::vector<double> placed(subpath.size());
            for (std::size_t i = 0; i + 1 < subpath.size(); i += 2) {
                const double lx = subpath[i] * piece.scale + shiftX, ly = subpath[i + 1] + shiftY;
                placed[i] = ox + c * lx - s * ly;
                placed[i + 1] = oy + s * lx + c * ly;
            }
            outline.subpaths.push_back(std::move(placed));
        }
    }
    if (!outline.subpaths.empty())
        outlines.push_back(std::move(outline));
}

void SvgTextBlock::Layout(std::vector<Outline> &outlines, std::vector<std::pair<std::string, std::string>> &fallbacks)
{
    const std::vector<Resolved> resolved = ResolveLists();
    std::vector<int> stretchOf;
    std::vector<Piece> pieces = MakePieces(resolved, stretchOf);
    PlacePieces(pieces, resolved, stretchOf);
    for (const Piece &piece : pieces) {
        EmitPiece(piece, outlines);
        if (piece.layout.fellBack) {
            const TextFontRequest &font = styles_[std::size_t(characters_[std::size_t(piece.start)].style)].font;
            const std::pair<std::string, std::string> note(font.families, piece.layout.usedFamily);
            if (std::find(fallbacks.begin(), fallbacks.end(), note) == fallbacks.end())
                fallbacks.push_back(note);
        }
    }
}
