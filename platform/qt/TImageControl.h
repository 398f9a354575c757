// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

// An image control: a widget showing a bitmap of its own size that the
// program draws on. The bitmap is kept when the widget is hidden or moved.
// It holds the widget's device pixels, so what is drawn on it in logical
// pixels shows sharp at any scale.
class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget* parent = nullptr);

    // The bitmap to draw on, at the widget's device pixel ratio; call update()
    // after drawing.
    QImage& Bitmap();
    const QImage& Bitmap() const { return bitmap_; }

signals:
    // The widget's device pixel ratio changed (it moved to another screen):
    // the bitmap was made anew and its picture must be drawn again.
    void BitmapLost();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage bitmap_;
};
