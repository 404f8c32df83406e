// The overlays and screens every screen shares (ControleInfos): the loading
// overlay, the error popup, screen loading, the connectivity check and the
// screen's proportions.
#include "app/AppConfig.h"
#include "app/server/ControleInfos.h"

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <cstdio>

namespace app {

engine::Node* ControleInfos::InstanciaLoading()
{
    std::string erro;
    engine::Node* n = engine::Engine::current().screens().instantiate("Prefabs/CanvasLoading", nullptr, &erro);
    if (!n) {
        Debug("Loading nao criado: " + erro);
        return nullptr;
    }
    GuardaGO = engine::NodeRef(n);
    return n;
}

engine::Node* ControleInfos::InstanciaMsgErro(const std::string& msg)
{
    if (engine::Node* antigo = GuardaGO.get())
        antigo->queue_free();
    std::string erro;
    engine::Node* popup = engine::Engine::current().screens().instantiate("Prefabs/CanvasMsgErro", nullptr, &erro);
    if (!popup) {
        Debug("Popup de erro nao criado: " + erro + " (" + msg + ")");
        return nullptr;
    }
    for (auto& filho : popup->children()) {
        if (filho->name() == "TxtErro") {
            if (auto* t = filho->get<engine::Text>())
                t->set_text(msg);
        } else if (filho->name() == "BtnOk") {
            if (auto* b = filho->get<engine::Button>()) {
                b->on_click.add([] {
                    auto& telas = engine::Engine::current().screens();
                    std::string ativa = telas.active();
                    telas.open(ativa);
                });
            }
        }
    }
    return popup;
}

engine::Task<> ControleInfos::CarregaCena(std::string Cena)
{
    InstanciaLoading();
    co_await engine::wait_seconds(1.0);
    // A screen that does not load leaves this one open (the reason is in the
    // debug log); it must not stay covered by the overlay.
    if (!engine::Engine::current().screens().open(Cena))
        if (engine::Node* overlay = GuardaGO.get())
            overlay->queue_free();
}

engine::Task<bool> ControleInfos::VerificaInternet()
{
    auto pedido = EnviarComando(settings().connectivity);
    engine::HttpReply r = co_await pedido;
    // An HTTP error status still means there is a connection.
    co_return !r.network_error;
}

engine::Task<> ControleInfos::VerificaInternet(std::function<void(bool)> res)
{
    auto verificacao = VerificaInternet();
    bool online = co_await verificacao;
    if (res)
        res(online);
    co_await engine::next_frame();
}

std::string ControleInfos::RatioLabel(double r)
{
    if (r > 2.0)
        return "19.5:9";
    if (r >= 1.87)
        return "18:9";
    if (r >= 1.74)
        return "16:9";
    if (r >= 1.6)
        return "5:3";
    if (r >= 1.5)
        return "3:2";
    return "4:3";
}

std::string ControleInfos::RetornaRatioScreen()
{
    auto& e = engine::Engine::current();
    engine::Vec2 tela = e.services().device ? e.services().device->screen_size() : e.viewport();
    double r = tela.x > 0 ? static_cast<double>(tela.y) / tela.x : 0.0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", r);
    Debug(std::string("Aspect Ratio:") + buf);
    return RatioLabel(r);
}

}   // namespace app
