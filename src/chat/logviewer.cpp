// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/logviewer.h"

#include "chat/dailylog.h"
#include "chat/scrollkeys.h"
#include "platform/filedialog.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <algorithm>
#include <optional>

namespace
{
constexpr int DesignWidth = 4875;
constexpr int DesignHeight = 3195;
constexpr int MinWidth = 1680;
constexpr int MinHeight = 1200;
const QString DesignCaption = QStringLiteral("Log File View");
const QString NotFound = QStringLiteral("File not Found");
// A slice reads pieces for this long; the last piece may add a few milliseconds.
constexpr qint64 SliceMs = 10;
} // namespace

LogViewerLayout applyLogViewerResizeRule(int width, int height)
{
    LogViewerLayout layout { std::max(width, MinWidth), std::max(height, MinHeight), {} };
    // Measured from the raised size: 1000 x 3000 becomes 1680 x 3000, with Text1 1455 x 2450.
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
    // Zero: the next slice comes once the events that came meanwhile are handled.
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &LogViewer::readSlice);
}

void LogViewer::showFrom(const QPoint &mainTopLeftTwips)
{
    if (m_choosing)
        return;
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    load(mainTopLeftTwips);
}

void LogViewer::load(const QPoint &mainTopLeftTwips)
{
    setWindowTitle(DesignCaption);
    move(Twips::point(mainTopLeftTwips.x() + 250, mainTopLeftTwips.y() + 2100));
    resize(Twips::size(DesignWidth, DesignHeight) - frameExtra());
    m_choosing = true;
    const std::optional<QString> path = chooseFile();
    m_choosing = false;
    // Shown first, so that Text1 has its width before it fills: a later change of width lays
    // out every line again. The first slice still comes before the window is first painted.
    show();
    activateWindow();
    if (!path)
        return showNotFound();
    m_reader.emplace(*path, *m_codePage);
    m_wrapAnywhere = false;
    readSlice();
}

std::optional<QString> LogViewer::chooseFile()
{
    if (!m_dialog)
        return std::nullopt;
    QString path = m_log.todayPath();
    chooseLogFile(path);
    setWindowTitle(path);
    return path;
}

void LogViewer::chooseLogFile(QString &path)
{
    const QString chosen = trimAtNul(m_dialog->open(this, path));
    if (!chosen.isEmpty())
        path = chosen;
}

// Opens the file for the slice only, so that it is never open while the chat pane writes the
// day's log.
void LogViewer::readSlice()
{
    QElapsedTimer slice;
    slice.start();
    const TextFile::Reader::Opened opened = m_reader->open();
    if (opened == TextFile::Reader::Opened::Failed)
        return showNotFound();
    if (opened == TextFile::Reader::Opened::FromStart)
        Text1->beginFilling(m_wrapAnywhere);
    while (!m_reader->atEnd() && slice.elapsed() < SliceMs) {
        const std::optional<QString> piece = m_reader->readPiece();
        if (!piece)
            return showNotFound();
        if (!Text1->appendPiece(*piece)) {
            m_wrapAnywhere = true;
            m_reader->restart();
            break;
        }
    }
    m_reader->close();
    if (m_reader->atEnd()) {
        m_reader.reset();
        Text1->endFilling();
    } else {
        m_nextSlice.start();
    }
}

void LogViewer::stopReading()
{
    m_nextSlice.stop();
    m_reader.reset();
}

void LogViewer::showNotFound()
{
    stopReading();
    Text1->showText(NotFound);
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
    // Only when the rule raised a side, since resize brings this handler round again.
    if (layout.width != width || layout.height != height)
        resize(Twips::size(layout.width, layout.height) - extra);
    Text1->setGeometry(Twips::rect(layout.Text1));
}

// The text goes with the window: opening again reads the file afresh.
void LogViewer::closeEvent(QCloseEvent *event)
{
    stopReading();
    Text1->showText(QString());
    event->accept();
    Q_EMIT closed();
}
