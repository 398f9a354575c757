// SPDX-License-Identifier: MIT
#pragma once

#include "components/CardContent.h"

#include <QRect>
#include <QSize>
#include <QWidget>

// A small frameless card that shows a CardContent beside something on the
// screen, the way a tool tip does: it has no task-bar entry, never takes the
// focus or activates, lets the pointer through, and sizes itself to what it
// holds. A graph of the series over the span (the limit dashed across it,
// a few time marks under it), then the rows as caption and text columns.
// Painted directly, so it stays sharp at any device pixel ratio.
class THistoryCard : public QWidget {
    Q_OBJECT

public:
    explicit THistoryCard(QWidget* parent = nullptr);

    // Stores the content and redraws; a card on screen is resized and placed
    // again beside the anchor it was last shown beside.
    void SetContent(const CardContent& content);
    const CardContent& Content() const { return Content_; }

    // Shows the card (or moves it, if shown) beside anchorGlobal, a rectangle
    // in global logical pixels: right of it, else left, else below, else
    // above, always wholly inside the available geometry of the anchor's
    // screen.
    void ShowBeside(const QRect& anchorGlobal);

    // Where a card of size goes beside anchor inside available (all in the
    // same logical pixels), by the rule of ShowBeside.
    static QRect PlaceBeside(const QSize& size, const QRect& anchor, const QRect& available);

    // The graph's plot area in the card's logical pixels; empty when the
    // content has no graph (ValueMax 0 or no points).
    QRect GraphArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Relayout();

    CardContent Content_;
    QRect Anchor_;
};
