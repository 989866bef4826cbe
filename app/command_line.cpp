/*
 * Turns the argument list into a CommandLine result using QCommandLineParser. The program's three
 * options and Qt's display options are all declared, so Qt's options pass without complaint while
 * anything else is an error. Help, version and forget-history are checked in that order, and the
 * first one set decides the result. A parse failure or a stray positional argument becomes a Fail
 * with status 2 and one message line. With nothing to act on, the default Run result is returned.
 */
#include "command_line.h"

#include <QCommandLineParser>

namespace app {
namespace {

// The options QGuiApplication, QApplication and the xcb platform read from
// the command line themselves.
constexpr const char *kQtOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",        "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display",       "geometry",
    "style",       "stylesheet",         "name",          "qmljsdebugger",
};
// Qt's options that take no value; declaring them keeps the parser from reporting them as unknown.
constexpr const char *kQtFlags[] = {"reverse", "widgetcount", "sync", "nograb", "dograb"};

// The exit status for a command line that cannot be read, as coreutils
// and most getopt programs give it.
constexpr int kUsageError = 2;

// Opens every error line, and is the program named in that line's pointer to --help.
const QString kProgram = QStringLiteral("tafsir-videos");

// The argument as the user wrote it ("--frobnicate=1") for an option name
// the parser could not place ("frobnicate").
QString writtenAs(const QStringList &arguments, const QString &name)
{
    // Skips arguments.mid(1), the program's name. For the name "frobnicate", the argument
    // "--frobnicate=1" is cut at '=' to "--frobnicate" and stripped of its dashes; it then
    // matches, so the whole "--frobnicate=1" is returned.
    for (const QString &argument : arguments.mid(1)) {
        QString bare = argument.section(QLatin1Char('='), 0, 0);
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (bare == name)
            return argument;
    }
    // When no argument matches, the bare name stands in the message.
    return name;
}

QString helpText(bool arabic)
{
    // The two texts list the same options, so a new option has to be added to both.
    if (arabic)
        return QStringLiteral(
            "الاستعمال: tafsir-videos [خيارات]\n"
            "تفسير القرآن فديو، سورة سورة، وثلاثة برامج.\n"
            "\n"
            "الخيارات:\n"
            "  -h, --help     عرض هذه المساعدة ثم الخروج\n"
            "  -v, --version  عرض اسم البرنامج وإصداره ثم الخروج\n"
            "  --forget-history  نسيان مواضع التوقف في كل الحلقات ثم الخروج\n"
            "\n"
            "وتُقبل كذلك خيارات Qt للعرض والمظهر، مثل -platform و-display و-style و-reverse.\n");
    return QStringLiteral(
        "Usage: tafsir-videos [options]\n"
        "Watch the recorded video commentary on the Quran, surah by surah, and three lecture\n"
        "programmes.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit\n"
        "  -v, --version  Show the program's name and version and exit\n"
        "  --forget-history  Forget where every episode was left off, and exit\n"
        "\n"
        "Qt's options for the display and the look are accepted too, such as -platform,\n"
        "-display, -style and -reverse.\n");
}

QString versionText(bool arabic)
{
    const QString name =
        arabic ? QStringLiteral("فديوهات الشيخ النوفارث") : QStringLiteral("Tafsir Videos");
    // TAFSIR_VERSION has to expand to a string literal for QStringLiteral to accept it; the
    // trailing newline is there because main prints with fputs, which adds none.
    return name + QLatin1Char(' ') + QStringLiteral(TAFSIR_VERSION) + QLatin1Char('\n');
}

// For example: "tafsir-videos: unknown option '--x'; see 'tafsir-videos --help'", returned with
// status kUsageError; Arabic uses its own punctuation and quotes.
CommandLine failure(const QString &what, bool arabic)
{
    const QString text = arabic ? QStringLiteral("%1: %2؛ انظر «%1 --help»\n").arg(kProgram, what)
                                : QStringLiteral("%1: %2; see '%1 --help'\n").arg(kProgram, what);
    return {CommandLine::Action::Fail, text, kUsageError};
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, bool arabic)
{
    QCommandLineParser parser;
    // Qt's options are single words after one dash: -platform, not -p -l ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption forget(QStringLiteral("forget-history"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(forget);
    // Each option is declared as taking a value, so "-platform offscreen" consumes "offscreen"
    // instead of leaving it as a positional argument that would fail below.
    for (const char *name : kQtOptionsWithValue)
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char *name : kQtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // parse(), unlike process(), does not print and exit on failure, so the message can be given
    // here in the chosen language.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // Only the first unknown option is reported.
            const QString option = writtenAs(arguments, unknown.first());
            return failure(arabic ? QStringLiteral("خيار غير معروف «%1»").arg(option)
                                  : QStringLiteral("unknown option '%1'").arg(option),
                           arabic);
        }
        // An option of Qt's without its value, "-platform" last.
        QString text = parser.errorText();
        // A trailing full stop is dropped so that the text runs on into the "; see …" that
        // failure() appends. Arabic gets a fixed message instead of Qt's English text.
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        return failure(arabic ? QStringLiteral("خيار ينقصه قيمته") : text, arabic);
    }
    // The order of these checks settles ties: with both --help and --version, the help is printed,
    // and --forget-history acts only when neither is given.
    if (parser.isSet(help))
        return {CommandLine::Action::Print, helpText(arabic), 0};
    if (parser.isSet(version))
        return {CommandLine::Action::Print, versionText(arabic), 0};
    if (parser.isSet(forget))
        return {CommandLine::Action::ForgetHistory, {}, 0};
    // The program takes no positional arguments, so the first one is reported.
    if (!parser.positionalArguments().isEmpty()) {
        const QString argument = parser.positionalArguments().first();
        return failure(arabic ? QStringLiteral("معامل غير متوقع «%1»").arg(argument)
                              : QStringLiteral("unexpected argument '%1'").arg(argument),
                       arabic);
    }
    // The default: Run, no text, status 0.
    return {};
}

} // namespace app
