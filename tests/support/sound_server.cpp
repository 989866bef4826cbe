#include "sound_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QThread>

namespace testing {

namespace {

// How long a server has to answer on a loaded machine.
constexpr int kStartTimeout = 10000;

// The null sink as PipeWire makes it from its configuration: there from the
// daemon's start, and again after each restart.
constexpr char kPipeWireSink[] = R"(context.objects = [
    { factory = adapter
        args = {
            factory.name = support.null-audio-sink
            node.name = "%1"
            node.description = "Test sink"
            media.class = Audio/Sink
            audio.rate = %2
            audio.channels = 1
            audio.position = [ MONO ]
        }
    }
]
)";

} // namespace

QString SoundServer::sinkName()
{
    return QStringLiteral("tafsir_test");
}

SoundServer::Kind SoundServer::kindFromEnvironment()
{
    return qEnvironmentVariable("TAFSIR_TEST_SOUND_SERVER") == QLatin1String("pipewire")
               ? Kind::PipeWire
               : Kind::PulseAudio;
}

QString SoundServer::nameOf(Kind kind)
{
    return kind == Kind::PipeWire ? QStringLiteral("PipeWire") : QStringLiteral("PulseAudio");
}

SoundServer::SoundServer(Kind kind) : m_kind(kind) {}

SoundServer::~SoundServer()
{
    stop();
}

bool SoundServer::start()
{
    if (!m_runtime.isValid())
        return false;
    const bool started = m_kind == Kind::PipeWire ? startPipeWire() : startPulseAudio();
    if (!started) {
        stop();
        // What the servers said is the only trace of why they did not answer.
        for (const QFileInfo &log :
             QDir(m_runtime.path()).entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile file(log.filePath());
            if (file.open(QIODevice::ReadOnly))
                qWarning("%s:\n%s", qPrintable(log.fileName()),
                         file.readAll().right(4000).constData());
        }
    }
    return started;
}

void SoundServer::stop()
{
    // Last started first: the clients of the daemon before the daemon.
    while (!m_servers.empty()) {
        m_servers.back()->kill();
        m_servers.back()->waitForFinished();
        m_servers.pop_back();
    }
}

bool SoundServer::startPulseAudio()
{
    const QString socket = m_runtime.filePath(QStringLiteral("native"));
    QProcess *server =
        launch(QStringLiteral("pulseaudio"),
               {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                QStringLiteral("--disable-shm=yes"),
                QStringLiteral("--load=module-null-sink sink_name=%1 rate=%2 channels=1")
                    .arg(sinkName())
                    .arg(kRate),
                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1")
                    .arg(socket)});
    if (!server)
        return false;
    qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toLocal8Bit());
    return waitUntilAnswering();
}

bool SoundServer::startPipeWire()
{
    if (!writePipeWireConfiguration())
        return false;
    const QString socket = m_runtime.filePath(QStringLiteral("pipewire-0"));
    // A server that was stopped leaves its socket behind: the new one is
    // waited for, not the old file.
    QFile::remove(socket);
    QFile::remove(socket + QStringLiteral(".lock"));
    if (!launch(QStringLiteral("pipewire"), {}) || !waitForSocket(socket))
        return false;
    // The session manager links streams to the sink; pipewire-pulse serves
    // PulseAudio's clients (pactl and parec among them).
    if (!launch(QStringLiteral("wireplumber"), {}) || !launch(QStringLiteral("pipewire-pulse"), {}))
        return false;
    qputenv("PIPEWIRE_REMOTE", socket.toLocal8Bit());
    qputenv("PULSE_SERVER",
            "unix:" + m_runtime.filePath(QStringLiteral("pulse/native")).toLocal8Bit());
    return waitUntilAnswering();
}

bool SoundServer::writePipeWireConfiguration() const
{
    const QString folder = m_runtime.filePath(QStringLiteral("config/pipewire/pipewire.conf.d"));
    QFile sink(folder + QStringLiteral("/50-test-sink.conf"));
    return QDir().mkpath(folder) && sink.open(QIODevice::WriteOnly) &&
           sink.write(QString::fromLatin1(kPipeWireSink).arg(sinkName()).arg(kRate).toUtf8()) > 0;
}

QProcess *SoundServer::launch(const QString &program, const QStringList &arguments)
{
    // Everything the servers read and keep (configuration, the volumes
    // WirePlumber remembers, PulseAudio's cookie) stays in the runtime folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString runtime = m_runtime.path();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), runtime + QStringLiteral("/state"));
    environment.remove(QStringLiteral("PIPEWIRE_REMOTE"));
    environment.remove(QStringLiteral("PULSE_SERVER"));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // What they say goes to a file of each beside them: never to the test's
    // terminal, which some tests read, nor into a pipe nobody empties.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(
        m_runtime.filePath(QFileInfo(program).fileName() + QStringLiteral(".log")),
        QIODevice::Append);
    process->start(program, arguments);
    if (!process->waitForStarted())
        return nullptr;
    m_servers.push_back(std::move(process));
    return m_servers.back().get();
}

bool SoundServer::waitForSocket(const QString &path) const
{
    // Until it takes a connection: the file is there a moment before the
    // server listens on it.
    const QDeadlineTimer deadline(kStartTimeout);
    while (!deadline.hasExpired()) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool SoundServer::waitUntilAnswering() const
{
    // Asked again until it answers with the sink as its default (with
    // PipeWire, that is WirePlumber at work), or for ten seconds on a loaded
    // machine.
    const QByteArray wanted = "Default Sink: " + sinkName().toUtf8();
    const QDeadlineTimer deadline(kStartTimeout);
    while (!deadline.hasExpired()) {
        for (const auto &server : m_servers) {
            if (server->state() != QProcess::Running)
                return false;
        }
        const auto [status, output] = run(QStringLiteral("pactl"), {QStringLiteral("info")});
        if (status == 0 && output.contains(wanted))
            return true;
        QThread::msleep(50);
    }
    return false;
}

std::pair<int, QByteArray> SoundServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {-1, {}};
    return {process.exitCode(), process.readAllStandardOutput()};
}

} // namespace testing
