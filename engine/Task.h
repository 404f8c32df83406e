// Timed tasks: C++20 coroutines resumed by the engine on the main thread.
//
// Sections: Task<T> · Scheduler · awaiters (seconds, next frame, posted result)
//
// Guarantee: once a task's owner node is gone (or the task is stopped), the
// task's frame is destroyed and its continuation never runs. Every awaiter
// unregisters itself when destroyed, so a pending wait leaves the scheduler
// and a pending request leaves its transport.
#pragma once

#include "engine/Node.h"

#include "engine/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class Scheduler;

// ---------------------------------------------------------------- Task<T>
namespace detail {
struct PromiseBase {
    coro::coroutine_handle<> continuation;
    std::exception_ptr error;
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template<class P> coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> h) noexcept
        {
            auto c = h.promise().continuation;
            return c ? c : coro::noop_coroutine();
        }
        void await_resume() noexcept { }
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }
};

// What a finished task hands its awaiter: a value, or nothing for Task<void>.
template<class T> struct Result {
    std::optional<T> value;
    template<class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T take() { return std::move(*value); }
};
template<> struct Result<void> {
    void return_void() { }
    void take() { }
};
}

template<class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseBase, detail::Result<T> {
        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h)
        : m_h(h)
    {
    }
    Task(Task&& o) noexcept
        : m_h(std::exchange(o.m_h, {}))
    {
    }
    Task& operator=(Task&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    bool await_ready() const noexcept { return !m_h || m_h.done(); }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> parent) noexcept
    {
        m_h.promise().continuation = parent;
        return m_h;
    }
    T await_resume()
    {
        if (m_h.promise().error)
            std::rethrow_exception(m_h.promise().error);
        return m_h.promise().take();
    }

    Handle handle() const { return m_h; }
    Handle release() { return std::exchange(m_h, {}); }

private:
    void reset()
    {
        if (m_h)
            m_h.destroy();
        m_h = {};
    }
    Handle m_h;
};

// ---------------------------------------------------------------- Scheduler
using TaskId = uint64_t;

enum class StopWhenHidden {
    No,
    Yes,
};

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Starts a task owned by `owner`; it runs at once up to its first wait.
    // `group` lets an owner stop a subset of its tasks (one controller's).
    // With StopWhenHidden::Yes the task also dies when the owner is hidden.
    TaskId start(Node* owner, Task<> task, const void* group = nullptr, StopWhenHidden = StopWhenHidden::No);
    // Stops the tasks of `owner` (of one group when `group` is set).
    void stop(Node* owner, const void* group = nullptr);
    void stop(TaskId);
    bool running(TaskId) const;
    size_t task_count() const { return m_tasks.size(); }
    size_t timer_count() const { return m_timers.size(); }
    // Clock time of the earliest pending wait (none without waits); the app
    // window sleeps until then.
    std::optional<double> next_due() const
    {
        if (m_timers.empty())
            return std::nullopt;
        return m_timers.begin()->first.when;
    }
    bool has_posted() const { return !m_posted.empty(); }

    double now() const { return m_now; }
    // One frame: the clock moves to `now`, dead owners' tasks are destroyed,
    // then due timers, next-frame waiters and posted results resume.
    void tick(double now);
    void destroy_all();
    // Destroys the tasks whose owner is gone (or hidden, by their policy).
    void reap();

    // For awaiters. Each registration belongs to the task running now.
    struct TimerKey {
        double when;
        uint64_t seq;
        auto operator<=>(const TimerKey&) const = default;
    };
    TimerKey add_timer(double when, coro::coroutine_handle<> h);
    void cancel_timer(const TimerKey&);
    // A result that arrived (on the main thread): the waiter resumes in the
    // next tick. Returns a key for cancelling.
    uint64_t post(coro::coroutine_handle<> h, TaskId task);
    TaskId current_task() const { return m_stack.empty() ? 0 : m_stack.back(); }
    void cancel_post(uint64_t key);

    static Scheduler* current();   // the scheduler of the running engine
    static void set_current(Scheduler*);

private:
    struct Entry {
        TaskId id;
        NodeRef owner;
        const void* group;
        StopWhenHidden hide_policy;
        Task<>::Handle handle;
        bool cancelled { false };
    };
    struct Waiter {
        coro::coroutine_handle<> h;
        TaskId task;
    };
    void resume(const Waiter&);
    void destroy_task(TaskId);
    bool on_stack(TaskId) const;

    double m_now { 0 };
    uint64_t m_seq { 1 };
    TaskId m_next_task { 1 };
    std::map<TaskId, Entry> m_tasks;
    std::map<TimerKey, Waiter> m_timers;
    std::map<uint64_t, Waiter> m_posted;
    std::vector<TaskId> m_stack;   // tasks being resumed right now, innermost last
};

// ---------------------------------------------------------------- awaiters
// co_await wait_seconds(2.0): resumes on the first frame at or after now + s.
class WaitSeconds {
public:
    explicit WaitSeconds(double seconds, Scheduler* s = nullptr)
        : m_seconds(seconds)
        , m_s(s ? s : Scheduler::current())
    {
    }
    WaitSeconds(const WaitSeconds&) = delete;
    ~WaitSeconds()
    {
        if (m_key)
            m_s->cancel_timer(*m_key);
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h) { m_key = m_s->add_timer(m_s->now() + m_seconds, h); }
    void await_resume() { m_key.reset(); }

private:
    double m_seconds;
    Scheduler* m_s;
    std::optional<Scheduler::TimerKey> m_key;
};
inline WaitSeconds wait_seconds(double s) { return WaitSeconds(s); }

// co_await next_frame(): resumes in the next tick.
inline WaitSeconds next_frame() { return WaitSeconds(0); }

// Waits for a value delivered through a callback: start(deliver) is called at
// suspension with a function that hands the value over. `cancel` runs when the
// waiter dies before the value came (the request is withdrawn).
template<class T>
class WaitResult {
public:
    using Deliver = std::function<void(T)>;
    WaitResult(std::function<void(Deliver)> start, std::function<void()> cancel = {})
        : m_start(std::move(start))
        , m_cancel(std::move(cancel))
        , m_s(Scheduler::current())
        , m_alive(std::make_shared<bool>(true))
    {
    }
    WaitResult(const WaitResult&) = delete;
    ~WaitResult()
    {
        *m_alive = false;
        if (m_post)
            m_s->cancel_post(*m_post);
        if (m_waiting && !m_value && m_cancel)
            m_cancel();
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<> h)
    {
        m_waiting = true;
        auto alive = m_alive;
        TaskId task = m_s->current_task();
        m_start([this, alive, h, task](T v) {
            if (!*alive || m_value)
                return;
            m_value.emplace(std::move(v));
            m_post = m_s->post(h, task);
        });
    }
    T await_resume()
    {
        m_post.reset();
        m_waiting = false;
        return std::move(*m_value);
    }

private:
    std::function<void(Deliver)> m_start;
    std::function<void()> m_cancel;
    Scheduler* m_s;
    std::shared_ptr<bool> m_alive;
    std::optional<T> m_value;
    std::optional<uint64_t> m_post;
    bool m_waiting { false };
};

}   // namespace engine
