// content/users.json as the stand-in server loads it: whatever it accepts
// can travel in a reply (user records, unit lists) without breaking it.
#include "fuzz/School.h"
#include "school/Catalogo.h"

#include <nlohmann/json.hpp>

namespace {

// A value must pass two tests: it holds no character that separates fields or ends a payload, and
// it comes back unchanged from the server's framing. "Ana|B" already fails the first.
void viaja(const std::string& valor, const char* o_que)
{
    FUZZ_CHECK(valor.find_first_of("*#|<^") == std::string::npos, "%s \"%s\" breaks a reply", o_que, valor.c_str());
    auto volta = app::ControleInfos::RecortaPayload(aula::school::pagina_payload(valor));
    FUZZ_CHECK(volta && *volta == valor, "%s \"%s\" does not come back", o_que, valor.c_str());
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One book, 12.json, is put in place once, so users in the input have a book they can refer
    // to.
    static const fuzz::fs::path dir = [] {
        auto d = fuzz::scratch("users");
        fuzz::fs::create_directories(d / "books");
        fuzz::fs::copy_file(fuzz::fs::path(AULA_SOURCE_DIR) / "content" / "books" / "12.json", d / "books" / "12.json",
            fuzz::fs::copy_options::overwrite_existing);
        return d;
    }();
    fuzz::write_file(dir / "users.json", fuzz::as_text(data, size));
    aula::school::Catalogo c;
    std::string erro;
    if (!c.carregar(dir, erro)) {
        FUZZ_CHECK(!erro.empty(), "refused without a reason");
        return 0;
    }
    // The raw input is parsed again so that the file, not the catalogue, says what must be found.
    // A missing list becomes null here and its loop runs zero times.
    auto raiz = nlohmann::json::parse(fuzz::as_text(data, size));
    for (const auto& un : raiz["unidades"]) {
        const auto* unidade = c.unidade(un["id"].get<std::string>());
        FUZZ_CHECK(unidade, "an accepted unit is not found");
        viaja(unidade->id, "unit id");
        viaja(unidade->nome, "unit name");
    }
    for (const auto& us : raiz["usuarios"]) {
        const auto* u = c.usuario_por_kdu(us["kdu"].get<std::string>());
        // Comparing addresses shows that both lookups end at the same user; an id shared by two
        // users would lead one of them to the other.
        FUZZ_CHECK(u && c.usuario_por_id(u->id) == u, "an accepted user is not found by KDU and id");
        for (auto [valor, o_que] : { std::pair { &u->id, "user id" }, { &u->kdu, "KDU" }, { &u->nome, "name" } })
            viaja(*valor, o_que);
        for (const auto& uu : u->unidades)
            for (const auto& l : uu.livros)
                FUZZ_CHECK(c.livro(l), "user %s has unknown book %s", u->id.c_str(), l.c_str());
    }
    return 0;
}
