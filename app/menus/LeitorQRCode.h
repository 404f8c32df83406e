// The QR reader screen's camera side: LeitorCamera (the camera service with
// a QR decoder on a worker thread) and LeitorQRCode, the screen component
// that shows the camera picture and hands the first code read to book code
// verification.
//
// Sections: LeitorCamera · LeitorQRCode
//
// Decoding never runs on the main thread: the newest camera frame is handed
// to the reader's own worker while it is idle, and the worker's answer is
// taken back on the main thread in Update, once per frame.
#pragma once

#include "engine/Design.h"
#include "engine/Services.h"
#include "engine/Task.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace app {

// ---------------------------------------------------------------- LeitorCamera
class LeitorCamera {
public:
    // What the camera reports once its picture is there: its size in pixels,
    // the rotation to apply (degrees, clockwise) and the scale (mirroring).
    struct Pronta {
        int largura { 0 };
        int altura { 0 };
        float rotacao { 0 };
        engine::Vec2 escala { 1, 1 };
    };
    using AoLer = std::function<void(const std::string& tipo, const std::string& texto)>;

    LeitorCamera(engine::Camera& camera, engine::QrDecoder& decodificador);
    // Stops the worker (waiting for a decode in hand) and the camera.
    ~LeitorCamera();
    LeitorCamera(const LeitorCamera&) = delete;
    LeitorCamera& operator=(const LeitorCamera&) = delete;

    // False when the camera has no picture source (no device, no file).
    bool Start();
    // Decodes frames until a QR code is read; `callback` then runs once, in
    // Update, after decoding has stopped.
    void Scan(AoLer callback);
    // Stops decoding; the camera picture goes on.
    void Stop();
    bool escaneando() const { return static_cast<bool>(m_aoLer); }
    // Once per frame, on the main thread: the newest picture, a frame for
    // the worker, the worker's answer. `dt` is the frame's clock time: while
    // a decode is in hand the frame lasts at least that long in real time,
    // so a virtual clock never runs ahead of the decoder.
    void Update(double dt);

    std::function<void(const Pronta&)> onReady;                    // once
    std::function<void(std::shared_ptr<engine::Image>)> onFrame;   // every new picture

    // Frames handed to the decoder so far.
    uint64_t tentativas() const { return m_tentativas; }
    // Blocks until the worker has no frame in hand (tests).
    void AguardaOcioso();

private:
    void Trabalha();

    engine::Camera& m_camera;
    engine::QrDecoder& m_decodificador;
    AoLer m_aoLer;
    bool m_pronta { false };
    uint64_t m_ultimoQuadro { 0 };    // serial of the picture shown last
    uint64_t m_ultimoTentado { 0 };   // serial of the frame decoded last in this scan
    uint64_t m_tentativas { 0 };
    uint64_t m_geracao { 0 };   // grows with every Scan and Stop
    std::chrono::steady_clock::time_point m_ultimoUpdate;

    // Shared with the worker, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::optional<engine::Frame> m_entrada;
    uint64_t m_geracaoEntrada { 0 };
    bool m_ocupado { false };
    bool m_temSaida { false };
    std::optional<engine::QrResult> m_saida;
    uint64_t m_geracaoSaida { 0 };
    bool m_parar { false };
    std::thread m_worker;   // last: it starts once everything above exists
};

// ---------------------------------------------------------------- LeitorQRCode
class LeitorQRCode : public engine::Controller<LeitorQRCode> {
public:
    static void describe(engine::ControllerBuilder<LeitorQRCode>& b);

    // Bound with the screen.
    engine::NodeRef Image;   // Picture showing the camera
    engine::NodeRef Audio;   // SoundPlayer with the confirmation sound
    engine::NodeRef TextHeader;
    std::vector<engine::NodeRef> MsgSemCamera;   // shown when there is no camera

    static constexpr double k_tempoInicio = 1.0;
    static constexpr double k_tempoStopCamera = 0.1;

    void ClickStart();
    void ClickStop();
    void ClickBack();
    // Drops the picture, destroys the reader, waits 0.1 s, then `callback`.
    engine::Task<> StopCamera(std::function<void()> callback);

    // The reader, none once destroyed (or without a camera service).
    LeitorCamera* leitor() const { return leitorCamera.p.get(); }
    bool TemCamera() const { return temCamera; }

    void on_awake() override;
    void on_destroy() override { leitorCamera.p.reset(); }

private:
    // A copy of the component (a design template) starts without a reader.
    struct Posse {
        std::unique_ptr<LeitorCamera> p;
        Posse() = default;
        Posse(const Posse&) { }
        Posse& operator=(const Posse&) { return *this; }
    };

    void Pronto(const LeitorCamera::Pronta& p);
    void MostraQuadro(std::shared_ptr<engine::Image> img);
    void AoLer(const std::string& tipo, const std::string& texto);
    engine::Task<> tempoInicio();
    engine::Task<> tempoUpdate();
    void SemCamera();

    Posse leitorCamera;
    bool temCamera { false };
};

}   // namespace app
