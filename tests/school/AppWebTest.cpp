// The web build served under /app/: types, gzip copies, caching, and
// nothing outside its folder.
#include "SchoolHarness.h"

#include <gmock/gmock.h>

using namespace aula::testing;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(AppWeb, ServesTheBuildWithTypesCachingAndGzipAndNothingElse)
{
    auto web = pasta_temporaria("web-test");
    escrever(web / "index.html", "<!doctype html>page");
    // The .gz files hold plain words that differ from their originals, so the body alone tells
    // which of the two was sent.
    escrever(web / "index.html.gz", "gzipped page");
    escrever(web / "app.0123456789ab.wasm", "wasm bytes");
    escrever(web / "sw.js", "worker");
    escrever(web / "sw.js.gz", "gzipped worker");
    escrever(web.parent_path() / "secret.txt", "secret");
    // create_symlink throws if the name is taken, so a link left from before has to go first.
    std::filesystem::remove(web / "link.js");
    std::filesystem::create_symlink(web.parent_path() / "secret.txt", web / "link.js");

    aula::school::ConfigServidor c;
    c.web = web;
    ServidorDeTeste srv(c);
    httplib::SSLClient cli("127.0.0.1", srv.porta());
    cli.set_ca_cert_path((pasta_certificados() / "ca.crt").c_str());
    cli.enable_server_certificate_verification(true);
    // With decompression on, the client would try to unpack "gzipped worker", which is not real
    // gzip data, and the body could not be compared.
    cli.set_decompress(false);

    // The wasm case accepts gzip but has no .gz beside it, so the plain file must come back
    // without an encoding. It is also the one that may be cached for 31536000 seconds, which is
    // 365 days; the page and the worker must be checked again on each use.
    struct Case {
        std::string alvo;
        bool gzip;
        int status;
        std::string corpo, tipo, cache, encoding;
    } const cases[] = {
        { "/app/", false, 200, "<!doctype html>page", "text/html; charset=utf-8", "no-cache", "" },
        { "/app/sw.js", true, 200, "gzipped worker", "application/javascript; charset=utf-8", "no-cache", "gzip" },
        { "/app/app.0123456789ab.wasm", true, 200, "wasm bytes", "application/wasm", "public, max-age=31536000, immutable", "" },
        { "/app/sw.js", false, 200, "worker", "application/javascript; charset=utf-8", "no-cache", "" },
    };
    for (const auto& k : cases) {
        httplib::Headers h;
        if (k.gzip)
            h.emplace("Accept-Encoding", "gzip");
        auto r = cli.Get(k.alvo.c_str(), h);
        ASSERT_TRUE(r) << k.alvo;
        EXPECT_EQ(r->status, k.status) << k.alvo;
        EXPECT_EQ(r->body, k.corpo) << k.alvo;
        EXPECT_EQ(r->get_header_value("Content-Type"), k.tipo) << k.alvo;
        EXPECT_EQ(r->get_header_value("Cache-Control"), k.cache) << k.alvo;
        // A header that is absent reads as an empty string, so the cases with "" require that no
        // encoding is announced.
        EXPECT_EQ(r->get_header_value("Content-Encoding"), k.encoding) << k.alvo;
    }
    auto redirect = cli.Get("/app");
    ASSERT_TRUE(redirect);
    EXPECT_EQ(redirect->status, 302);

    // These try a missing file, parent steps both plain and percent-encoded, a link inside the
    // folder that leads out of it, a .gz copy asked for by its own name, a missing subfolder and a
    // dot name.
    for (const std::string alvo : { "/app/missing.js", "/app/../secret.txt", "/app/%2E%2E/secret.txt", "/app/link.js",
             "/app/index.html.gz", "/app/sub/index.html", "/app/.hidden" }) {
        auto r = srv.get(alvo);
        EXPECT_EQ(r.status, 404) << alvo;
        EXPECT_THAT(r.corpo, Not(HasSubstr("secret"))) << alvo;
    }
}

// With the default configuration /app/ answers 404, and the server still starts.
TEST(AppWeb, WithoutAWebFolderTheAddressIsNotFound)
{
    ServidorDeTeste srv;
    EXPECT_EQ(srv.get("/app/").status, 404);
}
