// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes, driven offscreen.
#include "platform/qtmessagebox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

Q_DECLARE_METATYPE(MessageBox::Buttons)
Q_DECLARE_METATYPE(MessageBox::Answer)

namespace
{
// Shows a box and hands it, once it is up, to what the test does with it; the box must then
// be answered by what the test did.
MessageBox::Answer runBox(
    const QString &text, MessageBox::Buttons buttons, std::function<void(QMessageBox &)> act)
{
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box)
            act(*box);
    });
    QtMessageBox messages;
    return messages.show(nullptr, text, QStringLiteral("Kovanti"), buttons);
}
} // namespace

class QtMessageBoxTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A folder name or a received text is shown as it is, never as markup.
    void textIsPlain_data()
    {
        QTest::addColumn<MessageBox::Buttons>("buttons");
        QTest::newRow("OK box") << MessageBox::Buttons::Ok;
        QTest::newRow("Yes/No box") << MessageBox::Buttons::YesNo;
    }
    void textIsPlain()
    {
        QFETCH(MessageBox::Buttons, buttons);
        const QString text = QStringLiteral("/home/<b>bold</b>/kvt.ini");
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        runBox(text, buttons, [&](QMessageBox &box) {
            const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            shown = label->text();
            format = label->textFormat();
            box.buttons().first()->click();
        });
        QCOMPARE(shown, text);
        QCOMPARE(format, Qt::PlainText);
    }

    // "Manual mode ?" takes Yes or No and nothing else: Escape and closing the box do nothing.
    void yesNoIsAnsweredOnlyByItsButtons_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("pressed");
        QTest::addColumn<MessageBox::Answer>("answer");
        QTest::newRow("Yes") << QMessageBox::Yes << MessageBox::Answer::Yes;
        QTest::newRow("No") << QMessageBox::No << MessageBox::Answer::No;
    }
    void yesNoIsAnsweredOnlyByItsButtons()
    {
        QFETCH(QMessageBox::StandardButton, pressed);
        bool openAfterEscape = false;
        bool openAfterClose = false;
        bool hasCloseBox = true;
        int buttonCount = 0;
        const MessageBox::Answer answer
            = runBox(QStringLiteral("Manual mode ?"), MessageBox::Buttons::YesNo, [&](QMessageBox &box) {
                  QPointer<QMessageBox> alive(&box);
                  buttonCount = int(box.buttons().size());
                  hasCloseBox = box.windowFlags().testFlag(Qt::WindowCloseButtonHint);
                  QTest::keyClick(&box, Qt::Key_Escape);
                  openAfterEscape = alive && box.isVisible();
                  if (alive)
                      box.close();
                  openAfterClose = alive && box.isVisible();
                  if (alive)
                      box.button(pressed)->click();
              });
        QVERIFY(openAfterEscape);
        QVERIFY(openAfterClose);
        QVERIFY(!hasCloseBox);
        QCOMPARE(buttonCount, 2);
        QTEST(answer, "answer");
    }
};

QTEST_MAIN(QtMessageBoxTest)
#include "tst_qtmessagebox.moc"
