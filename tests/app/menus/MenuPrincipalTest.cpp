// The main menu screen against a scripted transport: login outcomes on the
// panels, unit buttons, show-password, the e-mail panel, the home panel.
#include "tests/app/AppHarness.h"

#include "app/menus/AvisoSom.h"
#include "app/menus/MenuPrincipal.h"
#include "engine/Components.h"
#include "engine/Screens.h"

using app::ControleInfos;
using app::MenuPrincipal;
using namespace apptest;

// Each test starts with the menu already open on a scripted transport. Requests and timed effects
// advance only as frames run, so a test starts an action, then waits with ate() or avanca() before
// it reads the panels.
class Menu : public AppTest {
protected:
    // Points into the open screen and does not own it. Opening or reloading the menu makes a new
    // component, so this must be looked up again before further use.
    MenuPrincipal* menu { nullptr };

    // The connectivity reply is scripted before the screen opens, so that a failure in a test
    // comes from what that test scripts or from set_offline().
    void SetUp() override
    {
        AppTest::SetUp();
        http.responde("/conectividade", "ok");
        abre();
    }
    // Also called in mid-test to open the menu afresh. The ASSERT macros leave only this function:
    // from SetUp() a failure skips the test body, but from a test body the caller runs on with the
    // old pointer.
    void abre()
    {
        std::string erro;
        ASSERT_TRUE(engine->screens().open("MenuPrincipal", &erro)) << erro;
        quadro();
        menu = engine->screens().find_single<MenuPrincipal>();
        ASSERT_TRUE(menu);
    }
    // The index picks the panel: 0 login, 1 e-mail, 2 home, 3 the log-off panel. An index past the
    // list throws from at() and does not read a stray element.
    engine::Node* painel(size_t i) { return menu->ListaCanvas.at(i).get(); }
    // A null node counts as not visible, so EXPECT_FALSE(visivel(...)) also passes when the node
    // is absent.
    bool visivel(engine::Node* n) { return n && n->shown_in_tree(); }
    engine::InputField* kdu() { return menu->CampoUsuarioSenha.at(0)->get<engine::InputField>(); }
    engine::InputField* senha() { return menu->CampoUsuarioSenha.at(1)->get<engine::InputField>(); }
    std::string msg_login() { return menu->CampoMsgLogin->get<engine::Text>()->text(); }
    std::string msg_email() { return menu->CampoMsgEmail->get<engine::Text>()->text(); }
    bool login_ativo() { return menu->BtnLogin->get<engine::Button>()->interactable(); }
    // Starts the login and runs no frame. Empty-field messages can be read at once, while anything
    // that depends on a reply has to be awaited with ate().
    void entra(const std::string& k, const std::string& s)
    {
        kdu()->set_text(k);
        senha()->set_text(s);
        menu->VerificaLogin();
    }
    // Lists the live unit buttons as "node name=label". Buttons queued for removal may still be
    // children for a while, so they are skipped here; child_count() on the same node would count
    // them.
    std::vector<std::string> botoes()
    {
        std::vector<std::string> nomes;
        for (auto& c : menu->contentBotoes->children())
            if (c->shown() && !c->queued_for_removal())
                nomes.push_back(c->name() + "=" + c->child(0)->get<engine::Text>()->text());
        return nomes;
    }
    // Runs frames for `s` seconds of the virtual clock.
    void avanca(double s)
    {
        double fim = engine->time() + s;
        // The 1e-9 absorbs rounding in the summed frame times. With a goal of 2.0 and a clock at
        // 1.9999999999 the loop stops, where a plain comparison would run one frame too many and
        // upset the tight time checks below.
        while (engine->time() + 1e-9 < fim)
            quadro();
    }
};

TEST_F(Menu, OpensOnTheLoginPanelForANewUserAndOnTheHomePanelForAStoredOne)
{
    EXPECT_TRUE(visivel(painel(0)));
    for (size_t i : { 1u, 2u, 3u })
        EXPECT_FALSE(visivel(painel(i))) << i;
    EXPECT_FALSE(visivel(menu->painelUnidades.get()));
    EXPECT_FALSE(visivel(menu->painelLoad.get()));
    // Opening the menu for a new user already writes the default save, with "0" as the id of
    // nobody logged in.
    EXPECT_EQ(prefs.gravados["Save"], R"({"IDUser":"0","Aluno":false,"ListaLivros":[]})");

    // The stored id alone decides the opening panel: with "1001" in place of "0" the same screen
    // opens on home.
    ControleInfos::NewIDUser("1001", true);
    abre();
    EXPECT_TRUE(visivel(painel(2)));
    EXPECT_FALSE(visivel(painel(0)));
}

TEST_F(Menu, EmptyFieldsAreReportedKduFirstAndSendNothing)
{
    // Both fields are empty, yet only the user message is expected, which fixes the order of the
    // two checks.
    entra("", "");
    EXPECT_EQ(msg_login(), ControleInfos::MsgCampoUsuarioVazio);
    EXPECT_TRUE(login_ativo());
    entra("aluno1", "");
    EXPECT_EQ(msg_login(), ControleInfos::MsgCampoSenhaVazio);
    EXPECT_TRUE(login_ativo());
    // A few frames give a wrongly started request time to show up. The list would include a
    // connectivity check too, not just login commands.
    quadro(5);
    EXPECT_TRUE(http.urls.empty());
}

TEST_F(Menu, AWrongPasswordOrAFailedRequestLeavesTheLoginPanelUsable)
{
    // A payload of "0" is the server's refusal of the credentials.
    http.responde("login_mobile", pagina("0"));
    entra("aluno1", "errada");
    // The button locks inside VerificaLogin() itself, before any frame runs, so a second press
    // cannot start a parallel login.
    EXPECT_FALSE(login_ativo());
    ASSERT_TRUE(ate([&] { return !msg_login().empty(); }));
    EXPECT_EQ(msg_login(), ControleInfos::MsgUsuarioIncorreto);
    EXPECT_TRUE(login_ativo());
    EXPECT_FALSE(visivel(menu->painelLoad.get()));

    // A page without the label marker has no payload at all, so it must be told apart from "0" and
    // reported as a server error.
    http.responde("login_mobile", "<html>sem rotulo</html>");
    entra("aluno1", "errada");
    // This wait works only because a new login clears the previous message. Were the old text left
    // in place, ate() would return at once and the next check would see the wrong-password
    // message.
    ASSERT_TRUE(ate([&] { return !msg_login().empty(); }));
    EXPECT_EQ(msg_login(), ControleInfos::MsgErroServidor);

    http.set_offline(true);
    entra("aluno1", "errada");
    ASSERT_TRUE(ate([&] { return !msg_login().empty(); }));
    EXPECT_EQ(msg_login(), ControleInfos::MsgSemNet);
    EXPECT_TRUE(login_ativo());
    // Two, not three: the offline attempt stops before the login command is sent.
    EXPECT_EQ(http.pedidos("login_mobile"), 2u);
}

TEST_F(Menu, ThreeUnitsMakeThreeButtonsAndASecondListReplacesThem)
{
    // After the word "Unidades" each '*' starts a record of id, name and code, parted by '|'. The
    // name becomes the button's label; the id and code go back to the server when the unit is
    // chosen.
    http.responde("login_mobile", pagina("Unidades*101|Centro|t1*102|Jardins|t2*103|Norte|t3"));
    entra("aluno3u", "pw");
    ASSERT_TRUE(ate([&] { return visivel(menu->painelUnidades.get()); }));
    EXPECT_FALSE(visivel(painel(0)));
    EXPECT_FALSE(visivel(menu->painelLoad.get()));
    EXPECT_EQ(botoes(), (std::vector<std::string> { "Button - Unidade0=Centro", "Button - Unidade1=Jardins", "Button - Unidade2=Norte" }));

    http.responde("login_mobile", pagina("Unidades*201|Leste|u1*202|Oeste|u2"));
    menu->FechaUnidades();
    // Nothing is typed again: closing the unit list leaves the credentials in the fields, so the
    // login can be repeated as it is.
    menu->VerificaLogin();
    ASSERT_TRUE(ate([&] { return botoes().size() == 2; }));
    // One more frame lets the three old buttons really leave the tree. botoes() hides queued ones,
    // so only the child_count() check below proves that they are gone.
    quadro();
    EXPECT_EQ(botoes(), (std::vector<std::string> { "Button - Unidade0=Leste", "Button - Unidade1=Oeste" }));
    EXPECT_EQ(menu->contentBotoes->child_count(), 2u);

    http.responde("login_unidade", pagina("1002*N*Bia*aluno3u*12|English Time 12"));
    ASSERT_TRUE(menu->botoes().at(1)->get<engine::Button>());
    // Button 1 belongs to the record 202|Oeste|u2, so the click must send idUnidade=202 and
    // codigo=u2. Values left over from the first list would give 102 and t2.
    menu->botoes().at(1)->get<engine::Button>()->click();
    ASSERT_TRUE(ate([&] { return visivel(painel(2)); }));
    EXPECT_EQ(http.urls.back(), ControleInfos::MontaComando("login_unidade", { { "idUnidade", "202" }, { "codigo", "u2" } }));
    EXPECT_FALSE(visivel(menu->painelUnidades.get()));
    EXPECT_EQ(ControleInfos::StrSave.IDUser, "1002");
}

TEST_F(Menu, AFailedUnitLoginReturnsToTheLoginPanelAndTheNextLoginUsesTheTypedCredentials)
{
    http.responde("login_mobile", pagina("Unidades*101|Centro|t1*102|Jardins|t2"));
    entra("aluno3u", "pw");
    ASSERT_TRUE(ate([&] { return visivel(menu->painelUnidades.get()); }));
    // Only the unit command fails while the connectivity address still answers, hence the server
    // message and not the offline one.
    http.falha_rede("login_unidade");
    menu->SelecionaUnidade("101|t1");
    ASSERT_TRUE(ate([&] { return !msg_login().empty(); }));
    EXPECT_EQ(msg_login(), ControleInfos::MsgErroServidor);
    EXPECT_TRUE(visivel(painel(0)));
    EXPECT_FALSE(visivel(menu->painelUnidades.get()));

    http.responde("login_mobile", pagina("2001*S*Prof*professor*"));
    entra("professor", "outra");
    ASSERT_TRUE(ate([&] { return visivel(painel(2)); }));
    // Guards against state left by the failed unit choice: the address must hold the newly typed
    // pair, not the unit's id and code or the earlier user.
    EXPECT_EQ(http.urls.back(), ControleInfos::MontaComando("login_mobile", { { "usuario", "professor" }, { "senha", "outra" } }));
}

TEST_F(Menu, TheHomePanelGreetsByTheFirstNameOfTheLoginReply)
{
    struct Caso {
        const char* registro;
        const char* saudacao;
    };
    // The greeting uses the first word of the third field. Leading spaces are skipped, so "  Carla
    // Mendes " gives Carla; an empty name, or a reply that ends before that field, gives the
    // greeting without a name.
    const Caso casos[] = {
        { "1001*N*Ana Souza*aluno1*12|English Time 12", "Olá, Ana!" },
        { "2001*S*  Carla Mendes *professor*", "Olá, Carla!" },
        { "1001*N**aluno1*12|English Time 12", "Olá!" },
        { "2001*S", "Olá!" },
    };
    auto saudacao = [&] { return menu->CampoSaudacao->get<engine::Text>()->text(); };
    for (const Caso& c : casos) {
        http.responde("login_mobile", pagina(c.registro));
        entra("aluno1", "pw");
        ASSERT_TRUE(ate([&] { return visivel(painel(2)); })) << c.registro;
        EXPECT_EQ(saudacao(), c.saudacao) << c.registro;
        // The name stays for the next opening, until the user switches.
        abre();
        EXPECT_EQ(saudacao(), c.saudacao) << c.registro;
        menu->TrocarUsuario();
        // The key itself is removed at once, before the screen reloads, so the next user cannot be
        // greeted by the previous name.
        EXPECT_EQ(prefs.gravados.count("NomeAluno"), 0u);
        // Switching users loads the menu again within this time, so the component has to be looked
        // up anew before the next round uses it.
        avanca(1.1);
        menu = engine->screens().find_single<MenuPrincipal>();
        ASSERT_TRUE(menu);
    }
    // A user stored before names were kept gets the plain greeting.
    ControleInfos::NewIDUser("1001", true);
    abre();
    EXPECT_EQ(saudacao(), "Olá!");
}

// The "ou" divider's lines run from the panel's edges to the word at any width.
TEST_F(Menu, TheOuDividerLinesStretchWithTheWindow)
{
    engine::Node* ou = engine->screens().root_of("MenuPrincipal")->find_descendant("Ou");
    ASSERT_NE(ou, nullptr);
    engine::Node* e = ou->find_child("LinhaE");
    engine::Node* d = ou->find_child("LinhaD");
    engine::Node* texto = ou->find_child("Texto");
    for (engine::Vec2 tela : { engine::Vec2 { 720, 1280 }, engine::Vec2 { 1280, 720 }, engine::Vec2 { 1080, 1920 }, engine::Vec2 { 2400, 1080 } }) {
        engine->set_viewport(tela);
        // The new viewport size reaches the node rectangles through a layout pass, so the
        // rectangles are read only after it.
        engine->layout();
        const engine::Rect o = ou->world_rect(), a = e->world_rect(), b = d->world_rect(), t = texto->world_rect();
        EXPECT_NEAR(a.x, o.x, 0.5f) << tela.x;
        EXPECT_NEAR(b.x + b.w, o.x + o.w, 0.5f) << tela.x;
        EXPECT_LE(a.x + a.w, t.x + 1) << tela.x;
        EXPECT_GE(b.x, t.x + t.w - 1) << tela.x;
        // The gaps on both sides of the word must match to half a unit, which keeps the word
        // centred between the lines.
        EXPECT_NEAR(t.x - (a.x + a.w), b.x - (t.x + t.w), 0.5f) << tela.x;
        // The gap must stay under a tenth of the divider's width: below 60 for a divider 600 wide.
        EXPECT_LT(t.x - (a.x + a.w), o.w * 0.1f) << "lines reach near the word: " << tela.x;
    }
}

TEST_F(Menu, ShowPasswordLastsTwoSecondsAndASecondPressDoesNothing)
{
    // The button's look follows: the eye while masked, struck through while shown.
    auto olho_riscado = [&] {
        // Exactly one of the two icons may show at any time; both or neither fails here, whatever
        // the caller checks.
        EXPECT_NE(visivel(menu->IconesMostrarSenha.at(0).get()), visivel(menu->IconesMostrarSenha.at(1).get()));
        return visivel(menu->IconesMostrarSenha.at(1).get());
    };
    menu->MostrarSenha();   // an empty password field: nothing to show
    EXPECT_TRUE(senha()->password());
    EXPECT_FALSE(olho_riscado());

    senha()->set_text("segredo");
    menu->MostrarSenha();
    EXPECT_FALSE(senha()->password());
    EXPECT_TRUE(olho_riscado());
    avanca(1.0);
    // This press comes at 1.0 s and must not restart the timer. The field is still readable at
    // 1.95 s and masked at 2.05 s; a restarted timer would keep it readable until 3.0 s.
    menu->MostrarSenha();
    EXPECT_FALSE(senha()->password());
    avanca(0.95);
    EXPECT_FALSE(senha()->password());
    EXPECT_TRUE(olho_riscado());
    avanca(0.1);
    EXPECT_TRUE(senha()->password());
    EXPECT_FALSE(olho_riscado());
    // Free again: a new press shows it for another 2 seconds.
    menu->MostrarSenha();
    EXPECT_FALSE(senha()->password());
}

TEST_F(Menu, TheEmailPanelReturnsToAnEmptyLoginPanelTwoSecondsAfterTheMailWasSent)
{
    kdu()->set_text("aluno1");
    menu->CliqueEsqueceuSenha();
    EXPECT_TRUE(visivel(painel(1)));
    EXPECT_FALSE(visivel(painel(0)));
    // Going to the e-mail panel also clears what was typed on the login panel, so the user returns
    // to empty fields.
    EXPECT_EQ(kdu()->text(), "");

    // "0" means the address was not accepted and "1" that the mail was sent.
    http.responde("envia_email", pagina("0"));
    menu->CampoEmail->get<engine::InputField>()->set_text("x@y");
    menu->VerificaEmail();
    ASSERT_TRUE(ate([&] { return !msg_email().empty(); }));
    EXPECT_EQ(msg_email(), ControleInfos::MsgEmailInvalido);
    EXPECT_TRUE(menu->BtnEnviarEmail->get<engine::Button>()->interactable());

    http.responde("envia_email", pagina("1"));
    menu->VerificaEmail();
    // Waits for the exact text, since a message that is merely not empty could still be the one
    // from the first attempt.
    ASSERT_TRUE(ate([&] { return msg_email() == ControleInfos::MsgEmailEnviado; }));
    menu->CliqueEsqueceuSenha();   // locked until the panel returns by itself
    EXPECT_TRUE(visivel(painel(1)));
    avanca(1.9);
    EXPECT_TRUE(visivel(painel(1)));
    // The checks at about 1.9 s and 2.05 s after the message bracket the two-second return.
    avanca(0.15);
    EXPECT_TRUE(visivel(painel(0)));
    EXPECT_FALSE(visivel(painel(1)));
    EXPECT_EQ(menu->CampoEmail->get<engine::InputField>()->text(), "");
}

TEST_F(Menu, TheEmailPanelSaysSoWhenOffline)
{
    menu->CliqueEsqueceuSenha();
    http.set_offline(true);
    menu->VerificaEmail();
    ASSERT_TRUE(ate([&] { return !msg_email().empty(); }));
    EXPECT_EQ(msg_email(), ControleInfos::MsgSemNet);
    EXPECT_TRUE(menu->BtnEnviarEmail->get<engine::Button>()->interactable());
    // The connection is checked first, so the mail command never leaves the device.
    EXPECT_EQ(http.pedidos("envia_email"), 0u);
}

TEST_F(Menu, HomePanelCodeLogOffAndSwitchingUsers)
{
    ControleInfos::NewIDUser("1001", true);
    ControleInfos::AddLivroUser("12", "English Time 12");
    abre();
    ASSERT_TRUE(visivel(painel(2)));

    // An empty code starts nothing and asks for the code; typing clears it.
    auto msg_codigo = [&] { return engine->screens().root_of("MenuPrincipal")->find_descendant("TxtMsgCodigo")->get<engine::Text>()->text(); };
    EXPECT_EQ(msg_codigo(), "");
    menu->VerificarQRCode();
    quadro(3);
    EXPECT_TRUE(http.urls.empty());
    EXPECT_EQ(msg_codigo(), "Digite o código.");

    // Setting the text runs the field's change handling, which both turns the code to capitals and
    // clears the message.
    menu->CampoQRCode->get<engine::InputField>()->set_text("en12a4");
    EXPECT_EQ(menu->CampoQRCode->get<engine::InputField>()->text(), "EN12A4");
    EXPECT_EQ(msg_codigo(), "");
    http.set_offline(true);
    menu->VerificarQRCode();
    auto popup_de = [&] { return engine->screens().root_of("MenuPrincipal")->find_child("CanvasMsgErro"); };
    ASSERT_TRUE(ate([&] { return popup_de() != nullptr; }));
    engine::Node* popup = popup_de();
    EXPECT_EQ(popup->find_child("TxtErro")->get<engine::Text>()->text(), ControleInfos::MsgSemNet);
    // Back online before the menu reopens. The popup pointer belongs to the old screen and is not
    // used after this.
    http.set_offline(false);

    abre();
    menu->Logoff();
    EXPECT_TRUE(visivel(painel(3)));
    // The same call toggles panel 3, so a second press closes it without logging off.
    menu->Logoff();
    EXPECT_FALSE(visivel(painel(3)));
    menu->TrocarUsuario();
    // The id and the books are reset, but "Aluno" keeps the true given to NewIDUser() above.
    EXPECT_EQ(prefs.gravados["Save"], R"({"IDUser":"0","Aluno":true,"ListaLivros":[]})");
    avanca(1.1);
    menu = engine->screens().find_single<MenuPrincipal>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(visivel(painel(0)));
    EXPECT_FALSE(visivel(painel(2)));
}

// A device without sound output: one notice on the menu per run, gone
// after its time or a tap; with sound, none.
class SemSom : public apptest::FakeAudio {
public:
    // Starts without a device; the test flips it between openings of the menu.
    bool dispositivo { false };
    bool has_device() const override { return dispositivo; }
};

TEST_F(Menu, WithoutASoundDeviceTheMenuSaysSoOncePerRun)
{
    SemSom audio;
    auto comAudio = [&] {
        // The engine is rebuilt on the usual services with only the audio replaced, and the menu
        // is reopened because the former screen went with the old engine.
        engine::Services s = servicos();
        s.audio = &audio;
        remonta(s, std::string(AULA_SOURCE_DIR) + "/assets");
        abre();
    };
    auto aviso = [&] { return engine->screens().root_of("MenuPrincipal")->find_child("AvisoSom"); };
    // The once-per-run mark outlives a single screen, so it is reset here to stand for a fresh
    // start of the program.
    app::AvisoSom::ValoresIniciais();
    comAudio();
    ASSERT_TRUE(aviso());
    EXPECT_TRUE(aviso()->shown());
    EXPECT_EQ(aviso()->find_child("TxtAvisoSom")->get<engine::Text>()->text(), app::AvisoSom::k_aviso);
    avanca(app::AvisoSom::k_tempo - 0.1);
    EXPECT_TRUE(aviso()->shown());
    avanca(0.2);
    EXPECT_FALSE(aviso()->shown());
    // The menu opened again in the same run (after a lesson, a log-off):
    // no second notice.
    abre();
    // The node is present in the reopened menu but stays hidden.
    EXPECT_FALSE(aviso()->shown());

    // A new run: the notice again, and a tap closes it.
    app::AvisoSom::ValoresIniciais();
    abre();
    ASSERT_TRUE(aviso()->shown());
    aviso()->get<engine::Button>()->click();
    EXPECT_FALSE(aviso()->shown());

    // With a sound device nothing shows, and nothing is kept for later.
    audio.dispositivo = true;
    app::AvisoSom::ValoresIniciais();
    comAudio();
    EXPECT_FALSE(aviso()->shown());
    // There is no reset before this opening: the notice appears only because the opening with
    // sound did not use up its one showing.
    audio.dispositivo = false;
    abre();
    EXPECT_TRUE(aviso()->shown());
}

TEST_F(Menu, ThePasswordReachesNeitherTheDebugLogNorTheStore)
{
    // The characters need escaping, so the raw and the encoded forms differ and both have to be
    // searched for.
    const std::string segredo = "s3nh@ #&+%x";
    std::string url = ControleInfos::MontaComando("login_mobile", { { "usuario", "aluno1" }, { "senha", segredo } });
    // A transport that quotes the address in its error text.
    http.falha_rede("login_mobile", "Could not connect to " + url);
    entra("aluno1", segredo);
    ASSERT_TRUE(ate([&] { return !msg_login().empty(); }));

    http.responde("login_mobile", pagina("1001*N*Ana*aluno1*12|English Time 12"));
    entra("aluno1", segredo);
    ASSERT_TRUE(ate([&] { return visivel(painel(2)); }));

    std::string encoded = ControleInfos::CodificaValor(segredo);
    for (const auto& linha : log.lines()) {
        EXPECT_EQ(linha.find(segredo), std::string::npos) << linha;
        EXPECT_EQ(linha.find(encoded), std::string::npos) << linha;
    }
    for (const auto& [chave, valor] : prefs.valores) {
        EXPECT_EQ(valor.find(segredo), std::string::npos) << chave;
        EXPECT_EQ(valor.find(encoded), std::string::npos) << chave;
    }
    // Without this count the searches above would pass even if the password had never been sent.
    // One request failed and one succeeded, and both carry it.
    EXPECT_EQ(http.pedidos(encoded), 2u);   // it did reach the server
}

TEST_F(Menu, AScreenThatDoesNotLoadLeavesTheMenuUsable)
{
    menu->CarregaCena("TelaQueNaoExiste");
    // The root can be kept across the wait, because a failed load leaves this menu in place.
    engine::Node* raiz = engine->screens().root_of("MenuPrincipal");
    EXPECT_TRUE(raiz->find_child("CanvasLoading"));
    avanca(1.1);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
    EXPECT_FALSE(raiz->find_child("CanvasLoading"));
}
