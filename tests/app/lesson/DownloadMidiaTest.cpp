// Media downloads against a scripted transport: the addresses, the debug
// lines, bodies that do not decode, and a download that dies with its panel.
#include "tests/app/AppHarness.h"

using app::ControleLesson;
using namespace apptest;

namespace {

// Takes bytes for audio or a picture only by their leading signature.
class AssinaturaAudio : public engine::Audio {
public:
    std::shared_ptr<engine::AudioClip> decode(std::string_view b) override
    {
        // A null clip stands for bytes that are no recording, which lets a test tell a failed
        // decode from a failed transfer.
        return b.starts_with("ID3") ? std::make_shared<engine::AudioClip>() : nullptr;
    }
    Voice play(const std::shared_ptr<engine::AudioClip>&) override { return 1; }
    void stop(Voice) override { }
    bool playing(Voice) const override { return false; }
};

class AssinaturaImagens : public engine::Images {
public:
    std::shared_ptr<engine::Image> decode(std::string_view b) override
    {
        // Accepts the leading bytes of PNG and JPEG. Other content, the GIF used below included,
        // gives a null picture.
        if (!b.starts_with("\x89PNG") && !b.starts_with("\xFF\xD8"))
            return nullptr;
        auto img = std::make_shared<engine::Image>();
        img->width = 4;
        img->height = 3;
        return img;
    }
};

}   // namespace

// Puts the two signature decoders into the engine and sets known production and staging addresses,
// so the tests can compare whole URLs.
class DownloadMidia : public AppTest {
protected:
    AssinaturaAudio audio;
    AssinaturaImagens imagens;

    void SetUp() override
    {
        AppTest::SetUp();
        app::settings().production = "https://prod.test";
        app::settings().staging = "https://homolog.test:8443";
        // The engine gets plain pointers to the decoders, which is why they are members of the
        // fixture and not locals of this method. The engine is rebuilt because its services are
        // handed over when it is made.
        engine::Services s = servicos();
        s.audio = &audio;
        s.images = &imagens;
        remonta(s);
        ControleLesson::StrLivro = "English Time 12";
    }
};

TEST_F(DownloadMidia, AddressesJoinTheMediaFolderTheBookFolderAndTheName)
{
    // The book name is percent-encoded as a single path segment: a space becomes %20, a slash %2F,
    // and a percent sign %25, so "c%20" turns into "c%2520". Dots stay as they are inside a longer
    // name but are encoded when the whole name is "." or "..". Letters outside ASCII are encoded
    // byte by byte from UTF-8, so "ó" gives %C3%B3.
    struct Caso {
        bool homolog;
        std::string livro;
        std::string esperado;   // after the media folder
    } casos[] = {
        { false, "English Time 12", "English%20Time%2012/Audios/7_Lesson3_1.mp3" },
        { true, "B", "B/Audios/7_Lesson3_1.mp3" },
        { false, "Vamos Juntos 68", "Vamos%20Juntos%2068/Audios/7_Lesson3_1.mp3" },
        // A server's book name never reaches another folder or the query.
        { false, "../Outro", "..%2FOutro/Audios/7_Lesson3_1.mp3" },
        { false, "..", "%2E%2E/Audios/7_Lesson3_1.mp3" },
        { false, ".", "%2E/Audios/7_Lesson3_1.mp3" },
        { false, "a?b=1#c%20", "a%3Fb%3D1%23c%2520/Audios/7_Lesson3_1.mp3" },
        { false, "Lección", "Lecci%C3%B3n/Audios/7_Lesson3_1.mp3" },
    };
    for (const auto& c : casos) {
        app::settings().homolog = c.homolog;
        ControleLesson::StrLivro = c.livro;
        // Emptied for each case so that the count of one below belongs to this download alone.
        http.urls.clear();
        inicia(ControleLesson::DownloadAudio("7_Lesson3_1", {}));
        ASSERT_EQ(http.urls.size(), 1u);
        // The flag switches the folder as well as the host, so both have to change together.
        std::string pasta = c.homolog ? "https://homolog.test:8443/nimbozerko30/NimboQR/NovoQR/"
                                      : "https://prod.test/nimbozerkonew/NimboQR/NovoQR/";
        EXPECT_EQ(http.urls[0], pasta + c.esperado) << c.livro;
        // Lets this download finish before the next case changes the settings and the book name.
        quadro(2);
    }

    // The pictures' folders and extensions; a base name is one segment too.
    app::settings().homolog = false;
    ControleLesson::StrLivro = "B";
    http.urls.clear();
    inicia(ControleLesson::DownloadImagem("68_Lección5_6", {}));
    inicia(ControleLesson::DownloadImagemPNG("57_Lesson2-1_4", {}));
    inicia(ControleLesson::DownloadAudio("12_Lesson3_2_R", {}));
    inicia(ControleLesson::DownloadAudio("x/../y", {}));
    std::string pasta = "https://prod.test/nimbozerkonew/NimboQR/NovoQR/B/";
    // Addresses are expected in the order the downloads were started. The two picture calls differ
    // in extension but share a folder, and the dots in "x/../y" stay plain because only its
    // slashes could split the segment.
    EXPECT_EQ(http.urls, (std::vector<std::string> { pasta + "Imagens/68_Lecci%C3%B3n5_6.jpg", pasta + "Imagens/57_Lesson2-1_4.png", pasta + "Audios/12_Lesson3_2_R.mp3", pasta + "Audios/x%2F..%2Fy.mp3" }));
}

TEST_F(DownloadMidia, EachOutcomeCallsBackOnceWithTheFileOrNone)
{
    http.responde("Audios/falta.mp3", "<html>404</html>", 404);
    http.falha_rede("Audios/semrede.mp3");
    http.responde("Audios/texto.mp3", "<html>not audio</html>");
    // A hex escape in C++ swallows every hex digit that follows it, so the text after one must
    // begin with another character, like the "r" here.
    http.responde("Audios/bom.mp3", "ID3\x04rest");
    http.responde("Imagens/falta.png", "", 500);
    http.responde("Imagens/texto.jpg", "GIF89a");
    http.responde("Imagens/bom.jpg", "\xFF\xD8\xFF\xE0jpeg");
    http.responde("Imagens/bom.png", "\x89PNG\r\n");
    const size_t limite = app::ControleInfos::k_limiteMidia;
    // The signature counts towards the size: 3 + (limit - 3) is exactly the limit and is accepted.
    // The next body is one byte longer and is refused.
    http.responde("Audios/limite.mp3", "ID3" + std::string(limite - 3, 'a'));
    http.responde("Audios/grande.mp3", "ID3" + std::string(limite - 2, 'a'));
    http.responde("Imagens/grande.png", "\x89PNG" + std::string(limite, 'a'));

    // `linha` reports the transfer and `resultado` the decoded file, so they can disagree: "texto"
    // arrives with a good status and logs success, yet its callback gets null. A body over the
    // limit counts as a failed transfer.
    struct Caso {
        std::string nome;
        bool audio, png, resultado;
        std::string linha;
    } casos[] = {
        { "falta", true, false, false, "Error Download Audio: falta" },
        { "semrede", true, false, false, "Error Download Audio: semrede" },
        { "texto", true, false, false, "Sucesso Download Audio: texto" },
        { "bom", true, false, true, "Sucesso Download Audio: bom" },
        { "falta", false, true, false, "Error Download Imagem: falta" },
        { "texto", false, false, false, "Sucesso Download Imagem: texto" },
        { "bom", false, false, true, "Sucesso Download Imagem: bom" },
        { "bom", false, true, true, "Sucesso Download Imagem: bom" },
        // A media file is capped, well above a command's page.
        { "limite", true, false, true, "Sucesso Download Audio: limite" },
        { "grande", true, false, false, "Error Download Audio: grande" },
        { "grande", false, true, false, "Error Download Imagem: grande" },
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome + (c.audio ? ".mp3" : c.png ? ".png"
                                                        : ".jpg"));
        int chamadas = 0;
        bool veio = false;
        std::string nomeClip;
        if (c.audio) {
            // The callback captures locals by reference. That holds because the download ends
            // within the three frames run below, in the same pass of the loop.
            inicia(ControleLesson::DownloadAudio(c.nome, [&](std::shared_ptr<engine::AudioClip> a) {
                ++chamadas;
                veio = a != nullptr;
                if (a)
                    nomeClip = a->name;
            }));
        } else {
            auto cb = [&](std::shared_ptr<engine::Image> i) {
                ++chamadas;
                veio = i != nullptr;
            };
            inicia(c.png ? ControleLesson::DownloadImagemPNG(c.nome, cb) : ControleLesson::DownloadImagem(c.nome, cb));
        }
        EXPECT_EQ(chamadas, 0);   // never before the reply
        quadro(3);
        // Exactly one call is required for failures too, since a caller waiting for its media
        // would otherwise hang or go on twice.
        EXPECT_EQ(chamadas, 1);
        EXPECT_EQ(veio, c.resultado);
        EXPECT_TRUE(log.tem(c.linha));
        if (c.audio && c.resultado) {
            // The clip carries the requested name without folder or extension.
            EXPECT_EQ(nomeClip, c.nome);
        }
        EXPECT_EQ(http.pending(), 0u);
    }
}

TEST_F(DownloadMidia, ADownloadDiesWithItsPanelAndNeverCallsBack)
{
    // One scripted reply serves both downloads, as the pattern matches any address in the audio
    // folder.
    http.responde("Audios/", "ID3 audio");
    // Replies are held back so that both downloads are still under way when the panel goes.
    http.segura = true;
    auto painel = std::make_unique<engine::Node>("Painel");
    int chamadas = 0;
    // The owner passed to start decides how long the download lives. This one belongs to the
    // panel, the next to a node that outlasts it.
    engine->start(painel.get(), ControleLesson::DownloadAudio("12_Lesson1_1", [&](auto) { ++chamadas; }));
    engine->start(&dono, ControleLesson::DownloadAudio("12_Lesson1_2", [&](auto) { ++chamadas; }));
    quadro(2);
    ASSERT_EQ(http.pending(), 2u);

    // Destroying the node has to cancel its request in the transport as well, not merely drop the
    // callback. The count of one shows that the other request was left alone.
    painel.reset();
    quadro();
    EXPECT_EQ(http.canceladas, 1u);
    http.segura = false;
    quadro(3);
    EXPECT_EQ(chamadas, 1);   // only the download of the panel still there
    // The cancelled download logs neither success nor error, so its name must not occur anywhere
    // in the log.
    EXPECT_FALSE(log.contem("12_Lesson1_1"));
    EXPECT_TRUE(log.tem("Sucesso Download Audio: 12_Lesson1_2"));
}
