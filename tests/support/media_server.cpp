/*
 * Owns the listening socket and the per-path settings that each HttpConnection reads while it
 * answers. start() builds the listener through createListener(), so a subclass can supply a TLS
 * one, and binds it to a free localhost port. Each socket the listener announces becomes an
 * HttpConnection held in m_connections until it calls dropConnection() or stop() aborts it. Every
 * per-path table is keyed by relativePath(), so setters and getters agree whatever leading slashes
 * a caller writes.
 */
#include "media_server.h"

#include "http_connection.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// Requests are logged at debug level, off unless asked for with
// QT_LOGGING_RULES="tafsir.tests.mediaserver.debug=true".
Q_LOGGING_CATEGORY(lcMediaServer, "tafsir.tests.mediaserver", QtInfoMsg)

using mediaserver::HttpConnection;

namespace {

// Paths are keyed and logged as the client's decoded path without the
// leading '/', so "clip.mp4" and "/clip.mp4" name the same file.
QString relativePath(QString path)
{
    // Strips every leading slash, not just one: "//a" becomes "a", and "/" becomes empty, which
    // localFile() then refuses.
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return path;
}

} // namespace

MediaServer::MediaServer(QObject *parent) : QObject(parent) {}

MediaServer::~MediaServer()
{
    stop();
}

bool MediaServer::start(const QString &rootDir)
{
    // Restarting first drops the old listener and its connections, so a second start() never
    // leaves an earlier port or its connections serving.
    stop();
    const QFileInfo root(rootDir);
    if (!root.isDir()) {
        qCWarning(lcMediaServer) << "no such folder:" << rootDir;
        return false;
    }
    m_rootDir = root.absoluteFilePath();
    m_listener = createListener();
    // pendingConnectionAvailable rather than newConnection: a TLS listener
    // announces a socket only once its handshake is done.
    connect(m_listener.get(), &QTcpServer::pendingConnectionAvailable, this,
            &MediaServer::acceptConnections);
    // Port 0 lets the system pick a free port; port() reads the chosen one back.
    if (!m_listener->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(lcMediaServer) << "cannot listen:" << m_listener->errorString();
        // Keeps isListening() false and port() 0 after a failed listen.
        m_listener.reset();
        return false;
    }
    qCDebug(lcMediaServer) << "serving" << m_rootDir << "at" << url({});
    return true;
}

void MediaServer::stop()
{
    m_listener.reset();
    // Deferred deletion: stop() may be called from a slot of requested(),
    // that is from inside one of these connections.
    for (HttpConnection *connection : std::exchange(m_connections, {})) {
        connection->abort();
        connection->deleteLater();
    }
}

bool MediaServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 MediaServer::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QString MediaServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(scheme());
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    // The path goes in decoded and comes out encoded: "clip one.mp4" yields "/clip%20one.mp4".
    url.setPath(u'/' + relativePath(path), QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

QString MediaServer::localFile(const QString &path) const
{
    if (m_rootDir.isEmpty())
        return {};
    // cleanPath folds "a/../b" to "b" but "a/../../b" to "../b", which the checks below reject.
    const QString clean = QDir::cleanPath(relativePath(path));
    if (clean.isEmpty() || clean == u".." || clean.startsWith(u"../") ||
        QDir::isAbsolutePath(clean))
        return {};
    const QFileInfo info(QDir(m_rootDir).filePath(clean));
    // Directories and unreadable files answer as no file at all.
    return info.isFile() && info.isReadable() ? info.absoluteFilePath() : QString();
}

void MediaServer::setMode(const QString &path, Mode mode)
{
    // Normal is what mode() returns for an absent key, so it is stored by removing the entry.
    if (mode == Mode::Normal)
        m_modes.remove(relativePath(path));
    else
        m_modes.insert(relativePath(path), mode);
}

MediaServer::Mode MediaServer::mode(const QString &path) const
{
    return m_modes.value(relativePath(path), Mode::Normal);
}

void MediaServer::setErrorStatus(const QString &path, int status)
{
    if (status == 0)
        m_errorStatuses.remove(relativePath(path));
    else
        m_errorStatuses.insert(relativePath(path), status);
}

int MediaServer::errorStatus(const QString &path) const
{
    return m_errorStatuses.value(relativePath(path), 0);
}

void MediaServer::setRedirect(const QString &path, const QString &targetUrl, int status)
{
    if (targetUrl.isEmpty())
        m_redirects.remove(relativePath(path));
    else
        m_redirects.insert(relativePath(path), {targetUrl, status});
}

std::optional<MediaServer::Redirect> MediaServer::redirect(const QString &path) const
{
    const auto found = m_redirects.constFind(relativePath(path));
    return found == m_redirects.cend() ? std::nullopt : std::optional<Redirect>(*found);
}

void MediaServer::setEtagHidden(const QString &path, bool hidden)
{
    if (hidden)
        m_etagHidden.insert(relativePath(path));
    else
        m_etagHidden.remove(relativePath(path));
}

bool MediaServer::isEtagHidden(const QString &path) const
{
    return m_etagHidden.contains(relativePath(path));
}

void MediaServer::cutOnceAt(const QString &path, qint64 offset)
{
    if (offset < 0)
        m_cuts.remove(relativePath(path));
    else
        m_cuts.insert(relativePath(path), offset);
}

std::optional<qint64> MediaServer::takeCut(const QString &path, qint64 first, qint64 end)
{
    const auto found = m_cuts.find(relativePath(path));
    // The cut applies only when first <= offset < end: a cut at 1000 survives a body [0, 1000) and
    // is used up by [500, 2000).
    if (found == m_cuts.end() || *found < first || *found >= end)
        return std::nullopt;
    const qint64 offset = *found;
    m_cuts.erase(found);
    return offset;
}

void MediaServer::setBytesPerSecond(qint64 bytesPerSecond)
{
    // A negative rate clamps to 0, which means unpaced.
    m_bytesPerSecond = qMax<qint64>(0, bytesPerSecond);
}

std::unique_ptr<QTcpServer> MediaServer::createListener()
{
    return std::make_unique<QTcpServer>();
}

QStringList MediaServer::requestedPaths() const
{
    QStringList paths;
    paths.reserve(m_requests.size());
    for (const Request &request : m_requests)
        paths.append(request.path);
    return paths;
}

void MediaServer::noteRequest(const Request &request)
{
    m_requests.append(request);
    emit requested(request.path);
}

void MediaServer::acceptConnections()
{
    // Loops until no socket is left, since one signal may stand for several pending connections.
    while (QTcpSocket *socket = m_listener->nextPendingConnection())
        m_connections.insert(new HttpConnection(socket, this));
}

void MediaServer::dropConnection(HttpConnection *connection)
{
    // remove() is false for a connection stop() already took out, so it is not scheduled for
    // deletion twice.
    if (m_connections.remove(connection))
        connection->deleteLater();
}
