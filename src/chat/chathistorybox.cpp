// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/chathistorybox.h"

#include "chat/chathistory.h"
#include "chat/textwrap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QWheelEvent>

ChatHistoryBox::ChatHistoryBox(const ChatHistory &history, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_history(history)
{
    // Read-only keeps paste, drops and input methods out as well as the keys.
    setReadOnly(true);
    document()->setUndoRedoEnabled(false);
    connect(&history, &ChatHistory::appended, this, &ChatHistoryBox::appendText);
    connect(&history, &ChatHistory::headRemoved, this, &ChatHistoryBox::removeHead);
    connect(&history, &ChatHistory::cleared, this, &ChatHistoryBox::clearHistory);
    connect(&history, &ChatHistory::caretToEnd, this, &ChatHistoryBox::moveCaretToEnd);
}

void ChatHistoryBox::appendText(const QString &text)
{
    // Before the insertion, which lays the new lines out at once.
    if (needsWrapAnywhere(text))
        setWordWrapMode(QTextOption::WrapAnywhere);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

void ChatHistoryBox::clearHistory()
{
    clear();
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void ChatHistoryBox::removeHead(qsizetype shownCount)
{
    QTextCursor cursor(document());
    cursor.setPosition(int(shownCount), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // Wrapping anywhere breaks ordinary lines mid-word: only while a long run is still shown.
    if (wordWrapMode() == QTextOption::WrapAnywhere && !needsWrapAnywhere(m_history.text()))
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void ChatHistoryBox::moveCaretToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

QString ChatHistoryBox::selectedHistoryText() const
{
    const QTextCursor cursor = textCursor();
    return m_history.shownRange(cursor.selectionStart(), cursor.selectionEnd());
}

QMimeData *ChatHistoryBox::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedHistoryText());
    return data;
}

// Ctrl + wheel would zoom the font, which only start-up and the options dialog set; it scrolls
// instead, as the scroll area does.
void ChatHistoryBox::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        QAbstractScrollArea::wheelEvent(event); // NOLINT(bugprone-parent-virtual-call): skips the zoom
    else
        QPlainTextEdit::wheelEvent(event);
}

void ChatHistoryBox::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
        QGuiApplication::clipboard()->setText(selectedHistoryText());
        Q_EMIT focusInput();
    } else if (event->key() == Qt::Key_Escape) {
        Q_EMIT focusInput();
    }
}
