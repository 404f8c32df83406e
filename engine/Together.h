// Tasks side by side inside the task that awaits them.
//
//   std::vector<Task<bool>> parts = ...;
//   Together all(std::move(parts));
//   bool stopped = co_await all;
//
// Every part starts at once, up to its first wait, so their requests are in
// flight together; the awaiting task resumes when every part has ended, or as
// soon as one part returns true. The parts still running are then destroyed
// with the Together, which withdraws their requests. The parts run under the
// awaiting task: when its owner goes, they go with it.
#pragma once

#include "engine/Coroutine.h"
#include "engine/Task.h"

#include <exception>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

struct TogetherState {
    coro::coroutine_handle<> parent;
    size_t left { 0 };
    bool stopped { false };
    bool starting { false };   // the parts are being started from await_suspend
    std::exception_ptr error;

    bool finished() const { return left == 0 || stopped; }
};

// Awaits one part and tells the group; the last one (or a stopping one)
// hands control back to the awaiting task.
class TogetherPart {
public:
    struct promise_type {
        TogetherState* group { nullptr };
        TogetherPart get_return_object() { return TogetherPart(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept
            {
                TogetherState* g = h.promise().group;
                if (g->starting || !g->finished() || !g->parent)
                    return coro::noop_coroutine();
                return std::exchange(g->parent, {});
            }
            void await_resume() noexcept { }
        };
        Final final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception()
        {
            if (!group->error)
                group->error = std::current_exception();
            group->stopped = true;
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    explicit TogetherPart(Handle h)
        : m_h(h)
    {
    }
    TogetherPart(TogetherPart&& o) noexcept
        : m_h(std::exchange(o.m_h, {}))
    {
    }
    TogetherPart(const TogetherPart&) = delete;
    ~TogetherPart()
    {
        if (m_h)
            m_h.destroy();
    }
    Handle handle() const { return m_h; }

private:
    Handle m_h;
};

inline TogetherPart run_together_part(Task<bool> part, TogetherState* group)
{
    bool stop = co_await part;
    --group->left;
    if (stop)
        group->stopped = true;
}

}   // namespace detail

class Together {
public:
    explicit Together(std::vector<Task<bool>> parts)
        : m_parts(std::move(parts))
    {
    }
    Together(const Together&) = delete;

    bool await_ready() const noexcept { return m_parts.empty(); }
    bool await_suspend(coro::coroutine_handle<> parent)
    {
        m_state.parent = parent;
        m_state.left = m_parts.size();
        m_state.starting = true;
        m_runs.reserve(m_parts.size());
        for (auto& part : m_parts) {
            m_runs.push_back(detail::run_together_part(std::move(part), &m_state));
            m_runs.back().handle().promise().group = &m_state;
            m_runs.back().handle().resume();
            if (m_state.stopped)
                break;   // the rest never starts
        }
        m_parts.clear();
        m_state.starting = false;
        if (m_state.finished()) {
            m_state.parent = {};
            return false;   // everything ended at once: go on now
        }
        return true;
    }
    // True when a part stopped the group early.
    bool await_resume()
    {
        if (m_state.error)
            std::rethrow_exception(m_state.error);
        return m_state.stopped;
    }

private:
    std::vector<Task<bool>> m_parts;
    detail::TogetherState m_state;
    std::vector<detail::TogetherPart> m_runs;
};

}   // namespace engine
