// The score screen: the stored results of the current book, one box per
// lesson with the share of its questions answered right, and for a chosen
// lesson one line per question with its right or wrong mark. Loaded on top
// of the lesson screen and unloaded back to it.
//
// Sections: bound fields · operations · rules · own state
#pragma once

#include "app/lesson/ControleLesson.h"
#include "engine/Design.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class Score : public engine::Controller<Score> {
public:
    static void describe(engine::ControllerBuilder<Score>& b);

    // ------------------------------------------------------------ bound fields
    std::vector<engine::NodeRef> ListaCanvas;      // lesson list, question list: one shown at a time
    std::vector<engine::NodeRef> ListaLesson;      // 0 box template, 1 box container, 2 book name text
    std::vector<engine::NodeRef> ListaQuestion;    // 0 line template, 1 line container, 2 lesson name, 3 percentage
    std::vector<engine::NodeRef> ListaImgStatus;   // pictures: 0 right, 1 wrong

    // ------------------------------------------------------------ operations
    void VoltarMenu();
    void MudarCanvas();
    void CliqueBtnLesson(int32_t id, std::string strPorcentagem, std::string lesson);

    void on_awake() override;

    // ------------------------------------------------------------ rules
    // Share of right answers, in percent (0 for a lesson without questions).
    static double PorcentagemLesson(const InfoLessonScoreRodada& licao);
    // Rounded to the nearest whole number, a half up, with "%".
    static std::string TextoPorcentagem(double q);

    // For tests and scripts.
    int guardaNum() const { return m_guardaNum; }

private:
    void CriaBoxes();

    // ------------------------------------------------------------ own state
    std::vector<InfoLessonScore> lista;
    int m_guardaNum { -1 };
    int contador { 0 };
};

}   // namespace app
