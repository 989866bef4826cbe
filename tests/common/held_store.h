#pragma once

#include "history/data_files.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <atomic>

namespace testing {

// The viewer's database held by this process, as another copy of the
// program holds it while it writes: its writers wait until it is let go
// (when this object goes). Readers still read.
class HeldStore
{
public:
    HeldStore() : m_name(QStringLiteral("held-store-%1").arg(++s_count)) {}
    ~HeldStore()
    {
        if (!QSqlDatabase::contains(m_name))
            return;
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    HeldStore(const HeldStore &) = delete;
    HeldStore &operator=(const HeldStore &) = delete;

    // Takes the database's write lock; whether it could.
    bool hold(const QString &folder = history::defaultFolder())
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(history::databasePath(folder));
        return database.open() && QSqlQuery(database).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }

private:
    inline static std::atomic<int> s_count{0};
    QString m_name;
};

} // namespace testing
