/*
 * Takes the user from the login panel to the home panel and back. VerificaLogin checks the typed
 * fields, tempoVerificaLogin checks the connection, IniciaLogin hands the pair to m_login, and
 * RespostaDoLogin shows the home panel, the unit list or an error. A unit button records its
 * choice in m_login and joins the same path again at IniciaLogin. The login, password and e-mail
 * steps share two flags, bloqueiaMostraSenha and bloqueiaClique, which keep a tap from cutting
 * into a timed step. The small helpers accept unbound nodes, so a design may leave parts out.
 */
#include "app/menus/MenuPrincipal.h"

#include "app/AppConfig.h"
#include "app/lesson/ControleLesson.h"
#include "app/menus/CampoCodigo.h"
#include "app/server/ControleInfos.h"
#include "app/server/FilaEnvio.h"
#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Utf8.h"

namespace app {

AULA_CONTROLLER(MenuPrincipal);

void MenuPrincipal::describe(engine::ControllerBuilder<MenuPrincipal>& b)
{
    b.list("ListaCanvas", &MenuPrincipal::ListaCanvas)
        .list("CampoUsuarioSenha", &MenuPrincipal::CampoUsuarioSenha)
        .field("BtnLogin", &MenuPrincipal::BtnLogin)
        .field("BtnEnviarEmail", &MenuPrincipal::BtnEnviarEmail)
        .field("CampoEmail", &MenuPrincipal::CampoEmail)
        .field("CampoMsgLogin", &MenuPrincipal::CampoMsgLogin)
        .field("CampoMsgEmail", &MenuPrincipal::CampoMsgEmail)
        .field("CampoQRCode", &MenuPrincipal::CampoQRCode)
        .field("painelUnidades", &MenuPrincipal::painelUnidades)
        .field("painelLoad", &MenuPrincipal::painelLoad)
        .field("modeloBotaoUnidade", &MenuPrincipal::modeloBotaoUnidade)
        .field("contentBotoes", &MenuPrincipal::contentBotoes)
        .field("CampoLivros", &MenuPrincipal::CampoLivros)
        .field("CampoFilaEnvio", &MenuPrincipal::CampoFilaEnvio)
        .field("CampoSaudacao", &MenuPrincipal::CampoSaudacao)
        .list("IconesMostrarSenha", &MenuPrincipal::IconesMostrarSenha);
    b.op("VerificaLogin", &MenuPrincipal::VerificaLogin)
        .op("MostrarSenha", &MenuPrincipal::MostrarSenha)
        .op("CliqueEsqueceuSenha", &MenuPrincipal::CliqueEsqueceuSenha)
        .op("VerificaEmail", &MenuPrincipal::VerificaEmail)
        .op("EsqueceuSenha", &MenuPrincipal::EsqueceuSenha)
        .op("VerificarQRCode", &MenuPrincipal::VerificarQRCode)
        .op("CarregaCena", &MenuPrincipal::CarregaCena)
        .op("Logoff", &MenuPrincipal::Logoff)
        .op("TrocarUsuario", &MenuPrincipal::TrocarUsuario)
        .op("SelecionaUnidade", static_cast<void (MenuPrincipal::*)(std::string)>(&MenuPrincipal::SelecionaUnidade))
        .op("FechaUnidades", &MenuPrincipal::FechaUnidades);
}

namespace {
// An index past the end gives null, which mostra and campo accept, so a design that binds fewer
// panels simply skips those steps.
engine::Node* painel(const std::vector<engine::NodeRef>& lista, size_t i)
{
    return i < lista.size() ? lista[i].get() : nullptr;
}

void mostra(engine::Node* n, bool shown)
{
    if (n)
        n->set_shown(shown);
}

engine::InputField* campo(engine::Node* n) { return n ? n->get<engine::InputField>() : nullptr; }

// A missing field reads as empty text, so VerificaLogin answers it with the same message as a
// blank one.
std::string texto_de(engine::Node* n)
{
    auto* f = campo(n);
    return f ? f->text() : std::string();
}

void esvazia(engine::Node* n)
{
    if (auto* f = campo(n))
        f->set_text("");
}

void escreve(const engine::NodeRef& r, const std::string& msg)
{
    if (!r)
        return;
    if (auto* t = r->get<engine::Text>())
        t->set_text(msg);
}

// The badge of a unit: the first character (whole, in UTF-8) of the last
// word of its name, which tells "Unidade Centro" from "Unidade Norte".
std::string Inicial(const std::string& nome)
{
    // Trailing spaces are skipped first: in "Unidade Centro " fim is 13, the search back from
    // there finds the space at 7, ini becomes 8 and the badge is "C". A name of spaces only gives
    // no badge.
    size_t fim = nome.find_last_not_of(' ');
    if (fim == std::string::npos)
        return {};
    size_t ini = nome.find_last_of(' ', fim);
    ini = ini == std::string::npos ? 0 : ini + 1;
    return nome.substr(ini, engine::utf8_char_size(nome, ini));
}

// The first name of the logged-in user, for the greeting only.
constexpr const char* k_chaveNome = "NomeAluno";

std::string PrimeiroNome(const std::string& nome)
{
    size_t ini = nome.find_first_not_of(' ');
    if (ini == std::string::npos)
        return {};
    // For " Ana Souza" ini is 1 and the next space is at 4, so 3 bytes are taken. With no space
    // after the name, npos - ini is longer than what is left and substr stops at the end of the
    // text.
    return nome.substr(ini, nome.find(' ', ini) - ini);
}

void GuardaNome(const std::string& nome)
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    if (!prefs)
        return;
    // An empty name removes the key, so a login reply without a name also clears the name of the
    // user before.
    if (nome.empty())
        prefs->remove(k_chaveNome);
    else
        prefs->set(k_chaveNome, nome);
    prefs->flush();
}

std::string NomeGuardado()
{
    engine::Prefs* prefs = engine::Engine::current().services().prefs;
    return prefs ? prefs->get(k_chaveNome).value_or("") : std::string();
}

void ativa(const engine::NodeRef& r, bool on)
{
    if (!r)
        return;
    if (auto* b = r->get<engine::Button>())
        b->set_interactable(on);
}
}

// ---------------------------------------------------------------- opening
void MenuPrincipal::on_awake()
{
    mostra(painelUnidades.get(), false);
    mostra(painelLoad.get(), false);
    mostra(modeloBotaoUnidade.get(), false);
    m_login.Reseta();
    bloqueiaMostraSenha = false;
    bloqueiaClique = false;
    // The store is loaded before IDUser is tested below. "0" stands for nobody logged in, the
    // value TrocarUsuario writes, and it leaves the login panel as the design has it.
    ControleInfos::LoadSave();
    ControleLesson::LoadSave();
    if (ControleInfos::StrSave.IDUser != "0")
        MostraHome();
    // Results kept from earlier (offline, or before a restart) go out now.
    FilaEnvio::Envia();
    MostraFilaEnvio();
}

void MenuPrincipal::on_update(double) { MostraFilaEnvio(); }

void MenuPrincipal::MostraFilaEnvio()
{
    const size_t n = FilaEnvio::Quantidade();
    // m_filaMostrada starts at the largest size_t, so the first call writes even a count of 0 and
    // hides the line. After that, on_update's call each frame ends here until the count changes.
    if (n == m_filaMostrada || !CampoFilaEnvio)
        return;
    m_filaMostrada = n;
    escreve(CampoFilaEnvio, FilaEnvio::TextoAguardando(n));
    mostra(CampoFilaEnvio.get(), n > 0);
}

void MenuPrincipal::MostraHome()
{
    mostra(painel(ListaCanvas, 0), false);
    mostra(painel(ListaCanvas, 1), false);
    mostra(painel(ListaCanvas, 2), true);
    mostra(painelLoad.get(), false);
    // The unit panel lies over the login panel, not inside it.
    mostra(painelUnidades.get(), false);
    // On the way from a login the user and books may have just changed, so the store is read again
    // before MostraLivros builds its list from StrSave.
    ControleInfos::LoadSave();
    MostraLivros();
    MostraSaudacao();
}

std::string MenuPrincipal::Saudacao(const std::string& nome)
{
    std::string primeiro = PrimeiroNome(nome);
    return primeiro.empty() ? "Olá!" : "Olá, " + primeiro + "!";
}

void MenuPrincipal::MostraSaudacao() { escreve(CampoSaudacao, Saudacao(NomeGuardado())); }

void MenuPrincipal::MostraLivros()
{
    const auto& save = ControleInfos::StrSave;
    std::string lista;
    // Aluno is tested first: a user who is not a student gets the full-access line even when
    // ListaLivros is empty.
    if (!save.Aluno) {
        lista = "Você tem acesso a todos os livros.";
    } else if (save.ListaLivros.empty()) {
        lista = "Nenhum livro liberado ainda.";
    } else {
        for (const auto& l : save.ListaLivros)
            lista += (lista.empty() ? "" : " · ") + l.StrLivro;
    }
    escreve(CampoLivros, lista);
}

// ---------------------------------------------------------------- login
void MenuPrincipal::VerificaLogin()
{
    // Both flags hold during the connection check, so the password cannot be revealed and the
    // e-mail panel cannot empty the fields in the meantime.
    bloqueiaMostraSenha = true;
    bloqueiaClique = true;
    ativa(BtnLogin, false);
    escreve(CampoMsgLogin, "");
    std::string login = texto_de(painel(CampoUsuarioSenha, 0));
    std::string senha = texto_de(painel(CampoUsuarioSenha, 1));
    // Each early return after the locks above has to go through recusa, or the button and both
    // flags would stay locked with no task running to free them.
    auto recusa = [&](const std::string& msg) {
        escreve(CampoMsgLogin, msg);
        ativa(BtnLogin, true);
        bloqueiaMostraSenha = false;
        bloqueiaClique = false;
    };
    if (login.empty())
        return recusa(ControleInfos::MsgCampoUsuarioVazio);
    if (senha.empty())
        return recusa(ControleInfos::MsgCampoSenhaVazio);
    // The login button always asks with the typed KDU and password; only a
    // unit button sends the unit login of the list it came from.
    m_login.MaisdeUmaUnidade = false;
    start(tempoVerificaLogin(std::move(login), std::move(senha)));
}

engine::Task<> MenuPrincipal::tempoVerificaLogin(std::string login, std::string senha)
{
    auto verificacao = ControleInfos::VerificaInternet();
    bool online = co_await verificacao;
    // The flags end with the connection check, but BtnLogin stays off while the server is asked;
    // FalhaLogin or FechaUnidades turns it on again.
    bloqueiaMostraSenha = false;
    bloqueiaClique = false;
    if (!online) {
        escreve(CampoMsgLogin, ControleInfos::MsgSemNet);
        ativa(BtnLogin, true);
        co_return;
    }
    IniciaLogin(std::move(login), std::move(senha));
}

void MenuPrincipal::IniciaLogin(std::string login, std::string senha)
{
    // Shared by the typed login and the unit choice. MostraHome, CriaBotoesUnidades and FalhaLogin
    // each hide this panel, so a new kind of reply must hide it too.
    mostra(painelLoad.get(), true);
    start(m_login.FazLoginNoServidor(std::move(login), std::move(senha), [this](RespostaLogin r) { RespostaDoLogin(std::move(r)); }));
}

void MenuPrincipal::RespostaDoLogin(RespostaLogin r)
{
    switch (r.tipo) {
    case RespostaLogin::Tipo::Logado:
        // Stored before MostraHome, because MostraSaudacao reads the name back from the
        // preferences and not from the reply.
        GuardaNome(PrimeiroNome(r.nome));
        MostraHome();
        return;
    case RespostaLogin::Tipo::Unidades:
        CriaBotoesUnidades(r.unidades);
        return;
    case RespostaLogin::Tipo::Incorreto:
    case RespostaLogin::Tipo::Falhou:
        FalhaLogin(r.msg);
        return;
    }
}

void MenuPrincipal::FalhaLogin(const std::string& msg)
{
    escreve(CampoMsgLogin, msg);
    ativa(BtnLogin, true);
    mostra(painelLoad.get(), false);
    // A unit login that failed: back where the message can be read.
    if (painelUnidades && painelUnidades->shown()) {
        mostra(painelUnidades.get(), false);
        mostra(painel(ListaCanvas, 0), true);
    }
}

void MenuPrincipal::CriaBotoesUnidades(const std::vector<Unidade>& unidades)
{
    for (auto& b : botoesUnidades) {
        if (!b)
            continue;
        // Hidden at once, so this frame's layout already leaves them out.
        b->set_shown(false);
        b->queue_free();
    }
    // Buttons of an earlier list are dropped first; a second login with several units would
    // otherwise add its buttons after the old ones.
    botoesUnidades.clear();
    mostra(painelLoad.get(), false);
    mostra(painelUnidades.get(), true);
    mostra(painel(ListaCanvas, 0), false);
    if (!modeloBotaoUnidade || !contentBotoes) {
        ControleInfos::Debug("Unidades sem modelo de botao no desenho da tela");
        return;
    }
    // The click handlers keep this reference and look the menu up when clicked, instead of
    // capturing this, so a click that finds no node or no menu does nothing.
    engine::NodeRef dono(node());
    for (size_t i = 0; i < unidades.size(); ++i) {
        engine::Node* botao = contentBotoes->add_child(modeloBotaoUnidade->clone());
        botao->set_name("Button - Unidade" + std::to_string(i));
        botoesUnidades.emplace_back(botao);
        if (engine::Node* primeiro = botao->child(0))
            if (auto* t = primeiro->get<engine::Text>())
                t->set_text(unidades[i].nome);
        if (engine::Node* inicial = botao->find_descendant("Inicial"))
            if (auto* t = inicial->get<engine::Text>())
                t->set_text(Inicial(unidades[i].nome));
        if (auto* b = botao->get<engine::Button>()) {
            // Copied because the list belongs to the reply in RespostaDoLogin, which is gone by
            // the time a button is clicked.
            Unidade u = unidades[i];
            b->on_click.add([dono, u] {
                if (engine::Node* n = dono.get())
                    if (auto* menu = n->get<MenuPrincipal>())
                        menu->SelecionaUnidade(u.id, u.codigo);
            });
        }
        // The copy is woken only after its texts and click handler are in place, then shown
        // explicitly, since on_awake hid the model it was made from.
        botao->awaken_tree();
        botao->set_shown(true);
    }
}

void MenuPrincipal::SelecionaUnidade(const std::string& id, const std::string& codigo)
{
    // m_login takes the choice first, and the pair is then read from it, not from the input
    // fields.
    m_login.SelecionaUnidade(id, codigo);
    IniciaLogin(m_login.templogin, m_login.tempsenha);
}

void MenuPrincipal::SelecionaUnidade(std::string idCodigo)
{
    // "12|ABC" gives id "12" and codigo "ABC". The cut is at the first '|', so a later one stays
    // in codigo; without any, the whole text is the id.
    auto corte = idCodigo.find('|');
    if (corte == std::string::npos)
        return SelecionaUnidade(idCodigo, std::string());
    SelecionaUnidade(idCodigo.substr(0, corte), idCodigo.substr(corte + 1));
}

void MenuPrincipal::FechaUnidades()
{
    mostra(painelUnidades.get(), false);
    mostra(painel(ListaCanvas, 0), true);
    m_login.MaisdeUmaUnidade = false;
    // The button has been off since VerificaLogin; without this the login panel would come back
    // with no way to send it.
    ativa(BtnLogin, true);
}

// ---------------------------------------------------------------- password
void MenuPrincipal::MostrarSenha()
{
    auto* senha = campo(painel(CampoUsuarioSenha, 1));
    // A tap is ignored while the password is already showing, while a login checks the connection,
    // or when there is nothing to show.
    if (bloqueiaMostraSenha || !senha || senha->text().empty())
        return;
    bloqueiaMostraSenha = true;
    start(tempoMostraSenha());
}

namespace {
// Deactivated and activated again so the new display shows at once; a field
// the student is not typing in does not take the focus.
void mostra_como_senha(engine::InputField& f, bool senha)
{
    f.set_password(senha);
    // Focus has to be read before blur, which takes it away.
    bool focado = f.focused();
    f.blur();
    if (focado)
        f.focus();
}
}

void MenuPrincipal::MostraIconeSenha(bool mostrando)
{
    mostra(painel(IconesMostrarSenha, 0), !mostrando);
    mostra(painel(IconesMostrarSenha, 1), mostrando);
}

engine::Task<> MenuPrincipal::tempoMostraSenha()
{
    if (auto* f = campo(painel(CampoUsuarioSenha, 1)))
        mostra_como_senha(*f, false);
    MostraIconeSenha(true);
    co_await engine::wait_seconds(k_tempoMostraSenha);
    // The field is looked up again after the wait, since a pointer kept from before it might no
    // longer be valid.
    if (auto* f = campo(painel(CampoUsuarioSenha, 1)))
        mostra_como_senha(*f, true);
    MostraIconeSenha(false);
    bloqueiaMostraSenha = false;
}

// ---------------------------------------------------------------- e-mail panel
void MenuPrincipal::CliqueEsqueceuSenha()
{
    if (bloqueiaClique)
        return;
    esvazia(CampoEmail.get());
    esvazia(painel(CampoUsuarioSenha, 0));
    esvazia(painel(CampoUsuarioSenha, 1));
    escreve(CampoMsgEmail, "");
    escreve(CampoMsgLogin, "");
    // Each panel is flipped, so the same operation opens the e-mail panel and closes it. This
    // relies on exactly one of the two being shown beforehand.
    for (size_t i : { 0u, 1u })
        if (engine::Node* p = painel(ListaCanvas, i))
            p->set_shown(!p->shown());
}

void MenuPrincipal::VerificaEmail()
{
    ativa(BtnEnviarEmail, false);
    escreve(CampoMsgEmail, "");
    start(tempoVerificaEmail(texto_de(CampoEmail.get())));
}

engine::Task<> MenuPrincipal::tempoVerificaEmail(std::string email)
{
    auto verificacao = ControleInfos::VerificaInternet();
    bool online = co_await verificacao;
    if (!online) {
        escreve(CampoMsgEmail, ControleInfos::MsgSemNet);
        ativa(BtnEnviarEmail, true);
        co_return;
    }
    std::string resposta;
    // The callback writes into a local of this task, which stays alive across the co_await; the
    // answer is read only after that.
    auto envio = ControleInfos::EnviarEmailRecuperacao(std::move(email), [&resposta](const std::string& r) { resposta = r; });
    co_await envio;
    escreve(CampoMsgEmail, resposta);
    ativa(BtnEnviarEmail, true);
    // Success is recognised by the message text itself, so EnviarEmailRecuperacao must keep
    // delivering exactly this constant.
    if (resposta == ControleInfos::MsgEmailEnviado) {
        // Blocks manual switching while the message is on show; otherwise a tap would close the
        // panel and the timed flip would open it again.
        bloqueiaClique = true;
        start(tempoVoltaEmail());
    }
}

engine::Task<> MenuPrincipal::tempoVoltaEmail()
{
    co_await engine::wait_seconds(k_tempoVoltaEmail);
    // Cleared before the call, because CliqueEsqueceuSenha returns at once while the flag is set.
    bloqueiaClique = false;
    CliqueEsqueceuSenha();
}

std::string MenuPrincipal::UrlPortal() { return settings().portal; }

void MenuPrincipal::EsqueceuSenha()
{
    if (auto* device = engine::Engine::current().services().device)
        device->open_url(UrlPortal());
}

// ---------------------------------------------------------------- home panel
void MenuPrincipal::VerificarQRCode()
{
    // An empty field sends nothing; its message line asks for the code.
    if (CampoCodigo::AvisaSeVazio(CampoQRCode.get()))
        return;
    std::string codigo = texto_de(CampoQRCode.get());
    start(ControleInfos::VerificarCodigoOnline(std::move(codigo), false));
}

void MenuPrincipal::CarregaCena(std::string cena)
{
    start(ControleInfos::CarregaCena(std::move(cena)));
}

void MenuPrincipal::Logoff()
{
    // Only opens or closes the log-off panel; the user changes in TrocarUsuario.
    if (engine::Node* p = painel(ListaCanvas, 3))
        p->set_shown(!p->shown());
}

void MenuPrincipal::TrocarUsuario()
{
    // The user is reset before the screen loads again, because the new on_awake reads IDUser and
    // would go straight to the home panel.
    ControleInfos::NewIDUser("0", true);
    GuardaNome("");
    CarregaCena("MenuPrincipal");
}

}   // namespace app
