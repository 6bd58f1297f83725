// SPDX-License-Identifier: GPL-3.0-or-later
// One log line of arbitrary text, appended to a day's file that an earlier run left with
// arbitrary content: the first byte gives how many of the following bytes that file holds.
#include "harness.h"

#include "chat/dailylog.h"
#include "platform/clock.h"
#include "platform/textfile.h"
#include "settings/settings.h"
#include "support/fakeclock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const bool made = QDir(dir.path()).mkpath(QStringLiteral("Logs"));
    (void)made;
    const size_t earlier = size == 0 ? 0 : std::min<size_t>(data[0], size - 1);
    const QByteArray before(reinterpret_cast<const char *>(data) + 1, qsizetype(earlier));
    const QString text = size == 0 ? QString()
                                   : QString::fromUtf8(reinterpret_cast<const char *>(data) + 1 + earlier,
                                       qsizetype(size - 1 - earlier));

    Settings settings;
    settings.KVTDir = dir.path() + QLatin1Char('/');
    FakeClock clock;
    DailyLog log(settings, clock);
    QFile file(log.todayPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(before);
    file.close();

    log.appendLogLines({ { text, clock.now() } });
    if (!file.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QByteArray after = file.readAll();
    // The earlier content stays, and the line follows it whole, stamped and ended by CR LF, on
    // a line of its own: an earlier content that stops mid-line is ended first (a lone CR by LF).
    const QByteArray line = "[12:00:00]" + TextFile::toSystem(text) + "\r\n";
    QByteArray ending;
    if (!before.isEmpty() && !before.endsWith('\n'))
        ending = before.endsWith('\r') ? "\n" : "\r\n";
    if (after != before + ending + line)
        __builtin_trap();
    return 0;
}
