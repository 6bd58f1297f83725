// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

// Text1: a log file's text, filled a piece at a time. Ctrl+C copies the file's exact text
// behind the selection and the focus stays; other key-downs do nothing, but typed characters
// still land in the box (they change only what is shown).
//
// Each line break shows as one break, whatever the file had there (CR LF, a lone CR or LF);
// each line remembers its own break, so that a copy gives it back without a second copy of
// the text.
class LogTextBox : public QPlainTextEdit
{
public:
    explicit LogTextBox(QWidget *parent);

    // Empties the box and shows that a file is being read into it: read-only, a busy cursor.
    void beginFilling(bool wrapAnywhere);
    // Adds the next piece of the file's text at the end. A piece with a run that needs
    // wrapping anywhere is refused once the box holds text wrapped the usual way: the switch
    // would lay out all of it again at once, so the filling starts again wrapping anywhere.
    bool appendPiece(const QString &piece);
    // The whole file is in: the box shows it all and takes typing.
    void endFilling();
    // Shows a text whole, in place of any filling.
    void showText(const QString &text);

    // The file's exact text behind the shown range [from, to), each line break as the file
    // had it; a range that starts at a break takes all of it along.
    QString exactText(int from, int to) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followEdit(int position, int removed, int added);

    qsizetype m_run = 0; // the run without a blank that the text so far ends in
    bool m_appending = false;
};
