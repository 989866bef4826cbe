/*
 * Keeps two threads trading one byte over two pipes: the pacer writes at each 10 ms step of
 * monotonic time and waits for the echo, and the answerer echoes it back. After each step, each
 * thread stores its own CPU time, and the pacer counts the rounds, so read() can sum them. Once
 * both threads run, the constructor publishes the object through a global pointer. The destructor
 * clears that pointer, joins the pacer, then closes the write end so the answerer's read returns
 * zero.
 */
#include "wake_canary.h"

#include <ctime>
#include <initializer_list>
#include <unistd.h>

namespace bench {
namespace {

constexpr long kPeriodNs = 10'000'000;

std::atomic<const WakeCanary *> g_running{nullptr};

long long threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (long long)now.tv_sec * 1'000'000'000 + now.tv_nsec;
}

} // namespace

WakeCanary::WakeCanary()
{
    // If a pipe fails, no thread starts and this object is never published.
    if (pipe(m_there) != 0 || pipe(m_back) != 0)
        return;
    m_answerer = std::thread([this] { answer(); });
    m_pacer = std::thread([this] { pace(); });
    g_running = this;
}

WakeCanary::~WakeCanary()
{
    g_running = nullptr;
    m_stop = true;
    if (m_pacer.joinable())
        m_pacer.join();
    // The end of the pipe ends the answerer.
    if (m_there[1] >= 0)
        close(m_there[1]);
    if (m_answerer.joinable())
        m_answerer.join();
    for (int fd : {m_there[0], m_back[0], m_back[1]}) {
        if (fd >= 0)
            close(fd);
    }
}

const WakeCanary *WakeCanary::running()
{
    return g_running;
}

WakeCanary::Reading WakeCanary::read() const
{
    return {double(m_pacerNs + m_answererNs) / 1e9, double(m_handOvers)};
}

double WakeCanary::microsPerHandOver(const Reading &from, const Reading &to)
{
    const double handOvers = to.handOvers - from.handOvers;
    // For example, 0.002 s over 100 hand-overs gives 20 microseconds each.
    return handOvers > 0 ? (to.cpuSeconds - from.cpuSeconds) * 1e6 / handOvers : 0;
}

void WakeCanary::pace()
{
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    char byte = 0;
    while (!m_stop) {
        // Absolute deadlines keep the rate steady: a late wake does not push the later ones back.
        next.tv_nsec += kPeriodNs;
        if (next.tv_nsec >= 1'000'000'000) {
            next.tv_nsec -= 1'000'000'000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        if (write(m_there[1], &byte, 1) != 1 || ::read(m_back[0], &byte, 1) != 1)
            break;
        ++m_handOvers;
        m_pacerNs = threadCpuNs();
    }
}

void WakeCanary::answer()
{
    char byte = 0;
    while (::read(m_there[0], &byte, 1) == 1) {
        if (write(m_back[1], &byte, 1) != 1)
            break;
        m_answererNs = threadCpuNs();
    }
}

} // namespace bench
