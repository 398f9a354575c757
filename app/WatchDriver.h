// SPDX-License-Identifier: MIT
#pragma once

#include "platform/InsightSource.h"
#include "watch/TWarnSet.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class DesktopNotifier;
class InsightSource;
class MemorySource;
class MemoryWatch;
class QWidget;
class THistoryCard;
struct MemoryReading;

// Takes the monitor's readings on to the watch of free memory: the history,
// the warning and the card. Readings come from the window's refresh while it
// reads at least every 10 s; otherwise a background reading every 10 s keeps
// the history and the warning going, but only while one of them is wanted,
// so a monitor with the warning off and the card closed never wakes up for
// them. Resting the pointer on a watched widget opens the card beside the
// window; leaving the widget closes it.
class WatchDriver : public QObject {
    Q_OBJECT

public:
    // Milliseconds of a steady clock.
    using Clock = std::function<int64_t()>;
    static int64_t SteadyMs();

    // The background's interval, and the longest refresh that feeds the watch.
    static constexpr int kBackgroundMs = 10'000;
    // How long the pointer rests on a bar before the card opens.
    static constexpr int kRestMs = 700;

    // displayRefresh is the window's refresh timer: while it runs at least
    // every kBackgroundMs, the window's readings are enough.
    WatchDriver(MemorySource& memory, InsightSource& insight, DesktopNotifier& notifier, const QTimer& displayRefresh,
                Clock clock = SteadyMs, QObject* parent = nullptr);
    ~WatchDriver() override;

    void SetWarnSet(const TWarnSet& set);
    // One reading the window took for its figures.
    void Take(const MemoryReading& reading);
    // The pointer resting on target opens the card.
    void WatchHover(QWidget* target);

    const MemoryWatch& Watch() const { return *watch_; }
    const QTimer& BackgroundTimer() const { return background_; }
    const QTimer& RestTimer() const { return rest_; }
    // The card while it is shown; null otherwise.
    THistoryCard* OpenCard() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Record(const MemoryReading& reading);
    // Pressure and compressed swap, read anew at most every kBackgroundMs
    // (the kernel's shortest pressure average spans 10 s) unless the card
    // shows them: a refresh every second costs no more than the figures.
    const InsightReading& Insight(int64_t now);
    void BackgroundReading();
    bool DisplayFeeds() const;
    // Runs the background readings while they are wanted, stops them when not.
    void PlanBackground();
    void Rested();
    void ShowCard();
    void CloseCard();

    MemorySource& memory_;
    InsightSource& insight_;
    DesktopNotifier& notifier_;
    const QTimer& displayRefresh_;
    Clock clock_;
    InsightReading lastInsight_;
    std::optional<int64_t> insightAt_;
    std::unique_ptr<MemoryWatch> watch_;
    QTimer background_;
    QTimer rest_;
    QPointer<QWidget> hovered_;
    std::unique_ptr<THistoryCard> card_;
};
