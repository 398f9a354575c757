// SPDX-License-Identifier: MIT
// A notification service for the end-to-end tests: it takes the name
// org.freedesktop.Notifications on the session bus DBUS_SESSION_BUS_ADDRESS
// names and appends one line per Notify call to the file given as its one
// argument: the urgency hint (or "-" without one), the summary and the body
// with its line breaks written as "\n", separated by tabs. It writes
// "ready" to standard output once it holds the name.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QFile>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

class Recorder : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit Recorder(QString path) : path_(std::move(path)) {}

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(appName)
        Q_UNUSED(replacesId)
        Q_UNUSED(appIcon)
        Q_UNUSED(actions)
        Q_UNUSED(timeout)
        const QVariant urgency = hints.value(QStringLiteral("urgency"));
        QString line = urgency.isValid() ? QString::number(urgency.toUInt()) : QStringLiteral("-");
        line += QLatin1Char('\t') + summary + QLatin1Char('\t')
                + QString(body).replace(QLatin1Char('\n'), QStringLiteral("\\n")) + QLatin1Char('\n');
        QFile file(path_);
        if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
            file.write(line.toUtf8());
            file.close();
        }
        return ++lastId_;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("pelorin-tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notification_recorder");
    }
    void CloseNotification(uint) {}

private:
    QString path_;
    uint lastId_ = 0;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: notification_recorder FILE\n");
        return 2;
    }
    Recorder recorder(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "notification_recorder: no session bus\n");
        return 1;
    }
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                            QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification_recorder: cannot take the name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "notification_recorder.moc"
