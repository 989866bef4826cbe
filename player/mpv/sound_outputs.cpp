/*
 * Chooses mpv's sound outputs from what this machine has, and manages the environment entries that
 * name the player's sound to the mixer; withoutSoundIdentity strips, for launched programs, what
 * announceSoundIdentity added.
 */
#include "sound_outputs.h"

#include <QDir>
#include <QFileInfo>

namespace player {

QByteArray soundOutputs(const SoundSystem &system)
{
    QByteArray outputs;
    if (system.pipeWireServer)
        outputs += "pipewire,";
    // Pulse is always listed, so both found gives "pipewire,pulse,alsa" and neither gives "pulse".
    outputs += "pulse";
    if (system.soundCards)
        outputs += ",alsa";
    return outputs;
}

SoundSystem soundSystemHere()
{
    SoundSystem system;
    // A relative PIPEWIRE_REMOTE is looked for under XDG_RUNTIME_DIR; with that unset or empty, no
    // server is assumed.
    const QString remote = qEnvironmentVariable("PIPEWIRE_REMOTE", QStringLiteral("pipewire-0"));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    system.pipeWireServer = QFileInfo(remote).isAbsolute()
                                ? QFileInfo::exists(remote)
                                : !runtime.isEmpty() && QFileInfo::exists(runtime + u'/' + remote);
    system.soundCards = !QDir(QStringLiteral("/dev/snd"))
                             .entryList({QStringLiteral("controlC*")}, QDir::System)
                             .isEmpty();
    return system;
}

void announceSoundIdentity()
{
    for (const EnvironmentEntry &entry : kSoundIdentity) {
        if (!qEnvironmentVariableIsSet(entry.name))
            qputenv(entry.name, entry.value);
    }
}

QProcessEnvironment withoutSoundIdentity(QProcessEnvironment environment)
{
    for (const EnvironmentEntry &entry : kSoundIdentity) {
        const QString name = QString::fromLatin1(entry.name);
        // Only a value equal to the announced one is removed, so a user's own setting survives.
        if (environment.value(name) == QLatin1String(entry.value))
            environment.remove(name);
    }
    return environment;
}

} // namespace player
