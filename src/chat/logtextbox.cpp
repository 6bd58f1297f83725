// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/logtextbox.h"

#include "chat/textwrap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <algorithm>

namespace
{
// A line's break is kept as its block's user state: the break's unit, or CrLf. The last line
// has none (-1); a line whose break was never marked copies with LF, as the box shows it.
constexpr int CrLf = 0x10000;
constexpr int NoBreak = -1;

// The units at which QTextCursor::insertText starts a new block (a CR LF is one break).
bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0)
        || c == QChar(0xFDD1);
}

// Marks the breaks of text, inserted at the end of block, on the blocks they end.
void markBreaks(QTextBlock block, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text[i]))
            continue;
        const bool crLf = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
        block.setUserState(crLf ? CrLf : text[i].unicode());
        i += crLf ? 1 : 0;
        block = block.next();
    }
}

QString breakText(int state)
{
    if (state == CrLf)
        return QStringLiteral("\r\n");
    return state == NoBreak ? QStringLiteral("\n") : QString(QChar(char16_t(state)));
}

// By code points: an emoji or a rare kanji comes as two UTF-16 units, neither printable alone.
bool isTyped(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    return !codePoints.isEmpty() && std::all_of(codePoints.begin(), codePoints.end(), [](uint c) {
        return QChar::isPrint(char32_t(c));
    });
}
} // namespace

LogTextBox::LogTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, &LogTextBox::followEdit);
}

void LogTextBox::beginFilling(bool wrapAnywhere)
{
    clear();
    setWordWrapMode(wrapAnywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_run = 0;
    document()->setUndoRedoEnabled(false);
    setReadOnly(true);
    // Sizing the scroll bar for a scroll that stops at the last line lays out the last lines;
    // after every piece, that would leave a screenful of layouts behind each time.
    setCenterOnScroll(true);
    viewport()->setCursor(Qt::BusyCursor);
}

bool LogTextBox::appendPiece(const QString &piece)
{
    const bool first = document()->isEmpty();
    if (wordWrapMode() != QTextOption::WrapAnywhere && needsWrapAnywhere(piece, m_run)) {
        if (!first)
            return false;
        setWordWrapMode(QTextOption::WrapAnywhere);
    }
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    const QTextBlock last = end.block();
    m_appending = true;
    // In an edit block, the cursor does not lay out the line it ends on, which would leave a
    // layout behind for every piece.
    end.beginEditBlock();
    end.insertText(piece);
    end.endEditBlock();
    m_appending = false;
    markBreaks(last, piece);
    // The box's own cursor stood at the end of the empty text, and the first piece took it along.
    if (first)
        moveCursor(QTextCursor::Start);
    return true;
}

void LogTextBox::endFilling()
{
    setCenterOnScroll(false);
    setReadOnly(false);
    viewport()->setCursor(Qt::IBeamCursor);
    document()->setUndoRedoEnabled(true);
}

void LogTextBox::showText(const QString &text)
{
    endFilling();
    setWordWrapMode(
        needsWrapAnywhere(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setPlainText(text);
}

QString LogTextBox::exactText(int from, int to) const
{
    QString text;
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const QString line = block.text();
        const int start = std::max(from - block.position(), 0);
        const int end = to - block.position();
        text += QStringView(line).mid(start, std::clamp(end, start, int(line.size())) - start);
        if (end > line.size())
            text += breakText(block.userState());
    }
    return text;
}

void LogTextBox::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
        const QTextCursor cursor = textCursor();
        QGuiApplication::clipboard()->setText(exactText(cursor.selectionStart(), cursor.selectionEnd()));
        event->accept();
    } else if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && isTyped(event->text())) {
        QPlainTextEdit::keyPressEvent(event);
    } else {
        event->accept();
    }
}

// An edit that joins lines leaves the last one's block, and so its break; one that splits a
// line keeps its block first. So the line that an edit ends in takes the break of the line it
// started in, and the breaks the edit put in copy as LF.
void LogTextBox::followEdit(int position, int /*removed*/, int added)
{
    if (m_appending)
        return;
    QTextBlock block = document()->findBlock(position);
    QTextBlock last = document()->findBlock(position + added);
    if (block == last)
        return;
    last.setUserState(block.userState());
    for (; block != last; block = block.next())
        block.setUserState(u'\n');
}
