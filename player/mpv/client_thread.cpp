#include "client_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace player {
namespace {

// Started with its first job; at the end of the process it runs the jobs
// still given and is joined, so that nothing it holds outlives the process.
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

    bool finish(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, limit, [this] { return m_jobs.empty() && !m_working; });
    }

    void run(std::function<void()> job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { serve(); });
        m_wake.notify_all();
    }

private:
    void serve()
    {
        pthread_setname_np(pthread_self(), "mpv client");
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // ending, with nothing left to do
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_working = true;
            lock.unlock();
            job();
            job = nullptr; // what it held goes here, not under the lock
            lock.lock();
            m_working = false;
            if (m_jobs.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_working = false;
    bool m_ending = false;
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

bool finishClientJobs(std::chrono::milliseconds limit)
{
    return clientThread().finish(limit);
}

} // namespace player
