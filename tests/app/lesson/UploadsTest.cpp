// What the lesson controller reports to the school server: each question
// that ends and each finished activity, with the values of the question or
// activity that ended, through the outbox: stored first, sent in order, kept
// while offline or failing, delivered after a restart, at least once.
#include "tests/app/lesson/LessonScreenFixture.h"

#include "app/server/FilaEnvio.h"

using app::ControleInfos;
using app::ControleLesson;
using app::FilaEnvio;
using app::Lesson;
using namespace lessontest;

namespace {
// The uploads as the server got them: a request with a reply, in order.
std::vector<std::string> so(const std::vector<std::string>& urls, const std::string& comando)
{
    std::vector<std::string> out;
    for (const auto& u : urls)
        if (u.find("comando=" + comando) != std::string::npos)
            out.push_back(u.substr(u.find("comando=")));
    return out;
}
}

TEST_F(LessonScreenTest, EachEndedQuestionIsReportedRightOrWrong)
{
    questoes(3);
    abre("TipoJogo_0");
    termina(0, true);
    lesson().Julga(1, "", false, [](bool) {});   // a first wrong answer ends nothing
    quadro(3);
    EXPECT_EQ(pedidos("registraAtvQR").size(), 1u);
    lesson().Julga(1, "", false, [](bool) {});
    quadro(3);
    auto enviados = pedidos("registraAtvQR");
    ASSERT_EQ(enviados.size(), 2u);
    EXPECT_NE(enviados[0].find("registraAtvQR&idAluno=1001&idDadosJogos=345&acerto=S"), std::string::npos) << enviados[0];
    EXPECT_NE(enviados[1].find("registraAtvQR&idAluno=1001&idDadosJogos=346&acerto=N"), std::string::npos) << enviados[1];
    EXPECT_TRUE(log.tem("RESP GRAVACAO: 1"));
}

TEST_F(LessonScreenTest, TwoQuestionsEndingDuringOneCheckKeepTheirOwnValues)
{
    questoes(3);
    abre("TipoJogo_0");
    http.segura = true;   // the connectivity checks wait
    termina(0, true);
    termina(1, false);
    EXPECT_EQ(ControleLesson::IDRodada, "346");
    http.segura = false;
    quadro(4);
    auto enviados = pedidos("registraAtvQR");
    ASSERT_EQ(enviados.size(), 2u);
    EXPECT_NE(enviados[0].find("idDadosJogos=345&acerto=S"), std::string::npos) << enviados[0];
    EXPECT_NE(enviados[1].find("idDadosJogos=346&acerto=N"), std::string::npos) << enviados[1];
}

TEST_F(LessonScreenTest, ReportCarriesScoreTimesAndAnAccentedCaption)
{
    ControleLesson::StrLesson = "Lección 1";
    questoes(5);
    abre("TipoJogo_0");
    ControleInfos::HorasInicio = "09:15:00";
    for (int i = 0; i < 5; ++i)
        termina(i, i < 4);
    http.segura = true;
    lesson().FimGame();
    std::string fim = ControleInfos::HorasFinal;
    // Another lesson's values set meanwhile do not leak into this report.
    ControleLesson::StrLesson = "Lesson 9";
    ControleInfos::HorasInicio = "23:00:00";
    http.segura = false;
    ASSERT_TRUE(ate([&] { return FilaEnvio::Quantidade() == 0; }));
    auto enviados = pedidos("trabalho_aluno");
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_NE(enviados[0].find("trabalho_aluno&id_aluno=1001&trabalho=Nimbo%20qr&livro=English%20Time%2012&score=80%25&hini=09%3A15%3A00&hfim="
                  + ControleInfos::CodificaValor(fim) + "&nivel=Lecci%C3%B3n%201"),
        std::string::npos)
        << enviados[0];
    EXPECT_TRUE(log.tem("RESP GRAVACAO RELATORIO: 1"));
}

TEST_F(LessonScreenTest, AnOfflineLessonIsStoredFirstAndDeliveredInOrderOnceBackOnline)
{
    questoes(2);
    abre("TipoJogo_0");
    http.set_offline(true);
    termina(0, true);
    // On the device before anything is tried.
    EXPECT_NE(prefs.gravados.at(FilaEnvio::k_chave).find(R"(["idDadosJogos","345"],["acerto","S"])"), std::string::npos);
    termina(1, false);
    lesson().FimGame();
    avanca(30);
    EXPECT_EQ(FilaEnvio::Quantidade(), 3u);
    EXPECT_TRUE(pedidos("comando=registraAtvQR").empty());
    EXPECT_TRUE(log.contem("FILA ENVIO mantido: #1 registraAtvQR idAluno=1001 idDadosJogos=345 acerto=S, sem conexao"));

    http.set_offline(false);
    ASSERT_TRUE(ate([&] { return FilaEnvio::Quantidade() == 0; }, 60 * 70));
    std::vector<std::string> todos;
    for (const auto& u : http.urls)
        if (u.find("comando=registraAtvQR") != std::string::npos || u.find("comando=trabalho_aluno") != std::string::npos)
            todos.push_back(u.substr(u.find("comando=")));
    ASSERT_EQ(todos.size(), 3u);
    EXPECT_EQ(todos[0], "comando=registraAtvQR&idAluno=1001&idDadosJogos=345&acerto=S");
    EXPECT_EQ(todos[1], "comando=registraAtvQR&idAluno=1001&idDadosJogos=346&acerto=N");
    EXPECT_TRUE(todos[2].starts_with("comando=trabalho_aluno&id_aluno=1001&trabalho=Nimbo%20qr&livro=English%20Time%2012&score=50%25"))
        << todos[2];
    EXPECT_TRUE(log.contem("FILA ENVIO enviado: #3 trabalho_aluno"));
    EXPECT_EQ(prefs.gravados.at(FilaEnvio::k_chave), R"({"Proximo":4,"Envios":[]})");
    // The score store still has both results.
    const auto& q = ControleLesson::StrSaveScore.ListaLivros.at(0).ListaRodada.at(0).ListaQuestion;
    EXPECT_EQ(q[0].StatusRodada, 2);
    EXPECT_EQ(q[1].StatusRodada, 1);
}

// A run killed with uploads queued: what was flushed goes out after the
// restart, from the home panel, which counts it until then.
TEST_F(LessonScreenTest, AQueueLeftByAKilledRunIsDeliveredAfterTheRestart)
{
    questoes(2);
    ControleInfos::SaveData();
    abre("TipoJogo_0");
    http.set_offline(true);
    termina(0, true);
    termina(1, true);
    quadro(3);
    ASSERT_EQ(FilaEnvio::Quantidade(), 2u);

    prefs.valores = prefs.gravados;   // only what was flushed survives
    FilaEnvio::ValoresIniciais();
    ControleInfos::StrSave = {};
    monta(nullptr);
    std::string erro;
    ASSERT_TRUE(engine->screens().open("MenuPrincipal", &erro)) << erro;
    quadro();
    engine::Node* contador = engine->screens().root_of("MenuPrincipal")->find_descendant("TxtFilaEnvio");
    ASSERT_NE(contador, nullptr);
    EXPECT_TRUE(contador->shown());
    EXPECT_EQ(texto(contador), "2 resultados aguardando envio");
    avanca(3);
    EXPECT_EQ(texto(contador), "2 resultados aguardando envio");

    http.set_offline(false);
    ASSERT_TRUE(ate([&] { return FilaEnvio::Quantidade() == 0; }, 60 * 10));
    auto enviados = so(http.urls, "registraAtvQR");
    ASSERT_EQ(enviados.size(), 2u);
    EXPECT_EQ(enviados[0], "comando=registraAtvQR&idAluno=1001&idDadosJogos=345&acerto=S");
    EXPECT_EQ(enviados[1], "comando=registraAtvQR&idAluno=1001&idDadosJogos=346&acerto=S");
    quadro();
    EXPECT_FALSE(contador->shown());
}

// At least once: a request whose reply was lost stays queued and goes out
// again, after 2 s, then 4 s; a new result cuts the wait short.
TEST_F(LessonScreenTest, ALostReplyIsSentAgainAfterAGrowingWait)
{
    questoes(2);
    abre("TipoJogo_0");
    http.falha_rede("registraAtvQR", "Connection reset");
    termina(0, true);
    quadro(3);
    ASSERT_EQ(pedidos("comando=registraAtvQR").size(), 1u);
    EXPECT_TRUE(log.tem("Error Gravacao Atividade"));
    EXPECT_TRUE(log.contem("FILA ENVIO mantido: #1 registraAtvQR idAluno=1001 idDadosJogos=345 acerto=S, falha de rede: "
                           "Connection reset; nova tentativa em 2 s (1 na fila)"));
    avanca(1.9);
    EXPECT_EQ(pedidos("comando=registraAtvQR").size(), 1u);
    avanca(0.2);
    quadro(3);
    EXPECT_EQ(pedidos("comando=registraAtvQR").size(), 2u);
    avanca(3.8);
    EXPECT_EQ(pedidos("comando=registraAtvQR").size(), 2u);
    avanca(0.3);
    quadro(3);
    EXPECT_EQ(pedidos("comando=registraAtvQR").size(), 3u);

    // The server answers again; the next result does not wait out the 8 s.
    http.responde("registraAtvQR", apptest::pagina("1"));
    termina(1, false);
    quadro(8);
    auto enviados = so(http.urls, "registraAtvQR");
    ASSERT_EQ(enviados.size(), 5u);
    EXPECT_EQ(enviados[3], "comando=registraAtvQR&idAluno=1001&idDadosJogos=345&acerto=S");
    EXPECT_EQ(enviados[4], "comando=registraAtvQR&idAluno=1001&idDadosJogos=346&acerto=N");
    EXPECT_EQ(FilaEnvio::Quantidade(), 0u);
}

TEST_F(LessonScreenTest, WhatTheServerAnswersDecidesWhetherAnUploadStaysQueued)
{
    struct Caso {
        const char* nome;
        std::string corpo;
        long status;
        bool fica;
        std::string linha;
    } casos[] = {
        { "server error", "", 500, true, "Error Gravacao Relatorio: False >> True >> " },
        { "a page cut before its payload", "<html><body><span id=", 200, true, "resposta sem payload" },
        { "refused for good", "", 404, false, "FILA ENVIO recusado: #" },
        { "refused by its payload", apptest::pagina("0"), 200, false, "RESP GRAVACAO RELATORIO: 0" },
    };
    questoes(1);
    abre("TipoJogo_0");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        http.responde("trabalho_aluno", c.corpo, c.status);
        lesson().FimGame();
        quadro(4);
        EXPECT_EQ(FilaEnvio::Quantidade(), c.fica ? 1u : 0u);
        EXPECT_TRUE(log.contem(c.linha));
        http.responde("trabalho_aluno", apptest::pagina("1"));
        ASSERT_TRUE(ate([&] { return FilaEnvio::Quantidade() == 0; }, 60 * 10));
    }
}

// A torn or garbled stored queue: nothing crashes, what can be read is
// sent, the rest is kept under a key of its own (a second one does not
// overwrite the first).
TEST_F(LessonScreenTest, ATornStoredQueueIsMovedAsideAndWhatCanBeReadIsSent)
{
    const std::string bom = R"({"Id":4,"Comando":"registraAtvQR","Parametros":[["idAluno","1001"],["idDadosJogos","345"],["acerto","S"]]})";
    const std::string outro = R"({"Id":5,"Comando":"login_mobile","Parametros":[["usuario","x"]]})";
    struct Caso {
        const char* nome;
        std::string salvo;
        std::string chave;
        std::string guardado;
        size_t lidos;
    } casos[] = {
        { "cut in the middle", R"({"Proximo":3,"Envios":[{"Id":1,"Comando":"registraAtvQR","Param)", "FilaEnvio_ilegivel_1",
            R"({"Proximo":3,"Envios":[{"Id":1,"Comando":"registraAtvQR","Param)", 0 },
        { "not a queue", "[1,2,3]", "FilaEnvio_ilegivel_2", "[1,2,3]", 0 },
        { "one unreadable entry", R"({"Proximo":6,"Envios":[)" + bom + "," + outro + R"(,{"Id":"x"}]})", "FilaEnvio_ilegivel_3",
            outro + "\n" + R"({"Id":"x"})", 1 },
    };
    questoes(1);
    abre("TipoJogo_0");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        http.urls.clear();
        prefs.valores[FilaEnvio::k_chave] = c.salvo;
        FilaEnvio::ValoresIniciais();
        EXPECT_EQ(FilaEnvio::Quantidade(), c.lidos);
        EXPECT_EQ(prefs.gravados.at(c.chave), c.guardado);
        EXPECT_TRUE(log.contem("FILA ENVIO ilegivel, guardado em " + c.chave));
        FilaEnvio::Envia();
        ASSERT_TRUE(ate([&] { return FilaEnvio::Quantidade() == 0; }, 60 * 10));
        EXPECT_EQ(so(http.urls, "registraAtvQR").size(), c.lidos);
        EXPECT_TRUE(so(http.urls, "login_mobile").empty());
    }
    // Ids go on past the ones read.
    termina(0, true);
    EXPECT_TRUE(log.contem("FILA ENVIO guardado: #6 registraAtvQR"));
}

// The server inserted question 999 after the skeleton was built: the
// answer goes out under 999, not under the question that had its place, and
// a question past the records is not reported at all.
TEST_F(LessonScreenTest, AnAnswerIsReportedUnderItsOwnQuestionsId)
{
    questoes(2);
    ControleLesson::ListaConteudoAtividade.insert(ControleLesson::ListaConteudoAtividade.begin() + 1,
        registro("extra", "a|b", "A", "", 999));
    abre("TipoJogo_0");
    termina(1, false);
    termina(2, true);
    termina(3, true);
    ASSERT_TRUE(ate([&] { return FilaEnvio::Quantidade() == 0; }));
    auto enviados = so(http.urls, "registraAtvQR");
    ASSERT_EQ(enviados.size(), 2u);
    EXPECT_EQ(enviados[0], "comando=registraAtvQR&idAluno=1001&idDadosJogos=999&acerto=N");
    EXPECT_EQ(enviados[1], "comando=registraAtvQR&idAluno=1001&idDadosJogos=346&acerto=S");
    EXPECT_TRUE(log.contem("QUESTAO SEM REGISTRO NO SCORE: 3"));
}

TEST_F(LessonScreenTest, RecordsOfTheBookAreReadBackToTheLog)
{
    http.responde("pegaRegistros", apptest::pagina("Q|345|S"));
    inicia(ControleInfos::CarregarProgressoBD());
    quadro(2);
    ASSERT_EQ(pedidos("pegaRegistros&idLivro=12&idAluno=1001").size(), 1u);
    EXPECT_TRUE(log.tem("RESP PEGAR REGISTRO: Q|345|S"));
}
