// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>
#include <vector>

class QWidget;

// The system's file-open dialog, modal to its owner only. It proposes a file, offers the text
// files and all files, adds ".txt" to a typed name without extension, and need not be given
// an existing file. Cancelling gives back the proposed path.
class FileDialog
{
public:
    virtual ~FileDialog() = default;
    virtual QString open(QWidget *owner, const QString &proposed) = 0;
};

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
