// The stand-in server's commands: what each "executa.aspx?comando=" answers,
// framed as the app's pages are.
//
// Sections: framing · login · books · uploads
#include "school/Requisicao.h"
#include "school/Servidor.h"

#include <algorithm>

namespace aula::school {

namespace {

// Values echoed back by pegaRegistros come from clients; characters that
// would break the reply or its separators travel percent-encoded.
std::string protegido(const std::string& v)
{
    // Encodes byte by byte as '%' and two hex digits: "50%|a" becomes "50%25%7Ca". '%' is in the
    // set itself, so that an encoded value can be told from one that held a percent sign. Bytes
    // from 0x80 up pass unchanged, which keeps UTF-8 text whole.
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : v) {
        if (c == '%' || c == '*' || c == '|' || c == '#' || c == '<' || c == '>' || c == '^' || c == '&' || c == '$' || c < 0x20) {
            out += '%';
            out += d[c >> 4];
            out += d[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}   // namespace

// --- framing ----------------------------------------------------------------

std::string pagina_payload(const std::string& payload)
{
    // The payload goes in without HTML escaping. Text from users.json was filtered by
    // texto_de_registro() at load, and uploaded values pass through protegido() before they are
    // echoed.
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>executa</title></head><body>"
           "<form method=\"post\" action=\"executa.aspx\" id=\"form1\"><span id=\"Label1\">"
        + payload + "</span></form></body></html>\n";
}

// Picks the handler by exact name and wraps its text in the page. A handler that refuses a request
// answers the payload "0", still with status 200; 400 is kept for an unknown command name.
int Servidor::comando(const httplib::Request& req, const std::string& nome, httplib::Response& res)
{
    std::string payload;
    if (nome == "login_mobile")
        payload = login_mobile(req);
    else if (nome == "login_unidade")
        payload = login_unidade(req);
    else if (nome == "login")
        payload = login(req);
    else if (nome == "envia_email")
        payload = envia_email(req);
    else if (nome == "pegaDadosQR")
        payload = pega_dados_qr(req);
    else if (nome == "pegaAtvsLivro")
        payload = pega_atvs_livro(req);
    else if (nome == "adm_pega_livros")
        payload = adm_pega_livros();
    else if (nome == "registraAtvQR")
        payload = registra_atv_qr(req);
    else if (nome == "trabalho_aluno")
        payload = trabalho_aluno(req);
    else if (nome == "pegaRegistros")
        payload = pega_registros(req);
    else {
        res.set_content(pagina_simples("400", "<h1>unknown command</h1>"), "text/html; charset=utf-8");
        return 400;
    }
    res.set_content(pagina_payload(payload), "text/html; charset=utf-8");
    return 200;
}

// --- login ------------------------------------------------------------------

namespace {

// Builds id*N*nome*kdu* followed by the books as id|name joined with '#', for example
// "7*N*nome*kdu*12|Book A#15|Book B". A user who is not an aluno gets "S" in the second field and
// nothing after the last '*'.
std::string registro_usuario(const Catalogo& cat, const Usuario& u, const std::vector<const UnidadeUsuario*>& unidades)
{
    std::string r = u.id + "*" + (u.aluno ? "N" : "S") + "*" + u.nome + "*" + u.kdu + "*";
    if (!u.aluno)
        return r;
    std::vector<std::string> vistos;
    for (const auto* un : unidades) {
        for (const auto& id : un->livros) {
            // A book released in several units is listed once, at its first place.
            if (std::find(vistos.begin(), vistos.end(), id) != vistos.end())
                continue;
            if (!vistos.empty())
                r += '#';
            vistos.push_back(id);
            // livro() cannot return null here, because the load refuses users with unknown book
            // ids.
            r += id + "|" + cat.livro(id)->info.Livro;
        }
    }
    return r;
}

// The pointers refer into u.unidades, so the result must not outlive u.
std::vector<const UnidadeUsuario*> todas(const Usuario& u)
{
    std::vector<const UnidadeUsuario*> out;
    for (const auto& un : u.unidades)
        out.push_back(&un);
    return out;
}

}   // namespace

// The hash check runs before the outcome is decided, also when no user was found; returning early
// would undo the equal cost. A missing password is hashed as empty text but still refused by the
// last line.
const Usuario* Servidor::autenticar(const httplib::Request& req)
{
    auto kdu = parametro(req, "usuario");
    auto senha = parametro(req, "senha");
    const Usuario* u = kdu ? m_catalogo.usuario_por_kdu(*kdu) : nullptr;
    // An unknown KDU costs as much as a wrong password.
    bool ok = confere_senha(u ? u->senha : m_catalogo.hash_ficticio(), senha.value_or(""));
    return (u && senha && ok) ? u : nullptr;
}

std::string Servidor::login_mobile(const httplib::Request& req)
{
    const Usuario* u = autenticar(req);
    if (!u)
        return "0";
    // With one unit there is nothing to choose, and with none the record simply lists no books.
    if (u->unidades.size() <= 1)
        return registro_usuario(m_catalogo, *u, todas(*u));

    // Several units: the unit code in the list is a one-off secret bound to
    // this user and unit, since "login_unidade" carries no password.
    std::string r = "Unidades";
    // Held until the reply is built, since both the clean-up of expired codes and the new entries
    // change the shared map.
    std::lock_guard lock(m_mutexUnidades);
    auto agora = std::chrono::steady_clock::now();
    std::erase_if(m_codigosUnidade, [&](const auto& e) { return e.second.validade <= agora; });
    for (const auto& un : u->unidades) {
        std::string codigo = token_aleatorio();
        m_codigosUnidade[codigo] = { u->id, un.id, agora + m_config.validadeUnidade };
        // Each unit adds "*id|name|code" to the reply; the client sends id and code back to
        // login_unidade().
        r += "*" + un.id + "|" + m_catalogo.unidade(un.id)->nome + "|" + codigo;
    }
    return r;
}

std::string Servidor::login_unidade(const httplib::Request& req)
{
    std::string idUnidade = p(req, "idUnidade");
    std::string codigo = p(req, "codigo");
    CodigoUnidade c;
    {
        // The entry is copied out inside this block, so the lock is released before the catalogue
        // is searched and the copy stays valid if another login erases the entry.
        std::lock_guard lock(m_mutexUnidades);
        auto it = m_codigosUnidade.find(codigo);
        // The code must exist, be unexpired and belong to the unit asked for. Expiry is tested
        // here too, as old entries are erased only when login_mobile() builds a new list.
        if (it == m_codigosUnidade.end() || it->second.validade <= std::chrono::steady_clock::now() || it->second.idUnidade != idUnidade)
            return "0";
        c = it->second;
    }
    const Usuario* u = m_catalogo.usuario_por_id(c.idUsuario);
    if (!u)
        return "0";
    for (const auto& un : u->unidades) {
        // Passing just this unit limits the book list to what it releases.
        if (un.id == idUnidade)
            return registro_usuario(m_catalogo, *u, { &un });
    }
    return "0";
}

// Unlike login_mobile(), this offers no choice of unit: the books of all the user's units are
// merged into one record.
std::string Servidor::login(const httplib::Request& req)
{
    const Usuario* u = autenticar(req);
    return u ? registro_usuario(m_catalogo, *u, todas(*u)) : "0";
}

std::string Servidor::envia_email(const httplib::Request& req)
{
    const Usuario* u = m_catalogo.usuario_por_email(p(req, "email"));
    if (!u)
        return "0";
    // The server holds no clear password, so the message can carry none.
    EmailSaida e;
    e.para = u->email;
    e.assunto = "Aula: recuperação de senha";
    e.corpo = "Olá, " + u->nome + ".\n\nRecebemos um pedido de recuperação de senha para o KDU " + u->kdu
        + ".\nPara definir uma nova senha, procure a secretaria da sua unidade.\n";
    // "1" means the message was stored in the caixa_saida table.
    return m_estado.enviar(e) ? "1" : "0";
}

// --- books ------------------------------------------------------------------

std::string Servidor::pega_dados_qr(const httplib::Request& req)
{
    // Any other mode leaves c empty and so gets the same "0" as an unknown code.
    std::string modo = p(req, "modCodQR");
    std::string cod = p(req, "cod");
    std::optional<CodigoLivro> c;
    if (modo == "codigo_num")
        c = m_catalogo.codigo_num(cod);
    else if (modo == "codigo_str")
        c = m_catalogo.codigo_str(cod);
    if (!c)
        return "0";
    const auto& l = c->livro->info.ListaLesson[c->atividade];
    return l.Tipo + "#" + c->livro->info.ID + "#" + l.Codigo_str + "#" + l.Codigo_num + "#" + l.Lesson + "#" + l.Titulo;
}

// Joins the records made at load with "$$". A known book without questions gives an empty payload,
// while an unknown book gives "0".
std::string Servidor::pega_atvs_livro(const httplib::Request& req)
{
    const Livro* l = m_catalogo.livro(p(req, "idLivro"));
    if (!l)
        return "0";
    std::string r;
    for (std::size_t i = 0; i < l->registros.size(); ++i) {
        if (i)
            r += "$$";
        r += l->registros[i];
    }
    return r;
}

std::string Servidor::adm_pega_livros()
{
    std::string r;
    for (const auto& l : m_catalogo.livros()) {
        if (!r.empty())
            r += '*';
        r += l.info.ID + "|" + l.info.Livro;
    }
    return r;
}

// --- uploads ----------------------------------------------------------------

std::string Servidor::registra_atv_qr(const httplib::Request& req)
{
    // idLivro starts empty because the client does not send it; it is filled in from the question
    // id below.
    RegistroQuestao r { p(req, "idAluno"), "", p(req, "idDadosJogos"), p(req, "acerto") };
    if (!m_catalogo.usuario_por_id(r.idAluno) || (r.acerto != "S" && r.acerto != "N"))
        return "0";
    // Twelve digits at most keep std::stoll within range and free of exceptions.
    if (r.idDadosJogos.empty() || r.idDadosJogos.size() > 12 || r.idDadosJogos.find_first_not_of("0123456789") != std::string::npos)
        return "0";
    // The id must belong to a loaded question: with the example above, 1200301 leads back to book
    // 12.
    r.idLivro = m_catalogo.livro_da_questao(std::stoll(r.idDadosJogos));
    if (r.idLivro.empty())
        return "0";
    return m_estado.registrar(r) ? "1" : "0";
}

std::string Servidor::trabalho_aluno(const httplib::Request& req)
{
    RelatorioAtividade r { p(req, "id_aluno"), p(req, "trabalho"), p(req, "livro"), p(req, "score"), p(req, "hini"),
        p(req, "hfim"), p(req, "nivel") };
    if (!m_catalogo.usuario_por_id(r.idAluno) || r.livro.empty() || r.score.empty())
        return "0";
    return m_estado.registrar(r) ? "1" : "0";
}

std::string Servidor::pega_registros(const httplib::Request& req)
{
    std::string idLivro = p(req, "idLivro");
    std::string idAluno = p(req, "idAluno");
    const Livro* l = m_catalogo.livro(idLivro);
    if (!l || !m_catalogo.usuario_por_id(idAluno))
        return "0";
    std::string r;
    auto add = [&](const std::string& e) {
        if (!r.empty())
            r += '*';
        r += e;
    };
    // Question results are stored under the book id, but reports under the book name the client
    // sent, so the two queries use different keys. Entries start with Q or T and are joined with
    // '*'.
    for (const auto& q : m_estado.questoes(idLivro, idAluno))
        add("Q|" + protegido(q.idDadosJogos) + "|" + protegido(q.acerto));
    for (const auto& t : m_estado.relatorios(l->info.Livro, idAluno))
        add("T|" + protegido(t.score) + "|" + protegido(t.hini) + "|" + protegido(t.hfim) + "|" + protegido(t.nivel));
    // Having no entries gives the same "0" as an unknown book or user.
    return r.empty() ? "0" : r;
}

}   // namespace aula::school
