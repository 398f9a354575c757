// SPDX-License-Identifier: MIT
#pragma once

#include "components/CardContent.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QFontMetricsF;

// Where each part of a graph card goes, in logical pixels, for a content in a
// face: worked out once per content and face, read by the painting. Every
// text gets the room its face measures, so the card grows to its widest text.
class CardLayout {
public:
    struct TimeMark {
        QString Text;
        int X = 0;           // the mark's column on the graph
        Qt::Alignment Align; // of the text to that column
    };
    struct Legend {
        QRect Swatch;
        QRect Text;
    };
    struct Row {
        QRect Caption;
        QRect Text;
    };

    CardLayout() = default;
    CardLayout(const CardContent& content, const QFontMetricsF& metrics);

    // Whether the content has a graph to draw: a top above 0 and a point.
    static bool HasGraph(const CardContent& content);

    QSize Size() const { return Size_; }
    QRect Title() const { return Title_; }
    QRect Graph() const { return Graph_; } // empty without a graph
    int TimeMarksTop() const { return TimeMarksTop_; }
    int LineHeight() const { return LineHeight_; }
    const std::vector<TimeMark>& TimeMarks() const { return TimeMarks_; }
    const std::vector<Legend>& Legends() const { return Legends_; }
    const std::vector<Row>& Rows() const { return Rows_; }

private:
    QSize Size_;
    QRect Title_;
    QRect Graph_;
    int TimeMarksTop_ = 0;
    int LineHeight_ = 0;
    std::vector<TimeMark> TimeMarks_;
    std::vector<Legend> Legends_;
    std::vector<Row> Rows_;
};
