#include "app/activities/AtividadeBase.h"

#include "app/server/ControleInfos.h"

#include <algorithm>

namespace app {

// ---------------------------------------------------------------- media names
std::string NomeMidia(int numero)
{
    std::string lesson = ControleLesson::StrLesson;
    std::erase(lesson, ' ');
    return ControleLesson::IdLivro + "_" + lesson + "_" + std::to_string(numero);
}

// ---------------------------------------------------------------- download chain
engine::Task<bool> CadeiaDownload(int quantidade, std::function<engine::Task<>(int)> baixa)
{
    for (int i = 0; i < quantidade; ++i) {
        auto verificacao = ControleInfos::VerificaInternet();
        bool online = co_await verificacao;
        if (!online) {
            ControleInfos::InstanciaMsgErro(ControleInfos::MsgSemNet);
            co_return false;
        }
        auto download = baixa(i);
        co_await download;
    }
    co_return true;
}

// ---------------------------------------------------------------- question cursor
void CursorQuestao::Preenche(int n)
{
    sortRodada.clear();
    for (int i = 0; i < n; ++i)
        sortRodada.push_back(i);
}

int CursorQuestao::EntradaReview(int pos) const
{
    Lesson* l = Lesson::Atual();
    if (!l || pos < 0 || pos >= static_cast<int>(l->ListaReview().size()))
        return -1;
    return l->ListaReview()[static_cast<size_t>(pos)].Id;
}

int CursorQuestao::Atual() const
{
    if (Lesson::Review)
        return EntradaReview(rodadaReview);
    int r = Lesson::Rodada;
    return r >= 0 && r < Quantidade() ? sortRodada[static_cast<size_t>(r)] : -1;
}

int CursorQuestao::Anterior() const
{
    if (Lesson::Review)
        return EntradaReview(rodadaReview - 1);
    int r = Lesson::Rodada - 1;
    return r >= 0 && r < Quantidade() ? sortRodada[static_cast<size_t>(r)] : -1;
}

void CursorQuestao::MarcaRemover() const
{
    if (!Lesson::Review)
        return;
    Lesson* l = Lesson::Atual();
    if (l && rodadaReview >= 0 && rodadaReview < static_cast<int>(l->ListaReview().size()))
        l->ListaReview()[static_cast<size_t>(rodadaReview)].Remover = true;
}

bool CursorQuestao::Avanca()
{
    if (Lesson::Review)
        ++rodadaReview;
    ++Lesson::Rodada;
    if (Lesson* l = Lesson::Atual())
        l->BarraRodada(Lesson::Rodada);
    return Lesson::Rodada >= Quantidade();
}

// ---------------------------------------------------------------- judging
void Julga(int id, std::string titulo, bool acerto, std::function<void(bool)> proxRodada)
{
    Lesson* l = Lesson::Atual();
    if (!l) {
        ControleInfos::Debug("Resposta sem tela de lesson: " + std::to_string(id));
        return;
    }
    l->Julga(id, std::move(titulo), acerto, std::move(proxRodada));
}

void AtividadePronta()
{
    if (Lesson* l = Lesson::Atual())
        l->RetirarCanvas();
}

// ---------------------------------------------------------------- pauses
engine::Task<> TempoClick(double segundos)
{
    co_await engine::wait_seconds(segundos);
    ControleLesson::PodeClicar = true;
}

engine::Task<> PausaProxRodada(bool fimGame, std::shared_ptr<engine::AudioClip> gravacao, std::function<void()> proxima,
    double pausa)
{
    if (gravacao) {
        if (Lesson* l = Lesson::Atual()) {
            auto& e = engine::Engine::current();
            e.start(l->node(), l->TocarAudio(gravacao));
        }
        co_await engine::wait_seconds(gravacao->length);
    }
    co_await engine::wait_seconds(pausa);
    if (fimGame) {
        if (Lesson* l = Lesson::Atual())
            l->FimGame();
    } else if (proxima) {
        proxima();
    }
}

} // namespace app
