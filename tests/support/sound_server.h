#pragma once

// A sound server of a test's (or a benchmark's) own, with a null sink, in a
// private runtime folder: PulseAudio, or PipeWire as Debian's desktops run
// it (the PipeWire daemon, WirePlumber and pipewire-pulse, PulseAudio's
// replacement). start() points this process, and so every program it starts
// afterwards (players' engines, pactl, parec, a reference player), at it:
// PULSE_SERVER for PulseAudio's clients, PIPEWIRE_REMOTE for PipeWire's.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

namespace testing {

class SoundServer
{
public:
    enum class Kind { PulseAudio, PipeWire };

    static constexpr int kRate = 44100;
    static QString sinkName();
    // The kind TAFSIR_TEST_SOUND_SERVER names ("pulseaudio", "pipewire");
    // PulseAudio when it names none.
    static Kind kindFromEnvironment();
    static QString nameOf(Kind kind);

    explicit SoundServer(Kind kind = Kind::PulseAudio);
    ~SoundServer();
    Kind kind() const { return m_kind; }
    // Starts the server and waits until it answers with its null sink as the
    // default; false if it does not. May be called again after stop(), as a
    // restarted desktop server is.
    bool start();
    // Ends the server at once, as a crash or a desktop update does.
    void stop();

    // Exit status and standard output of a command.
    static std::pair<int, QByteArray> run(const QString &program, const QStringList &arguments);

private:
    bool startPulseAudio();
    bool startPipeWire();
    bool writePipeWireConfiguration() const;
    QProcess *launch(const QString &program, const QStringList &arguments);
    bool waitForSocket(const QString &path) const;
    bool waitUntilAnswering() const;

    Kind m_kind;
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_servers; // in the order started
};

} // namespace testing
