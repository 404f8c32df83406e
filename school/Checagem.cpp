// Checks of a content file: whether each code's caption selects its lesson
// in the app, and what `--check FILE` prints about what would be served.
#include "school/Checagem.h"

#include "common/content/TextosCabem.h"
#include "engine/Components.h"

#include <ostream>

namespace aula::school {

namespace fs = std::filesystem;

namespace {

// Indexed by lesson number, two entries per lesson: number 7 is "Lesson 4-1" and 8 is "Lesson
// 4-2". Entry 0 only fills the slot, as numbering starts at 1.
const std::string k_tabelaSubLicao[21] = { "", "Lesson 1-1", "Lesson 1-2", "Lesson 2-1", "Lesson 2-2", "Lesson 3-1",
    "Lesson 3-2", "Lesson 4-1", "Lesson 4-2", "Lesson 5-1", "Lesson 5-2", "Lesson 6-1", "Lesson 6-2", "Lesson 7-1",
    "Lesson 7-2", "Lesson 8-1", "Lesson 8-2", "Lesson 9-1", "Lesson 9-2", "Lesson 10-1", "Lesson 10-2" };

}   // namespace

bool legenda_seleciona(const std::string& id, const std::string& lesson, const std::string& n)
{
    // The checkpoint captions are an extra way in: for number 11 both "Checkpoint 1" and "Lesson
    // 11" pass.
    if (id == "53" || id == "55")
        return (n == "11" && lesson == "Checkpoint 1") || (n == "12" && lesson == "Checkpoint 2") || lesson == "Lesson " + n;
    if (id == "57" || id == "58") {
        // The length limit keeps std::atoi in range. Empty or non-numeric text gives 0 and longer
        // text gives -1, and the range test below refuses both before the table is read.
        int k = n.size() <= 2 ? std::atoi(n.c_str()) : -1;
        return k >= 1 && k <= 20 && lesson == k_tabelaSubLicao[k];
    }
    if (id == "56" || id == "59" || id == "68")
        return lesson == "Lección " + n;
    return lesson == "Lesson " + n;
}

// Collects captions that legenda_seleciona() refuses. These do not stop a load, so they are
// returned as texts and the caller decides where to print them.
std::vector<std::string> avisos_livro(const Livro& livro)
{
    std::vector<std::string> out;
    const auto& info = livro.info;
    for (std::size_t a = 0; a < info.ListaLesson.size(); ++a) {
        const auto& l = info.ListaLesson[a];
        if (!legenda_seleciona(info.ID, l.Lesson, l.NumeroLesson))
            out.push_back(livro.arquivo.string() + ": activity " + std::to_string(a) + " (Codigo_str \"" + l.Codigo_str
                + "\"): key \"Lesson\": \"" + l.Lesson + "\" does not select lesson number " + l.NumeroLesson
                + " in book " + info.ID + "; the app would open this code with no questions");
    }
    return out;
}

// Runs montar_livro() on one file alone, so clashes of ids, names or codes with other books do not
// show here; carregar() finds those. Only a file that cannot be built gives status 1, while
// warnings go to err and leave the status at 0.
int checar_arquivo(const fs::path& arquivo, std::ostream& out, std::ostream& err)
{
    Livro livro;
    std::string erro;
    if (!montar_livro(arquivo, livro, erro)) {
        err << "error: " << erro << '\n';
        return 1;
    }
    const auto& info = livro.info;
    out << "book " << info.ID << " \"" << info.Livro << "\": " << info.ListaLesson.size() << " activities, "
        << livro.registros.size() << " records\n";
    out << "adm_pega_livros entry: " << info.ID << '|' << info.Livro << '\n';
    for (std::size_t a = 0; a < info.ListaLesson.size(); ++a) {
        const auto& l = info.ListaLesson[a];
        out << "\nactivity " << a << ": type " << l.Tipo << ", typed code \"" << l.Codigo_str << "\", QR code \""
            << l.Codigo_num << "\", \"" << l.Lesson << "\" (lesson number " << l.NumeroLesson << ")\n";
        out << "  pegaDadosQR: " << l.Tipo << '#' << info.ID << '#' << l.Codigo_str << '#' << l.Codigo_num << '#'
            << l.Lesson << '#' << l.Titulo << '\n';
        // indice[a] holds the positions of this activity's records, which prints them under their
        // own activity although registros is one flat list.
        for (std::size_t idx : livro.indice[a])
            out << "  record: " << livro.registros[idx] << '\n';
    }
    for (const auto& w : avisos_livro(livro))
        err << "warning: " << w << '\n';
    // The server has no font: the advance widths of DejaVu Sans stand in.
    auto estimada = [](const std::string& t, float px, bool negrito) {
        // Width comes from the estimate and height is one line at this size, so the warnings below
        // are approximate.
        return engine::Vec2 { content::LarguraEstimada(t, px, negrito), px * content::k_altura_linha };
    };
    // Tells AvisosTextos() whether a text would be cut in its box, using the engine's own fitting
    // with the estimated measure.
    auto cortar = [&](const std::string& texto, const content::CaixaTexto& c) {
        return engine::fit_text(texto, { c.largura, c.altura, c.tamanho, c.minimo, true, c.negrito }, estimada).cut;
    };
    for (const auto& w : content::AvisosTextos(info, livro.arquivo.string(), cortar))
        err << "warning: " << w << '\n';
    return 0;
}

}   // namespace aula::school
