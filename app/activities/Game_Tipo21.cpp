#include "app/activities/Game_Tipo21.h"

#include "app/activities/GradeFiguras.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo21);

void Game_Tipo21::describe(engine::ControllerBuilder<Game_Tipo21>& b)
{
    b.field("BoxBotoes", &Game_Tipo21::BoxBotoes)
        .field("BtnModelo", &Game_Tipo21::BtnModelo)
        .field("CampoPergunta", &Game_Tipo21::CampoPergunta)
        .field("BtnSom", &Game_Tipo21::BtnSom)
        .event("FuncaoRecomecar", &Game_Tipo21::FuncaoRecomecar);
    b.op("TocaSom", &Game_Tipo21::TocaSom).op("Recomecar", &Game_Tipo21::Recomecar);
}

std::string Game_Tipo21::Legenda(const std::string& idLivro, int indice)
{
    bool espanhol = idLivro == "56" || idLivro == "59" || idLivro == "68";
    return (espanhol ? "Cuestión " : "Question ") + std::to_string(indice + 1);
}

// ---------------------------------------------------------------- start-up
void Game_Tipo21::on_start()
{
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    portao.Liga(node(), BtnSom);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    start(tempoDownload());
}

void Game_Tipo21::preencheLista()
{
    lista = LeQuestoes<InfoGameTipo21>();
    temAudioPR = TemModoAudio("P/R");
}

engine::Task<> Game_Tipo21::tempoDownload()
{
    auto audios = BaixaGravacoesEm(lista, &InfoGameTipo21::Audio);
    if (!co_await audios)
        co_return;
    if (temAudioPR) {
        auto respostas = BaixaGravacoesEm(lista, &InfoGameTipo21::AudioResposta, "_R");
        if (!co_await respostas)
            co_return;
    }
    cursor.lesson.Pronta();
    conteudoRodada();
}

// ---------------------------------------------------------------- the bank
void Game_Tipo21::criaBanco()
{
    LimpaFilhos(BoxBotoes.get());
    if (!BoxBotoes || !BtnModelo || lista.empty())
        return;
    const auto& itens = lista.front().ListaResposta;
    for (size_t i = 0; i < itens.size(); ++i) {
        engine::Node* b = CopiaModelo(BtnModelo.get(), BoxBotoes.get(), "Btn_" + std::to_string(i));
        engine::NodeRef ref(b);
        if (auto* botao = b->get<engine::Button>())
            botao->on_click.add([this, ref] { testarAcerto(ref.get()); });
    }
}

bool Game_Tipo21::bancoVazio() const
{
    if (!BoxBotoes)
        return true;
    for (auto& filho : BoxBotoes->children())
        if (filho->shown() && !filho->queued_for_removal())
            return false;
    return true;
}

// ---------------------------------------------------------------- a question
void Game_Tipo21::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0) {
        cursor.lesson.Termina();
        return;
    }
    // Right answers take buttons out; a question left with an empty bank
    // gets it back, so it can still be answered.
    if (instanciouBotoesResp && bancoVazio())
        instanciouBotoesResp = false;
    if (!instanciouBotoesResp)
        criaBanco();
    portao.Fecha();
    const auto& q = lista[static_cast<size_t>(atual)];
    auto ordem = OrdemEmbaralhada(static_cast<int>(q.ListaResposta.size()));
    EscreveTexto(CampoPergunta.get(), q.Pergunta);
    if (!instanciouBotoesResp && BoxBotoes) {
        size_t k = 0;
        for (auto& filho : BoxBotoes->children()) {
            if (filho->queued_for_removal())
                continue;
            // A record with fewer items than the bank hides the surplus.
            bool temItem = k < ordem.size();
            if (temItem)
                EscreveTexto(filho.get(), q.ListaResposta[static_cast<size_t>(ordem[k])]);
            filho->set_shown(temItem);
            ++k;
        }
    }
    ControleLesson::PodeClicar.abre();
    instanciouBotoesResp = true;
    start(tempoSom());
}

engine::Task<> Game_Tipo21::tempoSom()
{
    co_await engine::wait_seconds(k_esperaSom);
    TocaSom();
}

void Game_Tipo21::TocaSom()
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || atual < 0)
        return;
    portao.Toca(lista[static_cast<size_t>(atual)].Audio);
}

void Game_Tipo21::testarAcerto(engine::Node* btn)
{
    int atual = cursor.Atual();
    if (!ControleLesson::PodeClicar || !btn || atual < 0 || !portao.Ouviu())
        return;
    ControleLesson::PodeClicar.fecha();
    const auto& q = lista[static_cast<size_t>(atual)];
    bool acertou = RespostaCerta(TextoDoBotao(btn), q.ListaResposta);
    if (acertou) {
        EscreveTexto(CampoPergunta.get(), q.RespostaCompleta);
        if (Lesson::Review) {
            cursor.MarcaRemover();
        } else {
            btn->set_shown(false);
            btn->queue_free();
        }
    }
    cursor.lesson.Julga(atual, Legenda(ControleLesson::IdLivro, atual), acertou,
        Seguir(*this, cursor, k_esperaNovaTentativa, { [this] { conteudoRodada(); }, [this, acertou](int anterior) { return temAudioPR && acertou ? lista[static_cast<size_t>(anterior)].AudioResposta : nullptr; }, k_pausaProxima, [this] {
                LimpaFilhos(BoxBotoes.get());
                instanciouBotoesResp = false;
                cursor.lesson.Termina(); } }));
}

void Game_Tipo21::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

}   // namespace app
