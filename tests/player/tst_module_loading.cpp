// The program's own modules are found along its library search path, and
// one that is not there is named in the error rather than crashing.

#include "player/module_loading.h"
#include "player/network_probe.h"

#include <QTest>
#include <dlfcn.h>
#include <memory>

class TestModuleLoading : public QObject
{
    Q_OBJECT

private slots:
    void networkProbeModuleMakesAProbe()
    {
        QString error;
        void *module = player::loadModule(player::kNetworkProbeModule, &error);
        QVERIFY2(module, qPrintable(error));
        auto *make =
            reinterpret_cast<player::MakeNetworkProbe *>(dlsym(module, player::kMakeNetworkProbe));
        QVERIFY(make);
        std::unique_ptr<player::NetworkProbe> probe(make());
        QVERIFY(probe);
        // Only the maker is exported: the rest of the module is its own.
        QVERIFY(!dlsym(module, "_ZN6player17faultOfHttpStatusEi"));
    }

    void missingModuleIsNamed()
    {
        QString error;
        QCOMPARE(player::loadModule("libtafsir-no-such-module.so", &error), nullptr);
        QVERIFY2(error.contains("libtafsir-no-such-module.so"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestModuleLoading)
#include "tst_module_loading.moc"
