// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "monitor/monitordisplay.h"
#include "monitor/monitorstate.h"
#include "monitor/progressbar.h"

#include <QObject>
#include <QString>
#include <functional>

struct Settings;
class Clock;
class EchoLink;
class Tone;

namespace Status
{
inline const QString OnAir = QStringLiteral("On Air");
inline const QString Receive = QStringLiteral("Receive");
inline const QString Wait = QStringLiteral("Wait");
inline const QString Over = QStringLiteral("Over !!");
inline const QString Pause = QStringLiteral("Pause");
} // namespace Status

// The countdown: follows EchoLink's transmit and receive events and the three buttons, and
// on each tick counts the remaining time down once per change of the clock's time text.
class CountdownEngine : public QObject
{
    Q_OBJECT
public:
    CountdownEngine(const Settings &settings, const Clock &clock, Tone &tone, QObject *parent = nullptr);

    // Run first on every tick (the daily schedule).
    void setScheduleCheck(std::function<void()> check) { m_checkSchedule = std::move(check); }
    // The front of the caption, set once start-up has built it.
    void setCaptionBase(const QString &base) { m_captionBase = base; }
    // The link whose call sign the caption shows; null in manual mode or before it exists.
    void setEcho(EchoLink *echo);

    // EchoLink's TX and RX events.
    void onTX(bool ecTX);
    void onRX(bool ecRX);
    // The clicks of StartBtn, PauseBtn and RstBtn.
    void start();
    void pause();
    void reset();
    // Timer1's tick, every 500 ms.
    void tick();

    // The program runs without EchoLink: the caption says so, and the window is compact.
    void enterManualMode() { m_state.ManualMode = true; }
    // Start-up's state: the configured time loaded, neither counting nor in standby.
    void loadStartValues();
    // The configured time, as the options dialog's Set leaves it: the remaining time and the
    // total that the bar's levels are counted from; the running state stays as it is.
    void loadConfiguredTime();

    const MonitorState &state() const { return m_state; }
    const MonitorDisplay &display() const { return m_display; }
    const BarColors &barColors() const { return m_bar.colors(); }

Q_SIGNALS:
    // The status label, lamp, digits or bar changed.
    void displayChanged();
    void captionChanged(const QString &caption);
    // "Over !!" has just been shown: the allowed time is used up.
    void timeUp();

private:
    void refreshCaption();
    void standbyStep();
    void countdownStep();
    void showDigits();
    void paintBar(int16_t level);
    void showMesg(const QColor &fore, const QString &text);
    void eventStarted(bool &flag, const QColor &fore, const QString &text, const QColor &led);
    void eventEnded();
    void onCallsign(const QString &callsign);
    void loadRemainingTime();

    const Settings &m_settings;
    const Clock &m_clock;
    MonitorState m_state;
    MonitorDisplay m_display;
    ProgressBar m_bar;
    EchoLink *m_echo = nullptr;
    std::function<void()> m_checkSchedule;
    QString m_captionBase;
    QString m_pendingCaption; // the caption's front, waiting for the call sign
    QString m_answeredCaption; // the front the caption already shows with a call sign
};
