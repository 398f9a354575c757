// SPDX-License-Identifier: MIT
#include "ScopedEnv.h"
#include "platform/qt/DBusNotifier.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// A session bus of the test's own, and on request the recording service.
class PrivateBus {
public:
    // The bus socket lives in the temporary directory, so each PrivateBus gets its own address.
    PrivateBus() : address_("unix:path=" + dir_.filePath("bus"))
    {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=" PELORIN_SESSION_BUS_CONFIG), QStringLiteral("--nofork"),
                       QStringLiteral("--address=") + address_, QStringLiteral("--print-address")});
        // --print-address makes the daemon write its address once it listens. Waiting for that
        // first output means the bus is ready; ready_ stays false if either wait times out.
        ready_ = daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000);
    }
    ~PrivateBus()
    {
        // The recorder is stopped before the daemon whose bus it is connected to.
        for (QProcess* process : {&recorder_, &daemon_}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }
    bool Ready() const { return ready_; }
    QString Address() const { return address_; }
    QString NotesPath() const { return dir_.filePath("notes"); }
    // The recorder finds the private bus through DBUS_SESSION_BUS_ADDRESS and writes what it
    // receives to NotesPath. It counts as started only once it prints "ready" within 10 s.
    bool StartRecorder()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        recorder_.setProcessEnvironment(env);
        recorder_.start(QStringLiteral(PELORIN_NOTIFICATION_RECORDER_PATH), {NotesPath()});
        return recorder_.waitForStarted(5000) && recorder_.waitForReadyRead(10000)
               && recorder_.readAllStandardOutput().contains("ready");
    }

private:
    QTemporaryDir dir_;
    QString address_;
    QProcess daemon_;
    QProcess recorder_;
    bool ready_ = false;
};

// Shows one notification and waits for its answer; what went to standard
// error meanwhile in errors.
bool ShowAndWait(DBusNotifier& notifier, std::string& errors)
{
    // The spy exists before Show, so an Answered signal emitted during Show itself is caught. That
    // is why the wait happens only when nothing has arrived yet.
    QSignalSpy answered(&notifier, &DBusNotifier::Answered);
    testing::internal::CaptureStderr();
    notifier.Show("ペロリン", "メモリ不足", "空き 5%");
    if (answered.isEmpty())
        answered.wait(10000);
    errors = testing::internal::GetCapturedStderr();
    // True only when an answer came and its first argument converts to true.
    return !answered.isEmpty() && answered.first().first().toBool();
}

// Counts newline characters, so a last line without '\n' is not counted.
int Lines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

TEST(DBusNotifier, WithoutABusOneLineOnStandardErrorAndNoWindow)
{
    QTemporaryDir dir;
    // A socket path in a fresh temporary directory, where nothing listens.
    const QByteArray address = ("unix:path=" + dir.filePath("no-bus")).toLocal8Bit();
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address.constData());
    // Failing must not fall back to opening a window of its own.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    DBusNotifier notifier;
    std::string errors;
    EXPECT_FALSE(ShowAndWait(notifier, errors));
    EXPECT_EQ(Lines(errors), 1) << errors;
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
    // The next one tries again, and fails the same way.
    EXPECT_FALSE(ShowAndWait(notifier, errors));
    EXPECT_EQ(Lines(errors), 1) << errors;
}

TEST(DBusNotifier, ABusWithoutTheServiceOneLineOnStandardError)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (package dbus)";
    PrivateBus bus;
    ASSERT_TRUE(bus.Ready());
    const QByteArray address = bus.Address().toLocal8Bit();
    ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", address.constData());
    DBusNotifier notifier;
    std::string errors;
    EXPECT_FALSE(ShowAndWait(notifier, errors));
    EXPECT_EQ(Lines(errors), 1) << errors;
    // After the failure, no notification is left counted as pending.
    EXPECT_EQ(notifier.Pending(), 0);
}

TEST(DBusNotifier, TheServiceGetsACriticalNotification)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed (package dbus)";
    PrivateBus bus;
    ASSERT_TRUE(bus.Ready());
    ASSERT_TRUE(bus.StartRecorder());
    const QByteArray address = bus.Address().toLocal8Bit();
    ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", address.constData());
    DBusNotifier notifier;
    std::string errors;
    EXPECT_TRUE(ShowAndWait(notifier, errors));
    EXPECT_EQ(errors, "");
    QFile notes(bus.NotesPath());
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    // The recorder writes the urgency, summary and body, separated by tabs. Urgency 2 is the
    // critical level of the desktop notification protocol; the application name is not recorded.
    EXPECT_EQ(QString::fromUtf8(notes.readAll()), QStringLiteral("2\tメモリ不足\t空き 5%\n"));
}
