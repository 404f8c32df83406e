// Login, unit choice, password e-mail and the older login command against
// exact reply pages.
#include "tests/app/AppHarness.h"

#include "app/server/LoginServidor.h"

using app::ControleInfos;
using app::LoginServidor;
using app::RespostaLogin;
using app::Unidade;
using namespace apptest;
using Tipo = RespostaLogin::Tipo;

// One LoginServidor lives through a whole test, so what a press leaves behind (MaisdeUmaUnidade,
// the chosen unit, templogin and tempsenha) is seen by the next press. Tests of several steps rely
// on that; the failure table has to call Reseta between its cases.
class Login : public AppTest {
protected:
    LoginServidor login;
    // Answers of the current press. It is a list and not a single value so that a callback that
    // fires twice shows in the count.
    std::vector<RespostaLogin> respostas;

    void SetUp() override
    {
        // The base set-up comes first, then the address and the homolog flag, which are fixed
        // because the tests compare complete URLs. LoadSave comes last: on an empty store it
        // writes the first-run record, which the failure tests later expect to find unchanged.
        AppTest::SetUp();
        app::settings().production = "https://escola.test:8443";
        app::settings().homolog = false;
        ControleInfos::LoadSave();   // the menu loads the store when it opens
    }
    // One press of the login button (or of a unit button) and its answer.
    RespostaLogin entra(const std::string& kdu, const std::string& senha)
    {
        // Emptied before the request starts, or the answer of the previous press would end the
        // wait below at once. If no answer comes, the count check fails and a default answer is
        // returned, so back() is not called on an empty list.
        respostas.clear();
        inicia(login.FazLoginNoServidor(kdu, senha, [this](RespostaLogin r) { respostas.push_back(std::move(r)); }));
        ate([&] { return !respostas.empty(); });
        EXPECT_EQ(respostas.size(), 1u);
        return respostas.empty() ? RespostaLogin {} : respostas.back();
    }
    // Looks at gravados, the committed side of the store, and not at what is held in memory. With
    // no entry under Save, operator[] adds one and gives an empty string, so a comparison fails
    // with a readable difference.
    std::string salvo() { return prefs.gravados["Save"]; }
    // Exact text of the record of a first run, which is also what NewIDUser("0", false) leaves. It
    // is compared as a string, so member order and spacing count.
    static constexpr const char* k_vazio = R"({"IDUser":"0","Aluno":false,"ListaLivros":[]})";
};

TEST_F(Login, AStudentIsStoredWithTheBooksOfTheReply)
{
    // Fields are cut at '*', books at '#', id and title at '|'. The fifth field gives 12, 13 and
    // 14: "sem-barra" has no '|' and is dropped, "14|Livro 14|extra" keeps its first two parts,
    // and the empty piece after the last '#' adds nothing.
    http.responde("comando=login_mobile", pagina("77*N*Ana Souza*x*12|Inglês 1#13|Inglês 2#sem-barra#14|Livro 14|extra#"));
    auto r = entra("KDU77", "segredo");
    EXPECT_EQ(r.tipo, Tipo::Logado);
    EXPECT_EQ(salvo(),
        R"({"IDUser":"77","Aluno":true,"ListaLivros":[{"IdLivro":"12","StrLivro":"Inglês 1"},{"IdLivro":"13","StrLivro":"Inglês 2"},)"
        R"({"IdLivro":"14","StrLivro":"Livro 14"}]})");
    // Must be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(http.urls.size(), 1u);
    EXPECT_EQ(http.urls[0], "https://escola.test:8443/nimbozerkonew/ws/executa.aspx?comando=login_mobile&usuario=KDU77&senha=segredo");
    EXPECT_TRUE(log.tem("USUÁRIO COM  UMA UNIDADE==========>>>"));
    EXPECT_TRUE(log.tem("77*N*Ana Souza*x*12|Inglês 1#13|Inglês 2#sem-barra#14|Livro 14|extra#"));
    EXPECT_FALSE(login.MaisdeUmaUnidade);
    // The login task has to end with its answer; one left running would show in this count.
    EXPECT_EQ(engine->tasks().task_count(), 0u);

    // The same student again: no book twice.
    entra("KDU77", "segredo");
    // The second login brings the same id, so the list is kept, and the three books are found in
    // it and not added: the size stays 3 and does not become 6.
    EXPECT_EQ(ControleInfos::StrSave.ListaLivros.size(), 3u);
}

TEST_F(Login, RecordsOtherThanAStudent)
{
    struct Case {
        const char* nome;
        std::string payload;
        std::string guardado;
    };
    // Only a capital N in the second field makes a student, and only a student gets the books:
    // "5*P*Prof*x*12|A#13|B" stores none of its two. Other records are accepted with as few as two
    // fields, while a student needs the fifth even when it is empty, as in "77*N*Ana*x*".
    const Case cases[] = {
        { "student without books", "77*N*Ana*x*", R"({"IDUser":"77","Aluno":true,"ListaLivros":[]})" },
        { "teacher with books listed", "5*P*Prof*x*12|A#13|B", R"({"IDUser":"5","Aluno":false,"ListaLivros":[]})" },
        { "teacher, two fields", "5*S", R"({"IDUser":"5","Aluno":false,"ListaLivros":[]})" },
        { "lower-case n", "6*n*a*b*12|A", R"({"IDUser":"6","Aluno":false,"ListaLivros":[]})" },
    };
    for (const auto& c : cases) {
        http.responde("comando=login_mobile", pagina(c.payload));
        // Starts each case from another id with Aluno set to true. The false expected for the
        // teachers can then only come from the reply, and no book of an earlier case can remain.
        ControleInfos::NewIDUser("0", true);
        EXPECT_EQ(entra("k", "s").tipo, Tipo::Logado) << c.nome;
        EXPECT_EQ(salvo(), c.guardado) << c.nome;
    }
}

TEST_F(Login, FailuresLeaveTheStoreAsItWas)
{
    struct Case {
        const char* nome;
        // Scripts the transport of one case. It is a function because each case gets a fresh
        // ScriptedHttp inside the loop.
        std::function<void(ScriptedHttp&)> roteiro;
        Tipo tipo;
        std::string msg;
    };
    // Incorreto is kept for a "0" inside the label; a page that is just "0" has no label and
    // counts as a server failure. A good record under status 500 is refused too. One bad unit
    // entry spoils the whole list: "1|Centro|c1" is complete, but "2|Norte" lacks its code, so no
    // list is offered.
    const Case cases[] = {
        { "wrong KDU or password", [](ScriptedHttp& h) { h.responde("login_mobile", pagina("0")); }, Tipo::Incorreto,
            ControleInfos::MsgUsuarioIncorreto },
        { "reply without payload", [](ScriptedHttp& h) { h.responde("login_mobile", "<html>no label</html>"); }, Tipo::Falhou,
            ControleInfos::MsgErroServidor },
        { "whole page \"0\"", [](ScriptedHttp& h) { h.responde("login_mobile", "0"); }, Tipo::Falhou,
            ControleInfos::MsgErroServidor },
        { "HTTP error status", [](ScriptedHttp& h) { h.responde("login_mobile", pagina("77*N*a*b*12|A"), 500); }, Tipo::Falhou,
            ControleInfos::MsgErroServidor },
        { "network failure", [](ScriptedHttp& h) { h.falha_rede("login_mobile", "Connection refused"); }, Tipo::Falhou,
            ControleInfos::MsgErroServidor },
        { "empty label", [](ScriptedHttp& h) { h.responde("login_mobile", pagina("")); }, Tipo::Falhou,
            ControleInfos::MsgErroServidor },
        { "record of one field", [](ScriptedHttp& h) { h.responde("login_mobile", pagina("77")); }, Tipo::Falhou,
            ControleInfos::MsgErroServidor },
        { "student record of four fields", [](ScriptedHttp& h) { h.responde("login_mobile", pagina("77*N*a*12|A")); },
            Tipo::Falhou, ControleInfos::MsgErroServidor },
        { "unit entry of two parts", [](ScriptedHttp& h) { h.responde("login_mobile", pagina("Unidades*1|Centro|c1*2|Norte")); },
            Tipo::Falhou, ControleInfos::MsgErroServidor },
        { "unit list without units", [](ScriptedHttp& h) { h.responde("login_mobile", pagina("Unidades")); }, Tipo::Falhou,
            ControleInfos::MsgErroServidor },
    };
    for (const auto& c : cases) {
        // A new transport per case makes the URL count below start at zero. The store and the log
        // stay the same for the whole table, so a write by one case would also show in those after
        // it.
        ScriptedHttp h;
        c.roteiro(h);
        engine::Services s;
        s.http = &h;
        s.prefs = &prefs;
        s.log = &log;
        // Destroys the old engine before the next is built. The assignment alone would construct
        // the new one first, and two engines would exist for a moment.
        engine.reset();
        engine = std::make_unique<engine::Engine>(s);
        // The login object outlives the loop, so its state must be put back or one case could
        // decide which command the next one sends.
        login.Reseta();
        auto r = entra("KDU77", "segredo");
        EXPECT_EQ(r.tipo, c.tipo) << c.nome;
        EXPECT_EQ(r.msg, c.msg) << c.nome;
        EXPECT_FALSE(login.MaisdeUmaUnidade) << c.nome;
        EXPECT_EQ(salvo(), k_vazio) << c.nome;
        EXPECT_EQ(ControleInfos::StrSave.IDUser, "0") << c.nome;
        // A single request per press: a failure is reported and not tried again.
        EXPECT_EQ(h.urls.size(), 1u) << c.nome;
    }
    // Checked after the loop because the log is shared by all cases: these texts come from the
    // network failure and the status 500. The user sees the same MsgErroServidor for both, so the
    // log is where they differ.
    EXPECT_TRUE(log.contem("Connection refused"));
    EXPECT_TRUE(log.contem("HTTP 500"));
}

TEST_F(Login, AUserOfSeveralUnitsChoosesOne)
{
    // After the word "Unidades" each '*' starts a unit of id, name and code. The second code holds
    // a '&' so that its encoding can be seen in the address further down.
    http.responde("comando=login_mobile", pagina("Unidades*1|Centro|c-1*2|Zona Norte|c&2*3|Sul|c3"));
    auto r = entra("KDU 9", "segredo");
    // Stops here on any other answer, because unidades[1] is read below.
    ASSERT_EQ(r.tipo, Tipo::Unidades);
    EXPECT_EQ(r.unidades, (std::vector<Unidade> { { "1", "Centro", "c-1" }, { "2", "Zona Norte", "c&2" }, { "3", "Sul", "c3" } }));
    EXPECT_TRUE(login.MaisdeUmaUnidade);
    EXPECT_TRUE(log.tem("USUÁRIO TEM ESPAÇO==============="));
    EXPECT_TRUE(log.tem("USUÁRIO COM MAIS DE UMA UNIDADE==========>>>"));
    // The unit codes are credentials: masked in both lines that show the list.
    EXPECT_TRUE(log.tem("Unidades*1|Centro|*********2|Zona Norte|*********3|Sul|********"));
    // Each code turns into eight stars whatever its length, so "c-1" and "c3" look alike. The
    // ninth star before 2 and 3 is the separator of the list itself.
    EXPECT_TRUE(log.tem("1|Centro|*********2|Zona Norte|*********3|Sul|********"));
    // Goes through every line of the log, not just the two above, so a code printed by any other
    // step is found as well.
    for (const auto& linha : log.lines())
        for (const char* codigo : { "c-1", "c&2", "|c3" })
            EXPECT_EQ(linha.find(codigo), std::string::npos) << linha;
    // A unit list is not yet a user: nothing may be stored until a unit has been chosen and its
    // login answered.
    EXPECT_EQ(salvo(), k_vazio);

    // The unit's reply names "Unidades" too; after a choice it is a user record.
    http.responde("comando=login_unidade", pagina("91*N*Bia*x*12|Unidades e Livros"));
    // Hands over the id and code for the next press. That press passes templogin and tempsenha,
    // which the login object kept from the first one, so the user does not type them again.
    login.SelecionaUnidade(r.unidades[1].id, r.unidades[1].codigo);
    auto r2 = entra(login.templogin, login.tempsenha);
    EXPECT_EQ(r2.tipo, Tipo::Logado);
    // The unit login sends only the unit id and its code, without user or password. The '&' of
    // "c&2" travels as %26; left as it is, it would end the parameter and cut the code to "c".
    EXPECT_EQ(http.urls.back(),
        "https://escola.test:8443/nimbozerkonew/ws/executa.aspx?comando=login_unidade&idUnidade=2&codigo=c%262");
    EXPECT_EQ(salvo(), R"({"IDUser":"91","Aluno":true,"ListaLivros":[{"IdLivro":"12","StrLivro":"Unidades e Livros"}]})");
    // Lowered once a user record arrives, so the next press is an ordinary login again.
    EXPECT_FALSE(login.MaisdeUmaUnidade);
}

TEST_F(Login, ASecondUnitListReplacesTheFirst)
{
    // Once a list has been received, the next press goes to login_unidade even though nothing was
    // selected. Its list takes the place of the old one: three units become one, not four.
    http.responde("comando=login_mobile", pagina("Unidades*1|Centro|c1*2|Norte|c2*3|Sul|c3"));
    EXPECT_EQ(entra("KDU9", "s").unidades.size(), 3u);
    http.responde("comando=login_unidade", pagina("Unidades*7|Leste|c7"));
    // Before any unit is chosen, the unit login still reads a unit list.
    auto r = entra("KDU9", "s");
    ASSERT_EQ(r.tipo, Tipo::Unidades);
    EXPECT_EQ(r.unidades, (std::vector<Unidade> { { "7", "Leste", "c7" } }));
}

TEST_F(Login, AFailedUnitLoginStartsOverWithTheUnitList)
{
    http.responde("comando=login_mobile", pagina("Unidades*1|Centro|c1*2|Norte|c2"));
    auto r = entra("KDU9", "s");
    ASSERT_EQ(r.tipo, Tipo::Unidades);
    http.responde("comando=login_unidade", pagina("0"));   // the unit code ran out
    login.SelecionaUnidade("1", "c1");
    // The refusal must also clear the several-units state and the choice; otherwise the next press
    // would go to login_unidade again with the same code.
    EXPECT_EQ(entra(login.templogin, login.tempsenha).tipo, Tipo::Incorreto);

    // The next press is a fresh login: its unit list is a unit list again,
    // not a user record named "Unidades".
    auto again = entra("KDU9", "s");
    EXPECT_EQ(again.tipo, Tipo::Unidades);
    // Of the three presses the first and the third used login_mobile; the second went to
    // login_unidade.
    EXPECT_EQ(http.pedidos("comando=login_mobile"), 2u);
    EXPECT_EQ(salvo(), k_vazio);
}

TEST_F(Login, APasswordNeverReachesTheLogOrTheStore)
{
    // Holds a space, reserved characters and accented letters, so the plain and the encoded form
    // differ and each has to be searched for.
    const std::string senha = "Zq9 #&+%çé";
    const std::string codificada = ControleInfos::CodificaValor(senha);
    // Built by the same helper as the real request, so the error text below contains the password
    // exactly as it travels.
    const std::string url_login = ControleInfos::MontaComando("login_mobile", { { "usuario", "KDU 77" }, { "senha", senha } });

    // A transport that quotes the address in its error text.
    http.falha_rede("login_mobile", "could not GET " + url_login);
    entra("KDU 77", senha);
    http.responde("login_mobile", pagina("0"));
    entra("KDU 77", senha);
    http.responde("login_mobile", pagina("Unidades*1|Centro|c1"));
    entra("KDU 77", senha);
    // The unit step is part of the check because the password is kept in tempsenha between the two
    // presses.
    login.SelecionaUnidade("1", "c1");
    http.responde("login_unidade", pagina("77*N*Ana*x*12|A"));
    EXPECT_EQ(entra(login.templogin, login.tempsenha).tipo, Tipo::Logado);
    std::string resultado;
    // The '&' keeps this script from matching login_mobile and login_unidade, which begin with the
    // same word.
    http.responde("comando=login&", pagina("77*N*Ana*x*12|A"));
    inicia(ControleInfos::VerificaLogin("KDU 77", senha, [&](const std::string& m) { resultado = m; }));
    ate([&] { return !resultado.empty(); });
    EXPECT_EQ(resultado, "SUCESSO");

    // Three login_mobile requests and one of the older command carry the password; the unit login
    // does not. Without this check the searches below would also pass if the password had never
    // been sent.
    ASSERT_GE(http.pedidos(codificada), 4u);   // it did travel, encoded
    ASSERT_FALSE(log.lines().empty());
    for (const auto& linha : log.lines()) {
        EXPECT_EQ(linha.find(senha), std::string::npos) << linha;
        EXPECT_EQ(linha.find(codificada), std::string::npos) << linha;
        // Even the parameter name must be absent, which also catches a password that was shortened
        // or encoded in another way.
        EXPECT_EQ(linha.find("senha="), std::string::npos) << linha;
    }
    // Walks over all keys, not just Save, so a password stored under another name is found too.
    for (const auto& [chave, valor] : prefs.gravados) {
        EXPECT_EQ(valor.find(senha), std::string::npos) << chave;
        EXPECT_EQ(valor.find(codificada), std::string::npos) << chave;
    }
}

TEST_F(Login, PasswordEmailAnswers)
{
    struct Case {
        const char* nome;
        std::function<void(ScriptedHttp&)> roteiro;
        std::string msg;
    };
    // Only a label of exactly "1" means sent; "0", an empty label and "1 " all give
    // MsgEmailInvalido. A page without a label is a server error, and a network failure has its
    // own message, MsgSemNet, whereas the login commands answer MsgErroServidor for both.
    const Case cases[] = {
        { "sent", [](ScriptedHttp& h) { h.responde("envia_email", pagina("1")); }, ControleInfos::MsgEmailEnviado },
        { "refused", [](ScriptedHttp& h) { h.responde("envia_email", pagina("0")); }, ControleInfos::MsgEmailInvalido },
        { "empty label", [](ScriptedHttp& h) { h.responde("envia_email", pagina("")); }, ControleInfos::MsgEmailInvalido },
        { "\"1\" with a space", [](ScriptedHttp& h) { h.responde("envia_email", pagina("1 ")); }, ControleInfos::MsgEmailInvalido },
        { "no payload", [](ScriptedHttp& h) { h.responde("envia_email", "<html>erro</html>", 500); }, ControleInfos::MsgErroServidor },
        { "network failure", [](ScriptedHttp& h) { h.falha_rede("envia_email"); }, ControleInfos::MsgSemNet },
    };
    for (const auto& c : cases) {
        ScriptedHttp h;
        c.roteiro(h);
        // No preference store is set, so this command has to work without one.
        engine::Services s;
        s.http = &h;
        s.log = &log;
        engine.reset();
        engine = std::make_unique<engine::Engine>(s);
        std::vector<std::string> msgs;
        inicia(ControleInfos::EnviarEmailRecuperacao("ana+1 @escola.com.br", [&](const std::string& m) { msgs.push_back(m); }));
        // Runs a fixed number of frames and does not stop at the first answer, so a second
        // callback within them would make the list too long.
        quadro(5);
        EXPECT_EQ(msgs, std::vector<std::string> { c.msg }) << c.nome;
        ASSERT_EQ(h.urls.size(), 1u);
        // The '+' must go as %2B, since a plain '+' in a query is commonly read as a space; the
        // real space goes as %20 and '@' as %40.
        EXPECT_EQ(h.urls[0],
            "https://escola.test:8443/nimbozerkonew/ws/executa.aspx?comando=envia_email&eAluno=S&email=ana%2B1%20%40escola.com.br");
        EXPECT_EQ(engine->tasks().task_count(), 0u);
    }
}

TEST_F(Login, OlderLoginCommand)
{
    struct Case {
        const char* nome;
        std::function<void(ScriptedHttp&)> roteiro;
        std::string resultado;
        std::string guardado;
    };
    // Success is the word "SUCESSO" and anything else is the message to show. Unlike login_mobile,
    // this command accepts a record that arrives with status 500. In "12|A#12|A" the second book
    // has the same id and is not stored again.
    const Case cases[] = {
        { "student", [](ScriptedHttp& h) { h.responde("comando=login&", pagina("77*N*a*b*12|A#12|A")); }, "SUCESSO",
            R"({"IDUser":"77","Aluno":true,"ListaLivros":[{"IdLivro":"12","StrLivro":"A"}]})" },
        { "wrong", [](ScriptedHttp& h) { h.responde("comando=login&", pagina("0")); }, ControleInfos::MsgUsuarioIncorreto, k_vazio },
        { "HTTP error with a record", [](ScriptedHttp& h) { h.responde("comando=login&", pagina("5*P"), 500); }, "SUCESSO",
            R"({"IDUser":"5","Aluno":false,"ListaLivros":[]})" },
        { "no payload", [](ScriptedHttp& h) { h.responde("comando=login&", "<p>x</p>"); }, ControleInfos::MsgErroServidor, k_vazio },
        { "network failure", [](ScriptedHttp& h) { h.falha_rede("comando=login&"); }, ControleInfos::MsgErroServidor, k_vazio },
        { "short student record", [](ScriptedHttp& h) { h.responde("comando=login&", pagina("77*N")); }, ControleInfos::MsgErroServidor,
            k_vazio },
    };
    for (const auto& c : cases) {
        ScriptedHttp h;
        c.roteiro(h);
        engine::Services s;
        s.http = &h;
        s.prefs = &prefs;
        s.log = &log;
        engine.reset();
        engine = std::make_unique<engine::Engine>(s);
        // The store is shared by the cases, so it goes back to the text of k_vazio each time.
        // Otherwise the student stored by the first case would still be there when the refused
        // login is checked.
        ControleInfos::NewIDUser("0", false);
        std::vector<std::string> resultados;
        inicia(ControleInfos::VerificaLogin("u", "p", [&](const std::string& m) { resultados.push_back(m); }));
        quadro(5);
        EXPECT_EQ(resultados, std::vector<std::string> { c.resultado }) << c.nome;
        EXPECT_EQ(salvo(), c.guardado) << c.nome;
        ASSERT_EQ(h.urls.size(), 1u);
        EXPECT_EQ(h.urls[0], "https://escola.test:8443/nimbozerkonew/ws/executa.aspx?comando=login&usuario=u&senha=p");
    }
}
