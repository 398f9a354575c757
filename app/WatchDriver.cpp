// SPDX-License-Identifier: MIT
#include "app/WatchDriver.h"

#include "app/WatchCardContent.h"
#include "components/THistoryCard.h"
#include "platform/DesktopNotifier.h"
#include "platform/InsightSource.h"
#include "platform/MemorySource.h"
#include "settings/Literals.h"
#include "watch/MemoryWatch.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <utility>

int64_t WatchDriver::SteadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

WatchDriver::WatchDriver(MemorySource& memory, InsightSource& insight, DesktopNotifier& notifier,
                         const QTimer& displayRefresh, Clock clock, QObject* parent)
    : QObject(parent),
      memory_(memory),
      insight_(insight),
      notifier_(notifier),
      displayRefresh_(displayRefresh),
      clock_(std::move(clock)),
      watch_(std::make_unique<MemoryWatch>())
{
    background_.setInterval(kBackgroundMs);
    connect(&background_, &QTimer::timeout, this, &WatchDriver::BackgroundReading);
    rest_.setSingleShot(true);
    rest_.setInterval(kRestMs);
    connect(&rest_, &QTimer::timeout, this, &WatchDriver::Rested);
}

WatchDriver::~WatchDriver() = default;

THistoryCard* WatchDriver::OpenCard() const
{
    return card_ && card_->isVisible() ? card_.get() : nullptr;
}

void WatchDriver::SetWarnSet(const TWarnSet& set)
{
    watch_->SetWarnSet(set);
    if (!set.Card) {
        rest_.stop();
        CloseCard();
    }
    // Nothing to plan before the first reading: a copy that only hands over
    // to the running one never takes any.
    if (watch_->HasReading())
        PlanBackground();
}

void WatchDriver::Take(const MemoryReading& reading)
{
    Record(reading);
    PlanBackground();
}

void WatchDriver::Record(const MemoryReading& reading)
{
    const int64_t now = clock_();
    if (const auto note = watch_->Take(now, reading, Insight(now)))
        notifier_.Show(std::string(lit::Title), note->Summary, note->Body);
    if (OpenCard())
        card_->SetContent(WatchCardContent(*watch_, now));
}

const InsightReading& WatchDriver::Insight(int64_t now)
{
    if (!insightAt_ || OpenCard() || now < *insightAt_ || now - *insightAt_ >= kBackgroundMs) {
        lastInsight_ = insight_.Read();
        insightAt_ = now;
    }
    return lastInsight_;
}

void WatchDriver::BackgroundReading()
{
    Record(memory_.Read());
}

bool WatchDriver::DisplayFeeds() const
{
    return displayRefresh_.isActive() && displayRefresh_.interval() <= kBackgroundMs;
}

void WatchDriver::PlanBackground()
{
    const bool wanted = (watch_->WarnSet().Warning || OpenCard()) && !DisplayFeeds();
    if (!wanted)
        background_.stop();
    else if (!background_.isActive())
        background_.start();
}

void WatchDriver::WatchHover(QWidget* target)
{
    target->installEventFilter(this);
}

bool WatchDriver::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks: the window's own handling of each event goes on after this.
    QWidget* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        if (widget && watch_->WarnSet().Card) {
            hovered_ = widget;
            rest_.start();
        }
        break;
    case QEvent::MouseMove:
        // A resting pointer: the wait starts again with each move before the
        // card is open, and a drag opens nothing.
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) {
            rest_.stop();
        } else if (widget && watch_->WarnSet().Card && !OpenCard()) {
            hovered_ = widget;
            rest_.start();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press drags the window or opens its menu: the card is in the way.
        rest_.stop();
        CloseCard();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        if (watched == hovered_) {
            hovered_ = nullptr;
            rest_.stop();
            CloseCard();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WatchDriver::Rested()
{
    if (hovered_ && hovered_->isVisible() && watch_->WarnSet().Card)
        ShowCard();
}

void WatchDriver::ShowCard()
{
    if (!card_)
        card_ = std::make_unique<THistoryCard>();
    // A fresh reading, so the card opens on figures of now even when the
    // last one is 10 s old.
    BackgroundReading();
    card_->SetContent(WatchCardContent(*watch_, clock_()));
    card_->ShowBeside(hovered_->window()->frameGeometry());
    PlanBackground();
}

void WatchDriver::CloseCard()
{
    if (!OpenCard())
        return;
    card_->hide();
    PlanBackground();
}
