// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/logviewer.h"

#include "chat/dailylog.h"
#include "chat/scrollkeys.h"
#include "chat/showntext.h"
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

// Text1: Ctrl+C copies the file's exact text behind the selection and the focus stays; other
// key-downs do nothing, but typed characters still land in the box (they change only what is
// shown, and the text behind it follows them).
class LogTextBox : public QPlainTextEdit
{
public:
    explicit LogTextBox(QWidget *parent)
        : QPlainTextEdit(parent)
    {
        connect(document(), &QTextDocument::contentsChange, this, &LogTextBox::followEdit);
    }

    void showText(const QString &text)
    {
        m_showing = true;
        setPlainText(text);
        m_showing = false;
        m_text = text;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_C && modifiers == Qt::ControlModifier) {
            const QTextCursor cursor = textCursor();
            QGuiApplication::clipboard()->setText(
                ShownText::range(m_text, cursor.selectionStart(), cursor.selectionEnd()));
            event->accept();
        } else if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && isTyped(event->text())) {
            QPlainTextEdit::keyPressEvent(event);
        } else {
            event->accept();
        }
    }

private:
    // By code points: an emoji or a rare kanji comes as two UTF-16 units, neither printable alone.
    static bool isTyped(const QString &text)
    {
        const QList<uint> codePoints = text.toUcs4();
        return !codePoints.isEmpty() && std::all_of(codePoints.begin(), codePoints.end(), [](uint c) {
            return QChar::isPrint(char32_t(c));
        });
    }

    // What was typed replaces the units behind the shown range it replaced.
    void followEdit(int position, int removed, int added)
    {
        if (m_showing)
            return;
        const qsizetype from = ShownText::index(m_text, position);
        const qsizetype to = ShownText::index(m_text, position + removed);
        QTextCursor cursor(document());
        cursor.setPosition(position);
        cursor.setPosition(
            std::min(position + added, document()->characterCount() - 1), QTextCursor::KeepAnchor);
        m_text.replace(from, to - from, cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    }

    QString m_text; // the file's text as read, with what was typed
    bool m_showing = false;
};
} // namespace

LogViewerLayout applyLogViewerResizeRule(int width, int height)
{
    LogViewerLayout layout { std::max(width, MinWidth), std::max(height, MinHeight), {} };
    layout.Text1 = QRect(60, 60, layout.width - 225, layout.height - 550);
    return layout;
}

QString trimAtNul(const QString &text)
{
    return text.left(text.indexOf(QChar::Null));
}

LogViewer::LogViewer(const DailyLog &log)
    : m_log(log)
    , m_codePage(&CodePage::system())
{
    setObjectName(QStringLiteral("frmView"));
    setWindowTitle(DesignCaption);
    setAttribute(Qt::WA_QuitOnClose, false);
    Text1 = new LogTextBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollKeys::install(Text1);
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
    load(mainTopLeftTwips);
    m_loading = false;
    show();
    activateWindow();
}

void LogViewer::load(const QPoint &mainTopLeftTwips)
{
    setWindowTitle(DesignCaption);
    move(Twips::point(mainTopLeftTwips.x() + 250, mainTopLeftTwips.y() + 2100));
    resize(Twips::size(DesignWidth, DesignHeight) - frameExtra());
    const QString text = readChosenFile().value_or(QStringLiteral("File not Found"));
    Text1->setWordWrapMode(
        needsWrapAnywhere(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    static_cast<LogTextBox *>(Text1)->showText(text);
}

std::optional<QString> LogViewer::readChosenFile()
{
    if (!m_dialog)
        return std::nullopt;
    QString path = m_log.todayPath();
    chooseLogFile(path);
    setWindowTitle(path);
    return TextFile::readAll(path, *m_codePage);
}

void LogViewer::chooseLogFile(QString &path)
{
    const QString chosen = trimAtNul(m_dialog->open(this, path));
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
