#include "data_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace history {
namespace {

const QString kDatabaseName = QStringLiteral("viewer.db");
const QString kIniName = QStringLiteral("places.ini");

} // namespace

QString defaultFolder()
{
    // As the XDG base directories have it: a relative XDG_STATE_HOME is ignored.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/tafsir-videos");
}

QString databasePath(const QString &folder)
{
    return folder + QLatin1Char('/') + kDatabaseName;
}

QString iniPath(const QString &folder)
{
    return folder + QLatin1Char('/') + kIniName;
}

bool makePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

int moveWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot rename without replacing: a second name,
    // which is never taken over an existing one, then the first goes.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    ::unlink(source.constData());
    return 0;
}

QString moveAside(const QString &path, const QString &suffix)
{
    for (int n = 1; n < 1000; ++n) {
        const QString aside = n == 1 ? path + suffix : path + suffix + QStringLiteral("-%1").arg(n);
        const int error = moveWithoutReplacing(path, aside);
        if (error == 0)
            return aside;
        if (error != EEXIST)
            return {};
    }
    return {};
}

FolderLock::FolderLock(const QString &folder)
{
    const QByteArray name = QFile::encodeName(databasePath(folder) + QStringLiteral(".lock"));
    m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    // Another copy holds it for the few milliseconds an open takes; a copy
    // stuck on a hung disk does not hold this one for good.
    for (int tries = 0; tries < 250; ++tries) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno != EWOULDBLOCK)
            return;
        ::usleep(20000);
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets the lock go
}

QStringList copiesBesideTheDatabase(const QString &folder)
{
    QStringList copies;
    const QDir dir(folder);
    const QStringList patterns = {kDatabaseName + QStringLiteral(".damaged*"), kIniName,
                                  kIniName + QStringLiteral(".damaged*"),
                                  kIniName + QStringLiteral(".imported*")};
    for (const QFileInfo &file :
         dir.entryInfoList(patterns, QDir::Files | QDir::Hidden, QDir::Name))
        copies.append(file.absoluteFilePath());
    return copies;
}

} // namespace history
