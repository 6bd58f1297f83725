// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/commandline.h"

#include "version.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace
{
void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The options QCoreApplication, QGuiApplication, QApplication and the xcb platform read for
// themselves, with a value or without one.
const char *const toolkitOptionsWithValue[] = { "platform", "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "style",
    "stylesheet", "display", "name", "visual", "qmljsdebugger" };
const char *const toolkitFlags[] = { "reverse", "widgetcount", "testability", "sync", "nograb", "dograb" };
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
    addToolkitOptions();
}

void CommandLine::addToolkitOptions()
{
    for (const char *name : toolkitOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
    for (const char *name : toolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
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
    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    // Without the application object the parser cannot name the program itself.
    const QString help = m_parser.helpText().replace(QStringLiteral("<executable_name>"), program);
    if (!m_parser.parse(arguments)) {
        print(stderr, QStringLiteral("%1: %2\n\n%3").arg(program, m_parser.errorText(), help));
        return UsageError;
    }
    if (m_parser.isSet(QStringLiteral("help"))) {
        print(stdout, help);
        return 0;
    }
    if (m_parser.isSet(QStringLiteral("version"))) {
        print(stdout, QStringLiteral("%1 %2\n").arg(program, QLatin1String(Version::Shown)));
        return 0;
    }
    return std::nullopt;
}

bool CommandLine::isSet(const QString &name) const
{
    return m_parser.isSet(name);
}
