// SPDX-License-Identifier: MIT
// The history card on its own: its size from what it holds, its graph read
// back from the pixels it painted (at 1x to the logical pixel, at 2x to the
// device pixel), its place beside an anchor, and that it never takes focus.
#include "components/THistoryCard.h"
#include "platform/qt/FontChoice.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>

namespace {

const QColor kRising(0x00, 0x00, 0xFF);

CardContent Figures()
{
    CardContent content;
    content.Title = QStringLiteral("メモリ");
    content.SpanSeconds = 600;
    content.ValueMax = 100;
    content.Series.push_back({QStringLiteral("空き"), kRising, {{-600, 0}, {0, 100}}});
    content.Rows = {{QStringLiteral("空き"), QStringLiteral("12.3 GiB ／ 23.5 GiB")},
                    {QStringLiteral("圧迫"), QStringLiteral("some 0.5 % full 0.1 %")}};
    return content;
}

// What the card painted, at its device pixel ratio.
QImage Painted(THistoryCard& card)
{
    card.resize(card.sizeHint());
    return card.grab().toImage();
}

int Ratio(const QImage& image)
{
    return qRound(image.devicePixelRatio());
}

// Device rows of column x, between rows top and bottom (exclusive), whose
// pixel is exactly color.
std::vector<int> RowsOf(const QImage& image, int x, int top, int bottom, const QColor& color)
{
    std::vector<int> rows;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
        if (image.pixelColor(x, y) == color)
            rows.push_back(y);
    }
    return rows;
}

class HistoryCard : public ::testing::Test {};

TEST_F(HistoryCard, InTheDialogsGothicAtTwelvePixels)
{
    THistoryCard card;
    EXPECT_EQ(card.font().family(), InstalledGothic(GothicKind::Proportional));
    EXPECT_EQ(QFontInfo(card.font()).pixelSize(), 12);
}

TEST_F(HistoryCard, GrowsWithEachRowAndToTheLongestText)
{
    CardContent content = Figures();
    content.Rows.clear();
    THistoryCard card;
    card.SetContent(content);
    QSize before = card.sizeHint();
    for (int i = 0; i < 3; ++i) {
        content.Rows.push_back({QStringLiteral("行"), QStringLiteral("短い")});
        card.SetContent(content);
        EXPECT_GT(card.sizeHint().height(), before.height()) << "row " << i;
        EXPECT_EQ(card.sizeHint().width(), before.width()) << "row " << i;
        before = card.sizeHint();
    }
    const QString caption = QStringLiteral("推定残り時間");
    const QString text = QStringLiteral("cgroup /user.slice/user-1000.slice/session-2.scope 上限 400 MiB の 95 %");
    content.Rows.push_back({caption, text});
    card.SetContent(content);
    const QFontMetrics metrics(card.font(), &card);
    EXPECT_GT(card.sizeHint().width(), before.width());
    EXPECT_GE(card.sizeHint().width(), metrics.horizontalAdvance(caption) + metrics.horizontalAdvance(text));
    EXPECT_EQ(card.size(), card.sizeHint()) << "a card resizes itself to what it holds";
}

// Whichever text is the longest, the card is wide enough for it.
TEST_F(HistoryCard, EachTextWidensTheCard)
{
    const QString longText = QStringLiteral("ＷＷＷ とても長い説明の文字列 /sys/fs/cgroup/user.slice/user-1000.slice");
    const struct {
        const char* name;
        void (*set)(CardContent&, const QString&);
        int besides; // what the card holds beside the text on its line
    } cases[] = {
        {"title", [](CardContent& c, const QString& t) { c.Title = t; }, 0},
        {"series name", [](CardContent& c, const QString& t) { c.Series.front().Name = t; }, 0},
        {"limit caption",
         [](CardContent& c, const QString& t) {
             c.Limit = 50;
             c.LimitCaption = t;
         },
         0},
        {"row caption", [](CardContent& c, const QString& t) { c.Rows.front().Caption = t; }, 1},
        {"row text", [](CardContent& c, const QString& t) { c.Rows.front().Text = t; }, 1},
    };
    for (const auto& c : cases) {
        CardContent content = Figures();
        c.set(content, longText);
        THistoryCard card;
        card.SetContent(content);
        const QFontMetrics metrics(card.font(), &card);
        int needed = metrics.horizontalAdvance(longText);
        if (c.besides)
            needed += metrics.horizontalAdvance(QStringLiteral("空き"));
        EXPECT_GT(card.sizeHint().width(), needed) << c.name;
    }
}

TEST_F(HistoryCard, GraphOnlyWithATopAndAPoint)
{
    const struct {
        const char* name;
        double valueMax;
        bool points;
        bool graph;
    } cases[] = {{"figures", 100, true, true}, {"no top", 0, true, false}, {"no points", 100, false, false}};
    for (const auto& c : cases) {
        CardContent content = Figures();
        content.ValueMax = c.valueMax;
        if (!c.points)
            content.Series.front().Points.clear();
        THistoryCard card;
        card.SetContent(content);
        EXPECT_EQ(!card.GraphArea().isEmpty(), c.graph) << c.name;
        if (!c.graph) {
            THistoryCard withGraph;
            withGraph.SetContent(Figures());
            EXPECT_LT(card.sizeHint().height(), withGraph.sizeHint().height()) << c.name;
        }
    }
}

// Each row's text ends inside the card, clear of its edge, in the card's face
// and the common fallbacks.
TEST_F(HistoryCard, EveryTextWholeInsideTheCard)
{
    CardContent content = Figures();
    content.Rows.push_back({QStringLiteral("推定"), QStringLiteral("あと 3 分で尽きる見込み（−512 MiB/分）ＷＷＷ")});
    const QString faces[] = {InstalledGothic(GothicKind::Proportional), QStringLiteral("IPAGothic"),
                             QStringLiteral("Noto Sans CJK JP")};
    for (const QString& face : faces) {
        QFont font = UiGothicFont();
        font.setFamily(face);
        if (QFontInfo(font).family() != face)
            continue;
        THistoryCard card;
        card.setFont(font);
        card.SetContent(content);
        const QImage image = Painted(card);
        const int s = Ratio(image);
        // The last row's band, from just under the row above to the bottom edge.
        const QRect graph = card.GraphArea();
        const int bandTop = (card.height() - QFontMetrics(font, &card).height() - 8) * s;
        int rightmostInk = -1;
        const QColor background = image.pixelColor(image.width() / 2, image.height() - 3 * s);
        for (int y = bandTop; y < image.height() - s; ++y) {
            for (int x = s; x < image.width() - s; ++x) {
                if (image.pixelColor(x, y) != background)
                    rightmostInk = std::max(rightmostInk, x);
            }
        }
        ASSERT_GT(rightmostInk, graph.center().x() * s) << face.toStdString() << ": the long row is drawn";
        EXPECT_LT(rightmostInk, image.width() - 3 * s) << face.toStdString() << ": clear of the right edge";
    }
}

// A series rising from 0 at the span's start to the top now: a line from the
// graph's bottom-left to its top-right, found in the painted pixels.
TEST_F(HistoryCard, RisingSeriesAtItsPlaceInTheGraph)
{
    THistoryCard card;
    card.SetContent(Figures());
    const QImage image = Painted(card);
    const int s = Ratio(image);
    EXPECT_EQ(s, qRound(card.devicePixelRatioF()));
    const QRect graph = card.GraphArea();
    ASSERT_FALSE(graph.isEmpty());
    for (double f : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        const double x = graph.left() + f * graph.width();
        const double y = graph.top() + graph.height() - f * graph.height();
        const int column = static_cast<int>(x * s);
        const std::vector<int> near = RowsOf(image, column, int((y - 2) * s), int((y + 2) * s) + 1, kRising);
        EXPECT_FALSE(near.empty()) << "at " << f << " of the span, near logical row " << y;
        const std::vector<int> all = RowsOf(image, column, 0, image.height(), kRising);
        EXPECT_EQ(all.size(), near.size()) << "at " << f << ": only on the line";
    }
    // Left of the graph and under it: nothing of the series.
    for (int x = 0; x < graph.left() * s; ++x)
        EXPECT_TRUE(RowsOf(image, x, 0, image.height(), kRising).empty()) << "column " << x;
}

// At 2x the line is drawn at the device pixels, not doubled from a 1x
// drawing: along a slope its top edge steps by single device rows, which a
// doubled picture (every edge on an even row) cannot have.
TEST_F(HistoryCard, RisingSeriesDrawnAtTheDevicePixels)
{
    THistoryCard card;
    card.SetContent(Figures());
    const QImage image = Painted(card);
    const int s = Ratio(image);
    if (s < 2)
        GTEST_SKIP() << "runs at scale 2";
    const QRect graph = card.GraphArea();
    int odd = 0;
    int even = 0;
    for (int x = (graph.left() + 10) * s; x < (graph.left() + graph.width() - 10) * s; ++x) {
        const std::vector<int> rows = RowsOf(image, x, graph.top() * s, (graph.top() + graph.height()) * s, kRising);
        if (!rows.empty())
            (rows.front() % 2 ? odd : even) += 1;
    }
    EXPECT_GT(odd + even, (graph.width() - 20) * s * 9 / 10) << "the line in nearly every device column";
    EXPECT_GT(odd, 0);
    EXPECT_GT(even, 0);
}

// The limit, against the same card without it: a dashed line across the
// whole graph at its level, its caption above it on the right, nothing
// changed away from them.
TEST_F(HistoryCard, LimitDashedAcrossTheGraphWithItsCaption)
{
    CardContent content = Figures();
    content.Series.front().Points = {{-600, 10}, {0, 10}};
    THistoryCard plain;
    plain.SetContent(content);
    content.Limit = 60;
    content.LimitCaption = QStringLiteral("上限");
    THistoryCard limited;
    limited.SetContent(content);
    ASSERT_EQ(plain.sizeHint(), limited.sizeHint());
    const QImage without = Painted(plain);
    const QImage with = Painted(limited);
    const int s = Ratio(with);
    const QRect graph = limited.GraphArea();
    const int level = qRound(graph.top() + graph.height() * 0.4);

    auto changed = [&](int deviceRow, int fromX, int toX) {
        int count = 0;
        for (int x = fromX * s; x < toX * s; ++x)
            count += with.pixel(x, deviceRow) != without.pixel(x, deviceRow) ? 1 : 0;
        return count;
    };
    const int across = graph.width() * s;
    for (int row = level * s; row < (level + 1) * s; ++row) {
        const int dashes = changed(row, graph.left(), graph.left() + graph.width());
        EXPECT_GT(dashes, across * 3 / 10) << "device row " << row;
        EXPECT_LT(dashes, across * 8 / 10) << "device row " << row << ": dashed, not solid";
    }
    // One logical row off the line on either side, left of the caption: as before.
    EXPECT_EQ(changed((level - 1) * s, graph.left(), graph.center().x()), 0);
    EXPECT_EQ(changed((level + 1) * s, graph.left(), graph.center().x()), 0);
    int caption = 0;
    for (int y = graph.top() + 1; y < level - 1; ++y)
        caption += changed(y * s, graph.center().x(), graph.left() + graph.width() - 1);
    EXPECT_GT(caption, 0) << "the caption above the line on the right";
}

// Shown over an active window, the card leaves that window active and its
// focus where it was.
TEST_F(HistoryCard, ShownWithoutTakingTheFocus)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("owner"));
    window.resize(200, 100);
    window.move(100, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    THistoryCard card(&window);
    card.SetContent(Figures());
    card.ShowBeside(window.frameGeometry());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QCoreApplication::processEvents();
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_FALSE(card.isActiveWindow());
    EXPECT_EQ(QGuiApplication::focusWindow(), window.windowHandle());
    EXPECT_FALSE(card.geometry().intersects(window.frameGeometry()));
}

// Beside an anchor anywhere on a screen whose corner is not 0,0: on that
// screen, wholly inside it, on the first side that has room.
struct Anchoring {
    const char* name;
    QRect anchor;     // relative to the primary screen's corner
    const char* side; // "right", "left", "below", "above" or "over"
};

class HistoryCardTwoScreens : public ::testing::TestWithParam<Anchoring> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with offscreen-two-screens.json";
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(1366, 100, 1920, 1080));
    }
};

std::string SideOf(const QRect& card, const QRect& anchor)
{
    if (card.left() > anchor.right())
        return "right";
    if (card.right() < anchor.left())
        return "left";
    if (card.top() > anchor.bottom())
        return "below";
    if (card.bottom() < anchor.top())
        return "above";
    return "over";
}

TEST_P(HistoryCardTwoScreens, BesideTheAnchorInsideItsScreen)
{
    const Anchoring c = GetParam();
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect available = primary->availableGeometry();
    const QRect anchor = c.anchor.translated(primary->geometry().topLeft());
    THistoryCard card;
    card.SetContent(Figures());
    card.ShowBeside(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_TRUE(available.contains(card.geometry())) << "card at " << card.geometry().x() << "," << card.geometry().y();
    EXPECT_EQ(SideOf(card.geometry(), anchor), c.side);
    EXPECT_EQ(card.size(), card.sizeHint());
    EXPECT_EQ(card.screen(), primary);

    // More to show while shown: grown, and still inside and beside.
    CardContent more = Figures();
    more.Rows.push_back({QStringLiteral("経路"), QString(QStringLiteral("/user.slice")).repeated(20)});
    for (int i = 0; i < 6; ++i)
        more.Rows.push_back({QStringLiteral("行"), QStringLiteral("もう一行")});
    card.SetContent(more);
    EXPECT_EQ(card.size(), card.sizeHint().boundedTo(available.size()));
    EXPECT_TRUE(available.contains(card.geometry()))
        << "grown card at " << card.geometry().x() << "," << card.geometry().y();
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryCardTwoScreens,
                         ::testing::Values(Anchoring{"middle", {800, 500, 241, 106}, "right"},
                                           Anchoring{"left_edge", {0, 300, 241, 106}, "right"},
                                           Anchoring{"right_edge", {1920 - 241, 300, 241, 106}, "left"},
                                           Anchoring{"top_right_corner", {1920 - 241, 0, 241, 106}, "left"},
                                           Anchoring{"bottom_right_corner", {1920 - 241, 1080 - 106, 241, 106}, "left"},
                                           Anchoring{"bottom_left_corner", {0, 1080 - 20, 241, 20}, "right"},
                                           Anchoring{"full_width_top", {0, 0, 1920, 40}, "below"},
                                           Anchoring{"full_width_bottom", {0, 1080 - 40, 1920, 40}, "above"},
                                           Anchoring{"whole_screen", {0, 0, 1920, 1080}, "over"}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the laptop screen left of the primary one: the card stays on it rather
// than spilling onto the primary screen's side.
TEST(HistoryCardTwoScreensLaptop, StaysOnTheAnchorsScreen)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with offscreen-two-screens.json";
    QScreen* laptop = QGuiApplication::screenAt(QPoint(10, 10));
    ASSERT_NE(laptop, nullptr);
    ASSERT_EQ(laptop->geometry(), QRect(0, 0, 1366, 768));
    const QRect anchor(1366 - 241, 200, 241, 106); // against the shared edge
    THistoryCard card;
    card.SetContent(Figures());
    card.ShowBeside(anchor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_TRUE(laptop->availableGeometry().contains(card.geometry()));
    EXPECT_EQ(SideOf(card.geometry(), anchor), "left");
    EXPECT_EQ(card.screen(), laptop);
}

// Beside an anchor on the 2x screen of a 1x and a 2x pair: the card goes to
// that screen and is painted at its ratio.
TEST(HistoryCardMixedScales, PaintedAtTheRatioOfTheAnchorsScreen)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with offscreen-mixed-scales.json";
    QScreen* hidpi = QGuiApplication::screenAt(QPoint(1200, 400));
    ASSERT_NE(hidpi, nullptr);
    ASSERT_EQ(hidpi->devicePixelRatio(), 2.0);
    const QRect anchor(1600 - 241, 300, 241, 106);
    THistoryCard card;
    card.SetContent(Figures());
    // Shown first on the 1x screen, then moved while shown.
    card.ShowBeside(QRect(100, 300, 241, 106));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_EQ(card.devicePixelRatioF(), 1.0);
    card.ShowBeside(anchor);
    QCoreApplication::processEvents();
    EXPECT_EQ(card.screen(), hidpi);
    EXPECT_TRUE(hidpi->availableGeometry().contains(card.geometry()));
    EXPECT_EQ(SideOf(card.geometry(), anchor), "left");
    EXPECT_EQ(card.devicePixelRatioF(), 2.0);
    EXPECT_EQ(card.grab().devicePixelRatio(), 2.0);
}

} // namespace
