// SPDX-License-Identifier: MIT
#include "app/TFormPLN.h"
#include "app/TFormServices.h"
#include "components/ApplicationForms.h"
#include "platform/InstanceLock.h"
#include "platform/LinuxProcessLauncher.h"
#include "platform/ProcInsightSource.h"
#include "platform/ProcMemorySource.h"
#include "platform/RegStore.h"
#include "platform/qt/DBusNotifier.h"
#include "platform/qt/LastChanceSave.h"
#include "platform/qt/FontChoice.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/TerminationWatcher.h"
#include "platform/qt/Utf8Text.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XDisplayProbe.h"
#include "platform/x11/XsmpClient.h"
#include "settings/Literals.h"
#include "settings/SDRLink.h"
#include "shared/ProgramPath.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QImageReader>
#include <QPixmap>
#include <QScopeGuard>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <optional>

namespace {
// The program's own icon, which every window and the about box show, drawn
// for each size it is shown at. Read as the PNG files they are: left to guess
// the format, Qt would load every image plugin to ask.
QIcon ProgramIcon()
{
    QIcon icon;
    for (const char* size : {"-16", "", "-48"}) {
        QImageReader reader(QStringLiteral(":/pelorin%1.png").arg(QLatin1String(size)), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// Decoding the icons is a fifth of the program's own start before its window
// shows: they are set once the window is mapped (Qt hands them to the windows
// that exist), or before a message that comes earlier.
void SetProgramIcon()
{
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(ProgramIcon());
}
} // namespace

int main(int argc, char* argv[])
{
    // A borderless window that places itself, stays on top and activates
    // another window needs X11; under Wayland this runs through XWayland.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Without a display the xcb plugin aborts the process (a core dump where
    // enabled); there is nothing to show the monitor on, so say so and end.
    std::optional<XDisplayProbe> display;
    if (std::strncmp(std::getenv("QT_QPA_PLATFORM"), "xcb", 3) == 0) {
        display.emplace();
        if (!display->IsOpen()) {
            const char* name = std::getenv("DISPLAY");
            std::fprintf(stderr, "%.*s: X ディスプレイを開けません (DISPLAY=\"%s\")。\n",
                         static_cast<int>(lit::Title.size()), lit::Title.data(), name ? name : "");
            return 1;
        }
    }

    // The program speaks to the session manager itself: Qt's own client
    // does not report a shutdown that was called off.
    const std::string sessionManager = TakeSessionManagerAddress();
    // Every argument after the program name is the program's own: the
    // toolkit gets the name alone, so that "-reverse", "-style", "-platform",
    // "-display" and the like reach the option parser, which reports them,
    // instead of being acted on and removed. The platform and the display
    // still come from QT_QPA_PLATFORM and DISPLAY. Both must outlive the
    // application object.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication app(toolkitArgc, toolkitArgv);
    // The toolkit is connected now, so the check's connection can go without
    // being the last client the server sees leave.
    display.reset();
    RestoreSessionManagerAddress(sessionManager);
    InstallQtJapanese();
    // The dialogs' forms are deleted here, before the application object.
    ApplicationForms forms;
    try {
        ProcMemorySource memory;
        RegStore store(RegStore::DefaultPath());
        X11WindowSystem windows;
        InstanceLock lock(InstanceLock::DefaultPath(lit::MutexName));
        SDRLink shortcut;
        std::vector<std::string> args(argv + 1, argv + argc);
        // A started program's report comes from a thread of its own; the
        // window hears it from its event loop.
        LinuxProcessLauncher launcher([&app](std::function<void()> task) {
            QMetaObject::invokeMethod(&app, std::move(task), Qt::QueuedConnection);
        });
        ProcInsightSource insight;
        // Connects to the session bus only when it first has something to show.
        DBusNotifier notifier;
        TFormServices services{memory,          store,           windows,  lock,    shortcut,
                               std::move(args), ProgramFolder(), launcher, insight, notifier};

        TFormPLN* form = nullptr;
        QtMessageBox messages([&form] { return form ? form->windowTitle().toStdString() : std::string(lit::Title); },
                              SetProgramIcon);
        SetMessageBoxHandler(&messages);

        // The end of the session arrives from the session manager, as a
        // signal, or as the display going away (Qt then exits the process
        // from within; only plain data may be used on that path). The window
        // answers it from the moment its settings are loaded, which is before
        // start-up messages for bad options can open.
        bool sessionOver = false;
        const auto quit = [&sessionOver] {
            sessionOver = true;
            // quit() ends only a main loop that has begun. During start-up
            // the one loop running is a message's: that message is closed
            // instead, and any still to come go to standard error.
            SetMessageBoxHandler(nullptr);
            if (QWidget* message = QApplication::activeModalWidget())
                message->close();
            QCoreApplication::quit();
        };
        std::optional<XsmpClient> session;
        std::optional<TerminationWatcher> termination;
        services.settingsLoaded = [&](TFormPLN& loaded) {
            session.emplace(loaded, sessionManager, quit);
            termination.emplace(loaded, quit);
            SetLastChanceSave([snapshot = loaded.SnapshotHolder(), &store, &shortcut] {
                const TExitSnapshot last = snapshot->Get();
                WriteRestoreShortcut(shortcut, last);
                WriteExitSnapshot(store, last);
            });
        };

        TFormPLN window(services);
        form = &window;
        // Every way out: the watchers go before the window they report to,
        // and the save that exit would run is not wanted once main returns.
        const auto stopWatching = qScopeGuard([&] {
            termination.reset();
            session.reset();
            DisarmLastChanceSave();
            SetMessageBoxHandler(nullptr);
        });
        if (window.IsSecondCopy() || sessionOver)
            return 0;

        window.ShowAtStart();
        SetProgramIcon();
        // Menus, hints and Qt's own dialogs in the dialogs' Gothic; each form
        // sets its own design face. Choosing it reads the font configuration,
        // which waits until the window is on the screen.
        QApplication::setFont(UiGothicFont());
        return app.exec();
    } catch (const std::exception& error) {
        // A start-up that failed is no end of the session to bring back from.
        DisarmLastChanceSave();
        SetMessageBoxHandler(nullptr);
        SetProgramIcon();
        QApplication::setFont(UiGothicFont());
        QMessageBox::critical(nullptr, Utf8ToQString(lit::Title), QString::fromLocal8Bit(error.what()));
        return 0;
    }
}
