// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>

#include <optional>

// --help and --version (the version numbers the caption and the About box show), answered before the
// application object exists, so that both work without a display. Every other argument is left to the toolkit
// (-platform, -display, ...) and otherwise ignored: the programs are configured by their settings, not by
// arguments.
class CommandLine
{
public:
    explicit CommandLine(const QString &description);

    void addOption(const QCommandLineOption &option);
    // Prints the help or the version when asked and gives the exit status; nothing otherwise.
    std::optional<int> answer(int argc, char **argv);
    bool isSet(const QString &name) const;

private:
    QCommandLineParser m_parser;
};
