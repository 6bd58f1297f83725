// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAbstractScrollArea;

// PageUp and PageDown scroll a text view by a page, Ctrl+Home and Ctrl+End to its top and end,
// so that its lines can be reached without a mouse. They only scroll: the caret and the text
// stay as they are, and every other key goes on to the view's own handling.
class ScrollKeys : public QObject
{
    Q_OBJECT
public:
    // Filters the view's keys for as long as it lives.
    static void install(QAbstractScrollArea *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
