// Simple animations of a screen object, set with the screen: scale,
// anchored position, rotation and opacity, each after its own delay and with
// its own easing, started every time the component's object is shown; and a
// step-by-step picture fill started from outside.
//
// Each animation is a timed task of the component's object that stops when
// the object is hidden; what it handed to the engine's tweens runs on.
//
// Settings records in a design, e.g.
//   "escala": {"ativo": true, "destino": [1, 1, 1], "tempo": 0.3, "tipo": "OutBack"}
// Keys: ativo, doEstadoAtual (default true), inicio, destino, tempo, espera,
// and per record tipo, clip/temSom (escala), DestroiGO (posicao),
// imagemRaw (varAlpha). Vectors are [x, y] or [x, y, z]; rotations are
// three angles of which the third turns the object in the screen plane.
#pragma once

#include "engine/Design.h"
#include "engine/Task.h"
#include "engine/Tweens.h"

#include <array>
#include <string>

namespace app {

class LumeTween : public engine::Controller<LumeTween> {
public:
    using Vec3 = std::array<float, 3>;

    struct Escala {
        bool ativo { false };
        bool doEstadoAtual { true };
        Vec3 inicio { 1, 1, 1 };
        Vec3 destino { 1, 1, 1 };
        double tempo { 0 };
        double espera { 0 };
        engine::Ease tipo { engine::Ease::Linear };
        std::string clip;   // sound file under assets/; none: audioS's own sound
        bool temSom { false };
    };
    struct Posicao {
        bool ativo { false };
        bool doEstadoAtual { true };
        Vec3 inicio {};
        Vec3 destino {};
        double tempo { 0 };
        double espera { 0 };
        engine::Ease tipo { engine::Ease::Linear };
        bool DestroiGO { false };
    };
    struct Rotacao {
        bool ativo { false };
        bool doEstadoAtual { true };
        Vec3 inicio {};
        Vec3 destino {};
        double tempo { 0 };
        double espera { 0 };
        engine::Ease tipo { engine::Ease::Linear };
    };
    struct Alphapublic {
        bool ativo { false };
        bool doEstadoAtual { true };
        float inicio { 0 };
        float destino { 1 };
        double tempo { 0 };
        double espera { 0 };
        bool imagemRaw { false };   // the whole object fades: kept for the designs' sake
    };
    struct Fill {
        bool ativo { false };
        bool doEstadoAtual { true };
        float inicio { 0 };
        float destino { 1 };   // not used by the fill
        double tempo { 0 };    // the step
        double espera { 0 };
    };

    static void describe(engine::ControllerBuilder<LumeTween>&);

    engine::NodeRef go;
    Escala escala;
    Posicao posicao;
    Rotacao rotacao;
    Alphapublic varAlpha;
    Fill preencherFill;
    engine::NodeRef audioS;

    void on_shown() override;

    // Each starts its animation as a task of the component's object.
    void fun_escala();
    void fun_posicao();
    void fun_rotacao();
    void fun_alpha(bool ocultarObj);
    void fun_fill();

private:
    engine::Node* alvo();
    void inicia(engine::Task<> t);
    engine::Task<> tarefaEscala();
    engine::Task<> tarefaPosicao();
    engine::Task<> tarefaRotacao();
    engine::Task<> tarefaAlpha(bool ocultarObj);
    engine::Task<> tarefaFill();
};

}   // namespace app
