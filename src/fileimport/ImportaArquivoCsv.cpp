// The built-in ";" file "CSV" (".CSV"): one box per line, exactly ten fields
// and no header line; lines counted from 0. Numbers are read as written with
// the system's decimal separator, not scaled.
#include <string>

#include "fileimport/ImportaArquivoLayout.h"
#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace fileimport {
namespace {

// Keeps no state of its own between the passes: the checks and the insert each cut their fields
// out of the line's bytes again, so a column index means the same field in both and must be
// changed in both.
class ImportaArquivoCsv : public LeitorArquivo {
 public:
  std::string Extensao() const override { return ".CSV"; }

  // Exactly nine ";" pass, whatever stands between them; quotes are not treated specially, so a
  // ";" inside a text counts too. Any other count records one row, shows the box and raises
  // EAbort.
  void VerificaEstrutura(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    int delimitadores = 0;
    for (char ch : linha.bytes) delimitadores += ch == ';';
    std::string linhaGrid, caixa;
    if (delimitadores == 0) {
      linhaGrid = " Layout fora do Padrão. Náo encontrado Delimitador \";\" ";
      caixa = "Layout fora do Padrão. Náo encontrado Delimitador \";\" ";
    } else if (delimitadores < 9) {
      caixa = "Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (9)";
      linhaGrid = " " + caixa + " ";
    } else if (delimitadores >= 10) {
      caixa = "Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (9) ";
      linhaGrid = " " + caixa;
    } else {
      return;
    }
    imp.GravaInconsistencia(0, linha.numero - 1, imp.NomeArquivo(), "Padrão", "", linhaGrid);
    imp.Avisos().erro("Erro", caixa);
    throw core::EAbort();
  }

  void VerificaConteudo(ImportacaoArquivo& imp, const LinhaArquivo& linhaArquivo) override {
    // The line number is lowered once here, so the rows and the conversion errors below all count
    // from 0.
    const LinhaArquivo linha{linhaArquivo.numero - 1, linhaArquivo.bytes};
    // Gives the trimmed field, or records a row and gives nullopt when it is empty or equals the
    // column's zero text. The comparison is between texts, not numbers: in column 4 "000000"
    // counts as missing.
    auto informado = [&](int coluna, const char* zeros, const char* posicao, const char* mensagem) {
      const std::string valor = Aparado(linha, coluna);
      const bool ok = !valor.empty() && valor != zeros;
      if (!ok) imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), posicao, valor, mensagem);
      return ok ? std::optional<std::string>(valor) : std::nullopt;
    };
    // The lookup runs only on a number that is present, so a missing one yields just the row
    // above.
    if (auto caixa = informado(0, "0000000000", "Número Caixa", "Número da Caixa não informado"))
      imp.VerificaCaixa(linha, *caixa, "Número Caixa");
    if (auto produto = informado(1, "000000000000", "Cód. Produto", "Código do Produto não informado"))
      imp.VerificaProduto(linha, *produto, "Cód. Produto");
    // From here on only presence matters and the result is dropped; the dates are first converted
    // in InsereItem.
    informado(2, "00000000", "Data Produção", "Data Produção não informado");
    informado(3, "00000000", "Data Validade", "Data Validade não informada");
    informado(4, "000000", "Peso Líquido", "Peso Líquido não informado");
    informado(7, "000000", "Peso Bruto", "Peso Bruto não informado");
    informado(8, "000000", "Quantidade Peças", "Quantidade não informada ou deve ser maior do que ZERO");

    // The tares are read as numbers; a zero sum follows the rule of the
    // built-in fixed-width file: gross minus net, then the texts compared.
    double tara = Numero(imp, linha, 5, "Emb. Primária") + Numero(imp, linha, 6, "Emb. Secundária");
    // This fallback serves the check alone: with tares 0, gross 12 and net 10 it gives 2 and
    // nothing is recorded, yet InsereItem still stores a TARA_TOTAL of 0.
    if (tara == 0) tara = Numero(imp, linha, 7, "Peso Bruto") - Numero(imp, linha, 4, "Peso Líquido");
    // Still zero here means the weights read as equal numbers, so only their spelling can differ:
    // with a decimal comma, "10,50" against "10,5" is recorded, "10,5" against "10,5" is not.
    if (tara == 0 && Aparado(linha, 7) != Aparado(linha, 4))
      imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), "Emb. Primária e Emb. Secundária",
                              Aparado(linha, 5) + "e" + Aparado(linha, 6),
                              "Soma de Tara Embalagem com Tara Total ficando zerada");
  }

  void InsereItem(ImportacaoArquivo& imp, const LinhaArquivo& linhaArquivo, int64_t idArquivo) override {
    const LinhaArquivo linha{linhaArquivo.numero - 1, linhaArquivo.bytes};
    const std::string produto = Aparado(linha, 1);
    const int64_t sequencial = imp.SequencialGravacao(linha, produto);
    // Converted ahead of the list because each tare is stored by itself and again in the sum.
    const double interna = Numero(imp, linha, 5, "Emb. Primária"), externa = Numero(imp, linha, 6, "Emb. Secundária");
    // The list is built before the call, so a field that fails to convert raises before
    // InsereCaixa is entered for this box.
    imp.InsereCaixa(idArquivo,
                    {{"NUMERO_CAIXA", core::Variant(Aparado(linha, 0))},
                     {"CODIGO_PRODUTO_ARQUIVO", core::Variant(produto)},
                     {"SEQUENCIAL_PRODUTO", core::Variant(sequencial)},
                     {"DATA_PRODUCAO", core::Variant::FromDateTime(Data(imp, linha, 2, "Data Produção"))},
                     {"DATA_VALIDADE", core::Variant::FromDateTime(Data(imp, linha, 3, "Data Validade"))},
                     {"PESO_LIQUIDO", core::Variant(Numero(imp, linha, 4, "Peso Líquido"))},
                     {"TARA_INTERNA", core::Variant(interna)},
                     {"TARA_EXTERNA", core::Variant(externa)},
                     {"TARA_TOTAL", core::Variant(interna + externa)},
                     {"PESO_BRUTO", core::Variant(Numero(imp, linha, 7, "Peso Bruto"))},
                     {"QUANTIDADE", core::Variant(Numero(imp, linha, 8, "Quantidade Peças"))},
                     {"CODIGO_SIF", core::Variant(Aparado(linha, 9))}});
  }

 private:
  // Cut first, converted after: CampoCsv works on the file's bytes, and only the wanted field is
  // turned into UTF-8.
  static std::string Campo(const LinhaArquivo& linha, int coluna) {
    return core::Cp1252ToUtf8(CampoCsv(coluna, linha.bytes));
  }
  static std::string Aparado(const LinhaArquivo& linha, int coluna) { return core::Trim(Campo(linha, coluna)); }

  // Nothing is returned after the catch, so this relies on FalhaConversao raising and never coming
  // back.
  static double Numero(ImportacaoArquivo& imp, const LinhaArquivo& linha, int coluna, const char* posicao) {
    try {
      return core::StrToFloat(Aparado(linha, coluna));
    } catch (const core::Exception& e) {
      imp.FalhaConversao(linha, posicao, e.what());
    }
  }

  // The date as written, untrimmed: characters 1-2, "/", 3-4 trimmed, "/", 5-8 trimmed.
  static core::TDateTime Data(ImportacaoArquivo& imp, const LinhaArquivo& linha, int coluna, const char* posicao) {
    // The field is wrapped as a line of its own, so position 1 is its first character, while the
    // number kept from the real line still places an error.
    const std::string campo = CampoCsv(coluna, linha.bytes);
    const LinhaArquivo texto{linha.numero, campo};
    return imp.Data(texto, 1, posicao);
  }
};

}  // namespace
}  // namespace fileimport

// The layout id is ignored, as the columns are fixed in the class.
FILEIMPORT_LEITOR(1, [](int64_t) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoCsv>();
})
