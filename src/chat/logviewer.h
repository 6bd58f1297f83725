// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chat/logtextbox.h"
#include "platform/textfile.h"

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <optional>

class CodePage;
class DailyLog;
class FileDialog;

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

// frmView: a snapshot of one log file, read when the viewer opens. It has no owner, so the
// main window stays usable, and it does not keep the program running on its own. The file is
// read and shown a slice at a time between turns of the event loop, so that a big one never
// holds the main window; the slice that fits before the window first shows is in it then.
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
    // The chosen file is still being read into Text1.
    bool isLoading() const { return m_reader.has_value(); }

    LogTextBox *Text1;

Q_SIGNALS:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load(const QPoint &mainTopLeftTwips);
    // The chosen path, once the caption shows it; nullopt without a dialog.
    std::optional<QString> chooseFile();
    void chooseLogFile(QString &path);
    void readSlice();
    void stopReading();
    void showNotFound();
    QSize frameExtra() const;

    const DailyLog &m_log;
    FileDialog *m_dialog = nullptr;
    const CodePage *m_codePage;
    // The dialog runs an event loop of its own; btnView pressed meanwhile does nothing.
    bool m_choosing = false;
    std::optional<TextFile::Reader> m_reader; // while the file is being read
    bool m_wrapAnywhere = false; // the file has a run that needs it
    QTimer m_nextSlice;
};
