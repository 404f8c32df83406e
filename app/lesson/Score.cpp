/*
 * Shows saved scores in two steps: lesson boxes first, then the questions of the lesson clicked.
 * on_awake loads the save, copies its books into lista and has CriaBoxes build the boxes, which
 * also records in m_guardaNum where the current book sits in lista. CliqueBtnLesson combines that
 * index with a lesson's position to find the questions, so it relies on CriaBoxes having run and
 * on lista keeping its order since.
 */
#include "app/lesson/Score.h"

#include "app/lesson/BoxProgressoLesson.h"
#include "app/lesson/Lesson.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Screens.h"

#include <cmath>

namespace app {

AULA_CONTROLLER(Score);

void Score::describe(engine::ControllerBuilder<Score>& b)
{
    b.list("ListaCanvas", &Score::ListaCanvas)
        .list("ListaLesson", &Score::ListaLesson)
        .list("ListaQuestion", &Score::ListaQuestion)
        .list("ListaImgStatus", &Score::ListaImgStatus);
    b.op("VoltarMenu", &Score::VoltarMenu).op("MudarCanvas", &Score::MudarCanvas);
}

namespace {
// An index past the end gives null, as an unbound entry does, so the callers test the node instead
// of the list's length.
engine::Node* em(const std::vector<engine::NodeRef>& l, size_t i) { return i < l.size() ? l[i].get() : nullptr; }

void escreve(engine::Node* n, const std::string& texto)
{
    if (n)
        if (auto* t = n->get<engine::Text>())
            t->set_text(texto);
}

// A copy of `modelo`, shown, as the last child of `conteiner`.
engine::Node* Copia(engine::Node* modelo, engine::Node* conteiner)
{
    engine::Node* n = conteiner->add_child(modelo->clone());
    // on_awake hides the templates, so a copy has to be shown explicitly.
    n->set_shown(true);
    n->awaken_tree();
    return n;
}

// Takes over the look of `fonte`: asset, colour and image. If either node is missing or has no
// Picture, nothing changes.
void MostraFigura(engine::Node* alvo, engine::Node* fonte)
{
    auto* a = alvo ? alvo->get<engine::Picture>() : nullptr;
    auto* f = fonte ? fonte->get<engine::Picture>() : nullptr;
    if (!a || !f)
        return;
    a->set_asset(f->asset());
    a->set_color(f->color());
    a->set_image(f->image());
}
}

// ---------------------------------------------------------------- rules
double Score::PorcentagemLesson(const InfoLessonScoreRodada& licao)
{
    // Also keeps the division below from dividing by zero.
    if (licao.ListaQuestion.empty())
        return 0;
    size_t certas = 0;
    // Status 0 and 1 both count against the score, and unanswered weight is not removed from the
    // total: statuses 2, 1, 0, 2 give 2 of 4, so 50.
    for (const auto& q : licao.ListaQuestion)
        if (q.StatusRodada != 0 && q.StatusRodada != 1)
            ++certas;
    return static_cast<double>(certas) * 100.0 / static_cast<double>(licao.ListaQuestion.size());
}

// Adding a half before floor does the rounding: 66.67 becomes 67.17 and then "67%", 12.5 becomes
// "13%".
std::string Score::TextoPorcentagem(double q) { return std::to_string(static_cast<long>(std::floor(q + 0.5))) + "%"; }

// ---------------------------------------------------------------- opening
void Score::on_awake()
{
    ControleInfos::LoadSave();
    ControleLesson::LoadSave();
    lista = ControleLesson::StrSaveScore.ListaLivros;
    escreve(em(ListaLesson, 2), ControleLesson::StrLivro);
    // The templates stay in the tree as the source for Copia, but must not appear as an entry
    // themselves.
    if (engine::Node* m = em(ListaLesson, 0))
        m->set_shown(false);
    if (engine::Node* m = em(ListaQuestion, 0))
        m->set_shown(false);
    CriaBoxes();
}

void Score::CriaBoxes()
{
    // contador counts the books passed before the current one: with books 7, 3, 5 and current book
    // 5, two are passed and m_guardaNum becomes 2. It stays -1 when the book has no stored
    // results.
    contador = 0;
    m_guardaNum = -1;
    engine::Node* modelo = em(ListaLesson, 0);
    engine::Node* conteiner = em(ListaLesson, 1);
    for (const auto& livro : lista) {
        if (livro.Livro != ControleLesson::IdLivro) {
            ++contador;
            continue;
        }
        m_guardaNum = contador;
        if (!modelo || !conteiner)
            continue;
        int32_t pos = 0;
        for (const auto& licao : livro.ListaRodada) {
            engine::Node* box = Copia(modelo, conteiner);
            double q = PorcentagemLesson(licao);
            std::string texto = TextoPorcentagem(q);
            if (auto* b = box->get<BoxProgressoLesson>()) {
                // The position in ListaRodada, which is what CliqueBtnLesson expects as its id.
                b->ID = pos;
                b->StrLesson = licao.StrLesson;
                b->StrPorcentagem = texto;
            }
            // The grey layer covers the share not answered right: 75 percent leaves a fill of
            // 0.25.
            if (engine::Node* cinza = box->find_child("BaseCinza"))
                if (auto* p = cinza->get<engine::Picture>())
                    p->set_fill_amount(static_cast<float>(1.0 - q / 100.0));
            escreve(box->find_child("TxtLesson"), licao.StrLesson);
            escreve(box->find_child("TxtPorcentagem"), texto);
            ++pos;
        }
    }
}

// ---------------------------------------------------------------- operations
void Score::CliqueBtnLesson(int32_t id, std::string strPorcentagem, std::string lesson)
{
    engine::Node* modelo = em(ListaQuestion, 0);
    engine::Node* conteiner = em(ListaQuestion, 1);
    // Lines from a lesson opened earlier have to go, or the new ones would be added after them.
    if (conteiner)
        for (auto& linha : conteiner->children())
            linha->queue_free();
    escreve(em(ListaQuestion, 2), lesson);
    escreve(em(ListaQuestion, 3), strPorcentagem);
    // Without a recorded book, or with an id out of range, no lines are made, but the texts are
    // set and the canvases still swap.
    if (modelo && conteiner && m_guardaNum >= 0 && m_guardaNum < static_cast<int>(lista.size())) {
        const auto& rodadas = lista[static_cast<size_t>(m_guardaNum)].ListaRodada;
        if (id >= 0 && id < static_cast<int32_t>(rodadas.size())) {
            int c = 1;
            for (const auto& q : rodadas[static_cast<size_t>(id)].ListaQuestion) {
                engine::Node* linha = Copia(modelo, conteiner);
                escreve(linha->find_child("TxtQuestion"), "Question " + std::to_string(c));
                // Any other status leaves the line with no mark filled in.
                if (q.StatusRodada == 1)
                    MostraFigura(linha->find_child("ImgErro"), em(ListaImgStatus, 1));
                else if (q.StatusRodada == 2)
                    MostraFigura(linha->find_child("ImgAcerto"), em(ListaImgStatus, 0));
                ++c;
            }
        }
    }
    MudarCanvas();
}

// Inverts each canvas instead of choosing one, so the same call goes to the questions and back.
// One at a time holds only if the design starts with exactly one of the two shown.
void Score::MudarCanvas()
{
    for (auto& p : ListaCanvas)
        if (p)
            p->set_shown(!p->shown());
}

void Score::VoltarMenu()
{
    engine::Engine::current().screens().unload("Score");
    Lesson::AtivarCanvasLesson();
}

}   // namespace app
