// The module that asks a location for its first byte through Qt's network
// stack, with the certificates the engine trusts, no body read and a short
// time limit, and names what it met.

#include "network_faults.h"
#include "player/network_probe.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

Q_LOGGING_CATEGORY(lcNetworkProbe, "tafsir.player.network", QtWarningMsg)

namespace player {
namespace {

// Long enough for a slow link's first answer, short against mpv's own wait.
constexpr int kProbeTimeoutMs = 8000;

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
        if (url.scheme() == QLatin1String("https")) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates(QSslCertificate::fromPath(certificateBundle));
            request.setSslConfiguration(tls);
        }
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

    void cancel() override
    {
        m_answer = nullptr;
        if (QNetworkReply *reply = m_reply) {
            m_reply = nullptr;
            reply->disconnect(&m_network);
            reply->abort();
            reply->deleteLater();
        }
    }

private:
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
    Fault m_certificateFault = Fault::None;
    Answer m_answer;
};

} // namespace
} // namespace player

extern "C" Q_DECL_EXPORT player::NetworkProbe *tafsir_make_network_probe()
{
    return new player::QtNetworkProbe;
}
