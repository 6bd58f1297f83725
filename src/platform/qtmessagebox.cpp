// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtmessagebox.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

namespace
{
// A question that only one of its buttons answers: it has no close box, and Escape or a close
// request from the window system does nothing.
class QuestionBox : public QMessageBox
{
public:
    QuestionBox(QWidget *parent, const QString &title, const QString &text)
        : QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent)
    {
        // QMessageBox adds the close box and the system menu (with Close) itself.
        setWindowFlags(
            Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Cancel))
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};
} // namespace

MessageBox::Answer QtMessageBox::show(
    QWidget *parent, const QString &text, const QString &title, Buttons buttons)
{
    // The text may carry a folder name or a peer's text: it is shown as it is, never as markup.
    if (buttons == Buttons::Ok) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return Answer::Ok;
    }
    QuestionBox box(parent, title, text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}
