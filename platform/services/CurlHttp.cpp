// Http on the libcurl multi interface. One worker thread owns the multi
// handle, so its connection cache (and the shared DNS and TLS session caches)
// serve every request; the main thread only queues work and takes replies.
#include "platform/Platform.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Fetches URLs over HTTPS without blocking the caller. get() files the callback under a new id and
// queues the URL; the worker in run() starts transfers, applies cancels and turns each result into
// a reply through finish() and deliver(). Callbacks run inside poll(), on the thread that calls
// it, so without poll() no request ever reports back. The callback table belongs to the main
// thread and the transfer maps to the worker, which leaves m_mutex guarding just the queues and
// the two flags between them.
void global_init()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlHttp final : public engine::Http {
public:
    CurlHttp(std::string ca_file, HttpLimits limits)
        : m_ca_file(std::move(ca_file))
        , m_limits(limits)
    {
        global_init();
        m_multi = curl_multi_init();
        // Requests overlap on a few kept-alive connections per host (more wait
        // for a free one), or on one when the server multiplexes.
        curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, k_connections_per_host);
        m_share = curl_share_init();
        // Only the worker thread touches these, so the share needs no locks.
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        // Started last: run() uses m_multi and m_share at once, so both must be set up by then.
        m_worker = std::thread([this] { run(); });
    }

    // Requests still open get no callback. Once join() returns, this thread may touch the worker's
    // maps. Easy handles go before the multi handle and the share, because libcurl will not free a
    // share that is still in use.
    ~CurlHttp() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        m_worker.join();
        for (auto& [easy, transfer] : m_transfers) {
            curl_multi_remove_handle(m_multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(m_multi);
        curl_share_cleanup(m_share);
    }

    static constexpr long k_connections_per_host = 6;

    // ------------------------------------------------------------ main thread
    RequestId get(const std::string& url, Done done) override
    {
        // Ids start at 1 and count up, so a late reply cannot be taken for a newer request's.
        RequestId id = ++m_last_id;
        m_callbacks.emplace(id, std::move(done));
        {
            std::lock_guard lock(m_mutex);
            if (m_offline)
                m_replies.push_back({ id, offline_reply() });
            else
                m_to_start.push_back({ id, url });
        }
        m_replied.notify_all();
        curl_multi_wakeup(m_multi);
        return id;
    }

    void cancel(RequestId id) override
    {
        // Erasing the callback is what silences the request; the queued cancel only stops the
        // transfer. An id that is unknown or already answered ends here.
        if (m_callbacks.erase(id) == 0)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_to_cancel.push_back(id);
        }
        curl_multi_wakeup(m_multi);
    }

    void poll() override
    {
        std::deque<std::pair<RequestId, engine::HttpReply>> replies;
        {
            std::lock_guard lock(m_mutex);
            // Swapping keeps the lock short, and replies that arrive while the callbacks run wait
            // for the next poll().
            replies.swap(m_replies);
        }
        for (auto& [id, reply] : replies) {
            auto it = m_callbacks.find(id);
            if (it == m_callbacks.end())
                continue;   // cancelled after it finished
            // Moved out and erased before the call, since a callback that calls get() or cancel()
            // changes m_callbacks and could invalidate the iterator. pending() no longer counts
            // this request by then.
            Done done = std::move(it->second);
            m_callbacks.erase(it);
            // A callback may start or cancel requests; nothing is locked here.
            if (done)
                done(std::move(reply));
        }
    }

    void wait(double seconds) override
    {
        if (m_callbacks.empty() || seconds <= 0)
            return;
        std::unique_lock lock(m_mutex);
        // The predicate catches a reply queued before the wait began and ignores spurious wakeups.
        // Nothing is dispatched here; poll() still has to follow.
        m_replied.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !m_replies.empty(); });
    }

    size_t pending() const override { return m_callbacks.size(); }

    // Going offline also fails the transfers already running, when the worker next wakes. Going
    // back online restarts none of them.
    void set_offline(bool on) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_offline = on;
        }
        curl_multi_wakeup(m_multi);
    }

    bool offline() const override
    {
        std::lock_guard lock(m_mutex);
        return m_offline;
    }

private:
    struct Start {
        RequestId id;
        std::string url;
    };
    // libcurl holds pointers to this struct and to its error buffer while the transfer runs. That
    // works because unordered_map never moves its elements, even when it rehashes.
    struct Transfer {
        RequestId id { 0 };
        size_t max_body { 0 };
        bool too_large { false };
        std::string body;
        char error[CURL_ERROR_SIZE] {};
    };

    static engine::HttpReply offline_reply()
    {
        engine::HttpReply reply;
        reply.network_error = true;
        reply.error = "offline";
        return reply;
    }

    static size_t on_body(char* data, size_t size, size_t count, void* user)
    {
        // The body never grows past max_body, so the subtraction cannot wrap. With a cap of 1000
        // and 900 bytes held, a chunk of 100 fits and one of 101 stops the transfer.
        auto* transfer = static_cast<Transfer*>(user);
        // Beyond the cap the transfer stops here: nothing more is held.
        if (size * count > transfer->max_body - transfer->body.size()) {
            transfer->too_large = true;
            // A count other than the one offered makes libcurl abort with a write error; too_large
            // lets finish() report the real cause.
            return 0;
        }
        transfer->body.append(data, size * count);
        return size * count;
    }

    // ------------------------------------------------------------ worker thread
    void run()
    {
        for (;;) {
            std::vector<Start> starts;
            std::vector<RequestId> cancels;
            bool offline;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                starts.swap(m_to_start);
                cancels.swap(m_to_cancel);
                offline = m_offline;
            }
            if (!offline)
                for (auto& start : starts)
                    begin(start);
            // Cancels after starts: a request cancelled before the worker saw
            // it never reaches the network.
            for (RequestId id : cancels)
                drop(id);
            if (offline) {
                // Ids are collected first because drop() erases from m_transfers, which would
                // break the loop over it. For starts that never began, drop() does nothing and
                // only the reply goes out.
                std::vector<RequestId> ids;
                for (auto& [easy, transfer] : m_transfers)
                    ids.push_back(transfer.id);
                for (auto& start : starts)
                    ids.push_back(start.id);
                for (RequestId id : ids) {
                    drop(id);
                    deliver(id, offline_reply());
                }
            }

            int running = 0;
            curl_multi_perform(m_multi, &running);
            int left = 0;
            // finish() frees the easy handle, and the message dies with it, so both fields are
            // passed by value and msg is not read afterwards.
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
                if (msg->msg == CURLMSG_DONE)
                    finish(msg->easy_handle, msg->data.result);
            }
            // Sleeps until a socket is ready, a libcurl timer is due, a wakeup comes or a second
            // passes. A wakeup sent just before this call still counts, so work queued during the
            // pass is not left waiting.
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
    }

    // Only prepares the transfer; traffic starts with the next curl_multi_perform(). libcurl
    // copies the string options, so start may go away afterwards.
    void begin(const Start& start)
    {
        CURL* easy = curl_easy_init();
        auto& transfer = m_transfers[easy];
        transfer.id = start.id;
        transfer.max_body = m_limits.max_body;
        m_easy_of[start.id] = easy;
        curl_easy_setopt(easy, CURLOPT_URL, start.url.c_str());
        // TLS only, for every request and any redirect a server may send.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // A redirect is not followed: the 3xx status reaches the caller as an ordinary reply.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, m_limits.connect_timeout_s);
        // Gives up when the speed stays below 1 byte per second for stall_timeout_s. There is no
        // limit on total time, so a slow download that keeps moving may finish.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, m_limits.stall_timeout_s);
        // A declared length beyond the cap fails before any byte is read.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limits.max_body));
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_ca_file.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, m_ca_file.c_str());
        curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlHttp::on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        curl_multi_add_handle(m_multi, easy);
    }

    void finish(CURL* easy, CURLcode result)
    {
        auto it = m_transfers.find(easy);
        if (it == m_transfers.end())
            return;
        Transfer& transfer = it->second;
        engine::HttpReply reply;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Tested first, since a body stopped by on_body() also arrives with a result other than
        // CURLE_OK. HTTP errors such as 404 are not network errors: they take the last branch,
        // with status and body.
        if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED) {
            reply.network_error = true;
            reply.error = "reply larger than " + std::to_string(transfer.max_body) + " bytes";
        } else if (result != CURLE_OK || status == 0) {
            reply.network_error = true;
            reply.error = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
        } else {
            reply.status = status;
            reply.body = std::move(transfer.body);
        }
        // Copied out because drop() destroys the Transfer that the reference points to.
        RequestId id = transfer.id;
        drop(id);
        deliver(id, std::move(reply));
    }

    // Ends a transfer without a reply. An id with no transfer is ignored, as when a cancel arrives
    // after the finish. The Transfer is erased last, because libcurl may use its buffers until the
    // handle is cleaned up.
    void drop(RequestId id)
    {
        auto e = m_easy_of.find(id);
        if (e == m_easy_of.end())
            return;
        CURL* easy = e->second;
        m_easy_of.erase(e);
        curl_multi_remove_handle(m_multi, easy);
        curl_easy_cleanup(easy);
        m_transfers.erase(easy);
    }

    void deliver(RequestId id, engine::HttpReply reply)
    {
        {
            std::lock_guard lock(m_mutex);
            m_replies.push_back({ id, std::move(reply) });
        }
        m_replied.notify_all();
    }

    const std::string m_ca_file;
    const HttpLimits m_limits;
    // Used by the worker alone while it runs, except for curl_multi_wakeup(), which libcurl allows
    // from any thread.
    CURLM* m_multi { nullptr };
    CURLSH* m_share { nullptr };

    // Main thread only.
    RequestId m_last_id { 0 };
    std::unordered_map<RequestId, Done> m_callbacks;

    // Shared, under m_mutex.
    mutable std::mutex m_mutex;
    std::condition_variable m_replied;
    std::vector<Start> m_to_start;
    std::vector<RequestId> m_to_cancel;
    std::deque<std::pair<RequestId, engine::HttpReply>> m_replies;
    bool m_offline { false };
    bool m_stopping { false };

    // Worker thread only.
    std::unordered_map<CURL*, Transfer> m_transfers;
    // The way back from id to handle; begin() and drop() keep it in step with m_transfers.
    std::unordered_map<RequestId, CURL*> m_easy_of;

    std::thread m_worker;
};

}   // namespace

std::unique_ptr<engine::Http> make_curl_http(const std::string& ca_file, HttpLimits limits)
{
    return std::make_unique<CurlHttp>(ca_file, limits);
}

}   // namespace platform
