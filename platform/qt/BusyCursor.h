// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QWidget>

// The hourglass for the length of a scope: over the whole application, or
// over one widget only. Release() ends it early, as before a modal dialog
// takes the user's input.
class BusyCursor {
public:
    BusyCursor();
    explicit BusyCursor(QWidget* widget);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void Release();

private:
    bool active_ = true;
    bool widgetOnly_ = false;
    QPointer<QWidget> widget_;
};
