// SPDX-License-Identifier: MIT
// The copy a last-chance save writes when a signal ends the program: after
// every handler that changes what ending would save, it equals the window's
// state field by field.
#include "FormFixture.h"

#include "RecordingMessageBox.h"
#include "app/TFormSetting.h"
#include "settings/SettingsRegistry.h"
#include "ui_FormSetting.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

// The corner written to the store before each start. The first test asserts the window opens
// exactly there.
constexpr QPoint kStoredCorner(200, 150);

// The steps below drive the window through these, so they are public.
class SavedStateSnapshot : public FormFixture {
public:
    using FormFixture::windows;

    // Runs before the fixture's own members are torn down, so a dialog opened by a step is hidden
    // while the form still exists.
    ~SavedStateSnapshot() override
    {
        if (form && form->SettingDialog())
            form->SettingDialog()->hide();
    }

    TFormPLN& Show(const TCustomSet& set, std::vector<std::string> args = {})
    {
        TExitState exit;
        exit.EHFolder = "/srv/stored";
        // The stored exit state carries its own folder, so the snapshot's EHFolder starts from a
        // value other than the default.
        SaveSetting(store, kStoredCorner.x(), kStoredCorner.y(), false, exit, set);
        TFormPLN& w = Create(std::move(args));
        w.ShowAtStart();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros may only be used in functions
        // returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return w;
    }

    // Right after the handler, and again once the events it posted are done.
    void ExpectSnapshotIsTheWindow(const std::string& step)
    {
        SCOPED_TRACE(step);
        // Checked once straight after the handler, and again once the events it posted have run. A
        // move or state change that arrives later must also reach the snapshot.
        ExpectFieldByField();
        QCoreApplication::processEvents();
        SCOPED_TRACE("after the posted events");
        ExpectFieldByField();
    }

    void ExpectFieldByField()
    {
        const TFormPLN& w = *form;
        // Get() returns a copy of the snapshot, so the fields compared below cannot change while
        // they are read.
        const TExitSnapshot s = w.SnapshotHolder()->Get();
        EXPECT_EQ(s.Left, w.x());
        EXPECT_EQ(s.Top, w.y());
        EXPECT_EQ(s.Minimized, w.Minimized());
        // The store-clearing flag comes from the fixture's run flags, not from the window.
        EXPECT_EQ(s.ClearRegistry, RunFlags.ClearRegistry);
        EXPECT_EQ(s.ExitState.EHFolder, w.EHFolder());
        const TCustomSet& set = w.Settings();
        EXPECT_EQ(s.CustomSet.InsideDesktop, set.InsideDesktop);
        EXPECT_EQ(s.CustomSet.MOExpDiffe, set.MOExpDiffe);
        EXPECT_EQ(s.CustomSet.RegularUpdate, set.RegularUpdate);
        EXPECT_EQ(s.CustomSet.SDR, set.SDR);
        EXPECT_EQ(s.CustomSet.StayOnTop, set.StayOnTop);
        EXPECT_EQ(s.CustomSet.UnTaskBar, set.UnTaskBar);
        EXPECT_EQ(s.CustomSet.UseNN, set.UseNN);
        EXPECT_EQ(s.CustomSet.BaseWinStyle, set.BaseWinStyle);
        EXPECT_EQ(s.CustomSet.Unit, set.Unit);
        EXPECT_EQ(s.CustomSet.UpdateInterval, set.UpdateInterval);
        // Any setting added later counts too.
        EXPECT_EQ(s.CustomSet, set);
    }

    // Grips the window by its name label and carries it by travel.
    void Drag(QPoint travel)
    {
        QWidget* label = form->findChild<QWidget*>(QStringLiteral("LabelMem"));
        ASSERT_NE(label, nullptr);
        // The grip is kept in global coordinates and mapped back at each event. The label moves
        // with the window while it is dragged, so its local coordinates would drift.
        const QPoint grip = label->mapToGlobal(label->rect().center());
        QTest::mousePress(label, Qt::LeftButton, {}, label->mapFromGlobal(grip));
        // A move halfway before the full travel gives the drag an intermediate position, as a real
        // drag would.
        QTest::mouseMove(label, label->mapFromGlobal(grip + travel / 2));
        QTest::mouseMove(label, label->mapFromGlobal(grip + travel));
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->mapFromGlobal(grip + travel));
    }

    TFormSetting& OpenSettingDialog()
    {
        // The dialog comes from the settings menu handler and is fetched from the form afterwards.
        form->PmSettingClick();
        TFormSetting* dialog = form->SettingDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }

    RecordingMessageBox messages;
};

struct Step {
    const char* name;
    // Each step gets the fixture, for the dialog and drag helpers and the window service, and the
    // window itself.
    std::function<void(SavedStateSnapshot&, TFormPLN&)> act;
};

// Starts from a default TCustomSet, so a step sets the fields it names and puts every other one
// back to its default. For example, "stay on top" also returns BaseWinStyle from 4 to the default.
TCustomSet With(const std::function<void(TCustomSet&)>& change)
{
    TCustomSet set;
    change(set);
    return set;
}

} // namespace

TEST_F(SavedStateSnapshot, FollowsEveryHandlerThatChangesWhatIsSaved)
{
    // Starts from a layout other than the default, so the first step's change of layout is a real
    // change.
    TFormPLN& w = Show(With([](TCustomSet& s) { s.BaseWinStyle = 1; }));
    ExpectSnapshotIsTheWindow("loaded");
    ASSERT_EQ(w.pos(), kStoredCorner);

    // Steps that change saved fields, each one a field or two beyond the
    // step before, and steps that should change none.
    const std::vector<Step> steps = {
        {"settings taken: another layout",
         [](auto&, TFormPLN& f) { f.TakeSetting(With([](TCustomSet& s) { s.BaseWinStyle = 4; }), f.EHFolder()); }},
        {"settings taken: stay on top",
         [](auto&, TFormPLN& f) { f.TakeSetting(With([](TCustomSet& s) { s.StayOnTop = true; }), f.EHFolder()); }},
        {"settings taken: off the task bar",
         [](auto&, TFormPLN& f) { f.TakeSetting(With([](TCustomSet& s) { s.UnTaskBar = true; }), f.EHFolder()); }},
        {"settings taken: the file dialog's folder",
         [](auto&, TFormPLN& f) { f.TakeSetting(f.Settings(), "/srv/exports"); }},
        {"settings taken: every other field",
         [](auto&, TFormPLN& f) {
             f.TakeSetting(With([](TCustomSet& s) {
                               s.MOExpDiffe = false;
                               s.RegularUpdate = true;
                               s.SDR = false;
                               s.UseNN = false;
                               s.BaseWinStyle = 6;
                               s.Unit = 2;
                               s.UpdateInterval = 5;
                           }),
                           f.EHFolder());
         }},
        {"settings taken: out of range, brought into it",
         [](auto&, TFormPLN& f) {
             // Values outside the range. The snapshot must match whatever Settings() holds
             // afterwards, not the values passed in.
             f.TakeSetting(With([](TCustomSet& s) {
                               s.BaseWinStyle = -1;
                               s.Unit = 7;
                           }),
                           f.EHFolder());
         }},
        {"settings applied from the dialog",
         [](SavedStateSnapshot& t, TFormPLN&) {
             TFormSetting& d = t.OpenSettingDialog();
             d.SetToControls(With([](TCustomSet& s) {
                 s.BaseWinStyle = 2;
                 s.Unit = 0;
             }));
             // The folder is set in the dialog as well, so Apply must carry it into EHFolder too.
             d.SetInitialFolder("/srv/elsewhere");
             QTest::mouseClick(d.Controls().ButtonApply, Qt::LeftButton);
         }},
        {"settings taken with OK",
         [](SavedStateSnapshot& t, TFormPLN&) {
             TFormSetting& d = t.OpenSettingDialog();
             d.SetToControls(With([](TCustomSet& s) { s.UpdateInterval = 30; }));
             d.SetInitialFolder("/srv/third");
             QTest::mouseClick(d.Controls().ButtonOk, Qt::LeftButton);
         }},
        {"dialog cancelled",
         [](SavedStateSnapshot& t, TFormPLN&) {
             TFormSetting& d = t.OpenSettingDialog();
             // A cancelled change must leave the snapshot still equal to the unchanged window.
             d.SetToControls(With([](TCustomSet& s) { s.UpdateInterval = 99; }));
             QTest::mouseClick(d.Controls().ButtonCancel, Qt::LeftButton);
         }},
        {"settings handed over by the dialog's message",
         [](SavedStateSnapshot& t, TFormPLN& f) {
             TFormSetting& d = t.OpenSettingDialog();
             d.CustomSet = With([](TCustomSet& s) { s.InsideDesktop = true; });
             d.SetInitialFolder("/srv/fourth");
             // The apply and revert messages are sent directly, one after the other, on the
             // dialog's CustomSet.
             f.UMApplySetting();
             f.UMRevertSetting();
         }},
        {"dragged by the body",
         [](SavedStateSnapshot& t, TFormPLN&) {
             t.Drag({-70, 45});
         }},
        {"moved by the window manager", [](auto&, TFormPLN& f) { f.move(f.pos() + QPoint(13, -8)); }},
        {"pulled back inside the screen",
         [](auto&, TFormPLN& f) {
             const QRect screen = QGuiApplication::primaryScreen()->geometry();
             f.move(screen.right() - 10, f.y()); // inside is on: moves back at once
         }},
        {"put back where the X server says it is",
         [](SavedStateSnapshot& t, TFormPLN& f) {
             // The window service reports a frame 21 by 17 away from the window. It is cleared
             // right after, so later steps do not read it.
             t.windows.place = FramePlace{f.x() + 21, f.y() + 17, 0, 0};
             f.ResyncPosition();
             t.windows.place.reset();
         }},
        {"task bar timer puts it back too",
         [](SavedStateSnapshot& t, TFormPLN& f) {
             t.windows.place = FramePlace{f.x() - 9, f.y() + 4, 0, 0};
             // The task bar timer reads a frame place in the same way, here 9 to the left and 4
             // down.
             f.TimerUnTaskBarTimer();
             t.windows.place.reset();
         }},
        {"layout, stay on top and task bar applied again",
         [](auto&, TFormPLN& f) {
             f.ApplyWinStyle();
             f.ApplyStayOnTop();
             f.ApplyTaskBar();
             f.KeepInsideDesktop();
         }},
        {"mouse-over twin shown",
         [](auto&, TFormPLN& f) {
             // Layout 8 gives the mouse-over style a chance to differ. The layout is applied only
             // when CalcMOWinStyle reports a change, and the timer handler then runs as it would
             // on its own.
             f.TakeSetting(With([](TCustomSet& s) { s.BaseWinStyle = 8; }), f.EHFolder());
             if (f.CalcMOWinStyle())
                 f.ApplyWinStyle();
             f.TimerCalcWinStyleTimer();
         }},
        {"everything applied again", [](auto&, TFormPLN& f) { f.ApplySetting(); }},
        {"minimised from the menu", [](auto&, TFormPLN& f) { f.PmMinimizeClick(); }},
        {"restored", [](auto&, TFormPLN& f) { f.showNormal(); }},
        {"minimised by the window manager", [](auto&, TFormPLN& f) { f.setWindowState(Qt::WindowMinimized); }},
        {"settings taken while minimised",
         [](auto&, TFormPLN& f) { f.TakeSetting(With([](TCustomSet& s) { s.Unit = 0; }), "/srv/minimised"); }},
        {"restored again", [](auto&, TFormPLN& f) { f.showNormal(); }},
        {"a shutdown asked and called off",
         [](auto&, TFormPLN& f) {
             // A shutdown is asked for and then called off, after which the snapshot must still
             // follow later changes.
             f.WMQueryEndSession();
             f.WMEndSession(false);
         }},
        {"settings taken after the called-off shutdown",
         [](auto&, TFormPLN& f) { f.TakeSetting(With([](TCustomSet& s) { s.SDR = false; }), "/srv/last"); }},
    };
    for (const Step& step : steps) {
        step.act(*this, w);
        ExpectSnapshotIsTheWindow(step.name);
        // Later steps build on the state earlier ones left, so the test stops at the first step
        // that fails.
        if (HasFailure())
            return;
    }
}

// The command line's minimised start and clearing of the store are in the
// copy from the end of the start on.
TEST_F(SavedStateSnapshot, HoldsWhatTheCommandLineAskedFor)
{
    TFormPLN& w = Create({"/M", "/RC"});
    // The two command line flags must show in the window's state and in the run flags right after
    // Create().
    ASSERT_TRUE(w.Minimized());
    ASSERT_TRUE(RunFlags.ClearRegistry);
    ExpectSnapshotIsTheWindow("created");
    // Showing at the start must keep the minimised state and the clearing flag in the snapshot.
    w.ShowAtStart();
    ExpectSnapshotIsTheWindow("shown minimised");
}
