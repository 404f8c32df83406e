// What the fuzz targets share: a headless engine on fakes (an HTTP transport
// answering from a table, an in-memory preference store, a log that keeps
// only its last lines), a check that aborts with a message, and the input
// split into parts.
#pragma once

#include "app/AppConfig.h"
#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "engine/Engine.h"

#include <utf8proc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// A broken property is a crash for libFuzzer: the input is kept.
#define FUZZ_CHECK(cond, ...)                                                                   \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::fprintf(stderr, "" __VA_ARGS__);                                               \
            std::fprintf(stderr, "\n");                                                         \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

inline std::string_view as_text(const uint8_t* data, size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

// The stores write text that is not UTF-8 with replacement characters, on
// purpose: properties about values read back hold for UTF-8 text.
inline bool utf8(std::string_view s)
{
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Splits at every byte 0xFF (never part of UTF-8): the parts of one input,
// missing parts empty.
inline std::vector<std::string> parts(std::string_view in, size_t n)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (out.size() + 1 < n) {
        size_t j = in.find('\xff', i);
        if (j == std::string_view::npos)
            break;
        out.emplace_back(in.substr(i, j - i));
        i = j + 1;
    }
    out.emplace_back(i <= in.size() ? in.substr(i) : std::string_view {});
    out.resize(n);
    return out;
}

// A transport whose replies are made at once by reply_for() and handed
// over on the next poll, as a real one would.
class QueuedHttp : public engine::Http {
public:
    RequestId get(const std::string& url, Done done) override
    {
        engine::HttpReply r;
        if (m_offline) {
            r.network_error = true;
            r.error = "offline";
        } else {
            r = reply_for(url);
        }
        m_pending.push_back({ m_next, std::move(done), std::move(r) });
        return m_next++;
    }
    void cancel(RequestId id) override
    {
        std::erase_if(m_pending, [&](const Pending& p) { return p.id == id; });
    }
    void poll() override
    {
        auto ready = std::move(m_pending);
        m_pending.clear();
        for (auto& p : ready)
            p.done(std::move(p.reply));
    }
    void wait(double) override { }
    size_t pending() const override { return m_pending.size(); }
    void set_offline(bool o) override { m_offline = o; }
    bool offline() const override { return m_offline; }

protected:
    virtual engine::HttpReply reply_for(const std::string& url) = 0;
    void drop_pending() { m_pending.clear(); }

private:
    struct Pending {
        RequestId id;
        Done done;
        engine::HttpReply reply;
    };
    std::vector<Pending> m_pending;
    RequestId m_next { 1 };
    bool m_offline { false };
};

// Answers a GET by the first rule whose pattern occurs in the address; no
// rule is a network failure.
class TableHttp : public QueuedHttp {
public:
    std::vector<std::pair<std::string, engine::HttpReply>> rules;

    void answer(std::string pattern, std::string body, long status = 200)
    {
        engine::HttpReply r;
        r.status = status;
        r.body = std::move(body);
        rules.emplace_back(std::move(pattern), std::move(r));
    }
    void reset()
    {
        rules.clear();
        drop_pending();
    }

protected:
    engine::HttpReply reply_for(const std::string& url) override
    {
        for (auto& [pattern, reply] : rules)
            if (url.find(pattern) != std::string::npos)
                return reply;
        engine::HttpReply r;
        r.network_error = true;
        r.error = "no route to host";
        return r;
    }
};

class MemoryPrefs : public engine::Prefs {
public:
    std::map<std::string, std::string> values;
    std::optional<std::string> get(const std::string& key) const override
    {
        auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, std::string value) override { values[key] = std::move(value); }
    void remove(const std::string& key) override { values.erase(key); }
    bool flush() override { return true; }
};

class ShortLog : public engine::Log {
public:
    void write(const std::string& line) override
    {
        m_lines.push_back(line.substr(0, 4096));
        if (m_lines.size() > 64)
            m_lines.erase(m_lines.begin());
    }
    const std::vector<std::string>& lines() const override { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

// One engine for a whole fuzz run; reset() gives every input the start-up
// state of the app's process-wide values.
struct App {
    TableHttp http;
    MemoryPrefs prefs;
    ShortLog log;
    std::unique_ptr<engine::Engine> engine;
    engine::Node owner { "Fuzz" };

    App()
    {
        engine::Services s;
        s.http = &http;
        s.prefs = &prefs;
        s.log = &log;
        engine = std::make_unique<engine::Engine>(s);
    }
    void reset()
    {
        http.reset();
        prefs.values.clear();
        log.clear();
        app::ControleInfos::ValoresIniciais();
        app::ControleLesson::ValoresIniciais();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            engine->step(1.0 / 60);
    }
};

inline App& app_instance()
{
    static App a;
    return a;
}

}   // namespace fuzz
