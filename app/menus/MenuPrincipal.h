// The main menu: the login panel (with the password e-mail panel and, for a
// student of several school units, the unit panel) for a user who is not
// logged in, the home panel (book code, QR reader, log-off) for one who is.
//
// Sections: bound fields · operations · login · own state
//
// Every panel, field and button is bound with the screen design; only the
// unit buttons are made here, copied from modeloBotaoUnidade. Timed steps
// are tasks owned by the screen's node, so they end with the screen.
#pragma once

#include "app/server/LoginServidor.h"
#include "engine/Design.h"
#include "engine/Task.h"

#include <string>
#include <vector>

namespace app {

class MenuPrincipal : public engine::Controller<MenuPrincipal> {
public:
    static void describe(engine::ControllerBuilder<MenuPrincipal>& b);

    // ------------------------------------------------------------ bound fields
    std::vector<engine::NodeRef> ListaCanvas;         // 0 login, 1 e-mail, 2 home, 3 log-off
    std::vector<engine::NodeRef> CampoUsuarioSenha;   // 0 KDU, 1 password
    engine::NodeRef BtnLogin;
    engine::NodeRef BtnEnviarEmail;
    engine::NodeRef CampoEmail;
    engine::NodeRef CampoMsgLogin;
    engine::NodeRef CampoMsgEmail;
    engine::NodeRef CampoQRCode;
    engine::NodeRef painelUnidades;
    engine::NodeRef painelLoad;
    engine::NodeRef modeloBotaoUnidade;
    engine::NodeRef contentBotoes;
    // The home panel's list of the user's books (a text; may be left out).
    engine::NodeRef CampoLivros;
    // The home panel's greeting: "Olá, NAME!" with the first name of the
    // login reply, kept on the device until the user switches (may be left out).
    engine::NodeRef CampoSaudacao;
    // The show-password button's looks: 0 while the password is masked,
    // 1 while it shows (may be left out).
    std::vector<engine::NodeRef> IconesMostrarSenha;
    // The home panel's "N resultados aguardando envio", shown while the
    // outbox holds any (a text; may be left out).
    engine::NodeRef CampoFilaEnvio;

    static constexpr double k_tempoMostraSenha = 2.0;
    static constexpr double k_tempoVoltaEmail = 2.0;

    // ------------------------------------------------------------ operations
    void VerificaLogin();
    void MostrarSenha();
    void CliqueEsqueceuSenha();
    void VerificaEmail();
    void EsqueceuSenha();
    void VerificarQRCode();
    void CarregaCena(std::string cena);
    void Logoff();
    void TrocarUsuario();
    void SelecionaUnidade(const std::string& id, const std::string& codigo);
    // The design's form of it: "id|codigo".
    void SelecionaUnidade(std::string idCodigo);
    // The unit panel's way back to the login panel.
    void FechaUnidades();

    // The greeting for a name: "Olá, Ana!" for "Ana Souza", "Olá!" without one.
    static std::string Saudacao(const std::string& nome);

    // The student portal's page (a setting: the whole address).
    static std::string UrlPortal();

    void on_awake() override;
    void on_update(double dt) override;

    // For tests and scripts: the login conversation and the unit buttons.
    const LoginServidor& login() const { return m_login; }
    const std::vector<engine::NodeRef>& botoes() const { return botoesUnidades; }

private:
    // ------------------------------------------------------------ login
    void IniciaLogin(std::string login, std::string senha);
    void RespostaDoLogin(RespostaLogin r);
    void MostraHome();
    void MostraLivros();
    void MostraSaudacao();
    void MostraIconeSenha(bool mostrando);
    void MostraFilaEnvio();
    void CriaBotoesUnidades(const std::vector<Unidade>& unidades);
    void FalhaLogin(const std::string& msg);
    engine::Task<> tempoVerificaLogin(std::string login, std::string senha);
    engine::Task<> tempoMostraSenha();
    engine::Task<> tempoVerificaEmail(std::string email);
    engine::Task<> tempoVoltaEmail();

    // ------------------------------------------------------------ own state
    bool bloqueiaMostraSenha { false };
    bool bloqueiaClique { false };
    std::vector<engine::NodeRef> botoesUnidades;
    size_t m_filaMostrada { static_cast<size_t>(-1) };
    LoginServidor m_login;
};

}   // namespace app
