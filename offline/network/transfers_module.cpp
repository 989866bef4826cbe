// The network's side of the kept episodes: fetches and questions of size
// through one QNetworkAccessManager, made on the worker's thread. Loaded
// at the first fetch; the program itself starts without Qt Network.

#include "fetch.h"
#include "offline/fetch_rules.h"
#include "offline/transfers.h"
#include "redirects.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace offline {
namespace {

// A host that does not answer a question of size in this long has none.
constexpr int kSizeQuestionMs = 10000;

// Wraps one Fetch as a Transfer. The reports are connected with the Fetch as their context, so
// they run on its thread and end with it.
class FetchTransfer : public Transfer
{
public:
    FetchTransfer(QNetworkAccessManager *network, const FetchOrder &order, FetchReports reports)
        : m_fetch(network, order)
    {
        QObject::connect(&m_fetch, &Fetch::progressed, &m_fetch, reports.progressed);
        QObject::connect(&m_fetch, &Fetch::learnt, &m_fetch, reports.learnt);
        QObject::connect(&m_fetch, &Fetch::startedOver, &m_fetch, reports.startedOver);
        QObject::connect(&m_fetch, &Fetch::ended, &m_fetch, reports.ended);
    }
    void start() override { m_fetch.start(); }
    void stop() override
    {
        // Dropping the reports first means a stopped transfer says nothing more. A failure that
        // start() queued also finds the fetch ended and does nothing.
        m_fetch.disconnect();
        m_fetch.stop();
    }

private:
    Fetch m_fetch;
};

// Holds the one access manager that every fetch and size question uses. Each FetchTransfer keeps a
// pointer to it, so it must outlive them.
class NetworkTransfers : public Transfers
{
public:
    std::unique_ptr<Transfer> fetch(const FetchOrder &order, FetchReports reports) override
    {
        return std::make_unique<FetchTransfer>(&m_network, order, std::move(reports));
    }

    void askSizes(const QStringList &locations,
                  std::function<void(int known, qint64 bytes)> answer) override;

private:
    QNetworkAccessManager m_network;
};

void NetworkTransfers::askSizes(const QStringList &locations,
                                std::function<void(int known, qint64 bytes)> answer)
{
    struct Tally
    {
        int left = 0;
        int known = 0;
        qint64 bytes = 0;
        std::function<void(int, qint64)> answer;
    };
    // Shared by every reply's handler, so the count lives until the last reply answers.
    auto tally = std::make_shared<Tally>();
    tally->left = int(locations.size());
    tally->answer = std::move(answer);
    // With no locations no reply would ever finish, so the answer is given at once as nothing
    // known.
    if (locations.isEmpty()) {
        tally->answer(0, 0);
        return;
    }
    for (const QString &location : locations) {
        QNetworkRequest request{QUrl(location)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setRawHeader("Accept-Encoding", "identity");
        request.setTransferTimeout(kSizeQuestionMs);
        QNetworkReply *reply = m_network.head(request);
        // A refused redirect aborts the reply, which then finishes with an error and counts as
        // unknown.
        guardRedirects(reply, reply, [reply](const QUrl &, const QUrl &) { reply->abort(); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, tally] {
            reply->deleteLater();
            bool known = false;
            const qint64 length =
                reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Only a plain 200 with a stated length counts. For three locations, one failing and
            // two of 10 and 20 bytes, the answer is (2, 30).
            if (reply->error() == QNetworkReply::NoError && status == 200 && known) {
                ++tally->known;
                tally->bytes += length;
            }
            // Whatever order the replies finish in, the answer is given once, when the count
            // reaches zero.
            if (--tally->left == 0)
                tally->answer(tally->known, tally->bytes);
        });
    }
}

} // namespace
} // namespace offline

// C linkage and default visibility let this be found by name in the loaded library. The returned
// object is the caller's to delete.
extern "C" __attribute__((visibility("default"))) offline::Transfers *tafsir_make_transfers()
{
    return new offline::NetworkTransfers;
}
