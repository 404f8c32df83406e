// The login commands that need no screen (ControleInfos): a login reply
// stored as a user record, the password recovery mail and the older "login"
// command. The main menu's conversation is LoginServidor.
#include "app/server/ControleInfos.h"

#include "app/server/RegistroAtividade.h"

namespace app {

bool ControleInfos::GuardaRegistroUsuario(const std::string& payload, bool carregaSave)
{
    auto campos = Separa(payload, '*');
    if (campos.size() < 2)
        return false;
    if (campos[1] != "N") {
        NewIDUser(campos[0], false);
        return true;
    }
    if (campos.size() < 5)
        return false;
    NewIDUser(campos[0], true);
    if (carregaSave)
        LoadSave();
    for (const auto& entrada : Separa(campos[4], '#')) {
        auto partes = Separa(entrada, '|');
        if (partes.size() >= 2)
            AddLivroUser(partes[0], partes[1]);
    }
    return true;
}

engine::Task<> ControleInfos::EnviarEmailRecuperacao(std::string email, std::function<void(const std::string&)> resp)
{
    auto pedido = EnviarComando(MontaComando("envia_email", { { "eAluno", "S" }, { "email", email } }));
    engine::HttpReply r = co_await pedido;
    std::string msg;
    if (r.network_error) {
        msg = MsgSemNet;
    } else if (auto payload = RecortaPayload(r.body)) {
        msg = *payload == "1" ? MsgEmailEnviado : MsgEmailInvalido;
    } else {
        // No answer from the server is not a verdict on the address.
        Debug("ERROR RETORNO envia_email");
        msg = MsgErroServidor;
    }
    if (resp)
        resp(msg);
    co_await engine::next_frame();
}

engine::Task<> ControleInfos::VerificaLogin(std::string strUsuario, std::string strSenha,
    std::function<void(const std::string&)> result)
{
    auto pedido = EnviarComando(MontaComando("login", { { "usuario", strUsuario }, { "senha", strSenha } }));
    engine::HttpReply r = co_await pedido;
    std::string msg;
    auto payload = RecortaPayload(r.body);
    if (!payload) {
        msg = MsgErroServidor;
    } else if (*payload == "0") {
        msg = MsgUsuarioIncorreto;
    } else if (GuardaRegistroUsuario(*payload, false)) {
        msg = "SUCESSO";
    } else {
        Debug("Registro de usuario incompleto: " + *payload);
        msg = MsgErroServidor;
    }
    if (result)
        result(msg);
}

}   // namespace app
