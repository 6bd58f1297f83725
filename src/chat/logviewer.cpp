// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/logviewer.h"

#include "chat/dailylog.h"
#include "chat/textwrap.h"
#include "platform/filedialog.h"
#include "platform/textfile.h"
#include "platform/twips.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <optional>

namespace
{
constexpr int DesignWidth = 4875;
constexpr int DesignHeight = 3195;
constexpr int MinWidth = 1680;
constexpr int MinHeight = 1200;
const QString DesignCaption = QStringLiteral("Log File View");

// Text1: Ctrl+C copies and the focus stays; other key-downs do nothing, but typed characters
// still land in the box (they change only what is shown).
class LogTextBox : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
            QString selected = textCursor().selectedText();
            QGuiApplication::clipboard()->setText(selected.replace(QChar::ParagraphSeparator, u'\n'));
            event->accept();
        } else if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && isTyped(event->text())) {
            QPlainTextEdit::keyPressEvent(event);
        } else {
            event->accept();
        }
    }

private:
    static bool isTyped(const QString &text)
    {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    }
};
} // namespace

LogViewerLayout applyLogViewerResizeRule(int width, int height)
{
    LogViewerLayout layout { std::max(width, MinWidth), std::max(height, MinHeight), {} };
    layout.Text1 = QRect(60, 60, layout.width - 225, layout.height - 550);
    return layout;
}

QString TrimAtNul(const QString &text)
{
    return text.left(text.indexOf(QChar::Null));
}

LogViewer::LogViewer(const DailyLog &log)
    : m_log(log)
{
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(DesignCaption);
    setAttribute(Qt::WA_QuitOnClose, false);
    Text1 = new LogTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFocus();
    resize(Twips::size(DesignWidth, DesignHeight));
}

void LogViewer::showFrom(const QPoint &mainTopLeftTwips)
{
    if (m_loading)
        return;
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    m_loading = true;
    Load(mainTopLeftTwips);
    m_loading = false;
    show();
    activateWindow();
}

void LogViewer::Load(const QPoint &mainTopLeftTwips)
{
    setWindowTitle(DesignCaption);
    move(Twips::point(mainTopLeftTwips.x() + 250, mainTopLeftTwips.y() + 2100));
    resize(Twips::size(DesignWidth, DesignHeight) - frameExtra());
    const QString text = readChosenFile().value_or(QStringLiteral("File not Found"));
    Text1->setWordWrapMode(
        needsWrapAnywhere(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    Text1->setPlainText(text);
}

std::optional<QString> LogViewer::readChosenFile()
{
    if (!m_dialog)
        return std::nullopt;
    QString path = m_log.todayPath();
    ChooseLogFile(path);
    setWindowTitle(path);
    return TextFile::readAll(path);
}

void LogViewer::ChooseLogFile(QString &path)
{
    const QString chosen = TrimAtNul(m_dialog->open(this, path));
    if (!chosen.isEmpty())
        path = chosen;
}

QSize LogViewer::frameExtra() const
{
    return frameGeometry().size() - size();
}

void LogViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const QSize extra = frameExtra();
    const int width = Twips::fromPixels(this->width() + extra.width());
    const int height = Twips::fromPixels(this->height() + extra.height());
    const LogViewerLayout layout = applyLogViewerResizeRule(width, height);
    if (layout.width != width || layout.height != height)
        resize(Twips::size(layout.width, layout.height) - extra);
    Text1->setGeometry(Twips::rect(layout.Text1));
}

void LogViewer::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT closed();
}
