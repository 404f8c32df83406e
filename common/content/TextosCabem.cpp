/*
 * Lists the texts of a book that would be cut in the boxes of the app. The book name is measured
 * first, then the title, lesson name, questions and answers of each activity, against header boxes
 * and a table of boxes keyed by type and key. Whether a text fits is decided by the callback the
 * caller passes in. The width estimate stands apart: nothing here calls it, and a caller without
 * real font metrics can build its callback on it.
 */
#include "common/content/TextosCabem.h"

#include <map>

namespace aula::content {

namespace {

// Advance widths of DejaVu Sans and DejaVu Sans Bold, ASCII 32 to 126,
// in thousandths of the pixel size.
const short k_regular[95] = { 318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361, 318, 337, 636, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632, 575, 775, 752, 295, 347, 677, 557, 863,
    748, 787, 603, 787, 695, 635, 617, 732, 684, 989, 685, 615, 685, 390, 337, 390, 838, 520, 500, 613, 635, 550, 635, 615, 372, 635,
    634, 278, 297, 579, 278, 974, 634, 612, 635, 635, 412, 521, 392, 634, 592, 818, 592, 592, 525, 636, 337, 636, 838 };
const short k_negrito[95] = { 348, 456, 521, 838, 696, 1002, 872, 306, 457, 457, 523, 838, 380, 415, 380, 366, 696, 696, 696, 696,
    696, 696, 696, 696, 696, 696, 400, 400, 838, 838, 838, 580, 1000, 774, 762, 734, 830, 683, 683, 821, 837, 372, 429, 806, 637, 995,
    837, 850, 733, 850, 770, 720, 682, 812, 774, 1103, 771, 744, 725, 457, 366, 457, 838, 500, 500, 675, 716, 593, 716, 678, 444, 716,
    712, 343, 377, 685, 343, 1042, 712, 687, 716, 716, 493, 595, 478, 712, 652, 924, 645, 652, 582, 712, 365, 712, 838 };

// Latin-1 letters by the ASCII letter they carry a mark on.
char letra_base(unsigned cp)
{
    // Holds 64 letters, one for each code point from U+00C0 to U+00FF in order, so the string must
    // keep that length. For é, U+00E9, the index is 41, which gives 'e'. Anything outside the
    // range gives 0, which LarguraEstimada counts as a wide letter.
    static const char* const k_latin1 = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
    if (cp >= 0xC0 && cp <= 0xFF)
        return k_latin1[cp - 0xC0];
    return 0;
}

// One box for one key of one type. AvisosTextos compares chave by its exact text, and a type and
// key without a row here is not measured, so a new panel needs its rows added.
struct Fenda {
    int tipo;            // 0: every type
    const char* chave;   // "Perguntas", "Respostas", "Completa"
    CaixaTexto caixa;
};

// The boxes at 720 x 1280, from the designs (text rects inside their cards).
const Fenda k_fendas[] = {
    { 1, "Perguntas", { 566, 260, 38, 25, true } },
    { 4, "Perguntas", { 584, 114, 34, 22, true } },
    { 8, "Perguntas", { 584, 114, 34, 22, true } },
    { 3, "Perguntas", { 584, 164, 34, 22, true } },
    { 12, "Perguntas", { 584, 164, 34, 22, true } },
    { 11, "Perguntas", { 584, 224, 34, 22, true } },
    { 19, "Perguntas", { 592, 92, 34, 22, true } },
    { 21, "Perguntas", { 592, 142, 34, 22, true } },
    { 17, "Perguntas", { 656, 90, 64, 42, true } },
    { 2, "Perguntas", { 584, 194, 34, 22, true } },
    { 6, "Perguntas", { 584, 194, 34, 22, true } },
    { 10, "Perguntas", { 584, 194, 34, 22, true } },
    { 13, "Perguntas", { 584, 194, 34, 22, true } },
    { 14, "Perguntas", { 584, 194, 34, 22, true } },
    { 23, "Perguntas", { 584, 194, 34, 22, true } },
    { 24, "Perguntas", { 584, 184, 34, 22, true } },
    { 26, "Perguntas", { 584, 194, 34, 22, true } },
    { 4, "Completa", { 584, 114, 34, 22, true } },
    { 11, "Completa", { 584, 224, 34, 22, true } },
    { 1, "Respostas", { 552, 88, 32, 21, false } },
    { 7, "Respostas", { 516, 80, 30, 20, true } },
    { 8, "Respostas", { 516, 80, 30, 20, true } },
    { 26, "Respostas", { 516, 80, 30, 20, true } },
    { 2, "Respostas", { 476, 96, 30, 20, true } },
    { 3, "Respostas", { 476, 96, 30, 20, true } },
    { 6, "Respostas", { 476, 96, 30, 20, true } },
    { 15, "Respostas", { 476, 96, 30, 20, true } },
    { 23, "Respostas", { 476, 96, 30, 20, true } },
    { 10, "Respostas", { 596, 84, 30, 20, true } },
    { 12, "Respostas", { 596, 84, 30, 20, true } },
    { 13, "Respostas", { 596, 84, 30, 20, true } },
    { 20, "Respostas", { 616, 84, 30, 20, true } },
    { 25, "Respostas", { 616, 84, 30, 20, true } },
    { 21, "Respostas", { 276, 88, 30, 20, true } },
    { 17, "Respostas", { 164, 106, 48, 31, true } },
};

// The lesson header, the same for every type.
const CaixaTexto k_titulo { 500, 84, 28, 18, true };
// Room for a single line: by k_altura_linha, one line at size 24 takes about 28 of the 34 pixels,
// while two lines at the least size, 18, would take about 42.
const CaixaTexto k_livro { 480, 34, 24, 18, false };
const CaixaTexto k_lesson { 480, 34, 24, 18, false };

}   // namespace

// Needs a callable cortar, since calling an empty std::function throws, and a numeric "Tipo" in
// every activity for std::stoi. An empty result means no measured text would be cut.
std::vector<std::string> AvisosTextos(const InfosJson& info, const std::string& arquivo, const PrecisaCortar& cortar)
{
    std::vector<std::string> out;
    auto aviso = [&](const std::string& onde, const std::string& chave, const std::string& texto) {
        out.push_back(arquivo + ": " + onde + "key \"" + chave + "\": \"" + texto + "\" does not fit its box at 720x1280 and would end in \"…\"");
    };
    if (cortar(info.Livro, k_livro))
        aviso("", "Livro", info.Livro);
    for (std::size_t a = 0; a < info.ListaLesson.size(); ++a) {
        const LessonJson& l = info.ListaLesson[a];
        std::string atividade = "activity " + std::to_string(a) + " (Codigo_str \"" + l.Codigo_str + "\"): ";
        if (cortar(l.Titulo, k_titulo))
            aviso(atividade, "Titulo", l.Titulo);
        // Measured once per activity, so a long lesson name shared by five activities is reported
        // five times.
        if (cortar(l.Lesson, k_lesson))
            aviso(atividade, "Lesson", l.Lesson);
        int tipo = std::stoi(l.Tipo);
        // The rows form the outer loop, so warnings within an activity come grouped by key in
        // table order, not by question.
        for (const Fenda& f : k_fendas) {
            if (f.tipo != tipo)
                continue;
            std::string chave = f.chave;
            // The question count drives the loop for all three keys. Shorter "Completa" or
            // "Respostas" lists are guarded by their own size, and entries beyond the last
            // question are not measured.
            for (std::size_t k = 0; k < l.Perguntas.size(); ++k) {
                std::string questao = atividade + "question " + std::to_string(k) + ": ";
                // Answers get a second index below: answer 1 of question 2 is reported as
                // "Respostas[2][1]".
                std::string indice = chave + "[" + std::to_string(k) + "]";
                if (chave == "Perguntas" && cortar(l.Perguntas[k], f.caixa))
                    aviso(questao, indice, l.Perguntas[k]);
                else if (chave == "Completa" && k < l.Completa.size() && cortar(l.Completa[k], f.caixa))
                    aviso(questao, indice, l.Completa[k]);
                else if (chave == "Respostas" && k < l.Respostas.size())
                    for (std::size_t i = 0; i < l.Respostas[k].Resp.size(); ++i)
                        if (cortar(l.Respostas[k].Resp[i], f.caixa))
                            aviso(questao, indice + "[" + std::to_string(i) + "]", l.Respostas[k].Resp[i]);
            }
        }
    }
    return out;
}

// Adds up widths in thousandths and scales once at the end: a regular "é" counts as 'e', 615,
// which at 30 px is 18.45 px.
float LarguraEstimada(std::string_view texto, float px, bool negrito)
{
    const short* larguras = negrito ? k_negrito : k_regular;
    float milesimos = 0;
    for (std::size_t i = 0; i < texto.size();) {
        unsigned char c = static_cast<unsigned char>(texto[i]);
        unsigned cp = c;
        std::size_t n = 1;
        if (c >= 0xC0) {
            // The first byte of a UTF-8 sequence tells its length, and the mask keeps its payload
            // bits. "é" is C3 A9: n is 2, C3 leaves 3, and adding the low six bits of A9 gives E9.
            n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3
                                          : 2;
            cp = c & (0x3F >> (n - 1));
            // The size test stops a sequence cut off at the end of the text from reading past it;
            // i then passes the end and the outer loop stops.
            for (std::size_t k = 1; k < n && i + k < texto.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(texto[i + k]) & 0x3F);
        }
        i += n;
        if (cp >= 0x80 && cp < 0xC0)
            continue;   // a stray continuation byte, or a mark
        char base = cp < 127 ? static_cast<char>(cp) : letra_base(cp);
        // Control characters and letters without a base fall outside the table and count as 1000,
        // one full font size. The range test also keeps the index within the 95 entries.
        milesimos += (base >= 32 && base < 127) ? larguras[base - 32] : 1000;
    }
    return milesimos * px / 1000;
}

}   // namespace aula::content
