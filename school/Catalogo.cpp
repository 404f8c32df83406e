/*
 * Loads the books and users of one content folder into memory and answers lookups on them.
 * carregar() builds each book with montar_livro(), which turns its questions into ready-made
 * record texts, then enters it in the index maps. Users come last, because their units and
 * released books are checked against what is already loaded. The first error stops the load with a
 * message in erro that names the file or folder. The maps hold positions in m_livros, and lookups
 * turn these into pointers into the catalogue's own vectors, so a returned pointer lasts only
 * until the next carregar().
 */
#include "school/Catalogo.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace aula::school {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Ids must fit a 32-bit signed integer on the device.
constexpr std::int64_t k_maxLivro = 21000;
// id_questao() leaves three decimal digits for the activity index and two for the question number,
// so 0 to 999 and 1 to 99 are the widest ranges that do not spill into the next field. With the
// top book number, 21000, the largest id is 2100099999, still below 2147483647.
constexpr std::size_t k_maxAtividades = 1000;
constexpr std::size_t k_maxQuestoes = 99;

bool so_digitos(const std::string& s)
{
    // At most nine digits, so std::stoll on an accepted string can neither throw nor overflow.
    return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

std::string minusculas(std::string s)
{
    // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Values that travel inside a user record or a unit list; the reply marker
// would make the app cut the reply at the value.
bool texto_de_registro(const std::string& s)
{
    return s.find_first_of("*#|<^") == std::string::npos && s.find("$$") == std::string::npos
        && s.find("\"Label1\">") == std::string::npos;
}

}   // namespace

// Packs the three parts into decimal fields: book 12, activity index 3 and question index 0 give
// 1200000 + 300 + 0 + 1 = 1200301. The added 1 makes the last two digits run from 01 to 99.
// idLivro must already have passed so_digitos(), since std::stoll throws on text that is not a
// number.
std::int64_t id_questao(const std::string& idLivro, std::size_t atividade, std::size_t questao)
{
    return std::stoll(idLivro) * 100000 + static_cast<std::int64_t>(atividade) * 100 + static_cast<std::int64_t>(questao) + 1;
}

bool montar_livro(const fs::path& arquivo, Livro& livro, std::string& erro)
{
    auto lido = content::LerArquivoInfosJson(arquivo);
    if (!lido.ok) {
        erro = lido.erro;
        return false;
    }
    // Reset only after a successful read. A failure further down leaves livro partly filled, so
    // the caller must drop it when the result is false.
    livro = {};
    livro.info = std::move(lido.info);
    livro.arquivo = arquivo;
    const auto& info = livro.info;
    // The digit test has to come first, as it guards the std::stoll beside it.
    if (!so_digitos(info.ID) || std::stoll(info.ID) > k_maxLivro) {
        erro = arquivo.string() + ": key \"ID\": the server derives question ids from it, so it must be a whole number up to " + std::to_string(k_maxLivro);
        return false;
    }
    if (info.ListaLesson.size() > k_maxAtividades) {
        erro = arquivo.string() + ": key \"Lessons\": more than " + std::to_string(k_maxAtividades) + " activities";
        return false;
    }
    for (std::size_t a = 0; a < info.ListaLesson.size(); ++a) {
        const auto& l = info.ListaLesson[a];
        if (l.Perguntas.size() > k_maxQuestoes) {
            erro = arquivo.string() + ": activity " + std::to_string(a) + " (Codigo_str \"" + l.Codigo_str + "\"): key \"Perguntas\": more than " + std::to_string(k_maxQuestoes) + " questions";
            return false;
        }
        // Added even for an activity without questions, so that indice keeps one row per entry of
        // ListaLesson and the same index a works for both.
        livro.indice.emplace_back();
        for (std::size_t k = 0; k < l.Perguntas.size(); ++k) {
            auto campos = content::CamposQuestao(info, a, k);
            std::string r;
            for (const auto& c : campos)
                r += c + '#';
            // Each field ends in '#' and the id closes the record with nothing after it: fields x
            // and y of question 0 in activity 3 of book 12 give "x#y#1200301".
            r += std::to_string(id_questao(info.ID, a, k));
            // size() before the push is the position the record is about to take; with the two
            // lines swapped, every index would be one too high.
            livro.indice.back().push_back(livro.registros.size());
            livro.registros.push_back(std::move(r));
        }
    }
    return true;
}

// Starts from an empty catalogue, so a repeated call keeps nothing of the earlier one. After a
// false result the object may hold part of the data and must not be used.
bool Catalogo::carregar(const fs::path& dir, std::string& erro)
{
    *this = {};
    fs::path dirLivros = dir / "books";
    std::error_code ec;
    if (!fs::is_directory(dirLivros, ec)) {
        erro = dirLivros.string() + ": not a folder";
        return false;
    }
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(dirLivros, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".json")
            arquivos.push_back(e.path());
    }
    // Directory iteration has no defined order. Sorting fixes the order of the book list and
    // decides which of two clashing files is reported as the offender.
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& arq : arquivos) {
        Livro l;
        if (!montar_livro(arq, l, erro))
            return false;
        if (m_porId.count(l.info.ID)) {
            erro = arq.string() + ": key \"ID\": book " + l.info.ID + " is also " + m_livros[m_porId[l.info.ID]].arquivo.string();
            return false;
        }
        // The position this book takes at the push_back that ends the loop body. The maps store it
        // instead of a pointer because m_livros can move its elements while it grows.
        std::size_t i = m_livros.size();
        for (const auto& outro : m_livros) {
            if (outro.info.Livro == l.info.Livro) {
                erro = arq.string() + ": key \"Livro\": the name \"" + l.info.Livro + "\" is also the name of " + outro.arquivo.string() + " (it names the media folder)";
                return false;
            }
        }
        // Codes are looked up across all books, so they must be unique across them.
        for (std::size_t a = 0; a < l.info.ListaLesson.size(); ++a) {
            const auto& at = l.info.ListaLesson[a];
            // Each kind of code has its own map from code to { book position, activity index }, so
            // one text may serve as a Codigo_num and as a Codigo_str without a clash.
            for (auto [mapa, chave, valor] : { std::tuple { &m_porNum, "Codigo_num", at.Codigo_num }, std::tuple { &m_porStr, "Codigo_str", at.Codigo_str } }) {
                if (auto it = mapa->find(valor); it != mapa->end()) {
                    erro = arq.string() + ": activity " + std::to_string(a) + " (Codigo_str \"" + at.Codigo_str + "\"): key \"" + chave + "\": \"" + valor + "\" is also a code of " + m_livros[it->second.first].arquivo.string();
                    return false;
                }
                (*mapa)[valor] = { i, a };
            }
            for (std::size_t k = 0; k < at.Perguntas.size(); ++k)
                m_questoes[id_questao(l.info.ID, a, k)] = i;
        }
        m_porId[l.info.ID] = i;
        m_livros.push_back(std::move(l));
    }
    if (m_livros.empty()) {
        erro = dirLivros.string() + ": no books (*.json)";
        return false;
    }
    // Must follow the book loop: released book ids are looked up with livro(), which needs m_porId
    // complete.
    if (!carregar_usuarios(dir / "users.json", erro))
        return false;
    // Checking against it costs what the costliest real hash costs; it matches
    // no password, so it need not be derived from one (start-up stays fast).
    m_hashFicticio = { 0, token_aleatorio(8), token_aleatorio(16) };
    // The costliest user sets the count: with users at 1000 and 200000 iterations the placeholder
    // gets 200000. An empty user list is accepted and leaves the count at 0, hence the fallback
    // below.
    for (const auto& u : m_usuarios)
        m_hashFicticio.iteracoes = std::max(m_hashFicticio.iteracoes, u.senha.iteracoes);
    if (m_hashFicticio.iteracoes == 0)
        m_hashFicticio.iteracoes = 200000;
    return true;
}

bool Catalogo::carregar_usuarios(const fs::path& arquivo, std::string& erro)
{
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) {
        erro = arquivo.string() + ": cannot be read";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // With exceptions turned off, broken JSON comes back as a discarded value and ends as an
    // ordinary error message.
    json raiz = json::parse(s.str(), nullptr, false);
    if (raiz.is_discarded() || !raiz.is_object()) {
        erro = arquivo.string() + ": not a JSON object";
        return false;
    }
    // Says which unit or user is being read. The lambdas capture it by reference, so each change
    // shows in the messages that follow.
    std::string onde;
    // The result is always false, so a caller can record the message and leave in a single return
    // statement.
    auto falha = [&](const std::string& chave, const std::string& motivo) {
        erro = arquivo.string() + ": " + onde + "key \"" + chave + "\": " + motivo;
        return false;
    };
    auto texto = [&](const json& o, const char* chave, std::string& out, bool vazio = false) {
        auto it = o.find(chave);
        if (it == o.end() || !it->is_string())
            return falha(chave, it == o.end() ? "missing" : "expected a string");
        out = it->get<std::string>();
        if (!vazio && out.empty())
            return falha(chave, "empty");
        if (!texto_de_registro(out))
            return falha(chave, "contains one of * # | < ^ $$ \"Label1\">, which would break the reply");
        return true;
    };

    auto unidades = raiz.find("unidades");
    if (unidades == raiz.end() || !unidades->is_array())
        return falha("unidades", "expected an array of units");
    for (std::size_t i = 0; i < unidades->size(); ++i) {
        onde = "unit " + std::to_string(i) + ": ";
        const json& u = (*unidades)[i];
        if (!u.is_object())
            return falha("unidades", "expected an object");
        Unidade un;
        if (!texto(u, "id", un.id) || !texto(u, "nome", un.nome))
            return false;
        // un joins the list only after this check, so it is compared with the earlier units and
        // not with itself.
        if (unidade(un.id))
            return falha("id", "unit " + un.id + " appears twice");
        m_unidades.push_back(un);
    }

    // Otherwise a missing "usuarios" key would be reported as part of the last unit.
    onde.clear();
    auto usuarios = raiz.find("usuarios");
    if (usuarios == raiz.end() || !usuarios->is_array())
        return falha("usuarios", "expected an array of users");
    for (std::size_t i = 0; i < usuarios->size(); ++i) {
        onde = "user " + std::to_string(i) + ": ";
        const json& u = (*usuarios)[i];
        if (!u.is_object())
            return falha("usuarios", "expected an object");
        Usuario us;
        if (!texto(u, "kdu", us.kdu))
            return false;
        onde = "user " + std::to_string(i) + " (kdu \"" + us.kdu + "\"): ";
        if (!texto(u, "id", us.id) || !texto(u, "nome", us.nome) || !texto(u, "email", us.email))
            return false;
        auto al = u.find("aluno");
        if (al == u.end() || !al->is_boolean())
            return falha("aluno", al == u.end() ? "missing" : "expected true or false");
        us.aluno = al->get<bool>();
        auto se = u.find("senha");
        if (se == u.end() || !se->is_string())
            return falha("senha", "expected a hash \"pbkdf2-sha256$ITERATIONS$SALT$HASH\"");
        auto h = ler_hash_senha(se->get<std::string>());
        if (!h)
            return falha("senha", "not a hash \"pbkdf2-sha256$ITERATIONS$SALT$HASH\" (at least 1000 iterations; make one with aula-school --hash-password)");
        us.senha = *h;
        // These three lookups return the first match among the users added so far; a duplicate let
        // through would never be found by that key.
        if (usuario_por_kdu(us.kdu))
            return falha("kdu", "appears twice");
        if (usuario_por_id(us.id))
            return falha("id", "user id " + us.id + " appears twice");
        if (usuario_por_email(us.email))
            return falha("email", "appears twice");
        auto uns = u.find("unidades");
        if (uns == u.end() || !uns->is_array())
            return falha("unidades", "expected an array of {\"id\", \"livros\"}");
        for (const json& x : *uns) {
            UnidadeUsuario uu;
            // When texto() fails it has already written its message, so only the non-object case
            // calls falha().
            if (!x.is_object() || !texto(x, "id", uu.id))
                return x.is_object() ? false : falha("unidades", "expected an object");
            // login_mobile() uses the result of unidade() without a null check, and
            // registro_usuario() does the same with livro(), so unknown ids have to be refused
            // during the load.
            if (!unidade(uu.id))
                return falha("unidades", "unknown unit \"" + uu.id + "\"");
            auto lv = x.find("livros");
            if (lv == x.end() || !lv->is_array())
                return falha("livros", "expected an array of book ids");
            for (const json& b : *lv) {
                if (!b.is_string() || !livro(b.get<std::string>()))
                    return falha("livros", "unknown book " + b.dump());
                uu.livros.push_back(b.get<std::string>());
            }
            us.unidades.push_back(std::move(uu));
        }
        m_usuarios.push_back(std::move(us));
    }
    return true;
}

const Livro* Catalogo::livro(const std::string& id) const
{
    auto it = m_porId.find(id);
    return it == m_porId.end() ? nullptr : &m_livros[it->second];
}

const Livro* Catalogo::livro_por_nome(const std::string& nome) const
{
    for (const auto& l : m_livros) {
        if (l.info.Livro == nome)
            return &l;
    }
    return nullptr;
}

// The stored pair becomes a pointer to the book plus the index into its ListaLesson; codigo_str()
// does the same on the other map.
std::optional<CodigoLivro> Catalogo::codigo_num(const std::string& cod) const
{
    auto it = m_porNum.find(cod);
    if (it == m_porNum.end())
        return std::nullopt;
    return CodigoLivro { &m_livros[it->second.first], it->second.second };
}

std::optional<CodigoLivro> Catalogo::codigo_str(const std::string& cod) const
{
    auto it = m_porStr.find(cod);
    if (it == m_porStr.end())
        return std::nullopt;
    return CodigoLivro { &m_livros[it->second.first], it->second.second };
}

std::string Catalogo::livro_da_questao(std::int64_t id) const
{
    auto it = m_questoes.find(id);
    return it == m_questoes.end() ? std::string() : m_livros[it->second].info.ID;
}

const Usuario* Catalogo::usuario_por_kdu(const std::string& kdu) const
{
    for (const auto& u : m_usuarios) {
        if (u.kdu == kdu)
            return &u;
    }
    return nullptr;
}

const Usuario* Catalogo::usuario_por_id(const std::string& id) const
{
    for (const auto& u : m_usuarios) {
        if (u.id == id)
            return &u;
    }
    return nullptr;
}

// Both sides are lowercased, so the match ignores case, and the load refuses two users whose
// addresses differ only in case.
const Usuario* Catalogo::usuario_por_email(const std::string& email) const
{
    std::string e = minusculas(email);
    for (const auto& u : m_usuarios) {
        if (minusculas(u.email) == e)
            return &u;
    }
    return nullptr;
}

const Unidade* Catalogo::unidade(const std::string& id) const
{
    for (const auto& u : m_unidades) {
        if (u.id == id)
            return &u;
    }
    return nullptr;
}

}   // namespace aula::school
