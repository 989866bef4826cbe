/*
 * Keeps an XDG_RUNTIME_DIR that is already set; otherwise uses a per-user folder under the temp
 * path, named from the passwd entry or the numeric uid.
 */
#include "runtime_folder.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

void settleRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t user = geteuid();
    const passwd *entry = getpwuid(user);
    const QString name =
        entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString::number(user);
    const QString folder = QDir::tempPath() + QStringLiteral("/runtime-") + name;
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700); // there already, or made now
    struct stat found = {};
    // lstat means a symlink fails S_ISDIR. The folder must also belong to the effective user and
    // have mode exactly 0700, or the variable stays unset.
    if (::lstat(path.constData(), &found) != 0 || !S_ISDIR(found.st_mode) || found.st_uid != user ||
        (found.st_mode & 0777) != 0700)
        return;
    qputenv("XDG_RUNTIME_DIR", path);
}

} // namespace app
