// The uploads waiting for the school server ("registraAtvQR" per question,
// "trabalho_aluno" per activity). Each is written to the device first, under
// the preference key "FilaEnvio" and flushed, and only then sent; it leaves
// the queue once the server has replied. Offline or on a failure it stays,
// and the queue is tried again, oldest first, after a growing wait and after
// every restart.
//
// Sections: stored entry · queue · stored form · own state
//
// At least once: a reply lost on the way back leaves the entry queued, so
// the server may get that request twice. An entry holds the command and its
// values as they were when the question or activity ended, never an address
// (the server in use builds it when sending) and never a password.
//
// The sender runs on a node of its own, so it goes on across screen changes.
// Debug lines all begin with "FILA ENVIO ": "guardado" (queued), "enviado"
// (the server replied), "mantido" (kept for a later try), "recusado" (the
// server refused it for good), "ilegivel" (a stored text moved aside).
#pragma once

#include "engine/Services.h"
#include "engine/Task.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// ---------------------------------------------------------------- stored entry
struct EnvioPendente {
    int64_t Id { 0 };   // grows by one per upload, across restarts
    std::string Comando;
    std::vector<std::pair<std::string, std::string>> Parametros;   // in command order
    friend bool operator==(const EnvioPendente&, const EnvioPendente&) = default;
};

struct SaveFilaEnvio {
    int64_t Proximo { 1 };
    std::vector<EnvioPendente> Envios;
    friend bool operator==(const SaveFilaEnvio&, const SaveFilaEnvio&) = default;
};

class FilaEnvio {
public:
    static inline const std::string k_chave = "FilaEnvio";
    static constexpr double k_esperaInicial = 2.0;
    static constexpr double k_esperaMaxima = 60.0;

    // ------------------------------------------------------------ queue
    // Stores the upload (flushed) and starts the sender.
    static void Guarda(std::string comando, std::vector<std::pair<std::string, std::string>> parametros);
    // Starts the sender unless it is already sending; one waiting between
    // two tries tries again now.
    static void Envia();
    static size_t Quantidade();
    static const std::vector<EnvioPendente>& Pendentes();
    // "1 resultado aguardando envio", "N resultados aguardando envio".
    static std::string TextoAguardando(size_t n);
    // Forgets what was read (a new run, or a test); the store keeps it.
    static void ValoresIniciais();

    // ------------------------------------------------------------ stored form
    static std::string Serializa(const SaveFilaEnvio&);
    // What the text holds; `ilegiveis` gets every part that could not be
    // read (the whole text when nothing could).
    static SaveFilaEnvio Le(std::string_view texto, std::vector<std::string>& ilegiveis);

private:
    static SaveFilaEnvio& Fila();
    static void Grava();
    static engine::Task<> tempoEnvia();
    // Whether the reply settles the entry (sent or refused); logs the command's lines.
    static bool Resolvido(const EnvioPendente& envio, const engine::HttpReply& r, const std::string& url, std::string& motivo);

    // ------------------------------------------------------------ own state
    static inline std::optional<SaveFilaEnvio> s_fila;
    // Set by the sender's frame while it lives (cleared when it is destroyed).
    static inline bool s_enviando { false };
    static inline bool s_esperando { false };
    struct Vez;
};

}   // namespace app
