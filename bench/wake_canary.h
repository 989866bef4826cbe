#pragma once

// A small, fixed job woken at a steady rate beside the players: two threads
// of the benchmark hand a byte back and forth every 10 ms. What one hand-over
// costs in CPU time is what a wake-up costs on the machine at that moment;
// the work is the same in every round, so a round in which a player costs
// more can be told from a moment in which the machine charges more for the
// same work. It wakes 200 times a second, against a player's 600 to 900.

#include <atomic>
#include <thread>

namespace bench {

class WakeCanary
{
public:
    struct Reading
    {
        double cpuSeconds = 0; // of both threads so far
        double handOvers = 0;  // completed so far
    };

    WakeCanary();
    ~WakeCanary();
    WakeCanary(const WakeCanary &) = delete;
    WakeCanary &operator=(const WakeCanary &) = delete;

    Reading read() const;

    // The one running, for readings taken beside a player's; null if none.
    static const WakeCanary *running();

    // CPU microseconds per hand-over between two readings; 0 if none was made.
    static double microsPerHandOver(const Reading &from, const Reading &to);

private:
    void pace();
    void answer();

    int m_there[2] = {-1, -1};
    int m_back[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_pacerNs{0};
    std::atomic<long long> m_answererNs{0};
    std::atomic<long long> m_handOvers{0};
    std::thread m_pacer;
    std::thread m_answerer;
};

} // namespace bench
