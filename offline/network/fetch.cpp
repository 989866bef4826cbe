#include "fetch.h"

#include "redirects.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace offline {
namespace {

// A server that sends nothing for this long has cut the connection.
constexpr int kSilenceMs = 30000;
// The reply holds at most this much before the disk takes it: memory stays
// flat whatever the file's size, and a slow disk slows the connection.
// (Unbounded, the reply's thread reads on while this one writes, and the
// chunks wait in its queue: a slow disk then holds the whole file.)
constexpr qint64 kReadBuffer = 1 << 20;
// What one read takes from the reply on its way to the disk.
constexpr qsizetype kChunk = 256 * 1024;
// A server that keeps changing the file under the fetch is given up on.
constexpr int kMostAskAgain = 3;

// Whether a failed request may do better on another try: a cut, a silence,
// a name or a host not reachable now. What this side refuses (a
// certificate, a scheme, a loop of redirects) does not pass by itself.
bool passes(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return false;
    default:
        return true;
    }
}

} // namespace

Fetch::Fetch(QNetworkAccessManager *network, FetchOrder order, QObject *parent)
    : QObject(parent), m_network(network), m_order(std::move(order))
{}

Fetch::~Fetch()
{
    stop();
}

QString Fetch::diskProblem(int error) const
{
    const QString folder = QFileInfo(m_order.finalPath).absolutePath();
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("no room left on the disk of %1").arg(folder);
    if (error == EACCES || error == EPERM || error == EROFS)
        return QStringLiteral("cannot write in %1").arg(folder);
    return QStringLiteral("cannot write %1: %2")
        .arg(partPathOf(m_order.finalPath), QString::fromLocal8Bit(std::strerror(error)));
}

void Fetch::start()
{
    const QString folder = QFileInfo(m_order.finalPath).absolutePath();
    m_part.setFileName(partPathOf(m_order.finalPath));
    errno = 0;
    if (!QDir().mkpath(folder) || !m_part.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const int error = errno ? errno : EACCES;
        QMetaObject::invokeMethod(
            this, [this, error] { finish(FetchEnd::Refused, diskProblem(error)); },
            Qt::QueuedConnection);
        return;
    }
    if (::flock(m_part.handle(), LOCK_EX | LOCK_NB) != 0) {
        m_part.close();
        QMetaObject::invokeMethod(
            this, [this] { finish(FetchEnd::Busy, QStringLiteral("fetched by another copy")); },
            Qt::QueuedConnection);
        return;
    }
    m_onDisk = m_part.size();
    m_total = m_order.knownTotal;
    ask();
}

void Fetch::ask()
{
    dropReply();
    m_part.seek(m_onDisk);
    QNetworkRequest request(m_order.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // The bytes as the file holds them, so that a range counts file bytes.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(kSilenceMs);
    if (m_onDisk > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_onDisk) + '-');
        if (!m_order.validator.isEmpty())
            request.setRawHeader("If-Range", m_order.validator.toLatin1());
    }
    m_asked = Asked{m_onDisk, m_order.knownTotal};
    m_judged = false;
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    reply->setReadBufferSize(kReadBuffer);
    guardRedirects(reply, this, [this](const QUrl &from, const QUrl &to) {
        finish(FetchEnd::Refused,
               QStringLiteral("refused to follow %1 to %2").arg(from.toString(), to.toString()));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &Fetch::onHead);
    connect(reply, &QNetworkReply::readyRead, this, &Fetch::onBody);
    connect(reply, &QNetworkReply::finished, this, &Fetch::onFinished);
}

void Fetch::onHead()
{
    if (m_judged || m_ended || !m_reply)
        return;
    Heard heard;
    heard.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (heard.status >= 300 && heard.status < 400)
        return; // the redirect's head: the next one counts
    if (heard.status == 0)
        return;
    m_judged = true;
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    heard.contentLength = known ? length : -1;
    readContentRange(m_reply->rawHeader("Content-Range"), &heard);
    Judgement judgement = judge(m_asked, heard);
    const QString said = QStringLiteral("the server answered %1").arg(heard.status);
    const QString answered =
        validatorOf(m_reply->rawHeader("ETag"), m_reply->rawHeader("Last-Modified"));
    const bool body = judgement.step == Step::Continue || judgement.step == Step::StartOver;
    // A range of another version of the file, from a server that let the
    // If-Range pass, would join two files into one.
    if (judgement.step == Step::Continue && heard.status == 206 &&
        !sameVersion(m_order.validator, answered))
        judgement = {Step::AskAgain, -1, QStringLiteral("the file on the server changed")};
    else if (body && m_reply->header(QNetworkRequest::ContentTypeHeader)
                         .toString()
                         .startsWith(QLatin1String("text/html")))
        judgement = {Step::GiveUp, -1,
                     QStringLiteral("the server sent a web page, not the episode")};
    else if (body && judgement.total < 0)
        // Without a length, a short file cannot be told from a whole one.
        judgement = {Step::GiveUp, -1, QStringLiteral("the server does not say the file's length")};
    switch (judgement.step) {
    case Step::StartOver:
        if (!emptyFile())
            return;
        emit startedOver(judgement.why);
        [[fallthrough]];
    case Step::Continue:
        m_total = judgement.total;
        // A validator once known is never traded for none.
        if (!answered.isEmpty())
            m_order.validator = answered;
        m_order.knownTotal = m_total;
        emit learnt(m_total, m_order.validator);
        emit progressed(m_onDisk, m_total);
        return;
    case Step::AskAgain:
        if (++m_askedAgain > kMostAskAgain) {
            finish(FetchEnd::Refused, judgement.why);
            return;
        }
        if (!emptyFile())
            return;
        emit startedOver(judgement.why);
        m_order.knownTotal = -1;
        m_order.validator.clear();
        m_total = -1;
        ask();
        return;
    case Step::Complete:
        m_total = judgement.total;
        finishWhole();
        return;
    case Step::TryLater:
        finish(FetchEnd::Cut, said);
        return;
    case Step::GiveUp:
        finish(FetchEnd::Refused, judgement.why.isEmpty() ? said : judgement.why);
        return;
    }
}

void Fetch::onBody()
{
    if (!m_judged)
        onHead();
    if (m_ended || !m_reply || !m_judged)
        return;
    if (!drainReply())
        return;
    emit progressed(m_onDisk, m_total);
}

bool Fetch::drainReply()
{
    // Through one buffer of our own, kept from chunk to chunk: reading the
    // reply whole would gather its chunks into a new allocation each time.
    if (m_chunk.isEmpty())
        m_chunk.resize(kChunk);
    while (m_reply && !m_ended) {
        const qint64 got = m_reply->read(m_chunk.data(), m_chunk.size());
        if (got <= 0)
            return true;
        if (!writeOut(m_chunk.constData(), got))
            return false;
    }
    return !m_ended;
}

bool Fetch::writeOut(const char *data, qint64 left)
{
    // Straight to the file: a failed write is known at once, by its cause,
    // and what the program has written is on disk if it is killed.
    while (left > 0) {
        const ssize_t written = ::write(m_part.handle(), data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            finish(FetchEnd::Refused, diskProblem(error));
            return false;
        }
        data += written;
        left -= written;
        m_onDisk += written;
    }
    return true;
}

void Fetch::onFinished()
{
    if (m_ended || !m_reply)
        return;
    if (!m_judged)
        onHead();
    if (m_ended)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (!drainReply() || m_ended)
        return;
    if (!m_judged) {
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400) {
            finish(FetchEnd::Refused,
                   QStringLiteral("the server answered %1 and sent nowhere").arg(status));
            return;
        }
    }
    if (error != QNetworkReply::NoError || !m_judged) {
        finish(passes(error) ? FetchEnd::Cut : FetchEnd::Refused, m_reply->errorString());
        return;
    }
    if (m_total < 0 || m_onDisk == m_total) {
        finishWhole();
    } else if (m_onDisk < m_total) {
        finish(FetchEnd::Cut, QStringLiteral("the connection ended early"));
    } else {
        // More than the server said: the bytes cannot be trusted.
        if (emptyFile())
            finish(FetchEnd::Cut, QStringLiteral("the server sent more than it said"));
    }
}

bool Fetch::emptyFile()
{
    if (!m_part.resize(0) || !m_part.seek(0)) {
        finish(FetchEnd::Refused, diskProblem(errno ? errno : EIO));
        return false;
    }
    m_onDisk = 0;
    return true;
}

void Fetch::finishWhole()
{
    // On disk before the name says whole: a power cut never leaves a kept
    // file that is short. The folder is synced too, so that the name is
    // there before the list says kept.
    if (::fdatasync(m_part.handle()) != 0 ||
        ::rename(QFile::encodeName(m_part.fileName()).constData(),
                 QFile::encodeName(m_order.finalPath).constData()) != 0) {
        finish(FetchEnd::Refused, diskProblem(errno));
        return;
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(m_order.finalPath).absolutePath());
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    finish(FetchEnd::Whole);
}

void Fetch::finish(FetchEnd end, const QString &problem)
{
    if (m_ended)
        return;
    stop();
    emit ended(end, problem);
}

void Fetch::dropReply()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void Fetch::stop()
{
    m_ended = true;
    dropReply();
    // Closing lets the lock go.
    m_part.close();
}

} // namespace offline
