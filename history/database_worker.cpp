#include "database_worker.h"

#include "logging.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace history {

namespace {

// A commit writes its pages to the journal, syncs them, and only then marks
// them written, in memory that no file event tells of: the database is
// looked at a while after the journal last changed, and once more later
// for a disk slow to sync.
constexpr int kLookAfterMs[] = {300, 3000};

} // namespace

DatabaseWorker::DatabaseWorker(const QString &folder)
    : m_database(folder), m_look(new QTimer(this)) // moves to the worker's thread with it
{
    m_look->setSingleShot(true);
    connect(m_look, &QTimer::timeout, this, [this] {
        lookAgain();
        const std::size_t done = std::size(kLookAfterMs) - --m_looksLeft;
        if (m_looksLeft > 0)
            m_look->start(kLookAfterMs[done]);
    });
}

// Goes on its own thread, where the connection was made.
DatabaseWorker::~DatabaseWorker() = default;

void DatabaseWorker::open()
{
    const Places places = m_database.open();
    emit records(places, m_written);
    emit settings(m_database.readSettings());
    watchTheJournal();
}

void DatabaseWorker::write(const Changes &changes, quint64 save)
{
    const QString problem = m_database.write(changes);
    // A newer build's database takes nothing: what this copy noted stands
    // over its rows in the book for the rest of the run.
    if (!m_database.isReadOnly())
        m_written = save;
    // Said once until a write goes through again.
    if (!problem.isEmpty() && !m_toldWriteFailed)
        qCWarning(lcHistory).noquote() << problem << "; places are not kept for now";
    m_toldWriteFailed = !problem.isEmpty();
    if (!problem.isEmpty())
        emit writeFailed(changes);
    lookAgain();
    watchTheJournal();
}

void DatabaseWorker::writeSetting(const QString &name, const QString &value)
{
    if (const QString problem = m_database.writeSetting(name, value); !problem.isEmpty())
        qCWarning(lcHistory).noquote()
            << problem << "; the setting" << name << "holds for this run only";
    watchTheJournal();
}

void DatabaseWorker::lookAgain()
{
    if (!m_database.changedElsewhere())
        return;
    if (const std::optional<Places> places = m_database.read())
        emit records(*places, m_written);
    emit settings(m_database.readSettings());
}

void DatabaseWorker::watchTheJournal()
{
    // Every copy's commit goes through the journal first; the file stays
    // while this copy holds the database open. Nothing is polled.
    const QString journal = m_database.path() + QStringLiteral("-wal");
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
            m_looksLeft = std::size(kLookAfterMs);
            m_look->start(kLookAfterMs[0]);
        });
    }
    if (!m_watcher->files().contains(journal) && QFileInfo::exists(journal))
        m_watcher->addPath(journal);
}

} // namespace history
