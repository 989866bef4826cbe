/*
 * Derives the names of kept episodes from catalogue and layout data: locations, titles, labels,
 * and a path relative to the folder of kept episodes. keptPath combines locationOf, episodeLabel
 * and windowTitle, cleaning the title and the label for a file system and taking the extension
 * from the location.
 */
#include "naming.h"

#include "catalogue/catalogue.h"
#include "resources/layouts/episode_layouts.h"
#include "resources/layouts/text.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <string>

namespace offline {
namespace {

// The Arabic tatweel, the stretching mark that windowTitle strips.
constexpr QChar kTatweel(0x0640);

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A name a file system and a shell take as it is: no separators, no
// control characters, no leading dot.
QString safeForAFileName(QString name)
{
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'-';
    }
    // A name of only dots ends up empty and becomes "-", so no part is hidden or nameless.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("-") : name;
}

QString extensionOf(const QString &location)
{
    const QString suffix = QFileInfo(QUrl(location).path()).suffix().toLower();
    // A suffix of one to five lowercase letters or digits is kept, and anything else gives
    // "media". The query is not part of the URL's path, so "x/a.MP3?v=2" gives "mp3".
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    return plain.match(suffix).hasMatch() ? suffix : QStringLiteral("media");
}

} // namespace

QString locationOf(const Episode &episode)
{
    const auto location = catalogue::location(episode.window, episode.index);
    return location ? fromView(*location).trimmed() : QString();
}

QString windowTitle(layout::WindowId window)
{
    const layout::EpisodeLayout *episodes = layout::episodeLayoutOf(window);
    if (!episodes)
        return {};
    QString text = fromView(episodes->listText);
    text.remove(kTatweel);
    return text.simplified();
}

QString episodeLabel(const Episode &episode)
{
    const auto labels = catalogue::labels(episode.window);
    if (episode.index < 0 || std::size_t(episode.index) >= labels.size())
        return {};
    return fromView(labels[std::size_t(episode.index)]).simplified();
}

QString displayName(const Episode &episode)
{
    return windowTitle(episode.window) + QStringLiteral(" · ") + episodeLabel(episode);
}

QString keptPath(const Episode &episode)
{
    const QString location = locationOf(episode);
    if (location.isEmpty())
        return {};
    const QString label = episodeLabel(episode);
    // Counts the labels equal to this one after the same simplifying, this entry included, so more
    // than one means a duplicate. Two "1" entries at indexes 0 and 3 give "1 (1)" and "1 (4)".
    int sameLabel = 0;
    for (std::string_view other : catalogue::labels(episode.window))
        sameLabel += fromView(other).simplified() == label ? 1 : 0;
    QString name = safeForAFileName(label);
    if (sameLabel > 1)
        name += QStringLiteral(" (%1)").arg(episode.index + 1);
    return safeForAFileName(windowTitle(episode.window)) + u'/' + name + u'.' +
           extensionOf(location);
}

std::optional<layout::WindowId> windowOfNumber(int number)
{
    // A window is looked up by "Form" and its number, so 3 looks up "Form3".
    const std::string name = "Form" + std::to_string(number);
    return layout::windowIdOf(std::string_view(name));
}

} // namespace offline
