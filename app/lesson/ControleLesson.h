// The running lesson's process-wide state and the per-book score store.
//
// Sections: score records · lesson state · score store · media
//
// Book code verification fills the lesson state just before the lesson
// screen opens; the lesson controller and the activity types read it. The
// score store of the book IdLivro lives in StrSaveScore and under the
// preference key "SaveScore_" + IdLivro; every change is written at once.
#pragma once

#include "app/lesson/Portao.h"
#include "engine/Services.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// ---------------------------------------------------------------- score records
struct InfoQuestionScoreRodada {
    std::string StrRodada;
    int32_t StatusRodada { 0 };   // 0 not answered, 1 wrong, 2 right
    int32_t IdRodada { 0 };       // field 9 of the question's record
    friend bool operator==(const InfoQuestionScoreRodada&, const InfoQuestionScoreRodada&) = default;
};

struct InfoLessonScoreRodada {
    std::string StrLesson;
    std::vector<InfoQuestionScoreRodada> ListaQuestion;
    friend bool operator==(const InfoLessonScoreRodada&, const InfoLessonScoreRodada&) = default;
};

struct InfoLessonScore {
    std::string Livro;
    std::vector<InfoLessonScoreRodada> ListaRodada;
    friend bool operator==(const InfoLessonScore&, const InfoLessonScore&) = default;
};

// The stored root (ControleLesson::Save).
struct SaveScore {
    std::vector<InfoLessonScore> ListaLivros;
    friend bool operator==(const SaveScore&, const SaveScore&) = default;
};

class ControleLesson {
public:
    using Save = SaveScore;

    // ------------------------------------------------------------ lesson state
    static inline Portao PodeClicar;                                 // the input gate
    static inline std::string NomeJogo;                              // "TipoJogo_" + type
    static inline std::vector<std::string> ListaConteudoAtividade;   // the lesson's records
    static inline std::string TituloAtividade;
    static inline std::string StrLivro;
    static inline std::string IdLivro;
    static inline std::string StrLesson;
    static inline bool Espanhol { false };
    // The question recorded last (empty until one is): its server id and "S" or "N".
    static inline std::string IDRodada;
    static inline std::string StatusRodada;
    static inline Save StrSaveScore;

    // The start-up values (a new run, or a test).
    static void ValoresIniciais();

    // ------------------------------------------------------------ score store
    static std::string ChaveSave();   // "SaveScore_" + IdLivro
    // StrSaveScore becomes the store of IdLivro; a missing value gives an
    // empty store, written at once, and so does one that is not JSON at
    // all, once kept aside (ControleInfos::GuardaIlegivel).
    static void LoadSave();
    static void SaveData();
    // Appends the entry of the book IdLivro holding `lista`, and saves.
    static void SalvarLista(std::vector<InfoLessonScoreRodada> lista);
    // Records question `Rodada` (the index of its record in
    // ListaConteudoAtividade) as `Status` (2 right, 1 wrong): sets IDRodada
    // from the record's question id and StatusRodada, marks the lesson's
    // stored question of that id (one the store lacks, such as a question
    // the server added later, is added), and saves. False, with nothing
    // changed, when there is no such record or it has no question id.
    static bool SalvarStatusQuestao(int32_t Rodada, int32_t Status);

    static std::string SerializaSave(const Save&);
    // Read by member name, as ControleInfos::LeSave: defaults for missing or
    // mistyped members (named in `padroes`; Livro takes `livroPadrao`).
    static std::optional<Save> LeSave(std::string_view texto, std::string* padroes = nullptr,
        const std::string& livroPadrao = {});

    // ------------------------------------------------------------ media
    // One file of the book's media folder: StrLivro's folder, then
    // "/Audios/" + base name + ".mp3", or "/Imagens/" + base name + ".jpg" or
    // ".png". Start them on the panel that wants the file: the callback runs
    // once, with the decoded file or none, unless the panel is gone first.
    using RecebeAudio = std::function<void(std::shared_ptr<engine::AudioClip>)>;
    using RecebeImagem = std::function<void(std::shared_ptr<engine::Image>)>;
    static engine::Task<> DownloadAudio(std::string strAudio, RecebeAudio audio);
    static engine::Task<> DownloadImagem(std::string strImg, RecebeImagem imagem);
    static engine::Task<> DownloadImagemPNG(std::string strImg, RecebeImagem imagem);
    // The file's address. The book name and the base name are each encoded
    // as one path segment, so no character in them can reach another folder.
    static std::string UrlMidia(std::string_view pasta, std::string_view nome, std::string_view extensao);
};

}   // namespace app
