// The lesson screen's controller: header, the activity panel, judging of
// every answer (feedback, second chance, review list, score store, progress
// upload), the end of the activity, review and redo, teaching sounds and the
// score screen on top.
//
// Sections: review entry · shared with the activity types · bound fields ·
// operations for the activity types · operations for buttons · own state
//
// Activity types talk to it only through the members marked "shared" and
// the operations below (see app/activities/AtividadeBase.h for the helpers
// that wrap the calling order). Its timed steps and uploads are tasks owned
// by the lesson screen's node, so they end with the screen.
#pragma once

#include "app/lesson/Ritmo.h"
#include "engine/Components.h"
#include "engine/Design.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- review entry
struct InfoReview {
    int32_t Id { 0 };         // index of the question's record in ListaConteudoAtividade
    std::string Titulo;       // caption in the review list
    bool Remover { false };   // answered right during a redo: dropped at its end
    friend bool operator==(const InfoReview&, const InfoReview&) = default;
};

class Lesson : public engine::Controller<Lesson> {
public:
    static void describe(engine::ControllerBuilder<Lesson>& b);

    // ------------------------------------------------------------ shared with the activity types
    static inline bool Review { false };
    static inline int32_t Acerto { 0 };
    static inline int32_t Erro { 0 };
    static inline int32_t Rodada { 0 };
    // The running activity's restart operation: fired only while the node
    // that registered it still exists.
    struct Restart {
        engine::NodeRef dono;
        engine::Event<> evento;
    };
    static inline Restart Recomecar;
    // A copy of a design-bound event keeps its calls; move one in to keep code listeners too.
    static void RegistraRecomecar(engine::Node* dono, engine::Event<> evento);

    // The lesson controller of the open screens, or none.
    static Lesson* Atual();

    // ------------------------------------------------------------ bound fields
    std::vector<engine::NodeRef> ListaBoxAcertoErro;   // 0 right, 1 wrong
    std::vector<engine::NodeRef> AudioAcertoErro;      // nodes with a SoundPlayer: 0 right, 1 wrong
    std::vector<engine::NodeRef> ListaCanvas;          // 0 play, 1 victory, 2 defeat, 3 review, 4 loading, 5 activity holder
    std::vector<engine::NodeRef> ListaTrofeu;          // pictures: 0 for 100 %, 1 for 80-99 %, 2 for 70-79 %
    engine::NodeRef Trofeu;
    engine::NodeRef CampoTitulo;
    engine::NodeRef CampoLivro;
    engine::NodeRef CampoLesson;
    engine::NodeRef CampoQuantidadeRodada;
    engine::NodeRef BarraProgresso;
    std::vector<engine::NodeRef> ListaGOReview;   // 0 line template, 1 container
    engine::NodeRef CampoAcerto;
    engine::NodeRef CampoErro;
    // Shown in the wrong-answer box instead of CampoErro after the last try,
    // which invites no other (may be left out).
    engine::NodeRef FeedbackFimTentativas;
    engine::NodeRef CampoScoreVitoria;
    engine::NodeRef CampoScoreDerrota;
    // Shown instead of an activity whose panel design does not exist; its
    // text gets the reason.
    engine::NodeRef PainelSemAtividade;
    engine::NodeRef CampoSemAtividade;
    // "Sair da atividade?" with Sim / Não, asked before the lesson is left.
    engine::NodeRef PainelSair;

    static constexpr int k_porcentagemVitoria = 70;

    // ------------------------------------------------------------ operations for the activity types
    // Judges one answer. proxRodada is called once, before any wait: true
    // when the question has ended. Start it with Julga (below) or on the
    // lesson's node: the feedback outlives the activity's own pause.
    engine::Task<> VerificarAcerto(int32_t id, std::string titulo, bool acerto, std::function<void(bool)> proxRodada);
    // Starts VerificarAcerto on the lesson's node.
    void Julga(int32_t id, std::string titulo, bool acerto, std::function<void(bool)> proxRodada);
    void BarraRodada(int32_t num);
    // For an activity that asks a number of questions of its own rather than
    // one per record: the counter, the progress bar and the percentage run
    // over `quantidade`.
    void QuantidadeQuestoes(int32_t quantidade);
    void FimGame();
    void RetirarCanvas();
    // Hides the right/wrong feedback boxes.
    void EscondeFeedback();
    engine::Task<> TocarSomDidatico(engine::Node* Jogo, std::shared_ptr<engine::AudioClip> Audio);
    engine::Task<> TocarAudio(std::shared_ptr<engine::AudioClip> Audio);
    const std::vector<InfoReview>& ListaReview() const { return m_listaReview; }
    std::vector<InfoReview>& ListaReview() { return m_listaReview; }

    // ------------------------------------------------------------ operations for buttons
    void ChamaCena(std::string cena);
    // The back arrow (and Escape / Back): asks before leaving.
    void PerguntaSair();
    void FechaSair();
    void HabilitaCenaScore();
    void HabilitaReview();
    void RefazerAtividade(bool refazer);
    static void AtivarCanvasLesson();

    // ------------------------------------------------------------ for tests and scripts
    int32_t quantidadeRodadas() const { return m_quantidadeRodadas; }
    int32_t contErroRodada() const { return m_contErroRodada; }
    bool completouTudo() const { return m_completouTudo; }
    bool TocandoAudio() const { return m_tocandoAudio; }
    int32_t Porcentagem() const { return m_porcentagem; }
    // The activity's panel, once made.
    engine::Node* PainelAtividade() const { return m_painelAtividade.get(); }
    // Pure rules, shared with tests: whole-number percentage (0 without
    // questions), the trophy picture for a percentage (-1: none) and the
    // counter words of the end panels.
    static int32_t CalculaPorcentagem(int32_t acerto, int32_t quantidade);
    static int TrofeuDe(int32_t porcentagem);
    static std::string TextoAcertos(int32_t n);
    static std::string TextoErros(int32_t n);

    void on_awake() override;

private:
    void AbreTela();
    void CriaAtividade();
    void MostraSemAtividade(const std::string& motivo);
    void MostraPainel(size_t i, bool shown);
    void EscondeTodos();
    void MostraFeedback(size_t i, bool ultimaTentativa = false);
    void TocaFeedback(size_t i);
    void TerminaQuestao(int32_t id, int32_t status);
    engine::Task<> tempoFeedback();
    engine::SoundPlayer* Tocador();

    // ------------------------------------------------------------ own state
    bool m_tocandoAudio { false };
    int32_t m_contErroRodada { 0 };
    int32_t m_quantidadeRodadas { 0 };
    bool m_completouTudo { false };
    int32_t m_porcentagem { 0 };
    std::vector<InfoReview> m_listaReview;
    engine::NodeRef m_painelAtividade;
    uint64_t m_feedbackSerie { 0 };
};

}   // namespace app
