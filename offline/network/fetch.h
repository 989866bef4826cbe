#pragma once

// One transfer of a kept episode into its `.part` file, on the fetch
// thread (inside the network's module): asks for what the file lacks (a
// range, with the validator the server gave for the bytes it holds),
// writes each chunk as it arrives, and renames the file into place once it
// holds every byte the server said it has. Held by a lock on the `.part`
// file while it runs, so that two copies of the program never write one
// file.

#include "offline/fetch_rules.h"
#include "offline/transfers.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace offline {

class Fetch : public QObject
{
    Q_OBJECT

public:
    Fetch(QNetworkAccessManager *network, FetchOrder order, QObject *parent = nullptr);
    ~Fetch() override;

    // Begins; ended() follows, always after start() returns.
    void start();
    // Stops without a word: the `.part` file keeps what it has.
    void stop();

    qint64 bytesOnDisk() const { return m_onDisk; }
    qint64 total() const { return m_total; }

signals:
    void progressed(qint64 bytesOnDisk, qint64 total);
    // The whole file's length and the validator, learnt from the server.
    void learnt(qint64 total, const QString &validator);
    // Why the file started over, said once.
    void startedOver(const QString &why);
    void ended(offline::FetchEnd end, const QString &problem);

private:
    void ask();
    void onHead();
    void onBody();
    void onFinished();
    bool drainReply();
    bool writeOut(const char *data, qint64 left);
    void finish(FetchEnd end, const QString &problem = {});
    void finishWhole();
    bool emptyFile();
    void dropReply();
    QString diskProblem(int error) const;

    QNetworkAccessManager *m_network;
    FetchOrder m_order;
    QFile m_part;
    int m_lockFd = -1;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_chunk;
    qint64 m_onDisk = 0;
    qint64 m_total = -1;
    Asked m_asked;
    bool m_judged = false;
    bool m_ended = false;
    int m_askedAgain = 0;
};

} // namespace offline
