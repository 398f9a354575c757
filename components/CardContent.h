// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// What a graph card shows: lines of values over a span of time up to now,
// with an optional limit drawn across, and rows of captioned texts below.
// The card draws it; it knows nothing of where the figures come from.
struct CardSeries {
    QString Name;
    QColor Color;
    // (seconds before now, value): x from -SpanSeconds to 0, oldest first.
    std::vector<std::pair<double, double>> Points;
};

struct CardRow {
    QString Caption;
    QString Text;
};

struct CardContent {
    QString Title;
    int SpanSeconds = 600;
    double ValueMax = 0; // the graph's top; 0 draws no graph
    std::vector<CardSeries> Series;
    std::optional<double> Limit; // a level drawn across the graph
    QString LimitCaption;
    std::vector<CardRow> Rows;
};
