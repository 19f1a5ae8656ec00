// The built-in fixed-width files "TXT - 218 Posições" (at least 218
// characters a line; series and invoice from the receiving order) and
// "TXT - 251 Posições" (exactly 251 characters a line). One box per line,
// lines counted from 1.
#include <string>

#include "fileimport/ImportaArquivoLayout.h"
#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace fileimport {
namespace {

const char* const kTaraZerada = "Soma de Tara Embalagem com Tara Total ficando zerada";

// The zeros text has to be as wide as the trimmed field: "000" against "00000" counts as informed.
bool Ausente(const std::string& aparado, const char* zeros) { return aparado.empty() || aparado == zeros; }

// One not-informed check: writes the row when the trimmed field is empty or
// the zeros given; returns the trimmed field when it is informed.
std::optional<std::string> Informado(ImportacaoArquivo& imp, const LinhaArquivo& linha, int coluna, int largura,
                                     const char* zeros, const char* posicao, const char* mensagem) {
  const std::string valor = linha.Aparado(coluna, largura);
  // The informed text goes back to the caller, which can then run the box or product check on
  // exactly the value that passed here.
  if (!Ausente(valor, zeros)) return valor;
  imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), posicao, valor, mensagem);
  return std::nullopt;
}

// A structure error: its row, the same text in an error box, and a silent abort.
[[noreturn]] void FalhaEstrutura(ImportacaoArquivo& imp, const LinhaArquivo& linha, const char* posicao,
                                 const char* texto) {
  // The row is written before the abort so that the list of inconsistencies still names the line
  // afterwards; Executa empties that list when a run starts, not when it fails.
  imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), posicao, "", texto);
  imp.Avisos().erro("Erro", texto);
  throw core::EAbort();
}

// The content pass carries the two weights from line to line in members. The insert pass does not
// use them and reads the weights from its own line, because by then the members hold what the end
// of the file left in them.
class ImportaArquivoTxt218 : public LeitorArquivo {
 public:
  std::string Extensao() const override { return ".TXT"; }

  // There is no upper limit here: characters after column 218 are accepted and not looked at. The
  // first short line ends the import.
  void VerificaEstrutura(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    if (linha.Tamanho() < 218)
      FalhaEstrutura(imp, linha, "1 a 218", "Não possui a quantidade mínima de caracteres necessários.");
  }

  void VerificaConteudo(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    // The box is looked up just when it is informed, so blank boxes are not reported as duplicates
    // of one another.
    if (auto caixa = Informado(imp, linha, 5, 10, "0000000000", "5 a 14",
                               "Código de Barras (Número da Caixa) não informado"))
      imp.VerificaCaixa(linha, *caixa, "5 a 14");
    Informado(imp, linha, 173, 8, "00000000", "173 a 180", "Data de Fabricação (Produção) não informada");
    if (auto produto = Informado(imp, linha, 48, 5, "00000", "48 a 52", "Código do Produto não informado"))
      imp.VerificaProduto(linha, *produto, "48 a 52");
    Informado(imp, linha, 158, 5, "00000", "158 a 162", "Peso Líquido não informado");
    Informado(imp, linha, 168, 5, "00000", "168 a 172", "Peso Bruto não informado");

    // Net above gross; a weight not read keeps the previous line's value.
    const std::string liquido = linha.Aparado(158, 5), bruto = linha.Aparado(168, 5);
    // A net weight of "00000" counts as not informed and leaves liquido_ as it was. A text of
    // "10200" becomes 10.2.
    if (!Ausente(liquido, "00000")) liquido_ = Gramas(imp, linha, liquido, "158 a 162") / 1000.0;
    // Zeros do count as a gross weight read: "00000" sets bruto_ to 0, and a net weight above 0
    // then exceeds it.
    if (!bruto.empty()) bruto_ = Gramas(imp, linha, bruto, "168 a 172") / 1000.0;
    // Net 10.2 with gross 10.5 passes, and so do equal weights; 10.6 with 10.5 is recorded. While
    // both are 0 there is nothing to compare.
    if ((liquido_ > 0 || bruto_ > 0) && liquido_ > bruto_)
      imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), "158 a 162 e 168 a 172", bruto,
                              "Peso Liquido maior que o Peso Bruto");

    Informado(imp, linha, 181, 8, "00000000", "181 a 188", "Data Validade não informada");
  }

  void InsereItem(ImportacaoArquivo& imp, const LinhaArquivo& linha, int64_t idArquivo) override {
    const std::string produto = linha.Aparado(48, 5);
    // The position text is there for the conversion error, which names the line and the columns
    // that could not be read.
    const double liquido = imp.Numero(linha, 158, 5, "158 a 162") * 0.001;
    const double bruto = imp.Numero(linha, 168, 5, "168 a 172") * 0.001;
    // The file has no tare fields, so the tare is gross less net: 10.5 and 10.2 give about 0.3. It
    // goes in as external and as total tare with an internal tare of 0, which keeps the two parts
    // adding up to the total. The line number stands in as the weighing sequence, and each line
    // counts as one unit.
    imp.InsereCaixa(idArquivo,
                    {{"CODIGO_PRODUTO_ARQUIVO", core::Variant(produto)},
                     {"SEQUENCIAL_PRODUTO", core::Variant(imp.SequencialGravacao(linha, produto))},
                     {"SEQUENCIA_PESAGEM", core::Variant(static_cast<int64_t>(linha.numero))},
                     {"NUMERO_CAIXA", core::Variant(linha.Aparado(5, 10))},
                     {"DATA_PRODUCAO", core::Variant::FromDateTime(imp.Data(linha, 173, "173 a 180"))},
                     {"DATA_VALIDADE", core::Variant::FromDateTime(imp.Data(linha, 181, "181 a 188"))},
                     {"QUANTIDADE", core::Variant(1)},
                     {"PESO_BRUTO", core::Variant(bruto)},
                     {"PESO_LIQUIDO", core::Variant(liquido)},
                     {"TARA_INTERNA", core::Variant(0)},
                     {"TARA_EXTERNA", core::Variant(bruto - liquido)},
                     {"TARA_TOTAL", core::Variant(bruto - liquido)},
                     {"SERIE", core::Variant(imp.Lote().serie)},
                     {"NUMERO_DOCUMENTO", core::Variant(imp.Lote().documento)}});
  }

 private:
  // A weight in whole grams, decimal digits with an optional sign; anything
  // else (also a hexadecimal "$1F" or "0x1F") is the conversion error.
  static double Gramas(ImportacaoArquivo& imp, const LinhaArquivo& linha, const std::string& texto,
                       const char* posicao) {
    // Index of the first digit: 1 after a sign, otherwise 0. The size test below then rejects both
    // an empty text and a sign standing alone.
    const size_t digitos = !texto.empty() && (texto[0] == '+' || texto[0] == '-') ? 1 : 0;
    int64_t gramas = 0;
    // The digit test has to come before the conversion, which on its own would let the hexadecimal
    // forms through.
    if (texto.size() <= digitos || texto.find_first_not_of("0123456789", digitos) != std::string::npos ||
        !core::TryStrToInt64(texto, gramas))
      imp.FalhaConversao(linha, posicao, "'" + texto + "' is not a valid integer value");
    // Reached with a converted number only, since FalhaConversao throws.
    return static_cast<double>(gramas);
  }

  // In thousands of grams. Both start at 0, so a file whose first lines carry no weights raises no
  // net-above-gross row for them.
  double liquido_ = 0, bruto_ = 0;
};

// Holds no state of its own: what a check finds on one line does not influence the next, apart
// from the boxes and products remembered by ImportacaoArquivo.
class ImportaArquivoTxt251 : public LeitorArquivo {
 public:
  std::string Extensao() const override { return ".TXT"; }

  // Both a short and a long line end the import here, so the later passes can count on full cuts;
  // the last one used ends at column 203.
  void VerificaEstrutura(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    if (linha.Tamanho() < 251)
      FalhaEstrutura(imp, linha, "1 a 251", "Não possui a quantidade mínima de caracteres necessários.");
    if (linha.Tamanho() > 251)
      FalhaEstrutura(imp, linha, "1 a 251", "Excedeu a quantidade máxima de caracteres permitidos.");
  }

  void VerificaConteudo(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    // Leading zeros are removed before the duplicate check, so "0000001234" is looked up as
    // "1234". InsereItem stores the number with the same call; if one of the two changed alone,
    // boxes already imported would no longer be found. The false searches the batches of all
    // suppliers, and the last argument keeps the number as written in the file for the recorded
    // row.
    if (auto caixa = Informado(imp, linha, 179, 25, "000000000000", "179 a 203", "Número da Caixa não informado"))
      imp.VerificaCaixa(linha, RemoveZerosEsquerda(*caixa), "179 a 203", false, *caixa);
    Informado(imp, linha, 50, 8, "00000000", "50 a 57", "Data Produção não informado");
    if (auto produto = Informado(imp, linha, 34, 12, "000000000000", "34 a 45", "Código do Produto não informado"))
      imp.VerificaProduto(linha, *produto, "34 a 45");
    // Kept because the tare check below falls back on the net weight when it is informed.
    const bool liquido = Informado(imp, linha, 82, 6, "000000", "82 a 87", "Peso Líquido não informado").has_value();
    Informado(imp, linha, 138, 3, "000", "138 a 140", "Quantidade não informada ou deve ser maior do que ZERO");
    Informado(imp, linha, 58, 8, "00000000", "58 a 65", "Data Validade não informada");
    Informado(imp, linha, 7, 6, "000000", "7 a 12", "Número Documento não informado");
    Informado(imp, linha, 4, 3, "", "4 a 6", "Série Nota não informado");

    const char* posTara = "88 a 93 e 94 a 99";
    double tara = 0;
    // The tares are converted once at least one of them is informed. "000150" and "000050" give
    // 0.2.
    if (!Ausente(linha.Aparado(88, 6), "000000") || !Ausente(linha.Aparado(94, 6), "000000"))
      tara = (imp.Numero(linha, 88, 6, "88 a 93") + imp.Numero(linha, 94, 6, "94 a 99")) * 0.001;
    // With no tare, an informed net weight takes its place in this check, so zero tares are
    // recorded when the net weight is missing or zero as well. The value is dropped afterwards;
    // the insert reads the tares again.
    if (liquido && tara == 0) tara = imp.Numero(linha, 82, 6, "82 a 87") * 0.001;
    if (tara == 0)
      imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), posTara,
                              linha.Aparado(88, 6) + "e" + linha.Aparado(94, 6), kTaraZerada);
  }

  void InsereItem(ImportacaoArquivo& imp, const LinhaArquivo& linha, int64_t idArquivo) override {
    const std::string produto = linha.Aparado(34, 12);
    // Read once as whole thousandths and scaled below, so that the total is the sum of the same
    // two numbers that are stored as its parts.
    const double interna = imp.Numero(linha, 88, 6, "88 a 93"), externa = imp.Numero(linha, 94, 6, "94 a 99");
    // This layout fills no gross weight and no weighing sequence. The series and invoice come from
    // the line itself, not from the batch.
    imp.InsereCaixa(idArquivo,
                    {{"CODIGO_PRODUTO_ARQUIVO", core::Variant(produto)},
                     {"SEQUENCIAL_PRODUTO", core::Variant(imp.SequencialGravacao(linha, produto))},
                     {"NUMERO_CAIXA", core::Variant(RemoveZerosEsquerda(linha.Aparado(179, 25)))},
                     {"DATA_PRODUCAO", core::Variant::FromDateTime(imp.Data(linha, 50, "50 a 57"))},
                     {"DATA_VALIDADE", core::Variant::FromDateTime(imp.Data(linha, 58, "58 a 65"))},
                     {"QUANTIDADE", core::Variant(imp.Numero(linha, 138, 3, "138 a 140") * 0.001)},
                     {"PESO_LIQUIDO", core::Variant(imp.Numero(linha, 82, 6, "82 a 87") * 0.001)},
                     {"TARA_INTERNA", core::Variant(interna * 0.001)},
                     {"TARA_EXTERNA", core::Variant(externa * 0.001)},
                     {"TARA_TOTAL", core::Variant((interna + externa) * 0.001)},
                     {"SERIE", core::Variant(imp.Numero(linha, 4, 3, "4 a 6"))},
                     {"NUMERO_DOCUMENTO", core::Variant(imp.Numero(linha, 7, 6, "7 a 12"))}});
  }
};

}  // namespace
}  // namespace fileimport

// The numbers 2 and 3 must agree with those TipoLayout returns for the two built-in layouts. A new
// reader object is made per import, so the weights carried by the 218 reader start again at 0.
FILEIMPORT_LEITOR(2, [](int64_t) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoTxt218>();
})
FILEIMPORT_LEITOR(3, [](int64_t) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoTxt251>();
})
