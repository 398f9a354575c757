// SPDX-License-Identifier: MIT
#include "platform/qt/BusyCursor.h"

#include <QGuiApplication>

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::BusyCursor(QWidget* widget) : widgetOnly_(true), widget_(widget)
{
    // widget_ is a QPointer, so a widget deleted first is left alone.
    widget->setCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    Release();
}

void BusyCursor::Release()
{
    // Only the first call restores: Release may run early and again from the destructor, and the
    // override cursor must be popped once.
    if (!active_)
        return;
    active_ = false;
    if (!widgetOnly_)
        QGuiApplication::restoreOverrideCursor();
    else if (widget_)
        widget_->unsetCursor();
}
