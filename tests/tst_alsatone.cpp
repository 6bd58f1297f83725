// SPDX-License-Identifier: GPL-3.0-or-later
// The ALSA tone against devices of a configuration of our own (ALSA_CONFIG_PATH), so the
// machine's sound setup plays no part: a file sink that records every frame it is given, and
// a device name that does not exist.
#include "platform/alsatone.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int FramesPerBeep = 48000 / 10; // 100 ms at 48 kHz, one channel

// Runs what and gives what it wrote to stderr.
template <typename What> QByteArray stderrOf(const QString &capture, What what)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(QFile::encodeName(capture).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    what();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(file);
    close(saved);
    QFile in(capture);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}
} // namespace

class TestAlsaTone : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_sink;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_sink = m_dir.filePath(QStringLiteral("tone.raw"));
        QFile config(m_dir.filePath(QStringLiteral("asound.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("pcm.kovanti_file {\n"
                                    "    type file\n"
                                    "    slave.pcm \"kovanti_null\"\n"
                                    "    file \"%1\"\n"
                                    "    format \"raw\"\n"
                                    "}\n"
                                    "pcm.kovanti_null {\n"
                                    "    type null\n"
                                    "}\n")
                         .arg(m_sink)
                         .toUtf8());
        config.close();
        // Read instead of the system's configuration, before the first ALSA call here.
        qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config.fileName()));
    }

    // Every frame of every tone reaches the device, none dropped at the end of the hold.
    void wholeToneReachesTheDevice()
    {
        AlsaTone tone("kovanti_file");
        for (int i = 0; i < 3; ++i) {
            QFile::remove(m_sink);
            QVERIFY(tone.beep(1000, 100));
            QCOMPARE(QFileInfo(m_sink).size(), qint64(FramesPerBeep * sizeof(short)));
        }
    }

    // The file sink takes the whole tone at once: the beep still holds the thread for its 100 ms,
    // as the tone sounds on a real device.
    void beepHoldsForItsLength()
    {
        AlsaTone tone("kovanti_file");
        QElapsedTimer held;
        held.start();
        QVERIFY(tone.beep(1000, 100));
        QVERIFY2(held.elapsed() >= 100, qPrintable(QString::number(held.elapsed())));
    }

    // Without a device a beep is skipped; the first one says so in one line, later ones
    // say nothing, and ALSA's own lines of the failed lookup are not shown.
    void missingDeviceSaysSoOnce()
    {
        AlsaTone tone("kovanti_missing");
        bool played = true;
        const QByteArray said = stderrOf(m_dir.filePath(QStringLiteral("stderr.txt")), [&] {
            for (int i = 0; i < 3; ++i)
                played = tone.beep(1000, 100) && played;
        });
        QVERIFY(!played);
        QCOMPARE(said.count('\n'), 1);
        QVERIFY2(
            said.startsWith("kovanti: no beeps: the sound device \"kovanti_missing\""), said.constData());
        const QByteArray later = stderrOf(m_dir.filePath(QStringLiteral("stderr2.txt")), [] {
            AlsaTone other("kovanti_missing");
            other.beep(1000, 100);
        });
        QCOMPARE(later, QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestAlsaTone)
#include "tst_alsatone.moc"
