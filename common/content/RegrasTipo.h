#pragma once
// The rules each activity type sets its records (content/README.md, "Rules
// of each type"): how many answers a question takes, which answers a fixed
// panel can show, what the type reads from "Imagem" and "Timer". A record
// that breaks them would leave a question the student cannot answer.

#include "common/content/InfosJson.h"

#include <optional>
#include <string>

namespace aula::content {

struct QuebraRegra {
    std::string chave;   // e.g. "Respostas[2]"
    std::string motivo;
};

// The first broken rule of an activity, or none.
std::optional<QuebraRegra> ChecaRegrasTipo(const LessonJson& l);

}   // namespace aula::content
