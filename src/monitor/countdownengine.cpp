// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/countdownengine.h"

#include "platform/clock.h"
#include "platform/echolink.h"
#include "settings/numberreading.h"
#include "settings/settings.h"

// Drives the countdown from three sides that share m_state: link events, button clicks and ticks.
// Each tick runs the schedule check, refreshes the caption and, once the clock's text has changed,
// takes the standby step, the countdown step and the digits in that order. Events and buttons only
// set flags, times and label; the ticks do the counting. The bar holds a reference to m_state, so
// m_state must be declared before m_bar. After displayChanged a listener reads display() and
// barColors() for the new picture.
CountdownEngine::CountdownEngine(const Settings &settings, const Clock &clock, Tone &tone, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_bar(m_state, settings, tone)
{
}

void CountdownEngine::setEcho(EchoLink *echo)
{
    // The old link is let go first, so it can no longer answer, and setting the same link again
    // does not connect it twice.
    if (m_echo)
        disconnect(m_echo, &EchoLink::callsignArrived, this, &CountdownEngine::onCallsign);
    m_echo = echo;
    if (m_echo)
        connect(m_echo, &EchoLink::callsignArrived, this, &CountdownEngine::onCallsign);
}

void CountdownEngine::onTX(bool ecTX)
{
    if (!m_settings.SyncTx)
        return;
    if (ecTX)
        eventStarted(m_state.TxOn, MonitorColor::DarkRed, Status::OnAir, MonitorColor::Red);
    else
        eventEnded();
}

void CountdownEngine::onRX(bool ecRX)
{
    if (!m_settings.SyncRx)
        return;
    if (ecRX)
        eventStarted(m_state.RxOn, MonitorColor::Green, Status::Receive, MonitorColor::LightGreen);
    else
        eventEnded();
}

void CountdownEngine::eventStarted(bool &flag, const QColor &fore, const QString &text, const QColor &led)
{
    showMesg(fore, text);
    m_state.Running = true;
    m_display.led = led;
    // Each event starts from the full configured time, whatever was left before.
    loadRemainingTime();
    flag = true;
    // Standby is armed here but waits: standbyStep does nothing until eventEnded has cleared both
    // flags.
    m_state.StandbyOn = true;
    m_state.StandbyLeft = m_settings.Stanby;
    Q_EMIT displayChanged();
}

void CountdownEngine::eventEnded()
{
    m_display.mesgText.clear();
    m_state.Running = false;
    m_display.led = MonitorColor::Grey;
    m_state.RxOn = false;
    m_state.TxOn = false;
    Q_EMIT displayChanged();
}

void CountdownEngine::start()
{
    if (!m_state.TxOn && !m_state.RxOn)
        showMesg(MonitorColor::DarkRed, Status::OnAir);
    // With nothing left a running countdown keeps running, so the next second still shows "Over !!".
    if (int(m_state.RemainH) + m_state.RemainM + m_state.RemainS > 0)
        m_state.Running = true;
    Q_EMIT displayChanged();
}

void CountdownEngine::pause()
{
    // During an event the label keeps naming the event, though the countdown stops.
    if (!m_state.TxOn && !m_state.RxOn)
        m_display.mesgText = Status::Pause;
    m_state.Running = false;
    Q_EMIT displayChanged();
}

void CountdownEngine::reset()
{
    if (!m_state.TxOn && !m_state.RxOn)
        showMesg(MonitorColor::DarkRed, QString());
    m_state.Running = false;
    loadRemainingTime();
    // Level 0 turns every segment silver and lies below all alarm ranges, so a reset makes no
    // sound.
    paintBar(0);
    Q_EMIT displayChanged();
}

void CountdownEngine::tick()
{
    // Calling an empty std::function throws, so a tick without a schedule skips it.
    if (m_checkSchedule)
        m_checkSchedule();
    refreshCaption();

    // One clock read serves the gate and LastClock, so a second that turns between them is not lost.
    const QString now = m_clock.timeText();
    // Ticks come twice a second; the one that finds the same text must not count again.
    if (now != m_state.LastClock) {
        standbyStep();
        countdownStep();
        showDigits();
        Q_EMIT displayChanged();
    }
    m_state.LastClock = now;
}

void CountdownEngine::refreshCaption()
{
    const QDateTime now = m_clock.now();
    const QString front
        = m_captionBase + Clock::shortDateText(now.date()) + QLatin1Char(' ') + Clock::timeText(now.time());
    if (m_state.ManualMode) {
        Q_EMIT captionChanged(front + QStringLiteral(" < Manual Mode>"));
        return;
    }
    // A second tick in the same second would only ask EchoLink again for the same caption.
    if (!m_echo || front == m_answeredCaption)
        return;
    // The call sign comes back later; without an answer the caption keeps its text.
    m_pendingCaption = front;
    // The front is stored before the request, so an answer that arrives during this call already
    // finds it.
    m_echo->requestCallsign();
}

void CountdownEngine::onCallsign(const QString &callsign)
{
    // Marks this front as answered, which stops further requests until its text changes; an
    // unanswered front is asked for again on the next tick.
    m_answeredCaption = m_pendingCaption;
    if (!m_pendingCaption.isEmpty())
        Q_EMIT captionChanged(m_pendingCaption + QStringLiteral("  <") + callsign + QLatin1Char('>'));
}

// Counts the wait after an event. With Stanby at 5, the seconds after the event's end show 4, 3, 2
// and 1, and the fifth loads the configured time. With 0, the first step gives -1 and loads it at
// once.
void CountdownEngine::standbyStep()
{
    if (m_state.TxOn || m_state.RxOn || !m_state.StandbyOn)
        return;
    m_state.StandbyLeft = int16_t(m_state.StandbyLeft - 1);
    if (m_state.StandbyLeft > 0) {
        showMesg(MonitorColor::Olive, Status::Wait);
        m_display.led = MonitorColor::Yellow;
        // The wait borrows the remaining-time fields to get its seconds onto the digits, which is
        // why the configured time must be loaded again at its end.
        m_state.RemainH = 0;
        m_state.RemainM = 0;
        m_state.RemainS = m_state.StandbyLeft;
    } else {
        loadRemainingTime();
        m_state.StandbyOn = false;
        m_display.mesgText.clear();
        m_display.led = MonitorColor::Grey;
    }
    // The seconds left serve directly as the level: 4 seconds colour 4 segments, and 0 or less
    // leaves the bar silver.
    paintBar(m_state.StandbyLeft);
}

void CountdownEngine::countdownStep()
{
    if (!m_state.Running)
        return;
    // Tested before subtracting, so 00:00:00 stays up for one second before "Over !!". Clearing
    // Running makes timeUp come once per run-out.
    if (int(m_state.RemainH) + m_state.RemainM + m_state.RemainS == 0) {
        m_state.Running = false;
        showMesg(MonitorColor::Red, Status::Over);
        Q_EMIT timeUp();
        return;
    }
    m_state.RemainS = int16_t(m_state.RemainS - 1);
    // Borrows from the next field up: 01:00:00 goes to second -1, then minute -1, and ends as
    // 00:59:59.
    if (m_state.RemainS < 0) {
        m_state.RemainS = 59;
        m_state.RemainM = int16_t(m_state.RemainM - 1);
        if (m_state.RemainM < 0) {
            m_state.RemainM = 59;
            m_state.RemainH = int16_t(m_state.RemainH - 1);
        }
    }
    paintBar(
        barLevel({ .h = m_state.RemainH, .m = m_state.RemainM, .s = m_state.RemainS }, m_state.TotalSeconds));
}

void CountdownEngine::showDigits()
{
    m_display.hh = NumberReading::twoDigits(m_state.RemainH);
    m_display.mm = NumberReading::twoDigits(m_state.RemainM);
    m_display.ss = NumberReading::twoDigits(m_state.RemainS);
}

void CountdownEngine::showMesg(const QColor &fore, const QString &text)
{
    m_display.mesgBack = MonitorColor::LightGrey;
    m_display.mesgFore = fore;
    m_display.mesgText = text;
}

void CountdownEngine::paintBar(int16_t level)
{
    // The bar compares the next level with this value, so dropping it would repeat beeps.
    m_state.LastBarLevel = m_bar.paintBar(level);
}

void CountdownEngine::loadStartValues()
{
    loadConfiguredTime();
    m_state.Running = false;
    m_state.StandbyOn = false;
}

void CountdownEngine::loadConfiguredTime()
{
    loadRemainingTime();
    // Needs 32 bits: ten hours are 36000 seconds, above the 16-bit limit of 32767.
    m_state.TotalSeconds
        = int32_t(m_settings.TimerH) * 3600 + int32_t(m_settings.TimerM) * 60 + m_settings.TimerS;
}

// Events, the reset and the standby's end load the time again; only a new configuration
// changes the total.
void CountdownEngine::loadRemainingTime()
{
    m_state.RemainH = m_settings.TimerH;
    m_state.RemainM = m_settings.TimerM;
    m_state.RemainS = m_settings.TimerS;
}
