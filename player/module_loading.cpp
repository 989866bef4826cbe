#include "module_loading.h"

#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace player {
namespace {

struct FreeInfo
{
    void operator()(Dl_serinfo *info) const { std::free(info); }
};

// The folders the dynamic loader searches for the program's own libraries,
// in its order, with $ORIGIN already expanded. The module is opened by its
// full path: dlopen with a bare name searches the RUNPATH of its caller,
// which is not the program where a sanitizer's runtime stands between.
std::unique_ptr<Dl_serinfo, FreeInfo> searchPath()
{
    void *program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return nullptr;
    std::unique_ptr<Dl_serinfo, FreeInfo> info(
        static_cast<Dl_serinfo *>(std::malloc(size.dls_size)));
    if (!info)
        return nullptr;
    info->dls_size = size.dls_size;
    info->dls_cnt = size.dls_cnt;
    if (dlinfo(program, RTLD_DI_SERINFO, info.get()) != 0)
        return nullptr;
    return info;
}

} // namespace

void *loadModule(const char *fileName, QString *error)
{
    const auto folders = searchPath();
    if (!folders) {
        *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    for (unsigned i = 0; i < folders->dls_cnt; ++i) {
        const std::string folder = folders->dls_serpath[i].dls_name;
        // An empty entry would be the working folder: never a module's place.
        if (folder.empty())
            continue;
        const std::string path = folder + '/' + fileName;
        if (access(path.c_str(), R_OK) != 0)
            continue;
        if (void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return module;
        *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    *error = QStringLiteral("%1 is in none of the program's library folders")
                 .arg(QString::fromLatin1(fileName));
    return nullptr;
}

} // namespace player
