#include "history_store.h"

#include "database_worker.h"
#include "logging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>

namespace history {

namespace {

std::atomic<bool> g_workLeft{false};

std::chrono::milliseconds remainingOf(const QDeadlineTimer &deadline)
{
    return std::chrono::milliseconds(qMax<qint64>(0, deadline.remainingTime()));
}

} // namespace

bool workLeftBehind()
{
    return g_workLeft.load();
}

HistoryStore::HistoryStore(const QString &folder, QObject *parent)
    : QObject(parent), m_thread(new QThread), m_worker(new DatabaseWorker(folder))
{
    qRegisterMetaType<Places>();
    qRegisterMetaType<Changes>();
    qRegisterMetaType<Settings>();
    m_thread->setObjectName(QStringLiteral("history"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &DatabaseWorker::records, this, &HistoryStore::takeRecords);
    connect(m_worker, &DatabaseWorker::writeFailed, this, &HistoryStore::takeFailure);
    connect(m_worker, &DatabaseWorker::settings, this, &HistoryStore::takeSettings);
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, &DatabaseWorker::open);
}

HistoryStore::~HistoryStore()
{
    // One wait for all: the writes given before, and the worker's end
    // (closing the database syncs it).
    const QDeadlineTimer deadline(kLastWriteWait);
    if (saveAndWait(remainingOf(deadline))) {
        m_thread->quit();
        if (m_thread->wait(deadline)) {
            delete m_thread;
            return;
        }
    }
    // Still writing: the thread ends once that write ends, if ever, and goes
    // with the process; this object no longer hears from it.
    m_thread->quit();
    g_workLeft = true;
    qCWarning(lcHistory).nospace() << "gave up waiting for the last write of places after "
                                   << kLastWriteWait.count() << " ms; what it held is not kept";
}

void HistoryStore::takeRecords(const Places &places, quint64 written)
{
    if (!m_loaded) {
        takeFirstRecords(places);
        return;
    }
    // What this copy changed and the database does not hold yet stands
    // over its rows: a note or a forget given since they were read.
    Places merged = places;
    const auto standOver = [this, &merged](const QString &location) {
        if (const std::optional<Place> record = m_book.recordOf(location))
            merged[location] = *record;
        else
            merged.erase(location);
    };
    for (auto it = m_handed.begin(); it != m_handed.end();) {
        if (it->second <= written) {
            it = m_handed.erase(it);
        } else {
            standOver(it->first);
            ++it;
        }
    }
    for (const auto &change : m_unsaved)
        standOver(change.first);
    m_book.setPlaces(std::move(merged));
    emit marksChanged();
}

void HistoryStore::takeFirstRecords(const Places &places)
{
    // What was noted and forgotten before is noted and forgotten again, on
    // the records as they are: a note on an episode watched keeps it
    // watched.
    m_book.setPlaces(places);
    m_loaded = true;
    for (const Early &early : std::exchange(m_early, {})) {
        if (early.verdict)
            note(early.location, *early.verdict, early.position, early.atMs);
        else
            forget(early.location);
    }
    emit loaded();
    emit marksChanged();
}

QString HistoryStore::setting(const QString &name) const
{
    const auto found = m_settings.find(name);
    return found == m_settings.end() ? QString() : found->second;
}

void HistoryStore::setSetting(const QString &name, const QString &value)
{
    m_settings[name] = value;
    m_setHere[name] = value;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, name, value] { worker->writeSetting(name, value); });
}

void HistoryStore::takeSettings(const Settings &settings)
{
    // What this copy set in this run stands over what the database says.
    Settings merged = settings;
    for (const auto &[name, value] : m_setHere)
        merged[name] = value;
    if (merged == m_settings)
        return;
    m_settings = std::move(merged);
    emit settingsChanged();
}

void HistoryStore::takeFailure(const Changes &changes)
{
    // Tried again with the next save, as the book holds them then: a note
    // or a forget given since stands over what failed.
    for (const auto &change : changes)
        m_unsaved.try_emplace(change.first, m_book.recordOf(change.first));
}

void HistoryStore::note(const QString &location, Verdict verdict, double position)
{
    note(location, verdict, position, QDateTime::currentMSecsSinceEpoch());
}

void HistoryStore::note(const QString &location, Verdict verdict, double position, qint64 atMs)
{
    if (!m_loaded) {
        if (verdict != Verdict::Nothing)
            m_early.push_back({location, verdict, position, atMs});
        return;
    }
    const bool wasWatched = m_book.isWatched(location);
    const bool hadPlace = m_book.positionOf(location).has_value();
    const auto now = m_book.note(location, verdict, position, atMs);
    if (!now)
        return;
    m_unsaved[location] = *now;
    if (m_book.isWatched(location) != wasWatched ||
        m_book.positionOf(location).has_value() != hadPlace)
        emit marksChanged();
}

void HistoryStore::forget(const QString &location)
{
    if (!m_loaded) {
        m_early.push_back({location, std::nullopt, 0.0, 0});
        return;
    }
    if (m_book.forget(location)) {
        m_unsaved[location] = std::nullopt;
        emit marksChanged();
    }
}

void HistoryStore::save()
{
    if (m_unsaved.empty())
        return;
    const quint64 number = ++m_saves;
    for (const auto &change : m_unsaved)
        m_handed[change.first] = number;
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, number, changes = std::exchange(m_unsaved, {})] {
                                  worker->write(changes, number);
                              });
}

bool HistoryStore::saveAndWait(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    if (!m_loaded) {
        // Noted before the database was read: noted on its records first,
        // which the worker has handed over once it has done what it was
        // given before.
        if (!waitForWorker(remainingOf(deadline)))
            return false;
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    save();
    return waitForWorker(remainingOf(deadline));
}

bool HistoryStore::waitForWorker(std::chrono::milliseconds limit)
{
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(m_worker, [done] { done->release(); });
    return done->tryAcquire(1, int(limit.count()));
}

} // namespace history
