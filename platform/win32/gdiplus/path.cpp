// GDI+ paths: figures of lines and Bézier curves, the shapes (rectangles, ellipses, arcs, pies,
// polygons, cardinal splines) turned into them as GDI+ builds them, and questions about them.
#include <cmath>
#include <numbers>

#include "platform/win32/gdiplus/gdiplus_private.h"

namespace gdiplus {

namespace {

// The point-type enumerators narrowed to bytes, the width of each stored type entry, so they can
// be compared with masked entries and OR'ed with Close without casts.
constexpr std::uint8_t Start = PathPointTypeStart;
constexpr std::uint8_t Line = PathPointTypeLine;
constexpr std::uint8_t Bezier = PathPointTypeBezier;
constexpr std::uint8_t Close = PathPointTypeCloseSubpath;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// GDI+ measures arc angles on the ellipse itself; the curve is built from the angle of the circle
// that the ellipse is a stretched copy of.
double Unstretch(double degrees, double rx, double ry) {
    double angle = Radians(degrees);
    // On an axis (cosine or sine near zero) the ellipse angle and the circle angle are the same,
    // so the input is returned unchanged; this also keeps 0, 90, 180 and 270 degrees exact.
    if (std::abs(std::cos(angle)) < 1e-5 || std::abs(std::sin(angle)) < 1e-5)
        return angle;
    // The circle angle t whose stretched point (rx cos t, ry sin t) lies on the ray at the given
    // angle satisfies tan t = (rx / ry) tan angle, which atan2 of the scaled sine and cosine gives
    // in the right quadrant. For rx 2, ry 1 and 45 degrees it gives about 63.4 degrees.
    double stretched = std::atan2(std::sin(angle) / std::abs(ry), std::cos(angle) / std::abs(rx));
    // atan2 only returns values within a half turn of zero, so the whole turns of the input are
    // put back: for 405 degrees the input rounds to one turn and the 45-degree result to none, so
    // 2π is added and sweeps keep their length and direction.
    double turns =
        std::round(angle / (2 * std::numbers::pi)) - std::round(stretched / (2 * std::numbers::pi));
    return stretched + turns * 2 * std::numbers::pi;
}

} // namespace

// Appends the points as straight segments; the first point starts a new figure when one is due and
// otherwise extends the open figure with a line from its last point. An empty vector changes
// nothing, not even the pending start.
void PathObject::AddLines(const std::vector<gp::PointF>& points) {
    for (size_t i = 0; i < points.size(); ++i) {
        path.points.push_back(points[i]);
        path.types.push_back(startFigure ? Start : Line);
        startFigure = false;
    }
}

// Appends a Bézier run: the first point joins like a line point (a figure start, or a line from
// the open figure's end) and the rest are tagged Bezier, so callers pass 1 + 3k points for k
// curves.
void PathObject::AddBeziers(const std::vector<gp::PointF>& points) {
    if (points.empty())
        return;
    path.points.push_back(points[0]);
    path.types.push_back(startFigure ? Start : Line);
    startFigure = false;
    for (size_t i = 1; i < points.size(); ++i) {
        path.points.push_back(points[i]);
        path.types.push_back(Bezier);
    }
}

void PathObject::CloseFigure() {
    // The Close flag goes on the last point only while a figure is open, so closing twice, or
    // closing when the last figure already ended, adds nothing; the next addition starts a new
    // figure either way.
    if (!path.types.empty() && !startFigure)
        path.types.back() |= Close;
    startFigure = true;
}

gp::Path RectanglePath(REAL x, REAL y, REAL width, REAL height) {
    gp::Path path;
    // Corners in the order (x, y), (x + width, y), the far corner, then (x, y + height); the last
    // point carries Close. Sizes are not checked, so a negative width puts the rectangle to the
    // left of x.
    path.points = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    path.types = {Start, Line, Line, static_cast<std::uint8_t>(Line | Close)};
    return path;
}

std::vector<gp::PointF> ArcPoints(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    // The ellipse is the one inscribed in the box: for (0, 0, 100, 50) the radii are 50 and 25 and
    // the centre is (50, 25).
    double rx = width / 2.0, ry = height / 2.0, cx = x + rx, cy = y + ry;
    // More than a full turn either way draws only one turn.
    sweepAngle = std::clamp(sweepAngle, -360.0f, 360.0f);
    double from = Unstretch(startAngle, rx, ry);
    double to = Unstretch(static_cast<double>(startAngle) + sweepAngle, rx, ry);
    // A full turn is forced to exactly 2π in the sweep's direction, so the closed outline does not
    // depend on how the two converted ends rounded.
    if (std::abs(sweepAngle) >= 360)
        to = from + (sweepAngle > 0 ? 2 : -2) * std::numbers::pi;
    double total = to - from;
    if (!std::isfinite(total))
        total = 0; // angles that are not numbers give the start point alone
    // One cubic per quarter turn or less, rounded up: on a circle a 90-degree sweep gives 1
    // segment, 100 degrees 2 and a full turn 4. The tiny subtraction keeps an exact quarter
    // multiple from gaining an extra segment through rounding error, and a zero sweep still yields
    // one degenerate segment.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(total) / (std::numbers::pi / 2) - 1e-9)));
    double step = total / segments;
    // Handle length for one cubic approximating a circular arc of the step angle: for a quarter
    // turn k is 4/3 · tan(π/8) ≈ 0.5523. It is applied on the unit circle and then scaled by rx
    // and ry, and a negative step makes k negative so the handles still point along the sweep.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    // Maps a circle angle to the point on the ellipse.
    auto at = [&](double a) {
        return gp::PointF{static_cast<float>(cx + rx * std::cos(a)),
                          static_cast<float>(cy + ry * std::sin(a))};
    };
    // The result holds the start point and then two controls and an end point per segment, 1 + 3 ·
    // segments points in all; a full ellipse gives 13.
    std::vector<gp::PointF> points{at(from)};
    for (int i = 0; i < segments; ++i) {
        double a0 = from + step * i, a1 = a0 + step;
        // The first control point sits k along the tangent (−sin, cos) leaving a0, the second k
        // back along the tangent arriving at a1.
        points.push_back({static_cast<float>(cx + rx * (std::cos(a0) - k * std::sin(a0))),
                          static_cast<float>(cy + ry * (std::sin(a0) + k * std::cos(a0)))});
        points.push_back({static_cast<float>(cx + rx * (std::cos(a1) + k * std::sin(a1))),
                          static_cast<float>(cy + ry * (std::sin(a1) - k * std::cos(a1)))});
        points.push_back(at(a1));
    }
    return points;
}

gp::Path EllipsePath(REAL x, REAL y, REAL width, REAL height) {
    // Closed ellipse figure from a full-turn arc: 13 points, the first a Start, the other twelve
    // Bezier, the last also carrying Close. Sizes are not checked here.
    gp::Path path;
    path.points = ArcPoints(x, y, width, height, 0, 360);
    path.types.assign(path.points.size(), Bezier);
    path.types.front() = Start;
    path.types.back() |= Close;
    return path;
}

gp::Path PiePath(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    // The centre is the Start, a Line runs out to the arc's first point, the arc follows as
    // Beziers, and Close on the last arc point draws the second radius back to the centre. A
    // 90-degree pie on a circle has 1 + 4 = 5 points.
    gp::Path path;
    path.points.push_back({x + width / 2, y + height / 2});
    path.types.push_back(Start);
    std::vector<gp::PointF> arc = ArcPoints(x, y, width, height, startAngle, sweepAngle);
    for (size_t i = 0; i < arc.size(); ++i) {
        path.points.push_back(arc[i]);
        path.types.push_back(i == 0 ? Line : Bezier);
    }
    path.types.back() |= Close;
    return path;
}

gp::Path PolygonPath(const std::vector<gp::PointF>& points, bool winding) {
    // Closed figure of straight sides; the fill mode is stored on the returned path.
    gp::Path path;
    path.winding = winding;
    path.points = points;
    path.types.assign(points.size(), Line);
    // Empty input yields an empty path, since front and back need at least one element.
    if (!points.empty()) {
        path.types.front() = Start;
        path.types.back() |= Close;
    }
    return path;
}

std::vector<gp::PointF> CurvePoints(const std::vector<gp::PointF>& points, REAL tension, bool closed) {
    // Cardinal spline as cubic Béziers: the segment from p1 to p2 gets controls p1 + (p2 − p0) · t
    // and p2 − (p3 − p1) · t with t = tension / 3. With tension 0.5 and points (0,0), (6,0),
    // (12,6) the first segment's controls are (1,0) and (4,−1). Fewer than two points give
    // nothing; tension 0 makes each segment straight.
    std::vector<gp::PointF> result;
    size_t n = points.size();
    if (n < 2)
        return result;
    float t = tension / 3;
    // Neighbour lookup: a closed curve wraps, and the double modulo turns −1 into n − 1; an open
    // curve clamps, so each end uses its own point as the missing neighbour.
    auto at = [&](long i) {
        if (closed)
            return points[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) %
                                              static_cast<long>(n))];
        return points[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
    };
    result.push_back(points[0]);
    // An open curve has n − 1 segments; a closed one has n, the last ending back on points[0]. The
    // result has 1 + 3 · segments points.
    long segments = static_cast<long>(closed ? n : n - 1);
    for (long i = 0; i < segments; ++i) {
        gp::PointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        result.push_back({p1.x + (p2.x - p0.x) * t, p1.y + (p2.y - p0.y) * t});
        result.push_back({p2.x - (p3.x - p1.x) * t, p2.y - (p3.y - p1.y) * t});
        result.push_back(p2);
    }
    return result;
}

} // namespace gdiplus

using namespace gdiplus;

namespace {

bool ValidFillMode(GpFillMode mode) {
    return mode == FillModeAlternate || mode == FillModeWinding;
}

// Wraps a built path in a new object. A figure is pending only when the path is empty or its last
// point closes, so later additions extend an open last figure and otherwise start a new one.
GpPath* NewPath(gp::Path path) {
    auto object = std::make_unique<PathObject>();
    object->startFigure = path.types.empty() || (path.types.back() & Close);
    object->path = std::move(path);
    return Add<GpPath>(std::move(object));
}

// Whether types describe figures: each starts with a start point and Bézier points come in threes.
bool ValidTypes(const BYTE* types, INT count) {
    int bezierRun = 0;
    for (INT i = 0; i < count; ++i) {
        // Flag bits such as Close are masked off before the kind is checked.
        int kind = types[i] & PathPointTypePathTypeMask;
        if (i == 0 && kind != Start)
            return false;
        if (kind == Bezier) {
            ++bezierRun;
        } else {
            // A run of Bezier points must have ended on a multiple of three before any other
            // point: Start, Bezier, Bezier, Line fails with a run of two. A run may follow a Start
            // or Line directly, using it as the curve's first point.
            if (bezierRun % 3)
                return false;
            bezierRun = 0;
            // Any kind other than start, line or Bezier is rejected.
            if (kind != Start && kind != Line)
                return false;
        }
    }
    // Catches a Bezier run left short at the end; with count 0 nothing is checked and the result
    // is true.
    return bezierRun % 3 == 0;
}

// Builds a path from caller point and type arrays after checking every argument, so nothing is
// created on bad input. A count of zero gives an empty path but still needs non-null arrays. Type
// bytes are kept as given, flags included.
template <class Point>
Status CreatePath2(const Point* points, const BYTE* types, INT count, GpFillMode fillMode, GpPath** path) {
    GP_STARTED();
    if (!points || !types || !path || count < 0 || !ValidFillMode(fillMode) || !ValidTypes(types, count))
        return InvalidParameter;
    return Guard([&] {
        gp::Path p;
        p.points = ToPoints(points, count);
        p.types.assign(types, types + count);
        p.winding = fillMode == FillModeWinding;
        *path = NewPath(std::move(p));
        return Ok;
    });
}

// Appends a closed figure of its own.
void AddFigure(PathObject& p, const gp::Path& figure) {
    p.path.points.insert(p.path.points.end(), figure.points.begin(), figure.points.end());
    p.path.types.insert(p.path.types.end(), figure.types.begin(), figure.types.end());
    p.startFigure = true;
}

template <class Point> Status AddLine2(GpPath* path, const Point* points, INT count) {
    GP_OBJECT(PathObject, p, path);
    // One point is enough: it adds just a figure start or a single line point.
    if (!points || count < 1)
        return InvalidParameter;
    return Guard([&] {
        p->AddLines(ToPoints(points, count));
        return Ok;
    });
}

template <class Point> Status AddBeziers(GpPath* path, const Point* points, INT count) {
    GP_OBJECT(PathObject, p, path);
    // Accepts 1 + 3k points for k of at least 1, such as 4, 7 or 10; 6 is rejected.
    if (!points || count < 4 || (count - 1) % 3)
        return InvalidParameter;
    return Guard([&] {
        p->AddBeziers(ToPoints(points, count));
        return Ok;
    });
}

template <class Point> Status AddCurve(GpPath* path, const Point* points, INT count, REAL tension) {
    GP_OBJECT(PathObject, p, path);
    if (!points || count < 2)
        return InvalidParameter;
    return Guard([&] {
        // An open spline continues the open figure: its first point becomes a line from the
        // previous end.
        p->AddBeziers(CurvePoints(ToPoints(points, count), tension, false));
        return Ok;
    });
}

template <class Point> Status AddPolygon(GpPath* path, const Point* points, INT count) {
    GP_OBJECT(PathObject, p, path);
    if (!points || count < 3)
        return InvalidParameter;
    return Guard([&] {
        // A polygon is always a closed figure of its own, even when a figure is open.
        AddFigure(*p, PolygonPath(ToPoints(points, count), false));
        return Ok;
    });
}

Status AddArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    GP_OBJECT(PathObject, p, path);
    // Only the box is checked, not the angles; the arc then joins the open figure as AddBeziers
    // does.
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    return Guard([&] {
        p->AddBeziers(ArcPoints(x, y, width, height, startAngle, sweepAngle));
        return Ok;
    });
}

} // namespace

Status GdipCreatePath(GpFillMode fillMode, GpPath** path) {
    GP_STARTED();
    if (!path || !ValidFillMode(fillMode))
        return InvalidParameter;
    return Guard([&] {
        gp::Path p;
        p.winding = fillMode == FillModeWinding;
        *path = NewPath(std::move(p));
        return Ok;
    });
}

Status GdipCreatePath2(const GpPointF* points, const BYTE* types, INT count, GpFillMode fillMode,
                       GpPath** path) {
    return CreatePath2(points, types, count, fillMode, path);
}

Status GdipCreatePath2I(const GpPoint* points, const BYTE* types, INT count, GpFillMode fillMode,
                        GpPath** path) {
    return CreatePath2(points, types, count, fillMode, path);
}

Status GdipClonePath(GpPath* path, GpPath** clone) {
    GP_OBJECT(PathObject, p, path);
    if (!clone)
        return InvalidParameter;
    return Guard([&] {
        // The copy includes startFigure, so the clone treats its last figure as open or closed
        // like the original.
        auto copy = std::make_unique<PathObject>(*p);
        *clone = Add<GpPath>(std::move(copy));
        return Ok;
    });
}

Status GdipDeletePath(GpPath* path) {
    GP_OBJECT(PathObject, p, path);
    RemoveEntry(path);
    return Ok;
}

Status GdipResetPath(GpPath* path) {
    GP_OBJECT(PathObject, p, path);
    p->path.points.clear();
    p->path.types.clear();
    // Reset also returns the fill mode to alternate and makes the next addition start a figure.
    p->path.winding = false;
    p->startFigure = true;
    return Ok;
}

Status GdipGetPointCount(GpPath* path, INT* count) {
    GP_OBJECT(PathObject, p, path);
    if (!count)
        return InvalidParameter;
    *count = static_cast<INT>(p->path.points.size());
    return Ok;
}

Status GdipGetPathPoints(GpPath* path, GpPointF* points, INT count) {
    GP_OBJECT(PathObject, p, path);
    if (!points || count <= 0)
        return InvalidParameter;
    // The buffer must hold every point; a larger count is fine, a smaller one fails: 13 points
    // with count 10 give InsufficientBuffer. A nonpositive count is invalid even for an empty
    // path.
    if (static_cast<size_t>(count) < p->path.points.size())
        return InsufficientBuffer;
    for (size_t i = 0; i < p->path.points.size(); ++i)
        points[i] = {p->path.points[i].x, p->path.points[i].y};
    return Ok;
}

Status GdipGetPathPointsI(GpPath* path, GpPoint* points, INT count) {
    GP_OBJECT(PathObject, p, path);
    if (!points || count <= 0)
        return InvalidParameter;
    if (static_cast<size_t>(count) < p->path.points.size())
        return InsufficientBuffer;
    // Coordinates are rounded half away from zero: 2.5 becomes 3 and −2.5 becomes −3.
    for (size_t i = 0; i < p->path.points.size(); ++i)
        points[i] = {static_cast<INT>(std::lround(p->path.points[i].x)),
                     static_cast<INT>(std::lround(p->path.points[i].y))};
    return Ok;
}

Status GdipGetPathTypes(GpPath* path, BYTE* types, INT count) {
    GP_OBJECT(PathObject, p, path);
    if (!types || count <= 0)
        return InvalidParameter;
    if (static_cast<size_t>(count) < p->path.types.size())
        return InsufficientBuffer;
    // Type bytes are copied with their flags, such as Close.
    std::copy(p->path.types.begin(), p->path.types.end(), types);
    return Ok;
}

Status GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
    GP_OBJECT(PathObject, p, path);
    if (!fillMode)
        return InvalidParameter;
    *fillMode = p->path.winding ? FillModeWinding : FillModeAlternate;
    return Ok;
}

Status GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
    GP_OBJECT(PathObject, p, path);
    if (!ValidFillMode(fillMode))
        return InvalidParameter;
    p->path.winding = fillMode == FillModeWinding;
    return Ok;
}

Status GdipStartPathFigure(GpPath* path) {
    GP_OBJECT(PathObject, p, path);
    p->startFigure = true;
    return Ok;
}

Status GdipClosePathFigure(GpPath* path) {
    GP_OBJECT(PathObject, p, path);
    p->CloseFigure();
    return Ok;
}

Status GdipClosePathFigures(GpPath* path) {
    GP_OBJECT(PathObject, p, path);
    auto& types = p->path.types;
    // A point ends a figure when it is the last or the next point is a Start, so every figure, the
    // open one included, gets Close on its last point.
    for (size_t i = 0; i < types.size(); ++i)
        if (i + 1 == types.size() || (types[i + 1] & PathPointTypePathTypeMask) == Start)
            types[i] |= Close;
    p->startFigure = true;
    return Ok;
}

Status GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen) {
    GP_OBJECT(PathObject, p, path);
    if (!bounds)
        return InvalidParameter;
    // A null matrix or pen means none; a non-null handle that does not resolve is rejected.
    MatrixObject* m = Find<MatrixObject>(matrix);
    PenObject* penObject = Find<PenObject>(pen);
    if ((matrix && !m) || (pen && !penObject))
        return InvalidParameter;
    // An empty path reports a zero rectangle without using matrix or pen.
    if (p->path.points.empty()) {
        *bounds = {0, 0, 0, 0};
        return Ok;
    }
    return Guard([&] {
        gp::Pen painted;
        if (penObject)
            painted = PaintPen(*penObject, nullptr);
        gp::RectF r = gp::PathBounds(p->path, m ? m->m : gp::Matrix{}, penObject ? &painted : nullptr);
        *bounds = {r.x, r.y, r.width, r.height};
        return Ok;
    });
}

Status GdipGetPathWorldBoundsI(GpPath* path, GpRect* bounds, const GpMatrix* matrix, const GpPen* pen) {
    // Only once Started() is a null bounds rejected here; otherwise the float version runs on a
    // local rectangle and decides the status.
    if (!bounds && Started())
        return InvalidParameter;
    GpRectF r{};
    Status status = GdipGetPathWorldBounds(path, &r, matrix, pen);
    if (status == Ok) {
        // Left and top are floored and the far edges ceiled so the integer rectangle covers the
        // float one: X 1.2 and Width 3.5 give left 1, right 5, width 4.
        INT left = static_cast<INT>(std::floor(r.X)), top = static_cast<INT>(std::floor(r.Y));
        *bounds = {left, top, static_cast<INT>(std::ceil(r.X + r.Width)) - left,
                   static_cast<INT>(std::ceil(r.Y + r.Height)) - top};
    }
    return status;
}

Status GdipTransformPath(GpPath* path, GpMatrix* matrix) {
    GP_OBJECT(PathObject, p, path);
    // A null matrix leaves the path as it is and succeeds.
    if (!matrix)
        return Ok;
    MatrixObject* m = Find<MatrixObject>(matrix);
    if (!m)
        return InvalidParameter;
    // Every point is mapped in place; types, flags and fill mode are unchanged.
    for (gp::PointF& point : p->path.points)
        point = m->m.Map(point);
    return Ok;
}

Status GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics, BOOL* result) {
    GP_OBJECT(PathObject, p, path);
    if (!result)
        return InvalidParameter;
    // The graphics argument is not consulted; the point is tested in the path's own coordinates.
    return Guard([&] {
        *result = gp::PathContains(p->path, {x, y}) ? TRUE : FALSE;
        return Ok;
    });
}

Status GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen, GpGraphics* graphics,
                                     BOOL* result) {
    GP_OBJECT(PathObject, p, path);
    PenObject* penObject = Find<PenObject>(pen);
    // A pen is required here; it is resolved without graphics, so widths in other units use a page
    // factor of 1.
    if (!penObject || !result)
        return InvalidParameter;
    return Guard([&] {
        *result = gp::PathOutlineContains(p->path, PaintPen(*penObject, nullptr), {x, y}) ? TRUE : FALSE;
        return Ok;
    });
}

Status GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
    // A single segment goes through AddLine2, so it joins the open figure like any line list.
    GpPointF points[2] = {{x1, y1}, {x2, y2}};
    return AddLine2(path, points, 2);
}

Status GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2) {
    GpPoint points[2] = {{x1, y1}, {x2, y2}};
    return AddLine2(path, points, 2);
}

Status GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
    return AddLine2(path, points, count);
}

Status GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count) {
    return AddLine2(path, points, count);
}

Status GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                      REAL sweepAngle) {
    return AddArc(path, x, y, width, height, startAngle, sweepAngle);
}

Status GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
    return AddArc(path, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                  static_cast<REAL>(height), startAngle, sweepAngle);
}

Status GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                         REAL y4) {
    GpPointF points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return AddBeziers(path, points, 4);
}

Status GdipAddPathBezierI(GpPath* path, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
    GpPoint points[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return AddBeziers(path, points, 4);
}

Status GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
    return AddBeziers(path, points, count);
}

Status GdipAddPathBeziersI(GpPath* path, const GpPoint* points, INT count) {
    return AddBeziers(path, points, count);
}

Status GdipAddPathCurve(GpPath* path, const GpPointF* points, INT count) {
    // Tension 0.5 is the value used by the calls without a tension argument.
    return AddCurve(path, points, count, 0.5f);
}

Status GdipAddPathCurveI(GpPath* path, const GpPoint* points, INT count) {
    return AddCurve(path, points, count, 0.5f);
}

Status GdipAddPathCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension) {
    return AddCurve(path, points, count, tension);
}

Status GdipAddPathCurve2I(GpPath* path, const GpPoint* points, INT count, REAL tension) {
    return AddCurve(path, points, count, tension);
}

Status GdipAddPathClosedCurve(GpPath* path, const GpPointF* points, INT count) {
    return GdipAddPathClosedCurve2(path, points, count, 0.5f);
}

Status GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, INT count, REAL tension) {
    GP_OBJECT(PathObject, p, path);
    if (!points || count < 3)
        return InvalidParameter;
    return Guard([&] {
        // A closed curve always starts a figure of its own; the wrapped spline ends back on the
        // first point and CloseFigure marks that last point.
        p->startFigure = true;
        p->AddBeziers(CurvePoints(ToPoints(points, count), tension, true));
        p->CloseFigure();
        return Ok;
    });
}

Status GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
    GP_OBJECT(PathObject, p, path);
    // No size check here, unlike arcs and pies, so empty or negative rectangles are still added as
    // four points.
    return Guard([&] {
        AddFigure(*p, RectanglePath(x, y, width, height));
        return Ok;
    });
}

Status GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height) {
    return GdipAddPathRectangle(path, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                                static_cast<REAL>(height));
}

Status GdipAddPathRectangles(GpPath* path, const GpRectF* rects, INT count) {
    GP_OBJECT(PathObject, p, path);
    if (!rects || count < 1)
        return InvalidParameter;
    return Guard([&] {
        // Each rectangle becomes a closed figure of its own, in array order.
        for (INT i = 0; i < count; ++i)
            AddFigure(*p, RectanglePath(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
        return Ok;
    });
}

Status GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
    GP_OBJECT(PathObject, p, path);
    return Guard([&] {
        // Ellipses of any size, zero included, are added as a 13-point closed figure.
        AddFigure(*p, EllipsePath(x, y, width, height));
        return Ok;
    });
}

Status GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height) {
    return GdipAddPathEllipse(path, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                              static_cast<REAL>(height));
}

Status GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                      REAL sweepAngle) {
    GP_OBJECT(PathObject, p, path);
    // Pies need a positive box, as arcs do.
    if (width <= 0 || height <= 0)
        return InvalidParameter;
    return Guard([&] {
        AddFigure(*p, PiePath(x, y, width, height, startAngle, sweepAngle));
        return Ok;
    });
}

Status GdipAddPathPieI(GpPath* path, INT x, INT y, INT width, INT height, REAL startAngle, REAL sweepAngle) {
    return GdipAddPathPie(path, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                          static_cast<REAL>(height), startAngle, sweepAngle);
}

Status GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count) {
    return AddPolygon(path, points, count);
}

Status GdipAddPathPolygonI(GpPath* path, const GpPoint* points, INT count) {
    return AddPolygon(path, points, count);
}

Status GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect) {
    GP_OBJECT(PathObject, p, path);
    PathObject* other = Find<PathObject>(addingPath);
    if (!other)
        return InvalidParameter;
    return Guard([&] {
        gp::Path adding = other->path; // a copy: the two may be the same path
        for (size_t i = 0; i < adding.points.size(); ++i) {
            std::uint8_t type = adding.types[i];
            // With connect and an open figure, the first added point becomes a Line with its flag
            // bits kept, so the added path's first figure continues the open one; otherwise types
            // are copied unchanged.
            if (i == 0 && connect && !p->startFigure)
                type = static_cast<std::uint8_t>((type & ~PathPointTypePathTypeMask) | Line);
            p->path.points.push_back(adding.points[i]);
            p->path.types.push_back(type);
        }
        // The pending state then follows the last added point: a Close means the next addition
        // starts a figure, an open end is continued. An empty added path leaves it as it was.
        p->startFigure = adding.types.empty() ? p->startFigure : (adding.types.back() & Close) != 0;
        return Ok;
    });
}
