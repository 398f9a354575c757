// SPDX-License-Identifier: MIT
// The monitor window on Qt's offscreen platform with figures chosen by the
// test: what the bars and difference rows show, the unit labels, the title
// while minimised, the refresh timer, and the single-copy start.
#include "FormFixture.h"

#include "app/MeterPainter.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/FontChoice.h"
#include "platform/qt/TImageControl.h"
#include "settings/HelpBrowser.h"
#include "settings/Literals.h"
#include "settings/SettingsRegistry.h"
#include "RecordingMessageBox.h"

#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <map>

namespace {

// Light red marks the used part of a bar and light green the free part. The tests compare pixels
// exactly against these two values.
const QRgb kUsed = qRgb(255, 153, 153);
const QRgb kFree = qRgb(153, 255, 153);

// The order of the window's four images as Image(i) takes them.
// AReadingRepaintsOnlyTheImagesItChanged loops i from 0 to 3 over the same four.
enum ImageIndex { Mem = 0, MemDiffe = 1, Swap = 2, SwapDiffe = 3 };

// A fresh white bitmap of the size and device pixel ratio of the window's.
QImage BlankLike(const TImageControl& like)
{
    // The size is taken in device pixels, so a 137 x 17 control at ratio 2 gives a 274 x 34 image.
    // Setting the same ratio on the image lets drawing in the control's logical units cover all of
    // it.
    const qreal ratio = like.devicePixelRatioF();
    QImage image((QSizeF(like.size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    // A never-drawn bitmap is expected to equal this white image.
    // MinimisedStartShowsTheFiguresInTheTitle compares the untouched bar against it.
    image.fill(Qt::white);
    return image;
}

// The picture the window should have drawn, made with the same painter on a
// fresh bitmap of the same size.
QImage ExpectedMeter(const TImageControl& like, uint64_t value, uint64_t maximum, const QFont& font)
{
    // The expectation reuses meter::DrawMeter itself. These window tests therefore check that the
    // window passed the right value, maximum, size and font to the painter. The painter's own
    // pixels are checked by MeterDrawing.
    QImage image = BlankLike(like);
    Canvas canvas(image, font);
    meter::DrawMeter(canvas, like.width(), like.height(), value, maximum);
    return image;
}

QImage ExpectedDifferences(const TImageControl& like, int64_t left, int64_t right, const QFont& font,
                           const QColor& background)
{
    QImage image = BlankLike(like);
    Canvas canvas(image, font);
    // Difference images are expected over the panel's window colour, so the fill comes first and
    // the text is drawn on top of it.
    canvas.SetBrushColor(background);
    canvas.FillRect(0, 0, like.width(), like.height());
    meter::DrawDifferences(canvas, like.width(), left, right);
    return image;
}

void StoreSettings(RegStore& store, const TCustomSet& set, bool minimized = false)
{
    // Writes the settings at corner (100, 100) with a default exit state before Create() reads
    // them back. Only the minimised flag and the custom set vary between callers.
    SaveSetting(store, 100, 100, minimized, TExitState{}, set);
}

} // namespace

// The bar's inside runs from x = 1 to W - 2; rows 1 and 2 lie above the text.
struct MeterCase {
    const char* name;
    // Value is the free amount and maximum the total, in whatever unit the meter is handed.
    uint64_t value;
    uint64_t maximum;
    int greenUpTo; // last green column, 0 for none
};

// No window fixture is needed: each case draws on an image of its own.
class MeterDrawing : public ::testing::TestWithParam<MeterCase> {};

// At 1x to the pixel, at 2x to the device pixel: each logical pixel is a
// 2 x 2 block of the same colour, the edges falling where 1x puts them.
TEST_P(MeterDrawing, FreePartAndFrame)
{
    const MeterCase c = GetParam();
    for (const int s : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(s));
        // The image is 137 x 17 times s device pixels, while DrawMeter below is always given the
        // logical 137 x 17. The same call must fill the larger image at 2x.
        QImage image(137 * s, 17 * s, QImage::Format_RGB32);
        image.setDevicePixelRatio(s);
        image.fill(Qt::white);
        {
            // The Canvas lives only in this block, so it is gone before the pixels are read below.
            Canvas canvas(image, QFont(QStringLiteral("IPAGothic")));
            meter::DrawMeter(canvas, 137, 17, c.value, c.maximum);
        }
        // The first and last s device rows form the top and bottom frame, one logical pixel thick,
        // across every column.
        for (int x = 0; x < 137 * s; ++x) {
            for (int y = 0; y < s; ++y) {
                EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << "top frame at " << x;
                EXPECT_EQ(image.pixel(x, 17 * s - 1 - y), qRgb(0, 0, 0)) << "bottom frame at " << x;
            }
        }
        // The same for the left and right frame: the first and last s device columns of every row.
        for (int y = 0; y < 17 * s; ++y) {
            for (int x = 0; x < s; ++x) {
                EXPECT_EQ(image.pixel(x, y), qRgb(0, 0, 0));
                EXPECT_EQ(image.pixel(137 * s - 1 - x, y), qRgb(0, 0, 0));
            }
        }
        // Device columns s to 136s - 1 and rows s to 3s - 1 are logical columns 1 to 135 and rows
        // 1 and 2. Dividing x by s maps both device columns 2 and 3 at 2x to logical column 1.
        // With greenUpTo 0, every logical column is at least 1, so the whole inside must be red.
        for (int x = s; x < 136 * s; ++x)
            for (int y = s; y < 3 * s; ++y)
                EXPECT_EQ(image.pixel(x, y), x / s <= c.greenUpTo ? kFree : kUsed) << c.name << " x=" << x;
    }
}

// In above_maximum, 9000 of 8000 is held to the full 135 green columns. In no_swap, a maximum of 0
// leaves nothing green. In beyond_32_bits, 48 GiB of 64 GiB is 0.75, so X = trunc(135 * 0.75 + 1)
// = 102 and columns 1 to 101 are green.
INSTANTIATE_TEST_SUITE_P(Cases, MeterDrawing,
                         ::testing::Values(MeterCase{"all_free", 8000, 8000, 135}, MeterCase{"none_free", 0, 8000, 0},
                                           MeterCase{"half_free", 4000, 8000,
                                                     67}, // X = trunc(135 * 0.5 + 1) = 68: columns 1..67
                                           MeterCase{"no_swap", 0, 0, 0}, MeterCase{"above_maximum", 9000, 8000, 135},
                                           MeterCase{"beyond_32_bits", 48ull << 30, 64ull << 30, 101}),
                         [](const auto& info) { return std::string(info.param.name); });

// half_free above: X = trunc(135 * 0.5 + 1) = 68 fills columns 1..67.
TEST(MeterDrawingEdges, HalfFillEndsBeforeX)
{
    // FreePartEnd returns X, the first column that is not green.
    EXPECT_EQ(meter::FreePartEnd(137, 4000, 8000), 68);
    // A full bar ends at 136 = W - 1, the right frame's column.
    EXPECT_EQ(meter::FreePartEnd(137, 8000, 8000), 136);
    // A maximum of 0 returns 1, the inside's first column, so no column is green whatever the
    // value.
    EXPECT_EQ(meter::FreePartEnd(137, 1, 0), 1);
}

using MonitorWindow = FormFixture;

TEST_F(MonitorWindow, FirstReadingShowsFullAmountsAsDifferences)
{
    // 3 GiB and 16 GiB need more than 32 bits. The default unit divides by 1024. A first reading
    // has nothing before it, so the difference rows show the whole amounts.
    memory.next.Mem = {3ull << 30, 16ull << 30}; // beyond 32 bits on purpose
    TFormPLN& w = Create();
    const QFont font = w.font();
    // The difference images sit on PanelPelorin, whose window colour is their expected background.
    const QColor panel = w.findChild<QWidget*>(QStringLiteral("PanelPelorin"))->palette().color(QPalette::Window);
    const uint64_t kb = 1024;

    EXPECT_EQ(w.Image(Mem)->Bitmap(), ExpectedMeter(*w.Image(Mem), (3ull << 30) / kb, (16ull << 30) / kb, font));
    EXPECT_EQ(w.Image(MemDiffe)->Bitmap(),
              ExpectedDifferences(*w.Image(MemDiffe), (3ll << 30) / 1024, (16ll << 30) / 1024, font, panel));
    // The swap expectations use 3'000'000 of 4'000'000 bytes, the swap reading this test leaves as
    // the fixture gives it.
    EXPECT_EQ(w.Image(Swap)->Bitmap(), ExpectedMeter(*w.Image(Swap), 3'000'000 / kb, 4'000'000 / kb, font));
    EXPECT_EQ(w.Image(SwapDiffe)->Bitmap(),
              ExpectedDifferences(*w.Image(SwapDiffe), 3'000'000 / 1024, 4'000'000 / 1024, font, panel));

    // The next reading counts from this one: an unchanged total shows +0.
    memory.next.Mem = {(3ull << 30) - 1023, 16ull << 30};
    // The expected +0 holds only if the difference is taken in bytes and then truncated toward
    // zero. -1023 / 1024 is 0, whereas converting each total first would give 3145727 - 3145728 =
    // -1.
    w.PmUpdateClick();
    EXPECT_EQ(w.Image(MemDiffe)->Bitmap(), ExpectedDifferences(*w.Image(MemDiffe), 0, 0, font, panel))
        << "-1023 bytes in KB is +0";
}

TEST_F(MonitorWindow, FailedSwapReadKeepsTheLastSwapDrawing)
{
    TFormPLN& w = Create();
    const QImage swapBefore = w.Image(Swap)->Bitmap();
    const QImage swapDiffeBefore = w.Image(SwapDiffe)->Bitmap();
    memory.next.Mem = {1'000'000, 8'000'000};
    // An empty optional stands for a swap read that failed. The two swap images must then stay
    // exactly as they were, while the memory reading still goes ahead.
    memory.next.Swap.reset();
    w.PmUpdateClick();
    EXPECT_EQ(w.Image(Swap)->Bitmap(), swapBefore);
    EXPECT_EQ(w.Image(SwapDiffe)->Bitmap(), swapDiffeBefore);

    // The swap differences then count from the last successful read.
    memory.next.Swap = SwapStatus{4'000'000, 1'000'000};
    w.PmUpdateClick();
    const QColor panel = w.findChild<QWidget*>(QStringLiteral("PanelPelorin"))->palette().color(QPalette::Window);
    // +0 here means the comparison is with the read before the failure, not with the failed one.
    EXPECT_EQ(w.Image(SwapDiffe)->Bitmap(), ExpectedDifferences(*w.Image(SwapDiffe), 0, 0, w.font(), panel));
}

struct UnitCase {
    const char* name;
    int32_t unit;
    const char* label;
    // 2'000'000 bytes shown in the unit: 2'000'000 in bytes, 2'000'000 >> 10 = 1953 in KB, and
    // 2'000'000 >> 20 = 1 in MB.
    uint64_t shownFree; // of 2'000'000 bytes
};

// Combines the window fixture with gtest parameters, so each unit case gets a fresh store and
// window.
class MonitorUnits : public FormFixture, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(MonitorUnits, LabelsAndFiguresFollowTheUnit)
{
    const UnitCase c = GetParam();
    TCustomSet set;
    set.Unit = c.unit;
    StoreSettings(store, set);
    TFormPLN& w = Create();
    // All four unit labels must carry the same text.
    for (const char* name : {"LabelMemUnit", "LabelMemDiffeUnit", "LabelSwapUnit", "LabelSwapDiffeUnit"})
        EXPECT_EQ(w.findChild<QLabel*>(QString::fromLatin1(name))->text(), QString::fromLatin1(c.label)) << name;
    // The maximum is shifted by 10 bits per unit step. Units outside 0 to 2 are read as 1 (KB), so
    // unit 7 gives 8'000'000 >> 10 = 7812 and unit 2 gives 8'000'000 >> 20 = 7.
    EXPECT_EQ(w.Image(Mem)->Bitmap(),
              ExpectedMeter(*w.Image(Mem), c.shownFree, 8'000'000 >> (10 * (c.unit >= 0 && c.unit <= 2 ? c.unit : 1)),
                            w.font()));
}

INSTANTIATE_TEST_SUITE_P(Units, MonitorUnits,
                         ::testing::Values(UnitCase{"bytes", 0, "[B]", 2'000'000},
                                           UnitCase{"kilobytes", 1, "[KB]", 1953}, UnitCase{"megabytes", 2, "[MB]", 1},
                                           UnitCase{"minus_one_reads_kb", -1, "[KB]", 1953},
                                           UnitCase{"beyond_the_table_reads_kb", 7, "[KB]", 1953}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorWindow, MinimisedStartShowsTheFiguresInTheTitle)
{
    TCustomSet set;
    set.Unit = 1;
    StoreSettings(store, set, /*minimized=*/true);
    // 31852 * 1024 + 1000 bytes is 31852 KB once the 1000 bytes are truncated away, and 65016 *
    // 1024 is exactly 65016 KB.
    memory.next.Mem = {31852 * 1024 + 1000, 65016 * 1024ull};
    TFormPLN& w = Create();
    EXPECT_TRUE(w.Minimized());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("31852／65016[KB] - ペロリン"));
    // Nothing is drawn while minimised: the bar is still the fresh bitmap.
    EXPECT_EQ(w.Image(Mem)->Bitmap(), BlankLike(*w.Image(Mem)));
}

// The text work waits until the window is mapped, and is done before the
// first frame is painted: shown, the window holds the figures in its face
// before any event is handled.
TEST_F(MonitorWindow, TheWindowsFirstFrameHoldsTheFigures)
{
    // The services and the form are built by hand instead of through Create(), so the window
    // exists but has not been shown. That lets the bar be checked as blank before mapping.
    services = std::make_unique<TFormServices>(TFormServices{
        memory, store, windows, lock, shortcut, {}, dir.path().toStdString(), launcher, insight, notifier});
    form = std::make_unique<TFormPLN>(*services);
    TFormPLN& w = *form;
    const QSize size = w.size();
    EXPECT_EQ(w.Image(Mem)->Bitmap(), BlankLike(*w.Image(Mem))) << "drawn before the window was mapped";

    w.ShowAtStart();
    EXPECT_TRUE(w.isVisible());
    // Showing must keep the size the constructor gave.
    EXPECT_EQ(w.size(), size) << "the text work must not resize the window";
    EXPECT_EQ(w.font().family(), InstalledGothic(GothicKind::FixedPitch));
    const QFont font = w.font();
    const QColor panel = w.findChild<QWidget*>(QStringLiteral("PanelPelorin"))->palette().color(QPalette::Window);
    EXPECT_EQ(w.Image(Mem)->Bitmap(), ExpectedMeter(*w.Image(Mem), 2'000'000 / 1024, 8'000'000 / 1024, font));
    EXPECT_EQ(w.Image(MemDiffe)->Bitmap(),
              ExpectedDifferences(*w.Image(MemDiffe), 2'000'000 / 1024, 8'000'000 / 1024, font, panel));
    auto* name = w.findChild<QLabel*>(QStringLiteral("LabelMem"));
    // The name label's size must match its size hint once the fonts are chosen.
    EXPECT_EQ(name->size(), name->sizeHint()) << "the name label is not sized to its text";
}

TEST_F(MonitorWindow, AMinimisedStartHasTheFiguresInTheTitleBeforeItIsShown)
{
    TCustomSet set;
    set.Unit = 1;
    StoreSettings(store, set, /*minimized=*/true);
    memory.next.Mem = {31852 * 1024 + 1000, 65016 * 1024ull};
    services = std::make_unique<TFormServices>(TFormServices{
        memory, store, windows, lock, shortcut, {}, dir.path().toStdString(), launcher, insight, notifier});
    // Constructed but not shown, the window must already carry the figures in its title.
    form = std::make_unique<TFormPLN>(*services);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("31852／65016[KB] - ペロリン"));
}

// At the close the X server's iconic state is saved, not the toolkit's: a
// restore and the close request can come in one batch of events, the close
// handed over first, and the window must not come back minimised.
struct CloseStateCase {
    // Saved follows iconicOnServer when the server can tell. Only when it cannot does it fall back
    // to minimisedInWindow, as the four cases below check one by one.
    const char* name;
    bool minimisedInWindow;
    std::optional<bool> iconicOnServer;
    bool saved;
};

class MonitorCloseState : public FormFixture, public ::testing::WithParamInterface<CloseStateCase> {};

TEST_P(MonitorCloseState, SavesWhatTheServerShows)
{
    const CloseStateCase& c = GetParam();
    StoreSettings(store, TCustomSet{}, c.minimisedInWindow);
    TFormPLN& w = Create();
    ASSERT_EQ(w.Minimized(), c.minimisedInWindow);
    // The server's answer is set after Create(), so it affects only what the close reads.
    windows.iconic = c.iconicOnServer;
    w.close();
    TWindowState window;
    TExitState exitState;
    TCustomSet set;
    // Reads back what the close wrote, from the same store.
    ASSERT_TRUE(ReadStoredSetting(store, window, exitState, set));
    EXPECT_EQ(window.Minimized, c.saved);
}

INSTANTIATE_TEST_SUITE_P(States, MonitorCloseState,
                         ::testing::Values(CloseStateCase{"restored_before_the_close", true, false, false},
                                           CloseStateCase{"iconified_before_the_close", false, true, true},
                                           CloseStateCase{"server_cannot_tell_minimised", true, std::nullopt, true},
                                           CloseStateCase{"server_cannot_tell_shown", false, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorWindow, ShownStartCarriesTheProgramTitle)
{
    TFormPLN& w = Create();
    EXPECT_FALSE(w.Minimized());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ペロリン"));
    // Shown normally, the window has the program's name alone and its fixed size.
    EXPECT_EQ(w.size(), QSize(241, 150));
}

struct IntervalCase {
    const char* name;
    bool regular;
    int32_t seconds;
    bool active;
    // Seconds times 1000, held at 2'147'483'647. 2'147'483 s gives 2'147'483'000 ms, which fits,
    // while 2'147'484 s would be 2'147'484'000 and is held at the maximum. It is compared only
    // when the timer is active.
    int intervalMs;
};

class RefreshTimer : public FormFixture, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(RefreshTimer, IntervalAndEnabling)
{
    const IntervalCase c = GetParam();
    TCustomSet set;
    set.RegularUpdate = c.regular;
    set.UpdateInterval = c.seconds;
    StoreSettings(store, set);
    TFormPLN& w = Create();
    EXPECT_EQ(w.IntervalTimer().isActive(), c.active);
    if (c.active) {
        // An inactive timer's interval is not checked. Zero, negative and RegularUpdate off must
        // all leave the timer stopped.
        EXPECT_EQ(w.IntervalTimer().interval(), c.intervalMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Intervals, RefreshTimer,
                         ::testing::Values(IntervalCase{"off_by_default", false, 60, false, 0},
                                           IntervalCase{"every_minute", true, 60, true, 60000},
                                           IntervalCase{"zero_never_fires", true, 0, false, 0},
                                           IntervalCase{"negative_never_fires", true, -5, false, 0},
                                           IntervalCase{"held_at_the_maximum", true, 2'147'483, true, 2'147'483'000},
                                           IntervalCase{"beyond_the_range", true, 2'147'484, true, 2'147'483'647}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MonitorWindow, TimerTakesReadings)
{
    TCustomSet set;
    set.RegularUpdate = true;
    set.UpdateInterval = 1;
    StoreSettings(store, set);
    Create();
    const int before = memory.reads;
    // With a one-second interval, a reading must come within five seconds without any click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return memory.reads > before; }, 5000));
}

TEST_F(MonitorWindow, SecondCopyActivatesTheFirstAndTouchesNothing)
{
    TFormPLN& first = Create();
    // winId is cut to 32 bits to match the ids the window service records as activated.
    const uint32_t firstId = static_cast<uint32_t>(first.winId());
    // The serialised store is taken before the second copy starts, to show afterwards that it
    // changed nothing.
    const std::string storedBefore = store.Load().Serialize();

    // A second lock on a file in the test's folder. The form built with it must report itself a
    // second copy and activate only the first window.
    InstanceLock otherLock(dir.filePath("PelorinMutex").toStdString());
    TFormServices otherServices{memory,   store,   windows, otherLock, shortcut, {"/Q"}, dir.path().toStdString(),
                                launcher, insight, notifier};
    TFormPLN second(otherServices);
    EXPECT_TRUE(second.IsSecondCopy());
    ASSERT_EQ(windows.activated.size(), 1u);
    EXPECT_EQ(windows.activated[0], firstId);
    second.close();
    EXPECT_EQ(store.Load().Serialize(), storedBefore) << "a second copy must not save or publish";
}

TEST_F(MonitorWindow, CloseSavesEverything)
{
    TFormPLN& w = Create();
    w.move(321, 234);
    w.close();
    const RegTree tree = store.Load();
    // The position saved is where the window was moved to, not the corner it started at.
    EXPECT_EQ(tree.ReadInteger("\\Software\\KORVAL\\Pelorin\\ExitState", "MWLeft"), 321);
    EXPECT_EQ(tree.ReadInteger("\\Software\\KORVAL\\Pelorin\\ExitState", "MWTop"), 234);
    EXPECT_EQ(tree.ReadInteger("\\Software\\KORVAL\\Pelorin\\Pref", "UpdateInterval"), 60);
    // The window handle is only checked to be present, since its value differs on each run.
    EXPECT_TRUE(tree.ReadInteger("\\Software\\KORVAL\\Pelorin\\System", "HWND").has_value());
}

TEST_F(MonitorWindow, MenuItemsInOrderWithTheUnbuiltOnesDisabled)
{
    TFormPLN& w = Create();
    struct Item {
        const char* text;
        bool enabled;
    };
    const std::vector<Item> expected = {{"&R・更新", true},
                                        {"", false},
                                        {"&S・設定", true},
                                        {"&M・最小化", true},
                                        {"", false},
                                        {"&H・ヘルプ", true},
                                        {"&J・作者のホームページ", true},
                                        {"&A・バージョン情報", true},
                                        {"", false},
                                        {"&X・終了", true}};
    const QList<QAction*> actions = w.PopupMenu()->actions();
    // The count must match exactly, so an extra or missing item fails here before the loop reads
    // past either list.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        // An empty text in the table stands for a separator. Separators have no text or enabled
        // state to check.
        if (expected[i].text[0] == '\0') {
            EXPECT_TRUE(action->isSeparator()) << i;
            continue;
        }
        EXPECT_EQ(action->text(), QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(action->isEnabled(), expected[i].enabled) << i;
    }
    EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("ButtonSetting"))->isEnabled());
}

// The menu's action with that text.
QAction* MenuItem(TFormPLN& w, const char* text)
{
    // Matches the whole text, mnemonic ampersand included, and returns nullptr when no action has
    // it.
    for (QAction* action : w.PopupMenu()->actions())
        if (action->text() == QString::fromUtf8(text))
            return action;
    return nullptr;
}

TEST_F(MonitorWindow, HelpItemOpensThePageBesideTheProgramInTheBrowserTheSettingsAskFor)
{
    RecordingMessageBox messages;
    // The launcher finds firefox-esr on the path and knows a default browser. Which one is started
    // shows which branch the help item took.
    launcher.onPath = {{"firefox-esr", "/usr/bin/firefox-esr"}};
    launcher.defaultBrowser = "/usr/bin/default-browser";
    const std::string page = dir.filePath("Pelorin.htm").toStdString();
    TCustomSet set;
    set.UseNN = true;
    StoreSettings(store, set);
    TFormPLN& w = Create();
    MenuItem(w, "&H・ヘルプ")->trigger();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/firefox-esr");
    // With UseNN, the browser is started with the page's file URL and anchor even though the page
    // file does not exist yet.
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{FileUrl(page) + "#Gamensetsumei"});

    // Without UseNN the default browser, which needs the page to be there.
    form.reset();
    set.UseNN = false;
    StoreSettings(store, set);
    TFormPLN& again = Create();
    MenuItem(again, "&H・ヘルプ")->trigger();
    // Without UseNN and with no page beside the program, nothing is started. A message naming the
    // file in quotes is shown instead.
    EXPECT_EQ(launcher.started.size(), 1u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find("\"Pelorin.htm\""), std::string::npos);
    QFile file(QString::fromStdString(page));
    // An empty file is enough for the page to count as there. The next trigger then starts the
    // default browser.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    MenuItem(again, "&H・ヘルプ")->trigger();
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].program, "/usr/bin/default-browser");
}

TEST_F(MonitorWindow, HomePageItemHandsTheAddressToTheOpener)
{
    launcher.onPath = {{"xdg-open", "/usr/bin/xdg-open"}};
    TFormPLN& w = Create();
    MenuItem(w, "&J・作者のホームページ")->trigger();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, "/usr/bin/xdg-open");
    // The address is handed unchanged as the opener's only argument.
    EXPECT_EQ(launcher.started[0].args, std::vector<std::string>{std::string(lit::HomePageUrl)});
}

TEST_F(MonitorWindow, ButtonsTakeAReadingAndOpenTheMenuBesideTheButton)
{
    TFormPLN& w = Create();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const int before = memory.reads;
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("ButtonUpdate")), Qt::LeftButton);
    // One click on the update button takes exactly one reading.
    EXPECT_EQ(memory.reads, before + 1);

    auto* vriety = w.findChild<QPushButton*>(QStringLiteral("ButtonVriety"));
    QTest::mouseClick(vriety, Qt::LeftButton);
    ASSERT_TRUE(w.PopupMenu()->isVisible());
    // The button's place on the panel plus the window's outer corner.
    EXPECT_EQ(w.PopupMenu()->pos(), vriety->pos() + w.pos());
    w.PopupMenu()->close();
}

namespace {

// Counts the paint events of each watched widget.
class PaintCounter : public QObject {
public:
    // Paint events per watched object. Objects never painted have no entry, so an empty map means
    // no paint at all.
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false lets every event go on to the widget, so counting does not change what
        // is drawn.
        return false;
    }
};

} // namespace

// A reading repaints the images whose figures changed, and nothing beneath
// them: what is not repainted is not sent to the X server either.
TEST_F(MonitorWindow, AReadingRepaintsOnlyTheImagesItChanged)
{
    TFormPLN& w = Create();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The first reading after the start turns the difference rows from whole amounts to +0. Its
    // paints are flushed before the counter is installed, so they are not counted.
    w.PmUpdateClick(); // the differences turn from the whole amounts to +0
    QCoreApplication::processEvents();

    PaintCounter counter;
    QWidget* panel = w.findChild<QWidget*>(QStringLiteral("PanelPelorin"));
    panel->installEventFilter(&counter);
    for (int i = 0; i < 4; ++i)
        w.Image(i)->installEventFilter(&counter);

    // The same figures again must paint nothing, not even the images themselves.
    w.PmUpdateClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(counter.paints.empty()) << "the same figures again repaint nothing";

    memory.next.Mem = {1'000'000, 8'000'000};
    w.PmUpdateClick();
    // A repaint is queued rather than done at once, so the test waits for the changed difference
    // image to be painted before counting the rest.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints[w.Image(MemDiffe)] > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints[w.Image(Mem)], 0);
    EXPECT_EQ(counter.paints[w.Image(Swap)], 0);
    EXPECT_EQ(counter.paints[w.Image(SwapDiffe)], 0);
    // Only the memory images changed: the swap images and the panel under them must not be painted
    // at all.
    EXPECT_EQ(counter.paints[panel], 0) << "the panel beneath the images is not painted again";
}
