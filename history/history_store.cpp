#include "history_store.h"

#include "history_file.h"
#include "logging.h"

#include <QMetaObject>

namespace history {

HistoryStore::HistoryStore(const QString &path, std::function<bool(const QString &)> known,
                           QObject *parent)
    : QObject(parent), m_file(std::make_shared<HistoryFile>(path, std::move(known)))
{
    m_thread.setObjectName(QStringLiteral("history"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
    QMetaObject::invokeMethod(m_worker, [this, file = m_file] {
        const HistoryFile::Read read = file->read();
        if (!read.problem.isEmpty())
            qCWarning(lcHistory).noquote() << read.problem;
        QMetaObject::invokeMethod(this, [this, places = read.places] { takeRead(places); });
    });
}

HistoryStore::~HistoryStore()
{
    finish();
    m_thread.quit();
    m_thread.wait();
}

void HistoryStore::takeRead(const Places &places)
{
    // What was noted before the file was read stands over it.
    Places merged = places;
    for (const auto &[location, place] : std::exchange(m_changedBeforeRead, {})) {
        if (place)
            merged[location] = *place;
        else
            merged.erase(location);
    }
    m_book.setPlaces(std::move(merged));
    m_loaded = true;
    emit loaded();
    emit marksChanged();
}

void HistoryStore::note(const QString &location, Verdict verdict, double position)
{
    const bool wasWatched = m_book.isWatched(location);
    const bool hadPlace = m_book.positionOf(location).has_value();
    if (const auto now = m_book.note(location, verdict, position)) {
        m_unsaved[location] = *now;
        if (!m_loaded)
            m_changedBeforeRead[location] = *now;
        if (m_book.isWatched(location) != wasWatched ||
            m_book.positionOf(location).has_value() != hadPlace)
            emit marksChanged();
    }
}

void HistoryStore::forget(const QString &location)
{
    if (m_book.forget(location) || !m_loaded) {
        m_unsaved[location] = std::nullopt;
        if (!m_loaded)
            m_changedBeforeRead[location] = std::nullopt;
        emit marksChanged();
    }
}

void HistoryStore::save()
{
    if (m_unsaved.empty())
        return;
    QMetaObject::invokeMethod(
        m_worker, [this, file = m_file, changes = std::exchange(m_unsaved, {})] {
            const QString problem = file->write(changes);
            // Said once until a write goes through again.
            if (!problem.isEmpty() && !m_toldWriteFailed)
                qCWarning(lcHistory).noquote() << problem << "; places are not kept for now";
            m_toldWriteFailed = !problem.isEmpty();
            if (problem.isEmpty())
                return;
            // Tried again with the next save, as the book holds them then:
            // a note or a forget given since stands over what failed.
            QMetaObject::invokeMethod(this, [this, changes] {
                for (const auto &change : changes)
                    m_unsaved.try_emplace(change.first, m_book.recordOf(change.first));
            });
        });
}

void HistoryStore::finish()
{
    save();
    QMetaObject::invokeMethod(
        m_worker, [] {}, Qt::BlockingQueuedConnection);
}

} // namespace history
