#include "app/activities/Game_Tipo11.h"

#include "app/activities/JulgaDigitado.h"
#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo11);

void Game_Tipo11::describe(engine::ControllerBuilder<Game_Tipo11>& b)
{
    b.field("CampoPergunta", &Game_Tipo11::CampoPergunta)
        .field("BtnCheck", &Game_Tipo11::BtnCheck)
        .field("CampoResposta", &Game_Tipo11::CampoResposta)
        .event("FuncaoRecomecar", &Game_Tipo11::FuncaoRecomecar);
    b.op("Recomecar", &Game_Tipo11::Recomecar);
}

namespace {
void escreve(const engine::NodeRef& n, const std::string& texto)
{
    if (auto* t = n ? n->get<engine::Text>() : nullptr)
        t->set_text(texto);
}

engine::InputField* campo(const engine::NodeRef& n) { return n ? n->get<engine::InputField>() : nullptr; }
}

void Game_Tipo11::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    if (auto* b = BtnCheck ? BtnCheck->get<engine::Button>() : nullptr)
        b->on_click.add([this] { testarAcerto(); });
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    if (temAudio) {
        engine::Engine::current().start(node(), tempoDownloadAudio(), this);
        return;
    }
    AtividadePronta();
    conteudoRodada();
}

void Game_Tipo11::preencheLista()
{
    lista.clear();
    temAudio = false;
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoTipo11 q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        q.ListaResposta = r.ListaRespostas();
        if (r[RegistroAtividade::Audio] == "R")
            temAudio = true;
        lista.push_back(std::move(q));
    }
}

engine::Task<> Game_Tipo11::tempoDownloadAudio()
{
    auto cadeia = BaixaGravacoes(static_cast<int>(lista.size()), "",
        [this](int i, std::shared_ptr<engine::AudioClip> clip) { lista[static_cast<size_t>(i)].Audio = std::move(clip); });
    if (!co_await cadeia)
        co_return;
    AtividadePronta();
    conteudoRodada();
}

void Game_Tipo11::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        TerminaAtividade();
        return;
    }
    escreve(CampoPergunta, lista[static_cast<size_t>(atual)].Pergunta);
    if (auto* f = campo(CampoResposta))
        f->set_text_silently("");
    ControleLesson::PodeClicar = true;
}

void Game_Tipo11::testarAcerto()
{
    ControleInfos::Debug(std::string(">> ") + (ControleLesson::PodeClicar ? "True" : "False"));
    auto* f = campo(CampoResposta);
    if (!ControleLesson::PodeClicar || !f || f->text().empty())
        return;
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    // Blanks alone are no answer: they would match an empty item.
    std::string texto = Apara(f->text());
    if (texto.empty())
        return;
    ControleLesson::PodeClicar = false;
    const InfoTipo11& q = lista[static_cast<size_t>(atual)];
    bool acertou = AlgumItemIgual(texto, q.ListaResposta);
    if (acertou) {
        escreve(CampoPergunta, q.RespostaCompleta);
        cursor.MarcaRemover();
    }
    Julga(atual, q.Pergunta, acertou, [this, acertou](bool terminou) { ProxRodada(terminou, acertou); });
}

void Game_Tipo11::ProxRodada(bool terminou, bool acertou)
{
    auto& e = engine::Engine::current();
    if (!terminou) {
        e.start(node(), TempoClick(2.0), this);
        return;
    }
    bool fimGame = cursor.Avanca();
    std::shared_ptr<engine::AudioClip> gravacao;
    int anterior = cursor.Anterior();
    if (temAudio && acertou && anterior >= 0 && anterior < static_cast<int>(lista.size()))
        gravacao = lista[static_cast<size_t>(anterior)].Audio;
    e.start(node(), PausaProxRodada(fimGame, gravacao, [this] { conteudoRodada(); }), this);
}

void Game_Tipo11::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
