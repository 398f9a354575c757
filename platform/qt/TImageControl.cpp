// SPDX-License-Identifier: MIT
#include "platform/qt/TImageControl.h"

#include <QPainter>

TImageControl::TImageControl(QWidget* parent) : QWidget(parent)
{
    // The bitmap covers the whole control: nothing beneath it need be
    // painted again when it changes.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage& TImageControl::Bitmap()
{
    // The bitmap follows the control's size and ratio; a new one starts
    // white, as a fresh image does before anything is drawn on it.
    const qreal ratio = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * ratio).toSize();
    if (bitmap_.size() != device || bitmap_.devicePixelRatio() != ratio) {
        QImage fresh(device, QImage::Format_RGB32);
        fresh.setDevicePixelRatio(ratio);
        fresh.fill(Qt::white);
        bitmap_ = fresh;
    }
    return bitmap_;
}

void TImageControl::paintEvent(QPaintEvent*)
{
    const bool lost = !bitmap_.isNull() && bitmap_.devicePixelRatio() != devicePixelRatioF();
    if (lost) {
        Bitmap();
        emit BitmapLost();
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), Bitmap());
}
