// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the log viewer's memory: a plain QPlainTextEdit of the viewer's text box's size
// (310 x 176 pixels at 96 DPI) with the same scroll bar, which once first drawn takes the whole
// file given, read and converted from UTF-8 in one piece, with setPlainText. Without a file it
// stays empty.
//
//   text_edit_floor [FILE]
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>

namespace
{
class FillAfterFirstPaint : public QObject
{
public:
    FillAfterFirstPaint(QPlainTextEdit &edit, const QString &path)
        : m_edit(edit)
        , m_path(path)
    {
        edit.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_path.isEmpty()) {
            m_edit.viewport()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { fill(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fill()
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly))
            m_edit.setPlainText(QString::fromUtf8(file.readAll()));
    }

    QPlainTextEdit &m_edit;
    const QString m_path;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("Text edit floor"));
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.resize(310, 176);
    edit.show();
    // Filled once first drawn, so that the bench sees the window, and at its final width: a
    // change of width afterwards would lay out every line again.
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    FillAfterFirstPaint filler(edit, path);
    return app.exec();
}
