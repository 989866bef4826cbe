/*
 * Returns a factory that loads the transfers module and calls its exported maker. Nothing is
 * loaded until the factory is called. Each failure returns null; when the symbol is missing, the
 * reason is written to *error.
 */
#include "fetch_module.h"

#include "player/module_loading.h"

#include <dlfcn.h>

namespace app {

offline::MakeTransfers transfersFromTheModule()
{
    return [](QString *error) -> std::unique_ptr<offline::Transfers> {
        void *module = player::loadModule(offline::kTransfersModule, error);
        if (!module)
            return nullptr;
        auto *make = reinterpret_cast<offline::MakeTransfersFunction *>(
            dlsym(module, offline::kMakeTransfers));
        if (!make) {
            *error = QStringLiteral("%1 has no %2")
                         .arg(QLatin1String(offline::kTransfersModule),
                              QLatin1String(offline::kMakeTransfers));
            return nullptr;
        }
        // The returned unique_ptr takes ownership of what make() returns.
        return std::unique_ptr<offline::Transfers>(make());
    };
}

} // namespace app
