// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that scroll the chat history and the log viewer without a mouse, offscreen.
#include "chat/chathistory.h"
#include "chat/logviewer.h"
#include "support/scriptedfiledialog.h"
#include "support/windowfixture.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace
{
struct Fixture : WindowFixture {
    ScriptedFileDialog &dialog = fileDialog;

    Fixture()
    {
        settings.applyDefaults();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // The view of the given name, filled with more lines than it shows.
    QPlainTextEdit *filled(const QString &view)
    {
        if (view == QLatin1String("lChat")) {
            for (int i = 0; i < 100; ++i)
                program.chat().receive(QStringLiteral("line %1").arg(i));
            QCoreApplication::processEvents();
            return ui.lChat;
        }
        const QString file = dir.filePath(QStringLiteral("long.txt"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return nullptr;
        for (int i = 0; i < 300; ++i)
            out.write(QByteArray("[09:00:00]line ") + QByteArray::number(i) + "\r\n");
        out.close();
        dialog.answers = { file };
        QTest::mouseClick(ui.btnView, Qt::LeftButton);
        if (!QTest::qWaitForWindowActive(&window.logViewer()))
            return nullptr;
        return window.logViewer().Text1;
    }
};
} // namespace

class KeyboardScrollTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // From the middle of the text: where each key leaves the scroll bar, and that the caret and
    // the text stay as they were. Keys that do not scroll keep the view's own rule (nothing here).
    void keysScrollOnly_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("lands"); // "page up", "page down", "top", "end", "stays"
        for (const char *view : { "lChat", "Text1" }) {
            const auto row
                = [view](const char *name, Qt::Key key, Qt::KeyboardModifiers modifiers, const char *lands) {
                      QTest::addRow("%s, %s", view, name) << QString::fromLatin1(view) << int(key)
                                                          << int(modifiers) << QString::fromLatin1(lands);
                  };
            row("PageUp", Qt::Key_PageUp, Qt::NoModifier, "page up");
            row("PageDown", Qt::Key_PageDown, Qt::NoModifier, "page down");
            row("keypad PageDown", Qt::Key_PageDown, Qt::KeypadModifier, "page down");
            row("Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, "top");
            row("Ctrl+End", Qt::Key_End, Qt::ControlModifier, "end");
            row("Shift+PageDown", Qt::Key_PageDown, Qt::ShiftModifier, "stays");
            row("Home", Qt::Key_Home, Qt::NoModifier, "stays");
            row("Down", Qt::Key_Down, Qt::NoModifier, "stays");
        }
    }
    void keysScrollOnly()
    {
        QFETCH(QString, view);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, lands);
        Fixture f;
        QPlainTextEdit *text = f.filled(view);
        QVERIFY(text);
        QScrollBar *bar = text->verticalScrollBar();
        QVERIFY(bar->maximum() > 3 * bar->pageStep());
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(20);
        text->setTextCursor(cursor);
        const int middle = bar->maximum() / 2;
        const int page = bar->pageStep();
        bar->setValue(middle);
        const QString before = text->toPlainText();
        text->setFocus();

        QTest::keyClick(text, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // A page is what a click into the scroll bar's trough moves: the text view's own page,
        // which keeps a line of the last one in sight.
        const auto movedAPage = [&](int sign) {
            const int moved = sign * (bar->value() - middle);
            return moved >= page - 1 && moved <= page + 1;
        };
        if (lands == QLatin1String("page up"))
            QVERIFY2(movedAPage(-1), qPrintable(QString::number(bar->value())));
        else if (lands == QLatin1String("page down"))
            QVERIFY2(movedAPage(1), qPrintable(QString::number(bar->value())));
        else
            QCOMPARE(bar->value(),
                lands == QLatin1String("top")       ? 0
                    : lands == QLatin1String("end") ? bar->maximum()
                                                    : middle);
        QCOMPARE(text->textCursor().position(), 20);
        QVERIFY(!text->textCursor().hasSelection());
        QCOMPARE(text->toPlainText(), before);
        QCOMPARE(QApplication::focusWidget(), text);
    }
};

QTEST_MAIN(KeyboardScrollTest)
#include "tst_keyboardscroll.moc"
