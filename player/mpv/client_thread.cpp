#include "client_thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace player {
namespace {

class ClientThread
{
public:
    ~ClientThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void run(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_given;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
        m_wake.notify_all();
    }

    bool isCurrent() const { return std::this_thread::get_id() == m_id.load(); }

    void finish()
    {
        std::unique_lock lock(m_mutex);
        const quint64 target = m_given;
        m_done.wait(lock, [&] { return m_finished >= target; });
    }

private:
    using quint64 = unsigned long long;

    void serve()
    {
        pthread_setname_np(pthread_self(), "mpv client");
        m_id = std::this_thread::get_id();
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // ending, with nothing left to do
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            job = nullptr; // what it held goes here, not under the lock
            lock.lock();
            ++m_finished;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    quint64 m_given = 0;
    quint64 m_finished = 0;
    bool m_ending = false;
    std::atomic<std::thread::id> m_id;
    std::thread m_thread;
};

ClientThread &clientThread()
{
    static ClientThread thread;
    return thread;
}

} // namespace

void runOnClientThread(std::function<void()> job)
{
    clientThread().run(std::move(job));
}

bool isClientThread()
{
    return clientThread().isCurrent();
}

void finishClientJobs()
{
    clientThread().finish();
}

} // namespace player
