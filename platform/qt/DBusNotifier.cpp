// SPDX-License-Identifier: MIT
#include "platform/qt/DBusNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QtGlobal>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The name of this process's own connection to the session bus.
const QString kConnection = QStringLiteral("pelorin-notifications");
// Notify's "urgency" hint: 0 low, 1 normal, 2 critical.
constexpr uchar kCritical = 2;
// The service's own default for how long it shows a notification.
constexpr int kDefaultTimeout = -1;

// The session bus the environment names, else libdbus's own default (the
// user's bus in the runtime folder). The address is read at each connection:
// libdbus reads it once for the whole process otherwise.
QDBusConnection ConnectSessionBus()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
    return QDBusConnection::connectToBus(QString::fromLocal8Bit(address), kConnection);
}

void ReportFailure(const QString& why)
{
    const QByteArray text = why.toUtf8();
    std::fprintf(stderr, "通知を表示できません: %s\n", text.constData());
}
} // namespace

DBusNotifier::DBusNotifier(QObject* parent) : QObject(parent) {}

DBusNotifier::~DBusNotifier()
{
    if (connected_)
        QDBusConnection::disconnectFromBus(kConnection);
}

void DBusNotifier::Show(const std::string& appName, const std::string& summary, const std::string& body)
{
    // A connection of our own, not Qt's shared session bus: nothing else in
    // the program sets one up, and this one goes with the notifier.
    QDBusConnection bus = ConnectSessionBus();
    connected_ = true;
    if (!bus.isConnected()) {
        const QString why = bus.lastError().isValid() ? bus.lastError().message() : QStringLiteral("no session bus");
        ReportFailure(why);
        // A later Show tries again: the bus may have come up since.
        QDBusConnection::disconnectFromBus(kConnection);
        connected_ = false;
        emit Answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kCritical));
    call << QString::fromStdString(appName) << uint(0) << QString() << QString::fromStdString(summary)
         << QString::fromStdString(body) << QStringList() << hints << kDefaultTimeout;
    // Without a service the bus answers at once with an error; a service that
    // hangs is given the bus's own timeout.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    ++pending_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        --pending_;
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isError())
            ReportFailure(reply.error().message());
        emit Answered(!reply.isError());
    });
}
