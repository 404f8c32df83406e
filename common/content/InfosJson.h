#pragma once
// Reader of the lesson content file: one JSON file per book, shared by the
// stand-in school server and the app's content tool. Every scalar is read as
// text; a file that breaks the format is refused with a message naming the
// file, the activity and the key, so nothing half-read is ever served.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aula::content {

struct InfoResp {
    std::vector<std::string> Resp;
};

struct LessonJson {
    std::string Lesson;
    std::string Tipo;
    std::string NumeroLesson;
    std::string Codigo_str;
    std::string Codigo_num;
    std::string Titulo;
    std::string Audio;
    std::string Imagem;
    std::string Timer;
    std::vector<std::string> Perguntas;
    std::vector<std::string> Completa;
    std::vector<InfoResp> Respostas;
};

struct InfosJson {
    std::string Livro;
    std::string ID;
    std::vector<LessonJson> ListaLesson;
};

// Outcome of reading one content file. On failure `erro` reads like
// `books/12.json: activity 3 (Codigo_str "12A3"): key "Perguntas": ...`.
struct LeituraConteudo {
    bool ok { false };
    InfosJson info;
    std::string erro;
};

// "at line L, column C" of the last character the JSON parser read (its
// byte count, from 1), where it found the file broken; columns count code
// points.
std::string PosicaoNoTexto(std::string_view texto, std::size_t byte);

LeituraConteudo LerInfosJson(std::string_view texto, const std::string& nomeArquivo);
LeituraConteudo LerArquivoInfosJson(const std::filesystem::path& arquivo);

// Fields 0 to 8 of the activity record of question k of activity a, in field
// order: book id, lesson number, question, answers joined with '|', redo title
// (the question again), complete answer, recording flag, picture count, timer.
std::vector<std::string> CamposQuestao(const InfosJson& info, std::size_t a, std::size_t k);

}   // namespace aula::content
