#include "application.h"
#include "command_line.h"
#include "place_keeping.h"
#include "player/mpv/sound_outputs.h"
#include "program.h"
#include "user_language.h"

#include <QStringList>
#include <cstdio>

int main(int argc, char *argv[])
{
    // --help and --version answer before anything starts: no display, no window.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const app::CommandLine line = app::readCommandLine(arguments, app::processPrefersArabic());
    if (line.action == app::CommandLine::Action::ForgetHistory)
        return app::forgetHistory(app::processPrefersArabic());
    if (line.action != app::CommandLine::Action::Run) {
        std::fputs(line.text.toLocal8Bit().constData(),
                   line.action == app::CommandLine::Action::Print ? stdout : stderr);
        return line.exitCode;
    }

    // Before any thread of ours or Qt's reads the environment.
    player::announceSoundIdentity();
    app::limitHeaps();
    return app::runProgram(argc, argv);
}
