// The stand-in server's request handling, in process, on the demo books
// (users with cheap hashes of the demo passwords, fuzz/content/users.json):
// any request target gets a well-formed answer and one log line.
//
// Input: the request target ("/nimbozerkonew/ws/executa.aspx?comando=...").
#include "fuzz/School.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& s = fuzz::demo_server();
    std::string alvo(fuzz::as_text(data, size));
    if (alvo.empty() || alvo[0] != '/')
        alvo.insert(0, "/nimbozerkonew/ws/executa.aspx?");
    auto r = fuzz::get(s, alvo);
    // 302: /app leads to /app/, where the web app is served.
    FUZZ_CHECK(r.status == 200 || r.status == 302 || r.status == 400 || r.status == 404, "status %d", r.status);
    auto req = fuzz::request(alvo);
    bool ehComando = req.path == "/nimbozerkonew/ws/executa.aspx" || req.path == "/nimbozerko30/ws/executa.aspx";
    if (ehComando && r.status == 200) {
        auto payload = app::ControleInfos::RecortaPayload(r.body);
        FUZZ_CHECK(payload && !payload->empty(), "a command answered without a payload");
    }
    return 0;
}
