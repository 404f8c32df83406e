// Commands, reply framing and the request life of the server channel.
#include "tests/app/AppHarness.h"

#include "app/server/ControleInfos.h"

using app::ControleInfos;
using namespace apptest;

namespace {

// Undoes the percent encoding for the round-trip check. A '+' is copied as it stands, so an
// encoder that wrote spaces as '+' would fail the comparison.
std::string decodifica(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Two more characters must follow the '%', so a cut-off escape such as "%2" at the end is
        // copied unchanged. The extra step of 2, with the loop's own, moves past all three
        // characters.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}   // namespace

TEST(ReplyFraming, CutsTheTextAfterTheFirstMarker)
{
    struct Case {
        const char* nome;
        std::string pagina;
        // No value means that the marker is absent, while an empty string is a label with nothing
        // in it. The login relies on this difference to tell a broken page from a reply.
        std::optional<std::string> payload;
    };
    // The payload starts after the first quoted marker and ends at the next marker, '<' or '^', or
    // else at the end of the text. A '^' ahead of the marker has no effect.
    const Case cases[] = {
        { "server page", pagina("77*N*Ana*x*12|Inglês 1"), "77*N*Ana*x*12|Inglês 1" },
        { "marker twice", "<span id=\"Label1\">first</span><span id=\"Label1\">second</span>", "first" },
        { "marker twice, nothing between", "<b id=\"Label1\">\"Label1\">x</b>", "" },
        { "payload then '<'", "x\"Label1\">0<", "0" },
        { "payload ends at '^'", "x\"Label1\">ab^cd</span>", "ab" },
        { "no '<' after payload", "x\"Label1\">tail", "tail" },
        { "empty label", pagina(""), "" },
        { "no marker", "<html><body>0</body></html>", std::nullopt },
        { "bare payload", "0", std::nullopt },
        { "marker without quotes", "<span id=Label1>1</span>", std::nullopt },
        { "empty page", "", std::nullopt },
        { "no marker, '^' in the page", "<html>a^1^b</html>", std::nullopt },
        { "no marker, garbage", "\x01 garbage ^^^ <<< $$", std::nullopt },
        { "'^' before the marker", "<title>a^b</title><span id=\"Label1\">1</span>", "1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControleInfos::RecortaPayload(c.pagina), c.payload) << c.nome;
}

class CommandEncoding : public AppTest { };

TEST_F(CommandEncoding, EncodesEveryValueAsAQueryComponent)
{
    struct Case {
        std::string valor;
        std::string codificado;
    };
    // Encoding works byte by byte with capital hex digits: "ç" is the two bytes C3 A7 and becomes
    // %C3%A7. Letters, digits and - _ . ~ stay, and bytes that are not valid UTF-8 are encoded
    // like the others.
    const Case cases[] = {
        { "a&b", "a%26b" },
        { "#", "%23" },
        { "+", "%2B" },
        { "100%", "100%25" },
        { "Nimbo qr", "Nimbo%20qr" },
        { "Lección 3", "Lecci%C3%B3n%203" },
        { "ção", "%C3%A7%C3%A3o" },
        { "a=b?c/d", "a%3Db%3Fc%2Fd" },
        { "AZaz09-_.~", "AZaz09-_.~" },
        { "", "" },
        { "\x01\xff", "%01%FF" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ControleInfos::CodificaValor(c.valor), c.codificado) << c.valor;
        EXPECT_EQ(decodifica(ControleInfos::CodificaValor(c.valor)), c.valor);
    }
}

TEST_F(CommandEncoding, BuildsCommandsOnTheServerInUse)
{
    app::settings().production = "https://prod.test:1";
    app::settings().staging = "https://stag.test:2";
    app::settings().homolog = false;
    // Only the values are encoded, and the parameters keep the order in which they were given. An
    // unescaped '&' in the password would split it into two parameters.
    EXPECT_EQ(ControleInfos::MontaComando("login_mobile", { { "usuario", "12 34" }, { "senha", "p&s#w+%d" } }),
        "https://prod.test:1/nimbozerkonew/ws/executa.aspx?comando=login_mobile&usuario=12%2034&senha=p%26s%23w%2B%25d");
    EXPECT_EQ(ControleInfos::MontaComando("adm_pega_livros"), "https://prod.test:1/nimbozerkonew/ws/executa.aspx?comando=adm_pega_livros");
    EXPECT_EQ(ControleInfos::UrlDownload(), "https://prod.test:1/nimbozerkonew/NimboQR/NovoQR/");

    // The switch applies to the next call, so no address may be cached. UrlNimbo() and
    // UrlNimboHomolog() ignore it and keep naming their own server.
    app::settings().homolog = true;
    EXPECT_EQ(ControleInfos::MontaComando("envia_email", { { "eAluno", "S" }, { "email", "a+b@x.com" } }),
        "https://stag.test:2/nimbozerko30/ws/executa.aspx?comando=envia_email&eAluno=S&email=a%2Bb%40x.com");
    EXPECT_EQ(ControleInfos::UrlDownload(), "https://stag.test:2/nimbozerko30/NimboQR/NovoQR/");
    EXPECT_EQ(ControleInfos::UrlNimbo(), "https://prod.test:1/nimbozerkonew/ws/executa.aspx?comando=");
    EXPECT_EQ(ControleInfos::UrlNimboHomolog(), "https://stag.test:2/nimbozerko30/ws/executa.aspx?comando=");
}

TEST_F(CommandEncoding, ErrorTextNeverQuotesTheAddress)
{
    std::string url = "https://h:1/ws/executa.aspx?comando=login_mobile&usuario=1&senha=segredo";
    engine::HttpReply r;
    r.network_error = true;
    r.error = "could not GET " + url + " (refused)";
    EXPECT_EQ(ControleInfos::TextoErro(r, url), "could not GET <comando> (refused)");
    // Here the error quotes only part of the address, so a search for the whole one finds nothing.
    // The text from "comando=" on has to be cut as well.
    r.error = "bad request ?comando=login_mobile&usuario=1&senha=segredo";
    EXPECT_EQ(ControleInfos::TextoErro(r, url), "bad request ?<comando>");
    engine::HttpReply status;
    // Without a network error there is no transport text, and the status code is reported instead.
    status.status = 503;
    EXPECT_EQ(ControleInfos::TextoErro(status, url), "HTTP 503");
}

class CommandChannel : public AppTest { };

TEST_F(CommandChannel, ARequestDiesWithItsOwner)
{
    // Replies are held back, so the request is certain to be still under way when its owner is
    // destroyed.
    http.segura = true;
    http.responde("comando=adm_pega_livros", pagina("12|A"));
    auto dono_da_tela = std::make_unique<engine::Node>("Tela");
    bool chegou = false;
    // The task belongs to the node. The flag is passed as a parameter because the closure is a
    // temporary: a capture would be gone when the suspended coroutine resumed, while a parameter
    // is kept in its frame.
    engine->start(dono_da_tela.get(), [](bool* chegou) -> engine::Task<> {
        auto pedido = ControleInfos::EnviarComando(ControleInfos::MontaComando("adm_pega_livros"));
        co_await pedido;
        *chegou = true;
    }(&chegou));
    quadro(3);
    ASSERT_EQ(http.pending(), 1u);
    dono_da_tela.reset();
    quadro();
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_EQ(http.canceladas, 1u);
    // Replies flow again, so a coroutine that had survived its owner would now resume and set the
    // flag.
    http.segura = false;
    quadro(3);
    EXPECT_FALSE(chegou);
    EXPECT_EQ(engine->tasks().task_count(), 0u);
}

TEST_F(CommandChannel, ConnectivityFailsOnlyAtNetworkLevel)
{
    app::settings().connectivity = "https://check.test/ok";
    struct Case {
        const char* nome;
        std::function<void(ScriptedHttp&)> roteiro;
        bool online;
    };
    // An answer with status 503 still counts as online, since some server was reached; only a
    // failure to connect counts as offline.
    const Case cases[] = {
        { "200", [](ScriptedHttp& h) { h.responde("check.test", "ok"); }, true },
        { "HTTP error status", [](ScriptedHttp& h) { h.responde("check.test", "", 503); }, true },
        { "refused", [](ScriptedHttp& h) { h.falha_rede("check.test"); }, false },
        { "offline", [](ScriptedHttp& h) { h.responde("check.test", "ok"); h.set_offline(true); }, false },
    };
    for (const auto& c : cases) {
        ScriptedHttp h;
        c.roteiro(h);
        engine::Services s;
        s.http = &h;
        s.log = &log;
        // The old engine is destroyed first. Assigning the new one directly would build it while
        // the old one still existed.
        engine.reset();
        engine = std::make_unique<engine::Engine>(s);
        // A list rather than a single flag, so that a callback that never comes or comes twice
        // fails too.
        std::vector<bool> respostas;
        inicia(ControleInfos::VerificaInternet([&](bool ok) { respostas.push_back(ok); }));
        quadro(5);
        EXPECT_EQ(respostas, std::vector<bool> { c.online }) << c.nome;
        ASSERT_EQ(h.urls.size(), 1u) << c.nome;
        EXPECT_EQ(h.urls[0], "https://check.test/ok");
        EXPECT_EQ(engine->tasks().task_count(), 0u) << c.nome;
    }
}

TEST_F(CommandChannel, AReplyBeyondItsCapFailsAsANetworkError)
{
    const size_t limite = ControleInfos::k_limiteComando;
    struct Case {
        size_t tamanho;
        bool falha;
    };
    // The limit itself is still allowed and one byte more fails. The failed reply carries an empty
    // body, not the first part of the text.
    for (const Case c : { Case { limite, false }, Case { limite + 1, true } }) {
        SCOPED_TRACE(c.tamanho);
        http.responde("adm_pega_livros", std::string(c.tamanho, 'x'));
        // Stays empty until the reply arrives, which tells a request that never finished from one
        // that failed.
        std::optional<engine::HttpReply> r;
        inicia([](std::optional<engine::HttpReply>* r) -> engine::Task<> {
            auto pedido = ControleInfos::EnviarComando(ControleInfos::MontaComando("adm_pega_livros"));
            *r = co_await pedido;
        }(&r));
        quadro(3);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->network_error, c.falha);
        EXPECT_EQ(r->body.size(), c.falha ? 0 : limite);
    }
}

TEST_F(CommandChannel, ALongDebugLineKeepsItsHeadAndItsLength)
{
    struct Case {
        std::string linha;
        size_t mantidos;   // bytes of the line kept before "... (N bytes)"
    };
    const size_t k = ControleInfos::k_limiteLinhaLog;
    // "é" is two bytes: a cut never falls inside it.
    std::string acentos;
    while (acentos.size() < k + 1)
        acentos += "é";
    // In the last case the "x" shifts each "é" to an odd offset, so a cut at an even k would split
    // one and the line keeps k - 1 bytes. With k = 8 that is "x" and three "é", 7 bytes. The case
    // needs k to be even.
    const Case cases[] = {
        { std::string(k, 'a'), k },
        { "RESP GRAVACAO: " + std::string(1 << 20, 'b'), k },
        { "x" + acentos, k - 1 },
    };
    for (const auto& c : cases) {
        ControleInfos::Debug(c.linha);
        const std::string& escrita = log.lines().back();
        // A line of exactly k bytes is written whole, without the length note.
        if (c.linha.size() <= k) {
            EXPECT_EQ(escrita, c.linha);
            continue;
        }
        // The number is the length of the full line, not of the part cut off: the second case
        // reports 1048576 + 15 = 1048591 bytes.
        EXPECT_EQ(escrita, c.linha.substr(0, c.mantidos) + "... (" + std::to_string(c.linha.size()) + " bytes)");
    }
}

TEST(ScreenRatio, LabelsByHeightOverWidth)
{
    struct Case {
        double largura, altura;
        const char* rotulo;
    };
    // Labels cover ranges, not exact ratios: 1.87 already counts as 18:9, while 1.78 and 1.74 are
    // both 16:9 and 1.6 is 5:3. A square screen, at 1.0, falls into the lowest label, 4:3.
    const Case cases[] = {
        { 1080, 2400, "19.5:9" },
        { 1000, 2000, "18:9" },
        { 1080, 2160, "18:9" },
        { 1000, 1870, "18:9" },
        { 1080, 1920, "16:9" },
        { 1000, 1740, "16:9" },
        { 1600, 2560, "5:3" },
        { 1000, 1500, "3:2" },
        { 1200, 1600, "4:3" },
        { 1000, 1000, "4:3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControleInfos::RatioLabel(c.altura / c.largura), c.rotulo) << c.largura << "x" << c.altura;
}
