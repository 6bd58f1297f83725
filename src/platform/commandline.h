// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>

#include <optional>

// --help and --version (the version numbers the caption and the About box show), answered before the
// application object exists, so that both work without a display. The toolkit's own options (-platform,
// -style, -geometry, ...) are let through to it; any other option is refused with the usage, as a tool
// refuses it. The programs are configured by their settings, not by arguments.
class CommandLine
{
public:
    // The status of a refused command line, as other command-line tools give it.
    static constexpr int UsageError = 2;

    explicit CommandLine(const QString &description);

    void addOption(const QCommandLineOption &option);
    // Prints the help, the version or the refusal when due and gives the exit status; nothing otherwise.
    std::optional<int> answer(int argc, char **argv);
    bool isSet(const QString &name) const;

private:
    void addToolkitOptions();

    QCommandLineParser m_parser;
};
