// SPDX-License-Identifier: MIT
#pragma once

#include "platform/DesktopNotifier.h"

#include <QObject>
#include <QString>
#include <optional>

class QDBusConnection;

// Notifications through org.freedesktop.Notifications on the session bus.
// The bus is first connected by the first Show: a run that never warns
// never talks to it. Every call is asynchronous, so a slow or absent
// service never holds up the window; a failed call costs one line on
// standard error and nothing else.
class DBusNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT

public:
    explicit DBusNotifier(QObject* parent = nullptr);
    ~DBusNotifier() override;

    void Show(const std::string& appName, const std::string& summary, const std::string& body) override;

    // Calls sent and not yet answered.
    int Pending() const { return pending_; }

signals:
    // A call was answered: true when the service took the notification.
    void Answered(bool shown);

private:
    int pending_ = 0;
    bool connected_ = false;
};
