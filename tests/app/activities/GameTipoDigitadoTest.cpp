// The typed-answer types 4, 11 and 14 inside the lesson screen: what gates a
// check, the media each fetches, what stays after a wrong answer, the
// recordings, and the redo.
#include "tests/app/activities/TiposFixture.h"

#include "app/activities/Game_Tipo14.h"
#include "app/activities/Game_Tipo4.h"
#include "engine/Input.h"

#include <algorithm>

using app::ControleLesson;
using app::Lesson;
using namespace lessontest;

// Answers typed questions by writing straight into the input fields and pressing BtnCheck, then
// looks at the feedback, the gate, the field text and the files requested or played. Type 4 has to
// be listened to before a check counts, type 11 takes any listed answer in one field, and type 14
// builds a field per answer. Tests set up the server replies and the rows before abre, because the
// media are fetched as the screen loads. A clip lasts 1.5 s and the pause after a judged answer
// about 2 s, and most waits below are sums of these with a small margin.
class GameTipoDigitadoTest : public TiposTest {
protected:
    engine::InputField& campo(const std::string& nome) { return *no(nome).get<engine::InputField>(); }
    void digita(const std::string& nome, const std::string& texto) { campo(nome).set_text(texto); }
    app::Game_Tipo14& jogo14() { return *engine->screens().find_single<app::Game_Tipo14>(); }
    // Looks the field up again on each call, because type 14 makes new fields for the next
    // question and a kept reference would point at the old ones. An index past the last field
    // throws through at().
    engine::InputField& campo14(size_t i) { return *jogo14().CamposInput().at(i)->get<engine::InputField>(); }
};

// ---------------------------------------------------------------- type 4
TEST_F(GameTipoDigitadoTest, Type4NumbersRecordingsFromOneAndPicturesFromZero)
{
    midiaTodaPresente();
    com({ { "I like apples.", "I like apples.", "", "" }, { "The ball is red.", "The ball is red.", "", "" } });
    abre("TipoJogo_4");
    ASSERT_TRUE(pronta());
    auto gravacoes = pedidos("/Audios/");
    auto imagens = pedidos("/Imagens/");
    ASSERT_EQ(gravacoes.size(), 2u);
    ASSERT_EQ(imagens.size(), 2u);
    // The two numberings are shifted by one: the first question owns recording 1 and picture 0, so
    // a picture ending in _1 belongs to the second question.
    EXPECT_NE(gravacoes[0].find("12_Lesson1_1.mp3"), std::string::npos);
    EXPECT_NE(imagens[0].find("12_Lesson1_0.jpg"), std::string::npos);
    EXPECT_NE(imagens[1].find("12_Lesson1_1.jpg"), std::string::npos);
    EXPECT_TRUE(no("ImgLesson").shown());
    // The sentence to be typed is also the question text here, so showing it would give the answer
    // away.
    EXPECT_EQ(texto(&no("TxtPergunta")), "");
}

TEST_F(GameTipoDigitadoTest, Type4NeedsTheRecordingHeardAndSomethingTyped)
{
    http.responde("/Audios/", "clip");   // no pictures on the server
    com({ { "I like apples.", "I like apples.", "", "" }, { "Q2", "Q2.", "", "" } });
    abre("TipoJogo_4");
    ASSERT_TRUE(pronta());
    EXPECT_FALSE(no("ImgLesson").shown());
    // Already the right answer, so the only thing that can hold the check back is the recording
    // not yet heard.
    digita("CampoResposta", "i like apples");
    clica("BtnCheck");
    EXPECT_TRUE(ControleLesson::PodeClicar) << "checked before listening";
    EXPECT_FALSE(feedback(0));
    clica("BtnAudio");
    EXPECT_FALSE(ControleLesson::PodeClicar);   // the recording plays with the gate closed
    // Longer than the 1.5 s clip, so the gate has opened again by the next line.
    avanca(1.6);
    ASSERT_TRUE(ControleLesson::PodeClicar);
    digita("CampoResposta", "   ");
    clica("BtnCheck");
    EXPECT_TRUE(ControleLesson::PodeClicar) << "blanks were judged";
    EXPECT_FALSE(feedback(1));
    // Wrong: the text stays and the gate opens at once.
    digita("CampoResposta", "i like apple");
    clica("BtnCheck");
    EXPECT_TRUE(feedback(1));
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(campo("CampoResposta").text(), "i like apple");
    // The log line adds its own full stop; the typed text has none.
    EXPECT_TRUE(log.tem("RESPOSTA: i like apple."));
    digita("CampoResposta", "  i LIKE apples ");
    clica("BtnCheck");
    EXPECT_TRUE(feedback(0));
    EXPECT_EQ(texto(&no("TxtPergunta")), "I like apples.");
    EXPECT_EQ(Lesson::Acerto, 1);
    avanca(2.05);
    // The field is emptied only when the next question comes. After the wrong answer above it kept
    // its text for correction.
    EXPECT_EQ(campo("CampoResposta").text(), "");
    EXPECT_EQ(texto(&no("TxtPergunta")), "");
    // The next question wants its own recording heard.
    digita("CampoResposta", "q2");
    clica("BtnCheck");
    EXPECT_FALSE(feedback(1));
    EXPECT_TRUE(ControleLesson::PodeClicar);
}

TEST_F(GameTipoDigitadoTest, Type4AMissingRecordingStillCountsAsHeard)
{
    com({ { "Hi.", "Hi.", "", "" } });
    abre("TipoJogo_4");
    ASSERT_TRUE(pronta());
    // No reply is set up for the recording, so there is nothing to play. The press must still
    // count as listening, or the question could not be answered at all, and the gate stays open
    // because no clip is running.
    clica("BtnAudio");
    EXPECT_TRUE(ControleLesson::PodeClicar);
    digita("CampoResposta", "hi");
    clica("BtnCheck");
    EXPECT_TRUE(feedback(0));
}

TEST_F(GameTipoDigitadoTest, Type4ACheckBeforeListeningIsExplainedAtTheSpeakerWhichShowsItPlays)
{
    http.responde("/Audios/", "clip");
    com({ { "I like apples.", "I like apples.", "", "" } });
    abre("TipoJogo_4");
    ASSERT_TRUE(pronta());
    auto& jogo = *engine->screens().find_single<app::Game_Tipo4>();
    engine::Node& alto = no("BtnAudio");
    // Reads the ring width afresh at each call: zero means no ring, so it shows whether the
    // speaker is marked as playing.
    auto anel = [&] { return alto.get<engine::Shape>()->outline_width(); };
    EXPECT_EQ(anel(), 0);
    EXPECT_FALSE(jogo.Portao().Dica());

    digita("CampoResposta", "i like apples");
    clica("BtnCheck");
    quadro();
    engine::Node* dica = jogo.Portao().Dica();
    ASSERT_TRUE(dica);
    EXPECT_EQ(texto(dica->find_child("TxtDica")), "Ouça a gravação primeiro.");
    // Beside the speaker (which sits at the panel's left), on its row, and
    // drawn over the rest of the panel.
    const engine::Rect a = alto.world_rect(), d = dica->world_rect();
    // The hint starts at or beyond the speaker's right edge. The next two checks ask only that
    // their heights overlap, not that they line up, and the fourth keeps the hint inside the
    // panel.
    EXPECT_GE(d.x, a.x + a.w);
    EXPECT_LT(d.y, a.y + a.h);
    EXPECT_GT(d.y + d.h, a.y);
    EXPECT_LE(d.x + d.w, jogo.node()->world_rect().x + jogo.node()->world_rect().w);
    // Later children are drawn over earlier ones, so being last in the parent puts the hint on
    // top.
    EXPECT_EQ(dica->parent()->children().back().get(), dica);
    avanca(app::PortaoEscuta::k_tempoDica + 0.05);
    EXPECT_FALSE(jogo.Portao().Dica()) << "the hint stays";

    // Pressed again, it shows again; the recording starting takes it away
    // and rings the speaker for the recording's length.
    clica("BtnCheck");
    EXPECT_TRUE(jogo.Portao().Dica());
    EXPECT_FALSE(feedback(0));
    clica("BtnAudio");
    EXPECT_FALSE(jogo.Portao().Dica());
    EXPECT_EQ(anel(), app::AltoFalante::k_larguraAnel);
    EXPECT_EQ(alto.get<engine::Shape>()->outline(), app::AltoFalante::k_anelClaro);   // on the yellow speaker
    // Half a pulse is where the speaker is largest, so the growth is measured there.
    avanca(app::AltoFalante::k_meioPulso);                                            // and it swells and shrinks meanwhile
    EXPECT_GT(alto.rect().scale.x, 1.05f);
    // Brings the time since the start of the clip to 1.45 s, still playing. The 0.1 s that follows
    // passes its end at 1.5 s, where ring and scale must both be back to rest.
    avanca(1.45 - app::AltoFalante::k_meioPulso);
    EXPECT_TRUE(jogo.Portao().alto.tocando());
    avanca(0.1);
    EXPECT_FALSE(jogo.Portao().alto.tocando());
    EXPECT_EQ(anel(), 0);
    EXPECT_EQ(alto.rect().scale.x, 1);
    // The answer typed at the start is still in the field; the two checks made too early neither
    // cleared nor judged it.
    clica("BtnCheck");
    EXPECT_TRUE(feedback(0));
    EXPECT_FALSE(jogo.Portao().Dica());
}

TEST_F(GameTipoDigitadoTest, Type4LoadingPanelCountsItsRecordingsAndPictures)
{
    midiaTodaPresente();
    com({ { "A.", "A.", "", "" }, { "B.", "B.", "", "" }, { "C.", "C.", "", "" } });
    abre("TipoJogo_4");
    // Finds the label anew, because the second abre below makes another screen and the reference
    // taken from the first one no longer applies.
    auto rotuloDe = [this] { return painel(4).find_descendant("TxtPreparando"); };
    engine::Node& rotulo = *rotuloDe();
    std::vector<std::string> vistos;
    // The condition doubles as a recorder: it notes the label whenever it changes and ends the
    // wait once the loading panel is hidden.
    ASSERT_TRUE(ate([&] {
        if (vistos.empty() || vistos.back() != texto(&rotulo))
            vistos.push_back(texto(&rotulo));
        return !painel(4).shown();
    }));
    // Three recordings, then three pictures, counted as one run of six that
    // grows by the files that arrived together.
    ASSERT_GE(vistos.size(), 2u);
    EXPECT_EQ(vistos.front(), "Baixando 1 de 6");
    EXPECT_EQ(vistos.back(), "Baixando 6 de 6");
    EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end())) << testing::PrintToString(vistos);
    // The next lesson screen counts its own files from the start.
    http.segura = true;
    abre("TipoJogo_4");
    EXPECT_EQ(texto(rotuloDe()), "Baixando 1 de 6");
}

// ---------------------------------------------------------------- type 11
TEST_F(GameTipoDigitadoTest, Type11AcceptsAnyItemAndIgnoresBlankInput)
{
    com({ { "A very big word?", "huge|enormous|giant", "Huge, enormous and giant.", "" }, { "Q2", "x", "X", "" } });
    abre("TipoJogo_11");
    ASSERT_TRUE(pronta());
    EXPECT_TRUE(http.urls.empty());   // no "R": nothing to fetch
    digita("CampoResposta", "  \t ");
    clica("BtnCheck");
    EXPECT_TRUE(ControleLesson::PodeClicar);
    EXPECT_FALSE(feedback(1));
    // The log shows the state of the gate at the moment of the press, True here and False for the
    // press made during the pause below.
    EXPECT_TRUE(log.tem(">> True"));
    digita("CampoResposta", "big");
    clica("BtnCheck");
    EXPECT_TRUE(feedback(1));
    // Unlike type 4, a wrong answer here keeps the gate closed for the pause.
    EXPECT_FALSE(ControleLesson::PodeClicar);
    // A press with the gate closed is logged but not judged. If it counted, it would be the second
    // wrong try and the question would not be open again after the pause.
    clica("BtnCheck");
    EXPECT_TRUE(log.tem(">> False"));
    avanca(2.05);
    ASSERT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(campo("CampoResposta").text(), "big");
    // Any one of the three items is enough, in any letter case and with blanks after it.
    digita("CampoResposta", "ENORMOUS  ");
    clica("BtnCheck");
    EXPECT_TRUE(feedback(0));
    EXPECT_EQ(texto(&no("TxtPergunta")), "Huge, enormous and giant.");
}

TEST_F(GameTipoDigitadoTest, Type11PlaysTheRecordingAfterARightAnswer)
{
    http.responde("/Audios/", "clip");
    com({ { "Q1", "a", "A", "R" }, { "Q2", "b", "B", "" } });
    abre("TipoJogo_11");
    ASSERT_TRUE(pronta());
    // The "R" stands only in the first row, yet both recordings are fetched: the mode holds for
    // the whole lesson.
    EXPECT_EQ(pedidos("/Audios/").size(), 2u);
    digita("CampoResposta", "a");
    clica("BtnCheck");
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1");
    // 3.45 s, just before clip and pause are over, so the completed text is still shown. Another
    // 0.1 s brings the second question.
    avanca(1.5 + 2 - 0.05);
    EXPECT_EQ(texto(&no("TxtPergunta")), "A");
    avanca(0.1);
    EXPECT_EQ(texto(&no("TxtPergunta")), "Q2");
    EXPECT_EQ(campo("CampoResposta").text(), "");
}

// A question that ends wrong goes on after the plain pause, without the
// recording a right answer would have played.
TEST_F(GameTipoDigitadoTest, TypedTypesPlayNoRecordingAfterAQuestionEndedWrong)
{
    struct Caso {
        const char *painel, *rotulo, *gravacao;
    };
    // Type 14 with "R" shows its question in another label and adds _R to the names of its answer
    // recordings, so label and file name differ by row.
    const Caso casos[] = { { "TipoJogo_11", "TxtPergunta", "12_Lesson1_1" }, { "TipoJogo_14", "TxtPergunta2", "12_Lesson1_1_R" } };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.painel);
        http.responde("/Audios/", "clip");
        com({ { "Q1 ___", "a", "A", "R" }, { "Q2 ___", "b", "B", "" } });
        abre(c.painel);
        ASSERT_TRUE(pronta());
        auto responde = [&](const std::string& t) {
            if (std::string(c.painel) == "TipoJogo_11")
                digita("CampoResposta", t);
            else
                campo14(0).set_text(t);
            clica("BtnCheck");
        };
        responde("x");
        avanca(2.05);
        ASSERT_TRUE(ControleLesson::PodeClicar);
        // Cleared after the first wrong try, so the count at the end covers only the try that ends
        // the question.
        audio.tocados.clear();
        responde("y");
        EXPECT_TRUE(feedback(1));
        // Only the plain pause. Had the recording been played and waited for, the next question
        // would come at about 3.5 s and the label would still show the first.
        avanca(2.05);
        EXPECT_EQ(texto(&no(c.rotulo)), "Q2 ___");
        EXPECT_EQ(std::count(audio.tocados.begin(), audio.tocados.end(), c.gravacao), 0) << testing::PrintToString(audio.tocados);
    }
}

// ---------------------------------------------------------------- type 14
TEST_F(GameTipoDigitadoTest, Type14MakesOneFieldPerAnswerAndWantsThemAllFilled)
{
    com({ { "My name ___ Anna and I ___ ten.", "is|am", "My name is Anna and I am ten.", "" }, { "They ___ here.", "are", "They are here.", "" } });
    abre("TipoJogo_14");
    ASSERT_TRUE(pronta());
    EXPECT_TRUE(http.urls.empty());
    EXPECT_EQ(jogo14().NumOpcao(), 0);
    EXPECT_FALSE(no("Box").shown());   // left as the design has it
    // The number of fields follows the answers in the row: "is|am" gives two, and "are" in the
    // next row gives one.
    ASSERT_EQ(jogo14().CamposInput().size(), 2u);
    EXPECT_EQ(no("BoxInput").children().back()->name(), "BtnCheck");
    campo14(0).set_text("IS");
    clica("BtnCheck");
    EXPECT_TRUE(ControleLesson::PodeClicar) << "a field was empty";
    EXPECT_FALSE(feedback(1));
    // The trailing blank makes "am " wrong, although "IS" and later "Am" pass, so letter case is
    // ignored but blanks are not.
    campo14(1).set_text("am ");   // nothing is trimmed
    clica("BtnCheck");
    EXPECT_TRUE(feedback(1));
    avanca(2.05);
    ASSERT_TRUE(ControleLesson::PodeClicar);
    EXPECT_EQ(campo14(1).text(), "am ");
    campo14(1).set_text("Am");
    clica("BtnCheck");
    EXPECT_TRUE(feedback(0));
    EXPECT_EQ(texto(&no("TxtPergunta")), "My name is Anna and I am ten.");
    avanca(2.05);
    ASSERT_EQ(jogo14().CamposInput().size(), 1u);
    quadro();
    size_t campos = 0;
    // Counts what is really in the box besides the check button. The list of fields could be right
    // while old field nodes were still in the tree.
    for (auto& f : no("BoxInput").children())
        campos += f->name() != "BtnCheck";
    EXPECT_EQ(campos, 1u);
}

TEST_F(GameTipoDigitadoTest, Type14SoundModesChooseLabelButtonAndChains)
{
    struct Caso {
        const char* modo;
        size_t perguntas, respostas;
        bool botao;
    };
    // "P" asks for question recordings and brings the speaker button, "R" asks for answer
    // recordings, and "P/R" does both. The second row has no mode but is fetched for as well,
    // which gives 2 per kind.
    const Caso casos[] = { { "P", 2, 0, true }, { "R", 0, 2, false }, { "P/R", 2, 2, true } };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        // Starts the list of requests over, so that the counts below belong to this mode alone.
        http.urls.clear();
        http.responde("/Audios/", "clip");
        com({ { "Q1 ___", "a", "A", c.modo }, { "Q2 ___", "b", "B", "" } });
        abre("TipoJogo_14");
        ASSERT_TRUE(pronta(8));
        size_t resp = pedidos("_R.mp3").size();
        // Answer recordings are told apart by the _R ending, and what remains of the audio
        // requests are the question recordings.
        EXPECT_EQ(pedidos("/Audios/").size() - resp, c.perguntas);
        EXPECT_EQ(resp, c.respostas);
        EXPECT_EQ(jogo14().NumOpcao(), 1);
        EXPECT_TRUE(no("Box").shown());
        EXPECT_FALSE(no("CartaoPergunta").find_child("TxtPergunta")->shown());
        EXPECT_EQ(texto(&no("TxtPergunta2")), "Q1 ___");
        EXPECT_EQ(no("Box").find_child("BtnAudio")->shown(), c.botao);
    }
}

TEST_F(GameTipoDigitadoTest, Type14QuestionRecordingHoldsTheGateAndTheAnswerRecordingFollowsARightAnswer)
{
    http.responde("/Audios/", "clip");
    com({ { "Q1 ___", "a", "A", "P/R" }, { "Q2 ___", "b", "B", "" } });
    abre("TipoJogo_14");
    // Waits for the loading panel to go and not for an open gate, because the question recording
    // starts at once and holds the gate closed.
    ASSERT_TRUE(ate([this] { return !painel(4).shown(); }, 600));
    EXPECT_FALSE(ControleLesson::PodeClicar);   // the question recording plays
    EXPECT_EQ(no("Box").find_child("BtnAudio")->get<engine::Shape>()->outline_width(), app::AltoFalante::k_larguraAnel);
    campo14(0).set_text("a");
    // Right answer, pressed too early: it is not judged, but the text stays and the same press
    // counts once the clip has ended.
    clica("BtnCheck");
    EXPECT_FALSE(feedback(0));
    avanca(1.55);
    ASSERT_TRUE(ControleLesson::PodeClicar);
    audio.tocados.clear();
    clica("BtnCheck");
    EXPECT_TRUE(feedback(0));
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_1_R");
    avanca(1.5 + 2 - 0.05);
    EXPECT_EQ(texto(&no("TxtPergunta2")), "A");
    // Passes 3.5 s, the answer clip plus the pause. The second question then plays its own
    // question recording without a press on the speaker.
    avanca(0.1);
    EXPECT_EQ(texto(&no("TxtPergunta2")), "Q2 ___");
    EXPECT_EQ(audio.tocados.back(), "12_Lesson1_2");
}

TEST_F(GameTipoDigitadoTest, Type14RedoMatchesTypographicApostrophes)
{
    com({ { "I ___ know.", "don't", "I don't know.", "" } });
    abre("TipoJogo_14");
    ASSERT_TRUE(pronta());
    // In the first run the curly apostrophe does not match the straight one in "don't", so both
    // tries fail and the question ends up in the review list.
    for (int i = 0; i < 2; ++i) {
        campo14(0).set_text("don\u2019t");
        clica("BtnCheck");
        avanca(2.05);
    }
    avanca(2.1);
    ASSERT_TRUE(painel(2).shown());
    lesson().HabilitaReview();
    // The redo accepts the same curly apostrophe, in capitals too, and the right answer takes the
    // question off the review list.
    lesson().RefazerAtividade(true);
    quadro();
    ASSERT_TRUE(ControleLesson::PodeClicar);
    ASSERT_EQ(jogo14().CamposInput().size(), 1u);
    campo14(0).set_text("DON\u2019T");
    clica("BtnCheck");
    EXPECT_TRUE(feedback(0));
    avanca(2.1);
    EXPECT_TRUE(painel(1).shown());
    EXPECT_TRUE(lesson().ListaReview().empty());
}

TEST_F(GameTipoDigitadoTest, AnAnswerFieldShowsWhenItHasTheFocus)
{
    com({ { "Q1", "a", "A", "" } });
    abre("TipoJogo_11");
    ASSERT_TRUE(pronta());
    auto* moldura = no("CaixaResposta").get<engine::Shape>();
    const engine::Color primaria { 0x1F, 0x4E, 0x9E, 255 };
    EXPECT_NE(moldura->outline(), primaria);
    std::string motivo;
    // Focuses the field by a real tap, so a covered or unreachable field fails here, with the
    // reason given in motivo.
    ASSERT_TRUE(engine->input().tap_node(no("CampoResposta"), &motivo)) << motivo;
    quadro();
    EXPECT_TRUE(campo("CampoResposta").focused());
    EXPECT_EQ(moldura->outline(), primaria);
    EXPECT_GT(moldura->outline_width(), 2);
    campo("CampoResposta").blur();
    // The frame around the field follows the focus when a frame is run, so one is needed after the
    // blur, as after the tap.
    quadro();
    EXPECT_NE(moldura->outline(), primaria);
}
