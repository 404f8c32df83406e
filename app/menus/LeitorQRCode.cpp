/*
 * Reads a QR code from the camera and passes its text on to verification. LeitorQRCode calls
 * LeitorCamera::Update once per frame; Update collects the worker's answer, shows the newest
 * picture, offers a frame for decoding and reports a code found. Main thread and worker exchange
 * one frame and one answer at a time under m_mutex, and a generation number tells answers of the
 * current scan from older ones. After a read the reader is destroyed first, and verification
 * starts afterwards.
 */
#include "app/menus/LeitorQRCode.h"

#include "app/menus/QRCode.h"
#include "app/server/ControleInfos.h"
#include "engine/Components.h"
#include "engine/Engine.h"

namespace app {

// ---------------------------------------------------------------- LeitorCamera
namespace {

// The camera gives luma only; the preview shows it as grey.
std::shared_ptr<engine::Image> ImagemDoQuadro(const engine::Frame& f)
{
    auto img = std::make_shared<engine::Image>();
    img->width = f.width;
    img->height = f.height;
    // One grey byte per pixel becomes four: red, green, blue and a full alpha.
    img->rgba.resize(f.gray.size() * 4);
    for (size_t i = 0; i < f.gray.size(); ++i) {
        uint8_t v = f.gray[i];
        img->rgba[i * 4 + 0] = v;
        img->rgba[i * 4 + 1] = v;
        img->rgba[i * 4 + 2] = v;
        img->rgba[i * 4 + 3] = 255;
    }
    return img;
}

}   // namespace

// A reader without a worker is recognised later by m_worker not being joinable; Update then calls
// the decoder itself.
LeitorCamera::LeitorCamera(engine::Camera& camera, engine::QrDecoder& decodificador)
    : m_camera(camera)
    , m_decodificador(decodificador)
    // A decoder that works elsewhere (the browser's) needs no worker thread.
    , m_worker(decodificador.decodes_elsewhere() ? std::thread() : std::thread([this] { Trabalha(); }))
{
}

LeitorCamera::~LeitorCamera()
{
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(m_mutex);
        m_parar = true;
    }
    m_cv.notify_all();
    // The worker uses the decoder and this object's members, so it must have ended before they go.
    if (m_worker.joinable())
        m_worker.join();
    m_camera.stop();
}

bool LeitorCamera::Start() { return m_camera.start(); }

void LeitorCamera::Scan(AoLer callback)
{
    m_aoLer = std::move(callback);
    // An answer to a frame of an earlier scan now carries an older number, and Update drops it.
    ++m_geracao;
    // A still picture is tried again in every scan.
    m_ultimoTentado = 0;
}

void LeitorCamera::Stop()
{
    m_aoLer = {};
    // A decode still in hand belongs to the scan that ended.
    ++m_geracao;
}

void LeitorCamera::Trabalha()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The same condition variable also announces finished decodes, so the worker checks for
        // its own reasons to wake.
        m_cv.wait(lock, [this] { return m_parar || m_entrada.has_value(); });
        if (m_parar)
            return;
        // Frame and generation are taken under the lock, which is then released: a slow decode
        // must not block Update on the mutex.
        engine::Frame quadro = std::move(*m_entrada);
        m_entrada.reset();
        uint64_t geracao = m_geracaoEntrada;
        lock.unlock();
        std::optional<engine::QrResult> lido;
        try {
            lido = m_decodificador.decode(quadro);
        } catch (...) {
            // A decoder failure is a frame without a code.
        }
        lock.lock();
        m_saida = std::move(lido);
        m_geracaoSaida = geracao;
        m_temSaida = true;
        // Cleared under the same lock that stores the answer, so whoever sees the worker idle also
        // finds its result.
        m_ocupado = false;
        m_cv.notify_all();
    }
}

// m_ocupado is set only when a frame goes to the worker, so this returns at once for a reader
// without one.
void LeitorCamera::AguardaOcioso()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_ocupado; });
}

void LeitorCamera::Update(double dt)
{
    using Relogio = std::chrono::steady_clock;
    std::optional<engine::QrResult> lido;
    bool daVez = false;
    {
        std::unique_lock lock(m_mutex);
        // Waits only for what is left of the frame's time: with dt at 16 ms and the last Update 10
        // ms ago, at most 6 ms. The first Update has no earlier time to count from and does not
        // wait.
        if (m_ocupado && dt > 0 && m_ultimoUpdate != Relogio::time_point {}) {
            auto fim = m_ultimoUpdate + std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(dt));
            m_cv.wait_until(lock, fim, [this] { return !m_ocupado; });
        }
        if (m_temSaida) {
            m_temSaida = false;
            // False for an answer from before the last Scan or Stop; it is taken out of the slot
            // all the same.
            daVez = m_geracaoSaida == m_geracao;
            lido = std::move(m_saida);
            m_saida.reset();
        }
    }

    std::optional<engine::Frame> quadro = m_camera.latest();
    // The camera may return the same frame in several Updates; the serial keeps it from being
    // converted and shown again.
    if (quadro && quadro->serial != m_ultimoQuadro && quadro->width > 0 && quadro->height > 0) {
        m_ultimoQuadro = quadro->serial;
        if (!m_pronta) {
            m_pronta = true;
            if (onReady)
                onReady(Pronta { quadro->width, quadro->height, 0, { 1, 1 } });
        }
        if (onFrame)
            onFrame(ImagemDoQuadro(*quadro));
    }
    // With a valid code already in hand no further decode starts; decoding in place would
    // overwrite it.
    bool lendo = escaneando() && !(daVez && lido && lido->format == "QR_CODE");
    if (lendo && quadro && quadro->serial != m_ultimoTentado && !m_worker.joinable()) {
        m_ultimoTentado = quadro->serial;
        ++m_tentativas;
        try {
            lido = m_decodificador.decode(*quadro);
        } catch (...) {
            lido.reset();
        }
        daVez = true;
    } else if (lendo && quadro && quadro->serial != m_ultimoTentado) {
        std::lock_guard lock(m_mutex);
        // While the worker is busy the frame is skipped, not queued, and not marked as tried, so a
        // later Update offers whatever is newest then.
        if (!m_ocupado) {
            m_ultimoTentado = quadro->serial;
            m_entrada = std::move(*quadro);
            m_geracaoEntrada = m_geracao;
            m_ocupado = true;
            ++m_tentativas;
            m_cv.notify_all();
        }
    }
    m_ultimoUpdate = Relogio::now();

    // A code of another format ends nothing: the scan goes on with the next frame.
    if (!daVez || !lido || lido->format != "QR_CODE" || !escaneando())
        return;
    // Decoding stops before the callback, which may destroy this reader:
    // nothing here is touched after it.
    AoLer callback = std::move(m_aoLer);
    // A moved-from std::function has unspecified content, so it is emptied explicitly for
    // escaneando to turn false.
    m_aoLer = {};
    ++m_geracao;
    std::string tipo = lido->format, texto = lido->text;
    callback(tipo, texto);
}

// ---------------------------------------------------------------- LeitorQRCode
AULA_CONTROLLER(LeitorQRCode);

void LeitorQRCode::describe(engine::ControllerBuilder<LeitorQRCode>& b)
{
    b.field("Image", &LeitorQRCode::Image).field("Audio", &LeitorQRCode::Audio).field("TextHeader", &LeitorQRCode::TextHeader);
    b.list("MsgSemCamera", &LeitorQRCode::MsgSemCamera);
    b.op("ClickStart", &LeitorQRCode::ClickStart).op("ClickStop", &LeitorQRCode::ClickStop).op("ClickBack", &LeitorQRCode::ClickBack);
}

void LeitorQRCode::on_awake()
{
    auto& e = engine::Engine::current();
    auto& s = e.services();
    // Both services are needed. Without them there is no reader and temCamera stays false; it is
    // also false when the reader exists but the camera does not start.
    if (s.camera && s.qr) {
        leitorCamera.p = std::make_unique<LeitorCamera>(*s.camera, *s.qr);
        leitorCamera.p->onReady = [this](const LeitorCamera::Pronta& p) { Pronto(p); };
        leitorCamera.p->onFrame = [this](std::shared_ptr<engine::Image> img) { MostraQuadro(std::move(img)); };
        temCamera = leitorCamera.p->Start();
    }
    for (auto& m : MsgSemCamera)
        if (engine::Node* n = m.get())
            n->set_shown(false);
    start(tempoUpdate());
    start(tempoInicio());
}

void LeitorQRCode::Pronto(const LeitorCamera::Pronta& p)
{
    engine::Node* n = Image.get();
    if (!n || p.largura <= 0)
        return;
    auto& r = n->rect();
    r.rotation = p.rotacao;
    r.scale = p.escala;
    // The picture keeps the camera's proportions at the element's width.
    float largura = n->world_rect().w > 0 && n->world_scale() > 0 ? n->world_rect().w / n->world_scale() : r.size.x;
    // With an element 600 wide on screen at scale 2 the local width is 300, and a 640x480 camera
    // gives a height of 225.
    r.size.y = largura * static_cast<float>(p.altura) / static_cast<float>(p.largura);
    if (auto* pic = n->get<engine::Picture>())
        pic->set_color({ 255, 255, 255, 255 });
}

void LeitorQRCode::MostraQuadro(std::shared_ptr<engine::Image> img)
{
    if (engine::Node* n = Image.get())
        if (auto* pic = n->get<engine::Picture>())
            pic->set_image(std::move(img));
}

engine::Task<> LeitorQRCode::tempoUpdate()
{
    // From the next frame on: the screen is laid out by then.
    co_await engine::next_frame();
    auto& e = engine::Engine::current();
    double antes = e.time();
    // The reader is fetched anew on each pass because a read or ClickBack destroys it; the loop
    // then ends by itself.
    while (LeitorCamera* l = leitor()) {
        double agora = e.time();
        l->Update(agora - antes);
        antes = agora;
        co_await engine::next_frame();
    }
}

engine::Task<> LeitorQRCode::tempoInicio()
{
    co_await engine::wait_seconds(k_tempoInicio);
    ClickStart();
    if (!temCamera)
        SemCamera();
}

// Without a camera the picture would stay empty for ever: the screen says
// so and turns to the typing panel.
void LeitorQRCode::SemCamera()
{
    ControleInfos::Debug("Sem camera: painel de digitar");
    for (auto& m : MsgSemCamera)
        if (engine::Node* n = m.get())
            n->set_shown(true);
    // Searched from the root, since the panels need not be below this node.
    if (auto* paineis = node()->root()->get_in_children<QRCode>())
        paineis->MostraDigitar();
}

void LeitorQRCode::ClickStart()
{
    LeitorCamera* l = leitor();
    if (!l) {
        ControleInfos::Debug("Camera nao encontrada");
        return;
    }
    l->Scan([this](const std::string& tipo, const std::string& texto) { AoLer(tipo, texto); });
}

void LeitorQRCode::ClickStop()
{
    LeitorCamera* l = leitor();
    if (!l) {
        ControleInfos::Debug("No valid camera - Click Stop");
        return;
    }
    l->Stop();
}

void LeitorQRCode::ClickBack()
{
    // The empty callback means that nothing follows once the reader is gone.
    start(StopCamera({}));
}

engine::Task<> LeitorQRCode::StopCamera(std::function<void()> callback)
{
    // Unbound before the reader goes, so that Pronto and MostraQuadro find no picture to change.
    Image = {};
    // The destructor joins the worker, so this can block until a decode in hand is finished.
    leitorCamera.p.reset();
    co_await engine::wait_seconds(k_tempoStopCamera);
    if (callback)
        callback();
}

void LeitorQRCode::AoLer(const std::string& tipo, const std::string& texto)
{
    ControleInfos::Debug("QR Code lido (" + tipo + "): " + texto);
    if (LeitorCamera* l = leitor())
        l->Stop();
    // The student hears and feels the read before anything else happens.
    if (engine::Node* n = Audio.get())
        if (auto* som = n->get<engine::SoundPlayer>())
            som->play();
    if (auto* device = engine::Engine::current().services().device)
        device->vibrate();
    // The code is copied into the callback: `texto` refers to a local of Update, which is gone by
    // the time the wait in StopCamera ends.
    start(StopCamera([this, codigo = texto] {
        start(ControleInfos::VerificarCodigoOnline(codigo, true));
    }));
}

}   // namespace app
