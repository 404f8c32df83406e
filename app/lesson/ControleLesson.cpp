/*
 * Holds the running lesson's shared values and turns the score store into JSON text and back.
 * LoadSave fills StrSaveScore from the preferences, SalvarLista and SalvarStatusQuestao change it
 * in memory, and SaveData then writes the whole store again. IdLivro must be set before these run,
 * because it picks both the preference key and the book entry.
 */
#include "app/lesson/ControleLesson.h"

#include "app/server/ControleInfos.h"
#include "app/server/LeituraSalva.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Engine.h"

#include <nlohmann/json.hpp>

namespace app {

void ControleLesson::ValoresIniciais()
{
    // The gate starts shut; Lesson::AbreTela opens it once the lesson screen awakes.
    PodeClicar.fecha();
    NomeJogo.clear();
    ListaConteudoAtividade.clear();
    TituloAtividade.clear();
    StrLivro.clear();
    IdLivro.clear();
    StrLesson.clear();
    Espanhol = false;
    IDRodada.clear();
    StatusRodada.clear();
    StrSaveScore = Save {};
}

std::string ControleLesson::ChaveSave() { return "SaveScore_" + IdLivro; }

// ---------------------------------------------------------------- stored form
std::string ControleLesson::SerializaSave(const Save& s)
{
    using J = nlohmann::ordered_json;
    // The tree is built from the inside out: each finished list is moved into its parent object,
    // so the question texts are not copied again at every level.
    J livros = J::array();
    for (const auto& livro : s.ListaLivros) {
        J rodadas = J::array();
        for (const auto& licao : livro.ListaRodada) {
            J questoes = J::array();
            for (const auto& q : licao.ListaQuestion) {
                J o = J::object();
                o["StrRodada"] = q.StrRodada;
                o["StatusRodada"] = q.StatusRodada;
                o["IdRodada"] = q.IdRodada;
                questoes.push_back(std::move(o));
            }
            J o = J::object();
            o["StrLesson"] = licao.StrLesson;
            o["ListaQuestion"] = std::move(questoes);
            rodadas.push_back(std::move(o));
        }
        J o = J::object();
        o["Livro"] = livro.Livro;
        o["ListaRodada"] = std::move(rodadas);
        livros.push_back(std::move(o));
    }
    J j = J::object();
    j["ListaLivros"] = std::move(livros);
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw and the save would be lost.
    return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

std::optional<ControleLesson::Save> ControleLesson::LeSave(std::string_view textoSalvo, std::string* padroes,
    const std::string& livroPadrao)
{
    // With exceptions turned off, broken text comes back as a discarded value. That and a root
    // that is not an object are the two cases that return nothing; inside an object, each member
    // is read on its own.
    auto j = nlohmann::json::parse(textoSalvo, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    LeituraSalva le;
    Save s;
    if (const auto* livros = le.lista(j, "ListaLivros")) {
        for (const auto& el : *livros) {
            const auto& l = le.elemento(el, "ListaLivros[]");
            InfoLessonScore livro;
            // The store sits under its book's key: that is the book a
            // nameless entry belongs to.
            livro.Livro = livroPadrao;
            le.texto(l, "Livro", livro.Livro);
            if (const auto* rodadas = le.lista(l, "ListaRodada")) {
                for (const auto& er : *rodadas) {
                    const auto& r = le.elemento(er, "ListaRodada[]");
                    InfoLessonScoreRodada licao;
                    le.texto(r, "StrLesson", licao.StrLesson);
                    if (const auto* questoes = le.lista(r, "ListaQuestion")) {
                        for (const auto& eq : *questoes) {
                            const auto& q = le.elemento(eq, "ListaQuestion[]");
                            InfoQuestionScoreRodada questao;
                            le.texto(q, "StrRodada", questao.StrRodada);
                            le.inteiro32(q, "StatusRodada", questao.StatusRodada);
                            le.inteiro32(q, "IdRodada", questao.IdRodada);
                            licao.ListaQuestion.push_back(std::move(questao));
                        }
                    }
                    livro.ListaRodada.push_back(std::move(licao));
                }
            }
            s.ListaLivros.push_back(std::move(livro));
        }
    }
    if (padroes)
        *padroes = le.notas();
    return s;
}

// ---------------------------------------------------------------- store
void ControleLesson::LoadSave()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    const std::string chave = ChaveSave();
    std::optional<std::string> salvo = prefs ? prefs->get(chave) : std::nullopt;
    if (salvo) {
        std::string padroes;
        if (auto lido = LeSave(*salvo, &padroes, IdLivro)) {
            if (!padroes.empty())
                ControleInfos::Debug(chave + " lido com valores padrao em: " + padroes);
            StrSaveScore = std::move(*lido);
            return;
        }
        // Kept aside, then an empty store lets the lesson load and the
        // score screen open; the book's skeleton is built again.
        ControleInfos::GuardaIlegivel(chave, *salvo);
    }
    // Reached when nothing is stored, when there is no preference service, and when the stored
    // text could not be read.
    StrSaveScore.ListaLivros.clear();
    SaveData();
}

void ControleLesson::SaveData()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    if (!prefs) {
        ControleInfos::Debug(ChaveSave() + " nao gravado: sem armazenamento");
        return;
    }
    prefs->set(ChaveSave(), SerializaSave(StrSaveScore));
    // A failed flush is only logged: the change stays in StrSaveScore and goes out again with the
    // next save.
    if (!prefs->flush())
        ControleInfos::Debug(ChaveSave() + " nao gravado no dispositivo");
}

void ControleLesson::SalvarLista(std::vector<InfoLessonScoreRodada> lista)
{
    InfoLessonScore livro;
    livro.Livro = IdLivro;
    livro.ListaRodada = std::move(lista);
    StrSaveScore.ListaLivros.push_back(std::move(livro));
    SaveData();
}

bool ControleLesson::SalvarStatusQuestao(int32_t Rodada, int32_t Status)
{
    // By the question's id, never by its place: the skeleton is built once
    // per book, and the server may have added or moved questions since.
    if (Rodada < 0 || static_cast<size_t>(Rodada) >= ListaConteudoAtividade.size())
        return false;
    auto id = RegistroAtividade(ListaConteudoAtividade[static_cast<size_t>(Rodada)]).numero(RegistroAtividade::IdRodada);
    if (!id)
        return false;
    // Set before the book entry is looked up, because Lesson::TerminaQuestao uploads both values
    // even when the store has no place for the question. A Status other than 1 or 2 leaves
    // StatusRodada as it was.
    IDRodada = std::to_string(*id);
    if (Status == 2)
        StatusRodada = "S";
    else if (Status == 1)
        StatusRodada = "N";

    InfoLessonScore* livro = nullptr;
    // The loop runs to the end, so among several entries for the same book the one appended last
    // is used.
    for (auto& l : StrSaveScore.ListaLivros)
        if (l.Livro == IdLivro)
            livro = &l;
    if (!livro) {
        ControleInfos::Debug("LIVRO SEM SCORE: " + IdLivro);
        // Still true: the record and its id exist, so the caller can upload the answer although
        // nothing was stored here.
        return true;
    }
    bool achou = false;
    InfoLessonScoreRodada* ultima = nullptr;
    for (auto& licao : livro->ListaRodada) {
        if (licao.StrLesson != StrLesson)
            continue;
        // Remembers the last lesson of this name, the place where a question missing from the
        // store is added further down.
        ultima = &licao;
        for (auto& questao : licao.ListaQuestion)
            if (questao.IdRodada == *id) {
                questao.StatusRodada = Status;
                achou = true;
            }
    }
    if (!achou) {
        // The lesson itself may be missing from the book too; it is then created empty, and
        // emplace_back returns the new entry to work on.
        if (!ultima)
            ultima = &livro->ListaRodada.emplace_back(InfoLessonScoreRodada { StrLesson, {} });
        ultima->ListaQuestion.push_back({ (Espanhol ? "Cuestión " : "Question ") + std::to_string(Rodada), Status, *id });
        ControleInfos::Debug("QUESTAO NOVA NO SCORE: " + IDRodada + " em " + StrLesson);
    }
    SaveData();
    return true;
}

}   // namespace app
