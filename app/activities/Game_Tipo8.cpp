#include "app/activities/Game_Tipo8.h"

#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"

namespace app {

AULA_CONTROLLER(Game_Tipo8);

void Game_Tipo8::describe(engine::ControllerBuilder<Game_Tipo8>& b)
{
    b.field("CampoPergunta", &Game_Tipo8::CampoPergunta)
        .field("CampoSelect", &Game_Tipo8::CampoSelect)
        .field("BoxBotoes", &Game_Tipo8::BoxBotoes)
        .field("BoxAudioImg", &Game_Tipo8::BoxAudioImg)
        .event("FuncaoRecomecar", &Game_Tipo8::FuncaoRecomecar);
    b.op("CliqueCheckBox", &Game_Tipo8::CliqueCheckBox)
        .op("SelecionaResp", &Game_Tipo8::SelecionaResp)
        .op("Check", &Game_Tipo8::Check)
        .op("Recomecar", &Game_Tipo8::Recomecar);
}

Midia Game_Tipo8::FormatoDe(const std::string& idLivro, const std::string& strLesson)
{
    return idLivro == "45" && strLesson == "Lesson 12" ? Midia::Png : Midia::Jpeg;
}

void Game_Tipo8::on_start()
{
    escolha.Legenda = k_select;
    escolha.CampoPergunta = CampoPergunta;
    escolha.CampoSelect = CampoSelect;
    escolha.BoxBotoes = BoxBotoes;
    Lesson::RegistraRecomecar(node(), FuncaoRecomecar);
    preencheLista();
    cursor.Preenche(static_cast<int>(lista.size()));
    engine::Engine::current().start(node(), tempoDownloadImg(), this);
}

void Game_Tipo8::preencheLista()
{
    lista.clear();
    for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
        RegistroAtividade r(texto);
        InfoGameTipo8 q;
        q.Pergunta = r[RegistroAtividade::Pergunta];
        q.ListaResposta = r.ListaRespostas();
        q.RespostaCompleta = r[RegistroAtividade::Completa];
        lista.push_back(std::move(q));
    }
}

engine::Task<> Game_Tipo8::tempoDownloadImg()
{
    auto cadeia = BaixaImagens(static_cast<int>(lista.size()), FormatoDe(ControleLesson::IdLivro, ControleLesson::StrLesson),
        [this](int i, std::shared_ptr<engine::Image> img) { lista[static_cast<size_t>(i)].Imagem = std::move(img); });
    bool completa = co_await cadeia;
    if (!completa)
        co_return;
    AtividadePronta();
    conteudoRodada();
}

void Game_Tipo8::conteudoRodada()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size())) {
        TerminaAtividade();
        return;
    }
    const InfoGameTipo8& q = lista[static_cast<size_t>(atual)];
    if (BoxAudioImg) {
        for (auto& filho : BoxAudioImg->children()) {
            bool imagem = filho->name() == "ImgLesson";
            filho->set_shown(!imagem || q.Imagem);
            if (imagem && q.Imagem)
                if (auto* p = filho->get<engine::Picture>()) {
                    p->set_image(q.Imagem);
                    p->set_native_size();
                }
        }
    }
    escolha.Mostra(q.Pergunta, q.ListaResposta);
}

void Game_Tipo8::Check()
{
    int atual = cursor.Atual();
    if (atual < 0 || atual >= static_cast<int>(lista.size()))
        return;
    const InfoGameTipo8& q = lista[static_cast<size_t>(atual)];
    auto acertou = escolha.Check(q.ListaResposta, q.RespostaCompleta);
    if (!acertou)
        return;
    if (*acertou)
        cursor.MarcaRemover();
    Julga(atual, q.Pergunta, *acertou, [this](bool terminou) { ProxRodada(terminou); });
}

void Game_Tipo8::ProxRodada(bool terminou)
{
    if (!terminou) {
        escolha.OutraTentativa(node());
        return;
    }
    bool fimGame = cursor.Avanca();
    engine::Engine::current().start(node(), PausaProxRodada(fimGame, nullptr, [this] { conteudoRodada(); }), this);
}

void Game_Tipo8::Recomecar()
{
    cursor.Recomeca();
    conteudoRodada();
}

} // namespace app
