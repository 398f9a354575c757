// SPDX-License-Identifier: MIT
// Checks of the drawn figures that share no code with the drawing: a pixel
// scan of each image the window drew for where its two figures begin and
// end, and the cached glyphs against Qt's own text drawing in the same face.
// Under a scale factor of 2 the scans run over device pixels.
#include "FormFixture.h"

#include "app/MeterPainter.h"
#include "platform/ProcMemorySource.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/TImageControl.h"
#include "settings/SettingsRegistry.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>

#include <string>

namespace {

// The first and last device columns holding text inside the image's frame
// (one logical pixel in from every edge); -1 when there is none. Rows 1 and 2
// lie above the text, so a pixel of text is one that differs from row 1 of
// its column: the bar's red or green there, or the panel's colour.
std::pair<int, int> InkColumns(const QImage& image)
{
    const int s = qRound(image.devicePixelRatio());
    int first = -1;
    int last = -1;
    for (int x = s; x < image.width() - s; ++x) {
        for (int y = 3 * s; y < image.height() - s; ++y) {
            if (image.pixel(x, y) != image.pixel(x, s)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// Logical advance of each character, as the figures are laid out.
int Advance(const QFont& font, QChar c)
{
    QImage probe(1, 1, QImage::Format_RGB32);
    return QFontMetrics(font, &probe).horizontalAdvance(c);
}

int Advances(const QFont& font, const QString& text)
{
    int width = 0;
    for (QChar c : text)
        width += Advance(font, c);
    return width;
}

// Ink columns, in device pixels, of text that Qt draws character by
// character from logical x, on white at ratio s.
std::pair<int, int> QtInk(const QFont& font, const QString& text, int x, int s, int width)
{
    QImage image(width * s, 17 * s, QImage::Format_RGB32);
    image.setDevicePixelRatio(s);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int ascent = QFontMetrics(font, &image).ascent();
        for (QChar c : text) {
            painter.drawText(x, 3 + ascent, QString(c));
            x += Advance(font, c);
        }
    }
    int first = -1;
    int last = -1;
    for (int column = 0; column < image.width(); ++column)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(column, y) != qRgb(255, 255, 255)) {
                if (first < 0)
                    first = column;
                last = column;
                break;
            }
    return {first, last};
}

// At scale 2 the figures are drawn at that size, not doubled from 1x: some
// 2 x 2 block of the text rows is not of one colour.
bool FinerThanLogicalPixels(const QImage& image)
{
    const int s = qRound(image.devicePixelRatio());
    if (s < 2)
        return true;
    for (int y = 3 * s; y + 1 < image.height() - s; y += s)
        for (int x = s; x + 1 < image.width() - s; x += s)
            if (image.pixel(x, y) != image.pixel(x + 1, y) || image.pixel(x, y) != image.pixel(x, y + 1)
                || image.pixel(x, y) != image.pixel(x + 1, y + 1))
                return true;
    return false;
}

std::string Signed(int64_t value)
{
    return (value >= 0 ? "+" : "") + std::to_string(value);
}

struct Reading {
    const char* name;
    MemoryStatus first;
    MemoryStatus second; // the reading whose drawing is checked
    SwapStatus swap;
};

class DrawnFigures : public FormFixture, public ::testing::WithParamInterface<Reading> {};

// The text starts 3 pixels in from the left and ends 3 pixels in from the
// right: the left figure's ink begins at x 3 and the right figure's ends in
// column W - 4, each moved in by the glyph's own side bearing in this face
// (a "1" stands a pixel in from its cell).
TEST_P(DrawnFigures, FiguresStandThreePixelsInFromEitherSide)
{
    const Reading& c = GetParam();
    memory.next.Mem = c.first;
    memory.next.Swap = c.swap;
    TFormPLN& w = Create();
    memory.next.Mem = c.second;
    w.PmUpdateClick();

    // The figures in kilobytes, worked out here rather than by the program.
    const auto kb = [](uint64_t bytes) { return static_cast<int64_t>(bytes / 1024); };
    const auto change = [](uint64_t now, uint64_t before) { return static_cast<int64_t>(now - before) / 1024; };
    const uint64_t swapFree = c.swap.Total - c.swap.InUse;
    struct Expected {
        const char* image;
        std::string left;
        std::string right;
    };
    const Expected images[] = {
        {"ImageMem", std::to_string(kb(c.second.AvailPhys)), std::to_string(kb(c.second.TotalPhys))},
        {"ImageMemDiffe", Signed(change(c.second.AvailPhys, c.first.AvailPhys)),
         Signed(change(c.second.TotalPhys, c.first.TotalPhys))},
        {"ImageSwap", std::to_string(kb(swapFree)), std::to_string(kb(c.swap.Total))},
        {"ImageSwapDiffe", "+0", "+0"},
    };
    for (int i = 0; i < 4; ++i) {
        const Expected& e = images[i];
        SCOPED_TRACE(std::string(e.image) + " " + e.left + " " + e.right);
        const TImageControl& control = *w.Image(i);
        const QImage& image = control.Bitmap();
        const int s = qRound(control.devicePixelRatioF());
        const int width = control.width();
        ASSERT_EQ(image.size(), QSize(width * s, control.height() * s));
        // Where the first and the last character leave ink, each drawn alone
        // in its cell: 3 pixels in from the left, and ending 3 in from the
        // right.
        const QChar firstChar = QLatin1Char(e.left.front());
        const QChar lastChar = QLatin1Char(e.right.back());
        const int lead = QtInk(w.font(), QString(firstChar), 3, s, width).first;
        const int tail = QtInk(w.font(), QString(lastChar), width - 3 - Advance(w.font(), lastChar), s, width).second;
        const auto [first, last] = InkColumns(image);
        EXPECT_EQ(first, lead);
        EXPECT_EQ(last, tail) << "width " << image.width();
        EXPECT_TRUE(FinerThanLogicalPixels(image));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, DrawnFigures,
    ::testing::Values(
        Reading{"steady", {2'000'000, 8'000'000}, {2'000'000, 8'000'000}, {4'000'000, 1'000'000}},
        Reading{"falling",
                {3'000'000'000, 16'000'000'000},
                {1'000'000'000, 16'000'000'000},
                {8'000'000'000, 7'000'000'000}},
        Reading{"rising_beyond_32_bits", {1ull << 30, 64ull << 30}, {48ull << 30, 64ull << 30}, {64ull << 30, 0}},
        Reading{"ones_at_both_ends", {11'264'000, 1'025'024}, {11'264'000, 1'025'024}, {1'025'024, 0}},
        Reading{"nothing", {0, 0}, {0, 0}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both figures of every image whole and apart, in unit B, on a machine of
// 16 TiB (14 digits, 15 with a difference's sign) and on this machine: where
// they do not fit side by side in the face they are written in a narrower
// stretch of it, each where it would stand.
class FiguresInBytes : public FormFixture {
protected:
    void Check(TFormPLN& w, const std::array<std::pair<std::string, std::string>, 4>& figures)
    {
        for (int i = 0; i < 4; ++i) {
            const QString left = QString::fromStdString(figures[static_cast<size_t>(i)].first);
            const QString right = QString::fromStdString(figures[static_cast<size_t>(i)].second);
            SCOPED_TRACE(std::to_string(i) + ": " + left.toStdString() + " " + right.toStdString());
            const TImageControl& control = *w.Image(i);
            const int s = qRound(control.devicePixelRatioF());
            const int width = control.width();
            const QFont face = meter::FiguresFace(w.font(), width, left, right);
            // The narrower face only where the figures need it.
            if (Advances(w.font(), left) + Advances(w.font(), right) + 9 <= width) {
                EXPECT_EQ(face, w.font());
            }
            EXPECT_LE(Advances(face, left) + Advances(face, right) + 9, width);
            // Each figure alone, as Qt draws it in that face.
            const auto leftInk = QtInk(face, left, 3, s, width);
            const auto rightInk = QtInk(face, right, width - 3 - Advances(face, right), s, width);
            EXPECT_LT(leftInk.second + s, rightInk.first) << "the figures touch";
            EXPECT_GE(leftInk.first, s);
            EXPECT_LT(rightInk.second, (width - 1) * s);
            // The window's image: ink from the first figure's start to the
            // second's end, and none between the two.
            const QImage& image = control.Bitmap();
            const auto [first, last] = InkColumns(image);
            EXPECT_EQ(first, leftInk.first);
            EXPECT_EQ(last, rightInk.second);
            for (int x = leftInk.second + 1; x < rightInk.first; ++x)
                for (int y = 3 * s; y < image.height() - s; ++y)
                    ASSERT_EQ(image.pixel(x, y), image.pixel(x, s)) << "ink between the figures at " << x;
        }
    }

    void InBytes()
    {
        TCustomSet set;
        set.Unit = 0;
        SaveSetting(store, 100, 100, false, TExitState{}, set);
    }
};

TEST_F(FiguresInBytes, SixteenTebibytes)
{
    constexpr uint64_t kTotal = 16ull << 40; // 17592186044416
    InBytes();
    memory.next.Mem = {kTotal - 1, kTotal};
    memory.next.Swap = SwapStatus{kTotal, 1};
    TFormPLN& w = Create();
    // The first reading's differences are the whole figures.
    Check(w, {{{std::to_string(kTotal - 1), std::to_string(kTotal)},
               {"+" + std::to_string(kTotal - 1), "+" + std::to_string(kTotal)},
               {std::to_string(kTotal - 1), std::to_string(kTotal)},
               {"+" + std::to_string(kTotal - 1), "+" + std::to_string(kTotal)}}});
    // Differences of both signs at full width.
    memory.next.Mem = {0, kTotal};
    memory.next.Swap = SwapStatus{kTotal, kTotal};
    w.PmUpdateClick();
    Check(w, {{{"0", std::to_string(kTotal)},
               {"-" + std::to_string(kTotal - 1), "+0"},
               {"0", std::to_string(kTotal)},
               {"-" + std::to_string(kTotal - 1), "+0"}}});
}

TEST_F(FiguresInBytes, ThisMachine)
{
    const MemoryReading reading = ProcMemorySource().Read();
    InBytes();
    memory.next = reading;
    const uint64_t swapTotal = reading.Swap ? reading.Swap->Total : 4'000'000;
    const uint64_t swapFree = reading.Swap ? reading.Swap->Total - reading.Swap->InUse : 3'000'000;
    if (!reading.Swap)
        memory.next.Swap = SwapStatus{4'000'000, 1'000'000};
    TFormPLN& w = Create();
    const auto plus = [](uint64_t v) { return "+" + std::to_string(v); };
    Check(w, {{{std::to_string(reading.Mem.AvailPhys), std::to_string(reading.Mem.TotalPhys)},
               {plus(reading.Mem.AvailPhys), plus(reading.Mem.TotalPhys)},
               {std::to_string(swapFree), std::to_string(swapTotal)},
               {plus(swapFree), plus(swapTotal)}}});
}

// The figures are copied from glyphs drawn once; copied, they must look as
// Qt draws the same string in the same face.
TEST_F(DrawnFigures, CachedGlyphsMatchQtsTextDrawing)
{
    TFormPLN& w = Create();
    const QFont font = w.font();
    const int s = qRound(w.devicePixelRatioF());
    for (const char* text : {"0123456789", "+1234567", "-9876543210", "+0", "18446744073709551615"}) {
        SCOPED_TRACE(text);
        const QString string = QString::fromLatin1(text);
        QImage cached(240 * s, 20 * s, QImage::Format_RGB32);
        cached.setDevicePixelRatio(s);
        cached.fill(Qt::white);
        {
            Canvas canvas(cached, font);
            canvas.TextOut(3, 3, string);
        }
        QImage drawn(240 * s, 20 * s, QImage::Format_RGB32);
        drawn.setDevicePixelRatio(s);
        drawn.fill(Qt::white);
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(3, 3 + QFontMetrics(font, &drawn).ascent(), string);
        }
        EXPECT_EQ(cached, drawn);
    }
}

// On the bar the figures stand on green, on red, and across the edge between
// them: glyphs over one colour and glyphs over two must both look as Qt draws
// them.
TEST_F(DrawnFigures, CachedGlyphsMatchQtsTextDrawingAcrossTheBarsEdge)
{
    TFormPLN& w = Create();
    const QFont font = w.font();
    const int s = qRound(w.devicePixelRatioF());
    const auto background = [s](int edge) {
        QImage image(120 * s, 20 * s, QImage::Format_RGB32);
        image.setDevicePixelRatio(s);
        image.fill(QColor(255, 153, 153));
        QPainter(&image).fillRect(0, 0, edge, 20, QColor(153, 255, 153));
        return image;
    };
    for (int edge = 3; edge < 40; ++edge) {
        SCOPED_TRACE(edge);
        const QString string = QStringLiteral("+8901234567");
        QImage cached = background(edge);
        {
            Canvas canvas(cached, font);
            canvas.SetBrushStyle(Canvas::BrushStyle::Clear);
            canvas.TextOut(3, 3, string);
            canvas.TextOut(3, 3, string); // again over its own ink
        }
        QImage drawn = background(edge);
        {
            QPainter painter(&drawn);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(3, 3 + QFontMetrics(font, &drawn).ascent(), string);
            painter.drawText(3, 3 + QFontMetrics(font, &drawn).ascent(), string);
        }
        ASSERT_EQ(cached, drawn);
    }
}

} // namespace
