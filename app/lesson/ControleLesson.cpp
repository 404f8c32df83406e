#include "app/lesson/ControleLesson.h"

#include "app/server/ControleInfos.h"
#include "engine/Engine.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace app {

void ControleLesson::ValoresIniciais()
{
    PodeClicar = false;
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
    return j.dump(-1, ' ', false, J::error_handler_t::replace);
}

namespace {
using json = nlohmann::json;

const json* membro(const json& o, const char* nome)
{
    auto it = o.find(nome);
    return it == o.end() ? nullptr : &*it;
}

bool texto(const json& o, const char* nome, std::string& out)
{
    const json* m = membro(o, nome);
    if (!m || !m->is_string())
        return false;
    out = m->get<std::string>();
    return true;
}

bool inteiro32(const json& o, const char* nome, int32_t& out)
{
    const json* m = membro(o, nome);
    if (!m || !m->is_number_integer())
        return false;
    if (m->is_number_unsigned()) {
        auto v = m->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    auto v = m->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

const json* lista(const json& o, const char* nome)
{
    const json* m = membro(o, nome);
    return m && m->is_array() ? m : nullptr;
}
}

std::optional<ControleLesson::Save> ControleLesson::LeSave(std::string_view textoSalvo)
{
    json j = json::parse(textoSalvo, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    const json* livros = lista(j, "ListaLivros");
    if (!livros)
        return std::nullopt;
    Save s;
    for (const auto& l : *livros) {
        InfoLessonScore livro;
        const json* rodadas = l.is_object() ? lista(l, "ListaRodada") : nullptr;
        if (!rodadas || !texto(l, "Livro", livro.Livro))
            return std::nullopt;
        for (const auto& r : *rodadas) {
            InfoLessonScoreRodada licao;
            const json* questoes = r.is_object() ? lista(r, "ListaQuestion") : nullptr;
            if (!questoes || !texto(r, "StrLesson", licao.StrLesson))
                return std::nullopt;
            for (const auto& q : *questoes) {
                InfoQuestionScoreRodada questao;
                if (!q.is_object() || !texto(q, "StrRodada", questao.StrRodada)
                    || !inteiro32(q, "StatusRodada", questao.StatusRodada) || !inteiro32(q, "IdRodada", questao.IdRodada))
                    return std::nullopt;
                licao.ListaQuestion.push_back(std::move(questao));
            }
            livro.ListaRodada.push_back(std::move(licao));
        }
        s.ListaLivros.push_back(std::move(livro));
    }
    return s;
}

// ---------------------------------------------------------------- store
void ControleLesson::LoadSave()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    const std::string chave = ChaveSave();
    std::optional<std::string> salvo = prefs ? prefs->get(chave) : std::nullopt;
    if (salvo) {
        if (auto lido = LeSave(*salvo)) {
            StrSaveScore = std::move(*lido);
            return;
        }
        // Unreadable: an empty store lets the lesson load and the score
        // screen open; the book's skeleton is built again.
        ControleInfos::Debug(chave + " ilegivel, descartado: " + *salvo);
    }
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

void ControleLesson::SalvarStatusQuestao(int32_t Rodada, int32_t Status)
{
    // One counter across every matching book and lesson entry: a lesson
    // spread over several entries of the same name is numbered through them.
    int32_t contador = 0;
    for (auto& livro : StrSaveScore.ListaLivros) {
        if (livro.Livro != IdLivro)
            continue;
        for (auto& licao : livro.ListaRodada) {
            if (licao.StrLesson != StrLesson)
                continue;
            for (auto& questao : licao.ListaQuestion) {
                if (contador == Rodada) {
                    IDRodada = std::to_string(questao.IdRodada);
                    if (Status == 2)
                        StatusRodada = "S";
                    else if (Status == 1)
                        StatusRodada = "N";
                    questao.StatusRodada = Status;
                }
                ++contador;
            }
        }
    }
    SaveData();
}

} // namespace app
