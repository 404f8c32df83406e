// The student's work reported to the school server: each question that
// ends ("registraAtvQR"), each finished activity ("trabalho_aluno"), and the
// read-back of a book's records ("pegaRegistros", debug log only).
//
// Fire-and-forget: replies only reach the debug log. Each upload carries the
// values it was started with; the callers take them when the question or
// the activity ends, before their connectivity check.
#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "engine/Engine.h"

#include <ctime>

namespace app {

namespace {
std::string HoraLocal()
{
    if (auto* e = engine::Engine::current_or_null())
        if (auto* d = e->services().device)
            return d->local_time_hms();
    std::time_t agora = std::time(nullptr);
    std::tm t {};
    localtime_r(&agora, &t);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &t);
    return buf;
}

bool ErroHttp(const engine::HttpReply& r) { return !r.network_error && (r.status < 200 || r.status >= 300); }
}

void ControleInfos::HorasAtividade(bool inicio)
{
    (inicio ? HorasInicio : HorasFinal) = HoraLocal();
}

engine::Task<> ControleInfos::SalvarProgressoBD()
{
    return SalvarProgressoBD(StrSave.IDUser, ControleLesson::IDRodada, ControleLesson::StatusRodada);
}

engine::Task<> ControleInfos::SalvarProgressoBD(std::string idAluno, std::string idRodada, std::string acerto)
{
    auto pedido = EnviarComando(MontaComando("registraAtvQR", { { "idAluno", idAluno }, { "idDadosJogos", idRodada }, { "acerto", acerto } }));
    engine::HttpReply r = co_await pedido;
    if (!r.ok()) {
        Debug("Error Gravacao Atividade");
        co_return;
    }
    if (auto payload = RecortaPayload(r.body))
        Debug("RESP GRAVACAO: " + *payload);
}

engine::Task<> ControleInfos::SalvarRelatorioBD(std::string strPorcentagem)
{
    return SalvarRelatorioBD(std::move(strPorcentagem), StrSave.IDUser, ControleLesson::StrLivro, HorasInicio, HorasFinal,
        ControleLesson::StrLesson);
}

engine::Task<> ControleInfos::SalvarRelatorioBD(std::string strPorcentagem, std::string idAluno, std::string livro,
    std::string inicio, std::string fim, std::string lesson)
{
    const std::string score = strPorcentagem + "%";
    const std::string url = MontaComando("trabalho_aluno",
        { { "id_aluno", idAluno }, { "trabalho", "Nimbo qr" }, { "livro", livro }, { "score", score }, { "hini", inicio },
            { "hfim", fim }, { "nivel", lesson } });
    auto pedido = EnviarComando(url);
    engine::HttpReply r = co_await pedido;
    if (!r.ok()) {
        Debug(std::string("Error Gravacao Relatorio: ") + (r.network_error ? "True" : "False") + " >> "
            + (ErroHttp(r) ? "True" : "False") + " >> " + TextoErro(r, url));
        co_return;
    }
    if (auto payload = RecortaPayload(r.body))
        Debug("RESP GRAVACAO RELATORIO: " + *payload);
}

engine::Task<> ControleInfos::CarregarProgressoBD()
{
    auto pedido = EnviarComando(MontaComando("pegaRegistros", { { "idLivro", ControleLesson::IdLivro }, { "idAluno", StrSave.IDUser } }));
    engine::HttpReply r = co_await pedido;
    if (!r.ok()) {
        Debug("Error Pegar Registro Atividade");
        co_return;
    }
    if (auto payload = RecortaPayload(r.body))
        Debug("RESP PEGAR REGISTRO: " + *payload);
}

} // namespace app
