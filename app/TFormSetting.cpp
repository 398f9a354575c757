// SPDX-License-Identifier: MIT
#include "app/TFormSetting.h"

#include "app/ShowComplaints.h"
#include "app/TSettingTarget.h"
#include "components/OwnedDialogWindow.h"
#include "components/TFileSel.h"
#include "components/TStrokeBar.h"
#include "platform/qt/FontChoice.h"
#include "platform/qt/TextFit.h"
#include "platform/qt/Utf8Text.h"
#include "settings/ExportFile.h"
#include "settings/Literals.h"
#include "settings/TLayoutInfo.h"
#include "ui_FormSetting.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <optional>

namespace {

// The interval as a whole decimal integer with an optional sign; blanks and
// control characters (a typed Enter or backspace) make it no number.
std::optional<int> ReadInteger(const QString& text)
{
    if (text != text.trimmed())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

TFormSetting::TFormSetting(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::FormSetting>())
{
    ui->setupUi(this);
    setFont(WithInstalledGothic(font()));
    CondenseTextsToFit(this);
    // A dialog of the application with a minimise box and no resizing,
    // without a task-bar button of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(449, 246);
    Window = new OwnedDialogWindow(*this);
    // The monitor window alone decides when the program ends: an open
    // dialog does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Enter presses the focused button, and OK anywhere else; Esc is Cancel
    // (reject below).
    ui->ButtonOk->setDefault(true);
    // The interval bar: 1 to 600 seconds, its band from the top edge.
    ui->SBarInterval->SetMarginTop(0);
    ui->SBarInterval->SetMax(600);
    ui->SBarInterval->SetMin(1);
    ui->SBarInterval->SetValue(1);
    ui->SBarInterval->Loaded();
    // The thresholds cannot be set outside the range the warning accepts.
    for (QSpinBox* spin : {ui->SpinFreeThreshold, ui->SpinPressureThreshold})
        spin->setRange(kMinThreshold, kMaxThreshold);

    connect(ui->ButtonOk, &QPushButton::clicked, this, [this] {
        Dismissal = TModalResult::Ok;
        ButtonOkClick();
    });
    connect(ui->ButtonCancel, &QPushButton::clicked, this, [this] {
        Dismissal = TModalResult::Cancel;
        ButtonCancelClick();
    });
    connect(ui->ButtonApply, &QPushButton::clicked, this, &TFormSetting::ButtonApplyClick);
    connect(ui->ButtonDefault, &QPushButton::clicked, this, &TFormSetting::ButtonDefaultClick);
    connect(ui->CBoxBaseWinStyle, &QComboBox::currentIndexChanged, this, &TFormSetting::CBoxBaseWinStyleChange);
    connect(ui->CBoxRegularUpdate, &QCheckBox::clicked, this, &TFormSetting::CBoxRegularUpdateClick);
    connect(ui->CBoxWarning, &QCheckBox::toggled, this, &TFormSetting::CBoxWarningClick);
    connect(ui->SBarInterval, &TStrokeBar::OnChanging, this, &TFormSetting::SBarIntervalChanging);
    connect(ui->SBarInterval, &TStrokeBar::OnMouseDown, this, &TFormSetting::SBarIntervalMouseDown);

    // The controls whose presses and releases count as the form's own for
    // the right-click rule.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui->Label2, ui->CBoxStayOnTop, ui->CBoxInsideDesktop, ui->CBoxUnTaskBar, ui->Label1, ui->CBoxRegularUpdate,
             ui->LabelInterval, ui->EditInterval, ui->CBoxWarning, ui->LabelFreeThreshold, ui->LabelFreeBelow,
             ui->LabelPressureThreshold, ui->LabelPressureAbove, ui->CBoxCard, ui->ButtonOk, ui->ButtonCancel,
             ui->ButtonHelp})
        widget->installEventFilter(this);

    connect(ui->ButtonHelp, &QPushButton::clicked, this, &TFormSetting::ButtonHelpClick);
    connect(ui->ButtonImport, &QPushButton::clicked, this, &TFormSetting::ButtonImportClick);
    connect(ui->ButtonExport, &QPushButton::clicked, this, &TFormSetting::ButtonExportClick);
    // Help waits for the monitor window to say where the page is.
    ui->ButtonHelp->setEnabled(false);

    // The file dialog opens at the screen's top-left corner, not centred.
    FileSel = new TFileSel(this);
    FileSel->SetCaption(QStringLiteral("ファイルの選択"));
    FileSel->SetPosition(TPosition::poDesigned);
    FileSel->SetLeft(8);
    FileSel->SetTop(8);

    FormCreate();
}

TFormSetting::~TFormSetting() = default;

void TFormSetting::FormCreate()
{
    ui->PCSetting->setCurrentWidget(ui->TaWindow);
    FileSel->AddFileType(QStringLiteral("外持ファイル"), QStringLiteral("*.") + Utf8ToQString(kExportExtension), 0);
}

void TFormSetting::AddUnitName(const QString& name)
{
    ui->CBoxUnit->addItem(name);
}

std::string TFormSetting::InitialFolder() const
{
    return FileSel->InitialFolderPath();
}

void TFormSetting::SetInitialFolder(const std::string& folder)
{
    FileSel->SetInitialFolderPath(folder);
}

void TFormSetting::SetHelpEnvironment(const HelpEnvironment& env)
{
    Help.emplace(env);
    ui->ButtonHelp->setEnabled(true);
}

void TFormSetting::SetToControls(const TCustomSet& s)
{
    ui->CBoxBaseWinStyle->setCurrentIndex(s.BaseWinStyle < ui->CBoxBaseWinStyle->count() ? s.BaseWinStyle : -1);
    ui->CBoxMOExpDiffe->setChecked(s.MOExpDiffe);
    ui->CBoxStayOnTop->setChecked(s.StayOnTop);
    ui->CBoxInsideDesktop->setChecked(s.InsideDesktop);
    ui->CBoxUnTaskBar->setChecked(s.UnTaskBar);
    ui->CBoxUnit->setCurrentIndex(s.Unit < ui->CBoxUnit->count() ? s.Unit : -1);
    ui->CBoxRegularUpdate->setChecked(s.RegularUpdate);
    ui->EditInterval->setText(QString::number(s.UpdateInterval));
    ui->SBarInterval->SetValue(s.UpdateInterval);
    ui->CBoxUseNN->setChecked(s.UseNN);
    ui->CBoxSDR->setChecked(s.SDR);
    UpdateMOExpDiffeEnabled();
    UpdateIntervalEnabled();
}

void TFormSetting::ControlsToSet(TCustomSet& s) const
{
    s.BaseWinStyle = ui->CBoxBaseWinStyle->currentIndex();
    s.MOExpDiffe = ui->CBoxMOExpDiffe->isChecked();
    s.StayOnTop = ui->CBoxStayOnTop->isChecked();
    s.InsideDesktop = ui->CBoxInsideDesktop->isChecked();
    s.UnTaskBar = ui->CBoxUnTaskBar->isChecked();
    s.Unit = ui->CBoxUnit->currentIndex();
    s.RegularUpdate = ui->CBoxRegularUpdate->isChecked();
    // The edit, not the slider: a typed 0 or 5000 is kept as typed.
    s.UpdateInterval = ReadInteger(ui->EditInterval->text()).value_or(1);
    s.UseNN = ui->CBoxUseNN->isChecked();
    s.SDR = ui->CBoxSDR->isChecked();
}

void TFormSetting::SetToControls(const TWarnSet& w)
{
    ui->CBoxWarning->setChecked(w.Warning);
    ui->SpinFreeThreshold->setValue(w.FreeThreshold);
    ui->SpinPressureThreshold->setValue(w.PressureThreshold);
    ui->CBoxCard->setChecked(w.Card);
    UpdateThresholdsEnabled();
}

void TFormSetting::ControlsToSet(TWarnSet& w) const
{
    w.Warning = ui->CBoxWarning->isChecked();
    w.FreeThreshold = ui->SpinFreeThreshold->value();
    w.PressureThreshold = ui->SpinPressureThreshold->value();
    w.Card = ui->CBoxCard->isChecked();
}

void TFormSetting::UpdateIntervalEnabled()
{
    const bool on = ui->CBoxRegularUpdate->isChecked();
    ui->LabelInterval->setEnabled(on);
    ui->EditInterval->setEnabled(on);
    ui->SBarInterval->setEnabled(on);
}

void TFormSetting::UpdateMOExpDiffeEnabled()
{
    // An empty selection (-1) is an internal error that NoDiffeWinStyle
    // complains of.
    const int style = ui->CBoxBaseWinStyle->currentIndex();
    Complaints complaints;
    const bool noDiffe = NoDiffeWinStyle(static_cast<uint32_t>(style), complaints);
    ShowComplaints(complaints);
    ui->CBoxMOExpDiffe->setEnabled(noDiffe);
}

void TFormSetting::UpdateThresholdsEnabled()
{
    // The thresholds matter only to the warning; the card shows without it.
    const bool on = ui->CBoxWarning->isChecked();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->LabelFreeThreshold, ui->SpinFreeThreshold, ui->LabelFreeBelow,
                                         ui->LabelPressureThreshold, ui->SpinPressureThreshold, ui->LabelPressureAbove})
        control->setEnabled(on);
}

void TFormSetting::CBoxBaseWinStyleChange()
{
    UpdateMOExpDiffeEnabled();
}

void TFormSetting::CBoxRegularUpdateClick()
{
    UpdateIntervalEnabled();
}

void TFormSetting::CBoxWarningClick()
{
    UpdateThresholdsEnabled();
}

void TFormSetting::EditIntervalKeyPress(const QString& key)
{
    // The key goes behind the old text whatever the caret or selection, so
    // the slider follows what the edit would read if typing only appended.
    const std::optional<int> value = ReadInteger(ui->EditInterval->text() + key);
    if (value)
        ui->SBarInterval->SetValue(*value);
}

void TFormSetting::SBarIntervalChanging()
{
    ui->EditInterval->setText(QString::number(ui->SBarInterval->Value()));
}

void TFormSetting::SBarIntervalMouseDown()
{
    ui->EditInterval->setText(QString::number(ui->SBarInterval->Value()));
}

void TFormSetting::ButtonOkClick()
{
    close();
    ControlsToSet(CustomSet);
    ControlsToSet(WarnSet);
    if (NotifyForm)
        NotifyForm->UMApplySetting();
}

void TFormSetting::ButtonApplyClick()
{
    ControlsToSet(CustomSet);
    ControlsToSet(WarnSet);
    if (NotifyForm)
        NotifyForm->UMApplySetting();
}

void TFormSetting::ButtonCancelClick()
{
    close();
}

void TFormSetting::ButtonDefaultClick()
{
    CustomSet = TCustomSet{};
    SetToControls(CustomSet);
    WarnSet = TWarnSet{};
    SetToControls(WarnSet);
}

void TFormSetting::ButtonHelpClick()
{
    if (!Help)
        return;
    // The record's choice of browser, not the box's: an unapplied tick does
    // not choose the browser yet.
    const QWidget* page = ui->PCSetting->currentWidget();
    const char* anchor = page == ui->TaWindow ? "Windowtab" : page == ui->TaWarning ? "Keikokutab" : "Sonotatab";
    ShowHelp(*Help, std::string(lit::HelpFile), "", anchor, CustomSet.UseNN);
}

void TFormSetting::ButtonImportClick()
{
    TCustomSet t;
    FileSel->SetCaption(QStringLiteral("外持ファイルから設定を読み込む"));
    FileSel->SetFileMustExist(true);
    FileSel->SetOverwritePrompt(false);
    if (FileSel->ShowModal() != mrOk)
        return;
    // Only the dialog changes; the monitor takes it at OK or Apply.
    if (ImportSetting(FileSel->FilePath(), t)) {
        CustomSet = t;
        SetToControls(CustomSet);
    }
}

void TFormSetting::ButtonExportClick()
{
    TCustomSet t;
    FileSel->SetCaption(QStringLiteral("設定を外持ファイルに保存"));
    FileSel->SetFileMustExist(false);
    FileSel->SetOverwritePrompt(true);
    if (FileSel->ShowModal() != mrOk)
        return;
    // What the controls show now, applied or not. A failure is reported by
    // the export itself.
    ControlsToSet(t);
    ExportSetting(FileSel->FilePath(), t);
}

void TFormSetting::reject()
{
    ui->ButtonCancel->click();
}

void TFormSetting::showEvent(QShowEvent* event)
{
    // A window restored from the task bar is shown again by the window
    // system; only a dialog made visible again refills its controls.
    if (!event->spontaneous()) {
        FormShow();
        // Centred on the screen every time it is shown again.
        const QScreen* screen = QGuiApplication::primaryScreen();
        Window->Centre(screen ? screen->geometry() : QRect(), size());
    }
    QDialog::showEvent(event);
}

void TFormSetting::FormShow()
{
    SetToControls(CustomSet);
    SetToControls(WarnSet);
}

void TFormSetting::closeEvent(QCloseEvent* event)
{
    // QDialog would turn every close into a rejection; here only the
    // dismissal result decides, and the dialog is only hidden.
    FormClose();
    event->accept();
}

void TFormSetting::FormClose()
{
    if (Dismissal == TModalResult::Cancel && NotifyForm)
        NotifyForm->UMRevertSetting();
}

bool TFormSetting::SliderTracking() const
{
    return ui->SBarInterval->Tracking();
}

void TFormSetting::FormMouseDown(Qt::MouseButton button)
{
    RButtonDown = button == Qt::RightButton && !SliderTracking();
}

void TFormSetting::FormMouseUp()
{
    if (RButtonDown)
        Dismissal = TModalResult::Cancel;
}

const QWidget* TFormSetting::ClickTarget(const QWidget* widget) const
{
    while (widget && widget != this && !widget->isEnabled())
        widget = widget->parentWidget();
    return widget ? widget : this;
}

void TFormSetting::mousePressEvent(QMouseEvent* event)
{
    // Clicks that a child passed on are not the form's own.
    if (ClickTarget(childAt(event->position().toPoint())) == this)
        FormMouseDown(event->button());
    QDialog::mousePressEvent(event);
}

void TFormSetting::mouseReleaseEvent(QMouseEvent* event)
{
    if (ClickTarget(childAt(event->position().toPoint())) == this)
        FormMouseUp();
    QDialog::mouseReleaseEvent(event);
}

bool TFormSetting::eventFilter(QObject* watched, QEvent* event)
{
    const auto* control = static_cast<const QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        // A disabled control's click is its container's: the form's own
        // when it sits on the form (counted here, as a disabled button keeps
        // its clicks from the form), nobody's when it sits on a page.
        const QWidget* target = ClickTarget(control);
        if (target == control || target == this) {
            if (event->type() == QEvent::MouseButtonPress)
                FormMouseDown(static_cast<QMouseEvent*>(event)->button());
            else
                FormMouseUp();
        }
        if (target != control)
            return true;
        break;
    }
    case QEvent::ContextMenu:
        // The edit's menu opens at the right press and takes the release
        // that follows, so the menu's opening stands for the release.
        if (control == ui->EditInterval && control->isEnabled()
            && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse)
            FormMouseUp();
        break;
    case QEvent::KeyPress:
        if (watched == ui->EditInterval) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty())
                EditIntervalKeyPress(text);
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
