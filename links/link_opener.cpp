#include "link_opener.h"

#include <QProcess>

// Warnings only unless QT_LOGGING_RULES asks for more ("tafsir.*.debug=true").
Q_LOGGING_CATEGORY(lcLinks, "tafsir.links", QtWarningMsg)

namespace links {

QUrl addressOf(QStringView link)
{
    // Handed to the desktop's URL opener as it is, a text without a scheme
    // would be taken for a file name.
    const QUrl url(link.toString(), QUrl::TolerantMode);
    if (!url.scheme().isEmpty())
        return url;
    return QUrl(QStringLiteral("http://") + link.toString(), QUrl::TolerantMode);
}

bool openLink(QStringView link, const QProcessEnvironment &environment)
{
    const QUrl url = addressOf(link);
    qCDebug(lcLinks) << "opening" << url;
    // The opener runs as its own process, with the address as one argument
    // of its own: no shell reads it.
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({url.toString(QUrl::FullyEncoded)});
    opener.setProcessEnvironment(environment);
    opener.setStandardInputFile(QProcess::nullDevice());
    const bool opened = opener.startDetached();
    if (!opened)
        qCDebug(lcLinks) << "no program took" << url;
    return opened;
}

} // namespace links
