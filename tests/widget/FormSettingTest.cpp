// SPDX-License-Identifier: MIT
// The settings dialog on Qt's offscreen platform, with a stand-in for the
// monitor window that takes and hands back the record the way it does.
#include "RecordingLauncher.h"
#include "RecordingMessageBox.h"
#include "app/TFormSetting.h"
#include "app/TSettingTarget.h"
#include "components/TStrokeBar.h"
#include "ui_FormSetting.h"

#include <QApplication>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Holds the record in force: takes the dialog's on apply, hands its own back
// on revert, and counts both.
class FakeMonitor : public TSettingTarget {
public:
    // Keeps a reference to the dialog rather than a copy, so the dialog must outlive the monitor.
    // FormSettingTest guarantees this by declaring dialog before monitor: the dialog is built
    // first and destroyed last.
    explicit FakeMonitor(TFormSetting& dialog) : dialog_(dialog) {}
    // Copies both of the dialog's records into the ones held here. The applies count lets each
    // scenario check how many times Apply or Ok reached the monitor.
    void UMApplySetting() override
    {
        inForce = dialog_.CustomSet;
        warnInForce = dialog_.WarnSet;
        ++applies;
    }
    // Writes the held records back into the dialog. This is how the tests see a Cancel, Escape or
    // close box take effect: the dialog's CustomSet or WarnSet turns into whatever inForce and
    // warnInForce held, often NonDefaults().
    void UMRevertSetting() override
    {
        dialog_.CustomSet = inForce;
        dialog_.WarnSet = warnInForce;
        ++reverts;
    }
    // Both records start as their default-constructed values. Tests often set inForce to something
    // else before the dialog is dismissed, so that a revert can be told apart from doing nothing.
    TCustomSet inForce;
    TWarnSet warnInForce;
    // Counters only grow; no test resets them, so each one counts calls since the fixture was
    // built.
    int applies = 0;
    int reverts = 0;

private:
    // Set once in the constructor and never reseated.
    TFormSetting& dialog_;
};

class FormSettingTest : public ::testing::Test {
public:
    // Members are built in declaration order (messages, dialog, monitor), so the dialog already
    // exists when monitor(dialog) stores its reference.
    FormSettingTest() : monitor(dialog)
    {
        // Fills the unit list in this order, so unit index 0 is "B", 1 is "KB" and 2 is "MB".
        // RecordRoundTripsThroughTheControls relies on this when Unit = 2 reads back as "MB".
        for (const char* name : {"B", "KB", "MB"})
            dialog.AddUnitName(QString::fromUtf8(name));
        // Routes the dialog's apply and revert requests to the monitor. Without it, the counters
        // and held records here would never change.
        dialog.NotifyForm = &monitor;
    }

    // Shorthand for the designer-built controls, used by every test to reach widgets by name.
    const Ui::FormSetting& c() const { return dialog.Controls(); }

    // Shows the dialog and waits until the offscreen platform reports it exposed. An ASSERT inside
    // a void helper only returns from the helper; the test itself goes on after a failure.
    void Open()
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // Clicks at (4, 4), a point inside even the smallest control. This sends the press and release
    // straight to the widget instead of going through the window's hit testing.
    void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(widget, button, {}, QPoint(4, 4));
    }
    // close() goes through the dialog's close handling like the window's close box would; hide()
    // does not. The close-box scenarios depend on this difference.
    void CloseBox() { dialog.close(); }
    // Only controls on the current page are visible. Clicks and visibility checks on the other
    // pages need their page selected first.
    void SelectPage(QWidget* page) { c().PCSetting->setCurrentWidget(page); }

    // Declared before the dialog so it exists for the dialog's whole life.
    // OutOfRangeIndexShowsNoSelection reads the last box it recorded.
    RecordingMessageBox messages;
    TFormSetting dialog;
    FakeMonitor monitor;
};

// The tests use this to get a record they can tell apart from TCustomSet{}. A revert or a Default
// shows up as which of the two the dialog or the monitor ends up holding.
TCustomSet NonDefaults()
{
    TCustomSet s;
    s.InsideDesktop = true;
    s.MOExpDiffe = false;
    s.RegularUpdate = true;
    s.SDR = false;
    s.StayOnTop = true;
    s.UnTaskBar = true;
    s.UseNN = false;
    // Style 6 lies within the nine-entry list (0..8). Unit 2 is "MB". The interval 15 is checked
    // as the edit's text "15".
    s.BaseWinStyle = 6;
    s.Unit = 2;
    s.UpdateInterval = 15;
    return s;
}

// The warning counterpart of NonDefaults(). WarnPageShowsTheRecord reads 25 and 60 back unchanged
// from the spin boxes, so both lie inside their range.
TWarnSet WarnNonDefaults()
{
    TWarnSet w;
    w.Warning = false;
    w.FreeThreshold = 25;
    w.PressureThreshold = 60;
    w.Card = false;
    return w;
}

// What the warning page shows.
TWarnSet ShownWarn(const TFormSetting& dialog)
{
    // Reads the warning page into a fresh record and leaves dialog.WarnSet untouched. This lets
    // tests compare what is shown with what is stored.
    TWarnSet w;
    dialog.ControlsToSet(w);
    return w;
}

} // namespace

// Checks the dialog straight after construction, before it is shown: its layout, texts, buddies
// and default button, no modal result, no right button held, and the default record.
TEST_F(FormSettingTest, FormAsDesigned)
{
    // The same 449 x 246 size is used by CentredAtEveryOpening to work out the centred position.
    EXPECT_EQ(dialog.size(), QSize(449, 246));
    EXPECT_EQ(c().PCSetting->currentWidget(), c().TaWindow);
    // Nine styles, indexes 0..8. OutOfRangeIndexShowsNoSelection uses 9 as the first value past
    // the end.
    EXPECT_EQ(c().CBoxBaseWinStyle->count(), 9);
    EXPECT_EQ(c().CBoxBaseWinStyle->itemText(8), QStringLiteral("メモリのみ（差分・ラベルなし）"));
    EXPECT_EQ(c().ButtonCancel->text(), QStringLiteral("&C･キャンセル"));
    EXPECT_EQ(c().ButtonApply->text(), QStringLiteral("&A・適用"));
    EXPECT_EQ(c().ButtonExport->toolTip(), QStringLiteral("現在の設定を外持ファイルにバックアップします"));
    EXPECT_EQ(c().ButtonDefault->geometry(), QRect(344, 152, 97, 25));
    EXPECT_EQ(c().Label1->buddy(), c().CBoxUnit);
    EXPECT_EQ(c().LabelInterval->buddy(), c().EditInterval);
    EXPECT_TRUE(c().ButtonOk->isDefault());
    EXPECT_EQ(dialog.ModalResult(), TFormSetting::TModalResult::None);
    EXPECT_FALSE(dialog.IsRButtonDown());
    EXPECT_EQ(dialog.CustomSet, TCustomSet{});
}

TEST_F(FormSettingTest, RecordRoundTripsThroughTheControls)
{
    const TCustomSet shown = NonDefaults();
    // Writes every field into the controls and reads it back. Any field that one direction handles
    // and the other does not would break the equality.
    dialog.SetToControls(shown);
    TCustomSet read;
    dialog.ControlsToSet(read);
    EXPECT_EQ(read, shown);
    EXPECT_EQ(c().EditInterval->text(), QStringLiteral("15"));
    EXPECT_EQ(c().CBoxUnit->currentText(), QStringLiteral("MB"));
}

// The interval comes from the edit as typed: no range, 1 when not a number.
TEST_F(FormSettingTest, IntervalReadFromTheEdit)
{
    // Each case pairs the edit text with the stored interval. Only a whole-string integer that
    // fits in int32 is taken as typed, including 0 and negative values. A leading space, trailing
    // letters, an empty string, or 99999999999 (beyond int32's 2147483647) all store 1.
    const struct {
        const char* text;
        int32_t stored;
    } cases[] = {{"0", 0}, {"5000", 5000}, {"-3", -3}, {"", 1}, {"abc", 1}, {"12x", 1}, {" 7", 1}, {"99999999999", 1}};
    for (const auto& k : cases) {
        c().EditInterval->setText(QString::fromUtf8(k.text));
        TCustomSet s;
        dialog.ControlsToSet(s);
        EXPECT_EQ(s.UpdateInterval, k.stored) << k.text;
    }
}

// A style or unit outside the lists shows no selection and reads back as -1.
TEST_F(FormSettingTest, OutOfRangeIndexShowsNoSelection)
{
    // 9 is one past the last style index 8, and -1 is before the first unit.
    TCustomSet s;
    s.BaseWinStyle = 9;
    s.Unit = -1;
    dialog.SetToControls(s);
    EXPECT_EQ(c().CBoxBaseWinStyle->currentIndex(), -1);
    EXPECT_EQ(c().CBoxUnit->currentIndex(), -1);
    TCustomSet read;
    dialog.ControlsToSet(read);
    // Both combo boxes report -1 when nothing is selected, and that value goes into the record as
    // it stands.
    EXPECT_EQ(read.BaseWinStyle, -1);
    EXPECT_EQ(read.Unit, -1);
    // The mouse-over rule on no layout is reported as an internal error.
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().text, "内部エラー");
    EXPECT_EQ(messages.shown.back().caption, "NoDiffeWinStyle()");
    EXPECT_EQ(messages.shown.back().flags, MB_OK | MB_ICONEXCLAMATION);
}

// Each scenario starts with the dialog open on the record {} with the
// monitor holding the same; `act` drives the dialog; then the outcome is
// checked on the record in force, the dialog's record and its visibility.
struct Scenario {
    // Becomes the test name through the generator at the end of INSTANTIATE_TEST_SUITE_P, so it
    // must be unique and made of letters and digits only.
    const char* name;
    std::function<void(FormSettingTest&)> act;
    std::function<void(const FakeMonitor&, const TFormSetting&)> check;
};

// Lets gtest print a failing parameter by its name instead of dumping the raw bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

class FormSettingScenario : public FormSettingTest, public ::testing::WithParamInterface<Scenario> {};

TEST_P(FormSettingScenario, Outcome)
{
    // Makes the monitor's record in force equal to the dialog's before opening, so any later
    // difference comes from the act step alone.
    monitor.inForce = dialog.CustomSet;
    Open();
    // The act step may reopen or dismiss the dialog any number of times. The check step sees only
    // the final state.
    GetParam().act(*this);
    GetParam().check(monitor, dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Dismissal, FormSettingScenario,
    ::testing::Values(Scenario{"ApplyThenCancelKeepsTheAppliedState",
                               [](FormSettingTest& s) {
                                   // Apply sends the change to the monitor and leaves the dialog
                                   // open. Cancel then reverts to the applied record, so the
                                   // reopened dialog still shows the box checked. This gives one
                                   // apply and one revert.
                                   s.c().CBoxStayOnTop->setChecked(true);
                                   s.Click(s.c().ButtonApply);
                                   EXPECT_TRUE(s.dialog.isVisible());
                                   s.Click(s.c().ButtonCancel);
                                   EXPECT_FALSE(s.dialog.isVisible());
                                   s.Open();
                                   EXPECT_TRUE(s.c().CBoxStayOnTop->isChecked());
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_TRUE(m.inForce.StayOnTop);
                                   EXPECT_EQ(m.applies, 1);
                                   EXPECT_EQ(m.reverts, 1);
                                   EXPECT_TRUE(d.CustomSet.StayOnTop);
                               }},
                      Scenario{"DefaultThenCloseBoxAppliesNothingAndKeepsTheDefaults",
                               [](FormSettingTest& s) {
                                   // Closes first so that reopening loads NonDefaults() into the
                                   // controls. After Default, the close box neither applies nor
                                   // reverts. The dialog keeps the default record even though the
                                   // monitor still holds NonDefaults().
                                   s.dialog.close();
                                   s.dialog.CustomSet = NonDefaults();
                                   s.monitor.inForce = NonDefaults();
                                   s.Open();
                                   s.Click(s.c().ButtonDefault);
                                   s.CloseBox();
                                   s.Open();
                                   EXPECT_EQ(s.c().CBoxBaseWinStyle->currentIndex(), 0);
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_EQ(m.applies, 0);
                                   EXPECT_EQ(m.reverts, 0);
                                   EXPECT_EQ(m.inForce, NonDefaults());
                                   EXPECT_EQ(d.CustomSet, TCustomSet{});
                               }},
                      Scenario{"CloseBoxAfterAnEarlierCancelReverts",
                               [](FormSettingTest& s) {
                                   // Cancel sets the modal result and reverts once. The result
                                   // stays Cancel when the dialog is reopened, so the later close
                                   // box reverts a second time, undoing the Default back to the
                                   // monitor's NonDefaults().
                                   s.Click(s.c().ButtonCancel);
                                   s.monitor.inForce = NonDefaults();
                                   s.Open();
                                   s.Click(s.c().ButtonDefault);
                                   s.CloseBox();
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_EQ(m.applies, 0);
                                   EXPECT_EQ(m.reverts, 2);
                                   EXPECT_EQ(d.ModalResult(), TFormSetting::TModalResult::Cancel);
                                   EXPECT_EQ(d.CustomSet, NonDefaults());
                               }},
                      Scenario{"RightClickOnALabelThenCloseBoxReverts",
                               [](FormSettingTest& s) {
                                   // Label1 is on the TaOther page. A right click on it marks the
                                   // result Cancel without closing the dialog, and the close box
                                   // then reverts to the record in force.
                                   s.c().PCSetting->setCurrentWidget(s.c().TaOther);
                                   s.monitor.inForce = NonDefaults();
                                   s.Click(s.c().Label1, Qt::RightButton);
                                   EXPECT_TRUE(s.dialog.isVisible());
                                   EXPECT_EQ(s.dialog.ModalResult(), TFormSetting::TModalResult::Cancel);
                                   s.CloseBox();
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_EQ(m.reverts, 1);
                                   EXPECT_EQ(d.CustomSet, NonDefaults());
                               }},
                      Scenario{"RightClickOnAnUnmarkedControlChangesNothing",
                               [](FormSettingTest& s) {
                                   // CBoxSDR is not a control that passes right clicks to the
                                   // form, so the result stays None and the close box reverts
                                   // nothing.
                                   s.c().PCSetting->setCurrentWidget(s.c().TaOther);
                                   s.Click(s.c().CBoxSDR, Qt::RightButton);
                                   s.CloseBox();
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_EQ(m.reverts, 0);
                                   EXPECT_EQ(d.ModalResult(), TFormSetting::TModalResult::None);
                               }},
                      Scenario{"LeftPressAfterARightPressCancelsNothing",
                               [](FormSettingTest& s) {
                                   // A left press after a right press clears the held right-button
                                   // state before any right release arrives. The right click never
                                   // completes and nothing is cancelled.
                                   QTest::mousePress(s.c().ButtonHelp, Qt::RightButton, {}, QPoint(4, 4));
                                   QTest::mousePress(s.c().ButtonHelp, Qt::LeftButton, {}, QPoint(4, 4));
                                   QTest::mouseRelease(s.c().ButtonHelp, Qt::LeftButton, {}, QPoint(4, 4));
                                   s.CloseBox();
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_EQ(m.reverts, 0);
                                   EXPECT_FALSE(d.IsRButtonDown());
                               }},
                      Scenario{"OkStoresTheEditAndApplies",
                               [](FormSettingTest& s) {
                                   // The interval controls start disabled for the default record.
                                   // Clicking the box enables them, and the edit shows the default
                                   // interval "60".
                                   s.c().PCSetting->setCurrentWidget(s.c().TaOther);
                                   s.Click(s.c().CBoxRegularUpdate);
                                   s.c().EditInterval->setFocus();
                                   // Moves the cursor to the end without selecting, so the typed 5
                                   // is appended: "60" becomes "605".
                                   s.c().EditInterval->end(false);
                                   QTest::keyClick(s.c().EditInterval, Qt::Key_5);
                                   EXPECT_EQ(s.c().EditInterval->text(), QStringLiteral("605"));
                                   // The bar stops at its maximum of 600, but Ok stores the edit's
                                   // 605. The record follows the text, not the bar.
                                   EXPECT_EQ(s.c().SBarInterval->Value(), 600);
                                   s.Click(s.c().ButtonOk);
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_FALSE(d.isVisible());
                                   EXPECT_EQ(m.applies, 1);
                                   EXPECT_EQ(m.inForce.UpdateInterval, 605);
                                   EXPECT_TRUE(m.inForce.RegularUpdate);
                                   EXPECT_EQ(d.ModalResult(), TFormSetting::TModalResult::Ok);
                               }},
                      Scenario{"EscapeIsCancel",
                               [](FormSettingTest& s) {
                                   // Escape must behave like Cancel: it hides the dialog and
                                   // reverts to the record in force, making the change visible.
                                   s.monitor.inForce = NonDefaults();
                                   QTest::keyClick(&s.dialog, Qt::Key_Escape);
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_FALSE(d.isVisible());
                                   EXPECT_EQ(m.reverts, 1);
                                   EXPECT_EQ(d.CustomSet, NonDefaults());
                               }},
                      Scenario{"WarnPageApplyThenCancelKeepsTheAppliedState",
                               [](FormSettingTest& s) {
                                   // Clicking CBoxCard turns it off, which shows that the default
                                   // record has the card on. Free threshold 30 is applied.
                                   // Pressure 70 is set only after the apply, so Cancel drops it
                                   // and the reopened page shows the applied 10.
                                   s.SelectPage(s.c().TaWarning);
                                   s.Click(s.c().CBoxCard);
                                   s.c().SpinFreeThreshold->setValue(30);
                                   s.Click(s.c().ButtonApply);
                                   s.c().SpinPressureThreshold->setValue(70);
                                   s.Click(s.c().ButtonCancel);
                                   s.Open();
                                   EXPECT_EQ(s.c().SpinPressureThreshold->value(), 10);
                                   EXPECT_EQ(s.c().SpinFreeThreshold->value(), 30);
                                   EXPECT_FALSE(s.c().CBoxCard->isChecked());
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_EQ(m.applies, 1);
                                   EXPECT_EQ(m.reverts, 1);
                                   EXPECT_FALSE(m.warnInForce.Card);
                                   EXPECT_EQ(m.warnInForce.FreeThreshold, 30);
                                   EXPECT_EQ(m.warnInForce.PressureThreshold, 10);
                                   EXPECT_EQ(d.WarnSet, m.warnInForce);
                                   // Applying from the warning page applies the window record too,
                                   // but the window record was never edited, so it stays at its
                                   // default.
                                   EXPECT_EQ(m.inForce, TCustomSet{});
                               }},
                      Scenario{"WarnPageCancelChangesNothing",
                               [](FormSettingTest& s) {
                                   // Warning toggle, maximum threshold, Default and card toggle
                                   // are all undone by Cancel: nothing is applied and one revert
                                   // restores TWarnSet{}.
                                   s.SelectPage(s.c().TaWarning);
                                   s.Click(s.c().CBoxWarning);
                                   s.c().SpinFreeThreshold->setValue(kMaxThreshold);
                                   s.Click(s.c().ButtonDefault);
                                   s.Click(s.c().CBoxCard);
                                   s.Click(s.c().ButtonCancel);
                                   s.Open();
                                   EXPECT_EQ(ShownWarn(s.dialog), TWarnSet{});
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_EQ(m.applies, 0);
                                   EXPECT_EQ(m.reverts, 1);
                                   EXPECT_EQ(m.warnInForce, TWarnSet{});
                                   EXPECT_EQ(d.WarnSet, TWarnSet{});
                               }},
                      Scenario{"WarnPageOkStoresAndApplies",
                               [](FormSettingTest& s) {
                                   // The warning starts on, so one click turns it off, which
                                   // immediately disables the threshold boxes. Ok stores Warning
                                   // off with the free threshold kept at its default of 10.
                                   s.SelectPage(s.c().TaWarning);
                                   s.Click(s.c().CBoxWarning);
                                   EXPECT_FALSE(s.c().SpinFreeThreshold->isEnabled());
                                   s.Click(s.c().ButtonOk);
                               },
                               [](const FakeMonitor& m, const TFormSetting& d) {
                                   EXPECT_FALSE(d.isVisible());
                                   EXPECT_EQ(m.applies, 1);
                                   EXPECT_FALSE(m.warnInForce.Warning);
                                   EXPECT_EQ(m.warnInForce.FreeThreshold, 10);
                                   EXPECT_FALSE(d.WarnSet.Warning);
                               }},
                      Scenario{"ReopeningDropsUnappliedEdits",
                               [](FormSettingTest& s) {
                                   // Edits on two pages that are never applied. The close box with
                                   // no modal result reverts nothing, yet reopening shows the
                                   // dialog's own record, so the edits are gone.
                                   s.c().CBoxUseNN->setChecked(false);
                                   s.c().CBoxBaseWinStyle->setCurrentIndex(4);
                                   s.c().SpinPressureThreshold->setValue(50);
                                   s.CloseBox();
                                   s.Open();
                                   EXPECT_TRUE(s.c().CBoxUseNN->isChecked());
                                   EXPECT_EQ(s.c().SpinPressureThreshold->value(), 10);
                                   EXPECT_EQ(s.c().CBoxBaseWinStyle->currentIndex(), 0);
                               },
                               [](const FakeMonitor& m, const TFormSetting&) { EXPECT_EQ(m.applies, 0); }}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// A right click through the dialog's window, as the window system delivers
// it: a control's menu opens at the press and takes the release. The click
// counts as Cancel on the form's background and on the controls that pass
// their clicks to the form, while they are enabled; a disabled control sees
// no click, which goes to the container around it (the form for the help
// button, a page for the others, and a page passes nothing on).
struct RightClickCase {
    // Used as the instance name, so it must be unique and made of letters and digits only.
    const char* name;
    // A captureless accessor, so cases can name a control before any dialog exists. The fixture
    // calls it on its own controls.
    QWidget* (*control)(const Ui::FormSetting&); // null: the form's background
    // Stored as RegularUpdate, which enables or disables the label, edit and bar of the interval.
    bool intervalEnabled;
    // MouseOverBoxFollowsTheLayout shows style 2 enabling the mouse-over box and style 0 disabling
    // it.
    int layout; // 2 enables the mouse-over box, 0 disables it
    // Applied after opening. The button is disabled on a dialog without a help environment, as the
    // help test checks.
    bool helpEnabled;
    bool cancels;
    // Stored as WarnSet.Warning before opening. When it is off, the threshold labels and boxes are
    // disabled and their clicks fall through to the page.
    bool warningOn = true; // enables the thresholds
};

// Prints the case by name when a parameter is reported.
void PrintTo(const RightClickCase& c, std::ostream* out)
{
    *out << c.name;
}

// Sends the right click through the window instead of to a widget. Qt then picks the target by
// position, so a disabled control passes the click on to its container.
class RightClickRule : public FormSettingTest, public ::testing::WithParamInterface<RightClickCase> {
public:
    // Presses the right button at point of the dialog's window and releases
    // it where the window system would send the release: into a menu the
    // press opened (then closed), else to the window. Whether a menu opened.
    bool RightClickAt(QPoint point)
    {
        // Sending events to the QWindow makes Qt's own routing choose the receiver, as a real
        // press would.
        QWindow* window = dialog.windowHandle();
        bool menu = false;
        // A context menu opened at the press runs its own event loop, so mousePress does not
        // return until the menu closes. This timer fires inside that loop to send the release and
        // close the menu.
        QTimer closer;
        closer.setInterval(1);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            // Acts only once, on the first tick that finds a popup. Later ticks before the timer
            // stops do nothing, so only one release is sent.
            if (!popup || menu)
                return;
            menu = true;
            // The release goes to the window at the same point; the open popup receives it, just
            // as the window system would deliver it.
            QTest::mouseRelease(window, Qt::RightButton, {}, point);
            popup->close();
        });
        closer.start();
        // Returns only after any menu it opened has been closed by the timer.
        QTest::mousePress(window, Qt::RightButton, {}, point);
        closer.stop();
        // Without a menu the press returned at once and nothing has released the button yet, so
        // the release is sent here.
        if (!menu)
            QTest::mouseRelease(window, Qt::RightButton, {}, point);
        return menu;
    }
};

TEST_P(RightClickRule, CountsAsCancel)
{
    const RightClickCase& k = GetParam();
    TCustomSet s;
    // Both settings are put into the dialog's record before opening, because the dialog loads its
    // controls from the record each time it is shown.
    s.RegularUpdate = k.intervalEnabled;
    s.BaseWinStyle = k.layout;
    dialog.CustomSet = s;
    dialog.WarnSet.Warning = k.warningOn;
    Open();
    c().ButtonHelp->setEnabled(k.helpEnabled);
    // Null means the form's own background at a fixed point.
    QWidget* control = k.control ? k.control(c()) : nullptr;
    // Selects the page that contains the control. Buttons outside the pages leave the current page
    // as it is.
    for (QWidget* page : {c().TaWindow, c().TaOther, c().TaWarning}) {
        if (control && page->isAncestorOf(control))
            SelectPage(page);
    }
    ASSERT_TRUE(!control || control->isVisible());
    // The control's centre, or a spot of the form between the Help and
    // Default buttons.
    const QPoint point = control ? control->mapTo(&dialog, control->rect().center()) : QPoint(392, 144);
    // A background case must hit no child, and a control case must hit some child.
    ASSERT_EQ(dialog.childAt(point) == nullptr, control == nullptr);
    // The hit may be a child of the control, such as the line edit inside a spin box, but never a
    // neighbouring widget.
    ASSERT_TRUE(!control || dialog.childAt(point) == control || control->isAncestorOf(dialog.childAt(point)));

    const bool menu = RightClickAt(point);
    // Opening a menu does not stop a cancel. The enabled interval edit opens one and still
    // cancels, while the spin boxes open one and do not cancel.
    EXPECT_EQ(dialog.ModalResult(), k.cancels ? TFormSetting::TModalResult::Cancel : TFormSetting::TModalResult::None);
    // A right click never closes the dialog, whatever it does to the result.
    EXPECT_TRUE(dialog.isVisible());
    // The interval edit and the threshold boxes keep their own menus.
    const bool thresholdBox = control == c().SpinFreeThreshold || control == c().SpinPressureThreshold;
    // A menu opens only for the interval edit and the two threshold boxes, and only while they are
    // enabled. Disabled controls get no context menu.
    EXPECT_EQ(menu, (control == c().EditInterval && k.intervalEnabled) || (thresholdBox && k.warningOn));
}

// A captureless lambda converts to the plain function pointer that RightClickCase::control
// expects.
#define CONTROL(name) [](const Ui::FormSetting& f) -> QWidget* { return f.name; }
// Enabled cases with a true cancels field are those that count as Cancel. Disabled interval and
// threshold controls fall to their page and never cancel, while the disabled help button falls to
// the form and does.
INSTANTIATE_TEST_SUITE_P(
    Controls, RightClickRule,
    ::testing::Values(
        RightClickCase{"FormBackground", nullptr, true, 0, true, true},
        RightClickCase{"ButtonOk", CONTROL(ButtonOk), true, 0, true, true},
        RightClickCase{"ButtonCancel", CONTROL(ButtonCancel), true, 0, true, true},
        RightClickCase{"ButtonHelp", CONTROL(ButtonHelp), true, 0, true, true},
        RightClickCase{"DisabledButtonHelpPassesToTheForm", CONTROL(ButtonHelp), true, 0, false, true},
        RightClickCase{"Label2", CONTROL(Label2), true, 0, true, true},
        RightClickCase{"CBoxStayOnTop", CONTROL(CBoxStayOnTop), true, 0, true, true},
        RightClickCase{"CBoxInsideDesktop", CONTROL(CBoxInsideDesktop), true, 0, true, true},
        RightClickCase{"CBoxUnTaskBar", CONTROL(CBoxUnTaskBar), true, 0, true, true},
        RightClickCase{"Label1", CONTROL(Label1), true, 0, true, true},
        RightClickCase{"CBoxRegularUpdate", CONTROL(CBoxRegularUpdate), true, 0, true, true},
        RightClickCase{"LabelInterval", CONTROL(LabelInterval), true, 0, true, true},
        RightClickCase{"EditInterval", CONTROL(EditInterval), true, 0, true, true},
        RightClickCase{"DisabledLabelInterval", CONTROL(LabelInterval), false, 0, true, false},
        RightClickCase{"DisabledEditInterval", CONTROL(EditInterval), false, 0, true, false},
        RightClickCase{"DisabledSBarInterval", CONTROL(SBarInterval), false, 0, true, false},
        RightClickCase{"SBarInterval", CONTROL(SBarInterval), true, 0, true, false},
        RightClickCase{"CBoxMOExpDiffe", CONTROL(CBoxMOExpDiffe), true, 2, true, false},
        RightClickCase{"DisabledCBoxMOExpDiffe", CONTROL(CBoxMOExpDiffe), true, 0, true, false},
        RightClickCase{"ButtonApply", CONTROL(ButtonApply), true, 0, true, false},
        RightClickCase{"ButtonDefault", CONTROL(ButtonDefault), true, 0, true, false},
        RightClickCase{"ButtonImport", CONTROL(ButtonImport), true, 0, true, false},
        RightClickCase{"ButtonExport", CONTROL(ButtonExport), true, 0, true, false},
        RightClickCase{"CBoxBaseWinStyle", CONTROL(CBoxBaseWinStyle), true, 0, true, false},
        RightClickCase{"CBoxUnit", CONTROL(CBoxUnit), true, 0, true, false},
        RightClickCase{"CBoxUseNN", CONTROL(CBoxUseNN), true, 0, true, false},
        RightClickCase{"CBoxSDR", CONTROL(CBoxSDR), true, 0, true, false},
        RightClickCase{"PageBackground", CONTROL(TaOther), true, 0, true, false},
        RightClickCase{"CBoxWarning", CONTROL(CBoxWarning), true, 0, true, true},
        RightClickCase{"LabelFreeThreshold", CONTROL(LabelFreeThreshold), true, 0, true, true},
        RightClickCase{"LabelFreeBelow", CONTROL(LabelFreeBelow), true, 0, true, true},
        RightClickCase{"LabelPressureThreshold", CONTROL(LabelPressureThreshold), true, 0, true, true},
        RightClickCase{"LabelPressureAbove", CONTROL(LabelPressureAbove), true, 0, true, true},
        RightClickCase{"CBoxCard", CONTROL(CBoxCard), true, 0, true, true},
        RightClickCase{"CBoxWarningOff", CONTROL(CBoxWarning), true, 0, true, true, false},
        RightClickCase{"CBoxCardWithTheWarningOff", CONTROL(CBoxCard), true, 0, true, true, false},
        RightClickCase{"DisabledLabelFreeThreshold", CONTROL(LabelFreeThreshold), true, 0, true, false, false},
        RightClickCase{"DisabledLabelPressureAbove", CONTROL(LabelPressureAbove), true, 0, true, false, false},
        RightClickCase{"SpinFreeThreshold", CONTROL(SpinFreeThreshold), true, 0, true, false},
        RightClickCase{"SpinPressureThreshold", CONTROL(SpinPressureThreshold), true, 0, true, false},
        RightClickCase{"DisabledSpinFreeThreshold", CONTROL(SpinFreeThreshold), true, 0, true, false, false},
        RightClickCase{"WarningPageBackground", CONTROL(TaWarning), true, 0, true, false}),
    [](const ::testing::TestParamInfo<RightClickCase>& info) { return std::string(info.param.name); });
#undef CONTROL

// The dialog opens centred on the screen (800 x 800, no frames offscreen)
// every time, even after the user moved it; as a dialog it belongs to the
// application's window group rather than having a task-bar button.
TEST(FormSettingWindow, CentredAtEveryOpening)
{
    // Built without the fixture, so no monitor and no unit names. Only position and window type
    // are tested.
    TFormSetting dialog;
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);
    // With the offscreen screen of 800 x 800, the centre is ((800 - 449) / 2, (800 - 246) / 2) =
    // (175, 277) under integer division.
    const QPoint centred((800 - 449) / 2, (800 - 246) / 2);
    for (int opening = 1; opening <= 3; ++opening) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.frameGeometry().topLeft(), centred) << opening;
        // Moves the dialog away before hiding or closing it, so the next show must actively
        // re-centre it rather than keep the last position.
        dialog.move(20, 30);
        // Closed by the close box the second time, only hidden otherwise.
        if (opening == 2)
            dialog.close();
        else
            dialog.hide();
    }
}

TEST_F(FormSettingTest, MouseOverBoxFollowsTheLayout)
{
    Open();
    c().CBoxMOExpDiffe->setChecked(true);
    // Nonzero even styles (2, 4, 6, 8) enable the mouse-over box; 0 and odd styles disable it. The
    // checked state survives every change, including while the box is disabled.
    const struct {
        int style;
        bool enabled;
    } cases[] = {{1, false}, {2, true},  {0, false}, {4, true}, {5, false},
                 {6, true},  {7, false}, {8, true},  {3, false}};
    for (const auto& k : cases) {
        c().CBoxBaseWinStyle->setCurrentIndex(k.style);
        EXPECT_EQ(c().CBoxMOExpDiffe->isEnabled(), k.enabled) << k.style;
        EXPECT_TRUE(c().CBoxMOExpDiffe->isChecked()) << k.style;
    }
}

TEST_F(FormSettingTest, RegularUpdateEnablesTheInterval)
{
    // An interval of 42 is stored so the apply can show that it is kept.
    TCustomSet s;
    s.RegularUpdate = true;
    s.UpdateInterval = 42;
    dialog.CustomSet = s;
    Open();
    SelectPage(c().TaOther);
    EXPECT_TRUE(c().EditInterval->isEnabled());
    Click(c().CBoxRegularUpdate);
    EXPECT_FALSE(c().CBoxRegularUpdate->isChecked());
    EXPECT_FALSE(c().LabelInterval->isEnabled());
    EXPECT_FALSE(c().EditInterval->isEnabled());
    EXPECT_FALSE(c().SBarInterval->isEnabled());
    // Turning regular update off only disables the interval controls. Apply still carries the
    // interval, 42, to the monitor.
    Click(c().ButtonApply);
    EXPECT_FALSE(monitor.inForce.RegularUpdate);
    EXPECT_EQ(monitor.inForce.UpdateInterval, 42);
}

TEST_F(FormSettingTest, DefaultRefillsTheControlsWithoutApplying)
{
    // Starts from NonDefaults() so that the controls visibly change when Default is clicked.
    dialog.CustomSet = NonDefaults();
    Open();
    Click(c().ButtonDefault);
    TCustomSet shown;
    dialog.ControlsToSet(shown);
    EXPECT_EQ(shown, TCustomSet{});
    // Default refills the controls but does not apply, so the monitor is never called.
    EXPECT_EQ(monitor.applies, 0);
}

// The key goes behind the old text, whatever is selected; the bar clamps.
TEST_F(FormSettingTest, TypingMovesTheBar)
{
    // With regular update on and the default interval, the bar starts at 60. Each key moves the
    // bar to the value of the old text with the key added, clamped to 1..600.
    TCustomSet s;
    s.RegularUpdate = true;
    dialog.CustomSet = s;
    Open();
    SelectPage(c().TaOther);
    QLineEdit* edit = c().EditInterval;
    edit->setFocus();
    ASSERT_EQ(c().SBarInterval->Value(), 60);

    // The selection is replaced as usual, giving "9", but the bar is computed from "60" followed
    // by "9", which is 609, and clamps to 600.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_9);
    EXPECT_EQ(edit->text(), QStringLiteral("9"));
    EXPECT_EQ(c().SBarInterval->Value(), 600); // 609 clamped

    QTest::keyClick(edit, Qt::Key_Backspace); // "9" + backspace is no number
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(c().SBarInterval->Value(), 600);
    // "" followed by "0" gives 0, which the bar raises to its minimum of 1.
    QTest::keyClick(edit, Qt::Key_0); // "0": clamped up to 1
    EXPECT_EQ(c().SBarInterval->Value(), 1);
    // "0" followed by "7" gives "07", read as 7.
    QTest::keyClick(edit, Qt::Key_7);
    EXPECT_EQ(c().SBarInterval->Value(), 7);
    QTest::keyClick(edit, Qt::Key_A); // any key is taken; the bar stays
    EXPECT_EQ(edit->text(), QStringLiteral("07a"));
    EXPECT_EQ(c().SBarInterval->Value(), 7);
    TCustomSet read;
    dialog.ControlsToSet(read);
    // "07a" is not a whole number, so reading the record falls back to 1 while the bar keeps 7.
    EXPECT_EQ(read.UpdateInterval, 1); // not a number
}

// The bar shows the record clamped; the record keeps what it had.
TEST_F(FormSettingTest, BarShowsTheIntervalClamped)
{
    // Each case pairs a record interval with the bar value shown. The bar keeps to 1..600, while
    // the read-back record keeps the original value, including 0, 5000 and -4.
    const struct {
        int32_t interval;
        int bar;
    } cases[] = {{60, 60}, {0, 1}, {5000, 600}, {600, 600}, {-4, 1}};
    for (const auto& k : cases) {
        TCustomSet s;
        s.UpdateInterval = k.interval;
        dialog.SetToControls(s);
        EXPECT_EQ(c().SBarInterval->Value(), k.bar) << k.interval;
        TCustomSet read;
        dialog.ControlsToSet(read);
        EXPECT_EQ(read.UpdateInterval, k.interval);
    }
}

// Stroking writes the bar's value into the edit on every move; a right click
// restores the bar and, through its mouse-down event, the edit.
TEST_F(FormSettingTest, StrokingUpdatesTheEdit)
{
    // Regular update on and the interval page selected, so the bar is enabled and visible. It
    // starts at the default 60.
    TCustomSet s;
    s.RegularUpdate = true;
    dialog.CustomSet = s;
    Open();
    SelectPage(c().TaOther);
    TStrokeBar* bar = c().SBarInterval;
    // The positions below depend on this width of 249.
    ASSERT_EQ(bar->size(), QSize(249, 33));
    QTest::mouseMove(bar, QPoint(10, 10)); // enters the band
    ASSERT_TRUE(bar->Tracking());
    // Halfway across, at x 124, the bar reads 299. At x 249, the far edge, it reads its maximum of
    // 600.
    QTest::mouseMove(bar, QPoint(124, 10));
    EXPECT_EQ(bar->Value(), 299);
    EXPECT_EQ(c().EditInterval->text(), QStringLiteral("299"));
    QTest::mouseMove(bar, QPoint(249, 10));
    EXPECT_EQ(c().EditInterval->text(), QStringLiteral("600"));
    // A right press while stroking belongs to the bar, not to the dialog.
    QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(249, 10));
    // The right click ends stroking and puts the bar back to 60, its value before the stroke. The
    // edit follows, and the dialog's modal result stays None.
    EXPECT_FALSE(bar->Tracking());
    EXPECT_EQ(bar->Value(), 60);
    EXPECT_EQ(c().EditInterval->text(), QStringLiteral("60"));
    EXPECT_EQ(dialog.ModalResult(), TFormSetting::TModalResult::None);
}

TEST_F(FormSettingTest, LeftClickFixesTheStrokedValue)
{
    // Starts stroking near the left end and moves to x 24, where the bar reads 58.
    TCustomSet s;
    s.RegularUpdate = true;
    dialog.CustomSet = s;
    Open();
    SelectPage(c().TaOther);
    TStrokeBar* bar = c().SBarInterval;
    QTest::mouseMove(bar, QPoint(10, 10));
    QTest::mouseMove(bar, QPoint(24, 10));
    // The left click ends stroking at 58. The edit already shows it, and Apply carries it to the
    // monitor.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(24, 10));
    EXPECT_EQ(bar->Value(), 58);
    EXPECT_EQ(c().EditInterval->text(), QStringLiteral("58"));
    Click(c().ButtonApply);
    EXPECT_EQ(monitor.inForce.UpdateInterval, 58);
}

// The anchor follows the page shown; the browser choice is the record's, not
// the box's.
TEST_F(FormSettingTest, HelpAtThePageAnchorWithTheRecordsBrowserChoice)
{
    // The help page must exist in the folder given to the help environment. An empty file is
    // enough for the launcher to be asked to open it.
    QTemporaryDir folder;
    QFile page(folder.filePath(QStringLiteral("Pelorin.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // Records the programs it is asked to start. It resolves the default browser and a program on
    // the path from the entries set here.
    RecordingLauncher launcher;
    launcher.defaultBrowser = "/usr/bin/default-browser";
    launcher.onPath["netscape"] = "/usr/bin/netscape";
    // Until SetHelpEnvironment is called, the help button is disabled.
    EXPECT_FALSE(c().ButtonHelp->isEnabled());
    dialog.SetHelpEnvironment(ProgramHelpEnvironment(launcher, folder.path().toStdString()));

    TCustomSet s;
    s.UseNN = false;
    dialog.CustomSet = s;
    Open();
    // The box is checked but not applied, so the launch still follows the record's UseNN = false
    // and starts the default browser.
    c().CBoxUseNN->setChecked(true);
    // One help click per page. Each launch adds the anchor of the page shown to the file URL.
    Click(c().ButtonHelp);
    SelectPage(c().TaOther);
    Click(c().ButtonHelp);
    SelectPage(c().TaWarning);
    Click(c().ButtonHelp);
    ASSERT_EQ(launcher.started.size(), 3u);
    const std::string url = FileUrl(folder.filePath(QStringLiteral("Pelorin.htm")).toStdString());
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/default-browser");
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{url + "#Windowtab"});
    EXPECT_EQ(launcher.started[1].args, std::vector<std::string>{url + "#Sonotatab"});
    EXPECT_EQ(launcher.started[2].args, std::vector<std::string>{url + "#Keikokutab"});
}

// The warning page shows the dialog's record each time it opens; the
// thresholds are enabled exactly when the warning is on.
TEST_F(FormSettingTest, WarnPageShowsTheRecord)
{
    // The record has the warning off with thresholds 25 and 60, and the card off. The page must
    // show each of these on opening.
    dialog.WarnSet = WarnNonDefaults();
    Open();
    SelectPage(c().TaWarning);
    EXPECT_EQ(c().PCSetting->tabText(2), QStringLiteral("警告"));
    EXPECT_FALSE(c().CBoxWarning->isChecked());
    EXPECT_EQ(c().SpinFreeThreshold->value(), 25);
    EXPECT_EQ(c().SpinPressureThreshold->value(), 60);
    EXPECT_FALSE(c().CBoxCard->isChecked());
    EXPECT_EQ(ShownWarn(dialog), WarnNonDefaults());
    EXPECT_EQ(c().LabelFreeThreshold->buddy(), c().SpinFreeThreshold);
    EXPECT_EQ(c().LabelPressureThreshold->buddy(), c().SpinPressureThreshold);

    // Collects the enabled state of the six threshold labels and boxes in a fixed order, so that
    // one comparison covers them all.
    const auto thresholdsEnabled = [&] {
        std::vector<bool> states;
        for (QWidget* w : std::initializer_list<QWidget*>{c().LabelFreeThreshold, c().SpinFreeThreshold,
                                                          c().LabelFreeBelow, c().LabelPressureThreshold,
                                                          c().SpinPressureThreshold, c().LabelPressureAbove})
            states.push_back(w->isEnabled());
        return states;
    };
    EXPECT_EQ(thresholdsEnabled(), std::vector<bool>(6, false));
    // The card box does not depend on the warning: it stays enabled while the thresholds are off.
    EXPECT_TRUE(c().CBoxCard->isEnabled());
    Click(c().CBoxWarning);
    EXPECT_EQ(thresholdsEnabled(), std::vector<bool>(6, true));
    // The thresholds are kept while the warning is off.
    Click(c().CBoxWarning);
    // Toggling the warning on and off again leaves the record equal to WarnNonDefaults(), so the
    // thresholds 25 and 60 survived being disabled.
    Click(c().ButtonApply);
    EXPECT_EQ(monitor.warnInForce, WarnNonDefaults());
}

// The boxes take nothing outside the range, however it is entered.
TEST_F(FormSettingTest, ThresholdsStayInRange)
{
    // The free box is checked against kMinThreshold and kMaxThreshold; the pressure box's range is
    // seen only through clamping.
    Open();
    SelectPage(c().TaWarning);
    QSpinBox* spin = c().SpinFreeThreshold;
    EXPECT_EQ(spin->minimum(), kMinThreshold);
    EXPECT_EQ(spin->maximum(), kMaxThreshold);

    TWarnSet w;
    w.FreeThreshold = 0;
    w.PressureThreshold = 500;
    // 0 and 500 lie outside the range. Each spin box clamps its value, so reading back gives the
    // minimum and the maximum.
    dialog.SetToControls(w);
    EXPECT_EQ(ShownWarn(dialog).FreeThreshold, kMinThreshold);
    EXPECT_EQ(ShownWarn(dialog).PressureThreshold, kMaxThreshold);

    spin->setFocus();
    spin->selectAll();
    // Typed text must not push the value past the range, whatever the validator does with the
    // keys.
    QTest::keyClicks(spin, QStringLiteral("95"));
    QTest::keyClick(spin, Qt::Key_Enter);
    EXPECT_LE(spin->value(), kMaxThreshold);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("0"));
    QTest::keyClick(spin, Qt::Key_Enter);
    EXPECT_GE(spin->value(), kMinThreshold);
    spin->setValue(kMinThreshold);
    // Stepping down at the minimum or up at the maximum leaves the value unchanged; the box does
    // not wrap around.
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), kMinThreshold);
    spin->setValue(kMaxThreshold);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), kMaxThreshold);
}

// Default refills every page, this one included, and applies nothing.
TEST_F(FormSettingTest, DefaultPutsTheWarnDefaultsOnThePage)
{
    // Both records start away from their defaults. The monitor also holds the warning values, so a
    // stray apply or revert would show up.
    dialog.CustomSet = NonDefaults();
    dialog.WarnSet = WarnNonDefaults();
    monitor.warnInForce = WarnNonDefaults();
    Open();
    SelectPage(c().TaWarning);
    Click(c().ButtonDefault);
    EXPECT_EQ(ShownWarn(dialog), TWarnSet{});
    // The default record has the warning on, so Default also re-enables the thresholds.
    EXPECT_TRUE(c().SpinFreeThreshold->isEnabled());
    EXPECT_EQ(dialog.WarnSet, TWarnSet{});
    EXPECT_EQ(monitor.applies, 0);
    // Default writes the defaults into the dialog's record but not into the monitor, which keeps
    // its earlier warning values.
    EXPECT_EQ(monitor.warnInForce, WarnNonDefaults());
}
