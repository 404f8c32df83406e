/*
 * Loads one content file and plays it back question by question, to the debug log and to the
 * screen. on_start clears the state and starts the coroutine Gravar, which reads and parses the
 * file, stops there if either step fails, logs the texts that do not fit, and then loops: wait,
 * emit, advance, show progress. The cursors contLesson and contRodada and the counters m_total and
 * m_emitidas are shared: Gravar alone moves them after the reset, while EmiteQuestao and
 * MostraProgresso read them.
 */
#include "app/tools/GravarBD.h"

#include "app/server/ControleInfos.h"
#include "common/content/TextosCabem.h"
#include "engine/Components.h"
#include "engine/Engine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

AULA_CONTROLLER(GravarBD);

namespace {

// The file's bytes, or the system's reason for not reading them.
bool LeArquivo(const std::string& caminho, std::string& conteudo, std::string& erro)
{
    std::FILE* f = std::fopen(caminho.c_str(), "rb");
    if (!f) {
        erro = caminho + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    char buf[64 * 1024];
    size_t n;
    // fread returns 0 both at the end and on an error, so ferror decides afterwards. An empty file
    // is a success with empty content, left for the parser to judge.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        conteudo.append(buf, n);
    bool falhou = std::ferror(f) != 0;
    // Taken before fclose, which may overwrite errno and lose the reason for the failed read.
    int e = errno;
    std::fclose(f);
    if (falhou) {
        erro = caminho + ": cannot be read: " + std::strerror(e);
        return false;
    }
    return true;
}

// Matched by position with the fields from CamposQuestao: a change of order or number there must
// be made here too. There are nine labels, so at most nine fields.
const char* const k_rotulos[] = { "ID: ", "NUM_LICAO: ", "PERGUNTA: ", "RESPOSTAS: ", "REFAZER: ", "COMPLETA: ", "AUDIO: ", "IMAGEM: ",
    "TIMER: " };

}   // namespace

void GravarBD::describe(engine::ControllerBuilder<GravarBD>& b)
{
    b.field("TxtLivro", &GravarBD::TxtLivro)
        .field("TxtProgresso", &GravarBD::TxtProgresso)
        .field("Barra", &GravarBD::Barra)
        .field("TxtRegistro", &GravarBD::TxtRegistro);
}

std::string GravarBD::ArquivoPadrao(const std::string& pastaDados) { return pastaDados + "/StreamingAssets/Vortano3.json"; }

void GravarBD::on_awake() { urlHomolog = ControleInfos::UrlNimboHomolog(); }

void GravarBD::on_start()
{
    // One run per opening: the cursors start over.
    info = {};
    contLesson = 0;
    contRodada = 0;
    // Gravar adds to this total, so it must be zero before each run.
    m_total = 0;
    m_emitidas = 0;
    start(Gravar());
}

engine::Task<> GravarBD::Gravar()
{
    MostraTexto(TxtLivro, ArquivoConteudo);
    MostraTexto(TxtProgresso, "Lendo o arquivo…");
    std::string texto, erro;
    aula::content::LeituraConteudo lido;
    if (LeArquivo(ArquivoConteudo, texto, erro)) {
        // A broken file is refused whole: emitting the good part of a book
        // would look like a finished book.
        lido = aula::content::LerInfosJson(texto, ArquivoConteudo);
        erro = lido.erro;
    }
    if (!lido.ok) {
        ControleInfos::Debug("ERROR: " + erro);
        MostraTexto(TxtProgresso, "Arquivo recusado");
        MostraTexto(TxtRegistro, erro);
        co_return;
    }
    // The member must be filled before AvisaTextos runs, since that reads info and not lido.
    info = std::move(lido.info);
    AvisaTextos();
    for (const auto& l : info.ListaLesson)
        m_total += l.Perguntas.size();
    ControleInfos::Debug("Cont: " + std::to_string(info.ListaLesson.size()));
    MostraTexto(TxtLivro, info.Livro + " (livro " + info.ID + ")");
    MostraProgresso();

    while (contLesson < info.ListaLesson.size()) {
        co_await engine::wait_seconds(k_intervalo);
        EmiteQuestao();
        ++m_emitidas;
        // With lessons of 2 and 3 questions the cursors go 0/0, 0/1, 1/0, 1/1, 1/2 and end at 2/0,
        // which stops the loop.
        if (++contRodada >= info.ListaLesson[contLesson].Perguntas.size()) {
            ++contLesson;
            contRodada = 0;
        }
        MostraProgresso();
    }
    ControleInfos::Debug("GRAVOU TUDO");
    MostraTexto(TxtProgresso, "Tudo gravado: " + std::to_string(m_emitidas) + " questões");
}

void GravarBD::AvisaTextos()
{
    // The renderer's font when there is one (headless runs have it too).
    engine::Renderer* r = engine::Engine::current().renderer();
    engine::MeasureText medir = [r](const std::string& t, float px, bool negrito) {
        if (r)
            return r->measure_text(t, px, negrito);
        return engine::Vec2 { aula::content::LarguraEstimada(t, px, negrito), px * aula::content::k_altura_linha };
    };
    // Tells AvisosTextos whether a text would be cut in its box, by the same fitting function the
    // engine offers, with medir supplying the sizes.
    auto cortar = [&](const std::string& texto, const aula::content::CaixaTexto& c) {
        return engine::fit_text(texto, { c.largura, c.altura, c.tamanho, c.minimo, true, c.negrito }, medir).cut;
    };
    for (const auto& aviso : aula::content::AvisosTextos(info, ArquivoConteudo, cortar))
        ControleInfos::Debug("WARNING: " + aviso);
}

void GravarBD::EmiteQuestao()
{
    auto campos = aula::content::CamposQuestao(info, contLesson, contRodada);
    std::string registro;
    for (size_t i = 0; i < campos.size(); ++i) {
        std::string linha = k_rotulos[i] + campos[i];
        ControleInfos::Debug(linha);
        if (i)
            registro += '\n';
        registro += linha;
    }
    MostraTexto(TxtRegistro, registro);
}

void GravarBD::MostraProgresso()
{
    // After the last question contLesson equals the list's size: the text is left for Gravar's
    // closing message, but the bar below still moves to full.
    if (contLesson < info.ListaLesson.size())
        MostraTexto(TxtProgresso,
            "Atividade " + std::to_string(contLesson + 1) + " de " + std::to_string(info.ListaLesson.size()) + " · "
                + std::to_string(m_emitidas) + " de " + std::to_string(m_total) + " questões");
    // 3 of 12 questions fill 0.25 of the bar; a total of zero gives 0 instead of a division by
    // zero.
    if (Barra)
        if (auto* p = Barra->get<engine::Picture>())
            p->set_fill_amount(m_total ? static_cast<float>(m_emitidas) / static_cast<float>(m_total) : 0.f);
}

void GravarBD::MostraTexto(const engine::NodeRef& alvo, const std::string& texto)
{
    // An unbound reference or a node without a Text is skipped silently, which is what makes the
    // screen parts optional.
    if (alvo)
        if (auto* t = alvo->get<engine::Text>())
            t->set_text(texto);
}

}   // namespace app
