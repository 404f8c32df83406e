/*
 * Runs the steps shared by question activities: fetching media, tracking the current question,
 * going on after an answer, labelling buttons and giving feedback at the speaker. Downloads run as
 * nested groups of tasks whose true result means "stop", and CadeiaDownload turns that into true
 * for success. After a judged answer, SegueQuestao either reopens the click gate
 * ControleLesson::PodeClicar or advances the cursor and starts the pause that leads to the next
 * question. Tasks that wait before reopening the gate carry a generation number, so a late one
 * does not open a gate that has since been taken. Lesson and nodes are held through NodeRef and
 * looked up again after waits, because a screen can close in between.
 */
#include "app/activities/AtividadeBase.h"

#include "app/lesson/ContagemDownload.h"
#include "app/lesson/Randomizar.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"
#include "engine/Screens.h"
#include "engine/Together.h"
#include "engine/Tweens.h"

#include <algorithm>
#include <utility>

namespace app {

// ---------------------------------------------------------------- media names
std::string NomeMidia(int numero)
{
    // Works on a copy, since StrLesson is shared and must keep its spaces. With IdLivro "B1",
    // StrLesson "Lesson 3" and numero 2 the result is "B1_Lesson3_2".
    std::string lesson = ControleLesson::StrLesson;
    std::erase(lesson, ' ');
    return ControleLesson::IdLivro + "_" + lesson + "_" + std::to_string(numero);
}

// ---------------------------------------------------------------- records
bool TemModoAudio(std::string_view modo)
{
    // Parses records until the first match; an empty list gives false.
    return std::any_of(ControleLesson::ListaConteudoAtividade.begin(), ControleLesson::ListaConteudoAtividade.end(),
        [modo](const std::string& texto) { return RegistroAtividade(texto)[RegistroAtividade::Audio] == modo; });
}

// ---------------------------------------------------------------- download chain
namespace {
// The result is inverted on purpose: true means offline, which Item and CadeiaDownload read as
// "stop".
engine::Task<bool> SemNet()
{
    auto verificacao = ControleInfos::VerificaInternet();
    bool online = co_await verificacao;
    co_return !online;
}

// `baixa` is taken by value so that the function object lives in this coroutine's frame for as
// long as the download it started.
engine::Task<bool> BaixaItem(std::function<engine::Task<>(int)> baixa, int i)
{
    auto download = baixa(i);
    co_await download;
    // Counted once the download has answered, even if no file arrived, so a failed file does not
    // hold the count back.
    ContagemDownload::Terminou();
    // False means "no reason to stop"; returning true here would be read as being offline.
    co_return false;
}

// An item's check and its download side by side; offline stops the chain
// and withdraws the download.
engine::Task<bool> Item(std::function<engine::Task<>(int)> baixa, int i)
{
    std::vector<engine::Task<bool>> partes;
    partes.push_back(SemNet());
    partes.push_back(BaixaItem(std::move(baixa), i));
    engine::Together juntos(std::move(partes));
    bool parou = co_await juntos;
    co_return parou;
}
}

engine::Task<bool> CadeiaDownload(int quantidade, std::function<engine::Task<>(int)> baixa)
{
    // The total is announced before the items are created, so it is known before the first
    // Terminou.
    ContagemDownload::Anuncia(quantidade);
    std::vector<engine::Task<bool>> itens;
    for (int i = 0; i < quantidade; ++i)
        itens.push_back(Item(baixa, i));
    engine::Together todos(std::move(itens));
    bool semNet = co_await todos;
    // The popup is raised here, on the joined result, rather than in each item, so losing the
    // connection with ten items under way shows one message.
    if (semNet) {
        ControleInfos::InstanciaMsgErro(ControleInfos::MsgSemNet);
        co_return false;
    }
    co_return true;
}

engine::Task<bool> BaixaGravacoes(int quantidade, std::string sufixo,
    std::function<void(int, std::shared_ptr<engine::AudioClip>)> guarda)
{
    // The lambda is not a coroutine: it hands back the task DownloadAudio makes, so no coroutine
    // frame depends on its captures. Item 0 with sufixo "_R" asks for NomeMidia(1) + "_R".
    auto cadeia = CadeiaDownload(quantidade, [sufixo, guarda](int i) {
        return ControleLesson::DownloadAudio(NomeMidia(i + 1) + sufixo, [guarda, i](std::shared_ptr<engine::AudioClip> clip) {
            // A missing clip is dropped here, so `guarda` can store what it gets without a null
            // check.
            if (clip && guarda)
                guarda(i, std::move(clip));
        });
    });
    co_return co_await cadeia;
}

engine::Task<bool> BaixaImagens(int quantidade, Midia tipo, std::function<void(int, std::shared_ptr<engine::Image>)> guarda)
{
    // `tipo` selects the download call only; the media name is the same for both kinds.
    auto cadeia = CadeiaDownload(quantidade, [tipo, guarda](int i) {
        auto recebe = [guarda, i](std::shared_ptr<engine::Image> img) {
            if (img && guarda)
                guarda(i, std::move(img));
        };
        return tipo == Midia::Png ? ControleLesson::DownloadImagemPNG(NomeMidia(i + 1), recebe)
                                  : ControleLesson::DownloadImagem(NomeMidia(i + 1), recebe);
    });
    co_return co_await cadeia;
}

// ---------------------------------------------------------------- question cursor
void CursorQuestao::Preenche(int n)
{
    // Binds the lesson that is open now, so this must run before Pronta, Julga or a redo lookup.
    // Neither rodadaReview nor Lesson::Rodada is reset here. With n = 0 the order stays empty and
    // Atual() gives -1 outside a redo.
    lesson.Liga(Lesson::Atual());
    sortRodada.clear();
    for (int i = 0; i < n; ++i)
        sortRodada.push_back(i);
}

int CursorQuestao::EntradaReview(int pos) const
{
    // Callers may pass positions off either end: Anterior() asks for -1 while rodadaReview is
    // still 0. Those, and a lesson that is gone, give -1.
    Lesson* l = lesson.get();
    if (!l || pos < 0 || pos >= static_cast<int>(l->ListaReview().size()))
        return -1;
    return l->ListaReview()[static_cast<size_t>(pos)].Id;
}

int CursorQuestao::Atual() const
{
    if (Lesson::Review)
        return EntradaReview(rodadaReview);
    // With five entries, Rodada 4 gives the last one and Rodada 5 gives -1.
    int r = Lesson::Rodada;
    return r >= 0 && r < Quantidade() ? sortRodada[static_cast<size_t>(r)] : -1;
}

int CursorQuestao::Anterior() const
{
    if (Lesson::Review)
        return EntradaReview(rodadaReview - 1);
    // Looks one step behind the counter, so it names the question just ended only after Avanca()
    // has run; before that it names the one earlier.
    int r = Lesson::Rodada - 1;
    return r >= 0 && r < Quantidade() ? sortRodada[static_cast<size_t>(r)] : -1;
}

void CursorQuestao::MarcaRemover() const
{
    // Uses the current rodadaReview, so it has to be called before Avanca() moves on, or the next
    // entry would be marked instead.
    if (!Lesson::Review)
        return;
    Lesson* l = lesson.get();
    if (l && rodadaReview >= 0 && rodadaReview < static_cast<int>(l->ListaReview().size()))
        l->ListaReview()[static_cast<size_t>(rodadaReview)].Remover = true;
}

bool CursorQuestao::Avanca()
{
    // A redo moves both counters: rodadaReview picks the entry, while Lesson::Rodada drives the
    // progress bar and the end test below.
    if (Lesson::Review)
        ++rodadaReview;
    ++Lesson::Rodada;
    if (Lesson* l = lesson.get())
        l->BarraRodada(Lesson::Rodada);
    // Rodada has already been advanced, so with five entries the step from 4 to 5 returns true.
    return Lesson::Rodada >= Quantidade();
}

// ---------------------------------------------------------------- judging
void LessonDaAtividade::Julga(int id, std::string titulo, bool acerto, std::function<void(bool)> proxRodada) const
{
    Lesson* l = get();
    // Without a lesson proxRodada is not called either, so nothing moves the activity on from
    // here.
    if (!l) {
        ControleInfos::Debug("Resposta sem tela de lesson: " + std::to_string(id));
        return;
    }
    l->Julga(id, std::move(titulo), acerto, std::move(proxRodada));
}

void LessonDaAtividade::Pronta() const
{
    if (Lesson* l = get())
        l->RetirarCanvas();
}

void LessonDaAtividade::Termina() const
{
    if (Lesson* l = get())
        l->FimGame();
}

// ---------------------------------------------------------------- pauses
engine::Task<> TempoClick(double segundos)
{
    // Read before the wait: abreSe compares it with the gate afterwards and leaves the gate alone
    // if something took it in the meantime.
    auto vez = ControleLesson::PodeClicar.geracao();
    co_await engine::wait_seconds(segundos);
    ControleLesson::PodeClicar.abreSe(vez);
}

engine::Task<> PausaProxRodada(LessonDaAtividade lesson, bool fimGame, std::shared_ptr<engine::AudioClip> gravacao, std::function<void()> proxima,
    double pausa)
{
    // Playback is started as a separate task on the lesson's node, and this one waits out the
    // length itself. A clip of 2.5 s with a pause of 1 s therefore reaches the next step after 3.5
    // s, even if the lesson was not there to play it.
    if (gravacao) {
        if (Lesson* l = lesson.get()) {
            auto& e = engine::Engine::current();
            e.start(l->node(), l->TocarAudio(gravacao));
        }
        co_await engine::wait_seconds(gravacao->length);
    }
    co_await engine::wait_seconds(pausa);
    if (fimGame) {
        // Looked up again because the lesson may have closed during the waits.
        if (Lesson* l = lesson.get())
            l->FimGame();
    } else if (proxima) {
        proxima();
    }
}

// ---------------------------------------------------------------- going on
engine::Task<> TocaEAbre(LessonDaAtividade lesson, std::shared_ptr<engine::AudioClip> gravacao, double espera)
{
    auto vez = ControleLesson::PodeClicar.geracao();
    // Here playback is awaited, unlike in PausaProxRodada, so `espera` counts from the moment
    // TocarAudio finishes. Without a lesson or a recording only `espera` remains.
    if (Lesson* l = lesson.get(); l && gravacao) {
        auto toca = l->TocarAudio(gravacao);
        co_await toca;
    }
    if (espera > 0)
        co_await engine::wait_seconds(espera);
    ControleLesson::PodeClicar.abreSe(vez);
}

void SegueQuestao(engine::Component& dono, CursorQuestao& cursor, bool terminou, double esperaReabre, Adiante adiante)
{
    // The question is still open: the cursor stays put and only the gate changes.
    if (!terminou) {
        if (esperaReabre <= 0)
            ControleLesson::PodeClicar.abre();
        else
            dono.start(TempoClick(esperaReabre));
        return;
    }
    // Avanca() must come before Anterior(), which then names the question that just ended; its
    // recording is the one played in the pause.
    bool fim = cursor.Avanca();
    int anterior = cursor.Anterior();
    std::shared_ptr<engine::AudioClip> clip = adiante.gravacao && anterior >= 0 ? adiante.gravacao(anterior) : nullptr;
    // A custom ending is passed as the next step with fimGame false, so it replaces FimGame()
    // instead of running beside it. Without one, `fim` itself decides between FimGame() and
    // `proxima`.
    if (fim && adiante.fim)
        dono.start(PausaProxRodada(cursor.lesson, false, std::move(clip), std::move(adiante.fim), adiante.pausa));
    else
        dono.start(PausaProxRodada(cursor.lesson, fim, std::move(clip), std::move(adiante.proxima), adiante.pausa));
}

std::function<void(bool)> Seguir(engine::Component& dono, CursorQuestao& cursor, double esperaReabre, Adiante adiante)
{
    // `dono` and `cursor` are captured by reference and must outlive the callback. `adiante` is
    // copied on each call, so the callback still works for the second try after a first wrong
    // answer.
    return [&dono, &cursor, esperaReabre, adiante = std::move(adiante)](bool terminou) {
        SegueQuestao(dono, cursor, terminou, esperaReabre, adiante);
    };
}

// ---------------------------------------------------------------- answer buttons
std::string TextoDoBotao(const engine::Node* btn)
{
    // A null button and a button without a Text both give an empty string.
    auto* t = btn ? btn->get_in_children<engine::Text>() : nullptr;
    return t ? t->text() : std::string();
}

std::vector<int32_t> OrdemEmbaralhada(int n)
{
    std::vector<int32_t> ordem;
    for (int32_t i = 0; i < n; ++i)
        ordem.push_back(i);
    Randomizar::randomizaNumeroList(ordem);
    return ordem;
}

void EscreveTexto(engine::Node* no, const std::string& texto)
{
    if (auto* t = no ? no->get_in_children<engine::Text>() : nullptr)
        t->set_text(texto);
}

// Walks the children and a shuffled index list in step. Three answers a, b, c with order 2, 0, 1
// on five children write c, a, b and return 3; the other two children are hidden or kept according
// to `sobra`.
int RotulaBotoes(engine::Node* box, const std::vector<std::string>& respostas, Sobra sobra)
{
    std::vector<int32_t> ordem = OrdemEmbaralhada(static_cast<int>(respostas.size()));
    if (!box)
        return 0;
    size_t k = 0;
    for (auto& filho : box->children()) {
        if (k < ordem.size()) {
            filho->set_shown(true);
            if (auto* t = filho->get_in_children<engine::Text>())
                t->set_text(respostas[static_cast<size_t>(ordem[k])]);
            // Advances even when the child has no Text, so that child uses up its answer and is
            // counted.
            ++k;
        } else if (sobra == Sobra::Esconde) {
            filho->set_shown(false);
        }
    }
    return static_cast<int>(k);
}

void MostraImgLesson(engine::Node* box, const std::shared_ptr<engine::Image>& img)
{
    if (!box)
        return;
    for (auto& filho : box->children()) {
        bool imagem = filho->name() == "ImgLesson";
        filho->set_shown(!imagem || img);
        if (imagem && img)
            if (auto* p = filho->get<engine::Picture>()) {
                // The image goes in first, because the native size is taken from it.
                p->set_image(img);
                p->set_native_size();
            }
    }
}

// ---------------------------------------------------------------- settle
namespace {
void LigaLayout(engine::Node* box, bool ligado)
{
    // A box that is gone or has no vertical layout is skipped, so TempoDesativa still times the
    // gate for it.
    if (auto* v = box ? box->get<engine::VerticalLayout>() : nullptr)
        v->set_enabled(ligado);
}
}

engine::Task<> TempoDesativa(engine::NodeRef box, std::function<void()> pronto, double segundos)
{
    // Closing the gate returns the number that abreSe needs below. If something else takes the
    // gate during the wait it stays closed, yet `pronto` runs all the same.
    auto vez = ControleLesson::PodeClicar.fecha();
    LigaLayout(box.get(), true);
    co_await engine::wait_seconds(segundos);
    LigaLayout(box.get(), false);
    ControleLesson::PodeClicar.abreSe(vez);
    if (pronto)
        pronto();
}

// ---------------------------------------------------------------- speaker
struct AltoFalante::Estado {
    // Set once the three look fields below hold the speaker's own values; until then they are only
    // defaults. The whole state is shared with the running tween and timers.
    bool salvo { false };
    engine::Color contorno;   // the design's look
    float largura { 0 };
    engine::Vec2 escala { 1, 1 };
    int vez { 0 };   // grows with every recording started
    // On while the ring shows; Pulsa stops its chain when this goes off.
    bool aceso { false };
    // The tween now running, or 0 when there is none to cancel.
    engine::Tweens::Id pulso { 0 };
};

namespace {

// Grows and shrinks the speaker while its recording plays.
void Pulsa(engine::NodeRef no, std::shared_ptr<AltoFalante::Estado> e, bool cresce)
{
    // Each half pulse starts the opposite one when it ends, so this check is what ends the chain.
    if (!no || !e->aceso)
        return;
    // Targets come from the saved scale, not the current one, so repeated pulses cannot drift. A
    // scale of 1 goes to 1.08 in 0.35 s and back in another 0.35 s.
    engine::Vec2 alvo = cresce ? engine::Vec2 { e->escala.x * AltoFalante::k_pulso, e->escala.y * AltoFalante::k_pulso } : e->escala;
    e->pulso = engine::Engine::current().tweens().to(*no, engine::TweenProp::Scale, alvo, AltoFalante::k_meioPulso, engine::Ease::InOutSine,
        [no, e, cresce] { Pulsa(no, e, !cresce); });
}

engine::Task<> ApagaDepois(engine::NodeRef no, std::shared_ptr<AltoFalante::Estado> e, int vez, double segundos)
{
    co_await engine::wait_seconds(segundos);
    // With a 5 s clip started at 0 s and a 4 s clip at 3 s, the first timer wakes at 5 s, finds
    // vez 2 instead of 1 and leaves; the second ends the ring at 7 s.
    if (e->vez != vez)
        co_return;   // a later recording keeps the ring
    e->aceso = false;
    if (e->pulso)
        engine::Engine::current().tweens().cancel(e->pulso);
    e->pulso = 0;
    if (!no)
        co_return;
    // The tween may have been cut halfway through a swell, so the scale is put back by hand.
    no->rect().scale = e->escala;
    if (auto* forma = no->get<engine::Shape>()) {
        forma->set_outline(e->contorno);
        forma->set_outline_width(e->largura);
    }
}
}

void AltoFalante::Tocando(const std::shared_ptr<engine::AudioClip>& clip)
{
    auto* forma = no ? no->get<engine::Shape>() : nullptr;
    if (!forma || !clip || clip->length <= 0)
        return;
    if (!m_estado)
        m_estado = std::make_shared<Estado>();
    Estado& e = *m_estado;
    // Saved on the first recording only: a later call may find the ring already on and would save
    // the ring as the speaker's own look.
    if (!e.salvo) {
        e.contorno = forma->outline();
        e.largura = forma->outline_width();
        e.escala = no->rect().scale;
        e.salvo = true;
    }
    const engine::Color amarelo = k_anel;
    // Alpha is left out of the comparison; a fill with the ring's own colour gets the contrasting
    // one.
    bool claro = forma->fill().r == amarelo.r && forma->fill().g == amarelo.g && forma->fill().b == amarelo.b;
    forma->set_outline(claro ? k_anelClaro : k_anel);
    forma->set_outline_width(k_larguraAnel);
    // Read before aceso is set: a recording started while the ring is on renews the timer but must
    // not start a second pulse chain on the same node.
    bool pulsando = e.aceso;
    e.aceso = true;
    int vez = ++e.vez;
    if (!pulsando)
        Pulsa(no, m_estado, true);
    // On the speaker's own node: the ring goes with it.
    engine::Engine::current().start(no.get(), ApagaDepois(no, m_estado, vez, clip->length));
}

// False until the first recording, since the state is created by Tocando.
bool AltoFalante::tocando() const { return m_estado && m_estado->aceso; }

// ---------------------------------------------------------------- listen-first gate
void PortaoEscuta::Liga(engine::Node* dono, engine::NodeRef speaker)
{
    m_dono = engine::NodeRef(dono);
    m_lesson.Liga(Lesson::Atual());
    // Held by shared pointer because hint timers keep their own reference to the counter they were
    // started with.
    m_vezDica = std::make_shared<int>(0);
    alto.no = std::move(speaker);
}

void PortaoEscuta::Fecha()
{
    // Makes the listener start a recording again before the next answer counts.
    clicouAudio = false;
    EscondeDica();
}

void PortaoEscuta::Toca(std::shared_ptr<engine::AudioClip> clip)
{
    if (!ControleLesson::PodeClicar)
        return;
    // Set before looking at the clip or the lesson, so a question whose recording did not arrive
    // can still be answered after a tap on the speaker.
    clicouAudio = true;
    EscondeDica();
    Lesson* l = m_lesson.get();
    if (l && l->node()) {
        // The ring must come first, because the next line moves the clip away.
        alto.Tocando(clip);
        engine::Engine::current().start(l->node(), l->TocarSomDidatico(nullptr, std::move(clip)));
    }
}

namespace {
// Beside a speaker at the panel's left, otherwise under it, within the panel.
void PosicionaDica(engine::Node& dica, const engine::Node& dono, const engine::Node& alto)
{
    // World rectangles are divided by the panel's scale to get its local units. At scale 2, a
    // panel at x 100 and a speaker at x 300, 160 wide, give x = 100 and w = 80.
    float escala = dono.world_scale() > 0 ? dono.world_scale() : 1;
    const engine::Rect& d = dono.world_rect();
    const engine::Rect& a = alto.world_rect();
    float x = (a.x - d.x) / escala, y = (a.y - d.y) / escala;
    float w = a.w / escala, h = a.h / escala;
    float largura = d.w / escala;
    constexpr float k_folga = 8;
    auto& r = dica.rect();
    r.anchor_min = r.anchor_max = { 0, 0 };
    // The speaker's centre decides. In a panel 900 wide, a centre of 140 is below 300, so the hint
    // starts at 100 + 80 + 8 = 188, level with the speaker's middle.
    if (x + w / 2 < largura / 3) {
        r.pivot = { 0, 0.5f };
        r.anchored_position = { x + w + k_folga, y + h / 2 };
    } else {
        // Half the hint plus the gap is the closest its centre may come to an edge. For a hint 300
        // wide in a panel of 900 the range is 158 to 742, so a speaker centred at 850 gets its
        // hint at 742. The inner max keeps the bounds in order when the hint is wider than the
        // panel, as std::clamp requires.
        float meia = r.size.x / 2 + k_folga;
        r.pivot = { 0.5f, 0 };
        r.anchored_position = { std::clamp(x + w / 2, meia, std::max(meia, largura - meia)), y + h + k_folga };
    }
}

engine::Task<> EscondeDicaDepois(engine::NodeRef dica, std::shared_ptr<int> vez, int esta, double segundos)
{
    co_await engine::wait_seconds(segundos);
    // Hides the hint only if no later showing or hiding has moved the counter on.
    if (*vez == esta && dica)
        dica->set_shown(false);
}
}

bool PortaoEscuta::Ouviu()
{
    if (clicouAudio)
        return true;
    engine::Node* dono = m_dono.get();
    engine::Node* speaker = alto.no.get();
    if (!dono || !speaker)
        return false;
    // Created on the first refusal and reused afterwards. If creation fails the answer is still
    // refused, just without a hint.
    if (!m_dica) {
        std::string erro;
        engine::Node* n = engine::Engine::current().screens().instantiate("Prefabs/DicaOuvir", dono, &erro);
        if (!n) {
            ControleInfos::Debug("Dica nao criada: " + erro);
            return false;
        }
        m_dica = engine::NodeRef(n);
        if (auto* t = n->get_in_children<engine::Text>())
            t->set_text(k_dica);
    }
    engine::Node* dica = m_dica.get();
    PosicionaDica(*dica, *dono, *speaker);
    dica->set_shown(true);
    dica->bring_to_front();
    // Raising the counter outdates the earlier timer, so each new try keeps the hint up for a full
    // 3 s. Running on the activity's node ends the timer with it.
    engine::Engine::current().start(dono, EscondeDicaDepois(m_dica, m_vezDica, ++*m_vezDica, k_tempoDica));
    return false;
}

engine::Node* PortaoEscuta::Dica() const
{
    engine::Node* d = m_dica.get();
    return d && d->shown() ? d : nullptr;
}

void PortaoEscuta::EscondeDica()
{
    // Outdates the pending timer, so it has nothing left to hide when it wakes.
    ++*m_vezDica;
    if (engine::Node* d = m_dica.get())
        d->set_shown(false);
}

}   // namespace app
