// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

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

// Answers from a script and remembers what was asked, for tests.
class ScriptedMessageBox : public MessageBox
{
public:
    struct Shown {
        QString text;
        QString title;
        Buttons buttons;
    };
    Answer show(QWidget *, const QString &text, const QString &title, Buttons buttons) override
    {
        shown.push_back({ text, title, buttons });
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (answers.empty())
            return Answer::No;
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<Answer> answers; // for Yes/No questions, in order
    std::vector<Shown> shown;
};
