// The school server channel and the services every screen shares: server
// addresses, fixed messages, commands and their reply framing, the loading
// overlay, the error popup, screen loading, the connectivity check, the
// local user store and the login commands that need no screen.
//
// Sections: settings · messages · commands (Canal.cpp) · screens (Telas.cpp)
// · user store (SaveUsuario.cpp) · login (Login.cpp) · uploads (Uploads.cpp)
// · book codes (VerificarCodigo.cpp)
//
// Everything is static: the state lives for the whole run, on the main
// thread. Timed operations are tasks the caller starts on its own node
// (Engine::start), so a request dies with the screen that sent it.
#pragma once

#include "app/server/SaveUsuario.h"
#include "engine/Node.h"
#include "engine/Services.h"
#include "engine/Task.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

class ControleInfos {
public:
    // ------------------------------------------------------------ settings
    // Taken from app::settings() (build-time defaults or the settings file)
    // at each use, so a settings file read at start-up counts everywhere.
    static std::string UrlNimbo();
    static std::string UrlNimboHomolog();
    static std::string UrlDownloadNimbo();
    static std::string UrlDownloadNimboHomolog();
    static bool Homolog();
    // The command address and media folder of the server in use.
    static std::string UrlComando();
    static std::string UrlDownload();

    static inline std::string HorasInicio;
    static inline std::string HorasFinal;
    // The loading overlay shown last; empty once it is gone.
    static inline engine::NodeRef GuardaGO;

    // ------------------------------------------------------------ messages
    static inline const std::string MsgEmailEnviado = "E-mail enviado com sucesso, por favor verifique sua caixa de e-mails.";
    static inline const std::string MsgEmailInvalido = "E-mail não cadastrado ou inválido.";
    static inline const std::string MsgSemNet = "Por favor, verifique sua conexão com a internet.";
    static inline const std::string MsgUsuarioIncorreto = "Senha ou KDU incorreto.";
    static inline const std::string MsgErroServidor
        = "Erro ao conectar com o servidor, por favor, verifique sua internet ou tente mais tarde novamente.";
    static inline const std::string MsgCampoUsuarioVazio = "Campo KDU vazio, por favor, digite seu KDU.";
    static inline const std::string MsgCampoSenhaVazio = "Campo senha vazio, por favor, digite sua senha.";
    static inline const std::string MsgQRCodeInvalido = "QR Code inválido.";
    static inline const std::string MsgNaoTemLivro = "Acesso não liberado ao QR Code deste livro.";

    // ------------------------------------------------------------ commands
    using Parametro = std::pair<std::string_view, std::string_view>;

    // A value as a URI query component: UTF-8 bytes, letters, digits and
    // "-_.~" kept, every other byte as %XX.
    static std::string CodificaValor(std::string_view valor);
    // The current command address, the command name and "&key=value" for
    // each parameter, values encoded, names and keys as written.
    static std::string MontaComando(std::string_view comando, std::initializer_list<Parametro> parametros = {});
    // The text after the first "Label1"> marker up to the next '<' (or '^');
    // none when the page has no marker.
    static std::optional<std::string> RecortaPayload(std::string_view pagina);
    // Caps on one reply: a command's page, a recording or picture; a longer
    // one fails as a network error. A debug line keeps the head of a payload.
    static constexpr size_t k_limiteComando = 8u << 20;
    static constexpr size_t k_limiteMidia = 32u << 20;
    static constexpr size_t k_limiteLinhaLog = 4096;
    // One GET of `url`; the reply as the transport gave it, or a network
    // error beyond `limite` bytes. Destroying the waiting task withdraws the
    // request.
    static engine::Task<engine::HttpReply> EnviarComando(std::string url, size_t limite = k_limiteComando);
    // What a failed request tells the debug log, with no address in it.
    static std::string TextoErro(const engine::HttpReply& r, const std::string& url);

    // ------------------------------------------------------------ screens
    // A new "Prefabs/CanvasLoading" on top of the active screen, kept in GuardaGO.
    static engine::Node* InstanciaLoading();
    // Removes GuardaGO and shows "Prefabs/CanvasMsgErro" with `msg`; its
    // "BtnOk" reopens the active screen.
    static engine::Node* InstanciaMsgErro(const std::string& msg);
    // Loading overlay, 1 second, then the screen `Cena` in place of this one.
    static engine::Task<> CarregaCena(std::string Cena);
    // GET of the connectivity address: false only for a network-level failure.
    static engine::Task<bool> VerificaInternet();
    static engine::Task<> VerificaInternet(std::function<void(bool)> res);
    // A label for the screen's proportions ("19.5:9" ... "4:3").
    static std::string RetornaRatioScreen();
    static std::string RatioLabel(double altura_por_largura);

    // ------------------------------------------------------------ user store
    using InfoLivros = app::InfoLivros;
    using Save = SaveUsuario;
    static inline Save StrSave;
    static inline const std::string k_chaveSave = "Save";

    static void LoadSave();
    static void SaveData();
    static void NewIDUser(const std::string& strId, bool aluno);
    static void AddLivroUser(const std::string& strId, const std::string& strLivro);
    static bool VerificaLivroUsuario(const std::string& idLivro);
    static bool VerificaLivroExistente(const std::string& idLivro);
    // The stored form: compact JSON, members in field order.
    static std::string SerializaSave(const Save&);
    // Read by member name: a missing or mistyped member keeps its default
    // (IDUser "0") and is named in `padroes`; unknown members are ignored.
    // None only when the text is not a JSON object at all.
    static std::optional<Save> LeSave(std::string_view texto, std::string* padroes = nullptr);
    // Keeps an unreadable stored value under "<chave>#ilegivelN" (not
    // flushed: the caller's next flush commits it with what replaces it)
    // and logs it; the key used.
    static std::string GuardaIlegivel(const std::string& chave, const std::string& texto);

    // ------------------------------------------------------------ login
    // Stores a login reply read as a user record: id '*' kind '*' '*' '*'
    // books. With `carregaSave` the store is reloaded between the user and
    // the books. False, with nothing stored, when the record is too short
    // (fewer than two fields, or fewer than five for a student).
    static bool GuardaRegistroUsuario(const std::string& payload, bool carregaSave);
    // "envia_email": resp gets MsgEmailEnviado, MsgEmailInvalido, MsgSemNet
    // (network failure) or MsgErroServidor (a reply without payload).
    static engine::Task<> EnviarEmailRecuperacao(std::string email, std::function<void(const std::string&)> resp);
    // The older "login" command: result gets "SUCESSO", MsgUsuarioIncorreto
    // or MsgErroServidor.
    static engine::Task<> VerificaLogin(std::string strUsuario, std::string strSenha,
        std::function<void(const std::string&)> result);

    // ------------------------------------------------------------ uploads
    // Stamps the local time "HH:mm:ss" into HorasInicio (inicio) or HorasFinal.
    static void HorasAtividade(bool inicio);
    // "registraAtvQR" of the question recorded last (IDRodada, StatusRodada),
    // put in the outbox (FilaEnvio), which sends it when it can.
    static void SalvarProgressoBD();
    // The same with the values taken when the question ended.
    static void SalvarProgressoBD(std::string idAluno, std::string idRodada, std::string acerto);
    // "trabalho_aluno" into the outbox: the score in percent (a whole number,
    // no sign) with the current book, lesson and times.
    static void SalvarRelatorioBD(std::string strPorcentagem);
    // The same with the values taken when the activity ended.
    static void SalvarRelatorioBD(std::string strPorcentagem, std::string idAluno, std::string livro,
        std::string inicio, std::string fim, std::string lesson);
    // "pegaRegistros" of the current book; the reply goes to the debug log.
    static engine::Task<> CarregarProgressoBD();

    // ------------------------------------------------------------ book codes
    // A scanned (leitorQR) or typed code to a loaded lesson: code data,
    // access check, the book's records, the score skeleton the first time,
    // the book's name, then "Lesson". Every failure ends in the error popup.
    static engine::Task<> VerificarCodigo(std::string strCod, bool leitorQR);
    // What every code field and the reader do: the connectivity check, then,
    // online, VerificarCodigo; offline, the error popup with MsgSemNet. The
    // code data is asked with the check and read only once it said online.
    static engine::Task<> VerificarCodigoOnline(std::string strCod, bool leitorQR);

    // ------------------------------------------------------------ misc
    // One line of the debug log; beyond k_limiteLinhaLog bytes its head and
    // its length.
    static void Debug(const std::string& linha);
    // The start-up values of the process-wide state (a new run, or a test).
    static void ValoresIniciais();
};

}   // namespace app
