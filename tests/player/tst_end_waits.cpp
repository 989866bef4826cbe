// The end of the process waits for the client thread and for the cores
// let go of, each at most as long as it is told: a job or a core that does
// not finish is reported, not waited for without end, and one that
// finishes later is still waited for the next time.

#include "player/mpv/client_thread.h"
#include "player/mpv/core_setup.h"
#include "player/mpv/mpv_handle.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <chrono>
#include <future>

using namespace std::chrono_literals;

class TestEndWaits : public QObject
{
    Q_OBJECT

private slots:
    void clientJobsAreWaitedForAtMostTheLimit();
    void coresAreWaitedForAtMostTheLimit();
};

void TestEndWaits::clientJobsAreWaitedForAtMostTheLimit()
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> done{0};
    player::runOnClientThread([released, &done] {
        released.wait();
        ++done;
    });
    player::runOnClientThread([&done] { ++done; }); // after the first
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!player::finishClientJobs(200ms));
    // Given up near its limit, never waiting for the job.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(done.load(), 0);
    release.set_value();
    QVERIFY(player::finishClientJobs(20s));
    QCOMPARE(done.load(), 2);
    // Nothing left: at once.
    QVERIFY(player::finishClientJobs(0ms));
}

void TestEndWaits::coresAreWaitedForAtMostTheLimit()
{
    player::MpvHandle core = player::makeMpvHandle();
    QVERIFY(core);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    player::releaseCore(std::move(core), [released] { released.wait(); });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!player::finishReleasingCores(200ms));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    release.set_value();
    QVERIFY(player::finishReleasingCores(20s));
    QVERIFY(player::finishReleasingCores(0ms));
}

QTEST_GUILESS_MAIN(TestEndWaits)
#include "tst_end_waits.moc"
