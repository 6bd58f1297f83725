// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>
#include <optional>

class CodePage;
class DailyLog;
class FileDialog;
class QPlainTextEdit;

// Where the viewer's resize rule puts things, in twips: the outer size after the rule and
// Text1's place in the window.
struct LogViewerLayout {
    int width = 0;
    int height = 0;
    QRect Text1;
};

// At least 1680 x 1200 outside; Text1 at (60, 60), its size the outer size less 225 x 550.
LogViewerLayout applyLogViewerResizeRule(int width, int height);

// The part of text before its first NUL, or all of it.
QString trimAtNul(const QString &text);

// frmView: a snapshot of one log file, read whole when the viewer opens. It has no owner, so
// the main window stays usable, and it does not keep the program running on its own.
class LogViewer : public QWidget
{
    Q_OBJECT
public:
    explicit LogViewer(const DailyLog &log);

    // Without a dialog the choice fails, and the viewer says "File not Found".
    void setFileDialog(FileDialog *dialog) { m_dialog = dialog; }
    // The code page of a file without a UTF-8 byte-order mark; the system's until set.
    void setCodePage(const CodePage &codePage) { m_codePage = &codePage; }

    // btnView: a closed viewer opens beside the main window (whose outer top-left corner is
    // given in twips), asks for a file and shows it; an open one only comes to the front.
    void showFrom(const QPoint &mainTopLeftTwips);

    QPlainTextEdit *Text1;

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load(const QPoint &mainTopLeftTwips);
    // The chosen file, read whole, once the caption shows its path; nullopt on any failure.
    std::optional<QString> readChosenFile();
    void chooseLogFile(QString &path);
    QSize frameExtra() const;

    const DailyLog &m_log;
    FileDialog *m_dialog = nullptr;
    const CodePage *m_codePage;
    // The dialog runs an event loop of its own; btnView pressed meanwhile does nothing.
    bool m_loading = false;
};
