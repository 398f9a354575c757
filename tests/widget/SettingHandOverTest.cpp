// SPDX-License-Identifier: MIT
// The monitor window and its settings dialog together: one dialog however
// often it is asked for, Apply and OK changing the window at once, Cancel
// handing the record in force back, the file dialog's folder carried over,
// and nothing stored until the program ends, except the warning's settings,
// which are stored as soon as they are applied.
#include "FormFixture.h"

#include "RecordingMessageBox.h"
#include "app/TFormSetting.h"
#include "settings/Literals.h"
#include "settings/SettingsRegistry.h"
#include "ui_FormSetting.h"
#include "watch/WarnStore.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <vector>

namespace {

class SettingHandOver : public FormFixture {
protected:
    TFormSetting& OpenFromMenu(TFormPLN& w)
    {
        QAction* item = w.PopupMenu()->actions().at(2);
        EXPECT_EQ(item->text(), QStringLiteral("&S・設定"));
        item->trigger();
        TFormSetting* dialog = w.SettingDialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return *dialog;
    }
    static const Ui::FormSetting& c(TFormSetting& d) { return d.Controls(); }

    RecordingMessageBox messages;
};

} // namespace

TEST_F(SettingHandOver, OneDialogWithTheUnitNamesOnce)
{
    TFormPLN& w = Create();
    w.show();
    TFormSetting& first = OpenFromMenu(w);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("ペロリンの設定"));
    first.close();
    EXPECT_FALSE(first.isVisible());

    w.findChild<QPushButton*>(QStringLiteral("ButtonSetting"))->click();
    ASSERT_EQ(w.SettingDialog(), &first);
    EXPECT_TRUE(first.isVisible());
    ASSERT_EQ(c(first).CBoxUnit->count(), 3);
    EXPECT_EQ(c(first).CBoxUnit->itemText(0), QStringLiteral("B"));
    EXPECT_EQ(c(first).CBoxUnit->itemText(2), QStringLiteral("MB"));

    first.showMinimized();
    OpenFromMenu(w);
    EXPECT_FALSE(first.isMinimized());
    EXPECT_EQ(c(first).CBoxUnit->count(), 3);
}

TEST_F(SettingHandOver, ApplyChangesTheWindowAtOnceAndStoresNothing)
{
    TFormPLN& w = Create();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TFormSetting& d = OpenFromMenu(w);
    EXPECT_EQ(d.CustomSet, w.Settings());

    c(d).CBoxBaseWinStyle->setCurrentIndex(3);
    c(d).CBoxUnit->setCurrentIndex(2);
    QTest::mouseClick(c(d).ButtonApply, Qt::LeftButton);
    EXPECT_EQ(w.Settings().BaseWinStyle, 3);
    EXPECT_EQ(w.CurrentWinStyle(), 3);
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LabelMemUnit"))->text(), QStringLiteral("[MB]"));
    EXPECT_TRUE(d.isVisible());

    // Cancel now hands back the applied record, not the one from before.
    c(d).CBoxBaseWinStyle->setCurrentIndex(5);
    QTest::mouseClick(c(d).ButtonCancel, Qt::LeftButton);
    EXPECT_EQ(d.CustomSet.BaseWinStyle, 3);
    EXPECT_EQ(w.Settings().BaseWinStyle, 3);

    // Nothing reaches the store before the end.
    TWindowState window;
    TExitState exit;
    TCustomSet stored;
    ReadStoredSetting(store, window, exit, stored);
    EXPECT_EQ(stored.BaseWinStyle, 0);
    w.close();
    ReadStoredSetting(store, window, exit, stored);
    EXPECT_EQ(stored.BaseWinStyle, 3);
    EXPECT_EQ(stored.Unit, 2);
}

// A list left without a selection hands over -1; the window brings it into
// range the way loading does, so nothing indexes past its tables.
TEST_F(SettingHandOver, NoSelectionIsBroughtIntoRange)
{
    TFormPLN& w = Create();
    w.show();
    TFormSetting& d = OpenFromMenu(w);
    c(d).CBoxBaseWinStyle->setCurrentIndex(-1);
    c(d).CBoxUnit->setCurrentIndex(-1);
    QTest::mouseClick(c(d).ButtonOk, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.CustomSet.BaseWinStyle, -1);
    EXPECT_EQ(w.Settings().BaseWinStyle, TCustomSet{}.BaseWinStyle);
    EXPECT_EQ(w.Settings().Unit, TCustomSet{}.Unit);
    EXPECT_EQ(w.CurrentWinStyle(), 0);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LabelMemUnit"))->text(), QStringLiteral("[KB]"));
}

TEST_F(SettingHandOver, TheFileDialogsFolderCarriesOver)
{
    TCustomSet set;
    TExitState exit;
    exit.EHFolder = "/srv/exports";
    SaveSetting(store, 100, 100, false, exit, set);
    TFormPLN& w = Create();
    w.show();
    TFormSetting& d = OpenFromMenu(w);
    EXPECT_EQ(d.InitialFolder(), "/srv/exports");
    d.SetInitialFolder("/srv/elsewhere");
    EXPECT_EQ(w.EHFolder(), "/srv/exports");
    QTest::mouseClick(c(d).ButtonApply, Qt::LeftButton);
    EXPECT_EQ(w.EHFolder(), "/srv/elsewhere");
}

TEST_F(SettingHandOver, TakeSettingAppliesAWholeRecord)
{
    TFormPLN& w = Create();
    w.show();
    TCustomSet set;
    set.BaseWinStyle = 7;
    set.StayOnTop = true;
    set.RegularUpdate = true;
    set.UpdateInterval = 5;
    w.TakeSetting(set, "/tmp");
    EXPECT_EQ(w.Settings(), set);
    EXPECT_EQ(w.EHFolder(), "/tmp");
    EXPECT_EQ(w.CurrentWinStyle(), 7);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.IntervalTimer().isActive());
    EXPECT_EQ(w.IntervalTimer().interval(), 5000);
}

namespace {

TWarnSet StoredWarn()
{
    TWarnSet w;
    w.Warning = false;
    w.FreeThreshold = 20;
    w.PressureThreshold = 40;
    w.Card = false;
    return w;
}

} // namespace

// The warning's settings come from the store at start and reach the page.
TEST_F(SettingHandOver, WarnSettingsFromTheStoreOnThePage)
{
    ASSERT_TRUE(SaveWarnSet(store, StoredWarn()));
    TFormPLN& w = Create();
    w.show();
    EXPECT_EQ(w.WarnSettings(), StoredWarn());
    TFormSetting& d = OpenFromMenu(w);
    EXPECT_EQ(d.WarnSet, StoredWarn());
    EXPECT_FALSE(c(d).CBoxWarning->isChecked());
    EXPECT_EQ(c(d).SpinFreeThreshold->value(), 20);
    EXPECT_EQ(c(d).SpinPressureThreshold->value(), 40);
    EXPECT_FALSE(c(d).CBoxCard->isChecked());
}

// Apply and OK store a change at once and tell the hook; an Apply that
// changes nothing on the page stores nothing and tells nobody; Cancel
// changes nothing at all.
TEST_F(SettingHandOver, ApplyStoresTheWarnSettingsAndTellsTheHook)
{
    TFormPLN& w = Create();
    w.show();
    EXPECT_EQ(w.WarnSettings(), TWarnSet{});
    std::vector<TWarnSet> heard;
    w.OnWarnSettingsChanged([&](const TWarnSet& set) { heard.push_back(set); });
    TFormSetting& d = OpenFromMenu(w);
    c(d).PCSetting->setCurrentWidget(c(d).TaWarning);

    c(d).CBoxBaseWinStyle->setCurrentIndex(3);
    QTest::mouseClick(c(d).ButtonApply, Qt::LeftButton);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(store.Load().KeyExists(kWarnKey));

    QTest::mouseClick(c(d).CBoxWarning, Qt::LeftButton);
    c(d).SpinFreeThreshold->setValue(20);
    c(d).SpinPressureThreshold->setValue(40);
    QTest::mouseClick(c(d).CBoxCard, Qt::LeftButton);
    QTest::mouseClick(c(d).ButtonApply, Qt::LeftButton);
    EXPECT_EQ(w.WarnSettings(), StoredWarn());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], StoredWarn());
    EXPECT_EQ(ReadWarnSet(RegStore(store.Path())), StoredWarn());
    // The other settings still wait for the end.
    TWindowState window;
    TExitState exit;
    TCustomSet stored;
    ReadStoredSetting(store, window, exit, stored);
    EXPECT_EQ(stored.BaseWinStyle, 0);

    // Edited, then cancelled: nothing changes, and the page shows what is
    // in force again.
    c(d).SpinFreeThreshold->setValue(kMaxThreshold);
    QTest::mouseClick(c(d).ButtonCancel, Qt::LeftButton);
    EXPECT_EQ(d.WarnSet, StoredWarn());
    EXPECT_EQ(w.WarnSettings(), StoredWarn());
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(ReadWarnSet(store), StoredWarn());
    OpenFromMenu(w);
    EXPECT_EQ(c(d).SpinFreeThreshold->value(), 20);

    // Default and OK: the defaults in force and stored.
    QTest::mouseClick(c(d).ButtonDefault, Qt::LeftButton);
    QTest::mouseClick(c(d).ButtonOk, Qt::LeftButton);
    EXPECT_EQ(w.WarnSettings(), TWarnSet{});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], TWarnSet{});
    EXPECT_EQ(store.Load().Find(kWarnKey, "Warning")->dword, 1u);
    EXPECT_EQ(ReadWarnSet(store), TWarnSet{});

    // The settings saved at the end leave the warning's as they are.
    w.close();
    EXPECT_EQ(ReadWarnSet(store), TWarnSet{});
    EXPECT_TRUE(store.Load().KeyExists(kWarnKey));
}

// Started to leave nothing behind, the program removes the warning's key
// with the rest even when a change stored it during the run.
TEST_F(SettingHandOver, ClearedAtTheEndWithTheRest)
{
    TFormPLN& w = Create({"/RC"});
    w.show();
    TFormSetting& d = OpenFromMenu(w);
    c(d).CBoxCard->setChecked(false);
    QTest::mouseClick(c(d).ButtonOk, Qt::LeftButton);
    EXPECT_FALSE(w.WarnSettings().Card);
    w.close();
    EXPECT_FALSE(store.Load().KeyExists(kWarnKey));
    EXPECT_FALSE(store.Load().KeyExists(lit::BaseKey));
}
