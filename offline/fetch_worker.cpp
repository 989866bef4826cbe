/*
 * Runs the fetches of kept episodes on the worker's thread. begin() loads the database rows into
 * Entry objects, keep() appends new ones, and schedule() starts Waiting entries through the
 * Transfers made at first need, until kFetchesAtOnce are running. Each Transfer reports through
 * callbacks that look their entry up again by location, so reports for an entry erased meanwhile
 * are dropped. fetchEnded() turns an end into Kept, a timed retry or Stopped, saving the row. Any
 * change only arms a single-shot timer, and publish() then emits the whole list with the disk room
 * left.
 */
#include "fetch_worker.h"

#include "logging.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>
#include <sys/file.h>

namespace offline {
namespace {

// The list reaches the windows at most this often while bytes arrive.
constexpr int kPublishMs = 250;
// Another copy of the program holds the fetch: looked at again after this.
constexpr std::chrono::seconds kBusyWait{30};

// A missing file reads as 0 bytes, so a `.part` not yet made counts as no progress.
qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Whether no copy of the program writes the `.part` file now; one that is
// not there is free.
bool isFree(const QString &part)
{
    QFile file(part);
    if (!file.exists())
        return true;
    // A file that cannot be opened for writing counts as busy, as does one whose lock is held; the
    // lock taken here is only a probe and goes when `file` closes at return.
    return file.open(QIODevice::ReadWrite) && ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

FetchWorker::FetchWorker(QString keptFolder, QString databasePath, MakeTransfers makeTransfers)
    : m_folder(std::move(keptFolder)), m_database(std::move(databasePath)),
      m_makeTransfers(std::move(makeTransfers)), m_publish(this)
{
    // Single-shot, so every changed() within kPublishMs of the first folds into one publish().
    m_publish.setSingleShot(true);
    m_publish.setInterval(kPublishMs);
    connect(&m_publish, &QTimer::timeout, this, &FetchWorker::publish);
}

FetchWorker::~FetchWorker()
{
    // Stops the transfers while m_transfers and the entries are still alive.
    end();
}

void FetchWorker::begin()
{
    // The time base for every speed sample noted in the progress reports.
    m_clock.start();
    // A failed open leaves read() returning nullopt, so this run starts with an empty list and
    // sweeps nothing.
    if (const QString problem = m_database.open(); !problem.isEmpty())
        sayOnce(QStringLiteral("the list of kept episodes lasts this run only: ") + problem);
    const std::optional<QList<KeptRow>> rows = m_database.read();
    for (const KeptRow &row : rows.value_or(QList<KeptRow>())) {
        auto entry = std::make_unique<Entry>();
        entry->row = row;
        // Only the saved problem is copied; publish() fills the rest of `shown` from the row.
        entry->shown.problem = row.problem;
        m_entries.push_back(std::move(entry));
    }
    // Only against a list that was read, and was there before: a list lost
    // (a database made anew) must not cost the files it listed.
    if (rows && !m_database.isNew())
        sweepStrayParts();
    schedule();
    // The first list goes out at once rather than after kPublishMs.
    publish();
}

// Linear search; locations stay unique because keep() skips any already listed, and the table's
// key is location.
FetchWorker::Entry *FetchWorker::find(const QString &location)
{
    for (const auto &entry : m_entries) {
        if (entry->row.location == location)
            return entry.get();
    }
    return nullptr;
}

QString FetchWorker::finalPath(const Entry &entry) const
{
    // The row's path is relative to the kept folder.
    return QDir(m_folder).filePath(entry.row.path);
}

Transfers *FetchWorker::transfers()
{
    // A failure is remembered in m_transfersProblem, so the maker is called at most once per
    // worker, whether it succeeds or not.
    if (!m_transfers && m_transfersProblem.isEmpty()) {
        m_transfers = m_makeTransfers ? m_makeTransfers(&m_transfersProblem) : nullptr;
        if (!m_transfers && m_transfersProblem.isEmpty())
            m_transfersProblem = QStringLiteral("no network");
        if (!m_transfers)
            sayOnce(QStringLiteral("cannot fetch: ") + m_transfersProblem);
    }
    return m_transfers.get();
}

// Orders with an empty location or path, or a location listed already, are dropped; a duplicate
// within the same list is caught too, as find() sees entries pushed by earlier turns.
void FetchWorker::keep(const QList<KeepOrder> &orders)
{
    QList<KeptRow> added;
    for (const KeepOrder &order : orders) {
        if (order.location.isEmpty() || order.path.isEmpty() || find(order.location))
            continue;
        auto entry = std::make_unique<Entry>();
        entry->row.location = order.location;
        entry->row.window = order.window;
        entry->row.index = order.index;
        entry->row.path = order.path;
        entry->row.state = KeptState::Waiting;
        entry->row.addedMs = QDateTime::currentMSecsSinceEpoch();
        added.append(entry->row);
        m_entries.push_back(std::move(entry));
    }
    // A whole list in one transaction.
    if (const QString problem = m_database.put(added); !problem.isEmpty())
        sayOnce(problem);
    schedule();
    changed();
}

void FetchWorker::schedule()
{
    // After end() nothing starts again, not even from a retry timer firing.
    if (m_ending)
        return;
    int running = 0;
    for (const auto &entry : m_entries)
        running += entry->fetch ? 1 : 0;
    // Walks in list order, oldest first, so the earliest Waiting entries take the free turns; an
    // entry whose retry timer still runs is passed over until it fires.
    for (const auto &entry : m_entries) {
        if (running >= kFetchesAtOnce)
            return;
        const bool waitsForATry = entry->retry && entry->retry->isActive();
        if (entry->row.state == KeptState::Waiting && !entry->fetch && !waitsForATry) {
            startFetch(*entry);
            // One that was whole already, or could not start, takes no turn.
            running += entry->fetch ? 1 : 0;
        }
    }
}

bool FetchWorker::isWholeAlready(Entry &entry)
{
    const QFileInfo whole(finalPath(entry));
    if (!whole.isFile())
        return false;
    // First re-reads the database: a Kept row whose total equals the file's size replaces this
    // entry's row wholesale.
    for (const KeptRow &row : m_database.read().value_or(QList<KeptRow>())) {
        if (row.location == entry.row.location && row.state == KeptState::Kept &&
            whole.size() == row.total) {
            entry.row = row;
            entry.shown.problem.clear();
            return true;
        }
    }
    // Renamed into place, and the program ended before the list said so.
    if (entry.row.total >= 0 && whole.size() == entry.row.total &&
        !QFileInfo::exists(partPathOf(whole.filePath()))) {
        entry.row.state = KeptState::Kept;
        entry.shown.problem.clear();
        save(entry);
        return true;
    }
    return false;
}

void FetchWorker::startFetch(Entry &entry)
{
    const QString location = entry.row.location;
    if (isWholeAlready(entry)) {
        changed();
        return;
    }
    Transfers *network = transfers();
    if (!network) {
        // Not saved: the next start tries again.
        entry.row.state = KeptState::Stopped;
        entry.shown.problem = m_transfersProblem;
        changed();
        return;
    }
    FetchReports reports;
    // Callbacks capture the location, not the Entry, so they stay harmless after erase().
    reports.progressed = [this, location](qint64 onDisk, qint64 total) {
        Entry *entry = find(location);
        if (!entry)
            return;
        // Counts only the bytes new since the last report; e.g. shown.done 1000 and onDisk 1500
        // note 500, and a report below shown.done, as after starting over, notes 0.
        const qint64 arrived = qMax<qint64>(0, onDisk - entry->shown.done);
        entry->shown.done = onDisk;
        entry->shown.total = total;
        entry->speed.note(arrived, m_clock.elapsed());
        changed();
    };
    reports.learnt = [this, location](qint64 total, const QString &validator) {
        Entry *entry = find(location);
        // Writes only when the total or validator differs from the row, so repeated reports cost
        // no database write.
        if (!entry || (entry->row.total == total && entry->row.validator == validator))
            return;
        entry->row.total = total;
        entry->row.validator = validator;
        save(*entry);
    };
    reports.startedOver = [this, location](const QString &why) {
        Entry *entry = find(location);
        // Warned at most once per entry for as long as it is listed.
        if (!entry || entry->startedOverSaid)
            return;
        entry->startedOverSaid = true;
        qCWarning(lcOffline).noquote() << "fetching" << location << "again from its start:" << why;
    };
    reports.ended = [this, location](FetchEnd end, const QString &problem) {
        fetchEnded(location, end, problem);
    };
    FetchOrder order{QUrl(location), finalPath(entry), entry.row.total, entry.row.validator};
    entry.fetch = network->fetch(order, std::move(reports));
    entry.speed.reset();
    entry.shown.problem.clear();
    // The `.part` size as this try begins; fetchEnded() compares progress against it.
    entry.doneAtStart = sizeOf(partPathOf(finalPath(entry)));
    // Called after entry.fetch is set, so an ended report from inside start() finds the Transfer
    // to hand off.
    entry.fetch->start();
    changed();
}

void FetchWorker::fetchEnded(const QString &location, FetchEnd end, const QString &problem)
{
    Entry *entry = find(location);
    if (!entry)
        return;
    // It is telling this from inside itself: it goes once it has returned.
    QMetaObject::invokeMethod(
        this, [gone = std::shared_ptr<Transfer>(std::move(entry->fetch))] {}, Qt::QueuedConnection);
    entry->speed.reset();
    // The retry timer is made once per entry, parented to the worker, and deleted in erase(); its
    // timeout runs schedule(), which then sees it inactive.
    const auto tryAgainAfter = [this, entry](std::chrono::seconds wait) {
        if (!entry->retry) {
            entry->retry = new QTimer(this);
            entry->retry->setSingleShot(true);
            connect(entry->retry, &QTimer::timeout, this, &FetchWorker::schedule);
        }
        entry->retry->start(wait);
    };
    switch (end) {
    case FetchEnd::Whole:
        entry->row.state = KeptState::Kept;
        // The final file's real size becomes the total that playableCopy later checks against.
        entry->row.total = sizeOf(finalPath(*entry));
        entry->row.problem.clear();
        entry->tries = 0;
        entry->shown.problem.clear();
        save(*entry);
        break;
    case FetchEnd::Cut:
        // A try that moved the file on counts afresh: a long file on a
        // flaky link is cut many times, each time further.
        if (entry->shown.done > entry->doneAtStart)
            entry->tries = 0;
        if (++entry->tries >= kMostTries) {
            stopWith(*entry, QStringLiteral("%1 (tried %2 times)").arg(problem).arg(entry->tries));
        } else {
            // Only shown, not saved: after a restart the row is still Waiting and is tried afresh.
            entry->shown.problem = problem;
            tryAgainAfter(retryWait(entry->tries));
        }
        break;
    case FetchEnd::Refused:
        stopWith(*entry, problem);
        break;
    case FetchEnd::Busy:
        entry->shown.problem = problem;
        tryAgainAfter(kBusyWait);
        break;
    }
    // Hands the freed turn to the next Waiting entry.
    schedule();
    changed();
}

void FetchWorker::stopWith(Entry &entry, const QString &problem)
{
    entry.row.state = KeptState::Stopped;
    // Kept in the row, so a later begin() shows the reason again.
    entry.row.problem = problem;
    entry.shown.problem = problem;
    save(entry);
    sayOnce(QStringLiteral("stopped fetching %1: %2").arg(entry.row.location, problem));
}

void FetchWorker::stopFetch(Entry &entry)
{
    // A pending retry is stopped too, so a paused or removed entry is not restarted by its timer.
    if (entry.retry)
        entry.retry->stop();
    if (!entry.fetch)
        return;
    entry.fetch->stop();
    // Unlike fetchEnded(), here the Transfer is destroyed at once, since the call comes from
    // outside it.
    entry.fetch.reset();
}

void FetchWorker::pause(const QString &location)
{
    Entry *entry = find(location);
    // A Kept entry cannot be paused; a Waiting, Stopped or retrying one can.
    if (!entry || entry->row.state == KeptState::Kept)
        return;
    stopFetch(*entry);
    entry->row.state = KeptState::Paused;
    entry->row.problem.clear();
    entry->shown.problem.clear();
    save(*entry);
    schedule();
    changed();
}

void FetchWorker::resume(const QString &location)
{
    Entry *entry = find(location);
    // Resets tries so the entry gets the full kMostTries again; a retry wait is cut short and
    // scheduling happens now.
    if (!entry || entry->row.state == KeptState::Kept || entry->fetch)
        return;
    if (entry->retry)
        entry->retry->stop();
    entry->tries = 0;
    entry->row.state = KeptState::Waiting;
    entry->row.problem.clear();
    entry->shown.problem.clear();
    save(*entry);
    schedule();
    changed();
}

void FetchWorker::remove(const QString &location)
{
    Entry *entry = find(location);
    if (!entry)
        return;
    // The transfer stops before its files are removed, and the entry goes last.
    stopFetch(*entry);
    dropFiles(*entry);
    erase(location);
    schedule();
    changed();
}

void FetchWorker::erase(const QString &location)
{
    // The database row goes even when no entry is listed.
    if (const QString problem = m_database.remove(location); !problem.isEmpty())
        sayOnce(problem);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto &entry) {
        return entry->row.location == location;
    });
    if (found == m_entries.end())
        return;
    // Entry holds the retry timer as a raw pointer, so it is deleted here by hand.
    delete (*found)->retry;
    m_entries.erase(found);
}

void FetchWorker::removeAll()
{
    // The locations are copied first, since remove() erases from m_entries as the loop would walk
    // it.
    QStringList locations;
    for (const auto &entry : m_entries)
        locations.append(entry->row.location);
    for (const QString &location : locations)
        remove(location);
}

void FetchWorker::forgetMissing(const QString &location)
{
    Entry *entry = find(location);
    if (!entry || entry->row.state != KeptState::Kept)
        return;
    // What was put there by hand is the person's; only the entry goes.
    erase(location);
    changed();
}

void FetchWorker::dropFiles(const Entry &entry)
{
    const QString path = finalPath(entry);
    // Another copy that writes it goes on; its list still holds it.
    if (!isFree(partPathOf(path)))
        return;
    // Removed only when no copy of the program writes the `.part` file.
    QFile::remove(path);
    QFile::remove(partPathOf(path));
    // The window's folder goes with its last episode.
    QDir(m_folder).rmdir(QFileInfo(entry.row.path).path());
}

void FetchWorker::sweepStrayParts()
{
    // A `.part` file of no listed episode (the program ended as it was
    // dropped) is removed, unless a copy of the program still writes it.
    QSet<QString> listed;
    for (const auto &entry : m_entries)
        listed.insert(partPathOf(finalPath(*entry)));
    QDirIterator files(m_folder, {QStringLiteral("*.part")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (listed.contains(path))
            continue;
        if (isFree(path)) {
            QFile::remove(path);
            qCInfo(lcOffline) << "removed" << path << "of no kept episode";
        }
    }
}

void FetchWorker::askSizes(quint64 question, const QStringList &locations)
{
    Transfers *network = transfers();
    if (!network) {
        // Still answers, with nothing known, so the question is never left open.
        emit sizes(question, 0, 0);
        return;
    }
    network->askSizes(locations, [this, question](int known, qint64 bytes) {
        emit sizes(question, known, bytes);
    });
}

void FetchWorker::end()
{
    m_ending = true;
    for (const auto &entry : m_entries)
        stopFetch(*entry);
}

void FetchWorker::save(const Entry &entry)
{
    if (const QString problem = m_database.put(entry.row); !problem.isEmpty())
        sayOnce(problem);
}

void FetchWorker::changed()
{
    // The first change in a burst fixes the publish time: changes at 0, 100 and 240 ms yield one
    // publish at 250 ms.
    if (!m_publish.isActive())
        m_publish.start();
}

void FetchWorker::publish()
{
    KeptItems list;
    list.reserve(qsizetype(m_entries.size()));
    for (const auto &entry : m_entries) {
        // Written in place, so done and total from progress reports persist between lists.
        KeptItem &item = entry->shown;
        const KeptRow &row = entry->row;
        item.location = row.location;
        item.window = row.window;
        item.index = row.index;
        item.path = row.path;
        item.addedMs = row.addedMs;
        // Fetching is derived from a running Transfer and never stored in the row.
        item.state = entry->fetch ? KeptState::Fetching : row.state;
        if (!entry->fetch) {
            // While fetching, done and total come from progress reports; otherwise from the row
            // when Kept, else the `.part` size.
            item.done =
                row.state == KeptState::Kept ? row.total : sizeOf(partPathOf(finalPath(*entry)));
            item.total = row.total;
        }
        item.bytesPerSecond = entry->fetch ? entry->speed.bytesPerSecond() : 0;
        item.secondsLeft =
            entry->fetch && item.total >= 0 ? entry->speed.secondsFor(item.total - item.done) : -1;
        list.append(item);
    }
    // The folder may not be there yet: its disk is its nearest parent's.
    QDir existing(m_folder);
    // cdUp() fails at the root, so the loop always ends.
    while (!existing.exists() && existing.cdUp()) {
    }
    const QStorageInfo disk(existing.absolutePath());
    emit items(list, disk.isValid() ? disk.bytesAvailable() : -1);
}

void FetchWorker::sayOnce(const QString &line)
{
    // m_said grows by each distinct line for the worker's life.
    if (m_said.contains(line))
        return;
    m_said.insert(line);
    qCWarning(lcOffline).noquote() << line;
}

} // namespace offline
