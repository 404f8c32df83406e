// Book code verification and lesson loading (ControleInfos::VerificarCodigo).
//
// Sections: book families · verification
//
// Everything the server sends is checked before anything is written: a short
// code data, a book without readable records, a malformed record of the
// code's lesson or a book list without payload ends the task in the error
// popup, with the book, its name, the lesson's records and the score store
// as they were (only the code's type, lesson and title are taken at once).
// A malformed record of another lesson is left out and logged: it must not
// keep the book's other lessons from opening.
#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"
#include "engine/Engine.h"
#include "engine/Screens.h"
#include "engine/Together.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// ---------------------------------------------------------------- book families
namespace {

enum class Familia {
    Checkpoint,
    SubLesson,
    Espanhol,
    Outros,
};

Familia FamiliaDoLivro(const std::string& id)
{
    if (id == "53" || id == "55")
        return Familia::Checkpoint;
    if (id == "57" || id == "58")
        return Familia::SubLesson;
    if (id == "56" || id == "59" || id == "68")
        return Familia::Espanhol;
    return Familia::Outros;
}

constexpr int k_entradasSubLesson = 21;

// Entry k of the sub-lesson table: "" for 0, then "Lesson 1-1", "Lesson 1-2",
// "Lesson 2-1" ... "Lesson 10-2".
std::string EntradaSubLesson(int k)
{
    if (k <= 0)
        return {};
    return "Lesson " + std::to_string((k + 1) / 2) + "-" + (k % 2 == 1 ? "1" : "2");
}

std::optional<int> IndiceSubLesson(const std::string& n)
{
    auto k = ParaInteiro(n);
    if (!k || *k < 0 || *k >= k_entradasSubLesson)
        return std::nullopt;
    return k;
}

// The caption of lesson number n; none when the family has no name for it
// (a sub-lesson book's number outside its table).
std::optional<std::string> LegendaLesson(Familia f, const std::string& n)
{
    switch (f) {
    case Familia::Checkpoint:
        if (n == "11")
            return "Checkpoint 1";
        if (n == "12")
            return "Checkpoint 2";
        return "Lesson " + n;
    case Familia::SubLesson:
        if (auto k = IndiceSubLesson(n))
            return EntradaSubLesson(*k);
        return std::nullopt;
    case Familia::Espanhol:
        return "Lección " + n;
    case Familia::Outros:
        break;
    }
    return "Lesson " + n;
}

std::string LegendaQuestao(Familia f) { return f == Familia::Espanhol ? "Cuestión " : "Question "; }

// Whether a record of lesson number n belongs to the lesson captioned L.
bool DaLesson(Familia f, const std::string& n, const std::string& L)
{
    switch (f) {
    case Familia::Checkpoint:
        return (n == "11" && L == "Checkpoint 1") || (n == "12" && L == "Checkpoint 2") || L == "Lesson " + n;
    case Familia::SubLesson: {
        auto k = IndiceSubLesson(n);
        return k && L == EntradaSubLesson(*k);
    }
    case Familia::Espanhol:
        return L == "Lección " + n;
    case Familia::Outros:
        break;
    }
    return L == "Lesson " + n;
}

// The book's lessons in the order of their first records; a number that
// comes back after another one starts a lesson of its own.
std::vector<InfoLessonScoreRodada> MontaEsqueleto(Familia f, const std::vector<RegistroAtividade>& registros)
{
    std::vector<InfoLessonScoreRodada> licoes;
    std::string atual;
    bool aberta = false;
    std::vector<InfoQuestionScoreRodada> questoes;
    auto fecha = [&] {
        licoes.push_back({ LegendaLesson(f, atual).value_or(std::string()), std::move(questoes) });
        questoes.clear();
    };
    for (const auto& r : registros) {
        const std::string& n = r[RegistroAtividade::NumeroLesson];
        if (aberta && n != atual)
            fecha();
        if (!aberta || n != atual) {
            atual = n;
            aberta = true;
        }
        InfoQuestionScoreRodada q;
        q.StrRodada = LegendaQuestao(f) + std::to_string(questoes.size());
        q.StatusRodada = 0;
        q.IdRodada = *r.numero(RegistroAtividade::IdRodada);
        questoes.push_back(std::move(q));
    }
    if (aberta)
        fecha();
    return licoes;
}

void FalhaServidor(const std::string& motivo)
{
    ControleInfos::Debug(motivo);
    ControleInfos::InstanciaMsgErro(ControleInfos::MsgErroServidor);
}

constexpr size_t k_camposDados = 6;

// One request of a group sent together: its reply waits in `destino`.
engine::Task<bool> RecebeEm(std::string url, engine::HttpReply* destino)
{
    auto pedido = ControleInfos::EnviarComando(std::move(url));
    *destino = co_await pedido;
    co_return false;
}

// The connectivity check as part of a group: offline stops the group.
engine::Task<bool> SemConexao(bool* online)
{
    auto verificacao = ControleInfos::VerificaInternet();
    *online = co_await verificacao;
    co_return !*online;
}

std::string ComandoDadosQR(const std::string& strCod, bool leitorQR)
{
    return ControleInfos::MontaComando(
        "pegaDadosQR", { { "modCodQR", leitorQR ? "codigo_num" : "codigo_str" }, { "cod", strCod } });
}

engine::Task<> CarregaLivro(engine::HttpReply respostaDados);

}   // namespace

// ---------------------------------------------------------------- verification
engine::Task<> ControleInfos::VerificarCodigo(std::string strCod, bool leitorQR)
{
    LoadSave();
    InstanciaLoading();
    auto pedido = EnviarComando(ComandoDadosQR(strCod, leitorQR));
    engine::HttpReply r = co_await pedido;
    auto carga = CarregaLivro(std::move(r));
    co_await carga;
}

namespace {

// Everything after the code data's reply.
engine::Task<> CarregaLivro(engine::HttpReply r)
{
    // Code data. Only its payload counts, whatever the status.
    std::string dados;
    {
        auto payload = ControleInfos::RecortaPayload(r.body);
        if (payload) {
            dados = std::move(*payload);
        } else {
            ControleInfos::Debug("ERROR RETORNO");
            if (r.body != "0") {
                FalhaServidor("pegaDadosQR sem resposta: " + ControleInfos::TextoErro(r, {}));
                co_return;
            }
            dados = r.body;
        }
    }
    if (dados == "0") {
        ControleInfos::InstanciaMsgErro(ControleInfos::MsgQRCodeInvalido);
        co_return;
    }
    ControleInfos::Debug(dados);
    auto campos = Separa(dados, '#');
    if (campos.size() < k_camposDados) {
        FalhaServidor("pegaDadosQR incompleto: " + dados);
        co_return;
    }
    ControleLesson::NomeJogo = "TipoJogo_" + campos[0];
    ControleLesson::StrLesson = campos[4];
    ControleLesson::TituloAtividade = campos[5];

    const std::string idLivro = campos[1];
    bool liberado = ControleInfos::VerificaLivroUsuario(idLivro);
    ControleInfos::Debug(liberado ? "True" : "False");
    if (!liberado) {
        ControleInfos::InstanciaMsgErro(ControleInfos::MsgNaoTemLivro);
        co_return;
    }
    const Familia familia = FamiliaDoLivro(idLivro);

    // The book's records and the book list do not depend on each other: both
    // go out now, and are read in this order once both are in.
    engine::HttpReply respRegistros, respLivros;
    {
        std::vector<engine::Task<bool>> pedidos;
        pedidos.push_back(RecebeEm(ControleInfos::MontaComando("pegaAtvsLivro", { { "idLivro", idLivro } }), &respRegistros));
        pedidos.push_back(RecebeEm(ControleInfos::MontaComando("adm_pega_livros"), &respLivros));
        engine::Together juntos(std::move(pedidos));
        co_await juntos;
    }

    // The book's records. Only the code's lesson must be wholly readable.
    std::vector<RegistroAtividade> registros;
    {
        const engine::HttpReply& r = respRegistros;
        auto payload = ControleInfos::RecortaPayload(r.body);
        if (!payload) {
            FalhaServidor("ERROR RETORNO pegaAtvsLivro: " + ControleInfos::TextoErro(r, {}));
            co_return;
        }
        ControleInfos::Debug("RESP LESSON INTEIRA: " + *payload);
        for (auto& texto : RegistroAtividade::SeparaRegistros(*payload)) {
            RegistroAtividade registro(std::move(texto));
            const std::string& n = registro[RegistroAtividade::NumeroLesson];
            if (registro.completo() && LegendaLesson(familia, n)) {
                registros.push_back(std::move(registro));
                continue;
            }
            if (DaLesson(familia, n, ControleLesson::StrLesson)) {
                FalhaServidor("Registro malformado: " + registro.texto());
                co_return;
            }
            ControleInfos::Debug("Registro malformado de outra lesson, ignorado: " + registro.texto());
        }
    }
    // No readable record would store an empty skeleton that is never rebuilt.
    if (registros.empty()) {
        FalhaServidor("Livro sem atividades: " + idLivro);
        co_return;
    }

    // The book's name, which is also its media folder.
    std::optional<std::string> nomeLivro;
    {
        const engine::HttpReply& r = respLivros;
        auto payload = ControleInfos::RecortaPayload(r.body);
        if (!payload) {
            FalhaServidor("ERROR RETORNO adm_pega_livros: " + ControleInfos::TextoErro(r, {}));
            co_return;
        }
        for (const auto& entrada : Separa(*payload, '*')) {
            auto partes = Separa(entrada, '|');
            if (partes.size() >= 2 && partes[0] == idLivro)
                nomeLivro = partes[1];
        }
    }

    // Everything is checked: the lesson state and the score store change now.
    if (nomeLivro) {
        ControleLesson::StrLivro = *nomeLivro;
    } else {
        ControleInfos::Debug("Livro fora da lista de livros: " + idLivro);
        // A book name left over from another book must not name this one's folder.
        if (ControleLesson::IdLivro != idLivro)
            ControleLesson::StrLivro.clear();
    }
    ControleLesson::IdLivro = idLivro;
    ControleLesson::ListaConteudoAtividade = {};
    ControleLesson::LoadSave();
    bool constroi = true;
    for (const auto& livro : ControleLesson::StrSaveScore.ListaLivros)
        if (livro.Livro == idLivro)
            constroi = false;
    ControleLesson::Espanhol = familia == Familia::Espanhol;
    for (const auto& r : registros)
        if (DaLesson(familia, r[RegistroAtividade::NumeroLesson], ControleLesson::StrLesson))
            ControleLesson::ListaConteudoAtividade.push_back(r.texto());
    if (constroi)
        ControleLesson::SalvarLista(MontaEsqueleto(familia, registros));

    ControleInfos::Debug("Abrindo Lesson: " + ControleLesson::NomeJogo + " | " + ControleLesson::StrLesson + " | "
        + ControleLesson::StrLivro + " | " + std::to_string(ControleLesson::ListaConteudoAtividade.size())
        + " atividades");
    // The overlay stays up until the lesson screen replaces this one.
    std::string erro;
    if (!engine::Engine::current().screens().open("Lesson", &erro))
        FalhaServidor("Lesson nao abriu: " + erro);
}

}   // namespace

engine::Task<> ControleInfos::VerificarCodigoOnline(std::string strCod, bool leitorQR)
{
    // The check and the code data go out together; the data is read only
    // once the check has said online, and offline withdraws it.
    bool online = false;
    engine::HttpReply dados;
    {
        std::vector<engine::Task<bool>> pedidos;
        pedidos.push_back(SemConexao(&online));
        pedidos.push_back(RecebeEm(ComandoDadosQR(strCod, leitorQR), &dados));
        engine::Together juntos(std::move(pedidos));
        co_await juntos;
    }
    if (!online) {
        InstanciaMsgErro(MsgSemNet);
        co_return;
    }
    LoadSave();
    InstanciaLoading();
    auto carga = CarregaLivro(std::move(dados));
    co_await carga;
}

}   // namespace app
