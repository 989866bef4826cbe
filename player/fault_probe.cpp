#include "fault_probe.h"

#include "logging.h"
#include "module_loading.h"
#include "network_probe.h"

#include <QUrl>
#include <dlfcn.h>

namespace player {
namespace {

// The module is loaded once, when the first location fails; a module that
// cannot be loaded is reported once and leaves mpv's own account of the
// failure.
MakeNetworkProbe *networkProbeMaker()
{
    static MakeNetworkProbe *const make = []() -> MakeNetworkProbe * {
        QString error;
        void *module = loadModule(kNetworkProbeModule, &error);
        auto *found = module
                          ? reinterpret_cast<MakeNetworkProbe *>(dlsym(module, kMakeNetworkProbe))
                          : nullptr;
        if (module && !found)
            error = QString::fromLocal8Bit(dlerror());
        if (!found)
            qCWarning(lcPlayer).noquote() << "cannot name why locations fail:" << error;
        return found;
    }();
    return make;
}

} // namespace

FaultProbe::FaultProbe(QObject *parent) : QObject(parent) {}

FaultProbe::~FaultProbe() = default;

void FaultProbe::start(const QString &location, const QString &certificateBundle)
{
    cancel();
    const QUrl url(location.trimmed());
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        emit named(Fault::None);
        return;
    }
    if (!m_probe) {
        if (MakeNetworkProbe *make = networkProbeMaker())
            m_probe.reset(make());
    }
    if (!m_probe) {
        emit named(Fault::None);
        return;
    }
    // The probe goes with this object, and no answer comes after it.
    m_probe->start(location.trimmed(), certificateBundle,
                   [this](Fault fault) { emit named(fault); });
}

void FaultProbe::cancel()
{
    if (m_probe)
        m_probe->cancel();
}

} // namespace player
