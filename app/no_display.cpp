#include "no_display.h"

#include "user_language.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

QtMessageHandler g_previous = nullptr;

// What Qt says while the QApplication is made, held until it is made: on
// the way to the fatal end it only explains that end in its own terms
// ("could not connect to display", a plugin "found" but not loaded).
struct Held
{
    QtMsgType type;
    std::string category;
    std::string file;
    std::string function;
    int line;
    QString message;
};
std::vector<Held> g_held;

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        g_held.push_back({type, context.category ? context.category : "",
                          context.file ? context.file : "",
                          context.function ? context.function : "", context.line, message});
        return;
    }
    // Qt's own text names the platform plugin and suggests reinstalling;
    // the user needs to know that there was no display to show windows on.
    std::fprintf(stderr, "%s\n",
                 noDisplayMessage(qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"),
                                  qgetenv("LANG")));
    std::fflush(stderr);
    // Nothing of the application exists yet: nothing to save or tear down.
    std::_Exit(1);
}

} // namespace

const char *noDisplayMessage(const QByteArray &language, const QByteArray &lcAll,
                             const QByteArray &lcMessages, const QByteArray &lang)
{
    if (prefersArabic(language, lcAll, lcMessages, lang))
        return "تعذّر الوصول إلى شاشة لعرض النوافذ (DISPLAY).";
    return "Cannot reach a display to show the windows on (DISPLAY).";
}

NoDisplayGuard::NoDisplayGuard()
{
    g_previous = qInstallMessageHandler(&handleMessage);
    m_installed = true;
}

void NoDisplayGuard::release()
{
    if (!m_installed)
        return;
    m_installed = false;
    qInstallMessageHandler(g_previous);
    // Made after all: what was said goes out as it would have.
    for (const Held &held : std::exchange(g_held, {})) {
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        if (g_previous)
            g_previous(held.type, context, held.message);
        else
            qt_message_output(held.type, context, held.message);
    }
    g_previous = nullptr;
}

} // namespace app
