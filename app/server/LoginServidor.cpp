/*
 * Carries out a login in one or two requests and turns each outcome into a RespostaLogin.
 * FazLoginNoServidor sends "login_mobile" first; if the reply is a unit list, it sets
 * MaisdeUmaUnidade and returns the units. SelecionaUnidade then records the choice, and the next
 * call sends "login_unidade" and reads the reply as a user record, which ControleInfos stores.
 * This state lives in the object between calls, so the object must outlive a running request.
 */
#include "app/server/LoginServidor.h"

#include "app/server/ControleInfos.h"
#include "app/server/RegistroAtividade.h"

namespace app {

namespace {
RespostaLogin falha(const std::string& msg)
{
    RespostaLogin r;
    r.tipo = RespostaLogin::Tipo::Falhou;
    r.msg = msg;
    return r;
}
}

void LoginServidor::Reseta()
{
    // If this flag stayed set, the next login would send "login_unidade" with the emptied unit
    // fields.
    MaisdeUmaUnidade = false;
    JaescolheuUnidade = false;
    id_unidade.clear();
    cod_plx.clear();
    templogin.clear();
    tempsenha.clear();
}

void LoginServidor::SelecionaUnidade(const std::string& id, const std::string& codigo)
{
    id_unidade = id;
    cod_plx = codigo;
    // Makes the next reply count as a user record even if its text contains "Unidades".
    JaescolheuUnidade = true;
}

std::string LoginServidor::MascaraCodigos(std::string_view lista)
{
    // The unit code stands in for the password in "login_unidade": it is
    // shown as the password field shows a password, eight '*' whatever its length.
    std::string r;
    bool primeira = true;
    for (const auto& peca : Separa(lista, '*')) {
        if (!primeira)
            r += '*';
        primeira = false;
        auto partes = Separa(peca, '|');
        // The head "Unidades" of a full payload has one part and passes unchanged:
        // "Unidades*7|Norte|abc" becomes "Unidades*7|Norte|********".
        if (partes.size() >= 3)
            partes[2] = "********";
        for (size_t i = 0; i < partes.size(); ++i)
            r += (i ? "|" : "") + partes[i];
    }
    return r;
}

std::optional<std::vector<Unidade>> LoginServidor::LeUnidades(std::string_view lista)
{
    std::vector<Unidade> unidades;
    for (const auto& peca : Separa(lista, '*')) {
        auto partes = Separa(peca, '|');
        // One short piece voids the whole list instead of silently dropping a unit; parts after
        // the third are ignored.
        if (partes.size() < 3)
            return std::nullopt;
        unidades.push_back({ partes[0], partes[1], partes[2] });
    }
    return unidades;
}

engine::Task<RespostaLogin> LoginServidor::FazLoginNoServidor(std::string login, std::string password)
{
    if (login.find(' ') != std::string::npos)
        ControleInfos::Debug("USUÁRIO TEM ESPAÇO===============");
    // The arguments are copies, so the unit step can pass templogin and tempsenha themselves.
    templogin = std::move(login);
    tempsenha = std::move(password);
    // A unit choice belongs to the unit login that follows it; a fresh
    // login must not read a new unit list as a user record.
    if (!MaisdeUmaUnidade)
        JaescolheuUnidade = false;

    // The address carries the password: it is never logged.
    std::string url = MaisdeUmaUnidade
        ? ControleInfos::MontaComando("login_unidade", { { "idUnidade", id_unidade }, { "codigo", cod_plx } })
        : ControleInfos::MontaComando("login_mobile", { { "usuario", templogin }, { "senha", tempsenha } });
    auto pedido = ControleInfos::EnviarComando(url);
    engine::HttpReply r = co_await pedido;

    // Failures up to the payload check leave the flags and the chosen unit untouched, so calling
    // again repeats the same step.
    if (!r.ok()) {
        ControleInfos::Debug(ControleInfos::TextoErro(r, url));
        co_return falha(ControleInfos::MsgErroServidor);
    }
    auto payload = ControleInfos::RecortaPayload(r.body);
    if (!payload) {
        ControleInfos::Debug("ERROR RETORNO login");
        co_return falha(ControleInfos::MsgErroServidor);
    }
    bool listaUnidades = payload->find("Unidades") != std::string::npos && !JaescolheuUnidade;
    ControleInfos::Debug(listaUnidades ? MascaraCodigos(*payload) : *payload);

    if (listaUnidades) {
        ControleInfos::Debug("USUÁRIO COM MAIS DE UMA UNIDADE==========>>>");
        std::string lista = *payload;
        static const std::string prefixo = "Unidades*";
        // Without this, "Unidades" would be a one-part piece and LeUnidades would reject the list.
        // "Unidades*7|Norte|abc" becomes "7|Norte|abc".
        for (size_t p; (p = lista.find(prefixo)) != std::string::npos;)
            lista.erase(p, prefixo.size());
        ControleInfos::Debug(MascaraCodigos(lista));
        auto unidades = LeUnidades(lista);
        if (!unidades) {
            ControleInfos::Debug("Lista de unidades incompleta");
            co_return falha(ControleInfos::MsgErroServidor);
        }
        // Set only once the list has been read, so an incomplete one does not switch the next call
        // to "login_unidade".
        MaisdeUmaUnidade = true;
        RespostaLogin resposta;
        resposta.tipo = RespostaLogin::Tipo::Unidades;
        resposta.unidades = std::move(*unidades);
        co_return resposta;
    }

    ControleInfos::Debug("USUÁRIO COM  UMA UNIDADE==========>>>");
    // Cleared before the reply is judged: after a refused or incomplete record, the next call
    // starts again with "login_mobile".
    MaisdeUmaUnidade = false;
    // Must come before GuardaRegistroUsuario, which would reject the single field "0" and turn a
    // wrong password into a server error.
    if (*payload == "0") {
        RespostaLogin resposta;
        resposta.tipo = RespostaLogin::Tipo::Incorreto;
        resposta.msg = ControleInfos::MsgUsuarioIncorreto;
        co_return resposta;
    }
    if (!ControleInfos::GuardaRegistroUsuario(*payload, true)) {
        ControleInfos::Debug("Registro de usuario incompleto");
        co_return falha(ControleInfos::MsgErroServidor);
    }
    RespostaLogin resposta;
    resposta.tipo = RespostaLogin::Tipo::Logado;
    // An absent name does not fail the login: the record "12*S" is accepted and gives an empty
    // nome.
    resposta.nome = NomeDoRegistro(*payload);
    co_return resposta;
}

std::string LoginServidor::NomeDoRegistro(std::string_view registro)
{
    // Drops two fields, then cuts at the next '*' or takes the rest: "12*N* NOME *3" leaves " NOME
    // ", which is trimmed to "NOME".
    for (int campo = 0; campo < 2; ++campo) {
        size_t p = registro.find('*');
        if (p == std::string_view::npos)
            return {};
        registro.remove_prefix(p + 1);
    }
    registro = registro.substr(0, registro.find('*'));
    size_t ini = registro.find_first_not_of(" \t");
    if (ini == std::string_view::npos)
        return {};
    size_t fim = registro.find_last_not_of(" \t");
    return std::string(registro.substr(ini, fim - ini + 1));
}

engine::Task<> LoginServidor::FazLoginNoServidor(std::string login, std::string password,
    std::function<void(RespostaLogin)> resposta)
{
    auto tarefa = FazLoginNoServidor(std::move(login), std::move(password));
    RespostaLogin r = co_await tarefa;
    // Without a callback the answer is dropped, but the login state and the stored user have still
    // changed.
    if (resposta)
        resposta(std::move(r));
}

}   // namespace app
