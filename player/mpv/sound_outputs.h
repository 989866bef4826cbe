#pragma once

// Which of mpv's sound outputs a core tries, in order. Each output tried
// where it cannot work writes to the terminal from its own library, past
// any logging of ours (PipeWire's client without its configuration, ALSA
// without a sound card, once per retry while the sound is lost), so only
// those that can work here are tried. PulseAudio's is always tried: it is
// silent when it finds no server, and reaches PipeWire's server too.

#include <QByteArray>
#include <QProcessEnvironment>
#include <array>

namespace player {

struct SoundSystem
{
    bool pipeWireServer = false; // a PipeWire server's socket is there
    bool soundCards = false;     // the kernel has ALSA sound cards
};

// mpv's "ao" option for this sound system.
QByteArray soundOutputs(const SoundSystem &system);

// What this machine has now: PIPEWIRE_REMOTE or $XDG_RUNTIME_DIR/pipewire-0,
// and /dev/snd/controlC*.
SoundSystem soundSystemHere();

// What the desktop's mixer shows beside a stream's names: its icon and its
// role. libmpv gives the icon its one client name ("Tafsir Videos"), where a
// mixer looks for an icon name, and through PulseAudio no role at all. The
// sound servers' client libraries read both from the process environment:
// libpulse each PULSE_PROP_<key> that the program does not set itself,
// libpipewire the properties in PIPEWIRE_PROPS, over the program's own.
struct EnvironmentEntry
{
    const char *name;
    const char *value;
};
inline constexpr std::array<EnvironmentEntry, 3> kSoundIdentity{{
    {"PULSE_PROP_application.icon_name", "tafsir-videos"},
    {"PULSE_PROP_media.role", "video"},
    {"PIPEWIRE_PROPS", "{ application.icon-name = \"tafsir-videos\" }"},
}};

// Puts the entries into this process's environment, each one the user has
// not set already. Call it before any thread starts: the environment is not
// safe to change while another thread may read it.
void announceSoundIdentity();

// The environment without the entries as announced, the user's own values
// kept: what a program started for another purpose (the web browser a link
// opens) is given, so that its sound is not taken for ours.
QProcessEnvironment withoutSoundIdentity(QProcessEnvironment environment);

} // namespace player
