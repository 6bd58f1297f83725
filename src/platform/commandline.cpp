// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/commandline.h"

#include "version.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace
{
void print(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
}
} // namespace

CommandLine::CommandLine(const QString &description)
{
    m_parser.setApplicationDescription(description);
    // Not addHelpOption(): its --help-all lists Qt's options, which need the application object.
    m_parser.addOption(
        { { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Displays this help.") });
    m_parser.addVersionOption();
    // Qt's own options are single-dash words: "-reverse" must not read as "-v".
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
}

void CommandLine::addOption(const QCommandLineOption &option)
{
    m_parser.addOption(option);
}

std::optional<int> CommandLine::answer(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // An unknown option is the toolkit's or nobody's; the known ones are read all the same.
    m_parser.parse(arguments);
    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    if (m_parser.isSet(QStringLiteral("help"))) {
        // Without the application object the parser cannot name the program itself.
        print(m_parser.helpText().replace(QStringLiteral("<executable_name>"), program));
        return 0;
    }
    if (m_parser.isSet(QStringLiteral("version"))) {
        print(QStringLiteral("%1 %2.%3.%4\n")
                  .arg(program)
                  .arg(Version::Major)
                  .arg(Version::Minor)
                  .arg(Version::Revision));
        return 0;
    }
    return std::nullopt;
}

bool CommandLine::isSet(const QString &name) const
{
    return m_parser.isSet(name);
}
