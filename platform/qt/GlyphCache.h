// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <cstddef>
#include <vector>

// The figures are drawn at every reading, and shaping text costs far more
// than reading the figures. The characters of a figure are drawn once per
// font and device pixel ratio and copied into place afterwards; any other
// text is drawn as usual.
class GlyphCache {
public:
    // The cache of a font at a device pixel ratio, made on first use.
    static const GlyphCache& For(const QFont& font, qreal devicePixelRatio = 1.0);

    GlyphCache(const QFont& font, qreal devicePixelRatio);

    // True when every character of text is a cached one.
    bool Covers(const QString& text) const;
    // Widths and heights are logical pixels, the same at every ratio, so that
    // the figures stand where they stand at 1x.
    int Width(const QString& text) const; // only for covered text
    int Ascent() const { return ascent_; }
    int Height() const { return height_; }
    // Draws covered text with its cell's top-left at (x, y), logical pixels.
    void Draw(QPainter& painter, int x, int y, const QString& text) const;

private:
    static constexpr int kPad = 4; // room for glyphs reaching past their cell
    int Index(QChar c) const;
    // The image the painter draws on when the glyphs can be blended into its
    // pixels directly, with the result drawImage would give; else null.
    QImage* DirectTarget(QPainter& painter) const;
    void Blend(QImage& target, int x, int y, size_t glyph) const;

    // A pixel of a glyph that is not transparent, at its device position in
    // the glyph's image.
    struct InkPixel {
        int x;
        int y;
        QRgb value;
    };

    std::array<QImage, 12> images_;
    std::array<QRect, 12> ink_{};                  // bounds of each glyph's ink pixels
    std::array<std::vector<InkPixel>, 12> pixels_; // only those, row by row
    // Each glyph's ink box already blended over a plain background colour:
    // the figures stand on two or three colours, and copying the box is a
    // fraction of blending it.
    struct Stamp {
        QRgb background;
        std::vector<QRgb> pixels; // the ink box, row by row
    };
    static constexpr size_t kStampsPerGlyph = 4;
    mutable std::array<std::vector<Stamp>, 12> stamps_;
    const Stamp* StampOn(size_t glyph, QRgb background) const;
    std::array<int, 12> advances_{};
    int scale_ = 0; // the whole-number device pixel ratio, 0 for any other
    int ascent_ = 0;
    int height_ = 0;
};
