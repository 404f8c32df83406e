// Media download: one recording or picture of the book's media folder,
// fetched by a task on the panel that wants it.
#include "app/lesson/ControleLesson.h"
#include "app/server/ControleInfos.h"
#include "engine/Engine.h"

namespace app {

namespace {

// One path segment. Dots are letters of a name, except a whole "." or "..",
// which a client or server would take as this folder or the one above.
std::string Segmento(std::string_view nome)
{
    if (nome == "." || nome == "..")
        return nome.size() == 1 ? "%2E" : "%2E%2E";
    return ControleInfos::CodificaValor(nome);
}

engine::Services* Servicos()
{
    auto* e = engine::Engine::current_or_null();
    return e ? &e->services() : nullptr;
}

enum class Tipo {
    Audio,
    Imagem,
};

// The GET and the debug lines shared by the three downloads; none for a
// failed request or an HTTP error status.
engine::Task<std::optional<std::string>> Baixa(std::string url, std::string nome, Tipo tipo)
{
    auto pedido = ControleInfos::EnviarComando(url, ControleInfos::k_limiteMidia);
    engine::HttpReply r = co_await pedido;
    const char* rotulo = tipo == Tipo::Audio ? "Audio" : "Imagem";
    if (!r.ok()) {
        ControleInfos::Debug(std::string("Error Download ") + rotulo + ": " + nome);
        co_return std::nullopt;
    }
    ControleInfos::Debug(std::string("Sucesso Download ") + rotulo + ": " + nome);
    co_return std::move(r.body);
}

engine::Task<> BaixaImagem(std::string url, std::string nome, ControleLesson::RecebeImagem imagem)
{
    auto baixa = Baixa(url, nome, Tipo::Imagem);
    std::optional<std::string> corpo = co_await baixa;
    std::shared_ptr<engine::Image> img;
    if (corpo) {
        auto* s = Servicos();
        if (s && s->images)
            img = s->images->decode(*corpo);
        if (!img)
            ControleInfos::Debug("Imagem ilegivel: " + nome);
    }
    if (imagem)
        imagem(std::move(img));
}

}   // namespace

std::string ControleLesson::UrlMidia(std::string_view pasta, std::string_view nome, std::string_view extensao)
{
    std::string url = ControleInfos::UrlDownload();
    url += Segmento(StrLivro);
    url += pasta;
    url += Segmento(nome);
    url += extensao;
    return url;
}

engine::Task<> ControleLesson::DownloadAudio(std::string strAudio, RecebeAudio audio)
{
    auto baixa = Baixa(UrlMidia("/Audios/", strAudio, ".mp3"), strAudio, Tipo::Audio);
    std::optional<std::string> corpo = co_await baixa;
    std::shared_ptr<engine::AudioClip> clip;
    if (corpo) {
        auto* s = Servicos();
        if (s && s->audio)
            clip = s->audio->decode(*corpo);
        if (clip)
            clip->name = strAudio;
        else
            ControleInfos::Debug("Audio ilegivel: " + strAudio);
    }
    if (audio)
        audio(std::move(clip));
}

engine::Task<> ControleLesson::DownloadImagem(std::string strImg, RecebeImagem imagem)
{
    return BaixaImagem(UrlMidia("/Imagens/", strImg, ".jpg"), strImg, std::move(imagem));
}

engine::Task<> ControleLesson::DownloadImagemPNG(std::string strImg, RecebeImagem imagem)
{
    return BaixaImagem(UrlMidia("/Imagens/", strImg, ".png"), strImg, std::move(imagem));
}

}   // namespace app
