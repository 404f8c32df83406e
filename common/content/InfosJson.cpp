/*
 * Turns the JSON text of a book into a checked structure, or into one error message that says
 * where the first problem is. The text is parsed, the book's own keys are read, and then each
 * activity is read and checked in turn. The helpers report a problem by throwing Quebra with the
 * key and the reason; LerInfosJson catches it and adds the file name and the activity. A book is
 * returned whole or not at all. CamposQuestao later flattens one question of such a book into a
 * list of fields, relying on the counts checked during reading.
 */
#include "common/content/InfosJson.h"

#include "common/content/RegrasTipo.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace aula::content {

namespace {

using nlohmann::json;

// Thrown only inside this file; the public functions turn it into a result.
struct Quebra {
    // May carry indexes, as in Respostas[2][0], to point at a single item.
    std::string chave;
    std::string motivo;
};

// Lets the file write a value as a string or as a number: "12", 12 and 12.0 all give "12".
// Booleans, null, arrays and objects are refused.
std::string escalar(const json& v, const std::string& chave)
{
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned())
        return v.dump();
    if (v.is_number_float()) {
        // Range first: casting a double beyond long long is undefined (1e75).
        double d = v.get<double>();
        // The bounds lie just inside the range of long long. 12.0 passes and becomes "12"; 12.5
        // and 1e75 fall through to the JSON spelling.
        if (d > -9.2e18 && d < 9.2e18 && d == std::trunc(d))
            return std::to_string(static_cast<long long>(d));
        return v.dump();
    }
    throw Quebra { chave, "expected a string or a number" };
}

// The record travels '#'-separated, records are joined by "$$", and the
// payload is cut out of an HTML page after the label marker and up to '<'
// (and '^'): none of these may appear inside a value, or the record arrives
// split or cut.
constexpr const char* k_marcador = "\"Label1\">";

// extras lists further characters that are forbidden only where this value travels; chave is used
// only for the message.
void semSeparadores(const std::string& valor, const std::string& chave, std::string_view extras = {})
{
    for (char c : std::string_view("#<^")) {
        if (valor.find(c) != std::string::npos)
            throw Quebra { chave, std::string("contains '") + c + "', which would break the record" };
    }
    for (char c : extras) {
        if (valor.find(c) != std::string::npos)
            throw Quebra { chave, std::string("contains '") + c + "', which would break the reply" };
    }
    // A single '$' is allowed; only the pair joins records.
    if (valor.find("$$") != std::string::npos)
        throw Quebra { chave, "contains \"$$\", which would split the record" };
    if (valor.find(k_marcador) != std::string::npos)
        throw Quebra { chave, std::string("contains ") + k_marcador + ", the reply marker, which would cut the reply" };
}

// The parser's reason without its own "[json.exception...] parse error at ...: " prefix.
std::string MotivoJson(const json::parse_error& e)
{
    std::string m = e.what();
    if (auto p = m.find(": ", m.find("parse error")); p != std::string::npos)
        m = m.substr(p + 2);
    return m;
}

// Digits only, with no sign. The limit of nine digits keeps std::stoi from overflowing: 999999999
// still fits a 32-bit int.
bool inteiro(const std::string& s)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The reference points into obj, so the parsed document must outlive it.
const json& campo(const json& obj, const char* chave)
{
    auto it = obj.find(chave);
    if (it == obj.end())
        throw Quebra { chave, "missing" };
    return *it;
}

std::string texto(const json& obj, const char* chave)
{
    return escalar(campo(obj, chave), chave);
}

// An empty array is accepted here and gives an empty list; whether that is allowed is up to the
// caller.
std::vector<std::string> lista(const json& obj, const char* chave)
{
    const json& v = campo(obj, chave);
    if (!v.is_array())
        throw Quebra { chave, "expected an array of strings" };
    std::vector<std::string> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::string nome = std::string(chave) + "[" + std::to_string(i) + "]";
        out.push_back(escalar(v[i], nome));
        semSeparadores(out.back(), nome);
    }
    return out;
}

// Reads all the plain keys before checking their contents, so a missing key is reported ahead of a
// bad value. The first problem ends the reading.
LessonJson lerLesson(const json& obj)
{
    if (!obj.is_object())
        throw Quebra { "Lessons", "expected an object" };
    LessonJson l;
    l.Lesson = texto(obj, "Lesson");
    l.Tipo = texto(obj, "Tipo");
    l.NumeroLesson = texto(obj, "NumeroLesson");
    l.Codigo_str = texto(obj, "Codigo_str");
    l.Codigo_num = texto(obj, "Codigo_num");
    l.Titulo = texto(obj, "Titulo");
    l.Audio = texto(obj, "Audio");
    l.Imagem = texto(obj, "Imagem");
    l.Timer = texto(obj, "Timer");

    semSeparadores(l.Lesson, "Lesson");
    semSeparadores(l.Titulo, "Titulo");
    semSeparadores(l.Audio, "Audio");
    // inteiro must come first: std::stoi throws its own exception on text such as "abc", which the
    // handler for Quebra wouldn't catch.
    if (!inteiro(l.Tipo) || std::stoi(l.Tipo) < 1 || std::stoi(l.Tipo) > 27)
        throw Quebra { "Tipo", "expected an activity type from 1 to 27, got \"" + l.Tipo + "\"" };
    if (!inteiro(l.NumeroLesson))
        throw Quebra { "NumeroLesson", "expected a whole number, got \"" + l.NumeroLesson + "\"" };
    // The key must be present even when its value is empty, since texto refuses a missing key.
    if (!l.Imagem.empty() && !inteiro(l.Imagem))
        throw Quebra { "Imagem", "expected a whole number or empty, got \"" + l.Imagem + "\"" };
    if (!l.Timer.empty() && !inteiro(l.Timer))
        throw Quebra { "Timer", "expected a whole number or empty, got \"" + l.Timer + "\"" };
    for (const char* chave : { "Codigo_str", "Codigo_num" }) {
        // Character 7 is the first one after "Codigo_": 's' for Codigo_str, 'n' for Codigo_num.
        const std::string& v = chave[7] == 's' ? l.Codigo_str : l.Codigo_num;
        if (v.empty())
            throw Quebra { chave, "empty" };
        // Codes travel in a query value and come back inside the code data.
        semSeparadores(v, chave, "*|");
    }

    l.Perguntas = lista(obj, "Perguntas");
    l.Completa = lista(obj, "Completa");
    const json& resp = campo(obj, "Respostas");
    if (!resp.is_array())
        throw Quebra { "Respostas", "expected an array of arrays of strings" };
    // Entry k holds the items that belong to question k; nome carries the index into any message.
    for (std::size_t k = 0; k < resp.size(); ++k) {
        std::string nome = "Respostas[" + std::to_string(k) + "]";
        if (!resp[k].is_array())
            throw Quebra { nome, "expected an array of strings" };
        InfoResp r;
        for (std::size_t i = 0; i < resp[k].size(); ++i) {
            std::string item = nome + "[" + std::to_string(i) + "]";
            r.Resp.push_back(escalar(resp[k][i], item));
            // Items are joined with '|', so one inside an item would split it.
            semSeparadores(r.Resp.back(), item, "|");
        }
        l.Respostas.push_back(std::move(r));
    }

    if (l.Perguntas.empty())
        throw Quebra { "Perguntas", "an activity needs at least one question" };
    // Question k uses entry k of Respostas and Completa, so neither may be shorter than Perguntas.
    // With 3 questions, 2 entries are refused and 4 are accepted.
    if (l.Respostas.size() < l.Perguntas.size())
        throw Quebra { "Respostas", "has " + std::to_string(l.Respostas.size()) + " entries for " + std::to_string(l.Perguntas.size()) + " questions" };
    if (l.Completa.size() < l.Perguntas.size())
        throw Quebra { "Completa", "has " + std::to_string(l.Completa.size()) + " entries for " + std::to_string(l.Perguntas.size()) + " questions" };
    // Runs last, when the type is known to be from 1 to 27 and every question has its entries.
    if (auto q = ChecaRegrasTipo(l))
        throw Quebra { q->chave, q->motivo };
    return l;
}

}   // namespace

std::string PosicaoNoTexto(std::string_view texto, std::size_t byte)
{
    // nlohmann counts from 1 and points just past the offending byte.
    std::size_t fim = std::min(texto.size(), byte > 0 ? byte - 1 : 0);
    std::size_t linha = 1, coluna = 1;
    for (std::size_t i = 0; i < fim; ++i) {
        if (texto[i] == '\n') {
            ++linha;
            coluna = 1;
        } else if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) are skipped, so an accented letter stored in two
            // bytes moves the column by one.
            ++coluna;
        }
    }
    return "at line " + std::to_string(linha) + ", column " + std::to_string(coluna);
}

// Problems in the content come back in erro, with nomeArquivo in front; ok is set only after every
// check has passed.
LeituraConteudo LerInfosJson(std::string_view texto, const std::string& nomeArquivo)
{
    LeituraConteudo r;
    json raiz;
    try {
        raiz = json::parse(texto);
    } catch (const json::parse_error& e) {
        r.erro = nomeArquivo + ": not valid JSON " + PosicaoNoTexto(texto, e.byte) + ": " + MotivoJson(e);
        return r;
    } catch (const json::exception& e) {
        // A number too large for any type (406) is not a parse error.
        r.erro = nomeArquivo + ": not valid JSON: " + e.what();
        return r;
    }
    if (!raiz.is_object()) {
        r.erro = nomeArquivo + ": expected a JSON object at the top";
        return r;
    }

    // Declared outside the try block so that the handler can tell which activity was being read.
    std::size_t atual = 0;
    bool emAtividade = false;
    try {
        r.info.Livro = escalar(campo(raiz, "Livro"), "Livro");
        // The book name stands in the book list ('*' and '|') and in the
        // user record's book entries ('#' and '|').
        semSeparadores(r.info.Livro, "Livro", "*|");
        if (r.info.Livro.empty())
            throw Quebra { "Livro", "empty" };
        r.info.ID = escalar(campo(raiz, "ID"), "ID");
        semSeparadores(r.info.ID, "ID", "*|");
        if (r.info.ID.empty())
            throw Quebra { "ID", "empty" };
        const json& lessons = campo(raiz, "Lessons");
        if (!lessons.is_array())
            throw Quebra { "Lessons", "expected an array of objects" };

        // Map each code to the index of the activity that has it. They are separate, so a
        // Codigo_str may equal another activity's Codigo_num.
        std::map<std::string, std::size_t> vistoStr, vistoNum;
        emAtividade = true;
        for (atual = 0; atual < lessons.size(); ++atual) {
            LessonJson l = lerLesson(lessons[atual]);
            if (auto it = vistoStr.find(l.Codigo_str); it != vistoStr.end())
                throw Quebra { "Codigo_str", "\"" + l.Codigo_str + "\" is also the code of activity " + std::to_string(it->second) };
            if (auto it = vistoNum.find(l.Codigo_num); it != vistoNum.end())
                throw Quebra { "Codigo_num", "\"" + l.Codigo_num + "\" is also the code of activity " + std::to_string(it->second) };
            // Must come before the move below, which takes the strings out of l.
            vistoStr[l.Codigo_str] = atual;
            vistoNum[l.Codigo_num] = atual;
            r.info.ListaLesson.push_back(std::move(l));
        }
        // Cleared before the check for an empty list, or the handler would index an activity that
        // doesn't exist.
        emAtividade = false;
        if (r.info.ListaLesson.empty())
            throw Quebra { "Lessons", "the book has no activities" };
    } catch (const Quebra& q) {
        std::ostringstream m;
        m << nomeArquivo << ": ";
        if (emAtividade) {
            m << "activity " << atual;
            const json& l = raiz["Lessons"][atual];
            // The value is taken straight from the JSON, as the activity wasn't fully read. The
            // index counts from 0, and a code written as a number is left out of the message.
            if (l.is_object() && l.contains("Codigo_str") && l["Codigo_str"].is_string())
                m << " (Codigo_str \"" << l["Codigo_str"].get<std::string>() << "\")";
            m << ": ";
        }
        m << "key \"" << q.chave << "\": " << q.motivo;
        // Drops the activities read so far, so a caller never gets half a book.
        r.info = {};
        r.erro = m.str();
        return r;
    }
    r.ok = true;
    return r;
}

LeituraConteudo LerArquivoInfosJson(const std::filesystem::path& arquivo)
{
    // Binary mode keeps the bytes as they are on disk, so the parser's offsets match the file.
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) {
        LeituraConteudo r;
        r.erro = arquivo.string() + ": cannot be read";
        return r;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return LerInfosJson(s.str(), arquivo.string());
}

// a and k count from 0; an index out of range makes at() throw std::out_of_range. For a book that
// was read successfully, any k below the number of questions is valid.
std::vector<std::string> CamposQuestao(const InfosJson& info, std::size_t a, std::size_t k)
{
    const LessonJson& l = info.ListaLesson.at(a);
    std::string respostas;
    const auto& itens = l.Respostas.at(k).Resp;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        // The bar goes before every item but the first: a, b, c give "a|b|c", and no items give an
        // empty string.
        if (i)
            respostas += '|';
        respostas += itens[i];
    }
    // The order of the nine fields matters, since they carry no names; the question's text stands
    // both third and fifth.
    return { info.ID, l.NumeroLesson, l.Perguntas.at(k), respostas, l.Perguntas.at(k),
        l.Completa.at(k), l.Audio, l.Imagem, l.Timer };
}

}   // namespace aula::content
