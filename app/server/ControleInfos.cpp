// ControleInfos's own state: the server addresses in use, the debug log
// line and the start-up values. The channel is in Canal.cpp, the overlays
// and screens in Telas.cpp, the user store in SaveUsuario.cpp, the login
// commands in Login.cpp, the uploads in Uploads.cpp and the book codes in
// VerificarCodigo.cpp.
#include "app/server/ControleInfos.h"

#include "app/AppConfig.h"
#include "app/server/FilaEnvio.h"
#include "engine/Engine.h"
#include "engine/Utf8.h"

namespace app {

// ---------------------------------------------------------------- settings
std::string ControleInfos::UrlNimbo() { return settings().production + "/nimbozerkonew/ws/executa.aspx?comando="; }
std::string ControleInfos::UrlNimboHomolog() { return settings().staging + "/nimbozerko30/ws/executa.aspx?comando="; }
std::string ControleInfos::UrlDownloadNimbo() { return settings().production + "/nimbozerkonew/NimboQR/NovoQR/"; }
std::string ControleInfos::UrlDownloadNimboHomolog() { return settings().staging + "/nimbozerko30/NimboQR/NovoQR/"; }
bool ControleInfos::Homolog() { return settings().homolog; }
std::string ControleInfos::UrlComando() { return Homolog() ? UrlNimboHomolog() : UrlNimbo(); }
std::string ControleInfos::UrlDownload() { return Homolog() ? UrlDownloadNimboHomolog() : UrlDownloadNimbo(); }

void ControleInfos::Debug(const std::string& linha)
{
    auto* e = engine::Engine::current_or_null();
    if (!e)
        return;
    if (linha.size() <= k_limiteLinhaLog) {
        e->log(linha);
        return;
    }
    // A whole reply can be megabytes. Cut between characters, not inside one.
    size_t corte = engine::utf8_floor(linha, k_limiteLinhaLog);
    e->log(linha.substr(0, corte) + "... (" + std::to_string(linha.size()) + " bytes)");
}

void ControleInfos::ValoresIniciais()
{
    HorasInicio.clear();
    HorasFinal.clear();
    GuardaGO = {};
    StrSave = Save {};
    FilaEnvio::ValoresIniciais();
}

}   // namespace app
