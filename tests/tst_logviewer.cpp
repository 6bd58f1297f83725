// SPDX-License-Identifier: GPL-3.0-or-later
// frmView with a scripted file dialog, opened from the main window, offscreen at 96 DPI.
#include "chat/dailylog.h"
#include "chat/logviewer.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/filedialog.h"
#include "platform/textfile.h"
#include "platform/tone.h"
#include "platform/twips.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/windowfixture.h"
#include "support/withoutoverride.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

namespace
{
// Drives the log viewer as a user does: scripts the answer of the file dialog, clicks the main
// window's view button, then compares caption, text, caret, clipboard, focus and geometry. Nearly
// every test builds its own Fixture, writes its log file and sets the dialog's answers before
// opening, since the file is read from that moment on. A big file arrives in slices over turns of
// the event loop, so tests on such files wait for the loading to end before they compare the whole
// text. The resize rule and the viewer without a dialog are tested without the main window.
const QString NotFound = QStringLiteral("File not Found");
// Taken from the reader itself, so the rows that place a break or a character on a piece boundary
// still hit it when the piece size changes.
constexpr qint64 Piece = TextFile::Reader::PieceBytes;
const QByteArray Bom("\xEF\xBB\xBF");

// Many slices' worth of chat lines: far more than a slice reads on any machine.
QByteArray bigLog()
{
    // 59 bytes in UTF-8: 17 for time and name, 15 for the five kana, 25 for the rest and 2 for CR
    // LF. The division below gives 33,898 lines, just under 2,000,000 bytes.
    const QByteArray line
        = QStringLiteral("[09:05:07]JA2AAA>こんにちは, chat line of a busy day\r\n").toUtf8();
    return line.repeated(int(2'000'000 / line.size()));
}

// The text box shows each CR LF, lone CR and lone LF as one line break.
QString shownOf(QString text)
{
    // CR LF has to go first. Replacing the lone CR first would turn "a\r\nb" into "a\n\nb", one
    // break too many.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Whether this process holds the file open.
bool isOpen(const QString &path)
{
    // The links in /proc/self/fd name the resolved file, so a path that runs through a symbolic
    // link has to be resolved before the two are compared.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QFileInfoList fds = QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System);
    return std::any_of(
        fds.begin(), fds.end(), [&](const QFileInfo &fd) { return fd.symLinkTarget() == file; });
}

// The main window with its viewer, a fixed clock and a scripted dialog. The viewer is one object
// that belongs to the window, so closing and opening again within a test meets the same instance.
struct Fixture : WindowFixture {
    ScriptedFileDialog &dialog = fileDialog;
    LogViewer &viewer = window.logViewer();

    Fixture()
    {
        // Fixes the date that today() spells out as 20041103; change the two together.
        clock.set(QDateTime(QDate(2004, 11, 3), QTime(9, 5, 7)));
        settings.applyDefaults();
        // QFile creates a missing file but not a missing folder, so without this write(today(),
        // ...) would fail.
        QDir(dir.path()).mkdir(QStringLiteral("Logs"));
        // In twips, 15 to a pixel at 96 DPI: 376 by 564 pixels at (100, 50). The placement test
        // derives the viewer's position from this rectangle.
        window.setOuterTwips(QRect(1500, 750, 5640, 8460));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    QString today() const { return settings.KVTDir + QStringLiteral("Logs/20041103.txt"); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Replaces whatever the file held. The bytes go out as given, without translating line ends,
    // and the file is flushed and closed on return, so an opening right after it sees all of them.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns once the viewer is visible, which for a big file is before its text is complete.
    // With the viewer already open, the click only raises it.
    void open()
    {
        QTest::mouseClick(ui.btnView, Qt::LeftButton);
        QVERIFY(viewer.isVisible());
    }
    QString shown() const { return viewer.Text1->toPlainText(); }
    // Everything in the viewer, as Ctrl+C copies it.
    QString copyAll()
    {
        // textCursor() returns a copy, so the selection counts only after setTextCursor().
        // Everything stays selected afterwards, and typing next would replace the whole text.
        QTextCursor cursor = viewer.Text1->textCursor();
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        viewer.Text1->setTextCursor(cursor);
        QTest::keyClick(viewer.Text1, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text();
    }
    // The waiting itself runs the event loop, without which no further slice would be read. The
    // limit is generous because a slow build may need many turns.
    void waitUntilLoaded() { QTRY_VERIFY_WITH_TIMEOUT(!viewer.isLoading(), 60000); }
    // The viewer's text with its cursor at position, as a click there leaves it.
    QPlainTextEdit *textWithCursorAt(int position)
    {
        QTextCursor cursor = viewer.Text1->textCursor();
        cursor.setPosition(position);
        viewer.Text1->setTextCursor(cursor);
        return viewer.Text1;
    }
};
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// it is named after, which runs once per row and so starts from a new Fixture each time.
class LogViewerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // No answer is scripted, which counts as a cancelled dialog. The viewer then falls back on the
    // path it had proposed, and that path also becomes the caption.
    void cancelShowsTodaysLog()
    {
        Fixture f;
        Fixture::write(
            f.today(), TextFile::toSystem(QStringLiteral("[09:00:00]こんにちは\r\n[09:01:00]bye\r\n")));
        f.open();
        QCOMPARE(f.dialog.proposed, std::vector<QString> { f.today() });
        QCOMPARE(f.viewer.windowTitle(), f.today());
        QCOMPARE(f.shown(), QStringLiteral("[09:00:00]こんにちは\n[09:01:00]bye\n"));
    }

    // What the dialog hands back (cancelled: nothing), what lies there, and what the viewer shows.
    void opening_data()
    {
        QTest::addColumn<QString>("setup");
        // The rows are built before a Fixture exists and cannot know its temporary folder. "today"
        // therefore stands for f.today(), and any other caption is a file name inside that folder.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing logged today") << "cancel"
                                              << "today" << NotFound;
        QTest::newRow("typed name that does not exist") << "missing"
                                                        << "missing.txt" << NotFound;
        QTest::newRow("a folder") << "folder"
                                  << "folder" << NotFound;
        QTest::newRow("an empty file") << "empty"
                                       << "empty.txt" << QString();
        QTest::newRow("an unreadable file") << "unreadable"
                                            << "secret.txt" << NotFound;
        QTest::newRow("a name without extension") << "noext"
                                                  << "noext" << QStringLiteral("plain");
        // The zero byte stays in the text as a character and does not end it. The byte FF, which
        // cannot be decoded, becomes U+FFFD.
        QTest::newRow("a binary file")
            << "binary"
            << "bin.dat" << QString(QStringLiteral("A") + QChar(0) + QChar(0xFFFD) + QStringLiteral("B"));
        QTest::newRow("buffer with NULs after the name") << "nul"
                                                         << "log.txt" << QStringLiteral("log");
        QTest::newRow("empty answer keeps the proposal") << "empty answer"
                                                         << "today" << NotFound;
    }
    void opening()
    {
        QFETCH(QString, setup);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        Fixture f;
        // Filled only for the unreadable file, and kept until the test returns so that it covers
        // the viewer's reading too. Being declared after the Fixture, it is destroyed first,
        // before the temporary folder is cleaned up.
        std::optional<WithoutFileOverride> asUser;
        if (setup == "missing") {
            f.dialog.answers = { f.path("missing.txt") };
        } else if (setup == "folder") {
            QDir(f.dir.path()).mkdir(QStringLiteral("folder"));
            f.dialog.answers = { f.path("folder") };
        } else if (setup == "empty") {
            Fixture::write(f.path("empty.txt"), QByteArray());
            f.dialog.answers = { f.path("empty.txt") };
        } else if (setup == "unreadable") {
            Fixture::write(f.path("secret.txt"), "secret");
            QFile::setPermissions(f.path("secret.txt"), QFileDevice::WriteOwner);
            // Comes after the file is written and its read permission removed. The check below
            // proves that reading really fails here, as otherwise the row would test an ordinary
            // file.
            asUser.emplace();
            QVERIFY(!QFile(f.path("secret.txt")).open(QIODevice::ReadOnly));
            f.dialog.answers = { f.path("secret.txt") };
        } else if (setup == "noext") {
            Fixture::write(f.path("noext"), "plain");
            f.dialog.answers = { f.path("noext") };
        } else if (setup == "binary") {
            // The length is given because the literal contains a NUL, which would end it after
            // "A". It is split before "B" because B is a hex digit and would be drawn into the
            // \xff escape.
            Fixture::write(f.path("bin.dat"),
                QByteArray("A\0\xff"
                           "B",
                    4));
            f.dialog.answers = { f.path("bin.dat") };
        } else if (setup == "nul") {
            Fixture::write(f.path("log.txt"), "log");
            // Twenty NULs follow the name; the row expects them neither in the caption nor in the
            // path that is opened.
            f.dialog.answers = { f.path("log.txt") + QString(20, QChar::Null) };
        } else if (setup == "empty answer") {
            f.dialog.answers = { QString() };
        }
        f.open();
        QCOMPARE(f.viewer.windowTitle(), caption == "today" ? f.today() : f.path(qPrintable(caption)));
        // The text comes a slice a turn; a slow build may need more turns than f.open() gives.
        QTRY_COMPARE(f.shown(), text);
    }

    // A file that starts with the UTF-8 byte-order mark is read as UTF-8, any other in the code
    // page, here one without Japanese.
    void readsBothKindsOfLogFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // E9 is é in Latin-1 but not a complete character in UTF-8, so the row passes only if the
        // code page is used.
        QTest::newRow("code page") << QByteArray("[09:00:00]caf\xe9\r\n")
                                   << QStringLiteral("[09:00:00]café\n");
        QTest::newRow("UTF-8 with the mark") << QByteArray("\xEF\xBB\xBF")
                + QStringLiteral("[09:00:00]café\r\n[09:01:00]こんにちは😀\r\n").toUtf8()
                                             << QStringLiteral("[09:00:00]café\n[09:01:00]こんにちは😀\n");
        QTest::newRow("the mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
        // E3 81 are the first two bytes of a three-byte kana. Each of them is expected as its own
        // replacement character, and neither may be dropped at the end of the file.
        const QString cutOff = QStringLiteral("a") + QString(2, QChar::ReplacementCharacter);
        QTest::newRow("UTF-8 ending inside a character") << QByteArray("\xEF\xBB\xBF"
                                                                       "a\xE3\x81")
                                                         << cutOff;
    }
    void readsBothKindsOfLogFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const CodePage latin1(QStringConverter::Latin1);
        Fixture f;
        // Has to come before open(), as the code page decides how the file is decoded while it is
        // read.
        f.viewer.setCodePage(latin1);
        Fixture::write(f.today(), bytes);
        f.open();
        QCOMPARE(f.shown(), text);
    }

    // Pieces of the file meet inside a CR LF or a character; both stay whole, and every break
    // copies as the file has it.
    void piecesKeepBreaksAndCharactersWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // One byte short of a piece, so the byte that follows is the last of the first piece. In
        // the first row CR ends one piece and LF starts the next; in the kana row one byte of あ
        // lies before the boundary and two after it.
        const QByteArray lead(Piece - 1, 'a');
        const QString leadText(Piece - 1, u'a');
        QTest::newRow("CR LF") << lead + "\r\nb\r\n" << leadText + QStringLiteral("\r\nb\r\n");
        QTest::newRow("lone CR, lone LF") << lead + "\rb\nc" << leadText + QStringLiteral("\rb\nc");
        QTest::newRow("kana") << lead + QStringLiteral("あ\r\n").toUtf8()
                              << leadText + QStringLiteral("あ\r\n");
        // The emoji takes four bytes. With the lead two shorter, it starts three bytes before the
        // boundary and only its last byte falls into the next piece.
        QTest::newRow("emoji") << lead.chopped(2) + QStringLiteral("😀").toUtf8()
                               << leadText.chopped(2) + QStringLiteral("😀");
        QTest::newRow("kana after the mark")
            << Bom + lead + QStringLiteral("xあ\nか").toUtf8() << leadText + QStringLiteral("xあ\nか");
        // Each line is five bytes, three for the character and two for CR LF, so the file spans
        // about three pieces.
        const QString lines = QStringLiteral("行\r\n").repeated(int(3 * Piece / 5));
        QTest::newRow("many pieces") << lines.toUtf8() << lines;
    }
    void piecesKeepBreaksAndCharactersWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        Fixture f;
        Fixture::write(f.today(), bytes);
        f.open();
        f.waitUntilLoaded();
        // The box shows every break alike, so this comparison cannot tell CR LF from a lone CR or
        // LF. The copy below is what proves that each break was kept.
        QCOMPARE(f.shown(), shownOf(text));
        QCOMPARE(f.copyAll(), text);
    }

    // Wrapping at word boundaries takes time quadratic in a run without a blank: a file with
    // a long one wraps anywhere, wherever the run starts and however the pieces cut it.
    void aLongRunWrapsAnywhere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QTextOption::WrapMode>("mode");
        QTest::newRow("short lines") << QByteArray("a few words\r\n").repeated(int(3 * Piece / 13))
                                     << QTextOption::WrapAtWordBoundaryOrAnywhere;
        QTest::newRow("a long run first") << QByteArray(5000, 'x') + "\r\nshort\r\n"
                                          << QTextOption::WrapAnywhere;
        // The words stop 2,100 bytes before the boundary, so the run of 4,200 lies half in each
        // piece. Its full length shows only if counting goes on across the boundary.
        const QByteArray words = QByteArray("word ").repeated(int(Piece / 5)).left(Piece - 2100);
        QTest::newRow("a long run across two pieces") << words + QByteArray(4200, 'b') + "\r\n"
                                                      << QTextOption::WrapAnywhere;
    }
    void aLongRunWrapsAnywhere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QTextOption::WrapMode, mode);
        Fixture f;
        Fixture::write(f.today(), bytes);
        f.open();
        f.waitUntilLoaded();
        QCOMPARE(f.viewer.Text1->wordWrapMode(), mode);
        QCOMPARE(f.shown(), shownOf(QString::fromLatin1(bytes)));
    }

    // Between slices the main window's events run, the file is closed, and the viewer shows
    // that it is still loading; at the end it shows the whole file and takes typing again.
    void aBigFileFillsBetweenTurnsOfTheEventLoop()
    {
        Fixture f;
        const QByteArray bytes = bigLog();
        Fixture::write(f.today(), bytes);
        // Empty until the timer has fired, which keeps "not run yet" apart from "ran and saw no
        // text".
        std::optional<QString> shownMeanwhile;
        bool openMeanwhile = true;
        f.open();
        // The timer cannot fire before control returns to the event loop, which is in QTRY_VERIFY
        // below. The checks in between thus see the state open() left, and the timer sees a later
        // one, between slices.
        QTimer::singleShot(0, &f.window, [&] {
            shownMeanwhile = f.shown();
            openMeanwhile = isOpen(f.today());
        });
        QCOMPARE(f.viewer.windowTitle(), f.today());
        QVERIFY(f.viewer.isLoading());
        QVERIFY(f.viewer.Text1->isReadOnly());
        QCOMPARE(f.viewer.Text1->viewport()->cursor().shape(), Qt::BusyCursor);
        QTRY_VERIFY(shownMeanwhile);
        QVERIFY(f.viewer.isLoading());
        QVERIFY(!openMeanwhile);
        const QString whole = shownOf(QString::fromUtf8(bytes));
        // Some text but not all of it: the viewer fills step by step. The next check adds that
        // what is there is the beginning of the file, in order.
        QVERIFY(!shownMeanwhile->isEmpty() && shownMeanwhile->size() < whole.size());
        QVERIFY(whole.startsWith(*shownMeanwhile));
        f.waitUntilLoaded();
        QCOMPARE(f.shown(), whole);
        QVERIFY(!f.viewer.Text1->isReadOnly());
        QCOMPARE(f.viewer.Text1->viewport()->cursor().shape(), Qt::IBeamCursor);
        // Text added at the end must not carry the caret along; the reader starts at the top.
        QCOMPARE(f.viewer.Text1->textCursor().position(), 0);
        QVERIFY(!isOpen(f.today()));
    }

    // The file is read as it was when opened: lines appended meanwhile are left for the next
    // opening; a day's log turned into UTF-8 meanwhile is read again from its start.
    void aLogWrittenWhileLoading_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("included");
        // Latin-1 has é, so the line is simply appended and the viewer leaves it out. It has no
        // kana, so the other line forces the whole log into UTF-8, and what was read so far no
        // longer fits the file.
        QTest::newRow("appended") << QStringLiteral("[09:06:00]café") << false;
        QTest::newRow("turned into UTF-8") << QStringLiteral("[09:06:00]こんにちは") << true;
    }
    void aLogWrittenWhileLoading()
    {
        QFETCH(QString, line);
        QFETCH(bool, included);
        const CodePage latin1(QStringConverter::Latin1);
        Fixture f;
        f.viewer.setCodePage(latin1);
        // 38 bytes a line in Latin-1, 1,900,000 in all, enough that loading is still under way
        // when the line is added. The isLoading() check below guards this.
        const QString before
            = QStringLiteral("[09:05:07]caf\u00e9, a line of a busy day\r\n").repeated(50'000);
        Fixture::write(f.today(), latin1.encode(before));
        f.open();
        QVERIFY(f.viewer.isLoading());
        QCOMPARE(TextFile::appendLines(f.today(), { line }, latin1), TextFile::Appended::Done);
        f.waitUntilLoaded();
        QCOMPARE(f.shown(), shownOf(included ? before + line + QStringLiteral("\r\n") : before));
    }

    // Closing ends the loading at once and empties the box, and the next opening asks the dialog
    // again and reads from the start.
    void closingWhileLoadingStopsIt()
    {
        Fixture f;
        const QByteArray bytes = bigLog();
        Fixture::write(f.today(), bytes);
        f.open();
        QVERIFY(f.viewer.isLoading());
        f.viewer.close();
        QVERIFY(!f.viewer.isLoading());
        QCOMPARE(f.window.focusWidget(), f.ui.sInput);
        bool turned = false;
        // Lets the event loop turn once more after closing. A slice that was still waiting would
        // put text into the box here.
        QTimer::singleShot(0, &f.window, [&] { turned = true; });
        QTRY_VERIFY(turned);
        QVERIFY(f.shown().isEmpty());
        f.open();
        f.waitUntilLoaded();
        QCOMPARE(f.shown(), shownOf(QString::fromUtf8(bytes)));
        QCOMPARE(f.dialog.proposed.size(), size_t(2));
    }

    // Built by hand, because the Fixture's viewer comes with a scripted dialog. With no dialog
    // there is no path, so the caption stays the window's own title.
    void withoutDialogNothingIsFound()
    {
        Settings settings;
        FakeClock clock;
        const DailyLog log(settings, clock);
        LogViewer viewer(log);
        viewer.showFrom(QPoint(1500, 750));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("Log File View"));
        QCOMPARE(viewer.Text1->toPlainText(), NotFound);
        viewer.close();
    }

    // The file and the box are both changed between the two clicks. A second reading would show
    // "second", so the typed text proves that neither dialog nor file was touched.
    void secondOpenOnlyRaises()
    {
        Fixture f;
        Fixture::write(f.today(), "first\r\n");
        f.open();
        Fixture::write(f.today(), "second\r\n");
        f.viewer.Text1->setPlainText(QStringLiteral("typed over"));
        f.open();
        QCOMPARE(f.dialog.proposed.size(), size_t(1));
        QCOMPARE(f.shown(), QStringLiteral("typed over"));
    }

    // The counterpart of secondOpenOnlyRaises: once the viewer has been closed, the same click
    // asks the dialog again and reads the file anew.
    void reopeningReadsAfresh()
    {
        Fixture f;
        Fixture::write(f.today(), "first\r\n");
        f.open();
        f.viewer.close();
        Fixture::write(f.today(), "second\r\n");
        f.open();
        QCOMPARE(f.dialog.proposed.size(), size_t(2));
        QCOMPARE(f.shown(), QStringLiteral("second\n"));
    }

    void opensBesideTheMainWindowAtItsDesignSize()
    {
        Fixture f;
        f.open();
        const QRect main = f.window.outerTwips();
        QCOMPARE(f.viewer.frameGeometry().topLeft(), Twips::point(main.left() + 250, main.top() + 2100));
        // 325 by 213 pixels. The division is in whole numbers, so the text box's height below,
        // 2645 / 15, comes to 176.
        QCOMPARE(f.viewer.frameGeometry().size(), QSize(4875 / 15, 3195 / 15));
        QCOMPARE(f.viewer.Text1->geometry(), QRect(4, 4, (4875 - 225) / 15, (3195 - 550) / 15));
        QVERIFY(!f.viewer.parentWidget());
    }

    void resizeRule_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QRect>("text1");
        // All sizes are in twips. The box is 225 narrower and 550 lower than the window, here 4650
        // by 2645. Width and height are each held at their minimum, 1680 and 1200, without
        // affecting the other.
        QTest::newRow("design size") << QSize(4875, 3195) << QSize(4875, 3195) << QRect(60, 60, 4650, 2645);
        QTest::newRow("too small both ways")
            << QSize(300, 150) << QSize(1680, 1200) << QRect(60, 60, 1455, 650);
        QTest::newRow("too narrow") << QSize(1679, 5000) << QSize(1680, 5000) << QRect(60, 60, 1455, 4450);
        QTest::newRow("too low") << QSize(9000, 1199) << QSize(9000, 1200) << QRect(60, 60, 8775, 650);
        QTest::newRow("at the minimum") << QSize(1680, 1200) << QSize(1680, 1200) << QRect(60, 60, 1455, 650);
    }
    void resizeRule()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, outer);
        QFETCH(QRect, text1);
        const LogViewerLayout layout = applyLogViewerResizeRule(asked.width(), asked.height());
        QCOMPARE(QSize(layout.width, layout.height), outer);
        QCOMPARE(layout.Text1, text1);
    }

    void resizingBelowTheMinimumSnapsBack()
    {
        Fixture f;
        f.open();
        f.viewer.resize(30, 20);
        // The snap back may take a turn of the event loop, hence the retry. The minimum is 112 by
        // 80 pixels, which leaves 97 by 43 for the box.
        QTRY_COMPARE(f.viewer.frameGeometry().size(), QSize(1680 / 15, 1200 / 15));
        QCOMPARE(f.viewer.Text1->geometry(), QRect(4, 4, 1455 / 15, 650 / 15));
    }

    // The copy is the file's exact text behind the selection: its CR LF and lone CR stay.
    void ctrlCCopiesTheExactTextAndKeepsTheFocus_data()
    {
        // Positions count the box's text, where each break is one character: 19 in all, against 21
        // in the file. From 1 to 6 is "ne", a break and "tw", yet the copy has six characters
        // because that break is a CR LF.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("copied");
        QTest::newRow("across a CR LF") << 1 << 6 << QStringLiteral("ne\r\ntw");
        QTest::newRow("across a lone CR") << 4 << 9 << QStringLiteral("two\rt");
        QTest::newRow("across a lone LF") << 10 << 15 << QStringLiteral("ree\nf");
        QTest::newRow("everything") << 0 << 19 << QStringLiteral("one\r\ntwo\rthree\nfour\r\n");
        QTest::newRow("nothing") << 3 << 3 << QString();
    }
    void ctrlCCopiesTheExactTextAndKeepsTheFocus()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, copied);
        Fixture f;
        Fixture::write(f.today(), "one\r\ntwo\rthree\nfour\r\n");
        f.open();
        QPlainTextEdit *text1 = f.viewer.Text1;
        QTextCursor cursor = text1->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        text1->setTextCursor(cursor);
        QTest::keyClick(text1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(f.viewer.focusWidget(), text1);
    }

    // Typed characters change what is shown, and a copy gives what is shown, with the file's
    // own line ends around it.
    void ctrlCCopiesWhatWasTypedWithTheFilesLineEnds()
    {
        Fixture f;
        Fixture::write(f.today(), "one\r\ntwo\r\n");
        f.open();
        QPlainTextEdit *text1 = f.viewer.Text1;
        QTextCursor cursor = text1->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(6, QTextCursor::KeepAnchor); // "ne", the break, "tw"
        text1->setTextCursor(cursor);
        // Replaces five shown characters, the first break among them, and leaves "oXo", a break
        // and an empty line. The remaining CR LF now sits at another position and must still be
        // copied as CR LF.
        QTest::keyClicks(text1, QStringLiteral("X"));
        cursor.setPosition(4); // the empty line after the file's last CR LF
        text1->setTextCursor(cursor);
        QTest::keyClicks(text1, QStringLiteral("YZ"));
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        text1->setTextCursor(cursor);
        QTest::keyClick(text1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(f.shown(), QStringLiteral("oXo\nYZ"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("oXo\r\nYZ"));
    }

    // Moving, deleting and pasting by key do nothing, while typed characters go in at the caret.
    // They change only the box, as the file read back at the end shows.
    void keyDownsAreDiscardedButTypingReachesTheBox()
    {
        Fixture f;
        Fixture::write(f.today(), "abc\r\n");
        f.open();
        QPlainTextEdit *text1 = f.textWithCursorAt(1);
        for (Qt::Key key : { Qt::Key_Delete, Qt::Key_Right, Qt::Key_End, Qt::Key_PageDown })
            QTest::keyClick(text1, key);
        QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text1->textCursor().position(), 1);
        QCOMPARE(f.shown(), QStringLiteral("abc\n"));
        QTest::keyClicks(text1, QStringLiteral("X"));
        QCOMPARE(f.shown(), QStringLiteral("aXbc\n"));
        QFile file(f.today());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("abc\r\n"));
    }

    // One key press brings the whole character, however many UTF-16 units it takes.
    void aTypedCharacterReachesTheBoxWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("kana") << QStringLiteral("あ");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("rare kanji") << QStringLiteral("𠮷");
    }
    void aTypedCharacterReachesTheBoxWhole()
    {
        QFETCH(QString, typed);
        Fixture f;
        Fixture::write(f.today(), "ab");
        f.open();
        QPlainTextEdit *text1 = f.textWithCursorAt(1);
        // Sends the string as one key event. keyClicks() would send one for each UTF-16 unit and
        // split the emoji and the rare kanji into halves.
        QTest::sendKeyEvent(QTest::Click, text1, Qt::Key_unknown, typed, Qt::NoModifier);
        QCOMPARE(f.shown(), QLatin1Char('a') + typed + QLatin1Char('b'));
    }

    void closingPutsTheFocusIntoTheChatInput()
    {
        Fixture f;
        // Puts the focus elsewhere first, so the test fails if closing merely gives it back to
        // where it was.
        f.ui.StartBtn->setFocus();
        f.open();
        f.viewer.close();
        QVERIFY(!f.viewer.isVisible());
        QCOMPARE(f.window.focusWidget(), f.ui.sInput);
    }
};

// Creates the QApplication that widgets need. The .moc include below it is required because a
// class with Q_OBJECT is defined in a source file.
QTEST_MAIN(LogViewerTest)
#include "tst_logviewer.moc"
