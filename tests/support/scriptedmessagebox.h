// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/messagebox.h"

#include <vector>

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
