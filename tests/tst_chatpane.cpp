// SPDX-License-Identifier: GPL-3.0-or-later
// The chat controls of the main window, offscreen.
#include "chat/chathistory.h"
#include "chat/chathistorybox.h"
#include "platform/clock.h"
#include "platform/tone.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "support/fakeclock.h"
#include "support/fakeecholink.h"
#include "support/mainwindowcontrols.h"
#include "support/recordingtone.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace
{
// The separator expected in front of a message, the first one included. Its two CR LF pairs become
// two paragraph breaks in the widget, so the text of a first message starts at document position
// 2.
const QString Sep = QStringLiteral("\r\n\r\n");

struct Fixture {
    QTemporaryDir dir;
    Settings settings;
    ScheduleFlags schedule;
    // Fixed at 3 November 2004, 09:05:07. The tests rely on both halves: the date names the log
    // file 20041103.txt and the time gives the stamp [09:05:07].
    FakeClock clock { QDateTime(QDate(2004, 11, 3), QTime(9, 5, 7)) };
    RecordingTone tone;
    FakeEchoLink link;
    MainWindow window { settings, schedule, clock, tone };
    MainWindowControls ui { window };

    Fixture()
    {
        settings.applyDefaults();
        // Set after applyDefaults() so that the defaults cannot replace it. The trailing slash is
        // needed because log() appends "Logs/..." directly to the folder.
        settings.KVTDir = dir.path() + QLatin1Char('/');
        QDir(dir.path()).mkdir(QStringLiteral("Logs"));
        window.setEcho(&link);
        window.show();
        window.activateWindow();
        // The focus checks need an active window: QApplication::focusWidget() does not report a
        // widget of a window that has not become active.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // The cast is not checked at run time, so it holds only as long as the window builds lChat as
    // a ChatHistoryBox.
    ChatHistoryBox *box() const { return static_cast<ChatHistoryBox *>(ui.lChat); }
    // The text as the chat model holds it, with its CR and LF units. The widget holds paragraph
    // breaks instead, so pass this through shown() before comparing the two.
    const QString &history() { return window.chat().text(); }
    // The widget follows at the end of the event loop's turn.
    void receive(const QString &text)
    {
        // The event loop runs after each message, so a test may read lChat straight away.
        // lineBreaksReceivedAreBounded() emits the signal itself to let messages pile up instead.
        Q_EMIT link.ChatTextReceived(text);
        QCoreApplication::processEvents();
    }
    QByteArray log() const
    {
        // Opened without the Text flag, so CR LF reaches the comparison unchanged. A missing file
        // gives an empty array, the same as an empty file.
        QFile file(settings.KVTDir + QStringLiteral("Logs/20041103.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Positions count document characters, where a paragraph break is one, not the two units of a
    // CR LF. Equal arguments give an empty selection.
    void select(int from, int to)
    {
        QTextCursor cursor = ui.lChat->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the selection takes effect only when the cursor is set
        // back.
        ui.lChat->setTextCursor(cursor);
    }
};

// What a widget that shows text must hold: one paragraph break for each CR LF, lone CR or
// lone LF (and the characters that Qt turns into one), every other unit as itself.
QString shown(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Drops the CR of a pair and lets its LF make the single break: "a\r\nb" gives a, break,
        // b, while "\n\r" gives two breaks. The bound is tested first, so a CR at the very end is
        // not read past.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        // QChar::LineSeparator is deliberately absent from the list: it stays as itself.
        const bool breaks = c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0)
            || c == QChar(0xFDD1);
        out += breaks ? QChar(QChar::ParagraphSeparator) : c;
    }
    return out;
}
} // namespace

// Each test builds its own Fixture, acts through the real controls or the link's signal, and then
// compares the model, the widget, the log, the sent lines or the focus. Qt Test runs a _data slot
// first and then its test once for each row.
class ChatPaneTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void receivedLineIsShownLoggedAndStamped()
    {
        Fixture f;
        f.ui.chkTime->click();
        f.ui.chkLog->click();
        f.receive(QStringLiteral("JA2AAA>hello"));
        // The stamp goes between the separator and the message. The log line below carries the
        // same stamp but no separator, and ends in CR LF.
        QCOMPARE(f.history(), Sep + "[09:05:07]JA2AAA>hello");
        QCOMPARE(f.ui.lChat->document()->toRawText(), shown(f.history()));
        QCOMPARE(f.log(), QByteArray("[09:05:07]JA2AAA>hello\r\n"));
        // A document counts one closing paragraph break of its own, so the last cursor position is
        // one less. Here 2 breaks and 22 characters make a count of 25 and a cursor at 24, the end
        // of the text.
        QCOMPARE(f.ui.lChat->textCursor().position(), f.ui.lChat->document()->characterCount() - 1);
    }

    void togglesMoveTheFocusToTheInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("chkDate") << "chkDate";
        QTest::newRow("chkTime") << "chkTime";
        QTest::newRow("chkLog") << "chkLog";
    }
    void togglesMoveTheFocusToTheInput()
    {
        QFETCH(QString, name);
        Fixture f;
        auto *toggle = f.window.findChild<QPushButton *>(name);
        // The focus is put elsewhere first; otherwise the last check could pass without the toggle
        // moving anything.
        f.ui.StartBtn->setFocus();
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(toggle->isChecked());
        QCOMPARE(QApplication::focusWidget(), f.ui.sInput);
    }

    // What the history does for each key: copy (Ctrl+C alone), leave for sInput, or nothing.
    void historyKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("copies");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << true << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << false << true;
        // Testing for Ctrl alone would not do: with Shift or Alt held as well, C must neither copy
        // nor move the focus.
        QTest::newRow("Ctrl+Shift+C")
            << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier) << false << false;
        QTest::newRow("Ctrl+Alt+C") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::AltModifier) << false
                                    << false;
        QTest::newRow("C") << int(Qt::Key_C) << 0 << false << false;
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << false << false;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << false << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << false << false;
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << false << false;
        QTest::newRow("Shift+End") << int(Qt::Key_End) << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << false << false;
    }
    void historyKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, copies);
        QFETCH(bool, leaves);
        Fixture f;
        f.receive(QStringLiteral("line one\r\nline two"));
        f.select(2, 8); // "line o"
        // A known text on the clipboard tells "nothing copied" apart from "something empty
        // copied".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        f.ui.lChat->setFocus();
        const QString text = f.ui.lChat->toPlainText();

        QTest::keyClick(f.ui.lChat, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(QGuiApplication::clipboard()->text(),
            copies ? QStringLiteral("line o") : QStringLiteral("before"));
        // The cast gives both branches of the conditional a common type, as sInput and lChat point
        // to different widget classes.
        QCOMPARE(QApplication::focusWidget(), leaves ? static_cast<QWidget *>(f.ui.sInput) : f.ui.lChat);
        QCOMPARE(f.ui.lChat->toPlainText(), text);
        // The selection must survive too. Ctrl+A, Left or Shift+End would otherwise change it
        // while leaving text and clipboard alone.
        QCOMPARE(f.ui.lChat->textCursor().selectionStart(), 2);
        QCOMPARE(f.ui.lChat->textCursor().selectionEnd(), 8);
    }

    void ctrlCCopiesTheExactUnitsAndAnEmptySelection()
    {
        Fixture f;
        f.receive(QStringLiteral("a\r\nb"));
        f.select(0, f.ui.lChat->document()->characterCount() - 1);
        QTest::keyClick(f.ui.lChat, Qt::Key_C, Qt::ControlModifier);
        // The selected text has paragraph breaks, yet the clipboard must get the CR LF pairs, so
        // the copy has to come from the history's units and not from the widget's text.
        QCOMPARE(QGuiApplication::clipboard()->text(), Sep + "a\r\nb");
        // Position 3 lies just after "a". An empty selection must empty the clipboard, which still
        // holds the first copy; Qt's own copy() would leave it as it was.
        f.select(3, 3);
        QTest::keyClick(f.ui.lChat, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void typingIntoTheHistoryChangesNothing()
    {
        Fixture f;
        f.receive(QStringLiteral("kept"));
        f.ui.lChat->setFocus();
        // keyClicks() turns "\b" into a Backspace key, so deleting is tried as well as typing.
        QTest::keyClicks(f.ui.lChat, QStringLiteral("typed\b"));
        // toPlainText() gives a paragraph break as "\n", hence two of them for the separator.
        QCOMPARE(f.ui.lChat->toPlainText(), QStringLiteral("\n\nkept"));
        QCOMPARE(f.history(), Sep + "kept");
    }

    void enterSendsTheInputLine_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        // The keypad key has its own code in Qt, so handling Key_Return alone would miss it.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterSendsTheInputLine()
    {
        QFETCH(int, key);
        Fixture f;
        f.ui.chkLog->click();
        f.ui.sInput->setFocus();
        QTest::keyClicks(f.ui.sInput, QStringLiteral("hi there"));
        QCOMPARE(f.ui.sInput->text(), QStringLiteral("hi there"));
        QTest::keyClick(f.ui.sInput, Qt::Key(key));
        // The link gets the bare line; the call sign is put in front only for the history and the
        // log.
        QCOMPARE(f.link.sent, QStringList { "chat:hi there" });
        QCOMPARE(f.history(), Sep + "JA1ZZZ>hi there");
        // The log line is stamped although chkTime was not clicked, while the history line above
        // is not.
        QCOMPARE(f.log(), QByteArray("[09:05:07]JA1ZZZ>hi there\r\n"));
        QCOMPARE(f.ui.sInput->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f.ui.sInput);
    }

    void sendButtonSendsAnEmptyLineToo()
    {
        Fixture f;
        f.ui.StartBtn->setFocus();
        QTest::mouseClick(f.ui.B_Send, Qt::LeftButton);
        QCOMPARE(f.link.sent, QStringList { "chat:" });
        QCOMPARE(f.history(), Sep + "JA1ZZZ>");
        QCOMPARE(QApplication::focusWidget(), f.ui.sInput);
    }

    void lineEchoLinkDidNotTakeStaysInTheInput()
    {
        Fixture f;
        f.link.failing = true;
        QTest::keyClicks(f.ui.sInput, QStringLiteral("lost"));
        QTest::mouseClick(f.ui.B_Send, Qt::LeftButton);
        // A refused line must leave no trace in the history, or the retry below would show it
        // twice.
        QCOMPARE(f.history(), QString());
        QCOMPARE(f.ui.sInput->text(), QStringLiteral("lost"));
        QCOMPARE(QApplication::focusWidget(), f.ui.sInput);

        // Sent again once EchoLink takes it, and only then shown.
        f.link.failing = false;
        QTest::keyClick(f.ui.sInput, Qt::Key_Return);
        QCOMPARE(f.link.sent, QStringList { "chat:lost" });
        QCOMPARE(f.history(), Sep + "JA1ZZZ>lost");
        QCOMPARE(f.ui.sInput->text(), QString());
    }

    void clearEmptiesTheHistoryOnly()
    {
        Fixture f;
        f.ui.chkLog->click();
        f.receive(QStringLiteral("one"));
        f.ui.StartBtn->setFocus();
        QTest::mouseClick(f.ui.cmdClr, Qt::LeftButton);
        QCOMPARE(f.history(), QString());
        QCOMPARE(f.ui.lChat->toPlainText(), QString());
        QCOMPARE(QApplication::focusWidget(), f.ui.sInput);
        QCOMPARE(f.log(), QByteArray("[09:05:07]one\r\n"));
        // A message after the clear starts with the separator again, just like the first one in a
        // new window.
        f.receive(QStringLiteral("two"));
        QCOMPARE(f.ui.lChat->document()->toRawText(), shown(Sep + "two"));
    }

    // A pasted line longer than a QLineEdit takes by default is sent and shown whole.
    void pastedLongLineIsSentUnchanged()
    {
        Fixture f;
        // 40000 units, above the 32767 that a QLineEdit accepts by default.
        const QString line = QStringLiteral("0123456789").repeated(4000);
        QGuiApplication::clipboard()->setText(line);
        f.ui.sInput->setFocus();
        QTest::keyClick(f.ui.sInput, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.ui.sInput->text().size(), line.size());
        QTest::keyClick(f.ui.sInput, Qt::Key_Return);
        // The link gets all 40000 digits. The history first grows to 4 + 7 + 40000 units with
        // separator and call sign, so its tail consists of digits only.
        QCOMPARE(f.link.sent, QStringList { "chat:" + line });
        QCOMPARE(f.history(), line.right(10000)); // the trim keeps its last 10000 units
    }

    // A run without a blank too long for the usual wrapping switches the pane to wrapping
    // anywhere only while the history still holds it; once the trim has taken it, ordinary
    // lines break at word boundaries again.
    void wrapAnywhereLastsWhileALongRunIsShown_data()
    {
        // Counts characters, not words: the loop sends 100 of them ("word " 20 times) in each
        // step, so 30000 means 300 messages.
        QTest::addColumn<int>("wordsAfter");
        QTest::addColumn<bool>("anywhereAfterTrim");
        QTest::newRow("run trimmed away") << 30000 << false;
        // With nothing sent after the runs, the last 10000 units are 11 for the empty sent line
        // and its separator, 5000 of v, 4 of separator and 4985 of w.
        QTest::newRow("run still kept") << 0 << true;
    }
    void wrapAnywhereLastsWhileALongRunIsShown()
    {
        QFETCH(int, wordsAfter);
        QFETCH(bool, anywhereAfterTrim);
        Fixture f;
        QCOMPARE(f.box()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        f.receive(QString(26000, u'w'));
        QCOMPARE(f.box()->wordWrapMode(), QTextOption::WrapAnywhere);
        f.receive(QString(5000, u'v'));
        for (int words = 0; words < wordsAfter; words += 100)
            f.receive(QStringLiteral("word ").repeated(20));
        QTest::keyClick(f.ui.sInput, Qt::Key_Return);
        QVERIFY(f.history().size() <= 10000);
        QCOMPARE(f.box()->wordWrapMode(),
            anywhereAfterTrim ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // However many line breaks come, the pane never holds more than MostLineBreaks of them
    // (each is a block it lays out again whenever its width changes), and shows the exact tail
    // of what came.
    void lineBreaksReceivedAreBounded_data()
    {
        QTest::addColumn<QString>("lineBreak");
        QTest::newRow("bare line feeds") << QStringLiteral("\n");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("lone CRs") << QStringLiteral("\r");
        QTest::newRow("paragraph separators") << QString(QChar::ParagraphSeparator);
    }
    void lineBreaksReceivedAreBounded()
    {
        QFETCH(QString, lineBreak);
        Fixture f;
        QString all;
        for (int i = 0; i < 15; ++i) {
            // Each message has 60000 units of breaks: 60000 single ones or 30000 CR LF pairs. The
            // leading number makes the messages differ, so a tail taken from the wrong place does
            // not match.
            const QString line = QString::number(i) + lineBreak.repeated(60'000 / lineBreak.size());
            // Emitted without running the event loop, so all the messages are waiting before the
            // widget gets its first turn.
            Q_EMIT f.link.ChatTextReceived(line);
            all += Sep + line;
        }
        Q_EMIT f.link.ChatTextReceived(QStringLiteral("end"));
        all += Sep + QStringLiteral("end");
        const QTextDocument *pane = f.ui.lChat->document();
        int mostBlocks = 0;
        // The text may need several turns to arrive, and "end" marks the last of it. The limit of
        // 1000 turns keeps the loop from running forever if it never comes.
        for (int turn = 0; turn < 1000 && !f.history().endsWith(QStringLiteral("end")); ++turn) {
            QCoreApplication::processEvents();
            // Measured after each turn, since a pane that overflows briefly and is trimmed later
            // would look right at the end.
            mostBlocks = std::max(mostBlocks, pane->blockCount());
        }
        // The history may have reached "end" in the last turn with the widget still one turn
        // behind.
        QCoreApplication::processEvents();
        // A document has one block more than it has breaks.
        QVERIFY2(mostBlocks <= ChatHistory::MostLineBreaks + 1, qPrintable(QString::number(mostBlocks)));
        // The lower bound catches a trim that throws away far more than it needs to.
        QVERIFY(pane->blockCount() > ChatHistory::KeptLineBreaks / 2);
        QVERIFY(all.endsWith(f.history()));
        QCOMPARE(pane->toRawText(), shown(f.history()));
    }

    // Ctrl + wheel zooms a read-only text box in Qt; the pane's font is the settings' alone.
    void ctrlWheelDoesNotZoomTheHistory()
    {
        Fixture f;
        for (int i = 0; i < 200; ++i)
            f.receive(QStringLiteral("line %1").arg(i));
        const QFont before = f.ui.lChat->font();
        QWidget *viewport = f.ui.lChat->viewport();
        // One notch up and two down. The steps do not cancel out, so a zoom could not end at the
        // old size by chance.
        for (const int delta : { 120, -120, -120 }) {
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                QPoint(0, delta), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QCOMPARE(f.ui.lChat->font(), before);
        QCOMPARE(f.ui.lChat->document()->defaultFont().pointSizeF(), before.pointSizeF());
    }

    // Whatever arrives is shown as plain text and kept exactly; the widget follows the history
    // through appends and trims, so a copy of everything gives the history back.
    void historyIsShownAsPlainText_data()
    {
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<bool>("callsign");
        QTest::newRow("markup") << QStringList { QStringLiteral("<b>bold</b> &amp; <img src=x>"),
            QStringLiteral("<html><body><h1>big</h1></body></html>") }
                                << true;
        // The NUL is joined on as a QChar so that the text goes on after it.
        QTest::newRow("NUL") << QStringList { QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) }
                             << true;
        QTest::newRow("lone CR and LF")
            << QStringList { QStringLiteral("a\rb\nc\n\rd\r"), QStringLiteral("\n") } << true;
        QTest::newRow("surrogate pairs and RTL") << QStringList { QStringLiteral("😀𠮷 שלום عربي") } << true;
        // The copy has to return these units as they came, although the widget shows three of them
        // as the same paragraph break.
        QTest::newRow("Qt's own breaks")
            << QStringList { QString(QChar(QChar::ParagraphSeparator)) + QChar(QChar::LineSeparator)
                   + QChar(0xFDD0) + QChar(0xFDD1) + QChar(QChar::ObjectReplacementCharacter) }
            << true;
        QTest::newRow("100000 units in one") << QStringList { QString(100000, u'w') } << true;
        // 1100 messages of 1000 units, each with 4 of separator, come to 1104400 units.
        QTest::newRow("past the safety bound")
            << QStringList(1100, QStringLiteral("JA2AAA>") + QString(993, u'r')) << true;
        QTest::newRow("one line past the safety bound") << QStringList { QString(1'200'000, u'h') } << true;
        // Each message takes 904 units with its separator. After the 11 units of the sent line,
        // 9989 remain, which is 11 messages and 45 units, so the cut falls between an LF and an x.
        QTest::newRow("trimmed at a line break")
            << QStringList(40, QStringLiteral("x\r\n").repeated(300)) << true;
        // Without a call sign nothing is added, and the last 10000 units start at the LF of a CR LF.
        QTest::newRow("trimmed to a tail starting with LF")
            << QStringList { QString(20000, u'z') + "\r\n" + QString(9999, u'y') } << false;
    }
    void historyIsShownAsPlainText()
    {
        QFETCH(QStringList, received);
        QFETCH(bool, callsign);
        Fixture f;
        for (const QString &text : received)
            f.receive(text);
        // A failing link keeps the sent line out of the history; its 11 units would otherwise move
        // the place of the cut.
        f.link.failing = !callsign;
        QTest::keyClick(f.ui.sInput, Qt::Key_Return);
        QCOMPARE(f.ui.lChat->document()->toRawText(), shown(f.history()));
        f.select(0, f.ui.lChat->document()->characterCount() - 1);
        QTest::keyClick(f.ui.lChat, Qt::Key_C, Qt::ControlModifier);
        // Compared with the history itself, not with shown(): a lone CR, a lone LF and a CR LF
        // look alike in the widget but must be copied as they came.
        QCOMPARE(QGuiApplication::clipboard()->text(), f.history());
    }
};

// Widgets need a full QApplication, which this macro creates. The include after it brings in the
// moc code, needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(ChatPaneTest)
#include "tst_chatpane.moc"
