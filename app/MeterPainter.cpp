// SPDX-License-Identifier: MIT
#include "app/MeterPainter.h"

#include "platform/qt/Canvas.h"
#include "settings/Figures.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QString>

#include <algorithm>

namespace {
const QColor kUsedColor(255, 153, 153);
const QColor kFreeColor(153, 255, 153);
constexpr int kTextInset = 3;
// The least room between the two figures of one image: the inset they keep
// from the edges.
constexpr int kFigureGap = kTextInset;
// The narrowest stretch tried; two 14-digit figures fit the 137-pixel images
// well before it.
constexpr int kNarrowestStretch = 25;

// Width of text as the canvas lays it out: the sum of its characters'
// advances.
int Advances(const QFontMetrics& metrics, const QString& text)
{
    int width = 0;
    for (QChar c : text)
        width += metrics.horizontalAdvance(c);
    return width;
}

int Room(int width)
{
    return width - 2 * kTextInset - kFigureGap;
}

// Only figures that do not stand apart in the canvas's face change it; at the
// usual sizes the glyph widths at hand decide and nothing more is measured.
void FitFigures(Canvas& canvas, int width, const QString& left, const QString& right)
{
    if (canvas.TextWidth(left) + canvas.TextWidth(right) > Room(width))
        canvas.SetFont(meter::FiguresFace(canvas.Font(), width, left, right));
}
} // namespace

namespace meter {

QFont FiguresFace(const QFont& face, int width, const QString& left, const QString& right)
{
    // Measured on an image, as the canvas's glyphs are.
    QImage probe(1, 1, QImage::Format_RGB32);
    const auto needed = [&](const QFont& f) {
        const QFontMetrics metrics(f, &probe);
        return Advances(metrics, left) + Advances(metrics, right);
    };
    const int room = Room(width);
    const int full = needed(face);
    if (full <= room || room <= 0)
        return face;
    // From the stretch that would fit if widths scaled exactly, narrower until
    // they do; rounding of the advances may cost a step or two.
    QFont narrow = face;
    const int from = face.stretch() > 0 ? face.stretch() : 100;
    for (int stretch = std::max(kNarrowestStretch, from * room / full);; --stretch) {
        narrow.setStretch(stretch);
        if (stretch <= kNarrowestStretch || needed(narrow) <= room)
            return narrow;
    }
}

int FreePartEnd(int width, uint64_t value, uint64_t maximum)
{
    // With nothing to measure against (no swap) there is no free part; a value
    // above the maximum never draws past the frame.
    if (maximum == 0)
        return 1;
    const double share = value >= maximum ? 1.0 : static_cast<double>(value) / static_cast<double>(maximum);
    return static_cast<int>((width - 2) * share + 1);
}

void DrawMeter(Canvas& canvas, int width, int height, uint64_t value, uint64_t maximum)
{
    canvas.SetBrushStyle(Canvas::BrushStyle::Solid);
    canvas.Rectangle(0, 0, width, height);
    canvas.SetBrushColor(kUsedColor);
    canvas.FillRect(1, 1, width - 1, height - 1);
    canvas.SetBrushColor(kFreeColor);
    canvas.FillRect(1, 1, FreePartEnd(width, value, maximum), height - 1);
    canvas.SetBrushStyle(Canvas::BrushStyle::Clear);
    const QString free = QString::fromStdString(FormatFigure(value));
    const QString max = QString::fromStdString(FormatFigure(maximum));
    FitFigures(canvas, width, free, max);
    canvas.TextOut(kTextInset, kTextInset, free);
    canvas.TextOut(width - kTextInset - canvas.TextWidth(max), kTextInset, max);
}

void DrawDifferences(Canvas& canvas, int width, int64_t left, int64_t right)
{
    const QString leftText = QString::fromStdString(FormatDifference(left));
    const QString rightText = QString::fromStdString(FormatDifference(right));
    FitFigures(canvas, width, leftText, rightText);
    canvas.TextOut(kTextInset, kTextInset, leftText);
    canvas.TextOut(width - kTextInset - canvas.TextWidth(rightText), kTextInset, rightText);
}

} // namespace meter
