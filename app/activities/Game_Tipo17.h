// Activity type 17: fill the blanks with pieces. Each question shows its
// picture, its text with a blank for every '_', and one piece for each
// answer item in random order. Pieces are dragged (or tapped, then the
// answer place tapped) onto the answer place; with several blanks a right
// piece turns green, stays, and writes itself into its blanks, and the
// question is answered when every blank is filled. A question without
// blanks takes one piece: the first answer item. On the question base: the
// pictures are its media, a question lays out the pieces and settles them.
//
// Sections: records · bound fields · rules · operations · steps · own state
#pragma once

#include "app/activities/AtividadeQuestao.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// ---------------------------------------------------------------- records
struct InfoGameTipo17 {
    std::string Pergunta;                     // '_' marks a blank; "-" means no text
    std::vector<std::string> ListaResposta;   // item k fills blank k; item 0 answers a question without blanks
    std::string RespostaCompleta;             // aligned character by character with Pergunta
    std::shared_ptr<engine::Image> Imagem;
};

struct InfoRespTipo17 {
    std::string StrResp;
    bool Acertou { false };
    const std::string& GetStrResp() const { return StrResp; }
    bool GetAcertou() const { return Acertou; }
    void SetAcertou(bool a) { Acertou = a; }
};

class Game_Tipo17 : public AtividadeQuestao<Game_Tipo17, InfoGameTipo17> {
public:
    static void describe(engine::ControllerBuilder<Game_Tipo17>& b);

    // ------------------------------------------------------------ bound fields
    engine::NodeRef CampoPergunta;
    engine::NodeRef BoxBotoes;   // grid of the pieces, on only while they are placed
    engine::NodeRef ModeloBtn;   // piece template; its drop calls TestarAcerto with the piece
    engine::NodeRef Img;

    static constexpr float k_alturaCelula = 114;
    static constexpr float k_larguraLetra = 180;
    static constexpr float k_larguraPalavra = 400;

    // ------------------------------------------------------------ rules
    // Code points of a UTF-8 text, one text each (a stray byte is one).
    static std::vector<std::string> Caracteres(std::string_view texto);
    // One entry per '_' of the question, expecting item k; none for "-".
    static std::vector<InfoRespTipo17> Espacos(const std::string& pergunta, const std::vector<std::string>& itens);
    // Pieces of this question are letters: every piece is shorter than
    // 2 characters (3 during a redo). Any longer piece makes wide cells.
    static bool ModoLetra(const std::vector<std::string>& itens, bool review);
    // Marks the open entries that `peca` fills; how many it filled.
    static int MarcaEspacos(std::vector<InfoRespTipo17>& espacos, const std::string& peca);
    // Writes `peca` into every still open blank of `celulas` (the question
    // text, one cell per character) whose character in the complete text
    // starts like the piece. Never reads past the complete text; an empty
    // piece writes nothing.
    static void EscrevePeca(std::vector<std::string>& celulas, const std::string& peca, const std::vector<std::string>& completa);

    // ------------------------------------------------------------ operations
    void TestarAcerto(engine::Node* peca);

    // For tests and scripts.
    int QuantidadeResposta() const { return quantidadeResposta; }
    int ContAcerto() const { return contAcerto; }
    bool Letra() const { return letra; }

protected:
    // ------------------------------------------------------------ steps
    bool TemMidia() const override { return true; }
    engine::Task<bool> BaixaMidia() override;
    void MostraQuestao(const InfoGameTipo17& q) override;

private:
    void mostraTexto();

    // ------------------------------------------------------------ own state
    std::vector<InfoRespTipo17> listaResp;
    std::vector<std::string> celulas;   // the question text as shown
    int quantidadeResposta { 0 };
    int contAcerto { 0 };
    bool letra { false };
};

}   // namespace app
