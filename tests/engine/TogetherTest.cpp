// Tasks side by side: their requests overlap, each reply reaches its own
// part whatever the order, one stopping part withdraws the others' requests.
#include "DesignFakes.h"

#include "engine/Engine.h"
#include "engine/Together.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

// Holds every request until the test answers it by address.
class HeldHttp : public Http {
public:
    RequestId get(const std::string& url, Done done) override
    {
        // Keyed by address, so the requests in flight at one time need different addresses.
        m_pending[url] = { m_next, std::move(done) };
        return m_next++;
    }
    void cancel(RequestId id) override
    {
        // An id that is no longer pending, such as one already answered, erases nothing.
        std::erase_if(m_pending, [id](const auto& p) { return p.second.id == id; });
    }
    void poll() override
    {
        // The list is moved out first because a reply resumes a task, which may send new requests
        // or lead to more answers while the loop runs.
        auto ready = std::move(m_ready);
        m_ready.clear();
        for (auto& [done, reply] : ready)
            done(std::move(reply));
    }
    void wait(double) override { }
    size_t pending() const override { return m_pending.size(); }
    void set_offline(bool) override { }
    bool offline() const override { return false; }

    // Queues the reply instead of delivering it: the waiting part resumes when poll() runs within
    // the next engine step. The request stops counting as pending right here.
    void answer(const std::string& url, std::string body)
    {
        auto it = m_pending.find(url);
        // A fatal check leaves this function before the missing entry is dereferenced.
        ASSERT_NE(it, m_pending.end()) << url;
        HttpReply r;
        r.status = 200;
        r.body = std::move(body);
        m_ready.emplace_back(std::move(it->second.done), std::move(r));
        m_pending.erase(it);
    }

private:
    struct Pending {
        RequestId id;
        Done done;
    };
    // Starts at 1, so the 0 that fetch() begins with matches no request.
    RequestId m_next { 1 };
    std::map<std::string, Pending> m_pending;
    std::vector<std::pair<Done, HttpReply>> m_ready;
};

// One part of a group: sends a request, stores the body in *got and asks the group to stop when
// the body equals stop_on; an empty stop_on means it does not ask. The strings are taken by value
// because the coroutine outlives the call that made it, and *got must outlive the coroutine.
Task<bool> fetch(Http& http, std::string url, std::string* got, std::string stop_on = "")
{
    Http::RequestId id = 0;
    // The first callback sends the request and the second withdraws it if the wait is abandoned.
    // Both capture locals by reference, which live in the coroutine frame while it is suspended.
    HttpReply r = co_await WaitResult<HttpReply>(
        [&](WaitResult<HttpReply>::Deliver deliver) { id = http.get(url, std::move(deliver)); },
        [&] { http.cancel(id); });
    *got = r.body;
    co_return !stop_on.empty() && r.body == stop_on;
}

Task<bool> at_once(bool stop, int* ran)
{
    ++*ran;
    co_return stop;
}

struct TogetherTest : ::testing::Test {
    // The log and the HTTP fake come before the engine, which keeps their addresses, so they
    // outlive it.
    fakes::Log log;
    HeldHttp http;
    Engine engine { Services { .http = &http, .log = &log }, AULA_SOURCE_DIR "/tests/assets" };
    Node root { "Root" };
    // Parts hold pointers to these strings, so the vector must not be resized while they run.
    std::vector<std::string> got = std::vector<std::string>(3);
    // Empty until the group ends; then true if a part stopped it, false if all ran to their end.
    std::optional<bool> result;

    Task<> run(std::vector<Task<bool>> parts)
    {
        Together all(std::move(parts));
        result = co_await all;
    }
    std::vector<Task<bool>> three(std::string stop_on = "")
    {
        std::vector<Task<bool>> parts;
        for (int i = 0; i < 3; ++i)
            parts.push_back(fetch(http, "u" + std::to_string(i), &got[static_cast<size_t>(i)], stop_on));
        return parts;
    }
};

TEST_F(TogetherTest, AllRequestsGoOutAtOnceAndRepliesInAnyOrderLandInTheirOwnPart)
{
    // start() runs the task up to its first wait, so the requests are out before any step.
    engine.start(&root, run(three()));
    EXPECT_EQ(http.pending(), 3u) << "every part is in flight before any reply";
    http.answer("u2", "c");
    http.answer("u0", "a");
    engine.step(1.0 / 60);
    EXPECT_FALSE(result) << "one part still runs";
    EXPECT_EQ(got, (std::vector<std::string> { "a", "", "c" }));
    http.answer("u1", "b");
    engine.step(1.0 / 60);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(got, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_EQ(engine.tasks().task_count(), 0u);
}

TEST_F(TogetherTest, AStoppingPartEndsTheWaitAndWithdrawsTheOthers)
{
    engine.start(&root, run(three("stop")));
    http.answer("u1", "stop");
    engine.step(1.0 / 60);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_EQ(http.pending(), 0u) << "the parts still waiting are withdrawn";
    // The withdrawn parts did not get past their wait, so their strings stay empty.
    EXPECT_EQ(got, (std::vector<std::string> { "", "stop", "" }));

    // Parts that end without waiting: the task goes on in the same frame,
    // and after a stopping one the rest never starts.
    int ran = 0;
    result.reset();
    std::vector<Task<bool>> parts;
    parts.push_back(at_once(false, &ran));
    parts.push_back(at_once(true, &ran));
    parts.push_back(at_once(false, &ran));
    engine.start(&root, run(std::move(parts)));
    // There is no step between start() and this check: the group ended inside the call.
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_EQ(ran, 2);
    result.reset();
    engine.start(&root, run({}));
    // An empty optional does not equal false, so this also proves that a group without parts
    // finishes.
    EXPECT_EQ(result, false);
}

TEST_F(TogetherTest, TheOwnersEndWithdrawsEveryPart)
{
    Node* owner = root.create_child("Owner");
    engine.start(owner, run(three()));
    http.answer("u0", "a");
    engine.step(1.0 / 60);
    EXPECT_EQ(http.pending(), 2u);
    // The free takes effect during the step. The task is then dropped rather than resumed, which
    // is why the result stays empty.
    owner->queue_free();
    engine.step(1.0 / 60);
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_FALSE(result);
    EXPECT_EQ(engine.tasks().task_count(), 0u);
}

}   // namespace
