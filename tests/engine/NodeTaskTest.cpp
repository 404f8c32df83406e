/*
 * Checks how nodes are removed, ordered, cloned and shown, and how coroutine tasks live and die
 * with the node that owns them. The engine runs on a fake HTTP transport, and time passes through
 * engine.step(), which advances the timers, resumes waiting tasks and frees queued nodes, so tests
 * can name the exact frame in which something happens. Tasks write through pointers to counters in
 * the test, which stay readable after the task and its owner are gone.
 */
#include "tests/engine/DesignFakes.h"

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "engine/Task.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts lifecycle calls on its node.
struct Probe : ComponentOf<Probe> {
    std::string_view type_name() const override { return "Probe"; }
    int shown { 0 }, hidden { 0 }, awake { 0 }, destroyed { 0 };
    // The probe dies with its node, so a count that is read afterwards has to live outside it.
    int* destroyed_out { nullptr };
    void on_awake() override { ++awake; }
    void on_shown() override { ++shown; }
    void on_hidden() override { ++hidden; }
    void on_destroy() override
    {
        ++destroyed;
        if (destroyed_out)
            ++*destroyed_out;
    }
};

// Lives in a task's frame: shows when the frame is destroyed.
struct Counted {
    int* frames;
    explicit Counted(int* f)
        : frames(f)
    {
        ++*frames;
    }
    Counted(const Counted&) = delete;
    ~Counted() { --*frames; }
};

struct NodeTaskTest : ::testing::Test {
    // Declared before the engine, which is given pointers to the log and the transport, so both
    // are destroyed after it.
    fakes::Log log;
    fakes::Http http;
    Engine engine { Services { .http = &http, .log = &log }, AULA_SOURCE_DIR "/tests/assets" };
    Node root { "Root" };
    Scheduler& tasks() { return engine.tasks(); }
};

std::vector<std::string> names(const Node& n)
{
    std::vector<std::string> out;
    for (auto& c : n.children())
        out.push_back(c->name());
    return out;
}

// ---------------------------------------------------------------- nodes
TEST_F(NodeTaskTest, RemovalWaitsForTheEndOfTheFrame)
{
    Node* a = root.create_child("A");
    Node* b = a->create_child("B");
    NodeRef ra = a, rb = b;
    int destroyed = 0;
    b->add<Probe>()->destroyed_out = &destroyed;
    a->queue_free();
    // A second request for the same node changes nothing: B's probe is destroyed once.
    a->queue_free();
    EXPECT_TRUE(ra);
    EXPECT_TRUE(a->queued_for_removal());
    EXPECT_EQ(root.child_count(), 1u);
    engine.end_frame();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(ra.get(), nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(root.child_count(), 0u);
}

TEST_F(NodeTaskTest, SiblingOrder)
{
    for (auto n : { "A", "B", "C" })
        root.create_child(n);
    root.child(0)->bring_to_front();
    EXPECT_EQ(names(root), (std::vector<std::string> { "B", "C", "A" }));
    root.child(2)->set_sibling_index(0);
    EXPECT_EQ(names(root), (std::vector<std::string> { "A", "B", "C" }));
    // The index is the place after the move: A goes from 0 to 1 and B slips in front of it.
    root.child(0)->set_sibling_index(1);
    EXPECT_EQ(names(root), (std::vector<std::string> { "B", "A", "C" }));
    EXPECT_EQ(root.find_child("C")->sibling_index(), 2);
    // Moving under another parent; never under its own descendant.
    Node* a = root.find_child("A");
    Node* b = root.find_child("B");
    a->set_parent(b, 0);
    EXPECT_EQ(a->parent(), b);
    // A is now B's child, so this would make a loop; the call is refused and both stay put.
    b->set_parent(a);
    EXPECT_EQ(b->parent(), &root);
}

TEST_F(NodeTaskTest, CloneIsADeepIndependentCopy)
{
    Node* a = root.create_child("A");
    a->set_tag("peca");
    a->rect().anchored_position = { 5, 6 };
    a->add<Shape>()->set_fill({ 1, 2, 3, 4 });
    Node* hidden = a->create_child("Oculto");
    hidden->set_shown(false);
    hidden->create_child("Neto")->add<Text>()->set_text("oi");

    auto copy = a->clone();
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_EQ(copy->name(), "A");
    EXPECT_EQ(copy->tag(), "peca");
    EXPECT_EQ(copy->rect().anchored_position, (Vec2 { 5, 6 }));
    EXPECT_EQ(copy->get<Shape>()->fill(), (Color { 1, 2, 3, 4 }));
    EXPECT_EQ(copy->get<Shape>()->node(), copy.get());
    Node* ch = copy->find_child("Oculto");
    ASSERT_TRUE(ch);
    EXPECT_FALSE(ch->shown());
    auto* t = ch->find_child("Neto")->get<Text>();
    EXPECT_EQ(t->text(), "oi");
    t->set_text("tchau");
    EXPECT_EQ(hidden->find_child("Neto")->get<Text>()->text(), "oi");
    EXPECT_NE(copy->id(), a->id());
}

TEST_F(NodeTaskTest, ShownChangesReachTheShownDescendants)
{
    Node* a = root.create_child("A");
    Node* b = a->create_child("B");
    Node* c = a->create_child("C");
    c->set_shown(false);
    auto* pa = a->add<Probe>();
    auto* pb = b->add<Probe>();
    auto* pc = c->add<Probe>();
    root.awaken_tree();
    // Awakening reaches hidden C as well. It does not count as being shown, so the single on_shown
    // calls below come from set_shown.
    EXPECT_EQ(pa->awake + pb->awake + pc->awake, 3);
    root.awaken_tree();   // once only
    EXPECT_EQ(pa->awake, 1);

    a->set_shown(false);
    EXPECT_FALSE(b->shown_in_tree());
    EXPECT_TRUE(b->shown());
    EXPECT_EQ(pa->hidden, 1);
    EXPECT_EQ(pb->hidden, 1);
    EXPECT_EQ(pc->hidden, 0);   // was hidden already
    // Showing C under a hidden parent changes nothing in the tree.
    c->set_shown(true);
    EXPECT_EQ(pc->shown, 0);
    a->set_shown(true);
    EXPECT_EQ(pa->shown, 1);
    EXPECT_EQ(pb->shown, 1);
    EXPECT_EQ(pc->shown, 1);
    EXPECT_TRUE(c->shown_in_tree());
    // A component added to an awake tree is awakened and told at once.
    auto* late = b->add<Probe>();
    EXPECT_EQ(late->awake, 1);
    EXPECT_EQ(late->shown, 1);
}

// ---------------------------------------------------------------- tasks
Task<> wait_then(double s, int* done, int* frames)
{
    // Sits in the coroutine frame, so frames returns to zero whether the body finishes or is
    // destroyed during the wait.
    Counted c(frames);
    co_await wait_seconds(s);
    ++*done;
}

TEST_F(NodeTaskTest, AWaitEndsExactlyOnTime)
{
    int done = 0, frames = 0;
    engine.start(&root, wait_then(2.0, &done, &frames));
    // start() runs the body up to its first wait, so the timer is there before any step.
    EXPECT_EQ(tasks().timer_count(), 1u);
    engine.step(1.999);
    EXPECT_EQ(done, 0);
    engine.step(0.001);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(tasks().task_count(), 0u);

    // At frames of 1/60 s: nothing in frame 119, done in frame 120.
    engine.start(&root, wait_then(2.0, &done, &frames));
    // 1/60 has no exact binary value, so 120 steps need not add up to exactly 2. The wait still
    // has to end in frame 120 and not one later.
    for (int i = 0; i < 119; ++i)
        engine.step(1.0 / 60);
    EXPECT_EQ(done, 1);
    engine.step(1.0 / 60);
    EXPECT_EQ(done, 2);
}

Task<int> inner(int x)
{
    co_await wait_seconds(1);
    co_return x * 2;
}

Task<> outer(int* out)
{
    int a = co_await inner(3);
    co_await next_frame();
    int b = co_await inner(a);
    *out = b;
}

TEST_F(NodeTaskTest, NestedTasksReturnValues)
{
    int out = 0;
    engine.start(&root, outer(&out));
    // Ends the first inner wait, so a is 3 * 2 = 6 and outer waits for the next frame.
    engine.step(1);
    // Passes next_frame() without using time; the second wait starts here and needs a full second,
    // given below in two halves. The result is 6 * 2 = 12.
    engine.step(0);
    EXPECT_EQ(out, 0);
    engine.step(0.5);
    EXPECT_EQ(out, 0);
    engine.step(0.5);
    EXPECT_EQ(out, 12);
}

TEST_F(NodeTaskTest, ATaskDiesWithItsOwnerNode)
{
    int done = 0, frames = 0, out = 0;
    Node* owner = root.create_child("Owner");
    engine.start(owner, wait_then(1, &done, &frames));
    engine.start(owner, outer(&out));
    // inner is awaited by outer and is not counted as a task of its own, but its wait is a timer.
    EXPECT_EQ(tasks().task_count(), 2u);
    EXPECT_EQ(tasks().timer_count(), 2u);
    EXPECT_EQ(frames, 1);
    owner->queue_free();
    engine.step(0.5);
    EXPECT_EQ(tasks().task_count(), 0u);
    EXPECT_EQ(tasks().timer_count(), 0u);
    EXPECT_EQ(frames, 0);
    engine.step(5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(out, 0);
    // A task started on a node that is on its way out never runs.
    Node* dying = root.create_child("Dying");
    dying->queue_free();
    EXPECT_EQ(engine.start(dying, wait_then(1, &done, &frames)), 0u);
    EXPECT_EQ(frames, 0);
}

TEST_F(NodeTaskTest, StopWhenHiddenEndsTheTaskWhenTheOwnerHides)
{
    int done = 0, frames = 0;
    Node* owner = root.create_child("Owner");
    engine.start(owner, wait_then(1, &done, &frames), nullptr, StopWhenHidden::Yes);
    engine.start(owner, wait_then(1, &done, &frames), nullptr, StopWhenHidden::No);
    // Hides the owner through its parent; its own flag stays on.
    root.set_shown(false);
    engine.step(0.1);
    EXPECT_EQ(tasks().task_count(), 1u);
    EXPECT_EQ(frames, 1);
    engine.step(1);
    EXPECT_EQ(done, 1);
}

Task<> stops_itself(Scheduler& s, TaskId* id, int* after)
{
    // The id is written by the test once start() returns, so the task waits a frame before it
    // reads it.
    co_await next_frame();
    // stop() does not cut the body short: it runs on to the next co_await, leaves no timer there
    // and is not resumed.
    s.stop(*id);
    co_await wait_seconds(1);
    ++*after;
}

Task<> stops_group(Scheduler& s, Node* owner, int* after)
{
    // The task is in this group itself, so it stops itself while start() is still running it.
    s.stop(owner, &s);
    co_await next_frame();
    ++*after;
}

TEST_F(NodeTaskTest, StopFromInsideTheRunningTask)
{
    int after = 0, done = 0, frames = 0;
    TaskId id = 0;
    id = engine.start(&root, stops_itself(tasks(), &id, &after));
    engine.step(0);
    EXPECT_FALSE(tasks().running(id));
    EXPECT_EQ(tasks().timer_count(), 0u);
    engine.step(2);
    EXPECT_EQ(after, 0);

    // Stopping one group leaves the owner's other tasks alone.
    engine.start(&root, wait_then(1, &done, &frames));
    engine.start(&root, stops_group(tasks(), &root, &after), &tasks());
    engine.step(1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tasks().task_count(), 0u);
}

HttpReply reply(std::string body)
{
    HttpReply r;
    r.status = 200;
    r.body = std::move(body);
    return r;
}

// Fetches `url` through the transport and withdraws the request if it dies first.
Task<> fetch(Http& http, std::string url, std::string* got, int* frames)
{
    Counted c(frames);
    // Lives in the frame, where both callbacks reach it: the first stores the id and the second
    // withdraws that request.
    Http::RequestId id = 0;
    HttpReply r = co_await WaitResult<HttpReply>(
        [&](WaitResult<HttpReply>::Deliver deliver) { id = http.get(url, std::move(deliver)); },
        [&] { http.cancel(id); });
    *got = r.body;
}

TEST_F(NodeTaskTest, APendingRequestIsWithdrawnWhenItsOwnerGoes)
{
    std::string got;
    int frames = 0;
    Node* owner = root.create_child("Owner");
    engine.start(owner, fetch(http, "http://127.0.0.1/a", &got, &frames));
    EXPECT_EQ(http.pending(), 1u);
    EXPECT_EQ(http.first_url(), "http://127.0.0.1/a");
    engine.step(1);
    owner->queue_free();
    engine.step(1);
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(got, "");

    // Answered, the value arrives in the frame that polls it.
    engine.start(&root, fetch(http, "http://127.0.0.1/b", &got, &frames));
    http.answer(reply("ok"));
    EXPECT_EQ(got, "");
    engine.step(1.0 / 60);
    EXPECT_EQ(got, "ok");
    EXPECT_EQ(frames, 0);

    // An answer that comes after its waiter died is dropped.
    Node* other = root.create_child("Other");
    engine.start(other, fetch(http, "http://127.0.0.1/c", &got, &frames));
    http.answer(reply("late"));
    // Without this the reply would still be in the transport when the owner goes, and the test
    // would repeat the withdrawal case above.
    http.poll();   // delivered, not yet resumed
    other->queue_free();
    engine.step(1.0 / 60);
    EXPECT_EQ(got, "ok");
    EXPECT_EQ(frames, 0);
}

TEST_F(NodeTaskTest, TasksOfAClosedScreenDie)
{
    int done = 0, frames = 0;
    ASSERT_TRUE(engine.screens().load_additive("Sample"));
    Node* r = engine.screens().root_of("Sample");
    // The task belongs to a node inside the screen, not to its root, so unloading has to reach
    // descendants.
    engine.start(r->find_descendant("Painel"), wait_then(1, &done, &frames));
    engine.screens().unload("Sample");
    engine.step(0.1);
    EXPECT_EQ(tasks().task_count(), 0u);
    EXPECT_EQ(tasks().timer_count(), 0u);
    EXPECT_EQ(frames, 0);
}

}   // namespace
