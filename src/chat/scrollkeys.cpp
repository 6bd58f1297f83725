// SPDX-License-Identifier: GPL-3.0-or-later
#include "chat/scrollkeys.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QScrollBar>
#include <optional>

namespace
{
std::optional<QAbstractSlider::SliderAction> scrollFor(const QKeyEvent &key)
{
    // Keys on the numeric pad carry KeypadModifier, so without the mask PageUp there would match
    // nothing. Other modifiers still count: Shift+PageUp yields nullopt and goes on to the view.
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && key.key() == Qt::Key_PageUp)
        return QAbstractSlider::SliderPageStepSub;
    if (modifiers == Qt::NoModifier && key.key() == Qt::Key_PageDown)
        return QAbstractSlider::SliderPageStepAdd;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Home)
        return QAbstractSlider::SliderToMinimum;
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_End)
        return QAbstractSlider::SliderToMaximum;
    return std::nullopt;
}
} // namespace

void ScrollKeys::install(QAbstractScrollArea *view)
{
    // The view becomes the filter's parent and deletes it, so no pointer needs keeping.
    view->installEventFilter(new ScrollKeys(view));
}

bool ScrollKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const std::optional<QAbstractSlider::SliderAction> action = scrollFor(*static_cast<QKeyEvent *>(event));
    if (!action)
        return false;
    // The cast holds because install takes nothing but scroll areas.
    static_cast<QAbstractScrollArea *>(watched)->verticalScrollBar()->triggerAction(*action);
    // True ends the delivery here; LogTextBox::keyPressEvent, for one, would accept these keys and
    // scroll nothing.
    return true;
}
