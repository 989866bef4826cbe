#include "history_store.h"

#include "database_worker.h"
#include "logging.h"

#include <QDateTime>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <memory>

namespace history {

HistoryStore::HistoryStore(const QString &folder, QObject *parent)
    : QObject(parent), m_thread(new QThread), m_worker(new DatabaseWorker(folder))
{
    qRegisterMetaType<Places>();
    qRegisterMetaType<Changes>();
    m_thread->setObjectName(QStringLiteral("history"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &DatabaseWorker::records, this, &HistoryStore::takeRecords);
    connect(m_worker, &DatabaseWorker::writeFailed, this, &HistoryStore::takeFailure);
    m_thread->start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, &DatabaseWorker::open);
}

HistoryStore::~HistoryStore()
{
    finish();
    m_thread->quit();
    if (m_givenUp) {
        // Still writing: the thread ends once that write ends, if ever, and
        // goes with the process; this object no longer hears from it.
        return;
    }
    m_thread->wait();
    delete m_thread;
}

void HistoryStore::takeRecords(const Places &places, quint64 written)
{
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
    if (!m_loaded) {
        m_loaded = true;
        emit loaded();
    }
    emit marksChanged();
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
    const bool wasWatched = m_book.isWatched(location);
    const bool hadPlace = m_book.positionOf(location).has_value();
    const auto now = m_book.note(location, verdict, position, QDateTime::currentMSecsSinceEpoch());
    if (!now)
        return;
    m_unsaved[location] = *now;
    if (m_book.isWatched(location) != wasWatched ||
        m_book.positionOf(location).has_value() != hadPlace)
        emit marksChanged();
}

void HistoryStore::forget(const QString &location)
{
    // Before the read, the database may hold a record the book has not.
    if (m_book.forget(location) || !m_loaded) {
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

bool HistoryStore::finish(std::chrono::milliseconds limit)
{
    save();
    if (m_givenUp)
        return false;
    auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(m_worker, [done] { done->release(); });
    if (done->tryAcquire(1, int(limit.count())))
        return true;
    m_givenUp = true;
    qCWarning(lcHistory).nospace() << "gave up waiting for the last write of places after "
                                   << limit.count() << " ms; what it held is not kept";
    return false;
}

} // namespace history
