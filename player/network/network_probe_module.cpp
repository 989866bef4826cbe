// The module that asks a location for its first byte through Qt's network
// stack, with the certificates the engine trusts, no body read and a short
// time limit, and names what it met.

#include "network_faults.h"
#include "player/network_probe.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThreadPool>
#include <QUrl>
#include <map>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcNetworkProbe, "tafsir.player.network", QtWarningMsg)

namespace player {
namespace {

// Long enough for a slow link's first answer, short against mpv's own wait.
constexpr int kProbeTimeoutMs = 8000;

// The certificates of a bundle, read once per process and on a worker
// thread: a system's bundle holds about 150, read and parsed in tens of
// milliseconds. Used on the windows' thread alone.
class Bundles
{
public:
    using Ready = std::function<void(const QList<QSslCertificate> &)>;

    static Bundles &instance()
    {
        static Bundles bundles;
        return bundles;
    }

    // Calls `ready` with the bundle's certificates, at once when they are
    // read, else once they are, unless `context` is gone by then.
    void read(const QString &path, QObject *context, Ready ready)
    {
        Bundle &bundle = m_bundles[path];
        if (bundle.read) {
            ready(bundle.certificates);
            return;
        }
        bundle.waiting.push_back({context, std::move(ready)});
        if (bundle.waiting.size() > 1)
            return; // already on its way
        QThreadPool::globalInstance()->start([this, path] {
            const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path);
            if (QCoreApplication *application = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    application, [this, path, certificates] { done(path, certificates); },
                    Qt::QueuedConnection);
            }
        });
    }

private:
    struct Waiting
    {
        QPointer<QObject> context;
        Ready ready;
    };
    struct Bundle
    {
        bool read = false;
        QList<QSslCertificate> certificates;
        std::vector<Waiting> waiting;
    };

    void done(const QString &path, const QList<QSslCertificate> &certificates)
    {
        Bundle &bundle = m_bundles[path];
        bundle.read = true;
        bundle.certificates = certificates;
        for (const Waiting &waiting : std::exchange(bundle.waiting, {})) {
            if (waiting.context)
                waiting.ready(certificates);
        }
    }

    std::map<QString, Bundle> m_bundles;
};

class QtNetworkProbe final : public NetworkProbe
{
public:
    ~QtNetworkProbe() override { cancel(); }

    void start(const QString &location, const QString &certificateBundle, Answer answer) override
    {
        cancel();
        m_answer = std::move(answer);
        const QUrl url(location);
        QNetworkRequest request(url);
        request.setRawHeader("Range", "bytes=0-0");
        request.setTransferTimeout(kProbeTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        if (url.scheme() != QLatin1String("https")) {
            send(request);
            return;
        }
        // Sent once the certificates are read, if nothing replaced it meanwhile.
        Bundles::instance().read(
            certificateBundle, &m_network,
            [this, request, started = m_started](const QList<QSslCertificate> &certificates) {
                if (started != m_started || !m_answer)
                    return;
                QNetworkRequest secure = request;
                QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
                tls.setCaCertificates(certificates);
                secure.setSslConfiguration(tls);
                send(secure);
            });
    }

    void cancel() override
    {
        ++m_started;
        m_answer = nullptr;
        if (QNetworkReply *reply = m_reply) {
            m_reply = nullptr;
            reply->disconnect(&m_network);
            reply->abort();
            reply->deleteLater();
        }
    }

private:
    void send(const QNetworkRequest &request)
    {
        m_certificateFault = Fault::None;
        QNetworkReply *reply = m_network.get(request);
        m_reply = reply;
        QObject::connect(reply, &QNetworkReply::sslErrors, &m_network,
                         [this](const QList<QSslError> &errors) {
                             QList<QSslError::SslError> kinds;
                             for (const QSslError &error : errors)
                                 kinds.append(error.error());
                             m_certificateFault = faultOfSslErrors(kinds);
                         });
        // The status is all that is wanted: the request ends as its headers come.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &m_network, [this, reply] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid() && reply == m_reply)
                finish(faultOfHttpStatus(status.toInt()));
        });
        QObject::connect(reply, &QNetworkReply::finished, &m_network, [this, reply] {
            if (reply != m_reply)
                return;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            Fault fault = status.isValid() ? faultOfHttpStatus(status.toInt())
                                           : faultOfNetworkError(reply->error());
            if (m_certificateFault != Fault::None)
                fault = m_certificateFault;
            finish(fault);
        });
    }

    void finish(Fault fault)
    {
        qCDebug(lcNetworkProbe) << "the location's own answer names" << int(fault);
        Answer answer = std::move(m_answer);
        cancel();
        if (answer)
            answer(fault);
    }

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    // Counts the requests started and cancelled: an answer to an earlier
    // one, still reading its certificates, is not sent.
    quint64 m_started = 0;
    Fault m_certificateFault = Fault::None;
    Answer m_answer;
};

} // namespace
} // namespace player

extern "C" Q_DECL_EXPORT player::NetworkProbe *tafsir_make_network_probe()
{
    return new player::QtNetworkProbe;
}
