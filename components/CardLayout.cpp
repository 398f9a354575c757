// SPDX-License-Identifier: MIT
#include "components/CardLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kPadding = 6;    // inside the card's edge
constexpr int kSectionGap = 6; // between the title, the graph and the rows
constexpr int kGraphMinWidth = 260;
constexpr int kGraphHeight = 96;
constexpr int kColumnGap = 10; // between a row's caption and its text
constexpr int kRowGap = 2;
constexpr int kSwatchWidth = 14;
constexpr int kSwatchHeight = 3;
constexpr int kLegendGap = 12;
// The graph is widened by this much beyond the limit's caption, so the caption fits within the
// graph.
constexpr int kLimitCaptionRoom = 8; // the limit's caption sits inside the graph

// The room a text needs in the face: its advance rounded up, and a pixel
// more, as glyphs hinted for a denser screen may be a little wider.
int TextRoom(const QFontMetricsF& metrics, const QString& text)
{
    if (text.isEmpty())
        return 0;
    // For an advance of 57.2 pixels, the room is 58 + 1 = 59.
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 1;
}

// "-10分" for whole minutes, "-45秒" otherwise.
QString BeforeNow(int seconds)
{
    // Only whole minutes switch units: 600 gives "-10分", 90 gives "-90秒", 45 gives "-45秒".
    if (seconds % 60 == 0)
        return QStringLiteral("-%1分").arg(seconds / 60);
    return QStringLiteral("-%1秒").arg(seconds);
}

bool HasPoint(const CardContent& content)
{
    return std::any_of(content.Series.begin(), content.Series.end(),
                       [](const CardSeries& series) { return !series.Points.empty(); });
}
} // namespace

bool CardLayout::HasGraph(const CardContent& content)
{
    // A NaN or infinite top, a span of 0 or less, or series that all lack points (or no series at
    // all) means no graph, and then the layout reserves no room for the graph, its time marks or
    // its legend.
    return content.ValueMax > 0 && std::isfinite(content.ValueMax) && content.SpanSeconds > 0 && HasPoint(content);
}

CardLayout::CardLayout(const CardContent& content, const QFontMetricsF& metrics)
{
    // The height is rounded up so that lines stacked at whole-pixel steps never overlap.
    LineHeight_ = static_cast<int>(std::ceil(metrics.height()));
    const bool graph = HasGraph(content);

    // The widths first: the widest part sets the card's.
    int inner = 0;
    const int titleWidth = TextRoom(metrics, content.Title);
    inner = std::max(inner, titleWidth);

    std::vector<QString> markTexts;
    int legendWidth = 0;
    if (graph) {
        inner = std::max(inner, kGraphMinWidth);
        if (content.Limit)
            inner = std::max(inner, TextRoom(metrics, content.LimitCaption) + kLimitCaptionRoom);
        // The three marks are the span, half the span and now: a span of 600 gives "-10分", "-5分",
        // "今".
        markTexts = {BeforeNow(content.SpanSeconds), BeforeNow(content.SpanSeconds / 2), QStringLiteral("今")};
        // With an odd span, the integer half would label the wrong moment (45 gives 22 for a
        // column at 22.5 seconds). The text is cleared rather than removed, so index 1 still
        // matches the centre column below.
        if (content.SpanSeconds % 2 != 0)
            markTexts[1].clear();
        int marksWidth = 0;
        for (const QString& text : markTexts)
            marksWidth += TextRoom(metrics, text) + kLegendGap;
        inner = std::max(inner, marksWidth);
        for (const CardSeries& series : content.Series) {
            if (series.Name.isEmpty())
                continue;
            // The gap comes only between two named entries, never before the first one.
            if (legendWidth > 0)
                legendWidth += kLegendGap;
            legendWidth += kSwatchWidth + 4 + TextRoom(metrics, series.Name);
        }
        inner = std::max(inner, legendWidth);
    }

    int captionColumn = 0;
    int textColumn = 0;
    for (const CardRow& row : content.Rows) {
        captionColumn = std::max(captionColumn, TextRoom(metrics, row.Caption));
        textColumn = std::max(textColumn, TextRoom(metrics, row.Text));
    }
    // If no row has a caption, the texts start at the padding with no column gap.
    const int textX = kPadding + (captionColumn > 0 ? captionColumn + kColumnGap : 0);
    inner = std::max(inner, textX - kPadding + textColumn);

    // Then top to bottom.
    int y = kPadding;
    bool first = true;
    // The section gap goes only between parts that are present, never above the first one.
    auto section = [&] {
        if (!first)
            y += kSectionGap;
        first = false;
    };
    if (!content.Title.isEmpty()) {
        section();
        Title_ = QRect(kPadding, y, titleWidth, LineHeight_);
        y += LineHeight_;
    }
    if (graph) {
        section();
        Graph_ = QRect(kPadding, y, inner, kGraphHeight);
        // The 2-pixel gap separates the graph's bottom edge from the time-mark texts.
        y += kGraphHeight + 2;
        TimeMarksTop_ = y;
        const int columns[] = {Graph_.left(), Graph_.left() + Graph_.width() / 2, Graph_.left() + Graph_.width()};
        const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < 3; ++i) {
            if (!markTexts[i].isEmpty())
                TimeMarks_.push_back({markTexts[i], columns[i], aligns[i]});
        }
        y += LineHeight_;
        if (legendWidth > 0) {
            int x = kPadding;
            for (const CardSeries& series : content.Series) {
                if (series.Name.isEmpty()) {
                    // An unnamed series still gets an empty entry, so Legends_ stays index-aligned
                    // with content.Series.
                    Legends_.push_back({});
                    continue;
                }
                const int width = TextRoom(metrics, series.Name);
                const QRect swatch(x, y + (LineHeight_ - kSwatchHeight) / 2, kSwatchWidth, kSwatchHeight);
                Legends_.push_back({swatch, QRect(x + kSwatchWidth + 4, y, width, LineHeight_)});
                x += kSwatchWidth + 4 + width + kLegendGap;
            }
            y += LineHeight_;
        }
    }
    for (std::size_t i = 0; i < content.Rows.size(); ++i) {
        // The first row opens a section; later rows are spaced only by kRowGap.
        if (i == 0)
            section();
        else
            y += kRowGap;
        const CardRow& row = content.Rows[i];
        Rows_.push_back({QRect(kPadding, y, TextRoom(metrics, row.Caption), LineHeight_),
                         QRect(textX, y, TextRoom(metrics, row.Text), LineHeight_)});
        y += LineHeight_;
    }
    // Width is the widest part plus padding on both sides: an inner width of 260 gives 272. Height
    // is the last y plus the bottom padding.
    Size_ = QSize(inner + 2 * kPadding, y + kPadding);
}
