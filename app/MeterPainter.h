// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

#include <cstdint>

class Canvas;

// How a reading looks on the 137 x 17 images: a framed bar with the free part
// green over the light red of the used part and the two figures on it, and the
// two differences at the left and right of a difference row. Sizes are
// logical pixels. Two figures too wide to stand apart in the canvas's face
// are both written in a narrower stretch of it.
namespace meter {
void DrawMeter(Canvas& canvas, int width, int height, uint64_t value, uint64_t maximum);
// The difference row's brush must already be the panel colour.
void DrawDifferences(Canvas& canvas, int width, int64_t left, int64_t right);
// The face two figures are written in on an image of this width: the given
// one when they stand whole and apart in it, else the widest narrower stretch
// of it in which they do.
QFont FiguresFace(const QFont& face, int width, const QString& left, const QString& right);
// Width in pixels of the free part, counted from x = 1.
int FreePartEnd(int width, uint64_t value, uint64_t maximum);
} // namespace meter
