// The content file, and what the stand-in server serves from an accepted
// one: every record, every code's data and the book's name reach the app's
// readers intact.
#include "app/server/RegistroAtividade.h"
#include "common/content/InfosJson.h"
#include "fuzz/School.h"
#include "school/Catalogo.h"

using app::ControleInfos;
using app::RegistroAtividade;

namespace {

// Fetches one target and returns the payload cut from the page. A status other than 200 or a page
// without a payload counts as a failure here, since the targets are built from content the server
// has already accepted.
std::string payload_of(aula::school::Servidor& s, const std::string& target)
{
    auto r = fuzz::get(s, target);
    FUZZ_CHECK(r.status == 200, "status %d for %s", r.status, target.c_str());
    auto p = ControleInfos::RecortaPayload(r.body);
    FUZZ_CHECK(p, "no payload in the reply to %s", target.c_str());
    return *p;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made on the first input and kept: the empty unit and user lists never change, and each later
    // input replaces only book.json.
    static const fuzz::fs::path dir = [] {
        auto d = fuzz::scratch("content");
        fuzz::write_file(d / "users.json", R"({"unidades": [], "usuarios": []})");
        return d;
    }();
    std::string texto(fuzz::as_text(data, size));
    if (!aula::content::LerInfosJson(texto, "fuzz.json").ok)
        return 0;
    fuzz::write_file(dir / "books" / "book.json", texto);
    // The server may still refuse a book the reader took. That is a valid outcome, so the null
    // result ends the run and the error text is not asked for.
    auto servidor = fuzz::server(dir, nullptr);
    if (!servidor)
        return 0;
    FUZZ_CHECK(servidor->catalogo().livros().size() == 1);
    const auto& livro = servidor->catalogo().livros()[0];
    const auto& info = livro.info;

    // The book's records, each as the app reads it.
    auto registros = RegistroAtividade::SeparaRegistros(payload_of(*servidor, fuzz::command("pegaAtvsLivro", { { "idLivro", info.ID } })));
    // The counts must agree before the loop below, which uses positions from the server's own
    // record list to index the list read from the reply.
    FUZZ_CHECK(registros.size() == livro.registros.size(), "%zu records served, %zu read", livro.registros.size(),
        registros.size());
    for (size_t a = 0; a < info.ListaLesson.size(); ++a)
        for (size_t k = 0; k < info.ListaLesson[a].Perguntas.size(); ++k) {
            // indice turns an activity and question pair into the record's position in the reply.
            RegistroAtividade r(registros[livro.indice[a][k]]);
            FUZZ_CHECK(r.completo(), "record of activity %zu question %zu incomplete in the app", a, k);
            auto campos = aula::content::CamposQuestao(info, a, k);
            for (size_t c = 0; c < campos.size(); ++c)
                FUZZ_CHECK(r[c] == campos[c], "activity %zu question %zu field %zu changed", a, k, c);
            // The dereference relies on completo() above: a complete record has a numeric
            // IdRodada. The id is recomputed from the book, activity and question, so a record
            // served in another's place fails here.
            FUZZ_CHECK(*r.numero(RegistroAtividade::IdRodada) == aula::school::id_questao(info.ID, a, k));
        }

    // Every code's data, by both modes: Tipo#ID#Codigo_str#Codigo_num#Lesson#Titulo.
    for (const auto& l : info.ListaLesson)
        for (auto [modo, cod] : { std::pair { "codigo_str", &l.Codigo_str }, { "codigo_num", &l.Codigo_num } }) {
            // A '#' inside a title would give seven parts instead of six and fail the count, which
            // is tested first so that the indexing stays in range. Both modes must lead back to
            // this same lesson.
            auto campos = app::Separa(payload_of(*servidor, fuzz::command("pegaDadosQR", { { "modCodQR", modo }, { "cod", *cod } })), '#');
            FUZZ_CHECK(campos.size() == 6 && campos[0] == l.Tipo && campos[1] == info.ID && campos[4] == l.Lesson
                    && campos[5] == l.Titulo,
                "code data of %s changed", cod->c_str());
        }

    // The book list: ID|NAME.
    auto livros = app::Separa(payload_of(*servidor, fuzz::command("adm_pega_livros")), '*');
    // One book was loaded, so a second part could only come from a '*' inside the entry.
    FUZZ_CHECK(livros.size() == 1);
    auto partes = app::Separa(livros[0], '|');
    FUZZ_CHECK(partes.size() == 2 && partes[0] == info.ID && partes[1] == info.Livro, "the book's name changed");
    return 0;
}
