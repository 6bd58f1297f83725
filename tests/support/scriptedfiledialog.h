// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/filedialog.h"

#include <optional>
#include <vector>

// Answers from a script and remembers what was proposed, for tests.
class ScriptedFileDialog : public FileDialog
{
public:
    QString open(QWidget *, const QString &proposed) override
    {
        this->proposed.push_back(proposed);
        if (answers.empty())
            return proposed;
        const std::optional<QString> answer = answers.front();
        answers.erase(answers.begin());
        return answer.value_or(proposed);
    }
    std::vector<std::optional<QString>> answers; // in order; nullopt or none left: cancelled
    std::vector<QString> proposed;
};
