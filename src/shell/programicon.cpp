// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/programicon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

namespace
{
// Sets the application icon in two stages: sizes 16, 32 and 48 at once, then 64, 128 and 256 after
// the main window's first paint event, which an event filter on that window waits for.
QIcon withSizes(QIcon icon, std::initializer_list<int> sizes)
{
    for (int size : sizes)
        icon.addFile(QStringLiteral(":/icons/kovanti-%1.png").arg(size));
    return icon;
}

// Gives the whole icon once the window's first paint has gone out.
class AfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so later paints don't queue the work again.
            watched->removeEventFilter(this);
            // A zero timer runs once control is back in the event loop, after this paint event is
            // handled.
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(withSizes(QApplication::windowIcon(), { 64, 128, 256 }));
                deleteLater();
            });
        }
        return false;
    }
};
} // namespace

void installProgramIcon(QWidget &mainWindow)
{
    QApplication::setWindowIcon(withSizes(QIcon(), { 16, 32, 48 }));
    mainWindow.installEventFilter(new AfterFirstPaint(&mainWindow));
}
