// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

class ChatHistory;

// lChat: shows a ChatHistory as plain text, following its updates. The keyboard does
// nothing here but Ctrl+C, which copies the selection (empty or not) and leaves for sInput,
// and Esc, which only leaves; the mouse may select and scroll, but not zoom.
class ChatHistoryBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ChatHistoryBox(const ChatHistory &history, QWidget *parent = nullptr);

    // The history's exact text behind the selection, CR LF and all.
    QString selectedHistoryText() const;

Q_SIGNALS:
    void focusInput();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void appendText(const QString &text);
    void removeHead(qsizetype shownCount);
    void clearHistory();
    void moveCaretToEnd();

    const ChatHistory &m_history;
};
