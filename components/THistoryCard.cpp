// SPDX-License-Identifier: MIT
#include "components/THistoryCard.h"

#include "components/CardLayout.h"
#include "platform/qt/FontChoice.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const QColor kBackground(0xFF, 0xFF, 0xFF);
const QColor kEdge(0x80, 0x80, 0x80);
const QColor kGraphFrame(0xA0, 0xA0, 0xA0);
const QColor kGrid(0xE4, 0xE4, 0xE4);
const QColor kText(0x00, 0x00, 0x00);
const QColor kQuietText(0x40, 0x40, 0x40);
const QColor kLimit(0xC0, 0x00, 0x00);
constexpr int kAnchorGap = 4; // between the card and what it is beside
constexpr qreal kSeriesWidth = 2;

// The low bound wins when the bounds cross: Clamped(5, 10, 8) gives 10.
int Clamped(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// The screen the anchor lies on: the one holding its centre, else the one it
// overlaps most, else the primary one.
QScreen* ScreenOf(const QRect& anchor)
{
    // screenAt returns null when the centre lies off every screen.
    if (QScreen* screen = QGuiApplication::screenAt(anchor.center()))
        return screen;
    QScreen* best = QGuiApplication::primaryScreen();
    // Starting at zero area, only a screen that really overlaps the anchor replaces the primary
    // one. The primary one may itself be null, which ShowBeside checks.
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(anchor);
        const qint64 area = qint64{common.width()} * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// One series as runs of lines through its points in the graph's area: a
// point that is not a number breaks the line, values beyond the top stay at
// the top.
std::vector<QPolygonF> SeriesRuns(const CardSeries& series, const CardContent& content, const QRectF& area)
{
    // Starts with one empty run. A gap opens a new run only after a non-empty one, so repeated
    // gaps leave no empty runs between, though the last run can end empty.
    std::vector<QPolygonF> runs(1);
    for (const auto& [before, value] : series.Points) {
        if (!std::isfinite(before) || !std::isfinite(value)) {
            if (!runs.back().isEmpty())
                runs.emplace_back();
            continue;
        }
        // Values below zero sit on the bottom edge and values above ValueMax on the top.
        const double fraction = std::clamp(value / content.ValueMax, 0.0, 1.0);
        // With SpanSeconds 60, a point with before = -15 lies at 45/60, three quarters across. x
        // is not limited here; the clip in paintEvent hides points outside.
        runs.back() << QPointF(area.left() + (before + content.SpanSeconds) / content.SpanSeconds * area.width(),
                               area.top() + area.height() - fraction * area.height());
    }
    return runs;
}
} // namespace

THistoryCard::THistoryCard(QWidget* parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
{
    // A card only shows: the window under the pointer keeps the focus, the
    // activation and the pointer's hover.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFont(UiGothicFont());
    Relayout();
}

void THistoryCard::SetContent(const CardContent& content)
{
    Content_ = content;
    Relayout();
}

void THistoryCard::ShowBeside(const QRect& anchorGlobal)
{
    // Kept so that Relayout can place the card again after its content or font changes.
    Anchor_ = anchorGlobal;
    QScreen* screen = ScreenOf(anchorGlobal);
    // No screen here means there is no primary screen either; the card is then left as it was.
    if (!screen)
        return;
    setScreen(screen);
    const QRect available = screen->availableGeometry();
    setGeometry(PlaceBeside(sizeHint(), anchorGlobal, available));
    if (!isVisible())
        show();
}

QRect THistoryCard::PlaceBeside(const QSize& wanted, const QRect& anchor, const QRect& available)
{
    // The card is shrunk to the available area, which keeps lastX and lastY at or past the area's
    // left and top.
    const QSize size = wanted.boundedTo(available.size());
    const int w = size.width();
    const int h = size.height();
    // The last left and top that keep the card inside.
    const int lastX = available.left() + available.width() - w;
    const int lastY = available.top() + available.height() - h;
    const int right = anchor.left() + anchor.width() + kAnchorGap;
    const int left = anchor.left() - kAnchorGap - w;
    const int below = anchor.top() + anchor.height() + kAnchorGap;
    const int above = anchor.top() - kAnchorGap - h;
    // Beside the anchor, the card lines up with the anchor's top, held inside the area vertically.
    const int besideY = Clamped(anchor.top(), available.top(), lastY);
    const int besideX = Clamped(anchor.left(), available.left(), lastX);
    // The order of preference is right, left, below, then above. Example: an area 1920 wide, an
    // anchor at left 1800 with width 100, and a card 300 wide give right 1904, past lastX 1620, so
    // left 1496 is used.
    if (right <= lastX)
        return QRect(right, besideY, w, h);
    if (left >= available.left())
        return QRect(left, besideY, w, h);
    if (below <= lastY)
        return QRect(besideX, below, w, h);
    if (above >= available.top())
        return QRect(besideX, above, w, h);
    // No side has room: inside the screen over the anchor's edge.
    return QRect(Clamped(right, available.left(), lastX), besideY, w, h);
}

QRect THistoryCard::GraphArea() const
{
    return CardLayout(Content_, QFontMetricsF(font(), this)).Graph();
}

QSize THistoryCard::sizeHint() const
{
    return CardLayout(Content_, QFontMetricsF(font(), this)).Size();
}

void THistoryCard::Relayout()
{
    updateGeometry();
    // Anchor_ is invalid until the first ShowBeside; a hidden card is only resized and keeps its
    // place.
    if (isVisible() && Anchor_.isValid()) {
        ShowBeside(Anchor_);
    } else {
        resize(sizeHint());
    }
    update();
}

void THistoryCard::changeEvent(QEvent* event)
{
    // A font change alters the metrics the layout is measured with.
    if (event->type() == QEvent::FontChange)
        Relayout();
    QWidget::changeEvent(event);
}

void THistoryCard::paintEvent(QPaintEvent*)
{
    const CardLayout layout(Content_, QFontMetricsF(font(), this));
    QPainter painter(this);
    painter.setFont(font());
    painter.fillRect(rect(), kBackground);
    painter.setPen(QPen(kEdge, 1));
    // The half-pixel offset puts the one-pixel edge on pixel centres along the widget's outermost
    // rows and columns.
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));

    const int textFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (!Content_.Title.isEmpty()) {
        painter.setPen(kText);
        painter.drawText(layout.Title(), textFlags, Content_.Title);
    }

    const QRect graph = layout.Graph();
    // An empty graph area skips the grid, series, limit, time marks and legends; the title and
    // rows are still drawn.
    if (!graph.isEmpty()) {
        // Grid: quarters across, and a column at every time mark.
        painter.setPen(QPen(kGrid, 1));
        for (int quarter = 1; quarter < 4; ++quarter) {
            // With a graph height of 100, the lines fall at 25, 50 and 75 below the top.
            const int y = graph.top() + graph.height() * quarter / 4;
            painter.drawLine(QPointF(graph.left(), y + 0.5), QPointF(graph.left() + graph.width(), y + 0.5));
        }
        for (const CardLayout::TimeMark& mark : layout.TimeMarks()) {
            // Keeps a mark at the right end within the graph's last column instead of one past it.
            const int x = std::min(mark.X, graph.left() + graph.width() - 1);
            painter.drawLine(QPointF(x + 0.5, graph.top()), QPointF(x + 0.5, graph.top() + graph.height()));
        }
        painter.setPen(QPen(kGraphFrame, 1));
        painter.drawRect(QRectF(graph).adjusted(0.5, 0.5, -0.5, -0.5));

        // save and restore drop the clip and antialiasing again, so the limit line and the texts
        // after it are drawn without them.
        painter.save();
        painter.setClipRect(graph);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const CardSeries& series : Content_.Series) {
            painter.setPen(QPen(series.Color, kSeriesWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            for (const QPolygonF& run : SeriesRuns(series, Content_, QRectF(graph))) {
                // An empty run, such as one left after a trailing gap, draws nothing.
                if (run.size() == 1)
                    painter.drawPoint(run.front()); // a lone reading, as a dot
                else if (run.size() > 1)
                    painter.drawPolyline(run);
            }
        }
        painter.restore();

        // Drawn only for a set, finite limit between 0 and ValueMax. Example: ValueMax 200, Limit
        // 50, graph top 10 and height 100 give y = 10 + 100 - 25 = 85.
        if (Content_.Limit && std::isfinite(*Content_.Limit) && *Content_.Limit >= 0
            && *Content_.Limit <= Content_.ValueMax) {
            const int y = static_cast<int>(
                std::lround(graph.top() + graph.height() - *Content_.Limit / Content_.ValueMax * graph.height()));
            // A limit of 0 lands on top + height, one row past the graph; this keeps the line on
            // its last row.
            const int lineY = std::min(y, graph.top() + graph.height() - 1);
            QPen dashed(kLimit, 1, Qt::CustomDashLine);
            dashed.setDashPattern({4, 3});
            painter.setPen(dashed);
            painter.drawLine(QPointF(graph.left(), lineY + 0.5), QPointF(graph.left() + graph.width(), lineY + 0.5));
            if (!Content_.LimitCaption.isEmpty()) {
                // Above the line when it has room there, else under it.
                const QFontMetricsF metrics(font(), this);
                const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(Content_.LimitCaption))) + 1;
                const int captionY = lineY - layout.LineHeight() - 1 > graph.top() ? lineY - layout.LineHeight() - 1
                                                                                   : lineY + 2;
                const QRect caption(graph.left() + graph.width() - 4 - width, captionY, width, layout.LineHeight());
                // A strip one pixel wider on each side hides the grid and series under the
                // caption.
                painter.fillRect(caption.adjusted(-1, 0, 1, 0), kBackground);
                painter.setPen(kLimit);
                painter.drawText(caption, textFlags, Content_.LimitCaption);
            }
        }

        painter.setPen(kQuietText);
        for (const CardLayout::TimeMark& mark : layout.TimeMarks()) {
            const int width = graph.width();
            // Each label box is as wide as the graph and centred on the mark. A left-aligned mark
            // starts its box at X; a right-aligned one ends its last pixel at X - 1.
            QRect box(mark.X - width / 2, layout.TimeMarksTop(), width, layout.LineHeight());
            if (mark.Align & Qt::AlignLeft)
                box.moveLeft(mark.X);
            else if (mark.Align & Qt::AlignRight)
                box.moveRight(mark.X - 1);
            painter.drawText(box, int(mark.Align) | Qt::AlignVCenter | Qt::TextSingleLine, mark.Text);
        }
        const auto& legends = layout.Legends();
        for (std::size_t i = 0; i < legends.size() && i < Content_.Series.size(); ++i) {
            // A series without legend text gets neither a swatch nor a name.
            if (legends[i].Text.isEmpty())
                continue;
            painter.fillRect(legends[i].Swatch, Content_.Series[i].Color);
            painter.setPen(kText);
            painter.drawText(legends[i].Text, textFlags, Content_.Series[i].Name);
        }
    }

    const auto& rows = layout.Rows();
    // Only rows present in both lists are drawn, each caption in the quieter colour before its
    // text.
    for (std::size_t i = 0; i < rows.size() && i < Content_.Rows.size(); ++i) {
        painter.setPen(kQuietText);
        painter.drawText(rows[i].Caption, textFlags, Content_.Rows[i].Caption);
        painter.setPen(kText);
        painter.drawText(rows[i].Text, textFlags, Content_.Rows[i].Text);
    }
}
