// The content tool: reads one book's content file and writes every question
// to the debug log as the values of its activity record, one question every
// 0.1 s, ending with "GRAVOU TUDO". No screen of the app opens it; the app
// starts on its screen when run with --tool gravarbd.
#pragma once

#include "common/content/InfosJson.h"
#include "engine/Design.h"
#include "engine/Task.h"

#include <cstddef>
#include <string>

namespace app {

class GravarBD : public engine::Controller<GravarBD> {
public:
    static void describe(engine::ControllerBuilder<GravarBD>& b);

    // The content file the next opening reads; main fills it in.
    static inline std::string ArquivoConteudo;
    // The default: the app's data folder + "/StreamingAssets/Vortano3.json".
    static std::string ArquivoPadrao(const std::string& pastaDados);
    static constexpr double k_intervalo = 0.1;   // seconds per question

    // Staging command address, kept for a future storing command; nothing is sent.
    std::string urlHomolog;
    aula::content::InfosJson info;
    std::size_t contLesson { 0 };
    std::size_t contRodada { 0 };

    // Screen parts (all optional: the tool runs without them).
    engine::NodeRef TxtLivro;
    engine::NodeRef TxtProgresso;
    engine::NodeRef Barra;         // a Picture whose fill follows the questions emitted
    engine::NodeRef TxtRegistro;   // the last record emitted

    void on_awake() override;
    void on_start() override;

private:
    engine::Task<> Gravar();
    // One "WARNING: " line per text that would end in "…" at 720x1280.
    void AvisaTextos();
    void EmiteQuestao();
    void MostraProgresso();
    void MostraTexto(const engine::NodeRef& alvo, const std::string& texto);

    std::size_t m_total { 0 };
    std::size_t m_emitidas { 0 };
};

}   // namespace app
