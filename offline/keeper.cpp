/*
 * Gives the windows' thread a view of the kept episodes and forwards every request to a
 * FetchWorker on its own thread with queued calls. Results come back as signals: items() is stored
 * by take(), which rebuilds a location index and emits changed(), and sizes() answers are matched
 * to their callbacks by question number. Each request calls begin() first, so the worker's begin()
 * is queued ahead of it and reads the list before handling it. Destruction queues end(), ends the
 * thread and waits at most kThreadEndMs, leaving the thread behind when it cannot.
 */
#include "keeper.h"

#include "fetch_worker.h"
#include "logging.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <utility>

namespace offline {
namespace {

constexpr unsigned long kThreadEndMs = 1000;

// Set only by a destructor that gave up waiting; workLeftBehind() reads it.
std::atomic<bool> g_workLeft{false};

} // namespace

bool workLeftBehind()
{
    return g_workLeft.load();
}

QString defaultKeptFolder()
{
    // These are the person's files, not the program's state.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME falls back to ~/.local/share, as the XDG base directory
    // rules say.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/tafsir-videos/kept");
}

Keeper::Keeper(const QString &keptFolder, const QString &databasePath, MakeTransfers makeTransfers,
               QObject *parent)
    : QObject(parent), m_folder(keptFolder), m_thread(new QThread),
      m_worker(new FetchWorker(keptFolder, databasePath, std::move(makeTransfers)))
{
    // Needed for these types to cross threads in queued signals and calls.
    qRegisterMetaType<KeptItems>();
    qRegisterMetaType<QList<KeepOrder>>();
    m_thread->setObjectName(QStringLiteral("fetches"));
    // The worker is made without a parent and moved over; the thread's finished signal schedules
    // its deletion.
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &FetchWorker::items, this, &Keeper::take);
    connect(m_worker, &FetchWorker::sizes, this, [this](quint64 question, int known, qint64 bytes) {
        // take() removes the callback, so each is called once; an unknown question is ignored.
        if (const auto answer = m_questions.take(question))
            answer(known, bytes);
    });
    m_thread->start(QThread::LowPriority);
}

void Keeper::begin()
{
    // exchange returns the old value, so only the first call queues the worker's begin().
    if (std::exchange(m_begun, true))
        return;
    QMetaObject::invokeMethod(m_worker, &FetchWorker::begin, Qt::QueuedConnection);
}

Keeper::~Keeper()
{
    QMetaObject::invokeMethod(m_worker, &FetchWorker::end, Qt::QueuedConnection);
    m_thread->quit();
    if (m_thread->wait(kThreadEndMs)) {
        delete m_thread;
        return;
    }
    // A disk that will not answer costs a thread left to the end of the
    // process, not a program that will not end.
    g_workLeft = true;
    qCWarning(lcOffline) << "gave up waiting for the fetches to stop";
}

void Keeper::take(const KeptItems &items, qint64 roomLeft)
{
    m_items = items;
    m_roomLeft = roomLeft;
    // Maps each location to its position in m_items, rebuilt with every list.
    m_byLocation.clear();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_byLocation.insert(m_items[i].location, i);
    emit changed();
}

const KeptItem *Keeper::find(const QString &location) const
{
    // Looked up trimmed, so surrounding spaces in the location do not matter.
    const auto found = m_byLocation.constFind(location.trimmed());
    return found == m_byLocation.constEnd() ? nullptr : &m_items[*found];
}

QString Keeper::playableCopy(const QString &location)
{
    const KeptItem *item = find(location);
    if (!item || item->state != KeptState::Kept)
        return {};
    const QString path = QDir(m_folder).filePath(item->path);
    const QFileInfo file(path);
    // Playable only when the file is there and the size it was kept at.
    if (file.isFile() && file.size() == item->total)
        return path;
    qCWarning(lcOffline).noquote()
        << "the kept copy" << path
        << (file.exists() ? "is not the size it was kept at" : "is missing") << "- streaming it";
    const QString key = item->location;
    // Dropped locally at once, so find() misses it before the worker's next list arrives.
    m_items.removeAt(m_byLocation.value(key));
    take(KeptItems(m_items), m_roomLeft);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, key] { worker->forgetMissing(key); }, Qt::QueuedConnection);
    return {};
}

void Keeper::keep(const QList<Episode> &episodes)
{
    begin(); // a request that comes first reads the list first
    QList<KeepOrder> orders;
    for (const Episode &episode : episodes) {
        const QString location = locationOf(episode);
        if (location.isEmpty())
            continue;
        // Episodes whose location is empty are skipped, and nothing is sent when none remain.
        orders.append({location, windowNumber(episode.window), episode.index, keptPath(episode)});
    }
    if (orders.isEmpty())
        return;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, orders] { worker->keep(orders); }, Qt::QueuedConnection);
}

void Keeper::pause(const QString &location)
{
    begin();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, location] { worker->pause(location); }, Qt::QueuedConnection);
}

void Keeper::resume(const QString &location)
{
    begin();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, location] { worker->resume(location); },
        Qt::QueuedConnection);
}

void Keeper::remove(const QString &location)
{
    begin();
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, location] { worker->remove(location); },
        Qt::QueuedConnection);
}

void Keeper::removeAll()
{
    begin();
    QMetaObject::invokeMethod(m_worker, &FetchWorker::removeAll, Qt::QueuedConnection);
}

void Keeper::askSizes(const QList<Episode> &episodes,
                      std::function<void(int known, qint64 bytes)> answer)
{
    begin();
    QStringList locations;
    for (const Episode &episode : episodes) {
        if (const QString location = locationOf(episode); !location.isEmpty())
            locations.append(location);
    }
    // Numbers rise from 1 per keeper, so each answer finds its own callback.
    const quint64 question = ++m_lastQuestion;
    m_questions.insert(question, std::move(answer));
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, question, locations] { worker->askSizes(question, locations); },
        Qt::QueuedConnection);
}

std::optional<double> Keeper::progress() const
{
    qint64 done = 0;
    qint64 total = 0;
    for (const KeptItem &item : m_items) {
        // Only Fetching and Waiting items with a known positive total count; e.g. 50 of 100 and 0
        // of 300 give 50/400 = 0.125.
        if (item.state != KeptState::Fetching && item.state != KeptState::Waiting)
            continue;
        if (item.total > 0) {
            done += item.done;
            total += item.total;
        }
    }
    if (total <= 0)
        return std::nullopt;
    return double(done) / double(total);
}

} // namespace offline
