/*
 * Turns JSON animation records into timed changes of a node's scale, position, rotation, opacity
 * and picture fill. The from_json overloads check and read one record each, over the defaults its
 * struct already holds. When the object is shown, the active records other than the fill start
 * their task; the fun_ operations start the same tasks on request. A task copies its record, may
 * set a start value, waits out the delay, then looks up its target again and hands the change to
 * the engine's tweens. The fill steps the picture itself instead of using a tween.
 */
#include "app/lesson/LumeTween.h"

#include "engine/Components.h"
#include "engine/DesignValue.h"
#include "engine/Engine.h"

namespace app {

using json = nlohmann::json;

// ---------------------------------------------------------------- settings records
namespace {

// A misspelt key would otherwise leave an animation silently off.
void so_chaves(const json& j, std::initializer_list<const char*> chaves)
{
    // Tested first because items() also walks arrays, with indices as keys, and would report a
    // wrong shape as an unknown key.
    if (!j.is_object())
        throw json::type_error::create(302, "an animation record is an object", &j);
    for (auto& [k, v] : j.items()) {
        bool conhecida = false;
        for (const char* c : chaves)
            conhecida = conhecida || k == c;
        if (!conhecida)
            throw json::other_error::create(501, "unknown key \"" + k + "\"", &j);
    }
}

// An absent key leaves v as it was, so the defaults in the record's struct hold; a value of the
// wrong type throws from get.
template<class V> void le(const json& j, const char* chave, V& v)
{
    if (j.contains(chave))
        v = j.at(chave).get<V>();
}

// [x, y] or [x, y, z]; a missing z keeps its default.
void le_vec(const json& j, const char* chave, LumeTween::Vec3& v)
{
    if (!j.contains(chave))
        return;
    const json& a = j.at(chave);
    // The upper bound also protects the loop below: Vec3 holds three floats, and a fourth element
    // would be written past its end.
    if (!a.is_array() || a.size() < 2 || a.size() > 3)
        throw json::type_error::create(302, std::string(chave) + " is [x, y] or [x, y, z]", &a);
    for (size_t i = 0; i < a.size(); ++i)
        v[i] = a[i].get<float>();
}

// Without the key the easing stays as the struct set it, Linear; an unknown name throws rather
// than falling back to it.
void le_tipo(const json& j, engine::Ease& e)
{
    if (!j.contains("tipo"))
        return;
    std::string nome = j.at("tipo").get<std::string>();
    if (!engine::parse_ease(nome, &e))
        throw json::other_error::create(501, "unknown easing \"" + nome + "\"", &j);
}

// Reads the four keys that all five record types share. It doesn't check key names, so each
// from_json calls so_chaves first.
template<class R> void comum(const json& j, R& r)
{
    le(j, "ativo", r.ativo);
    le(j, "doEstadoAtual", r.doEstadoAtual);
    le(j, "tempo", r.tempo);
    le(j, "espera", r.espera);
}

}   // namespace

// The key list must name every key read below it, those of comum included: a key read but not
// listed would be refused as unknown. The check comes first, so a bad record throws before any
// field is written.
void from_json(const json& j, LumeTween::Escala& r)
{
    so_chaves(j, { "ativo", "doEstadoAtual", "inicio", "destino", "tempo", "espera", "tipo", "clip", "temSom" });
    comum(j, r);
    le_vec(j, "inicio", r.inicio);
    le_vec(j, "destino", r.destino);
    le_tipo(j, r.tipo);
    le(j, "clip", r.clip);
    le(j, "temSom", r.temSom);
}

void from_json(const json& j, LumeTween::Posicao& r)
{
    so_chaves(j, { "ativo", "doEstadoAtual", "inicio", "destino", "tempo", "espera", "tipo", "DestroiGO" });
    comum(j, r);
    le_vec(j, "inicio", r.inicio);
    le_vec(j, "destino", r.destino);
    le_tipo(j, r.tipo);
    le(j, "DestroiGO", r.DestroiGO);
}

void from_json(const json& j, LumeTween::Rotacao& r)
{
    so_chaves(j, { "ativo", "doEstadoAtual", "inicio", "destino", "tempo", "espera", "tipo" });
    comum(j, r);
    le_vec(j, "inicio", r.inicio);
    le_vec(j, "destino", r.destino);
    le_tipo(j, r.tipo);
}

// Takes no "tipo": a design that gives one is refused, and the fade runs linearly.
void from_json(const json& j, LumeTween::Alphapublic& r)
{
    so_chaves(j, { "ativo", "doEstadoAtual", "inicio", "destino", "tempo", "espera", "imagemRaw" });
    comum(j, r);
    le(j, "inicio", r.inicio);
    le(j, "destino", r.destino);
    le(j, "imagemRaw", r.imagemRaw);
}

void from_json(const json& j, LumeTween::Fill& r)
{
    so_chaves(j, { "ativo", "doEstadoAtual", "inicio", "destino", "tempo", "espera" });
    comum(j, r);
    le(j, "inicio", r.inicio);
    le(j, "destino", r.destino);
}

// ---------------------------------------------------------------- LumeTween
void LumeTween::describe(engine::ControllerBuilder<LumeTween>& b)
{
    b.field("go", &LumeTween::go)
        .field("audioS", &LumeTween::audioS)
        .value("escala", &LumeTween::escala)
        .value("posicao", &LumeTween::posicao)
        .value("rotacao", &LumeTween::rotacao)
        .value("varAlpha", &LumeTween::varAlpha)
        .value("preencherFill", &LumeTween::preencherFill)
        .op("fun_escala", &LumeTween::fun_escala)
        .op("fun_posicao", &LumeTween::fun_posicao)
        .op("fun_rotacao", &LumeTween::fun_rotacao)
        .op("fun_alpha", &LumeTween::fun_alpha)
        .op("fun_fill", &LumeTween::fun_fill);
}

AULA_CONTROLLER(LumeTween);

void LumeTween::on_shown()
{
    // An unset target means the component's own object.
    if (!go)
        go = engine::NodeRef(node());
    if (escala.ativo)
        fun_escala();
    if (posicao.ativo)
        fun_posicao();
    if (rotacao.ativo)
        fun_rotacao();
    // Passing false leaves the object shown when its fade ends. The fill has no line here, so its
    // "ativo" starts nothing.
    if (varAlpha.ativo)
        fun_alpha(false);
}

// Repeats the fallback of on_shown because the fun_ operations can be called before the object was
// ever shown. Callers must still expect null.
engine::Node* LumeTween::alvo()
{
    if (!go && node())
        go = engine::NodeRef(node());
    return go.get();
}

void LumeTween::inicia(engine::Task<> t)
{
    // The tasks call Engine::current() without a test of their own, so none is started when there
    // is no engine.
    auto* e = engine::Engine::current_or_null();
    if (!e || !node())
        return;
    start_while_shown(std::move(t));
}

void LumeTween::fun_escala() { inicia(tarefaEscala()); }
void LumeTween::fun_posicao() { inicia(tarefaPosicao()); }
void LumeTween::fun_rotacao() { inicia(tarefaRotacao()); }
void LumeTween::fun_alpha(bool ocultarObj) { inicia(tarefaAlpha(ocultarObj)); }
void LumeTween::fun_fill() { inicia(tarefaFill()); }

// The records are copied at the start: a task runs with the settings it
// began with. No delay means none, not one frame: an animation set to start
// at once does not show its object's design state first.
engine::Task<> LumeTween::tarefaEscala()
{
    Escala r = escala;
    // The start value is set before the delay, so the object waits in it; with doEstadoAtual true,
    // inicio is ignored and the tween leaves from wherever the object is.
    if (!r.doEstadoAtual)
        if (auto* g = alvo())
            g->rect().scale = { r.inicio[0], r.inicio[1] };
    if (r.espera > 0)
        co_await engine::wait_seconds(r.espera);
    // Looked up anew because the target may have gone during the delay.
    auto* g = alvo();
    if (!g)
        co_return;
    engine::Engine::current().tweens().to(*g, engine::TweenProp::Scale, { r.destino[0], r.destino[1] }, r.tempo, r.tipo);
    if (r.temSom && audioS)
        if (auto* som = audioS->get<engine::SoundPlayer>()) {
            // The player is changed only if the record names a clip other than its present one; an
            // empty clip plays what the player already has.
            if (!r.clip.empty() && som->asset() != r.clip) {
                som->set_asset(r.clip);
                som->set_clip(nullptr);
            }
            som->play();
        }
}

engine::Task<> LumeTween::tarefaPosicao()
{
    Posicao r = posicao;
    if (!r.doEstadoAtual)
        if (auto* g = alvo())
            g->rect().anchored_position = { r.inicio[0], r.inicio[1] };
    if (r.espera > 0)
        co_await engine::wait_seconds(r.espera);
    if (auto* g = alvo())
        engine::Engine::current().tweens().to(*g, engine::TweenProp::Position, { r.destino[0], r.destino[1] }, r.tempo, r.tipo);
    // Lets the tween run its full time before the object may be freed.
    co_await engine::wait_seconds(r.tempo);
    // The component's own object, which is `go` only when `go` was left empty.
    if (r.DestroiGO && node())
        node()->queue_free();
}

engine::Task<> LumeTween::tarefaRotacao()
{
    Rotacao r = rotacao;
    // Only the third angle is used, here and in the tween: a destino of [0, 0, 90] turns the
    // object to 90.
    if (!r.doEstadoAtual)
        if (auto* g = alvo())
            g->rect().rotation = r.inicio[2];
    if (r.espera > 0)
        co_await engine::wait_seconds(r.espera);
    if (auto* g = alvo())
        engine::Engine::current().tweens().to(*g, engine::TweenProp::Rotation, { r.destino[2], 0 }, r.tempo, r.tipo);
}

engine::Task<> LumeTween::tarefaAlpha(bool ocultarObj)
{
    Alphapublic r = varAlpha;
    if (!r.doEstadoAtual)
        if (auto* g = alvo())
            g->set_opacity(r.inicio);
    if (r.espera > 0)
        co_await engine::wait_seconds(r.espera);
    auto* g = alvo();
    if (!g)
        co_return;
    // Shown before the tween starts, so a target that was hidden can fade in.
    g->set_shown(true);
    engine::Engine::current().tweens().to(*g, engine::TweenProp::Opacity, { r.destino, 0 }, r.tempo, engine::Ease::Linear);
    if (!ocultarObj)
        co_return;
    // Hiding waits for the fade to finish; hiding at once would cut it off.
    co_await engine::wait_seconds(r.tempo);
    if (auto* h = alvo())
        h->set_shown(false);
}

engine::Task<> LumeTween::tarefaFill()
{
    Fill r = preencherFill;
    auto picture = [this]() -> engine::Picture* {
        auto* g = alvo();
        return g ? g->get<engine::Picture>() : nullptr;
    };
    if (!r.doEstadoAtual)
        if (auto* p = picture())
            p->set_fill_amount(r.inicio);
    if (r.espera > 0)
        co_await engine::wait_seconds(r.espera);
    // A step of 0 or less would never end.
    if (r.tempo <= 0)
        co_return;
    // Here tempo is both the amount added per step and, divided by 100, the wait before it. With
    // 0.25 there are 4 steps of 0.25, each after 0.0025 seconds, adding 1 in all. With 0.3 the
    // bound is 3.33, so k runs from 0 to 3 and the 4 steps add 1.2.
    double passos = 1.0 / r.tempo;
    for (int k = 0; k < passos; ++k) {
        co_await engine::wait_seconds(r.tempo / 100);
        // Fetched on every step, since the picture may disappear during a wait.
        auto* p = picture();
        if (!p)
            co_return;
        p->set_fill_amount(p->fill_amount() + static_cast<float>(r.tempo));
    }
}

}   // namespace app
