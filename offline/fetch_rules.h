#pragma once

// How a fetch of a kept episode reads its server's answers: pure, tested by
// tables. A fetch continues its `.part` file with a range request and the
// validator the server gave first (If-Range); what comes back decides
// whether the bytes go on where the file stops, the file starts over, or
// the fetch waits and tries again.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace offline {

// At most this many fetches run at once: the episode being watched keeps
// its share of the connection.
inline constexpr int kFetchesAtOnce = 2;
// Tries after a cut or a server's fault before the fetch waits for the
// person.
inline constexpr int kMostTries = 10;

// The wait before try `tries` (1 after the first fault): doubling from one
// second, never more than a minute.
std::chrono::seconds retryWait(int tries);

// What was asked: the bytes the `.part` file holds, sent as
// `Range: bytes=N-` when there are any.
struct Asked
{
    qint64 from = 0;
    // The whole file's length as the server gave it before; -1 unknown.
    qint64 knownTotal = -1;
};

// The head of the answer.
struct Heard
{
    int status = 0;
    qint64 contentLength = -1; // -1 when not given
    // From Content-Range: "bytes first-last/total", or "bytes */total".
    std::optional<qint64> rangeFirst;
    std::optional<qint64> rangeTotal;
};

enum class Step {
    Continue,  // the body goes on at the end of the `.part` file
    StartOver, // the body is the whole file: the `.part` file is emptied first
    AskAgain,  // empty the `.part` file and ask for the whole file again
    Complete,  // the `.part` file is already whole
    TryLater,  // a passing fault: try again after a wait
    GiveUp,    // the server refuses: the person decides
};

struct Judgement
{
    Step step = Step::GiveUp;
    // The whole file's length, when the answer says it; -1 otherwise.
    qint64 total = -1;
    // Why the file starts over, said once; empty when it does not.
    QString why;
};

Judgement judge(const Asked &asked, const Heard &heard);

// What If-Range sends back for an answer: its ETag when it is strong (a
// weak one cannot stand for the same bytes), else its Last-Modified.
QString validatorOf(const QByteArray &etag, const QByteArray &lastModified);
// Whether an answer is of the version of the file the bytes on disk came
// from: the same validator, or none to tell by on either side.
bool sameVersion(const QString &kept, const QString &answered);

// Parses a Content-Range header's value into Heard's two fields.
void readContentRange(const QByteArray &value, Heard *heard);

// Whether a fetch follows a redirect from `from` to `to`: within http and
// https, and never from https down to http.
bool followsRedirect(const QUrl &from, const QUrl &to);

// Bytes a second, worked out from what arrived, smoothed over a few
// seconds so that one slow moment does not swing the time left.
class Speed
{
public:
    // `bytes` more arrived by `atMs` (a steady clock).
    void note(qint64 bytes, qint64 atMs);
    void reset();
    // Bytes a second; 0 until there is a second's worth to judge by.
    double bytesPerSecond() const { return m_rate; }
    // Seconds to fetch `remaining` bytes at this speed; -1 when unknown.
    qint64 secondsFor(qint64 remaining) const;

private:
    qint64 m_startMs = -1;
    qint64 m_lastMs = -1;
    qint64 m_sinceLast = 0;
    double m_rate = 0;
};

} // namespace offline
