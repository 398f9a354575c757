// SPDX-License-Identifier: MIT
#include "components/TAboutDialog.h"

#include "components/ApplicationForms.h"
#include "components/TFormAboutDlg.h"

#include <QLabel>

namespace {
const QString kCaptionSuffix = QStringLiteral("のバージョン情報");
} // namespace

TAboutDialog::TAboutDialog(QObject* owner) : TKVLCustomDlg(owner)
{
    SetDialogSize(kDialogWidth, kDialogHeight);
    CentreOnScreen();
    // The caption is derived from AppName_, so it reads as the default that SetAppName later
    // recognises.
    SetCaption(AppName_ + kCaptionSuffix);
}

void TAboutDialog::SetAppName(const QString& value)
{
    // The caption follows the new name only while it still equals the default built from the old
    // name; a caption set otherwise is kept. The comparison needs the old AppName_, so the
    // assignment comes after it.
    if (GetCaption() == AppName_ + kCaptionSuffix)
        SetCaption(value + kCaptionSuffix);
    AppName_ = value;
}

TFormAboutDlg* TAboutDialog::AboutForm() const
{
    // The cast relies on Form() being the TFormAboutDlg that CreateSelf set.
    return static_cast<TFormAboutDlg*>(Form());
}

void TAboutDialog::CreateSelf()
{
    auto* form = new TFormAboutDlg;
    ApplicationForms::Adopt(form);
    SetForm(form);
}

void TAboutDialog::PropToDialog()
{
    // The base class's properties are applied first, then the three labels are filled from the
    // stored strings.
    TKVLCustomDlg::PropToDialog();
    TFormAboutDlg& form = *AboutForm();
    form.LabelAppName()->setText(AppName_);
    form.LabelAppVer()->setText(AppVer_);
    form.LabelCright()->setText(Cright_);
}

void TAboutDialog::DialogToProp()
{
    TKVLCustomDlg::DialogToProp();
    const TFormAboutDlg& form = *AboutForm();
    AppName_ = form.LabelAppName()->text();
    AppVer_ = form.LabelAppVer()->text();
    // The stored strings are read back from the labels, so any text a label now holds becomes the
    // property.
    Cright_ = form.LabelCright()->text();
}
