// What the lesson controller reports to the school server: each question
// that ends and each finished activity, with the values of the question or
// activity that ended, and nothing while offline.
#include "tests/app/lesson/lesson_screen_fixture.h"

using app::ControleInfos;
using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

TEST_F(LessonScreenTest, EachEndedQuestionIsReportedRightOrWrong)
{
    questoes(3);
    abre("TipoJogo_0");
    termina(0, true);
    lesson().Julga(1, "", false, [](bool) { });   // a first wrong answer ends nothing
    quadro(3);
    EXPECT_TRUE(pedidos("registraAtvQR").size() == 1);
    lesson().Julga(1, "", false, [](bool) { });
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
    quadro(4);
    auto enviados = pedidos("trabalho_aluno");
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_NE(enviados[0].find("trabalho_aluno&id_aluno=1001&trabalho=Nimbo%20qr&livro=English%20Time%2012&score=80%25&hini=09%3A15%3A00&hfim="
                  + ControleInfos::CodificaValor(fim) + "&nivel=Lecci%C3%B3n%201"),
        std::string::npos)
        << enviados[0];
    EXPECT_TRUE(log.tem("RESP GRAVACAO RELATORIO: 1"));
}

TEST_F(LessonScreenTest, NothingIsSentOfflineNorLater)
{
    questoes(2);
    abre("TipoJogo_0");
    http.set_offline(true);
    termina(0, true);
    termina(1, false);
    lesson().FimGame();
    quadro(5);
    http.set_offline(false);
    avanca(5);
    EXPECT_TRUE(pedidos("registraAtvQR").empty());
    EXPECT_TRUE(pedidos("trabalho_aluno").empty());
    // The score store still has both results.
    const auto& q = ControleLesson::StrSaveScore.ListaLivros[0].ListaRodada[0].ListaQuestion;
    EXPECT_EQ(q[0].StatusRodada, 2);
    EXPECT_EQ(q[1].StatusRodada, 1);
}

// A question the score store does not hold would repeat the values of the
// question recorded before it.
TEST_F(LessonScreenTest, QuestionMissingFromTheScoreStoreIsNotUploaded)
{
    questoes(1);
    ControleLesson::ListaConteudoAtividade.push_back(registro("extra", "a|b", "A", "", 999));
    abre("TipoJogo_0");
    termina(0, true);
    termina(1, true);
    quadro(4);
    ASSERT_EQ(pedidos("registraAtvQR").size(), 1u);
    EXPECT_TRUE(log.contem("QUESTAO SEM REGISTRO NO SCORE: 1"));
}

TEST_F(LessonScreenTest, FailedUploadsOnlyLeaveADebugLine)
{
    questoes(1);
    abre("TipoJogo_0");
    http.responde("registraAtvQR", "", 500);
    http.falha_rede("trabalho_aluno", "Connection reset");
    termina(0, true);
    lesson().FimGame();
    quadro(4);
    EXPECT_TRUE(log.tem("Error Gravacao Atividade"));
    EXPECT_TRUE(log.tem("Error Gravacao Relatorio: True >> False >> Connection reset"));
}

TEST_F(LessonScreenTest, RecordsOfTheBookAreReadBackToTheLog)
{
    http.responde("pegaRegistros", apptest::pagina("Q|345|S"));
    inicia(ControleInfos::CarregarProgressoBD());
    quadro(2);
    ASSERT_EQ(pedidos("pegaRegistros&idLivro=12&idAluno=1001").size(), 1u);
    EXPECT_TRUE(log.tem("RESP PEGAR REGISTRO: Q|345|S"));
}
