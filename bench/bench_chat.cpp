// SPDX-License-Identifier: GPL-3.0-or-later
// Prints what the chat pane and the daily log cost: one received entry with 1,000, 10,000 and
// 100,000 entries already in the history (shown and painted each time), the trim of a history
// just over its limit, and one log line. The log viewer's figures come from bench_window.
#include "platform/clock.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"

#include "support/windowfixture.h"
#include "timing.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>

#include <cstdio>
#include <vector>

namespace
{
using Timing::median;
using Timing::medianMicroseconds;

// The mix of ASCII and Japanese gives the text both one-byte and multi-byte characters once it is
// encoded; the number makes successive lines differ.
QString chatLine(int i)
{
    return QStringLiteral("JA2AAA>こんにちは, this is chat line number %1 of the flood").arg(i);
}

struct Window : WindowFixture {
    Window()
    {
        settings.applyDefaults();
        QDir(dir.path()).mkdir(QStringLiteral("Logs"));
        ui.chkDate->setChecked(true);
        ui.chkTime->setChecked(true);
        window.show();
        QApplication::processEvents();
    }
};

void benchEntries()
{
    Window p;
    ChatHistory &chat = p.program.chat();
    int entries = 0;
    for (const int size : { 1000, 10000, 100000 }) {
        while (entries < size)
            chat.appendChatLine(chatLine(entries++));
        QApplication::processEvents();
        const double us = medianMicroseconds(
            [&] {
                chat.appendChatLine(chatLine(entries));
                QApplication::processEvents();
            },
            21, 20);
        std::printf("chat_entry_us_%dk: %.1f us\n", size / 1000, us);
    }
}

void benchTrim()
{
    Window p;
    ChatHistory &chat = p.program.chat();
    std::vector<double> samples;
    for (int run = 0; run < 31; ++run) {
        for (int i = 0; chat.text().size() <= 30000; ++i)
            chat.appendChatLine(chatLine(i));
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        chat.sendInputLine(QString());
        QApplication::processEvents();
        samples.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::printf("chat_trim_us: %.1f us\n", median(samples));
}

void benchLog()
{
    Window p;
    const DailyLog &log = p.program.chat().dailyLog();
    const QString line = chatLine(1);
    std::printf("log_append_us: %.1f us\n",
        medianMicroseconds(
            [&] {
                log.appendLogLines({ { line, p.clock.now() } });
            },
            21, 100));
    // What a flood costs the log a line: a turn's lines go in one opening.
    QList<DailyLog::Line> batch(1000, { line, QDateTime::currentDateTime() });
    std::printf("log_batch_line_us: %.2f us\n",
        medianMicroseconds([&] { log.appendLogLines(batch); }, 21, 10) / double(batch.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchEntries();
    benchTrim();
    benchLog();
    return 0;
}
