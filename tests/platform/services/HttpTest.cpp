// The curl backend against a local HTTPS server on 127.0.0.1.
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Returns the folder that scripts/make-certs is asked to fill, or an empty path when the command
// fails. The suite later reads ca.crt, server.crt and server.key from such a folder.
fs::path make_certs(const std::string& name)
{
    // One folder per process: ctest runs the cases side by side.
    fs::path dir = fs::path(AULA_BINARY_DIR) / "test-certs" / (std::to_string(getpid()) + "-" + name);
    std::string command = std::string(AULA_SOURCE_DIR) + "/scripts/make-certs " + dir.string();
    if (std::system(command.c_str()) != 0)
        return {};
    return dir;
}

// A closed port: bound once, then released.
int closed_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    // sin_port stays 0, so bind() picks a free port, and getsockname() below reads back which one
    // it was.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The socket never listened, so once it is closed a connection to this port is refused at once
    // instead of timing out.
    close(fd);
    return ntohs(addr.sin_port);
}

// One TLS server and one plain server are shared by the whole suite, so their state is static.
// Handlers run on server threads while the test runs on its own, hence s_mutex around s_ports,
// s_held and s_release.
class HttpTest : public testing::Test {
protected:
    // The order matters: the certificates must exist before SSLServer loads them, the routes are
    // set before the listening thread starts, and each port is known before a test builds a URL.
    static void SetUpTestSuite()
    {
        s_certs = make_certs("server");
        s_other_ca = make_certs("other");
        ASSERT_FALSE(s_certs.empty());
        s_server = std::make_unique<httplib::SSLServer>(
            (s_certs / "server.crt").c_str(), (s_certs / "server.key").c_str());
        auto& server = *s_server;
        server.set_tcp_nodelay(true);
        // httplib closes a connection after this many requests. With the limit far above what a
        // test sends, a new client port in s_ports comes from the client's choice and not from the
        // server hanging up.
        server.set_keep_alive_max_count(1000);
        server.Get("/ok", [](const httplib::Request& req, httplib::Response& res) {
            seen(req);
            // The length is given because the text holds a zero byte: 4 + 1 + 9 = 14. Built from
            // the literal alone, the string would end after "body".
            res.set_content(std::string("body\0with zero", 14), "application/octet-stream");
        });
        server.Get("/missing", [](const httplib::Request& req, httplib::Response& res) {
            seen(req);
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // 3 MB, once with its length declared and once in chunks without.
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3u << 20, 'b'), "application/octet-stream");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // httplib calls this again and again with the number of bytes sent so far. 3 MB in
            // pieces of 64 KB takes 48 writes, and the 49th call sees the full offset and ends the
            // reply.
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= (3u << 20))
                    sink.done();
                else
                    sink.write(std::string(64u << 10, 'c').data(), 64u << 10);
                return true;
            });
        });
        // Ten bytes a quarter of a second apart.
        server.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset >= 10) {
                    sink.done();
                    return true;
                }
                // The first byte goes out at once and the other nine wait, so the reply lasts at
                // least 9 x 250 ms = 2.25 s while no planned gap comes near one second.
                if (offset > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                return sink.write("t", 1);
            });
        });
        // Counts the request as arrived, then blocks its worker thread until release_held().
        // Waiting gives up the mutex, so further requests can be counted meanwhile.
        server.Get("/hold", [](const httplib::Request& req, httplib::Response& res) {
            seen(req);
            std::unique_lock lock(s_mutex);
            ++s_held;
            // Tests and held handlers wait on the same condition variable for different things, so
            // everyone is woken and checks its own predicate.
            s_changed.notify_all();
            s_changed.wait(lock, [] { return s_release; });
            res.set_content("late", "text/plain");
        });
        // Binding here and listening in the thread means the port number is ready before the
        // thread exists. A failed bind gives a negative port, which the next line catches.
        s_port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(s_port, 0);
        s_thread = std::thread([] { s_server->listen_after_bind(); });

        // The same answer without TLS.
        s_plain = std::make_unique<httplib::Server>();
        // This server does answer /ok, so a failed plain http request shows the client refusing
        // the scheme, not a missing server.
        s_plain->Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("clear", "text/plain"); });
        s_plain_port = s_plain->bind_to_any_port("127.0.0.1");
        ASSERT_GT(s_plain_port, 0);
        s_plain_thread = std::thread([] { s_plain->listen_after_bind(); });
    }

    // Held handlers are let go first, as a blocked one would keep the server from finishing. Each
    // server is destroyed only after its thread is joined, because that thread is still inside
    // listen_after_bind().
    static void TearDownTestSuite()
    {
        release_held();
        s_server->stop();
        s_thread.join();
        s_server.reset();
        s_plain->stop();
        s_plain_thread.join();
        s_plain.reset();
        // With an error code, remove_all() reports a failed removal instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(s_certs, ec);
        fs::remove_all(s_other_ca, ec);
    }

    // s_release has to be lowered again here: the previous TearDown() left it raised, and /hold
    // would then answer immediately.
    void SetUp() override
    {
        std::lock_guard lock(s_mutex);
        s_ports.clear();
        s_release = false;
        s_held = 0;
    }

    // Also runs after a failed assertion, so a test that stops early does not leave handlers
    // blocked.
    void TearDown() override { release_held(); }

    // Notes the client's source port. Requests on one connection share it and the set drops
    // repeats, so s_ports.size() is the number of connections that reached the noting handlers.
    static void seen(const httplib::Request& req)
    {
        std::lock_guard lock(s_mutex);
        s_ports.insert(req.remote_port);
    }

    // The flag stays up until the next SetUp(), so /hold requests that arrive after this call are
    // answered without blocking.
    static void release_held()
    {
        std::lock_guard lock(s_mutex);
        s_release = true;
        s_changed.notify_all();
    }

    // Returns quietly after 20 s even when fewer requests have arrived; the checks after the call
    // have to notice that.
    static void wait_until_held(int count)
    {
        std::unique_lock lock(s_mutex);
        s_changed.wait_for(lock, std::chrono::seconds(20), [&] { return s_held >= count; });
    }

    static std::string url(const std::string& path) { return "https://127.0.0.1:" + std::to_string(s_port) + path; }
    static std::string ca() { return (s_certs / "ca.crt").string(); }

    // Serves the transport until `done` holds (bounded by the network waits).
    static void serve(engine::Http& http, const std::function<bool()>& done)
    {
        // `done` is tested before each round, so nothing is waited for once it holds. wait() only
        // lets time pass for the network; poll() is what runs the callbacks that make `done` true.
        for (int i = 0; i < 100 && !done(); ++i) {
            http.wait(1.0);
            http.poll();
        }
    }

    // Sends one request and drives the transport until its callback has filled `reply`. Without a
    // reply the test is marked as failed but goes on with a default HttpReply.
    static engine::HttpReply fetch(engine::Http& http, const std::string& address)
    {
        std::optional<engine::HttpReply> reply;
        http.get(address, [&](engine::HttpReply r) { reply = std::move(r); });
        serve(http, [&] { return reply.has_value(); });
        EXPECT_TRUE(reply.has_value()) << "no reply";
        return reply.value_or(engine::HttpReply {});
    }

    static inline fs::path s_certs, s_other_ca;
    static inline std::unique_ptr<httplib::SSLServer> s_server;
    static inline std::thread s_thread;
    static inline int s_port { 0 };
    static inline std::unique_ptr<httplib::Server> s_plain;
    static inline std::thread s_plain_thread;
    static inline int s_plain_port { 0 };
    // Guards s_ports, s_held and s_release, and is the mutex that s_changed waits with.
    static inline std::mutex s_mutex;
    static inline std::condition_variable s_changed;
    static inline std::set<int> s_ports;
    static inline int s_held { 0 };
    static inline bool s_release { false };
};

TEST_F(HttpTest, TellsAnswersFromNetworkFailures)
{
    struct Case {
        const char* what;
        std::string address;
        std::string ca_file;
        bool network_error;
        long status;
        std::string body;
    };
    // An answer from the server counts as success at network level whatever its status: the 404
    // keeps its status and body. The failures have status 0 and no body.
    const Case cases[] = {
        { "found", url("/ok"), ca(), false, 200, std::string("body\0with zero", 14) },
        { "HTTP error status", url("/missing"), ca(), false, 404, "not here" },
        { "refused", "https://127.0.0.1:" + std::to_string(closed_port()) + "/ok", ca(), true, 0, "" },
        { "unknown CA", url("/ok"), (s_other_ca / "ca.crt").string(), true, 0, "" },
        { "system CAs only", url("/ok"), "", true, 0, "" },
        { "not a web scheme", "file:///etc/hostname", ca(), true, 0, "" },
        { "plain http", "http://127.0.0.1:" + std::to_string(s_plain_port) + "/ok", ca(), true, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The CA file is fixed when the transport is made, so each case needs its own.
        auto http = platform::make_curl_http(c.ca_file);
        auto reply = fetch(*http, c.address);
        EXPECT_EQ(reply.network_error, c.network_error);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.body);
        // An error text is present exactly when the request failed at network level.
        EXPECT_EQ(reply.error.empty(), !c.network_error);
        EXPECT_EQ(http->pending(), 0u);
    }
}

TEST_F(HttpTest, AReplyBeyondItsCapFailsAtNetworkLevel)
{
    // Declared length (refused before reading) and chunks (cut while reading).
    struct Case {
        const char* path;
        size_t cap;
        bool fails;
    };
    // The cap itself is still allowed: 3145728 bytes pass with a cap of 3145728 and fail with
    // 3145727. The 1 MB cap stops the chunked reply about a third of the way.
    const Case cases[] = {
        { "/big", 3u << 20, false },
        { "/big", (3u << 20) - 1, true },
        { "/big-chunked", 3u << 20, false },
        { "/big-chunked", 1u << 20, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.cap));
        platform::HttpLimits limits;
        limits.max_body = c.cap;
        auto http = platform::make_curl_http(ca(), limits);
        auto reply = fetch(*http, url(c.path));
        EXPECT_EQ(reply.network_error, c.fails);
        // A reply over its cap delivers nothing, not even the part already read.
        EXPECT_EQ(reply.body.size(), c.fails ? 0 : 3u << 20);
        if (c.fails) {
            EXPECT_NE(reply.error.find("reply larger than"), std::string::npos) << reply.error;
        }
    }
}

TEST_F(HttpTest, ASlowTransferFinishesAndAStalledOneFails)
{
    // No progress for one second fails; the trickle takes over two.
    platform::HttpLimits limits;
    limits.stall_timeout_s = 1;
    auto http = platform::make_curl_http(ca(), limits);
    auto slow = fetch(*http, url("/trickle"));
    EXPECT_TRUE(slow.ok()) << slow.error;
    EXPECT_EQ(slow.body, std::string(10, 't'));

    // A server that never answers: failed long before the old 60 s, and
    // well inside this bounded wait.
    std::optional<engine::HttpReply> dead;
    // Nothing releases /hold before TearDown(), so only the stall timeout can end this request.
    http->get(url("/hold"), [&](engine::HttpReply r) { dead = std::move(r); });
    for (int i = 0; i < 10 && !dead; ++i) {
        http->wait(1.0);
        http->poll();
    }
    ASSERT_TRUE(dead) << "a stalled request is still waiting";
    EXPECT_TRUE(dead->network_error);
}

// fetch() waits for each reply before the next request starts, so the connection is idle and free
// for reuse every time.
TEST_F(HttpTest, RepeatedRequestsReuseOneConnection)
{
    auto http = platform::make_curl_http(ca());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fetch(*http, url("/ok")).ok());
    std::lock_guard lock(s_mutex);
    EXPECT_EQ(s_ports.size(), 1u);
}

TEST_F(HttpTest, RequestsOverlapOnAFewConnectionsThatStayInUse)
{
    auto http = platform::make_curl_http(ca());
    constexpr int k_requests = 8, k_per_host = 6;
    int answered = 0;
    // Counts only good replies with the expected body, so a failed request keeps the total below
    // k_requests.
    for (int i = 0; i < k_requests; ++i)
        http->get(url("/hold"), [&](engine::HttpReply r) { answered += r.ok() && r.body == "late"; });
    // Held by the server all at once: they are in flight side by side.
    wait_until_held(k_per_host);
    {
        // Nothing has called wait() or poll() since the requests were queued, so the transport has
        // to send them by itself. Six sit in the handler and the other two have not reached it.
        std::lock_guard lock(s_mutex);
        EXPECT_EQ(s_held, k_per_host) << "no more connections than the cap";
    }
    release_held();
    serve(*http, [&] { return answered == k_requests; });
    EXPECT_EQ(answered, k_requests);
    std::lock_guard lock(s_mutex);
    // Eight requests over six ports: the last two went out on connections freed by the first six.
    EXPECT_EQ(s_ports.size(), size_t(k_per_host)) << "the waiting requests reuse the same connections";
}

TEST_F(HttpTest, CancelledRequestNeverCallsBack)
{
    auto http = platform::make_curl_http(ca());
    bool cancelled_ran = false;
    auto id = http->get(url("/hold"), [&](engine::HttpReply) { cancelled_ran = true; });
    EXPECT_EQ(http->pending(), 1u);
    // Makes sure the server already has the request, so cancel() hits a running transfer and not a
    // queued one.
    wait_until_held(1);
    http->cancel(id);
    EXPECT_EQ(http->pending(), 0u);
    release_held();

    // A later request is served, and the cancelled one still stays silent.
    EXPECT_TRUE(fetch(*http, url("/ok")).ok());
    // One more short round gives a late callback the chance to show up before the checks.
    http->wait(0.05);
    http->poll();
    EXPECT_FALSE(cancelled_ran);
    EXPECT_EQ(http->pending(), 0u);
}

TEST_F(HttpTest, CancelledAtOnceNeverCallsBack)
{
    auto http = platform::make_curl_http(ca());
    bool ran = false;
    // Cancels with no wait in between, so the request may not even have started, unlike in the
    // test above.
    http->cancel(http->get(url("/missing"), [&](engine::HttpReply) { ran = true; }));
    EXPECT_TRUE(fetch(*http, url("/ok")).ok());
    EXPECT_FALSE(ran);
}

TEST_F(HttpTest, OfflineFailsNewAndRunningRequestsUntilBackOnline)
{
    auto http = platform::make_curl_http(ca());
    std::optional<engine::HttpReply> held;
    http->get(url("/hold"), [&](engine::HttpReply r) { held = std::move(r); });
    wait_until_held(1);

    http->set_offline(true);
    EXPECT_TRUE(http->offline());
    // The server is still holding the request, so only going offline can have ended it.
    serve(*http, [&] { return held.has_value(); });
    ASSERT_TRUE(held.has_value());
    EXPECT_TRUE(held->network_error);
    EXPECT_EQ(held->error, "offline");

    size_t before = 0;
    {
        // The count is copied under the lock and compared after the offline request: an unchanged
        // number means that no new connection reached a noting handler.
        std::lock_guard lock(s_mutex);
        before = s_ports.size();
    }
    auto reply = fetch(*http, url("/ok"));
    EXPECT_TRUE(reply.network_error);
    EXPECT_EQ(reply.error, "offline");
    {
        std::lock_guard lock(s_mutex);
        EXPECT_EQ(s_ports.size(), before) << "an offline request reached the server";
    }

    release_held();
    // The same object works again afterwards; going offline does not use it up.
    http->set_offline(false);
    EXPECT_TRUE(fetch(*http, url("/ok")).ok());
}

TEST_F(HttpTest, WaitReturnsWhenAReplyIsReady)
{
    auto http = platform::make_curl_http(ca());
    bool done = false;
    http->get(url("/ok"), [&](engine::HttpReply) { done = true; });
    // Bounded by the server, not by the 30 s asked for.
    auto start = std::chrono::steady_clock::now();
    http->wait(30);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // wait() returned because the reply was ready, yet `done` is still false until poll() hands it
    // over.
    EXPECT_FALSE(done) << "callbacks run only in poll()";
    http->poll();
    EXPECT_TRUE(done);
}

}   // namespace
