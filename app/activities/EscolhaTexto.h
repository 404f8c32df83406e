// Text multiple choice on a stack of answer buttons, the shape of activity
// types 2, 6 and 23: each question shows its text above the buttons, which
// carry the record's answers in a fresh random order; the first answer of
// the record is the right one. After a right answer the completed sentence
// shows and, in activities with recordings, the question's recording plays
// before the next question. Questions come in record order.
//
// Sections: bound fields · operations · steps for the types · own state
//
// A type derives from EscolhaTexto<Game_TipoN>, registers its fields with
// Descreve and hides the steps it changes (PreparaQuestao, TextoPergunta,
// TextoCompleto, AoPressionar); the derived class is the one the design names.
#pragma once

#include "app/activities/AtividadeBase.h"
#include "app/activities/Game_Tipo1.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Components.h"
#include "engine/Design.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

template<class T>
class EscolhaTexto : public engine::Controller<T> {
public:
    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;       // its direct children are the answer buttons; carries a VerticalLayout
    engine::Event<> FuncaoRecomecar;

    static void Descreve(engine::ControllerBuilder<T>& b)
    {
        b.field("CampoPergunta", &T::CampoPergunta).field("BoxBotoes", &T::BoxBotoes).event("FuncaoRecomecar", &T::FuncaoRecomecar);
        b.op("TestarAcerto", &T::TestarAcerto).op("Recomecar", &T::Recomecar);
    }

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* btn)
    {
        self().AoPressionar();
        if (!ControleLesson::PodeClicar)
            return;
        ControleLesson::PodeClicar = false;
        int atual = cursor.Atual();
        if (atual < 0 || atual >= static_cast<int>(lista.size()))
            return;
        const InfoGameTipo1& q = lista[static_cast<size_t>(atual)];
        bool acertou = !q.ListaResposta.empty() && TextoDoBotao(btn) == q.ListaResposta.front();
        if (acertou) {
            Escreve(self().TextoCompleto(q));
            cursor.MarcaRemover();
        }
        Julga(atual, q.Pergunta, acertou, [this, acertou](bool terminou) { ProxRodada(terminou, acertou); });
    }

    void Recomecar()
    {
        cursor.Recomeca();
        conteudoRodada();
    }

    void on_start() override
    {
        Lesson::RegistraRecomecar(this->node(), FuncaoRecomecar);
        // Nothing is answered while the media load: no question is up yet.
        ControleLesson::PodeClicar = false;
        preencheLista();
        cursor.Preenche(static_cast<int>(lista.size()));
        if (temAudio)
            engine::Engine::current().start(this->node(), tempoDownloadAudio());
        else
            Pronto();
    }

    // For tests and scripts.
    const std::vector<InfoGameTipo1>& Lista() const { return lista; }
    const CursorQuestao& Cursor() const { return cursor; }
    bool TemAudio() const { return temAudio; }

protected:
    // ------------------------------------------------------------ steps for the types
    // Before the buttons are labelled (the layout is already on).
    void PreparaQuestao(const InfoGameTipo1&) { }
    const std::string& TextoPergunta(const InfoGameTipo1& q) const { return q.Pergunta; }
    const std::string& TextoCompleto(const InfoGameTipo1& q) const { return q.RespostaCompleta; }
    // Every press, also one the closed gate ignores.
    void AoPressionar() { }

    void Escreve(const std::string& texto)
    {
        if (auto* t = CampoPergunta ? CampoPergunta->get<engine::Text>() : nullptr)
            t->set_text(texto);
    }

    void conteudoRodada()
    {
        // The gate stays shut until the buttons have settled: a press taken
        // during the settle would be judged against the next record.
        ControleLesson::PodeClicar = false;
        int atual = cursor.Atual();
        if (atual < 0 || atual >= static_cast<int>(lista.size())) {
            TerminaAtividade();
            return;
        }
        const InfoGameTipo1& q = lista[static_cast<size_t>(atual)];
        LigaLayout(BoxBotoes.get(), true);
        self().PreparaQuestao(q);
        Escreve(self().TextoPergunta(q));
        RotulaBotoes(BoxBotoes.get(), q.ListaResposta, Sobra::Esconde);
        engine::Engine::current().start(this->node(), TempoDesativa(BoxBotoes));
    }

private:
    T& self() { return static_cast<T&>(*this); }

    void preencheLista()
    {
        lista.clear();
        temAudio = false;
        for (const auto& texto : ControleLesson::ListaConteudoAtividade) {
            RegistroAtividade r(texto);
            InfoGameTipo1 q;
            q.Pergunta = r[RegistroAtividade::Pergunta];
            q.ListaResposta = r.ListaRespostas();
            q.RespostaCompleta = r[RegistroAtividade::Completa];
            if (r[RegistroAtividade::Audio] == "R")
                temAudio = true;
            lista.push_back(std::move(q));
        }
    }

    engine::Task<> tempoDownloadAudio()
    {
        auto cadeia = BaixaGravacoes(static_cast<int>(lista.size()), "",
            [this](int i, std::shared_ptr<engine::AudioClip> clip) { lista[static_cast<size_t>(i)].Audio = std::move(clip); });
        // Offline: the popup is up and the activity stays in loading.
        if (co_await cadeia)
            Pronto();
    }

    void Pronto()
    {
        AtividadePronta();
        if (lista.empty()) {
            TerminaAtividade();
            return;
        }
        conteudoRodada();
    }

    void ProxRodada(bool terminou, bool acertou)
    {
        auto& e = engine::Engine::current();
        if (!terminou) {
            e.start(this->node(), TempoClick(2.0));
            return;
        }
        bool fimGame = cursor.Avanca();
        std::shared_ptr<engine::AudioClip> gravacao;
        int anterior = cursor.Anterior();
        if (temAudio && acertou && anterior >= 0 && anterior < static_cast<int>(lista.size()))
            gravacao = lista[static_cast<size_t>(anterior)].Audio;
        e.start(this->node(), PausaProxRodada(fimGame, gravacao, [this] { conteudoRodada(); }));
    }

    // ------------------------------------------------------------ own state
    std::vector<InfoGameTipo1> lista;
    CursorQuestao cursor;
    bool temAudio { false };
};

} // namespace app
