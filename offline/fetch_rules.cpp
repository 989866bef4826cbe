/*
 * Pure rules for fetches: the wait between tries, reading Content-Range, the step that follows an
 * answer, the validator to send, which redirects to follow, and a smoothed speed. Speed is fed in
 * time order, and notes less than a second apart are summed.
 */
#include "fetch_rules.h"

#include <QList>
#include <algorithm>

namespace offline {

std::chrono::seconds retryWait(int tries)
{
    // Tries 1 gives 1 s, 3 gives 4 s, and 7 gives 64 s, cut to 60; tries of 0 or less give 1 s.
    const int doublings = std::clamp(tries - 1, 0, 6);
    return std::min(std::chrono::seconds(1 << doublings), std::chrono::seconds(60));
}

void readContentRange(const QByteArray &value, Heard *heard)
{
    // "bytes 100-199/1000", "bytes */1000", "bytes 100-199/*"
    const QByteArray text = value.trimmed();
    // Another unit, or no space after "bytes", leaves heard untouched.
    if (!text.startsWith("bytes "))
        return;
    const QByteArray spec = text.mid(6).trimmed();
    const qsizetype slash = spec.indexOf('/');
    if (slash < 0)
        return;
    bool ok = false;
    const qint64 total = spec.mid(slash + 1).toLongLong(&ok);
    if (ok && total >= 0)
        heard->rangeTotal = total;
    const QByteArray span = spec.left(slash);
    if (span == "*")
        return;
    const qsizetype dash = span.indexOf('-');
    const qint64 first = span.left(dash).toLongLong(&ok);
    // A span with no dash, or one that starts with a dash, sets no first.
    if (dash > 0 && ok && first >= 0)
        heard->rangeFirst = first;
}

Judgement judge(const Asked &asked, const Heard &heard)
{
    const int status = heard.status;
    if (status == 206) {
        const qint64 total = heard.rangeTotal.value_or(-1);
        // A 206 without Content-Range gives -1, which never equals from, so the fetch asks again.
        if (heard.rangeFirst.value_or(-1) != asked.from)
            return {Step::AskAgain, -1, QStringLiteral("the server sent another part of the file")};
        if (asked.knownTotal >= 0 && total >= 0 && total != asked.knownTotal)
            return {Step::AskAgain, -1, QStringLiteral("the file's length changed on the server")};
        return {Step::Continue, total, {}};
    }
    if (status == 200) {
        // The range was ignored, or If-Range did not match: the body is the whole file.
        if (asked.from > 0)
            return {Step::StartOver, heard.contentLength,
                    QStringLiteral("the server sent the whole file again")};
        return {Step::Continue, heard.contentLength, {}};
    }
    if (status == 416) {
        // Asked past the end: whole already, when the length is still the one
        // the `.part` file reached.
        if (asked.from > 0 && heard.rangeTotal == asked.from &&
            (asked.knownTotal < 0 || asked.knownTotal == asked.from))
            return {Step::Complete, asked.from, {}};
        return {Step::AskAgain, -1, QStringLiteral("the file on the server changed")};
    }
    static const QList<int> passing = {408, 425, 429};
    // Any other status gives up.
    if (passing.contains(status) || (status >= 500 && status <= 599))
        return {Step::TryLater, -1, {}};
    return {Step::GiveUp, -1, {}};
}

QString validatorOf(const QByteArray &etag, const QByteArray &lastModified)
{
    // A weak ETag falls back to Last-Modified, which may be empty.
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return QString::fromLatin1(etag);
    return QString::fromLatin1(lastModified);
}

bool sameVersion(const QString &kept, const QString &answered)
{
    // An empty validator on either side counts as the same version.
    return kept.isEmpty() || answered.isEmpty() || kept == answered;
}

bool followsRedirect(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return !(from.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"));
}

void Speed::note(qint64 bytes, qint64 atMs)
{
    if (m_startMs < 0) {
        // The first note only starts the clock; its bytes count toward the first second.
        m_startMs = m_lastMs = atMs;
        m_sinceLast = bytes;
        return;
    }
    m_sinceLast += bytes;
    const qint64 span = atMs - m_lastMs;
    // Judged a second at a time; the first second sets the rate outright.
    if (span < 1000)
        return;
    const double now = double(m_sinceLast) * 1000.0 / double(span);
    // Rates of 1000 then 2000 give 0.7·1000 + 0.3·2000 = 1300.
    m_rate = m_rate <= 0 ? now : 0.7 * m_rate + 0.3 * now;
    m_lastMs = atMs;
    m_sinceLast = 0;
}

void Speed::reset()
{
    *this = Speed();
}

qint64 Speed::secondsFor(qint64 remaining) const
{
    if (m_rate <= 0 || remaining < 0)
        return -1;
    // Rounds to the nearest second: 1500 bytes at 1000 a second gives 2.
    return qint64(double(remaining) / m_rate + 0.5);
}

} // namespace offline
