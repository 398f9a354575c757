// SPDX-License-Identifier: MIT
#include "components/TKVLCustomDlg.h"

#include "components/ApplicationForms.h"
#include "components/OwnedDialogWindow.h"
#include "platform/qt/BusyCursor.h"
#include "shared/MsgBox.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWindow>

namespace {
// Qt has no notion of these three as such; the form carries them so that
// what was put on it can be read back unchanged.
constexpr char kBorderStyle[] = "borderStyle";
constexpr char kFormStyle[] = "formStyle";
constexpr char kPosition[] = "position";

// QDialog's own two results in this program's terms; any other code is one
// the form set itself and passes through.
int ModalResultOf(int code)
{
    // Only QDialog's two standard codes are translated, so any other code the form passes to
    // done() comes back unchanged.
    switch (code) {
    case QDialog::Accepted:
        return mrOk;
    case QDialog::Rejected:
        return mrCancel;
    default:
        return code;
    }
}

bool IsToolWindow(TFormBorderStyle style)
{
    return style == TFormBorderStyle::bsToolWindow || style == TFormBorderStyle::bsSizeToolWin;
}

bool IsSizeable(TFormBorderStyle style)
{
    return style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSizeToolWin;
}

Qt::WindowFlags FlagsFor(TBorderIcons icons, TFormBorderStyle style, TFormStyle formStyle)
{
    // Tool styles get a tool window and the other styles a dialog. bsNone drops the frame and the
    // title bar, so its border icons are never applied.
    Qt::WindowFlags flags = IsToolWindow(style) ? Qt::Tool : Qt::Dialog;
    if (style == TFormBorderStyle::bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off the platform's default buttons, so only the buttons the
        // icons ask for appear. With the default icons, biSystemMenu and biMinimize, the window
        // gets a system menu, a close button and a minimize button, but no maximize button.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (icons & TBorderIcon::biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (icons & TBorderIcon::biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if (icons & TBorderIcon::biMaximize)
            flags |= Qt::WindowMaximizeButtonHint;
        if (icons & TBorderIcon::biHelp)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    if (formStyle == TFormStyle::fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

TBorderIcons IconsOf(Qt::WindowFlags flags)
{
    // Only the button hints are mapped back. A window with no frame or title hints still yields
    // the icons its button flags carry.
    TBorderIcons icons;
    if (flags & Qt::WindowSystemMenuHint)
        icons |= TBorderIcon::biSystemMenu;
    if (flags & Qt::WindowMinimizeButtonHint)
        icons |= TBorderIcon::biMinimize;
    if (flags & Qt::WindowMaximizeButtonHint)
        icons |= TBorderIcon::biMaximize;
    if (flags & Qt::WindowContextHelpButtonHint)
        icons |= TBorderIcon::biHelp;
    return icons;
}

template <typename Enum>
Enum ReadBack(const QWidget& form, const char* name, Enum fallback)
{
    const QVariant stored = form.property(name);
    // A property is missing until PropToDialog has run on the form; in that case the caller's
    // current field is kept.
    return stored.isValid() ? static_cast<Enum>(stored.toInt()) : fallback;
}

} // namespace

TKVLCustomDlg::TKVLCustomDlg(QObject* owner) : QObject(owner) {}

TKVLCustomDlg::~TKVLCustomDlg()
{
    // A form the application owns stays, hidden, until the program ends.
    if (FormOwner_ != ApplicationForms::Owner())
        Destroy();
}

QString TKVLCustomDlg::GetCaption() const
{
    return Caption_;
}

void TKVLCustomDlg::SetCaption(const QString& value)
{
    Caption_ = value;
}

void TKVLCustomDlg::SetDialogSize(int width, int height)
{
    DialogWidth_ = width;
    DialogHeight_ = height;
}

// Left and Top centre the dialog's outer size. On a 1920×1080 screen a 400×300 dialog gets Left
// 760 and Top 390; a dialog larger than the screen gets negative values.
void TKVLCustomDlg::CentreOnScreen()
{
    const QSize screen = ScreenSize();
    Left_ = (screen.width() - DialogWidth_) / 2;
    Top_ = (screen.height() - DialogHeight_) / 2;
}

QSize TKVLCustomDlg::ScreenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void TKVLCustomDlg::Create()
{
    // Create runs only once per form. A second call keeps the existing form and does not push the
    // properties again.
    if (Form_)
        return;
    CreateSelf();
    // The user is told before the throw. FormOwner_ and Window_ stay unset, so Destroy and the
    // destructor see no form.
    if (!Form_) {
        MsgBox("ダイアログが生成できませんでした。", "", MB_OK | MB_ICONEXCLAMATION);
        throw DialogCreateError();
    }
    // The destructor checks this owner to decide whether it should destroy the form.
    FormOwner_ = ApplicationForms::Owns(Form_) ? ApplicationForms::Owner() : Form_->parent();
    Window_ = new OwnedDialogWindow(*Form_);
    PropToDialog();
}

void TKVLCustomDlg::Destroy()
{
    if (!Form_)
        return;
    // Deletion is deferred, so the form can still finish handling the event in progress. Form_ is
    // cleared at once so that the next Create makes a new form.
    Form_->deleteLater();
    Form_ = nullptr;
}

void TKVLCustomDlg::PropToDialog()
{
    QDialog& form = *Form_;
    form.setWindowTitle(GetCaption());
    // The default placements leave the place to the window manager and the
    // centred ones are placed when the form is shown.
    if (Position_ == TPosition::poDesigned)
        OwnedDialogWindow::MoveFrame(form, QPoint(Left_, Top_));

    // Changing the flags of a shown window hides it and makes a new native
    // window; only do it when they really change.
    const Qt::WindowFlags flags = FlagsFor(BorderIcons_, BorderStyle_, FormStyle_);
    if (form.windowFlags() != flags) {
        const bool visible = form.isVisible();
        // Setting the flags can reset the window's position, so the old position is put back
        // afterwards.
        const QPoint place = form.pos();
        form.setWindowFlags(flags);
        form.move(place);
        if (visible)
            form.show();
    }
    // A sizeable border clears any limit an earlier fixed style set. Other styles pin the form at
    // its current size.
    if (IsSizeable(BorderStyle_)) {
        form.setMinimumSize(0, 0);
        form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        form.setFixedSize(form.size());
    }
    // The enums are stored as ints on the form so that DialogToProp and PlaceForm can read back
    // exactly what was set.
    form.setProperty(kBorderStyle, static_cast<int>(BorderStyle_));
    form.setContentsMargins(BorderWidth_, BorderWidth_, BorderWidth_, BorderWidth_);
    form.setProperty(kFormStyle, static_cast<int>(FormStyle_));
    form.setProperty(kPosition, static_cast<int>(Position_));
}

void TKVLCustomDlg::DialogToProp()
{
    const QDialog& form = *Form_;
    SetCaption(form.windowTitle());
    Left_ = form.pos().x();
    Top_ = form.pos().y();
    BorderIcons_ = IconsOf(form.windowFlags());
    BorderStyle_ = ReadBack(form, kBorderStyle, BorderStyle_);
    // The border width is applied as four equal margins, so the left margin alone is enough to
    // read it back.
    BorderWidth_ = form.contentsMargins().left();
    const TFormStyle style = ReadBack(form, kFormStyle, FormStyle_);
    const bool onTop = form.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // The window flag wins over the stored style. For example, fsStayOnTop stored without the flag
    // reads back as fsNormal, while a stored fsMDIChild survives.
    FormStyle_ = onTop ? TFormStyle::fsStayOnTop : (style == TFormStyle::fsStayOnTop ? TFormStyle::fsNormal : style);
    Position_ = ReadBack(form, kPosition, Position_);
}

void TKVLCustomDlg::Hide(bool copyBack)
{
    if (!Form_)
        return;
    Form_->hide();
    if (copyBack)
        DialogToProp();
}

void TKVLCustomDlg::PlaceForm()
{
    // A form already on screen keeps its position.
    if (Form_->isVisible())
        return;
    // The position is read from the form, so a Position changed after the last PropToDialog does
    // not take effect here.
    const TPosition position = ReadBack(*Form_, kPosition, Position_);
    if (position != TPosition::poScreenCenter && position != TPosition::poDesktopCenter)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    Window_->Centre(QRect(origin, ScreenSize()), QSize(DialogWidth_, DialogHeight_));
}

void TKVLCustomDlg::Show()
{
    BusyCursor busy;
    Create();
    // Clearing only the minimized bit restores the window and keeps any maximized state.
    Form_->setWindowState(Form_->windowState() & ~Qt::WindowMinimized);
    PlaceForm();
    Form_->show();
    Form_->raise();
    Form_->activateWindow();
}

int TKVLCustomDlg::ShowModal()
{
    BusyCursor busy;
    Create();
    // A modal show of a shown form goes on from what the form shows.
    if (Form_->isVisible())
        Hide(false);
    else
        PropToDialog();
    Form_->setWindowState(Form_->windowState() & ~Qt::WindowMinimized);
    PlaceForm();

    // The busy cursor is released before the modal loop starts; otherwise it would stay up while
    // the user works in the dialog.
    busy.Release();
    // The QPointer becomes null if the form is deleted during exec. Comparing it with Form_ also
    // rejects a replacement form made during exec.
    const QPointer<QDialog> form = Form_;
    const int code = form->exec();
    const int result = ModalResultOf(code);
    if (result == mrOk && form && form == Form_)
        DialogToProp();
    return result;
}

void TKVLCustomDlg::RefreshDialog()
{
    if (Form_)
        PropToDialog();
}

void TKVLCustomDlg::SetPos(bool manual, int x, int y)
{
    if (!Form_)
        return;
    if (manual) {
        Position_ = TPosition::poDesigned;
        Left_ = x;
        Top_ = y;
        const QSize screen = ScreenSize();
        // The position is clamped to the screen. With a 1920-pixel-wide screen, a 400-pixel dialog
        // and x = 1700, Left becomes 1520. A dialog wider than the screen ends up with a negative
        // Left.
        if (Left_ < 0)
            Left_ = 0;
        if (screen.width() < Left_ + DialogWidth_)
            Left_ = screen.width() - DialogWidth_;
        if (Top_ < 0)
            Top_ = 0;
        if (screen.height() < Top_ + DialogHeight_)
            Top_ = screen.height() - DialogHeight_;
    } else {
        // Left and Top stay as they are, and the centring happens when a hidden form is next
        // shown.
        Position_ = TPosition::poScreenCenter;
    }
    PropToDialog();
}
