// SPDX-License-Identifier: GPL-3.0-or-later
// One log line of arbitrary text, appended to the day's file.
#include "harness.h"

#include "chat/dailylog.h"
#include "platform/clock.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const bool made = QDir(dir.path()).mkpath(QStringLiteral("Logs"));
    (void)made;
    Settings settings;
    settings.KVTDir = dir.path() + QLatin1Char('/');
    FakeClock clock;
    DailyLog log(settings, clock);
    QFile::remove(log.todayPath());
    log.AppendLogLine(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QFile file(log.todayPath());
    if (file.open(QIODevice::ReadOnly) && !file.readAll().endsWith("\r\n"))
        __builtin_trap(); // every line ends in CR LF
    return 0;
}
