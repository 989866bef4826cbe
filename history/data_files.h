#pragma once

// Where the viewer's data lies on disk, and the moves that set a file
// aside: never over another file, so that nothing once kept is lost by a
// move. Blocking: called on the store's worker thread, or before any
// window exists.

#include <QString>
#include <QStringList>

namespace history {

// $XDG_STATE_HOME/tafsir-videos (~/.local/state/tafsir-videos by default).
QString defaultFolder();
// The database in `folder`.
QString databasePath(const QString &folder);
// The file of places that builds before the database wrote, imported once.
QString iniPath(const QString &folder);

// Makes `folder` if need be, for its owner alone; false when it cannot be.
bool makePrivateFolder(const QString &folder);

// Moves `path` to `path + suffix`, or the first of `-2`, `-3` ... after it
// that is free, never replacing a file; returns the name it took, empty
// when it could not be moved.
QString moveAside(const QString &path, const QString &suffix);
// Moves `from` to `to` unless `to` exists; an errno value, 0 when moved.
int moveWithoutReplacing(const QString &from, const QString &to);

// Held while a copy of the program makes, judges or sets aside the
// database in `folder`, so that no two do it at once: a lock on a file of
// its own there (viewer.db.lock). Waits a few seconds at most, then goes on
// without.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isHeld() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// The copies in `folder` that hold the viewer's places besides the
// database: set aside as damaged, imported, or not imported yet.
QStringList copiesBesideTheDatabase(const QString &folder);

} // namespace history
