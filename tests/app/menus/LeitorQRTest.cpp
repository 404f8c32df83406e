// The QR reader screen with a scripted camera and decoder: when decoding
// starts, what a read code sets off and in which order, the typing panel;
// and the real camera file source and decoder on the demo books' QR pictures.
#include "tests/app/AppHarness.h"
#include "tests/platform/services/QrFrames.h"

#include "app/menus/LeitorQRCode.h"
#include "app/menus/QRCode.h"
#include "engine/Components.h"
#include "engine/Screens.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <unistd.h>

using app::ControleInfos;
using app::LeitorCamera;
using app::LeitorQRCode;
using app::QRCode;
using namespace apptest;
namespace fs = std::filesystem;

namespace {

// A camera that hands out one prepared frame again and again until `mostra` replaces it, and
// nothing while it is stopped.
class CameraRoteiro : public engine::Camera {
public:
    bool ligada { false };
    bool semFonte { false };   // no device: start() says so
    int paradas { 0 };
    std::optional<engine::Frame> quadro;
    void mostra(int w, int h)
    {
        engine::Frame f;
        f.width = w;
        f.height = h;
        f.gray.assign(size_t(w) * size_t(h), 128);
        // A new serial marks the picture as a new one even when its size and pixels are the same,
        // which is how a test gets a still scene decoded once more.
        f.serial = ++m_serial;
        quadro = f;
    }
    bool start() override
    {
        // The camera counts as running even when `semFonte` makes the start fail, so only the
        // return value tells that there is no device.
        ligada = true;
        return !semFonte;
    }
    void stop() override
    {
        ligada = false;
        ++paradas;
    }
    bool running() const override { return ligada; }
    std::optional<engine::Frame> latest() override { return ligada ? quadro : std::nullopt; }
    void show_file(const std::string&) override { }

private:
    uint64_t m_serial { 0 };
};

// A decoder whose answer the test sets. The answer stays until it is replaced, so every later
// decode returns it again. The counter is atomic and the answer is under a mutex because decoding
// may run on another thread while the test reads or changes them.
class DecodificadorRoteiro : public engine::QrDecoder {
public:
    std::atomic<int> chamadas { 0 };
    std::optional<engine::QrResult> decode(const engine::Frame&) override
    {
        ++chamadas;
        std::lock_guard lock(m_mutex);
        return resposta;
    }
    void responde(std::optional<engine::QrResult> r)
    {
        std::lock_guard lock(m_mutex);
        resposta = std::move(r);
    }

private:
    std::mutex m_mutex;
    std::optional<engine::QrResult> resposta;
};

// What happened, in order: sounds, vibrations and requests.
struct Diario {
    // The audio, device and network fakes all append to this one list, so the order between a
    // sound, a vibration and a request can be compared directly.
    std::vector<std::string> eventos;
};

class AudioDiario : public engine::Audio {
public:
    Diario* d { nullptr };
    // Whatever the bytes are, the clip is empty but not null, so playing it still reaches `play`
    // and leaves its entry.
    std::shared_ptr<engine::AudioClip> decode(std::string_view) override { return std::make_shared<engine::AudioClip>(); }
    Voice play(const std::shared_ptr<engine::AudioClip>&) override
    {
        d->eventos.push_back("som");
        return 1;
    }
    void stop(Voice) override { }
    bool playing(Voice) const override { return false; }
};

class DeviceDiario : public engine::Device {
public:
    Diario* d { nullptr };
    void vibrate() override { d->eventos.push_back("vibra"); }
    void open_url(const std::string&) override { }
    bool has_camera_permission() const override { return true; }
    void request_camera_permission() override { }
    engine::Vec2 screen_size() const override { return { 720, 1280 }; }
    float screen_dpi() const override { return 320; }
    engine::Orientation orientation() const override { return engine::Orientation::Portrait; }
    std::string local_time_hms() const override { return "10:00:00"; }
};

class HttpDiario : public ScriptedHttp {
public:
    Diario* d { nullptr };
    RequestId get(const std::string& url, Done done) override
    {
        // Noted before the request is passed on, so a request that then fails offline is listed
        // too. Only the part before the question mark is kept; an address without one is kept
        // whole, since `substr` with `npos` takes everything.
        d->eventos.push_back("GET " + url.substr(0, url.find('?')));
        return ScriptedHttp::get(url, std::move(done));
    }
};

}   // namespace

// Opens the reader screen on the fakes above. Tests move the clock with frames, and look up the
// controller, panels and reader anew each time, because `abre` replaces the engine and the screen
// may release its reader.
class LeitorQR : public AppTest {
protected:
    Diario diario;
    HttpDiario rede;
    CameraRoteiro camera;
    DecodificadorRoteiro decodificador;
    AudioDiario audio;
    DeviceDiario device;

    void SetUp() override
    {
        AppTest::SetUp();
        // The fakes use `d` without checking it, so all three must be connected before the screen
        // opens and can make its first sound or request.
        rede.d = audio.d = device.d = &diario;
        app::settings().connectivity = "https://net.test/ok";
        rede.responde("net.test/ok", "ok");
        // By default the server turns every code down, so a read that gets as far as the server
        // ends in the invalid-code popup.
        rede.responde("comando=pegaDadosQR", pagina("0"));
        camera.mostra(640, 480);
        abre(true);
    }

    void abre(bool comCamera)
    {
        engine::Services s;
        s.http = &rede;
        s.prefs = &prefs;
        s.log = &log;
        s.audio = &audio;
        s.device = &device;
        // Without a camera the decoder is left out too, and `leitor()` then stays null.
        if (comCamera) {
            s.camera = &camera;
            s.qr = &decodificador;
        }
        // The old engine goes first. Otherwise the new one would be built while the old one still
        // held the same camera, decoder and network.
        engine.reset();
        engine = std::make_unique<engine::Engine>(s, std::string(AULA_SOURCE_DIR) + "/assets");
        std::string erro;
        ASSERT_TRUE(engine->screens().open("LeitorQR", &erro)) << erro;
        quadro();
        ASSERT_EQ(engine->screens().active(), "LeitorQR");
        // Taken after the first frame, so the times given to `ate_tempo` count from the end of
        // that frame.
        aberta = engine->time();
    }

    LeitorQRCode* controle() { return engine->screens().find_single<LeitorQRCode>(); }
    QRCode* paineis() { return engine->screens().find_single<QRCode>(); }
    LeitorCamera* leitor() { return controle() ? controle()->leitor() : nullptr; }
    // Frames up to `t` seconds after the screen opened.
    void ate_tempo(double t)
    {
        while (engine->time() - aberta < t - 1e-9)
            quadro();
    }
    void esperaDecodificador()
    {
        // Waits for a decode under way to finish, then runs one frame so that the reader can act
        // on the outcome. With no reader only the frame runs.
        if (LeitorCamera* l = leitor())
            l->AguardaOcioso();
        quadro();
    }
    engine::Node* popup()
    {
        // Searches the active screen only, so the result is null until the popup appears and again
        // if another screen takes over.
        engine::Node* t = engine->screens().root_of(engine->screens().active());
        return t ? t->find_child("CanvasMsgErro") : nullptr;
    }
    std::string textoPopup()
    {
        engine::Node* p = popup();
        return p ? p->find_child("TxtErro")->get<engine::Text>()->text() : std::string();
    }

    double aberta { 0 };
};

TEST_F(LeitorQR, DecodingStartsOneSecondAfterTheScreenOpens)
{
    ASSERT_TRUE(leitor());
    EXPECT_TRUE(camera.ligada);
    ate_tempo(0.98);   // 59 frames
    EXPECT_FALSE(leitor()->escaneando());
    EXPECT_EQ(decodificador.chamadas, 0);
    ate_tempo(1.0);
    // One more frame, as the sixtieth may land exactly on the one-second mark, where rounding
    // decides whether the start is already due.
    quadro();
    EXPECT_TRUE(leitor()->escaneando());
    esperaDecodificador();
    EXPECT_GE(decodificador.chamadas, 1);

    // The preview shows the camera picture at the camera's proportions.
    engine::Node* preview = controle()->Image.get();
    ASSERT_TRUE(preview);
    auto* pic = preview->get<engine::Picture>();
    ASSERT_TRUE(pic->image());
    EXPECT_EQ(pic->image()->width, 640);
    // The height follows the width: 480 / 640 makes it 0.75 of whatever width the layout gave.
    EXPECT_FLOAT_EQ(preview->rect().size.y, preview->rect().size.x * 480 / 640);
}

TEST_F(LeitorQR, AReadCodeSoundsAndVibratesThenReleasesTheCameraAndVerifiesTheScannedCode)
{
    ate_tempo(1.0);
    quadro();
    decodificador.responde(engine::QrResult { "QR_CODE", "12 001" });
    camera.mostra(640, 480);   // a new frame for the decoder
    ASSERT_TRUE(ate([&] { return !diario.eventos.empty(); }));
    // Decoding and the camera stop at once; the request waits 0.1 s.
    EXPECT_EQ(diario.eventos, (std::vector<std::string> { "som", "vibra" }));
    EXPECT_FALSE(leitor());
    EXPECT_FALSE(camera.ligada);
    EXPECT_FALSE(controle()->Image);
    // Taken once the reader is gone; the same number after the popup shows that no decode ran in
    // between.
    int lidas = decodificador.chamadas;

    ASSERT_TRUE(ate([&] { return popup() != nullptr; }));
    EXPECT_EQ(textoPopup(), ControleInfos::MsgQRCodeInvalido);
    // Sound, vibration, connectivity check, code request. The diary cuts off the query, so the
    // last request is checked through the full address instead, where the space in "12 001" has
    // become %20.
    ASSERT_EQ(diario.eventos.size(), 4u);
    EXPECT_EQ(diario.eventos[2], "GET https://net.test/ok");
    EXPECT_EQ(rede.urls.back(), ControleInfos::UrlComando() + "pegaDadosQR&modCodQR=codigo_num&cod=12%20001");
    EXPECT_EQ(decodificador.chamadas, lidas);
    EXPECT_TRUE(log.tem("QR Code lido (QR_CODE): 12 001"));
}

TEST_F(LeitorQR, OfflineAfterAReadShowsTheNetworkPopup)
{
    rede.set_offline(true);
    // Set before decoding starts, so the very first decode, on the picture from SetUp, already
    // returns the code.
    decodificador.responde(engine::QrResult { "QR_CODE", "12001" });
    ASSERT_TRUE(ate([&] { return popup() != nullptr; }));
    EXPECT_EQ(textoPopup(), ControleInfos::MsgSemNet);
    // The code data went out with the check; offline, nothing follows it.
    EXPECT_EQ(rede.pedidos("pegaAtvsLivro"), 0u);
    EXPECT_EQ(app::ControleLesson::NomeJogo, "");
}

TEST_F(LeitorQR, TheTypingPanelPausesDecodingAndSendsEvenAnEmptyCode)
{
    ate_tempo(1.0);
    quadro();
    // The running decode must end before the count is taken, or it could finish later and look
    // like decoding during the pause.
    esperaDecodificador();
    LeitorCamera* mesmo = leitor();
    int antes = decodificador.chamadas;
    ASSERT_EQ(paineis()->ListaCanvas.size(), 2u);
    engine::Node* cameraPainel = paineis()->ListaCanvas[0].get();
    engine::Node* digitar = paineis()->ListaCanvas[1].get();
    EXPECT_TRUE(cameraPainel->shown());
    EXPECT_FALSE(digitar->shown());

    paineis()->DigitarCod();
    EXPECT_FALSE(cameraPainel->shown());
    EXPECT_TRUE(digitar->shown());
    EXPECT_FALSE(leitor()->escaneando());
    EXPECT_TRUE(camera.ligada);
    quadro(30);
    EXPECT_EQ(decodificador.chamadas, antes);

    // Back to the camera: the same reader decodes the same picture again.
    paineis()->DigitarCod();
    EXPECT_TRUE(cameraPainel->shown());
    EXPECT_EQ(leitor(), mesmo);
    EXPECT_TRUE(leitor()->escaneando());
    // This frame lets the reader take up the picture; waiting straight away could find it idle
    // with nothing started.
    quadro();
    esperaDecodificador();
    EXPECT_GT(decodificador.chamadas, antes);

    paineis()->DigitarCod();
    engine::Node* campo = digitar->find_descendant("CampoCodigoQR");
    ASSERT_TRUE(campo);
    // Setting the text from code also fires the change event, so the field turns it into capitals
    // just as it does for typed letters.
    campo->get<engine::InputField>()->set_text("en12a4");
    EXPECT_EQ(campo->get<engine::InputField>()->text(), "EN12A4");
    campo->get<engine::InputField>()->set_text("");
    paineis()->VerificarQRCode(campo);
    // The field's message line asks for the code while the server answers.
    EXPECT_EQ(digitar->find_descendant("TxtMsgCodigo")->get<engine::Text>()->text(), "Digite o código.");
    ASSERT_TRUE(ate([&] { return popup() != nullptr; }));
    // A typed code goes out as codigo_str, a scanned one as codigo_num. The empty field still
    // makes a request, with nothing after `cod=`.
    EXPECT_EQ(rede.urls.back(), ControleInfos::UrlComando() + "pegaDadosQR&modCodQR=codigo_str&cod=");
}

TEST_F(LeitorQR, BackReleasesTheCameraAndReturnsToTheMenu)
{
    controle()->ClickBack();
    EXPECT_FALSE(leitor());
    EXPECT_FALSE(camera.ligada);
    // With the reader already released, both buttons only log that there is no camera, and neither
    // turns it on again.
    controle()->ClickStart();
    controle()->ClickStop();
    EXPECT_TRUE(log.tem("Camera nao encontrada"));
    EXPECT_TRUE(log.tem("No valid camera - Click Stop"));

    paineis()->VoltarMenu();
    // Leaving takes about a second: after 59 frames the reader screen is still active, after 62
    // the menu is.
    quadro(59);
    EXPECT_EQ(engine->screens().active(), "LeitorQR");
    quadro(3);
    EXPECT_EQ(engine->screens().active(), "MenuPrincipal");
}

TEST_F(LeitorQR, WithoutACameraTheScreenSaysSoAndTurnsToTheTypingPanel)
{
    // Reads the messages from the current controller at each call, so it stays valid after `abre`
    // has rebuilt the engine. An entry without a node counts as hidden.
    auto msgs = [&] {
        std::vector<bool> v;
        for (auto& m : controle()->MsgSemCamera)
            v.push_back(m && m->shown());
        return v;
    };
    // With a camera: the camera panel and no message, before and after the start.
    EXPECT_EQ(msgs(), (std::vector<bool> { false, false }));
    ate_tempo(1.1);
    EXPECT_TRUE(paineis()->ListaCanvas[0]->shown());
    EXPECT_EQ(msgs(), (std::vector<bool> { false, false }));

    struct Caso {
        const char* nome;
        bool servico;   // a camera service at all
    } casos[] = { { "no camera service", false }, { "a camera service without a device", true } };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Matters only in the second case, where the service exists but its start fails; in the
        // first the camera is not passed at all.
        camera.semFonte = true;
        abre(c.servico);
        // A service that fails to start still gets a reader, so a reader being there does not mean
        // that there is a picture.
        EXPECT_EQ(static_cast<bool>(leitor()), c.servico);
        ate_tempo(0.98);
        EXPECT_TRUE(paineis()->ListaCanvas[0]->shown()) << "before the first decode attempt";
        ate_tempo(1.1);
        if (!c.servico) {
            EXPECT_TRUE(log.tem("Camera nao encontrada"));
        }
        EXPECT_FALSE(paineis()->ListaCanvas[0]->shown());
        EXPECT_TRUE(paineis()->ListaCanvas[1]->shown());
        EXPECT_EQ(msgs(), (std::vector<bool> { true, true }));
        // Back to the camera panel: the empty frame says why it is empty.
        paineis()->DigitarCod();
        EXPECT_TRUE(paineis()->ListaCanvas[0]->shown());
        // The first message lies inside the camera panel: its own flag was already set while the
        // panel was hidden, but it is visible only now that the panel is shown.
        EXPECT_TRUE(controle()->MsgSemCamera[0]->shown_in_tree());
    }

    // A student already typing keeps the typing panel as it is.
    abre(false);
    // `DigitarCod` toggles the panels. If the missing camera simply toggled them at one second, a
    // student who had already switched would be thrown back to the camera panel.
    paineis()->DigitarCod();
    ate_tempo(1.1);
    EXPECT_TRUE(paineis()->ListaCanvas[1]->shown());
    EXPECT_EQ(msgs(), (std::vector<bool> { true, true }));
}

// The camera's file source and the ZXing decoder on a demo book's QR picture,
// as printed and as photographed: small, turned, in a larger noisy frame.
TEST(LeitorCameraReal, ReadsTheDemoQRPictureThroughTheCameraService)
{
    fs::path png = fs::path(AULA_BINARY_DIR) / "demo/qr/53-EN53C1.png";
    if (!fs::exists(png))
        GTEST_SKIP() << "demo QR pictures are not rendered (content/render " << AULA_BINARY_DIR << "/demo)";
    // The process id keeps runs that go on at the same time out of each other's pictures.
    fs::path dir = fs::temp_directory_path() / ("aula-leitorqr-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Frame impresso = qrframes::load_gray(png.string());
    ASSERT_GT(impresso.width, 0);
    fs::path foto = dir / "foto.png";
    ASSERT_TRUE(qrframes::save_png(qrframes::photo_like(impresso, 1280, 960, 260, 23, 5), foto.string()));
    fs::path vazia = dir / "vazia.png";
    ASSERT_TRUE(qrframes::save_png(qrframes::photo_like({}, 640, 480, 0, 0, 6), vazia.string()));

    auto camera = platform::make_camera();
    auto decoder = platform::make_zxing_decoder();
    struct Caso {
        fs::path arquivo;
        std::optional<std::string> texto;
    } casos[] = { { png, "53011" }, { foto, "53011" }, { vazia, std::nullopt } };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo.string());
        // The file is chosen before the reader starts the camera, and each case gets a reader of
        // its own, so neither the attempt count nor the last picture carries over.
        camera->show_file(c.arquivo.string());
        LeitorCamera leitor(*camera, *decoder);
        leitor.Start();
        std::vector<std::string> lidos;
        // Every read is collected, so a code reported twice would show as two entries and fail the
        // comparison.
        leitor.Scan([&](const std::string& tipo, const std::string& texto) { lidos.push_back(tipo + " " + texto); });
        for (int i = 0; i < 4; ++i) {
            // An update hands over a frame, the wait lets its decode end, and the next update
            // reports the result. That is why one more update follows the loop.
            leitor.Update(1.0 / 60);
            leitor.AguardaOcioso();
        }
        leitor.Update(1.0 / 60);
        if (c.texto) {
            EXPECT_EQ(lidos, std::vector<std::string> { "QR_CODE " + *c.texto });
        } else {
            EXPECT_TRUE(lidos.empty());
        }
        EXPECT_EQ(leitor.tentativas(), 1u);   // a still picture is decoded once per scan
    }
    fs::remove_all(dir);
}
