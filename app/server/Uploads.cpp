// The student's work reported to the school server: each question that
// ends ("registraAtvQR"), each finished activity ("trabalho_aluno"), and the
// read-back of a book's records ("pegaRegistros", debug log only).
//
// The two reports go through the outbox (FilaEnvio): stored on the device
// first, sent when there is a connection, kept until the server replied.
// Each carries the values it was started with; the callers take them when
// the question or the activity ends.
#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "app/server/FilaEnvio.h"
#include "engine/Engine.h"

namespace app {

namespace {
std::string HoraLocal()
{
    if (auto* e = engine::Engine::current_or_null())
        if (auto* d = e->services().device)
            return d->local_time_hms();
    return engine::local_clock_hms();
}
}

void ControleInfos::HorasAtividade(bool inicio)
{
    (inicio ? HorasInicio : HorasFinal) = HoraLocal();
}

void ControleInfos::SalvarProgressoBD()
{
    SalvarProgressoBD(StrSave.IDUser, ControleLesson::IDRodada, ControleLesson::StatusRodada);
}

void ControleInfos::SalvarProgressoBD(std::string idAluno, std::string idRodada, std::string acerto)
{
    FilaEnvio::Guarda("registraAtvQR",
        { { "idAluno", std::move(idAluno) }, { "idDadosJogos", std::move(idRodada) }, { "acerto", std::move(acerto) } });
}

void ControleInfos::SalvarRelatorioBD(std::string strPorcentagem)
{
    SalvarRelatorioBD(std::move(strPorcentagem), StrSave.IDUser, ControleLesson::StrLivro, HorasInicio, HorasFinal,
        ControleLesson::StrLesson);
}

void ControleInfos::SalvarRelatorioBD(std::string strPorcentagem, std::string idAluno, std::string livro,
    std::string inicio, std::string fim, std::string lesson)
{
    FilaEnvio::Guarda("trabalho_aluno",
        { { "id_aluno", std::move(idAluno) }, { "trabalho", "Nimbo qr" }, { "livro", std::move(livro) },
            { "score", strPorcentagem + "%" }, { "hini", std::move(inicio) }, { "hfim", std::move(fim) },
            { "nivel", std::move(lesson) } });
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

}   // namespace app
