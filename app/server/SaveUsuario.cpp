// The local user store (ControleInfos): who is logged in, whether a
// student, and the books they may open, as one JSON record on the device.
#include "app/server/ControleInfos.h"

#include "app/server/LeituraSalva.h"
#include "engine/Engine.h"

#include <nlohmann/json.hpp>

namespace app {

std::string ControleInfos::SerializaSave(const Save& s)
{
    nlohmann::ordered_json livros = nlohmann::ordered_json::array();
    for (const auto& l : s.ListaLivros) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        o["IdLivro"] = l.IdLivro;
        o["StrLivro"] = l.StrLivro;
        livros.push_back(std::move(o));
    }
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["IDUser"] = s.IDUser;
    j["Aluno"] = s.Aluno;
    j["ListaLivros"] = std::move(livros);
    // A name that is not UTF-8 must not stop the store from being written.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<ControleInfos::Save> ControleInfos::LeSave(std::string_view texto, std::string* padroes)
{
    auto j = nlohmann::json::parse(texto, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    LeituraSalva le;
    Save s;
    s.IDUser = "0";
    le.texto(j, "IDUser", s.IDUser);
    le.flag(j, "Aluno", s.Aluno);
    if (const auto* lista = le.lista(j, "ListaLivros")) {
        for (const auto& e : *lista) {
            const auto& l = le.elemento(e, "ListaLivros[]");
            InfoLivros livro;
            le.texto(l, "IdLivro", livro.IdLivro);
            le.texto(l, "StrLivro", livro.StrLivro);
            s.ListaLivros.push_back(std::move(livro));
        }
    }
    if (padroes)
        *padroes = le.notas();
    return s;
}

std::string ControleInfos::GuardaIlegivel(const std::string& chave, const std::string& texto)
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    if (!prefs)
        return {};
    // '#' never occurs in a book id, so the key cannot be another record's.
    // A slot already holding this very text is reused; others are kept.
    for (int n = 1;; ++n) {
        std::string outra = chave + "#ilegivel" + std::to_string(n);
        auto ocupada = prefs->get(outra);
        if (!ocupada || *ocupada == texto || n == 100) {
            prefs->set(outra, texto);
            Debug(chave + " ilegivel, guardado em " + outra + " (" + std::to_string(texto.size()) + " bytes)");
            return outra;
        }
    }
}

void ControleInfos::LoadSave()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    std::optional<std::string> texto = prefs ? prefs->get(k_chaveSave) : std::nullopt;
    if (texto) {
        std::string padroes;
        if (auto lido = LeSave(*texto, &padroes)) {
            if (!padroes.empty())
                Debug("Save lido com valores padrao em: " + padroes);
            StrSave = std::move(*lido);
            return;
        }
        // Kept aside before the first-run record takes its place (one
        // commit), so the login panel shows and nothing is lost.
        GuardaIlegivel(k_chaveSave, *texto);
    }
    StrSave.IDUser = "0";
    SaveData();
}

void ControleInfos::SaveData()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    if (!prefs) {
        Debug("Save nao gravado: sem armazenamento");
        return;
    }
    prefs->set(k_chaveSave, SerializaSave(StrSave));
    if (!prefs->flush())
        Debug("Save nao gravado no dispositivo");
}

void ControleInfos::NewIDUser(const std::string& strId, bool aluno)
{
    // A new user never inherits the books of the previous one.
    if (strId != StrSave.IDUser)
        StrSave.ListaLivros.clear();
    StrSave.IDUser = strId;
    StrSave.Aluno = aluno;
    SaveData();
}

void ControleInfos::AddLivroUser(const std::string& strId, const std::string& strLivro)
{
    auto& lista = StrSave.ListaLivros;
    if (lista.empty()) {
        lista.push_back({ strId, strLivro });
        Debug("2. Novo livro: " + lista.front().IdLivro + " - " + lista.front().StrLivro);
        SaveData();
        return;
    }
    // Whole ids: book "1" is not book "12".
    for (const auto& l : lista) {
        if (l.IdLivro == strId) {
            Debug("Ja existe esse livro: " + strId + " - " + strLivro);
            return;
        }
    }
    Debug("1. Novo livro: " + strId + " - " + strLivro);
    lista.push_back({ strId, strLivro });
    SaveData();
}

bool ControleInfos::VerificaLivroUsuario(const std::string& idLivro)
{
    if (!StrSave.Aluno)
        return true;
    for (const auto& l : StrSave.ListaLivros)
        if (l.IdLivro == idLivro)
            return true;
    return false;
}

bool ControleInfos::VerificaLivroExistente(const std::string& idLivro)
{
    if (!StrSave.Aluno)
        return true;
    for (const auto& l : StrSave.ListaLivros)
        if (l.IdLivro.find(idLivro) != std::string::npos)
            return true;
    return false;
}

}   // namespace app
