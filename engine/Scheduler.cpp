#include "engine/Task.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
Scheduler* g_current = nullptr;
// A clock made of summed frame times drifts below the exact sum (120 frames
// of 1/60 s add up to a hair under 2 s); a wait due within this much of now
// counts as due.
constexpr double k_clock_slack = 1e-6;
}

Scheduler* Scheduler::current() { return g_current; }
void Scheduler::set_current(Scheduler* s) { g_current = s; }

Scheduler::~Scheduler() { destroy_all(); }

void Scheduler::destroy_all()
{
    while (!m_tasks.empty()) {
        auto it = m_tasks.begin();
        auto h = it->second.handle;
        m_tasks.erase(it);
        if (h)
            h.destroy();
    }
    m_timers.clear();
    m_posted.clear();
}

TaskId Scheduler::start(Node* owner, Task<> task, const void* group, StopWhenHidden policy)
{
    auto h = task.release();
    if (!h)
        return 0;
    if (!owner || owner->queued_for_removal()) {
        h.destroy();
        return 0;
    }
    TaskId id = m_next_task++;
    m_tasks.emplace(id, Entry { id, NodeRef(owner), group, policy, h });
    resume(Waiter { h, id });
    return id;
}

void Scheduler::stop(Node* owner, const void* group)
{
    std::vector<TaskId> ids;
    for (auto& [id, e] : m_tasks)
        if (e.owner.get() == owner && (!group || e.group == group))
            ids.push_back(id);
    for (TaskId id : ids)
        stop(id);
}

void Scheduler::stop(TaskId id)
{
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    it->second.cancelled = true;
    if (!on_stack(id))
        destroy_task(id);
    // Otherwise the task is running this very moment: it is destroyed as
    // soon as it suspends (see resume).
}

bool Scheduler::running(TaskId id) const
{
    auto it = m_tasks.find(id);
    return it != m_tasks.end() && !it->second.cancelled;
}

bool Scheduler::on_stack(TaskId id) const
{
    return std::find(m_stack.begin(), m_stack.end(), id) != m_stack.end();
}

void Scheduler::destroy_task(TaskId id)
{
    auto it = m_tasks.find(id);
    if (it == m_tasks.end())
        return;
    auto h = it->second.handle;
    m_tasks.erase(it);
    // Destroying the frame runs the awaiters' destructors, which unregister.
    if (h)
        h.destroy();
}

void Scheduler::resume(const Waiter& w)
{
    auto it = m_tasks.find(w.task);
    if (it == m_tasks.end() || it->second.cancelled)
        return;
    m_stack.push_back(w.task);
    auto h = w.h;   // the experimental handle's resume() is not const
    h.resume();
    m_stack.pop_back();
    it = m_tasks.find(w.task);
    if (it == m_tasks.end())
        return;
    auto& e = it->second;
    if (e.handle.done() && e.handle.promise().error) {
        try {
            std::rethrow_exception(e.handle.promise().error);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "task %llu failed: %s\n", static_cast<unsigned long long>(w.task), ex.what());
        } catch (...) {
            std::fprintf(stderr, "task %llu failed\n", static_cast<unsigned long long>(w.task));
        }
    }
    if (e.handle.done() || e.cancelled)
        destroy_task(w.task);
}

void Scheduler::reap()
{
    std::vector<TaskId> dead;
    for (auto& [id, e] : m_tasks) {
        if (on_stack(id))
            continue;
        Node* owner = e.owner.get();
        bool gone = !owner || owner->queued_for_removal();
        bool hidden = owner && e.hide_policy == StopWhenHidden::Yes && !owner->shown_in_tree();
        if (gone || hidden || e.cancelled || e.handle.done())
            dead.push_back(id);
    }
    for (TaskId id : dead)
        destroy_task(id);
}

Scheduler::TimerKey Scheduler::add_timer(double when, coro::coroutine_handle<> h)
{
    TimerKey key { when, m_seq++ };
    TaskId task = m_stack.empty() ? 0 : m_stack.back();
    m_timers.emplace(key, Waiter { h, task });
    return key;
}

void Scheduler::cancel_timer(const TimerKey& key) { m_timers.erase(key); }

uint64_t Scheduler::post(coro::coroutine_handle<> h, TaskId task)
{
    uint64_t key = m_seq++;
    m_posted.emplace(key, Waiter { h, task });
    return key;
}

void Scheduler::cancel_post(uint64_t key) { m_posted.erase(key); }

void Scheduler::tick(double now)
{
    m_now = std::max(m_now, now);
    reap();
    // Only what was registered before this tick runs in it, so a zero wait
    // lasts one frame and a loop of them cannot spin forever.
    uint64_t limit = m_seq;
    for (bool again = true; again;) {
        again = false;
        for (auto it = m_timers.begin(); it != m_timers.end() && it->first.when <= m_now + k_clock_slack; ++it) {
            if (it->first.seq >= limit)
                continue;
            Waiter w = it->second;
            m_timers.erase(it);
            resume(w);
            again = true;   // the map may have changed under us
            break;
        }
    }
    for (;;) {
        auto it = m_posted.begin();
        if (it == m_posted.end() || it->first >= limit)
            break;
        Waiter w = it->second;
        m_posted.erase(it);
        resume(w);
    }
    reap();
}

}   // namespace engine
