/*
 * Runs a lesson from its opening to the result panel. on_awake resets the counters and places the
 * activity design named by NomeJogo under canvas 5; answers then go through VerificarAcerto, which
 * counts them, shows feedback and records finished questions. FimGame turns the counts into a
 * percentage and a report, after which HabilitaReview lists the missed questions and
 * RefazerAtividade restarts them through the Recomecar event. Positions in ListaCanvas are fixed:
 * 0 is the lesson, 1 victory, 2 defeat, 3 review, and the last is shown together with 0.
 */
#include "app/lesson/Lesson.h"

#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <algorithm>

namespace app {

AULA_CONTROLLER(Lesson);

void Lesson::describe(engine::ControllerBuilder<Lesson>& b)
{
    // These strings are the names a design refers to, so renaming one here needs the same change
    // in the designs that use it.
    b.list("ListaBoxAcertoErro", &Lesson::ListaBoxAcertoErro)
        .list("AudioAcertoErro", &Lesson::AudioAcertoErro)
        .list("ListaCanvas", &Lesson::ListaCanvas)
        .list("ListaTrofeu", &Lesson::ListaTrofeu)
        .field("Trofeu", &Lesson::Trofeu)
        .field("CampoTitulo", &Lesson::CampoTitulo)
        .field("CampoLivro", &Lesson::CampoLivro)
        .field("CampoLesson", &Lesson::CampoLesson)
        .field("CampoQuantidadeRodada", &Lesson::CampoQuantidadeRodada)
        .field("BarraProgresso", &Lesson::BarraProgresso)
        .list("ListaGOReview", &Lesson::ListaGOReview)
        .field("CampoAcerto", &Lesson::CampoAcerto)
        .field("CampoErro", &Lesson::CampoErro)
        .field("FeedbackFimTentativas", &Lesson::FeedbackFimTentativas)
        .field("CampoScoreVitoria", &Lesson::CampoScoreVitoria)
        .field("CampoScoreDerrota", &Lesson::CampoScoreDerrota)
        .field("PainelSemAtividade", &Lesson::PainelSemAtividade)
        .field("CampoSemAtividade", &Lesson::CampoSemAtividade)
        .field("PainelSair", &Lesson::PainelSair);
    b.op("ChamaCena", &Lesson::ChamaCena)
        .op("HabilitaCenaScore", &Lesson::HabilitaCenaScore)
        .op("HabilitaReview", &Lesson::HabilitaReview)
        .op("RefazerAtividade", &Lesson::RefazerAtividade)
        .op("RetirarCanvas", &Lesson::RetirarCanvas)
        .op("FimGame", &Lesson::FimGame)
        .op("PerguntaSair", &Lesson::PerguntaSair)
        .op("FechaSair", &Lesson::FechaSair);
}

namespace {
// An index past the end gives null just as an empty entry does, so callers need a single test when
// a design fills fewer entries.
engine::Node* em(const std::vector<engine::NodeRef>& lista, size_t i) { return i < lista.size() ? lista[i].get() : nullptr; }

void escreve(engine::Node* n, const std::string& texto)
{
    if (!n)
        return;
    if (auto* t = n->get<engine::Text>())
        t->set_text(texto);
}

// Activity panels are "TipoJogo_" and a type number 1 to 27; anything else
// from the server is not a design name.
bool NomeDeTipo(const std::string& nome)
{
    static const std::string prefixo = "TipoJogo_";
    if (nome.compare(0, prefixo.size(), prefixo) != 0)
        return false;
    auto n = ParaInteiro(std::string_view(nome).substr(prefixo.size()));
    // Writing the number back and comparing it lets only the plain spelling through: "TipoJogo_7"
    // passes, "TipoJogo_07" does not. The name becomes part of a design path in CriaAtividade.
    return n && *n >= 1 && *n <= 27 && std::to_string(*n) == nome.substr(prefixo.size());
}
}

// ---------------------------------------------------------------- shared
void Lesson::RegistraRecomecar(engine::Node* dono, engine::Event<> evento)
{
    // The owner is kept beside the event so that RefazerAtividade can check it before firing.
    Recomecar.dono = engine::NodeRef(dono);
    Recomecar.evento = std::move(evento);
}

Lesson* Lesson::Atual()
{
    auto* e = engine::Engine::current_or_null();
    return e ? e->screens().find_single<Lesson>() : nullptr;
}

int32_t Lesson::CalculaPorcentagem(int32_t acerto, int32_t quantidade)
{
    if (quantidade <= 0)
        return 0;
    // Multiplied in 64 bits so a large count cannot overflow, then cut to a whole percent: 2 right
    // out of 3 gives 66.
    return static_cast<int32_t>(static_cast<int64_t>(acerto) * 100 / quantidade);
}

int Lesson::TrofeuDe(int32_t p)
{
    // The result is an index into ListaTrofeu, or -1 for a defeat: 100 gives 0, 80 to 99 give 1,
    // and anything lower that still wins gives 2.
    if (p < k_porcentagemVitoria)
        return -1;
    if (p >= 100)
        return 0;
    if (p > 79)
        return 1;
    return 2;
}

std::string Lesson::TextoAcertos(int32_t n) { return std::to_string(n) + (n > 1 ? "\n Acertos" : "\n Acerto"); }
std::string Lesson::TextoErros(int32_t n) { return std::to_string(n) + (n > 1 ? "\n Erros" : "\n Erro"); }

// ---------------------------------------------------------------- opening
void Lesson::on_awake()
{
    // The reset must come first: it clears Recomecar and the question count, so values set by the
    // new activity while it is being created would be lost in the other order.
    AbreTela();
    CriaAtividade();
}

void Lesson::AbreTela()
{
    // One question per record until an activity gives another number through QuantidadeQuestoes.
    m_quantidadeRodadas = static_cast<int32_t>(ControleLesson::ListaConteudoAtividade.size());
    Acerto = 0;
    Erro = 0;
    Rodada = 0;
    m_contErroRodada = 0;
    Review = false;
    m_completouTudo = false;
    m_listaReview.clear();
    ControleLesson::PodeClicar.abre();
    // A restart left by the previous lesson's activity must not fire here.
    Recomecar = {};

    escreve(CampoQuantidadeRodada.get(), "0/" + std::to_string(m_quantidadeRodadas));
    escreve(CampoTitulo.get(), ControleLesson::TituloAtividade);
    escreve(CampoLivro.get(), ControleLesson::StrLivro);
    escreve(CampoLesson.get(), ControleLesson::StrLesson);
    const std::string elogio = ControleLesson::Espanhol ? "¡Muy bien!" : "Good!";
    const std::string deNovo = ControleLesson::Espanhol ? "Inténtalo de nuevo." : "Try Again!";
    escreve(CampoAcerto.get(), elogio);
    escreve(CampoScoreVitoria.get(), elogio);
    escreve(CampoErro.get(), deNovo);
    escreve(CampoScoreDerrota.get(), deNovo);
    if (auto* barra = BarraProgresso ? BarraProgresso->get<engine::Picture>() : nullptr)
        barra->set_fill_amount(0);
    EscondeFeedback();
    if (PainelSemAtividade)
        PainelSemAtividade->set_shown(false);

    // Paired with the false call in FimGame, which comes before the report reads HorasInicio and
    // HorasFinal.
    ControleInfos::HorasAtividade(true);
}

void Lesson::CriaAtividade()
{
    const std::string& nome = ControleLesson::NomeJogo;
    engine::Node* suporte = em(ListaCanvas, 5);
    if (!NomeDeTipo(nome)) {
        MostraSemAtividade("Tipo de atividade desconhecido (" + nome + ").");
        return;
    }
    const std::string design = "Prefabs/" + nome;
    auto& e = engine::Engine::current();
    // Tested apart from instantiate, so that an activity with no design gets a different message
    // from one whose design fails to open.
    if (!suporte || !engine::DesignLoader(e.assets_dir()).exists(design)) {
        MostraSemAtividade("Esta atividade ainda não está disponível no aplicativo.");
        return;
    }
    std::string erro;
    engine::Node* painel = e.screens().instantiate(design, suporte, &erro);
    if (!painel) {
        ControleInfos::Debug("ERRO PAINEL ATIVIDADE: " + erro);
        MostraSemAtividade("Esta atividade não pôde ser aberta.");
        return;
    }
    m_painelAtividade = engine::NodeRef(painel);
}

void Lesson::MostraSemAtividade(const std::string& motivo)
{
    ControleInfos::Debug("SEM PAINEL PARA " + ControleLesson::NomeJogo);
    EscondeTodos();
    escreve(CampoSemAtividade.get(), motivo);
    if (PainelSemAtividade)
        PainelSemAtividade->set_shown(true);
}

// ---------------------------------------------------------------- panels
void Lesson::MostraPainel(size_t i, bool shown)
{
    if (engine::Node* n = em(ListaCanvas, i))
        n->set_shown(shown);
}

void Lesson::EscondeTodos()
{
    for (auto& p : ListaCanvas)
        if (p)
            p->set_shown(false);
}

void Lesson::RetirarCanvas()
{
    EscondeTodos();
    MostraPainel(0, true);
    // The test for an empty list keeps size() - 1 from wrapping round.
    if (!ListaCanvas.empty())
        MostraPainel(ListaCanvas.size() - 1, true);
}

void Lesson::AtivarCanvasLesson()
{
    // Static, so that code without a pointer to the lesson can bring its panels back; with no
    // lesson open nothing happens.
    if (Lesson* l = Atual())
        l->RetirarCanvas();
}

void Lesson::MostraFeedback(size_t i, bool ultimaTentativa)
{
    // Box 1 is the wrong-answer box. On the last attempt its usual text gives way to
    // FeedbackFimTentativas; a design without that node keeps the usual text each time.
    if (i == 1 && FeedbackFimTentativas) {
        FeedbackFimTentativas->set_shown(ultimaTentativa);
        if (CampoErro)
            CampoErro->set_shown(!ultimaTentativa);
    }
    if (engine::Node* box = em(ListaBoxAcertoErro, i)) {
        // The box of an earlier answer may still be showing, so the newest one is raised above it.
        box->bring_to_front();
        box->set_shown(true);
    }
}

void Lesson::EscondeFeedback()
{
    for (auto& b : ListaBoxAcertoErro)
        if (b)
            b->set_shown(false);
}

void Lesson::TocaFeedback(size_t i)
{
    if (engine::Node* n = em(AudioAcertoErro, i))
        if (auto* p = n->get<engine::SoundPlayer>())
            p->play();
}

engine::SoundPlayer* Lesson::Tocador()
{
    if (!node())
        return nullptr;
    if (auto* p = node()->get<engine::SoundPlayer>())
        return p;
    // Added on first use and found again afterwards, so TocarSomDidatico and TocarAudio share one
    // player and a new clip replaces the one before it.
    return node()->add<engine::SoundPlayer>();
}

// ---------------------------------------------------------------- judging
engine::Task<> Lesson::VerificarAcerto(int32_t id, std::string titulo, bool acerto, std::function<void(bool)> proxRodada)
{
    // Shut before anything is counted, so a second tap that respects the gate cannot be judged as
    // well. This method does not open it again, not even after the feedback time.
    ControleLesson::PodeClicar.fecha();
    bool terminou = false;
    if (acerto) {
        ++Acerto;
        // A question in review was already counted as wrong, so a right answer moves it across: 7
        // right and 3 wrong become 8 and 2.
        if (Review)
            --Erro;
        TocaFeedback(0);
        m_contErroRodada = 0;
        MostraFeedback(0);
        TerminaQuestao(id, 2);
        terminou = true;
    } else {
        TocaFeedback(1);
        ++m_contErroRodada;
        // The counter has already gone up, so the comparison is true on the very attempt that uses
        // up the last try.
        MostraFeedback(1, m_contErroRodada >= k_tentativas);
        if (m_contErroRodada >= k_tentativas) {
            // During a review the question is already in Erro and in the list; counting it again
            // would make the totals exceed the number of questions.
            if (!Review) {
                ++Erro;
                InfoReview entrada;
                entrada.Id = id;
                // Questions without a usable title are numbered from one: Rodada 0 is listed as
                // "Question 1".
                entrada.Titulo = (titulo.empty() || titulo == "-") ? "Question " + std::to_string(Rodada + 1) : titulo;
                m_listaReview.push_back(std::move(entrada));
            }
            m_contErroRodada = 0;
            TerminaQuestao(id, 1);
            terminou = true;
        }
    }
    // Called before the wait, so the activity can move on while the feedback still shows. False
    // means that the same question has tries left.
    if (proxRodada)
        proxRodada(terminou);
    co_await tempoFeedback();
}

engine::Task<> Lesson::tempoFeedback()
{
    // Each feedback takes a number. If number 2 appears while number 1 is still waiting, number 1
    // wakes, finds that the counter has moved on and leaves the newer box alone.
    uint64_t serie = ++m_feedbackSerie;
    co_await engine::wait_seconds(k_tempoFeedback);
    // A newer feedback hides itself at its own time.
    if (serie == m_feedbackSerie)
        EscondeFeedback();
}

void Lesson::Julga(int32_t id, std::string titulo, bool acerto, std::function<void(bool)> proxRodada)
{
    // Runs the judging as a task of the lesson, for callers that do not wait for the feedback to
    // end.
    start(VerificarAcerto(id, std::move(titulo), acerto, std::move(proxRodada)));
}

void Lesson::TerminaQuestao(int32_t id, int32_t status)
{
    // A question without a record would upload the values of the question
    // recorded before it.
    if (!ControleLesson::SalvarStatusQuestao(id, status)) {
        ControleInfos::Debug("QUESTAO SEM REGISTRO NO SCORE: " + std::to_string(id));
        return;
    }
    // Queued with the values of now: another question may end before it is sent.
    ControleInfos::SalvarProgressoBD(ControleInfos::StrSave.IDUser, ControleLesson::IDRodada, ControleLesson::StatusRodada);
}

void Lesson::BarraRodada(int32_t num)
{
    // For example, 1 of 3 gives 33 and fills the bar to 0.33; with no questions the bar stays
    // empty.
    float fill = m_quantidadeRodadas > 0 ? static_cast<float>(static_cast<int64_t>(num) * 100 / m_quantidadeRodadas) / 100.0f : 0.0f;   // NOLINT(bugprone-integer-division): whole percents on purpose
    if (auto* barra = BarraProgresso ? BarraProgresso->get<engine::Picture>() : nullptr)
        barra->set_fill_amount(fill);
    escreve(CampoQuantidadeRodada.get(), std::to_string(num) + "/" + std::to_string(m_quantidadeRodadas));
}

void Lesson::QuantidadeQuestoes(int32_t quantidade)
{
    // Replaces the record count taken in AbreTela and redraws at the current round; a negative
    // number counts as none.
    m_quantidadeRodadas = std::max<int32_t>(quantidade, 0);
    BarraRodada(Rodada);
}

// ---------------------------------------------------------------- end
void Lesson::FimGame()
{
    ControleInfos::HorasAtividade(false);
    if (!ListaCanvas.empty())
        MostraPainel(ListaCanvas.size() - 1, false);
    EscondeFeedback();

    int32_t p = CalculaPorcentagem(Acerto, m_quantidadeRodadas);
    m_porcentagem = p;
    m_completouTudo = p >= 100;
    // After a review, entries flagged Remover leave the list, so a further review shows just the
    // remaining ones.
    if (Review)
        std::erase_if(m_listaReview, [](const InfoReview& r) { return r.Remover; });

    // Defeat is the starting choice, and a trophy index of 0 or more turns it into victory. The
    // panel is chosen even if the trophy picture itself is missing.
    size_t escolhido = 2;
    int trofeu = TrofeuDe(p);
    if (trofeu >= 0) {
        escolhido = 1;
        engine::Node* origem = em(ListaTrofeu, static_cast<size_t>(trofeu));
        auto* alvo = Trofeu ? Trofeu->get<engine::Picture>() : nullptr;
        auto* fonte = origem ? origem->get<engine::Picture>() : nullptr;
        if (alvo && fonte) {
            alvo->set_asset(fonte->asset());
            alvo->set_image(fonte->image());
            alvo->set_native_size();
        }
    }

    if (engine::Node* painel = em(ListaCanvas, escolhido)) {
        // The result texts are found by node name, so a design must keep "BoxCinza" and the three
        // text names; a text that is missing is skipped.
        for (auto& filho : painel->children()) {
            if (filho->name() != "BoxCinza")
                continue;
            escreve(filho->find_child("TxtPorcentagem"), std::to_string(p) + "%");
            escreve(filho->find_child("TxtAcertos"), TextoAcertos(Acerto));
            escreve(filho->find_child("TxtErros"), TextoErros(Erro));
        }
    }

    // The report carries this activity's values, whenever it is sent.
    ControleInfos::SalvarRelatorioBD(std::to_string(p), ControleInfos::StrSave.IDUser, ControleLesson::StrLivro,
        ControleInfos::HorasInicio, ControleInfos::HorasFinal, ControleLesson::StrLesson);

    MostraPainel(0, false);
    MostraPainel(escolhido, true);
}

// ---------------------------------------------------------------- review and redo
void Lesson::HabilitaReview()
{
    // With everything right there is nothing to review, so the same button leads to the menu.
    if (m_completouTudo) {
        start(ControleInfos::CarregaCena("MenuPrincipal"));
        return;
    }
    engine::Node* modelo = em(ListaGOReview, 0);
    engine::Node* conteiner = em(ListaGOReview, 1);
    if (modelo && conteiner) {
        for (const auto& entrada : m_listaReview) {
            // Entry 0 of ListaGOReview is the model row and entry 1 the container. The model
            // itself stays untouched, and each clone is shown explicitly because the model may be
            // hidden.
            engine::Node* linha = conteiner->add_child(modelo->clone());
            linha->set_shown(true);
            linha->awaken_tree();
            if (auto* t = linha->get_in_children<engine::Text>())
                t->set_text(entrada.Titulo);
        }
    }
    EscondeTodos();
    MostraPainel(3, true);
}

void Lesson::RefazerAtividade(bool refazer)
{
    // An activity without a restart of its own (types 5, 9 and 22) would be
    // left on its last question with the gate shut: back to the menu.
    if (!refazer || !Recomecar.dono) {
        start(ControleInfos::CarregaCena("MenuPrincipal"));
        return;
    }
    // The old rows are removed here, otherwise the next HabilitaReview would add its rows below
    // them.
    if (engine::Node* conteiner = em(ListaGOReview, 1))
        for (auto& linha : conteiner->children())
            linha->queue_free();
    // Nothing left to redo (an activity without questions): the end again.
    if (m_listaReview.empty()) {
        FimGame();
        return;
    }
    // The questions already right count as done: 10 questions with 3 wrong resume at round 7, and
    // the bar reads "7/10".
    Rodada = m_quantidadeRodadas - Erro;
    EscondeTodos();
    BarraRodada(m_quantidadeRodadas - Erro);
    MostraPainel(0, true);
    if (!ListaCanvas.empty())
        MostraPainel(ListaCanvas.size() - 1, true);
    // Set before the event fires, so that answers given after the restart are counted by the
    // review rules of VerificarAcerto.
    Review = true;
    if (Recomecar.dono)
        engine::fire(Recomecar.evento);
}

// ---------------------------------------------------------------- sounds
engine::Task<> Lesson::TocarSomDidatico(engine::Node*, std::shared_ptr<engine::AudioClip> Audio)
{
    // A tap during a clip is ignored while the gate is shut; if the gate has been opened
    // meanwhile, the new clip may take over.
    if (m_tocandoAudio && !ControleLesson::PodeClicar)
        co_return;
    if (!Audio)
        co_return;
    m_tocandoAudio = true;
    auto vez = ControleLesson::PodeClicar.fecha();
    if (auto* p = Tocador()) {
        p->set_clip(Audio);
        p->play();
    }
    // The coroutine holds its own shared pointer to the clip, so the clip lives through the wait
    // even if the caller drops it.
    co_await engine::wait_seconds(Audio->length);
    m_tocandoAudio = false;
    // Opening depends on the turn taken when this sound shut the gate, because an answer judged
    // during the clip shuts it as well.
    ControleLesson::PodeClicar.abreSe(vez);
}

engine::Task<> Lesson::TocarAudio(std::shared_ptr<engine::AudioClip> Audio)
{
    if (!Audio)
        co_return;
    // Unlike TocarSomDidatico, this leaves the gate and m_tocandoAudio alone; a caller that awaits
    // it resumes after the clip's length.
    if (auto* p = Tocador()) {
        p->set_clip(Audio);
        p->play();
    }
    co_await engine::wait_seconds(Audio->length);
}

// ---------------------------------------------------------------- screens
void Lesson::ChamaCena(std::string cena)
{
    if (!ControleLesson::PodeClicar)
        return;
    start(ControleInfos::CarregaCena(cena));
}

void Lesson::PerguntaSair()
{
    if (!ControleLesson::PodeClicar)
        return;
    // A design without the question leaves at once, as the arrow always did.
    if (!PainelSair) {
        ChamaCena("MenuPrincipal");
        return;
    }
    PainelSair->set_shown(true);
}

void Lesson::FechaSair()
{
    // Closing does not ask the gate, so the question can be dismissed even if a sound or an answer
    // has shut it since.
    if (PainelSair)
        PainelSair->set_shown(false);
}

void Lesson::HabilitaCenaScore()
{
    if (!ControleLesson::PodeClicar)
        return;
    EscondeTodos();
    std::string erro;
    if (!engine::Engine::current().screens().load_additive("Score", &erro)) {
        ControleInfos::Debug("Score nao abriu: " + erro);
        // The canvases were hidden before loading, so a failed load must bring the lesson back or
        // the screen would stay without them.
        RetirarCanvas();
    }
}

}   // namespace app
