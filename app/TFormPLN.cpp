// SPDX-License-Identifier: MIT
#include "app/TFormPLN.h"

#include "app/MeterPainter.h"
#include "app/ShowComplaints.h"
#include "app/TFormServices.h"
#include "components/TAboutDialog.h"
#include "app/TFormSetting.h"
#include "platform/InstanceLock.h"
#include "platform/MemorySource.h"
#include "platform/RegStore.h"
#include "platform/WindowSystem.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/FontChoice.h"
#include "platform/qt/TImageControl.h"
#include "platform/qt/Utf8Text.h"
#include "settings/CmdLine.h"
#include "settings/DesktopKeeper.h"
#include "settings/FallbackImport.h"
#include "settings/Figures.h"
#include "settings/Literals.h"
#include "settings/RestoreShortcut.h"
#include "settings/SettingsRegistry.h"
#include "settings/TRunFlags.h"
#include "settings/HelpBrowser.h"
#include "watch/WarnStore.h"

#include "ui_FormPLN.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <climits>

namespace {
// Where the window stands when nothing is stored yet.
constexpr QPoint kDesignPosition(424, 104);
// The images as Image() numbers them.
constexpr int kImageMem = 0;
constexpr int kImageMemDiffe = 1;
constexpr int kImageSwap = 2;
constexpr int kImageSwapDiffe = 3;
} // namespace

template <typename Change>
void TFormPLN::ChangeSaved(Change&& change)
{
    std::forward<Change>(change)();
    // Until the start is through, the copy keeps what was loaded.
    if (created_)
        snapshot_->Set(CurrentSnapshot());
}

TFormPLN::TFormPLN(TFormServices& services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      ui_(std::make_unique<Ui::FormPLN>()),
      watch_(services.memory, services.insight, services.notifier, TimerInterval)
{
    ui_->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // Its caption follows the name; it is always shown centred on the screen.
    AboutDialog = new TAboutDialog(this);
    AboutDialog->SetPosition(TPosition::poScreenCenter);

    TimerInterval.setSingleShot(false);
    connect(&TimerInterval, &QTimer::timeout, this, &TFormPLN::TimerIntervalTimer);
    TimerUnTaskBar.setSingleShot(true);
    TimerUnTaskBar.setInterval(1000);
    connect(&TimerUnTaskBar, &QTimer::timeout, this, &TFormPLN::TimerUnTaskBarTimer);
    // The body of the window drags it and opens the menu: the panel and
    // everything on it but the buttons.
    for (QWidget* body : std::initializer_list<QWidget*>{
             ui_->PanelPelorin, ui_->LabelMem, ui_->LabelMemDiffe, ui_->LabelSwap, ui_->LabelSwapDiffe,
             ui_->LabelMemUnit, ui_->LabelMemDiffeUnit, ui_->LabelSwapUnit, ui_->LabelSwapDiffeUnit, ui_->ImageMem,
             ui_->ImageMemDiffe, ui_->ImageSwap, ui_->ImageSwapDiffe})
        body->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        connect(Image(i), &TImageControl::BitmapLost, this, [this, i] { RedrawImage(i); });
        watch_.WatchHover(Image(i));
    }
    connect(ui_->ButtonUpdate, &QPushButton::clicked, this, &TFormPLN::PmUpdateClick);
    connect(ui_->ButtonVriety, &QPushButton::clicked, this, &TFormPLN::ButtonVrietyClick);
    connect(ui_->ButtonSetting, &QPushButton::clicked, this, &TFormPLN::PmSettingClick);
    holdCornerTimer_.setInterval(50);
    connect(&holdCornerTimer_, &QTimer::timeout, this, &TFormPLN::HoldCorner);

    FormCreate();
}

TFormPLN::~TFormPLN() = default;

TImageControl* TFormPLN::Image(int index) const
{
    TImageControl* images[] = {ui_->ImageMem, ui_->ImageMemDiffe, ui_->ImageSwap, ui_->ImageSwapDiffe};
    return (index >= 0 && index < 4) ? images[index] : nullptr;
}

std::array<QWidget*, TLayoutInfo::ControlCount> TFormPLN::LayoutControls() const
{
    // In the order of the layout table's positions.
    return {ui_->LabelMem, ui_->LabelMemDiffe, ui_->LabelSwap, ui_->LabelSwapDiffe,
            ui_->ImageMem, ui_->ImageMemDiffe, ui_->ImageSwap, ui_->ImageSwapDiffe};
}

QMenu* TFormPLN::PopupMenu()
{
    if (!PMenuPelorin)
        BuildMenu();
    return PMenuPelorin;
}

void TFormPLN::BuildMenu()
{
    PMenuPelorin = new QMenu(this);
    PMenuPelorin->addAction(QStringLiteral("&R・更新"), this, &TFormPLN::PmUpdateClick);
    PMenuPelorin->addSeparator();
    PMenuPelorin->addAction(QStringLiteral("&S・設定"), this, &TFormPLN::PmSettingClick);
    PMenuPelorin->addAction(QStringLiteral("&M・最小化"), this, &TFormPLN::PmMinimizeClick);
    PMenuPelorin->addSeparator();
    PMenuPelorin->addAction(QStringLiteral("&H・ヘルプ"), this, &TFormPLN::PmHelpClick);
    PMenuPelorin->addAction(QStringLiteral("&J・作者のホームページ"), this, &TFormPLN::CmHomePageClick);
    PMenuPelorin->addAction(QStringLiteral("&A・バージョン情報"), this, &TFormPLN::PmAboutClick);
    PMenuPelorin->addSeparator();
    PMenuPelorin->addAction(QStringLiteral("&X・終了"), this, &TFormPLN::PmExitClick);
}

void TFormPLN::SetAppTitle(const std::string& title)
{
    // Task bars that show the icon name read it while the window is
    // minimised, when the title carries the figures: both say the same.
    const QString text = QString::fromStdString(title);
    setWindowTitle(text);
    setWindowIconText(text);
}

void TFormPLN::FormCreate()
{
    SetAppTitle(std::string(lit::Title));

    if (!services_.lock.TryAcquire() && services_.lock.HeldByAnother()) {
        AnotherRunning = true;
        if (const std::optional<uint32_t> other = ReadWindowHandle(services_.store))
            services_.windows.ActivateWindow(*other);
        return;
    }

    TimerUnTaskBar.start();
    twin_.StartWatching();
    move(kDesignPosition);
    BuildLayoutInfo();
    PublishWindowHandle();
    LoadSetting();
    warnSet_ = ReadWarnSet(services_.store);
    watch_.SetWarnSet(warnSet_);
    // The end of the session may come while a message below is open; what it
    // saves is what was loaded.
    snapshot_->Set(CurrentSnapshot());
    if (services_.settingsLoaded)
        services_.settingsLoaded(*this);

    const CmdLineResult options = AnalyzeCmdLine(services_.args);
    ShowComplaints(options.complaints);
    ChangeSaved([&] {
        if (options.Minimize)
            minimize_.SetMinimized(true);
        RunFlags.QuitOnShow = RunFlags.QuitOnShow || options.QuitOnShow;
        RunFlags.ClearRegistry = RunFlags.ClearRegistry || options.ClearRegistry;
        // A session that ended during a message left the entry that brings the
        // program back; it is not the one that started this run.
        if (options.DeleteShortcut && !sessionEnded_)
            services_.shortcut.Remove();

        ApplySetting();
        created_ = true;
    });
}

uint32_t TFormPLN::NativeId()
{
    // The live id of the native window: Qt makes a new one when the window is
    // shown after its stay-on-top hint changed, and tells the widget late.
    winId();
    return static_cast<uint32_t>(windowHandle()->winId());
}

void TFormPLN::PublishWindowHandle()
{
    // The id a second copy activates, written again whenever it changes.
    const uint32_t id = NativeId();
    if (id == publishedId_)
        return;
    publishedId_ = id;
    WriteWindowHandle(services_.store, id);
}

void TFormPLN::LoadSetting()
{
    TWindowState window;
    const bool complete = ReadStoredSetting(services_.store, window, ExitState, CustomSet);
    if (window.Left)
        move(*window.Left, y());
    if (window.Top)
        move(x(), *window.Top);
    // The native window exists already, and for one that exists Qt places
    // the client at the point; the stored point is the frame's corner.
    windowHandle()->setFramePosition(pos());
    minimize_.SetMinimized(window.Minimized);
    if (!complete) {
        ImportFirstExportFile(services_.programFolder, CustomSet);
        BringIntoRange(CustomSet);
    }
}

void TFormPLN::ShowAtStart()
{
    if (AnotherRunning)
        return;
    minimize_.ShowAtStart();
    // Mapped already; the first frame is painted from the event loop, after
    // this.
    PrepareText();
}

void TFormPLN::PrepareText()
{
    // The first text measured or drawn makes Qt register every installed
    // face, which on a desktop with many fonts takes several times as long
    // as the rest of the start. Done once the window is mapped, it overlaps
    // the window manager's work instead of keeping the window from the
    // screen; nothing of it is needed to place or size the window.
    if (textReady_)
        return;
    textReady_ = true;
    setFont(WithInstalledGothic(font()));
    // The name labels size themselves to their text, as the design has them.
    for (QLabel* label : {ui_->LabelMem, ui_->LabelMemDiffe, ui_->LabelSwap, ui_->LabelSwapDiffe})
        label->adjustSize();
    // The first reading, drawn in the face: a minimised start has shown it
    // in the title already.
    if (!minimize_.Minimized())
        UpdateInfo();
}

void TFormPLN::FormShow()
{
    RunFlags.Initializing = false;
    if (AnotherRunning || RunFlags.QuitOnShow)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormPLN::FormClose()
{
    // A second copy never loaded anything: saving would write its defaults
    // over what the running copy keeps.
    if (AnotherRunning || closing_)
        return;
    closing_ = true;
    ResyncPosition();
    // The X server's word on iconic: a restore and the close request can come
    // in one batch, and the toolkit hands the close over before the state
    // change queued ahead of it, so the window would be saved as minimised.
    if (const std::optional<bool> iconic = services_.windows.Iconic(NativeId()))
        minimize_.SetMinimized(*iconic);
    SaveOnExit();
}

TExitSnapshot TFormPLN::CurrentSnapshot() const
{
    TExitSnapshot snapshot;
    snapshot.Left = x();
    snapshot.Top = y();
    snapshot.Minimized = minimize_.Minimized();
    snapshot.ClearRegistry = RunFlags.ClearRegistry;
    snapshot.ExitState = ExitState;
    snapshot.CustomSet = CustomSet;
    return snapshot;
}

void TFormPLN::SaveOnExit()
{
    WriteExitSnapshot(services_.store, CurrentSnapshot());
}

void TFormPLN::WMQueryEndSession()
{
    if (AnotherRunning)
        return;
    WriteRestoreShortcut(services_.shortcut, CurrentSnapshot());
}

void TFormPLN::WMEndSession(bool ending)
{
    // A signal arriving while a session manager's end is being carried out
    // finds everything written already.
    if (AnotherRunning || sessionEnded_)
        return;
    SaveOnExit();
    if (ending) {
        // The program ends with the session; closing must not save again.
        closing_ = true;
        sessionEnded_ = true;
    } else {
        // A shutdown that was called off leaves nothing in the autostart folder.
        services_.shortcut.Remove();
    }
}

void TFormPLN::ApplySetting()
{
    CurWinStyle = CustomSet.BaseWinStyle;
    ApplyWinStyle();
    ApplyStayOnTop();
    KeepInsideDesktop();
    ApplyTaskBar();
    ApplyUnitLabel();
    ApplyInterval();
    UpdateInfo();
}

void TFormPLN::TakeSetting(const TCustomSet& set, const std::string& ehFolder)
{
    ChangeSaved([&] {
        // A drop-down list with no selection hands over -1; the record in
        // force never indexes past the layouts or the unit names.
        CustomSet = set;
        BringIntoRange(CustomSet);
        ExitState.EHFolder = ehFolder;
        ApplySetting();
    });
}

void TFormPLN::UMApplySetting()
{
    if (!FormSetting)
        return;
    TakeSetting(FormSetting->CustomSet, FormSetting->InitialFolder());
    // Stored at once: they are not part of what the end of the run saves.
    TWarnSet taken = FormSetting->WarnSet;
    BringIntoRange(taken);
    if (taken != warnSet_) {
        warnSet_ = taken;
        SaveWarnSet(services_.store, warnSet_);
        watch_.SetWarnSet(warnSet_);
        if (warnChanged_)
            warnChanged_(warnSet_);
    }
}

void TFormPLN::UMRevertSetting()
{
    if (FormSetting) {
        FormSetting->CustomSet = CustomSet;
        FormSetting->WarnSet = warnSet_;
    }
}

void TFormPLN::PmSettingClick()
{
    if (!FormSetting) {
        FormSetting = std::make_unique<TFormSetting>();
        FormSetting->setWindowTitle(Utf8ToQString(lit::Title) + QStringLiteral("の設定"));
        FormSetting->SetInitialFolder(ExitState.EHFolder);
        FormSetting->SetHelpEnvironment(ProgramHelpEnvironment(services_.launcher, services_.programFolder));
        for (const std::string_view name : lit::UnitName)
            FormSetting->AddUnitName(Utf8ToQString(name));
        FormSetting->CustomSet = CustomSet;
        FormSetting->WarnSet = warnSet_;
        FormSetting->NotifyForm = this;
    }
    if (FormSetting->isMinimized())
        FormSetting->showNormal();
    FormSetting->show();
    FormSetting->raise();
    FormSetting->activateWindow();
}

void TFormPLN::ApplyUnitLabel()
{
    const QString label = QString::fromStdString(UnitLabel(CustomSet.Unit));
    ui_->LabelMemUnit->setText(label);
    ui_->LabelMemDiffeUnit->setText(label);
    ui_->LabelSwapUnit->setText(label);
    ui_->LabelSwapDiffeUnit->setText(label);
}

void TFormPLN::ApplyInterval()
{
    // An interval of 0 or less never fires (a zero-interval timer would fire
    // continuously); one beyond the timer's range is held at its maximum.
    const int64_t ms = static_cast<int64_t>(CustomSet.UpdateInterval) * 1000;
    if (ms <= 0) {
        TimerInterval.stop();
        return;
    }
    TimerInterval.setInterval(static_cast<int>(std::min<int64_t>(ms, INT_MAX)));
    if (CustomSet.RegularUpdate)
        TimerInterval.start();
    else
        TimerInterval.stop();
}

void TFormPLN::TimerIntervalTimer()
{
    UpdateInfo();
}

void TFormPLN::UpdateInfo()
{
    if (minimize_.Minimized()) {
        ShowInfoInTitle();
        return;
    }
    // The images are drawn in the window's face, chosen once it is mapped.
    if (!textReady_)
        return;
    const int64_t d = UnitDivisor(CustomSet.Unit);
    const uint64_t ud = static_cast<uint64_t>(d);
    const MemoryReading reading = services_.memory.Read();
    watch_.Take(reading);
    const MemoryStatus& mem = reading.Mem;

    DrawMeter(kImageMem, mem.AvailPhys / ud, mem.TotalPhys / ud);
    DrawDifferences(kImageMemDiffe, ScaledDifference(mem.AvailPhys, PrevAvailPhys, d),
                    ScaledDifference(mem.TotalPhys, PrevTotalPhys, d));

    // A failed swap read leaves the swap images and figures as they were.
    if (reading.Swap) {
        const uint64_t total = reading.Swap->Total;
        const uint64_t free = total - reading.Swap->InUse;
        DrawMeter(kImageSwap, free / ud, total / ud);
        DrawDifferences(kImageSwapDiffe, ScaledDifference(free, PrevSwapFree, d),
                        ScaledDifference(total, PrevSwapTotal, d));
        PrevSwapFree = free;
        PrevSwapTotal = total;
    }
    PrevAvailPhys = mem.AvailPhys;
    PrevTotalPhys = mem.TotalPhys;
}

void TFormPLN::ShowInfoInTitle()
{
    const MemoryReading reading = services_.memory.Read();
    watch_.Take(reading);
    const MemoryStatus& mem = reading.Mem;
    SetAppTitle(TitleWithFigures(mem, CustomSet.Unit));
    PrevAvailPhys = mem.AvailPhys;
    PrevTotalPhys = mem.TotalPhys;
}

bool TFormPLN::ShowsOtherFigures(int index, int64_t left, int64_t right)
{
    auto& shown = shown_[static_cast<size_t>(index)];
    if (shown && *shown == std::make_pair(left, right))
        return false;
    shown = std::make_pair(left, right);
    return true;
}

void TFormPLN::DrawMeter(int index, uint64_t value, uint64_t maximum)
{
    if (!ShowsOtherFigures(index, static_cast<int64_t>(value), static_cast<int64_t>(maximum)))
        return;
    TImageControl* image = Image(index);
    Canvas canvas(image->Bitmap(), font());
    meter::DrawMeter(canvas, image->width(), image->height(), value, maximum);
    image->update();
}

void TFormPLN::DrawDifferences(int index, int64_t left, int64_t right)
{
    if (!ShowsOtherFigures(index, left, right))
        return;
    TImageControl* image = Image(index);
    Canvas canvas(image->Bitmap(), font());
    canvas.SetBrushColor(ui_->PanelPelorin->palette().color(QPalette::Window));
    canvas.FillRect(0, 0, image->width(), image->height());
    meter::DrawDifferences(canvas, image->width(), left, right);
    image->update();
}

void TFormPLN::RedrawImage(int index)
{
    // The figures last drawn there, drawn again on the new bitmap.
    auto& shown = shown_[static_cast<size_t>(index)];
    if (!shown)
        return;
    const auto [left, right] = *shown;
    shown.reset();
    if (index == kImageMem || index == kImageSwap)
        DrawMeter(index, static_cast<uint64_t>(left), static_cast<uint64_t>(right));
    else
        DrawDifferences(index, left, right);
}

void TFormPLN::PmUpdateClick()
{
    UpdateInfo();
}

void TFormPLN::PmMinimizeClick()
{
    MinimizeWindow();
}

void TFormPLN::PmAboutClick()
{
    AboutDialog->SetAppName(Utf8ToQString(lit::Title));
    AboutDialog->SetAppVer(Utf8ToQString(lit::Version));
    AboutDialog->SetCright(Utf8ToQString(lit::Copyright));
    try {
        AboutDialog->Show();
    } catch (const DialogCreateError&) {
        // The user has been told; the next click tries again.
    }
}

void TFormPLN::PmExitClick()
{
    close();
}

void TFormPLN::ButtonVrietyClick()
{
    // The button's place on the panel plus the window's outer corner: the menu
    // opens offset from the button by the frame and caption.
    PopupMenu()->popup(ui_->ButtonVriety->pos() + pos());
}

void TFormPLN::MinimizeWindow()
{
    // Mutter iconifies no window that is off the task bar: the entry comes
    // back first, on the connection the request to iconify then goes by, so
    // the window manager reads the two in that order.
    if (isVisible() && !minimize_.Minimized())
        services_.windows.SetSkipTaskbar(NativeId(), false);
    minimize_.Minimize();
}

void TFormPLN::WentMinimized()
{
    // The minimised flag is saved: minimize_ has changed it just now.
    ChangeSaved([this] {
        ShowInfoInTitle();
        ApplyTaskBar();
    });
}

void TFormPLN::RestoreWindow()
{
    ChangeSaved([this] {
        FormShow();
        SetAppTitle(std::string(lit::Title));
        UpdateInfo();
        ApplyTaskBar();
    });
}

void TFormPLN::BuildLayoutInfo()
{
    // From the controls as they are now, so the table follows any scaling.
    // The window manager's frame does not exist yet: the outer size of the
    // framed style is its client size, and the frame is drawn around it.
    TDesignGeometry design;
    design.OuterHeight = height();
    design.OuterWidth = width();
    const auto controls = LayoutControls();
    for (size_t i = 0; i < TLayoutInfo::ControlCount; ++i)
        design.Pos[i] = {controls[i]->x(), controls[i]->y()};
    design.BevelSepTop = ui_->BevelSep->y();
    design.ImageMemDiffeHeight = ui_->ImageMemDiffe->height();
    design.ImageMemWidth = ui_->ImageMem->width();
    LayoutInfo = LayoutTableFromDesign(design);
}

void TFormPLN::SetWindowFlagsInPlace(Qt::WindowFlags flags)
{
    if (flags == windowFlags())
        return;
    // QWidget::setWindowFlags would make a new native window (a new id for a
    // second copy to find, and a hidden window); the native window takes the
    // change as it is.
    const QPoint corner = pos();
    overrideWindowFlags(flags);
    if (QWindow* native = windowHandle()) {
        native->setFlags(flags);
        native->setFramePosition(corner);
    }
    // A shown window gets or loses its frame some moments later, when the
    // window manager has re-framed it; Qt placed it with the old frame's
    // size, which shifts the corner by the frame. Watch it for a moment and
    // put the corner back.
    if (isVisible() && !isMinimized()) {
        heldCorner_ = corner;
        holdTicks_ = 0;
        correctedFrom_.reset();
        holdCornerTimer_.start();
    }
}

void TFormPLN::HoldCorner()
{
    constexpr int kTicks = 30; // 1.5 s at 50 ms
    if (!heldCorner_ || ++holdTicks_ > kTicks || !isVisible() || isMinimized() || drag_.Dragging()) {
        heldCorner_.reset();
        holdCornerTimer_.stop();
        return;
    }
    const std::optional<QPoint> real = RealCorner();
    if (!real)
        return;
    // Qt's idea of the corner may be off by the old frame; moving by the
    // real error moves the real frame by the same amount. One correction for
    // each place the window manager puts the window: one that has not moved
    // it since is still at work, or refuses (KWin and Mutter keep a window
    // that places itself on the screen), and is not asked again.
    const QPoint error = *real - *heldCorner_;
    if (error.isNull() || correctedFrom_ == *real)
        return;
    correctedFrom_ = *real;
    WindowDrag::PlaceCorner(*this, pos() - error);
}

void TFormPLN::ApplyWinStyle()
{
    ResyncPosition();
    const bool framed = CurWinStyle == 0;
    const TLayoutInfo& layout = LayoutInfo[static_cast<size_t>(CurWinStyle)];
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, !framed);
    SetWindowFlagsInPlace(flags);
    ui_->PanelPelorin->setFrameStyle(framed ? QFrame::NoFrame : (QFrame::Panel | QFrame::Raised));
    ui_->PanelPelorin->setLineWidth(1);
    setFixedSize(layout.Width, layout.Height);

    const auto controls = LayoutControls();
    for (size_t i = 0; i < TLayoutInfo::ControlCount; ++i)
        controls[i]->move(layout.Pos[i].x, layout.Pos[i].y);
    KeepInsideDesktop();
}

void TFormPLN::KeepInsideDesktop()
{
    drag_.KeepInside(RunFlags.Initializing, CustomSet.InsideDesktop);
}

void TFormPLN::ApplyStayOnTop()
{
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, CustomSet.StayOnTop);
    SetWindowFlagsInPlace(flags);
}

void TFormPLN::ApplyTaskBar()
{
    // Only a window the window manager has mapped keeps the state; showEvent
    // and the one-second timer apply it again after mapping.
    if (!isVisible())
        return;
    services_.windows.SetSkipTaskbar(NativeId(), !minimize_.Minimized() && CustomSet.UnTaskBar);
}

void TFormPLN::TimerUnTaskBarTimer()
{
    TimerUnTaskBar.stop();
    ApplyTaskBar();
    ResyncPosition();
}

void TFormPLN::ResyncPosition()
{
    // While mapping a window, some window managers show its frame at 0,0 for
    // a moment and never report where they then put it; Qt would go on
    // believing 0,0 and the next resize, drag or save would use it.
    if (!isVisible() || isMinimized())
        return;
    const std::optional<QPoint> real = RealCorner();
    if (real && *real != pos())
        WindowDrag::PlaceCorner(*this, *real);
}

std::optional<QPoint> TFormPLN::RealCorner()
{
    // The X server counts device pixels; the window's position, like every
    // position the program keeps, is in logical pixels.
    const std::optional<FramePlace> place = services_.windows.FramePosition(NativeId());
    if (!place)
        return std::nullopt;
    const QWindow* native = windowHandle();
    const QScreen* screen = native->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const TPoint corner = LogicalFrameCorner(*place, {origin.x(), origin.y()}, native->devicePixelRatio());
    return QPoint(corner.x, corner.y);
}

void TFormPLN::PanelPelorinMouseDown(Qt::MouseButton button, QPoint cursor)
{
    if (button != Qt::LeftButton)
        return;
    ResyncPosition();
    heldCorner_.reset();
    drag_.Grip(cursor);
}

void TFormPLN::PanelPelorinMouseMove(QPoint cursor)
{
    if (!drag_.Carry(cursor))
        twin_.CursorOver();
}

void TFormPLN::PanelPelorinMouseUp(Qt::MouseButton button, QPoint cursor)
{
    if (button == Qt::LeftButton) {
        drag_.Drop();
        KeepInsideDesktop();
    } else if (button == Qt::RightButton) {
        PopupMenu()->popup(cursor);
    }
}

bool TFormPLN::eventFilter(QObject* watched, QEvent* event)
{
    // The cursor's screen position as it was at each event: a busy moment
    // must not make the window jump by what the cursor travelled since.
    const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click
        PanelPelorinMouseDown(mouse()->button(), mouse()->globalPosition().toPoint());
        return true;
    case QEvent::MouseMove:
        PanelPelorinMouseMove(mouse()->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        PanelPelorinMouseUp(mouse()->button(), mouse()->globalPosition().toPoint());
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TFormPLN::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The corner is saved: every move of the window, dragged, pulled back
    // inside or put back in its place, arrives here.
    ChangeSaved([this] { KeepInsideDesktop(); });
}

void TFormPLN::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!isMinimized())
        FormShow();
    // Showing may have made a new native window, and the window manager
    // forgets the task bar state of a window it unmapped.
    QMetaObject::invokeMethod(this, &TFormPLN::WindowShown, Qt::QueuedConnection);
}

void TFormPLN::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFormPLN::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    minimize_.StateChanged(*static_cast<QWindowStateChangeEvent*>(event));
}

void TFormPLN::WindowShown()
{
    if (!created_ || AnotherRunning || closing_)
        return;
    PublishWindowHandle();
    ApplyTaskBar();
}

bool TFormPLN::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange && internalWinId())
        QMetaObject::invokeMethod(this, &TFormPLN::WindowShown, Qt::QueuedConnection);
    return QWidget::event(event);
}

void TFormPLN::PmHelpClick()
{
    ShowHelp(ProgramHelpEnvironment(services_.launcher, services_.programFolder), std::string(lit::HelpFile), "",
             std::string(lit::HelpAnchor), CustomSet.UseNN);
}

void TFormPLN::CmHomePageClick()
{
    OpenHomePage(ProgramHelpEnvironment(services_.launcher, services_.programFolder), std::string(lit::HomePageUrl));
}
