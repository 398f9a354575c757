// SPDX-License-Identifier: MIT
// The dialog-wrapper base with a small test form: when the form is made,
// which properties reach it and come back, placement, and a form that cannot
// be made.
#include "RecordingMessageBox.h"
#include "components/ApplicationForms.h"
#include "components/TKVLCustomDlg.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A 585 x 433 dialog on a 640 x 480 screen, as the file dialog is on the
// smallest screen it is made for.
class TestDlg : public TKVLCustomDlg {
public:
    // The size is set before centring because centring works from it: on the 640 x 480 screen,
    // (640 - 585) / 2 = 27 and (480 - 433) / 2 = 23 once truncated, which are the Left and Top the
    // defaults test expects.
    explicit TestDlg(QObject* owner = nullptr) : TKVLCustomDlg(owner)
    {
        SetDialogSize(585, 433);
        CentreOnScreen();
        SetCaption(QStringLiteral("テスト"));
    }
    // Forms the application keeps stay out of the way of later tests.
    ~TestDlg() override
    {
        // Form() is null when no form was ever made, for instance when makeForm is false, so it is
        // checked before hiding.
        if (Form())
            Form()->hide();
    }

    // When false, CreateSelf returns without giving the base a form, which is how the failure test
    // makes creation fail.
    bool makeForm = true;
    // Decides whether the form is handed to ApplicationForms; adopted forms outlive the component,
    // others are deleted with it.
    bool applicationOwned = true;
    // Counts forms made, so a test can tell a reused form (still 1) from a fresh one (2).
    int created = 0;

protected:
    void CreateSelf() override
    {
        // Returning without SetForm leaves Form() null, which the base reports as a form that
        // cannot be made.
        if (!makeForm)
            return;
        ++created;
        // Made without a parent: its lifetime is settled by adoption or by the component releasing
        // it, as the two ownership tests check.
        auto* form = new QDialog;
        form->resize(585, 433);
        if (applicationOwned)
            ApplicationForms::Adopt(form);
        SetForm(form);
    }
    // Fixing the screen at 640 x 480 keeps every centred and clamped position independent of the
    // display the tests run on.
    QSize ScreenSize() const override { return {640, 480}; }
};

// Runs step on the modal form once its loop is running.
void WhileModal(TKVLCustomDlg& dlg, std::function<void(QDialog&)> step)
{
    // A zero-delay timer fires only once an event loop runs, here the modal loop inside ShowModal,
    // so WhileModal must be called before ShowModal. dlg is captured by reference and must outlive
    // the call.
    QTimer::singleShot(0, [&dlg, step] {
        // An ASSERT inside the lambda only leaves the lambda; the failure is still recorded.
        ASSERT_NE(dlg.Form(), nullptr);
        step(*dlg.Form());
    });
}

void RunDeferredDeletes()
{
    // Objects passed to deleteLater go only when deferred deletes are processed; sending them here
    // lets a QPointer show the deletion without running a loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(KVLCustomDlg, StartsWithTheDefaultsAndNoForm)
{
    TestDlg dlg;
    EXPECT_EQ(dlg.Form(), nullptr);
    EXPECT_EQ(dlg.Left(), 27);
    EXPECT_EQ(dlg.Top(), 23);
    EXPECT_EQ(dlg.BorderIcons(), TBorderIcons(TBorderIcon::biSystemMenu) | TBorderIcon::biMinimize);
    EXPECT_EQ(dlg.BorderStyle(), TFormBorderStyle::bsSingle);
    EXPECT_EQ(dlg.FormStyle(), TFormStyle::fsNormal);
    EXPECT_EQ(dlg.Position(), TPosition::poDesigned);
    EXPECT_EQ(dlg.BorderWidth(), 0);
}

// Left changes to 40 while Top keeps the 23 from centring, so the second show lands at (40, 23).
TEST(KVLCustomDlg, TwoModalShowsUseOneFormAndPushTheChangedProperties)
{
    TestDlg dlg;
    QString shownCaption;
    WhileModal(dlg, [&](QDialog& form) {
        shownCaption = form.windowTitle();
        form.reject();
    });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(shownCaption, QStringLiteral("テスト"));
    const QDialog* first = dlg.Form();

    dlg.SetCaption(QStringLiteral("二度目"));
    dlg.SetLeft(40);
    QPoint shownAt;
    WhileModal(dlg, [&](QDialog& form) {
        shownCaption = form.windowTitle();
        shownAt = form.pos();
        form.reject();
    });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(dlg.Form(), first);
    EXPECT_EQ(dlg.created, 1);
    EXPECT_EQ(shownCaption, QStringLiteral("二度目"));
    EXPECT_EQ(shownAt, QPoint(40, 23));
}

// Changes made on the form are discarded when the dialog ends with mrCancel; the stored properties
// keep their constructor values.
TEST(KVLCustomDlg, CancelLeavesEveryPropertyAsItWas)
{
    TestDlg dlg;
    WhileModal(dlg, [](QDialog& form) {
        form.move(100, 70);
        form.setWindowTitle(QStringLiteral("変更"));
        form.done(mrCancel);
    });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(dlg.Left(), 27);
    EXPECT_EQ(dlg.Top(), 23);
    EXPECT_EQ(dlg.GetCaption(), QStringLiteral("テスト"));
    EXPECT_EQ(dlg.Position(), TPosition::poDesigned);
}

// Accepting copies the form's place back into Left and Top, and the next modal show starts from
// there.
TEST(KVLCustomDlg, OkAfterAMoveStoresThePlaceAndTheNextShowUsesIt)
{
    TestDlg dlg;
    WhileModal(dlg, [](QDialog& form) {
        form.move(100, 70);
        form.accept();
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(dlg.Left(), 100);
    EXPECT_EQ(dlg.Top(), 70);
    EXPECT_EQ(dlg.GetCaption(), QStringLiteral("テスト"));

    QPoint shownAt;
    WhileModal(dlg, [&](QDialog& form) {
        shownAt = form.pos();
        form.reject();
    });
    dlg.ShowModal();
    EXPECT_EQ(shownAt, QPoint(100, 70));
}

// A form already shown by Show keeps its own title when shown modally: the later SetCaption is not
// pushed, and the form's title is copied back after OK.
TEST(KVLCustomDlg, ModalShowOfAShownFormGoesOnFromTheForm)
{
    TestDlg dlg;
    dlg.Show();
    dlg.Form()->setWindowTitle(QStringLiteral("入力中"));
    dlg.SetCaption(QStringLiteral("新しい題"));
    QString shownCaption;
    WhileModal(dlg, [&](QDialog& form) {
        shownCaption = form.windowTitle();
        form.accept();
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(shownCaption, QStringLiteral("入力中"));
    EXPECT_EQ(dlg.GetCaption(), QStringLiteral("入力中"));
    EXPECT_FALSE(dlg.Form()->isVisible());
}

// Without a form, SetPos changes neither the stored place nor the position mode, and does not
// create a form.
TEST(KVLCustomDlg, SetPosBeforeTheFormExistsDoesNothing)
{
    TestDlg dlg;
    dlg.SetPos(true, -50, 10);
    dlg.SetPos(false, 0, 0);
    EXPECT_EQ(dlg.Left(), 27);
    EXPECT_EQ(dlg.Top(), 23);
    EXPECT_EQ(dlg.Position(), TPosition::poDesigned);
    EXPECT_EQ(dlg.Form(), nullptr);
}

// Traced: x = -50 clamps to 0; x = 600 clamps to 640 - 585 = 55; y = -5 clamps to 0; y = 100
// clamps to 480 - 433 = 47; (55, 47) already fits.
TEST(KVLCustomDlg, SetPosKeepsTheDialogOnTheScreen)
{
    struct Case {
        int x, y;
        int left, top;
    };
    // Right and bottom corrections come last: a dialog that fits keeps its
    // whole outer size on the 640 x 480 screen.
    const Case cases[] = {
        {-50, 10, 0, 10}, {600, 10, 55, 10}, {10, -5, 10, 0}, {10, 100, 10, 47}, {55, 47, 55, 47},
    };
    TestDlg dlg;
    dlg.Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SetPos(true, " << c.x << ", " << c.y << ")");
        // Resetting to centred before each call shows that SetPos(true, ...) itself switches the
        // mode back to poDesigned.
        dlg.SetPosition(TPosition::poScreenCenter);
        dlg.SetPos(true, c.x, c.y);
        EXPECT_EQ(dlg.Left(), c.left);
        EXPECT_EQ(dlg.Top(), c.top);
        EXPECT_EQ(dlg.Position(), TPosition::poDesigned);
        EXPECT_EQ(dlg.Form()->pos(), QPoint(c.left, c.top));
    }
    // Going back to centred mode leaves Left and Top at the last case's 55, 47; the 1, 1 passed
    // here are not stored.
    dlg.SetPos(false, 1, 1);
    EXPECT_EQ(dlg.Position(), TPosition::poScreenCenter);
    EXPECT_EQ(dlg.Left(), 55);
    EXPECT_EQ(dlg.Top(), 47);
}

// Show on a form already visible pushes nothing; only RefreshDialog carries the new caption and
// Top to it.
TEST(KVLCustomDlg, ShowKeepsWhatTheFormHasAndRefreshDialogPushesChanges)
{
    TestDlg dlg;
    dlg.Show();
    ASSERT_NE(dlg.Form(), nullptr);
    EXPECT_TRUE(dlg.Form()->isVisible());
    EXPECT_EQ(dlg.Form()->windowTitle(), QStringLiteral("テスト"));

    dlg.SetCaption(QStringLiteral("変更後"));
    dlg.SetTop(5);
    dlg.Show();
    EXPECT_EQ(dlg.Form()->windowTitle(), QStringLiteral("テスト"));
    EXPECT_EQ(dlg.Form()->pos().y(), 23);

    dlg.RefreshDialog();
    EXPECT_EQ(dlg.Form()->windowTitle(), QStringLiteral("変更後"));
    EXPECT_EQ(dlg.Form()->pos().y(), 5);
    EXPECT_TRUE(dlg.Form()->isVisible());
    dlg.Hide(false);
    EXPECT_FALSE(dlg.Form()->isVisible());
}

TEST(KVLCustomDlg, ShowRestoresAMinimisedForm)
{
    TestDlg dlg;
    dlg.Show();
    dlg.Form()->showMinimized();
    // A second Show brings a minimised form back to its normal state as well as making it visible.
    dlg.Show();
    EXPECT_FALSE(dlg.Form()->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(dlg.Form()->isVisible());
}

TEST(KVLCustomDlg, HideWithCopyBackTakesTheFormsValues)
{
    TestDlg dlg;
    dlg.Show();
    dlg.Form()->move(12, 34);
    dlg.Form()->setWindowTitle(QStringLiteral("戻す"));
    // Hide(true) copies the form's place and title into the properties before hiding; Hide(false)
    // does not.
    dlg.Hide(true);
    EXPECT_EQ(dlg.Left(), 12);
    EXPECT_EQ(dlg.Top(), 34);
    EXPECT_EQ(dlg.GetCaption(), QStringLiteral("戻す"));
}

TEST(KVLCustomDlg, FormLevelPropertiesReachTheFormAndComeBack)
{
    TestDlg dlg;
    // biMaximize without biMinimize, so the form should get the maximise hint but not the minimise
    // one.
    dlg.SetBorderIcons(TBorderIcons(TBorderIcon::biSystemMenu) | TBorderIcon::biMaximize);
    dlg.SetBorderStyle(TFormBorderStyle::bsDialog);
    dlg.SetFormStyle(TFormStyle::fsStayOnTop);
    dlg.SetBorderWidth(3);
    dlg.Create();
    const Qt::WindowFlags flags = dlg.Form()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    // bsDialog gives a fixed size: equal minimum and maximum sizes.
    EXPECT_EQ(dlg.Form()->minimumSize(), dlg.Form()->maximumSize());

    // Overwritten, then read back from the form.
    dlg.SetBorderIcons({});
    dlg.SetBorderStyle(TFormBorderStyle::bsNone);
    dlg.SetFormStyle(TFormStyle::fsNormal);
    dlg.SetBorderWidth(0);
    // DialogToProp reads the form-level properties back from the form, undoing the values just
    // set.
    dlg.DialogToProp();
    EXPECT_EQ(dlg.BorderIcons(), TBorderIcons(TBorderIcon::biSystemMenu) | TBorderIcon::biMaximize);
    EXPECT_EQ(dlg.BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(dlg.FormStyle(), TFormStyle::fsStayOnTop);
    EXPECT_EQ(dlg.BorderWidth(), 3);

    dlg.SetBorderStyle(TFormBorderStyle::bsSizeable);
    dlg.SetFormStyle(TFormStyle::fsNormal);
    // bsSizeable unfixes the size and fsNormal removes the stay-on-top hint once RefreshDialog
    // pushes them.
    dlg.RefreshDialog();
    EXPECT_FALSE(dlg.Form()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_NE(dlg.Form()->minimumSize(), dlg.Form()->maximumSize());
}

TEST(KVLCustomDlg, CentredPositionCentresTheFormWhenShown)
{
    TestDlg dlg;
    dlg.SetPosition(TPosition::poScreenCenter);
    dlg.Show();
    // The test screen is 640 x 480; the form has no frame offscreen.
    EXPECT_EQ(dlg.Form()->pos(), QPoint(27, 23));
    // In centred mode each Show centres again, so a move made before hiding does not last.
    dlg.Form()->move(0, 0);
    dlg.Hide(false);
    dlg.Show();
    EXPECT_EQ(dlg.Form()->pos(), QPoint(27, 23));
}

TEST(KVLCustomDlg, AFormThatCannotBeMadeIsReportedAndFails)
{
    // Message boxes are recorded rather than shown; each failing call reports once, hence two
    // entries.
    RecordingMessageBox messages("ペロリン");
    TestDlg dlg;
    dlg.makeForm = false;
    EXPECT_THROW(dlg.Show(), DialogCreateError);
    EXPECT_THROW(dlg.ShowModal(), DialogCreateError);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "ダイアログが生成できませんでした。");
    EXPECT_EQ(messages.shown[0].caption, "ペロリン");
    EXPECT_EQ(messages.shown[0].flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(dlg.Form(), nullptr);
    // The busy cursor does not stay behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A later call tries again.
    dlg.makeForm = true;
    // The null form is not remembered as a failure, so this call runs CreateSelf again.
    dlg.Show();
    EXPECT_NE(dlg.Form(), nullptr);
}

TEST(KVLCustomDlg, TheBusyCursorIsGoneWhileTheModalDialogRuns)
{
    TestDlg dlg;
    bool busyWhileOpen = true;
    WhileModal(dlg, [&](QDialog& form) {
        busyWhileOpen = QGuiApplication::overrideCursor() != nullptr;
        form.reject();
    });
    dlg.ShowModal();
    EXPECT_FALSE(busyWhileOpen);
    dlg.Show();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Destroy clears Form() at once but the form goes only when deferred deletes run; Create then
// calls CreateSelf anew, making created 2.
TEST(KVLCustomDlg, DestroyReleasesTheFormAndCreateMakesANewOne)
{
    TestDlg dlg;
    dlg.Create();
    QPointer<QDialog> first = dlg.Form();
    dlg.Destroy();
    EXPECT_EQ(dlg.Form(), nullptr);
    RunDeferredDeletes();
    EXPECT_TRUE(first.isNull());
    dlg.Create();
    EXPECT_NE(dlg.Form(), nullptr);
    EXPECT_EQ(dlg.created, 2);
}

TEST(KVLCustomDlg, AnApplicationOwnedFormOutlivesItsComponent)
{
    QPointer<QDialog> kept;
    {
        TestDlg dlg;
        dlg.Create();
        kept = dlg.Form();
    }
    RunDeferredDeletes();
    ASSERT_FALSE(kept.isNull());
    EXPECT_TRUE(ApplicationForms::Owns(kept));
    // Left open, it does not keep the program running.
    EXPECT_FALSE(kept->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_FALSE(kept->isVisible());

    TestDlg again;
    again.Create();
    // A new component makes its own form instead of taking over the one the application kept.
    EXPECT_NE(again.Form(), kept.data());
}

TEST(KVLCustomDlg, AFormOwnedByNobodyElseGoesWithItsComponent)
{
    QPointer<QDialog> released;
    {
        TestDlg dlg;
        dlg.applicationOwned = false;
        dlg.Create();
        released = dlg.Form();
    }
    RunDeferredDeletes();
    // With no adoption, the component's end releases the form, gone once deferred deletes are
    // processed.
    EXPECT_TRUE(released.isNull());
}
