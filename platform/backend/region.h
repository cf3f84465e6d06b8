// Points, rectangles and regions of device pixels, for the GDI layer: clipping and the region calls.
#pragma once

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace backend {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// Right and bottom are outside the rectangle.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Clipping a rectangle is what a paint does most, cell by cell, so it is inline.
    Rect Intersected(const Rect& other) const {
        Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom)};
        return r.Empty() ? Rect{} : r;
    }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Every pixel a shape can name: the shapes below are scanned within it unless told a smaller part.
inline constexpr Rect AllPixels{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};

// The rectangles of a region. Most regions are one rectangle (a clip box, a cell, a fill), and that one is
// kept in place: making, copying and intersecting such regions, which a paint does per cell, takes no
// memory from the heap.
class RectList {
public:
    RectList() = default;
    RectList(const RectList& other) = default;
    RectList(RectList&& other) noexcept
        : FOne(other.FOne), FMany(std::move(other.FMany)), FSize(std::exchange(other.FSize, 0)) {}
    RectList& operator=(const RectList& other) = default;
    RectList& operator=(RectList&& other) noexcept {
        FOne = other.FOne;
        FMany = std::move(other.FMany);
        FSize = std::exchange(other.FSize, 0);
        return *this;
    }

    bool empty() const { return FSize == 0; }
    size_t size() const { return FSize; }
    Rect* data() { return FSize > 1 ? FMany.data() : &FOne; }
    const Rect* data() const { return FSize > 1 ? FMany.data() : &FOne; }
    Rect* begin() { return data(); }
    Rect* end() { return data() + FSize; }
    const Rect* begin() const { return data(); }
    const Rect* end() const { return data() + FSize; }
    Rect& operator[](size_t i) { return data()[i]; }
    const Rect& operator[](size_t i) const { return data()[i]; }
    Rect& front() { return data()[0]; }
    const Rect& front() const { return data()[0]; }
    Rect& back() { return data()[FSize - 1]; }
    const Rect& back() const { return data()[FSize - 1]; }

    void reserve(size_t n) {
        if (n > 1)
            FMany.reserve(n);
    }
    // Replaces the rectangles with a copy of these, taking memory only when there are two or more.
    void assign(std::span<const Rect> rects) {
        FSize = rects.size();
        if (FSize == 1)
            FOne = rects.front();
        else if (FSize > 1)
            FMany.assign(rects.begin(), rects.end());
    }
    void push_back(const Rect& rect) {
        if (FSize == 0) {
            FOne = rect;
        } else {
            if (FSize == 1) {
                FMany.clear();
                FMany.push_back(FOne);
            }
            FMany.push_back(rect);
        }
        ++FSize;
    }
    bool operator==(const RectList& other) const {
        return std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    Rect FOne;
    std::vector<Rect> FMany; // every rectangle once there are two or more
    size_t FSize = 0;
};

// A set of pixels as non-overlapping rectangles in bands from top to bottom and left to right within a
// band, so that two regions of the same pixels have the same rectangles. The rectangles of a band share its
// top and bottom; no two of them touch (they would be one), and a band never lies right on top of one with
// the same left and right edges (the two would be one band). The set operations give this form, or one of
// their operands as it is where the result is that operand; a region clipped to a rectangle or built from
// rows may have bands that could be joined, and compares equal all the same.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& rect) {
        if (!rect.Empty())
            FRects.push_back(rect);
    }
    // The shapes give their pixels inside within only, and cost what lies there: a painter passes what
    // it can show (its surface and clip), so that a shape far larger than that is not scanned whole.
    static Region Ellipse(const Rect& bounds, const Rect& within = AllPixels);
    static Region RoundRect(const Rect& bounds, int ellipseWidth, int ellipseHeight,
                            const Rect& within = AllPixels);
    // Polygons with the pixel-centre rule of GDI fills, where pixel (x, y) is inside when the point
    // (x, y) is (left and top edges in, right and bottom ones out); winding selects the non-zero rule.
    static Region Polygons(std::span<const Point> points, std::span<const int> counts, bool winding,
                           const Rect& within = AllPixels);
    // Rectangles one row high, in any order and not overlapping.
    static Region FromRows(std::vector<Rect> rows);

    bool Empty() const { return FRects.empty(); }
    std::span<const Rect> Rects() const { return {FRects.data(), FRects.size()}; }
    Rect Bounds() const;
    bool Contains(int x, int y) const;
    bool Intersects(const Rect& rect) const;

    Region United(const Region& other) const;
    Region Intersected(const Region& other) const;
    Region Intersected(const Rect& rect) const;
    Region Subtracted(const Region& other) const;
    // The region less every one of the rectangles, which may overlap: one pass over the region, where
    // subtracting them one at a time would go over it again for each.
    Region Subtracted(std::span<const Rect> rects) const;
    Region Xored(const Region& other) const;
    void Offset(int dx, int dy);

    // Same pixels, however the rectangles are cut.
    bool operator==(const Region& other) const;

private:
    static Region RectLessRect(const Rect& rect, const Rect& cut);

    RectList FRects;
    friend struct RegionAccess;
};

} // namespace backend
