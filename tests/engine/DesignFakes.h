// Test doubles of the engine's services, and the controllers the test
// designs under tests/assets bind to.
#pragma once

#include "engine/Design.h"
#include "engine/Engine.h"
#include "engine/Services.h"

#include <map>
#include <string>
#include <vector>

namespace fakes {

// Keeps the lines in memory in the order written, so a test can check what was reported after the
// fact.
class Log : public engine::Log {
public:
    void write(const std::string& line) override { m_lines.push_back(line); }
    const std::vector<std::string>& lines() const override { return m_lines; }
    // Matches a part of one line, so tests can quote the telling words without fixing the whole
    // message.
    bool contains(const std::string& part) const
    {
        for (auto& l : m_lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    std::vector<std::string> m_lines;
};

// Requests stay pending until the test answers them.
class Http : public engine::Http {
public:
    RequestId get(const std::string& url, Done done) override
    {
        // Ids start at 1 and rise, and the map is ordered by id, so its first entry is the oldest
        // request. answer() and first_url() rely on that.
        RequestId id = m_next++;
        m_pending[id] = { url, std::move(done) };
        return id;
    }
    void cancel(RequestId id) override { m_pending.erase(id); }
    void poll() override
    {
        // The ready list is moved out before the callbacks run. A callback may then start or
        // answer requests without disturbing the loop, and a reply queued that way waits for the
        // next poll.
        auto ready = std::move(m_ready);
        m_ready.clear();
        for (auto& [done, reply] : ready)
            done(reply);
    }
    void wait(double) override { }
    size_t pending() const override { return m_pending.size(); }
    void set_offline(bool o) override { m_offline = o; }
    bool offline() const override { return m_offline; }
    // The oldest pending request gets its reply at the next poll.
    void answer(engine::HttpReply reply)
    {
        // Needs at least one pending request, since the first entry is used unchecked. The request
        // leaves pending() at once, though its callback runs later, in poll().
        auto it = m_pending.begin();
        m_ready.emplace_back(std::move(it->second.done), std::move(reply));
        m_pending.erase(it);
    }
    std::string first_url() const { return m_pending.empty() ? "" : m_pending.begin()->second.url; }

private:
    struct Pending {
        std::string url;
        Done done;
    };
    RequestId m_next { 1 };
    std::map<RequestId, Pending> m_pending;
    std::vector<std::pair<Done, engine::HttpReply>> m_ready;
    bool m_offline { false };
};

// Any bytes decode; the clip remembers how many there were.
class Audio : public engine::Audio {
public:
    std::shared_ptr<engine::AudioClip> decode(std::string_view bytes) override
    {
        // Counted before the check for empty input, so failed attempts show up in the number too.
        ++decodes;
        if (bytes.empty())
            return nullptr;
        auto c = std::make_shared<engine::AudioClip>();
        // The length is the byte count, not a duration: a file of 500 bytes gives 500. Tests
        // compare it with the file size.
        c->length = static_cast<double>(bytes.size());
        return c;
    }
    Voice play(const std::shared_ptr<engine::AudioClip>& c) override
    {
        played.push_back(c);
        // The voice is stored under the id that is then returned, so the first one is 1. It counts
        // as playing until stop() removes it, because no time passes here.
        m_playing[m_next] = true;
        return m_next++;
    }
    void stop(Voice v) override { m_playing.erase(v); }
    bool playing(Voice v) const override { return m_playing.count(v) > 0; }
    int decodes { 0 };
    std::vector<std::shared_ptr<engine::AudioClip>> played;

private:
    Voice m_next { 1 };
    std::map<Voice, bool> m_playing;
};

}   // namespace fakes

// Bound by tests/assets/Sample.json: records what the design calls.
class SampleTela : public engine::Controller<SampleTela> {
public:
    static void describe(engine::ControllerBuilder<SampleTela>& b);
    engine::NodeRef Painel;
    std::vector<engine::NodeRef> Botoes;
    double Tempo { 0 };
    int Vezes { 0 };
    std::string Titulo;

    void Entrar() { calls.push_back("Entrar"); }
    void Escolher(engine::Node* n)
    {
        // A null node is recorded as "-", so a call without a node still leaves a readable entry.
        calls.push_back("Escolher " + (n ? n->name() : "-"));
        escolhido = n;
    }
    void Digitar(std::string t) { calls.push_back("Digitar " + t); }
    void Confirmar(std::string t) { calls.push_back("Confirmar " + t); }
    void Pontuar(int n) { calls.push_back("Pontuar " + std::to_string(n)); }
    // std::to_string writes six decimals, so 2.5 is recorded as "Medir 2.500000".
    void Medir(double d) { calls.push_back("Medir " + std::to_string(d)); }
    void Mostrar(bool f) { calls.push_back(std::string("Mostrar ") + (f ? "true" : "false")); }

    void on_awake() override { ++awakened; }
    void on_shown() override { ++shown_count; }
    void on_start() override { ++started; }
    void on_destroy() override { ++destroyed_total; }

    std::vector<std::string> calls;
    engine::Node* escolhido { nullptr };
    int awakened { 0 };
    int shown_count { 0 };
    int started { 0 };
    // Static because the object is gone once its destruction has been counted. It adds up over all
    // instances and is not reset here, so compare it with a value taken beforehand.
    static inline int destroyed_total = 0;
};

// Bound by tests/assets/Prefabs/Cartao.json.
class CartaoTeste : public engine::Controller<CartaoTeste> {
public:
    static void describe(engine::ControllerBuilder<CartaoTeste>& b);
    engine::NodeRef Frente;
    void Virar(engine::Node* n) { virado = n; }
    void on_awake() override { ++awakened; }
    engine::Node* virado { nullptr };
    int awakened { 0 };
};

// Plays the card prefab in CartaoTeste's place (a prefab use's "controller").
class CartaoOutro : public engine::Controller<CartaoOutro> {
public:
    static void describe(engine::ControllerBuilder<CartaoOutro>& b);
    engine::NodeRef Frente;
    // Present so that the prefab's click finds an operation of this name; the node is ignored.
    void Virar(engine::Node*) { }
};
