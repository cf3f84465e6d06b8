// The Qt side of realised fonts, shared by the backend's font and drawing files only; never included
// outside platform/backend.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRawFont>
#include <QVector>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/fonts.h"

namespace backend {

// Characters a symbol face draws at letter code points, mapped to the same pictures in an installed face.
struct SymbolMap;

class Font {
public:
    FontRequest request;
    FontMetrics metrics;
    std::u16string installedFace;
    QFont qtFont;
    QRawFont rawFont;
    const SymbolMap* symbols = nullptr;

    // Glyph index and advance of each UTF-16 unit; surrogate pairs give their glyph on the first unit
    // and glyph 0 with advance 0 on the second.
    void Shape(std::u16string_view text, QVector<quint32>* glyphs, std::vector<int>* advances) const;

    // The coverage of one glyph drawn upright at a whole-pixel baseline origin, exactly as QPainter
    // draws it on RGB32 pixels: 0 leaves a pixel alone, 255 sets it to the ink, and the values between
    // blend linearly. Made at first use and kept for the font's life; pointers to it stay valid. A glyph
    // larger than LargestKeptGlyph either way is not kept: its mask holds only where its ink may lie
    // (partial is set, coverage is empty), and a drawing captures the part it shows with CapturePart.
    static constexpr int LargestKeptGlyph = 512;
    struct GlyphMask {
        int left = 0; // of the coverage box, from the origin
        int top = 0;  // of the coverage box, from the baseline (negative above it)
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage; // width * height, row by row
        // Per row, the columns from the first to past the last covered pixel (both 0 for a bare row),
        // so that drawing walks only the ink.
        struct Span {
            std::uint16_t from = 0;
            std::uint16_t to = 0;
        };
        std::vector<Span> spans;
        bool partial = false; // too large to keep: the box above bounds the ink, and CapturePart draws it
        quint32 glyph = 0;    // the glyph, for CapturePart
        // Tells a kept mask from every other for as long as the process runs (masks go with their fonts,
        // and a new one may take an old one's address); 0 for a mask made for one drawing.
        std::uint64_t serial = 0;
    };
    // The mask of each UTF-16 unit's glyph, as Shape gives the glyphs, in one pass under one lock; glyph
    // 0 (drawn as nothing) gives null.
    void MasksOf(std::u16string_view text, std::vector<const GlyphMask*>& masks) const;
    // The mask of one glyph of the face, as a shaper gave it; null for glyph 0.
    const GlyphMask* MaskOfGlyph(quint32 glyph) const;
    // The coverage of the part of a glyph within area (relative to its origin), made for one drawing and
    // not kept; empty when it has no ink there or its image cannot be made.
    GlyphMask CapturePart(quint32 glyph, const QRect& area) const;

private:
    struct Glyph {
        quint32 index = 0;
        int advance = -1; // -1 until measured
    };
    // Under FMutex. A character below 256 once measured is answered from its slot without a call; its
    // advance is stored last, so that measuring a line may read the slots without the lock.
    Glyph Lookup(char32_t c) const {
        if (c < FLatin.size() && FLatin[c].advance >= 0)
            return FLatin[c];
        return Measure(c);
    }
    Glyph Measure(char32_t c) const;
    GlyphMask Capture(quint32 glyph) const;
    // Draws the glyph in white on black over the top-left width x height of canvas, with its origin at
    // (-left, -top).
    void PaintGlyph(QImage& canvas, quint32 glyph, int left, int top, int width, int height) const;

    mutable std::mutex FMutex;
    mutable std::array<Glyph, 256> FLatin{};
    // The mask of each character below 256 once drawn (null until then, and for glyph 0): most text is
    // drawn from these few, so they are not looked up again by glyph, nor under the lock.
    mutable std::array<const GlyphMask*, 256> FLatinMasks{};
    mutable std::unordered_map<char32_t, Glyph> FOthers;
    const GlyphMask& MaskLocked(quint32 glyph) const;

    // Indexed by glyph; a slot stays empty until its glyph is drawn. Masks never move once made.
    mutable std::vector<std::unique_ptr<GlyphMask>> FMasks;
    // Where glyphs are drawn to be captured, kept (under FMutex) with the painting engine an image makes
    // the first time it is painted on: a new image per glyph costs more than drawing the glyph.
    mutable QImage FCanvas;
};

struct TextRun;

// The glyphs of a run as Qt draws them, with the run's origin at origin: one glyph run for each font
// the run uses, without the glyph 0 of control characters and of the second halves of pairs.
QList<QGlyphRun> GlyphRunsOf(const TextRun& run, QPoint origin);

} // namespace backend
