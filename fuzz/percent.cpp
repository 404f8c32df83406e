// Percent-encoding against the server's decoding: a value the app puts in a
// command reaches the server's parameters byte for byte, as does the name
// of a media file in its address.
#include "fuzz/Harness.h"

#include <httplib.h>

namespace {

// What the server's HTTP layer makes of a request target.
httplib::Params decoded_query(const std::string& url, std::string* path)
{
    auto inicio = url.find('/', url.find("://") + 3);
    std::string alvo = url.substr(inicio);
    auto q = alvo.find('?');
    *path = httplib::detail::decode_url(alvo.substr(0, q), false);
    httplib::Params params;
    if (q != std::string::npos)
        httplib::detail::parse_query_text(alvo.substr(q + 1), params);
    return params;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto partes = fuzz::parts(fuzz::as_text(data, size), 2);
    const std::string& valor = partes[0];
    const std::string& outro = partes[1];
    std::string url = app::ControleInfos::MontaComando("pegaDadosQR", { { "modCodQR", valor }, { "cod", outro } });
    std::string caminho;
    auto params = decoded_query(url, &caminho);
    FUZZ_CHECK(params.count("comando") == 1 && params.find("comando")->second == "pegaDadosQR");
    FUZZ_CHECK(params.count("modCodQR") == 1 && params.find("modCodQR")->second == valor, "value changed on the way");
    FUZZ_CHECK(params.count("cod") == 1 && params.find("cod")->second == outro, "second value changed on the way");
    FUZZ_CHECK(params.size() == 3);

    // A recording's address, from the book's name (its folder) and the
    // file's name: the server finds exactly that folder and file.
    app::ControleLesson::StrLivro = valor;
    std::string midia = app::ControleLesson::UrlMidia("/Audios/", outro, ".mp3");
    auto q = decoded_query(midia, &caminho);
    FUZZ_CHECK(q.empty(), "a media name became a query");
    std::string base;
    decoded_query(app::ControleInfos::UrlDownload(), &base);
    FUZZ_CHECK(caminho == base + valor + "/Audios/" + outro + ".mp3", "the media path changed on the way");
    return 0;
}
