// Regions as bands of rectangles: the set operations by one sweep over the bands, the shapes by scan
// conversion of Qt's curves and polygons, and the conversion to QRegion for clipping a painter.
#include "platform/backend/region.h"

#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/backend/raster_p.h"

namespace backend {

struct RegionAccess {
    static QRegion ToQt(const Region& region) {
        QRegion result;
        if (region.FRects.empty())
            return result;
        std::vector<QRect> rects;
        rects.reserve(region.FRects.size());
        for (const Rect& r : region.FRects)
            rects.emplace_back(r.left, r.top, r.Width(), r.Height());
        result.setRects(rects.data(), static_cast<int>(rects.size()));
        return result;
    }
    static RectList& RectsOf(Region& region) { return region.FRects; }
};

namespace {

struct Crossing {
    double x;
    int direction; // +1 for an edge going down, -1 going up
};

} // namespace

// Scan conversion with pixel centres as the sampling points, as GDI fills: pixel (x, y) is inside when
// (x + 0.5, y + 0.5) is. Rows with the same runs are merged into one band. Only the rows and columns of
// within are scanned, so a shape far larger than what is drawn of it costs what is drawn: the edges that
// reach those rows are picked once, and crossings beyond within's sides are held just outside it.
Region ScanPolygons(const QList<QPolygonF>& polygons, bool winding, const Rect& within) {
    Region result;
    if (within.Empty())
        return result;
    double top = 1e18, bottom = -1e18;
    for (const QPolygonF& polygon : polygons)
        for (const QPointF& p : polygon) {
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
    // In floating point, so that a shape beyond the integers (or not a number) gives no row.
    const double first = std::max(std::ceil(top - 0.5), static_cast<double>(within.top));
    const double last = std::min(std::ceil(bottom - 0.5) - 1, static_cast<double>(within.bottom) - 1);
    if (!(first <= last))
        return result;
    const int firstRow = static_cast<int>(first), lastRow = static_cast<int>(last);
    struct Edge {
        QPointF a, b;
    };
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : polygons) {
        qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            QPointF a = polygon[i];
            QPointF b = polygon[(i + 1) % n];
            double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
            if (a.y() != b.y() && y1 > firstRow + 0.5 && y0 <= lastRow + 0.5)
                edges.push_back(Edge{a, b});
        }
    }
    const double leftmost = static_cast<double>(within.left) - 1;
    const double rightmost = static_cast<double>(within.right) + 1;
    std::vector<Crossing> crossings;
    std::vector<std::pair<int, int>> runs, previousRuns;
    size_t bandStart = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        double yc = y + 0.5;
        crossings.clear();
        for (const Edge& edge : edges) {
            const QPointF& a = edge.a;
            const QPointF& b = edge.b;
            bool down = b.y() > a.y();
            double y0 = down ? a.y() : b.y();
            double y1 = down ? b.y() : a.y();
            if (yc < y0 || yc >= y1)
                continue;
            double x = a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            // Held in order, so the runs inside within come out as they would unheld.
            if (!(x >= leftmost))
                x = leftmost;
            else if (x > rightmost)
                x = rightmost;
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        runs.clear();
        int count = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            count += winding ? crossings[i].direction : 1;
            bool inside = winding ? count != 0 : (count % 2) != 0;
            if (!inside)
                continue;
            int x0 = std::max(static_cast<int>(std::ceil(crossings[i].x - 0.5)), within.left);
            int x1 = std::min(static_cast<int>(std::ceil(crossings[i + 1].x - 0.5)), within.right);
            if (x1 <= x0)
                continue;
            if (!runs.empty() && runs.back().second >= x0)
                runs.back().second = std::max(runs.back().second, x1);
            else
                runs.emplace_back(x0, x1);
        }
        RectList& rects = RegionAccess::RectsOf(result);
        if (!runs.empty() && runs == previousRuns && !rects.empty() && rects.back().bottom == y) {
            for (size_t i = bandStart; i < rects.size(); ++i)
                rects[i].bottom = y + 1;
        } else {
            bandStart = rects.size();
            for (const auto& run : runs)
                rects.push_back(Rect{run.first, y, run.second, y + 1});
        }
        previousRuns = runs;
    }
    return result;
}

QRegion ToQRegion(const Region& region) {
    return RegionAccess::ToQt(region);
}

namespace {

Region FromPath(const QPainterPath& path, bool winding, const Rect& within) {
    return ScanPolygons(path.toSubpathPolygons(), winding, within);
}

} // namespace

Region Region::Ellipse(const Rect& bounds, const Rect& within) {
    if (bounds.Empty())
        return Region();
    QPainterPath path;
    path.addEllipse(QRectF(bounds.left, bounds.top, bounds.Width(), bounds.Height()));
    return FromPath(path, false, within);
}

Region Region::RoundRect(const Rect& bounds, int ellipseWidth, int ellipseHeight, const Rect& within) {
    if (bounds.Empty())
        return Region();
    double rx = std::min(std::abs(ellipseWidth), bounds.Width()) / 2.0;
    double ry = std::min(std::abs(ellipseHeight), bounds.Height()) / 2.0;
    if (rx < 1 || ry < 1)
        return Region(bounds.Intersected(within));
    // Controls paint the same rounded shapes at the same places over and over (a button's face and its
    // shadow at every paint), and scanning the curves costs far more than the copy: the last few stay.
    struct Cached {
        Rect bounds;
        int ellipseWidth;
        int ellipseHeight;
        Rect within;
        Region region;
    };
    constexpr size_t CacheSize = 8;
    thread_local std::vector<Cached> cache;
    for (const Cached& entry : cache)
        if (entry.bounds == bounds && entry.ellipseWidth == ellipseWidth &&
            entry.ellipseHeight == ellipseHeight && entry.within == within)
            return entry.region;
    QPainterPath path;
    path.addRoundedRect(QRectF(bounds.left, bounds.top, bounds.Width(), bounds.Height()), rx, ry);
    Region region = FromPath(path, false, within);
    if (cache.size() == CacheSize)
        cache.erase(cache.begin());
    cache.push_back(Cached{bounds, ellipseWidth, ellipseHeight, within, region});
    return region;
}

Region Region::Polygons(std::span<const Point> points, std::span<const int> counts, bool winding,
                        const Rect& within) {
    QPainterPath path;
    size_t index = 0;
    for (int count : counts) {
        if (count < 2 || index + static_cast<size_t>(count) > points.size())
            break;
        // A GDI coordinate names a pixel and a pen draws through that pixel, so the point (x, y) stands
        // at the centre of pixel (x, y). Sampling pixel centres against the polygon moved there makes the
        // fill meet its one-pixel outline on every edge: up to the outline's pixel on a left or top edge
        // and up to the pixel before it on a right or bottom one, with none to spare or missing.
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) {
            const Point& p = points[index + static_cast<size_t>(i)];
            polygon << QPointF(p.x + 0.5, p.y + 0.5);
        }
        polygon << polygon.first();
        path.addPolygon(polygon);
        index += static_cast<size_t>(count);
    }
    if (path.isEmpty())
        return Region();
    return FromPath(path, winding, within);
}

Region Region::FromRows(std::vector<Rect> rows) {
    std::sort(rows.begin(), rows.end(),
              [](const Rect& a, const Rect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    Region result;
    for (const Rect& r : rows) {
        if (r.Empty())
            continue;
        // Runs that touch on one row become one rectangle.
        if (!result.FRects.empty() && result.FRects.back().top == r.top &&
            result.FRects.back().right == r.left)
            result.FRects.back().right = r.right;
        else
            result.FRects.push_back(r);
    }
    return result;
}

Rect Region::Bounds() const {
    if (FRects.empty())
        return Rect{};
    Rect b = FRects.front();
    for (const Rect& r : FRects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::Contains(int x, int y) const {
    for (const Rect& r : FRects)
        if (r.Contains(x, y))
            return true;
    return false;
}

bool Region::Intersects(const Rect& rect) const {
    for (const Rect& r : FRects)
        if (!r.Intersected(rect).Empty())
            return true;
    return false;
}

namespace {

// Writes bands into the one form regions keep. Spans come left to right; one that touches or overlaps the
// last joins it. A band with the same spans as the band right above it extends that band instead.
class BandWriter {
public:
    explicit BandWriter(std::vector<Rect>& out) : FOut(out) { FOut.clear(); }

    void BeginBand(int top, int bottom) {
        FTop = top;
        FBottom = bottom;
        FBandStart = FOut.size();
    }
    void AddSpan(int left, int right) {
        if (FOut.size() > FBandStart && FOut.back().right >= left)
            FOut.back().right = std::max(FOut.back().right, right);
        else
            FOut.push_back(Rect{left, FTop, right, FBottom});
    }
    void EndBand() {
        size_t count = FOut.size() - FBandStart;
        if (count == 0)
            return;
        if (FBandStart > 0 && FOut[FBandStart - 1].bottom == FTop && FBandStart - FPreviousStart == count &&
            SameSpans(FPreviousStart, FBandStart, count)) {
            for (size_t i = FPreviousStart; i < FBandStart; ++i)
                FOut[i].bottom = FBottom;
            FOut.resize(FBandStart);
            return;
        }
        FPreviousStart = FBandStart;
    }

private:
    bool SameSpans(size_t first, size_t second, size_t count) const {
        for (size_t i = 0; i < count; ++i)
            if (FOut[first + i].left != FOut[second + i].left ||
                FOut[first + i].right != FOut[second + i].right)
                return false;
        return true;
    }

    std::vector<Rect>& FOut;
    size_t FBandStart = 0;     // first rectangle of the band being written
    size_t FPreviousStart = 0; // first rectangle of the last band kept
    int FTop = 0;
    int FBottom = 0;
};

// The bands of a banded rectangle list, one at a time: the rectangles of a band share its top.
class BandCursor {
public:
    explicit BandCursor(std::span<const Rect> rects)
        : FRect(rects.data()), FEnd(rects.data() + rects.size()) {
        FindBandEnd();
    }
    bool Done() const { return FRect == FEnd; }
    int Top() const { return FRect->top; }
    int Bottom() const { return FRect->bottom; }
    const Rect* Spans() const { return FRect; }
    const Rect* SpansEnd() const { return FBandEnd; }
    void Next() {
        FRect = FBandEnd;
        FindBandEnd();
    }

private:
    void FindBandEnd() {
        FBandEnd = FRect;
        while (FBandEnd != FEnd && FBandEnd->top == FRect->top)
            ++FBandEnd;
    }

    const Rect* FRect;
    const Rect* FEnd;
    const Rect* FBandEnd = nullptr;
};

// What a set operation keeps of a pixel, from whether each operand has it.
struct UniteOp {
    static constexpr bool Keep(bool a, bool b) { return a || b; }
};
struct IntersectOp {
    static constexpr bool Keep(bool a, bool b) { return a && b; }
};
struct SubtractOp {
    static constexpr bool Keep(bool a, bool b) { return a && !b; }
};
struct XorOp {
    static constexpr bool Keep(bool a, bool b) { return a != b; }
};

// One band of the result from the spans both operands have over it, walking their edges left to right.
template <typename Op>
void CombineSpans(const Rect* a, const Rect* aEnd, const Rect* b, const Rect* bEnd, BandWriter& writer) {
    if (b == bEnd || a == aEnd) {
        // One operand alone: its spans are kept whole or not at all.
        if (b == bEnd && Op::Keep(true, false))
            for (; a != aEnd; ++a)
                writer.AddSpan(a->left, a->right);
        if (a == aEnd && Op::Keep(false, true))
            for (; b != bEnd; ++b)
                writer.AddSpan(b->left, b->right);
        return;
    }
    constexpr int Beyond = std::numeric_limits<int>::max();
    bool inA = false, inB = false, inside = false;
    int start = 0;
    while (a != aEnd || b != bEnd) {
        int xa = a == aEnd ? Beyond : inA ? a->right : a->left;
        int xb = b == bEnd ? Beyond : inB ? b->right : b->left;
        int x = std::min(xa, xb);
        if (a != aEnd && xa == x) {
            a += inA ? 1 : 0;
            inA = !inA;
        }
        if (b != bEnd && xb == x) {
            b += inB ? 1 : 0;
            inB = !inB;
        }
        bool keep = Op::Keep(inA, inB);
        if (keep == inside)
            continue;
        if (keep)
            start = x;
        else
            writer.AddSpan(start, x);
        inside = keep;
    }
}

// The band sweep every set operation shares: the rows are cut at every band edge of both operands, and
// each piece of rows gets the spans the operation makes of the operands' spans there.
template <typename Op> void Sweep(std::span<const Rect> a, std::span<const Rect> b, std::vector<Rect>& out) {
    BandWriter writer(out);
    BandCursor bandA(a), bandB(b);
    constexpr int Beyond = std::numeric_limits<int>::max();
    int y = std::numeric_limits<int>::min();
    for (;;) {
        // Rows where only one operand has pixels add nothing when the operation drops that operand alone.
        if (bandA.Done() && (bandB.Done() || !Op::Keep(false, true)))
            break;
        if (bandB.Done() && !Op::Keep(true, false))
            break;
        int topA = bandA.Done() ? Beyond : bandA.Top();
        int topB = bandB.Done() ? Beyond : bandB.Top();
        y = std::max(y, std::min(topA, topB));
        bool inA = !bandA.Done() && topA <= y;
        bool inB = !bandB.Done() && topB <= y;
        int end = std::min(inA ? bandA.Bottom() : topA, inB ? bandB.Bottom() : topB);
        writer.BeginBand(y, end);
        CombineSpans<Op>(inA ? bandA.Spans() : nullptr, inA ? bandA.SpansEnd() : nullptr,
                         inB ? bandB.Spans() : nullptr, inB ? bandB.SpansEnd() : nullptr, writer);
        writer.EndBand();
        y = end;
        if (inA && bandA.Bottom() == end)
            bandA.Next();
        if (inB && bandB.Bottom() == end)
            bandB.Next();
    }
}

// The union of rectangles that may overlap and come in any order, as bands: the rows are cut at every top
// and bottom, and the rectangles over each piece of rows, kept sorted by their left edges, give its spans.
void UniteRects(std::vector<Rect>& rects, std::vector<Rect>& active, std::vector<Rect>& out) {
    std::sort(rects.begin(), rects.end(), [](const Rect& l, const Rect& r) { return l.top < r.top; });
    BandWriter writer(out);
    active.clear();
    size_t next = 0;
    while (next < rects.size() || !active.empty()) {
        // The rows go on where the last piece ended (or where the next rectangle starts after a gap):
        // rectangles ending there leave and those starting there enter.
        int y = active.empty() ? rects[next].top : active.front().top;
        std::erase_if(active, [y](const Rect& r) { return r.bottom <= y; });
        if (active.empty() && next < rects.size())
            y = std::max(y, rects[next].top);
        for (; next < rects.size() && rects[next].top <= y; ++next) {
            auto at = std::upper_bound(active.begin(), active.end(), rects[next],
                                       [](const Rect& l, const Rect& r) { return l.left < r.left; });
            active.insert(at, rects[next]);
        }
        if (active.empty())
            continue;
        int end = next < rects.size() ? rects[next].top : std::numeric_limits<int>::max();
        for (const Rect& r : active)
            end = std::min(end, r.bottom);
        writer.BeginBand(y, end);
        for (const Rect& r : active)
            writer.AddSpan(r.left, r.right);
        writer.EndBand();
        for (Rect& r : active)
            r.top = end;
    }
}

// Working memory of the set operations, kept between calls so that a paint's many region operations take
// from the heap only what their results keep.
struct SweepBuffers {
    std::vector<Rect> result;
    std::vector<Rect> cuts; // the rectangles to subtract, then their union
    std::vector<Rect> cutBands;
    std::vector<Rect> active; // rectangles over the rows being cut
};

SweepBuffers& Buffers() {
    thread_local SweepBuffers buffers;
    return buffers;
}

bool BoundsOverlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

namespace {

Region FromBands(std::span<const Rect> bands) {
    Region region;
    RegionAccess::RectsOf(region).assign(bands);
    return region;
}

template <typename Op> Region Combined(const Region& a, const Region& b) {
    std::vector<Rect>& result = Buffers().result;
    Sweep<Op>(a.Rects(), b.Rects(), result);
    return FromBands(result);
}

} // namespace

// Results that are one of the operands are that operand as it is, without a sweep.
Region Region::United(const Region& other) const {
    if (other.FRects.empty())
        return *this;
    if (FRects.empty())
        return other;
    return Combined<UniteOp>(*this, other);
}

Region Region::Intersected(const Region& other) const {
    if (FRects.empty() || other.FRects.empty())
        return Region();
    if (FRects.size() == 1 && other.FRects.size() == 1)
        return Region(FRects.front().Intersected(other.FRects.front()));
    // Clipping to a rectangle that holds the whole region, as a window's area often does its update.
    Rect bounds = Bounds(), otherBounds = other.Bounds();
    if (!BoundsOverlap(bounds, otherBounds))
        return Region();
    if (other.FRects.size() == 1 && other.FRects.front().Intersected(bounds) == bounds)
        return *this;
    if (FRects.size() == 1 && FRects.front().Intersected(otherBounds) == otherBounds)
        return other;
    return Combined<IntersectOp>(*this, other);
}

Region Region::Intersected(const Rect& rect) const {
    // The common case of clipping to a rectangle needs no sweep.
    Region result;
    for (const Rect& r : FRects) {
        Rect piece = r.Intersected(rect);
        if (!piece.Empty())
            result.FRects.push_back(piece);
    }
    return result;
}

// One rectangle less a rectangle that overlaps it, in the banded form the sweep gives: the band above the
// cut, the pieces left and right of it, and the band below. None of them can merge with another, since the
// pieces beside the cut are narrower than the bands above and below.
Region Region::RectLessRect(const Rect& rect, const Rect& cut) {
    Rect hole = rect.Intersected(cut);
    Region result;
    if (rect.top < hole.top)
        result.FRects.push_back(Rect{rect.left, rect.top, rect.right, hole.top});
    if (rect.left < hole.left)
        result.FRects.push_back(Rect{rect.left, hole.top, hole.left, hole.bottom});
    if (hole.right < rect.right)
        result.FRects.push_back(Rect{hole.right, hole.top, rect.right, hole.bottom});
    if (hole.bottom < rect.bottom)
        result.FRects.push_back(Rect{rect.left, hole.bottom, rect.right, rect.bottom});
    return result;
}

Region Region::Subtracted(const Region& other) const {
    if (FRects.empty())
        return Region();
    if (other.FRects.empty())
        return *this;
    if (FRects.size() == 1 && !other.Intersects(FRects.front()))
        return *this;
    if (FRects.size() == 1 && other.FRects.size() == 1)
        return RectLessRect(FRects.front(), other.FRects.front());
    if (!BoundsOverlap(Bounds(), other.Bounds()))
        return *this;
    return Combined<SubtractOp>(*this, other);
}

Region Region::Subtracted(std::span<const Rect> rects) const {
    if (FRects.empty())
        return Region();
    // A window with one child in its way (a panel on a form) is one rectangle less another.
    if (FRects.size() == 1) {
        const Rect* only = nullptr;
        int count = 0;
        for (const Rect& r : rects)
            if (Intersects(r)) {
                only = &r;
                ++count;
            }
        if (count == 0)
            return *this;
        if (count == 1)
            return RectLessRect(FRects.front(), *only);
    }
    // Only the parts of the rectangles over the region can cut it.
    SweepBuffers& buffers = Buffers();
    Rect bounds = Bounds();
    buffers.cuts.clear();
    for (const Rect& r : rects) {
        Rect piece = r.Intersected(bounds);
        if (!piece.Empty())
            buffers.cuts.push_back(piece);
    }
    if (buffers.cuts.empty())
        return *this;
    std::span<const Rect> cut = buffers.cuts;
    if (buffers.cuts.size() > 1) {
        UniteRects(buffers.cuts, buffers.active, buffers.cutBands);
        cut = buffers.cutBands;
    }
    Sweep<SubtractOp>(Rects(), cut, buffers.result);
    return FromBands(buffers.result);
}

Region Region::Xored(const Region& other) const {
    if (other.FRects.empty())
        return *this;
    if (FRects.empty())
        return other;
    return Combined<XorOp>(*this, other);
}

// Regions of the same pixels in the one form have the same rectangles; a region that is not in that form
// (clipped to a rectangle, or built from rows) is compared by whether the two differ anywhere.
bool Region::operator==(const Region& other) const {
    if (FRects == other.FRects)
        return true;
    std::vector<Rect>& result = Buffers().result;
    Sweep<XorOp>(Rects(), other.Rects(), result);
    return result.empty();
}

void Region::Offset(int dx, int dy) {
    for (Rect& r : FRects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

} // namespace backend
