// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// Modal message boxes. The caller waits for the answer.
class MessageBox
{
public:
    // The program's title, which titles every message box that names no title of its own.
    static inline const QString ProgramTitle = QStringLiteral("Kovanti");

    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    virtual ~MessageBox() = default;
    virtual Answer show(QWidget *parent, const QString &text, const QString &title, Buttons buttons) = 0;
};
