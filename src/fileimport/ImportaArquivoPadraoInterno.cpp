// The built-in fixed-width delivery file ("Vostrale ERP"): one box per line,
// 191 to 447 characters; lines of exactly 376 characters carry a slaughter
// date, lines of exactly 447 the slaughter block, and lines reaching column
// 333 may carry a pallet block. It is also the reader of last resort.
#include <string>

#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"

namespace fileimport {
namespace {

// The trimmed field must equal the zeros text in full: "000" checked against "000000" still counts
// as informed. With an empty zeros text, only a blank field is missing.
bool Ausente(const std::string& aparado, const char* zeros) { return aparado.empty() || aparado == zeros; }

// Nothing parsed by the checks is carried to the insert, which cuts the fields out of the line
// again, so a changed position has to be changed in both VerificaConteudo and InsereItem. The
// state kept between lines is the last supplier, species and age text seen by the content pass.
class ImportaArquivoPadraoInterno : public LeitorArquivo {
 public:
  std::string Extensao() const override { return ".TXT"; }

  // A line of 190 characters stops the whole import at once, because later cuts would miss their
  // fields. One of 448 is only recorded: the other lines are still checked, and the file is
  // refused after the content pass.
  void VerificaEstrutura(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    if (linha.Tamanho() < 191) {
      const std::string texto = "Não possui a quantidade mínima de caracteres necessários.";
      imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), "1 a 206", "", texto);
      imp.Avisos().erro("Erro", texto);
      throw core::EAbort();
    }
    if (linha.Tamanho() > 447)
      imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), "1 a 447", "",
                              "Não possui a quantidade máxima de caracteres permitidos.");
  }

  void VerificaConteudo(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    // Yields whether the field is informed together with its trimmed text, so a caller can chain a
    // further check on the same value. The position text serves the recorded row and plays no part
    // in the cut.
    auto falta = [&](int coluna, int largura, const char* zeros, const char* posicao, const char* mensagem) {
      const std::string valor = linha.Aparado(coluna, largura);
      const bool ausente = Ausente(valor, zeros);
      if (ausente) imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), posicao, valor, mensagem);
      return std::make_pair(!ausente, valor);
    };
    // The duplicate check is limited to informed numbers. Without that, two lines with a blank box
    // would also be reported as one box imported twice.
    if (auto [ok, caixa] = falta(182, 25, "0000000000", "182 a 206", "Número da Caixa não informado"); ok)
      imp.VerificaCaixa(linha, caixa, "182 a 206");
    falta(53, 8, "00000000", "53 a 60", "Data Produção não informado");
    if (auto [ok, produto] = falta(37, 12, "000000000000", "37 a 48", "Código do Produto não informado"); ok)
      imp.VerificaProduto(linha, produto, "37 a 48");
    falta(85, 6, "000000", "85 a 90", "Peso Líquido não informado");
    falta(175, 6, "000000", "175 a 180", "Quantidade não informada ou deve ser maior do que ZERO");
    falta(61, 8, "00000000", "61 a 68", "Data Validade não informada");
    falta(7, 9, "000000000", "7 a 15", "Número Documento não informado");
    // The empty zeros text lets a series of "000" pass; a blank one is recorded.
    falta(4, 3, "", "4 a 6", "Série Nota não informado");

    const char* posTara = "91 a 96 e 97 a 102";
    // Weights come in thousandths: "000150" and "000050" add up to 200, which gives 0.2.
    double tara = (imp.Numero(linha, 91, 6, posTara) + imp.Numero(linha, 97, 6, posTara)) * 0.001;
    // With both tare fields at zero, gross less net is tried instead: 10500 and 10200 give 10.5 -
    // 10.2, about 0.3. This value serves the check and is not stored.
    if (tara == 0)
      tara = imp.Numero(linha, 150, 6, "150 a 155") * 0.001 - imp.Numero(linha, 85, 6, "85 a 90") * 0.001;
    // Gross and net with identical text mean a box without tare, which is accepted. The comparison
    // is on text, so "010200" against "10200" is recorded although both are the same number.
    if (tara == 0 && linha.Aparado(150, 6) != linha.Aparado(85, 6))
      imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), posTara,
                              linha.Aparado(91, 6) + "e" + linha.Aparado(97, 6),
                              "Soma de Tara Embalagem com Tara Total ficando zerada");

    // The cuts below reach column 447, so they are made on a line of exactly that length. A longer
    // one has already been recorded by the structure pass.
    if (linha.Tamanho() != 447) return;
    falta(377, 1, "0", "377", "Banda não informada");
    falta(378, 4, "0000", "378 a 381", "Sequência de Abate não informada");
    falta(382, 8, "00000000", "382 a 389", "Data de Abate não informada");
    falta(390, 9, "000000000", "390 a 398", "Id Espécie Animal não informado");
    falta(399, 1, "0", "399 a 399", "Sexo não informado");
    falta(400, 9, "000000000", "400 a 408", "Idade do Animal não informada");
    falta(409, 16, "0000000000000000", "409 a 424", "D.I.A. do Animal não informado");
    falta(425, 9, "000000000", "425 a 433", "ID Registro Abate não informado");
    falta(434, 14, "00000000000000", "434 a 447", "CNPJ do Fornecedor não informado");

    const std::string cnpj = linha.Texto(434, 14);
    const char* sufixo = " em Fornecedor Integração - Ex_F_FornecedorIntegracao - Trelomar.Dll";
    // A run of lines from one supplier costs one query, and an unknown supplier is recorded once,
    // on the first line of the run.
    if (cnpj != cnpj_) {
      cnpj_ = cnpj;
      auto r = imp.Sessao().Execute(
          "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL "
          "  FROM KAVRO_VEN.FORNECEDOR_INTEGRACAO FI, KAVRO_MAT.FORNECEDOR F "
          " WHERE FI.CNPJ = F.CGC AND F.CGC = :CNPJ",
          {{"CNPJ", core::Variant(cnpj)}});
      if (r.rows.empty())
        imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), "434 a 447", linha.Aparado(434, 14),
                                std::string("Fornecedor não localizado") + sufixo);
    }
    const std::string especie = linha.Texto(390, 9);
    if (especie != especie_) {
      especie_ = especie;
      // The species has to be mapped for the supplier of this same line, so the query takes both
      // the CNPJ and the number at 390 to 398. The age query further down is built the same way on
      // its own mapping table.
      auto r = imp.Sessao().Execute(
          "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL "
          "  FROM KAVRO_VEN.FORNECEDOR_INTEGRACAO FI, KAVRO_MAT.FORNECEDOR F, KAVRO_PEC.ESPECIE_GADO_INTEGRA EI "
          " WHERE FI.CNPJ = F.CGC AND EI.ID_FORNECEDOR_INTEGRACAO = FI.ID_FORNECEDOR_INTEGRACAO "
          "   AND F.CGC = :CNPJ AND EI.ID_ESPECIE_GADO_ORIGEM = :ID_ESPECIE_GADO_ORIGEM",
          {{"CNPJ", core::Variant(cnpj)},
           {"ID_ESPECIE_GADO_ORIGEM", core::Variant(imp.Numero(linha, 390, 9, "390 a 398"))}});
      if (r.rows.empty())
        imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), "390 a 398", linha.Aparado(390, 9),
                                std::string("Espécie não parametrizada") + sufixo);
    }
    const std::string idade = linha.Texto(400, 9);
    if (idade != idade_) {
      idade_ = idade;
      auto r = imp.Sessao().Execute(
          "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL "
          "  FROM KAVRO_VEN.FORNECEDOR_INTEGRACAO FI, KAVRO_MAT.FORNECEDOR F, KAVRO_PEC.IDADE_INTEGRA EI "
          " WHERE FI.CNPJ = F.CGC AND EI.ID_FORNECEDOR_INTEGRACAO = FI.ID_FORNECEDOR_INTEGRACAO "
          "   AND F.CGC = :CNPJ AND EI.ID_IDADE_ORIGEM = :ID_IDADE_ORIGEM",
          {{"CNPJ", core::Variant(cnpj)}, {"ID_IDADE_ORIGEM", core::Variant(imp.Numero(linha, 400, 9, "400 a 408"))}});
      if (r.rows.empty())
        imp.GravaInconsistencia(0, linha.numero, imp.NomeArquivo(), "400 a 408", linha.Aparado(400, 9),
                                std::string("Idade  não parametrizada") + sufixo);
    }
  }

  // The content pass has already looked this product up, so SequencialGravacao finds it in the
  // cache and sends no further query.
  void InsereItem(ImportacaoArquivo& imp, const LinhaArquivo& linha, int64_t idArquivo) override {
    const std::string produto = linha.Aparado(37, 12);
    const int64_t sequencial = imp.SequencialGravacao(linha, produto);
    auto numero = [&](int coluna, int largura, const char* posicao) {
      return core::Variant(imp.Numero(linha, coluna, largura, posicao));
    };
    // Scales a field in thousandths: "010500" is stored as 10.5.
    auto milesimos = [&](int coluna, int largura, const char* posicao) {
      return core::Variant(imp.Numero(linha, coluna, largura, posicao) * 0.001);
    };
    // FromDateTime marks the value as a date, and InsereCaixa relies on that mark to bind it with
    // the Date type.
    auto data = [&](int coluna, const char* posicao) {
      return core::Variant::FromDateTime(imp.Data(linha, coluna, posicao));
    };
    std::vector<std::pair<const char*, core::Variant>> c;
    // The fullest line gives 15 common columns, 9 of slaughter and 5 of pallet, 29 in all, so the
    // list does not have to grow.
    c.reserve(32);
    c.emplace_back("CODIGO_PRODUTO_ARQUIVO", core::Variant(produto));
    c.emplace_back("SEQUENCIAL_PRODUTO", core::Variant(sequencial));
    c.emplace_back("SEQUENCIA_PESAGEM", numero(19, 6, "19 a 24"));
    c.emplace_back("NUMERO_CAIXA", core::Variant(linha.Aparado(182, 25)));
    c.emplace_back("DATA_PRODUCAO", data(53, "53 a 60"));
    c.emplace_back("DATA_VALIDADE", data(61, "61 a 68"));
    c.emplace_back("QUANTIDADE", milesimos(175, 6, "175 a 180"));
    c.emplace_back("PESO_BRUTO", milesimos(150, 6, "150 a 155"));
    c.emplace_back("PESO_LIQUIDO", milesimos(85, 6, "85 a 90"));
    c.emplace_back("TARA_INTERNA", milesimos(91, 6, "91 a 96"));
    c.emplace_back("TARA_EXTERNA", milesimos(97, 6, "97 a 102"));
    c.emplace_back("TARA_TOTAL", core::Variant((imp.Numero(linha, 91, 6, "91 a 96") +
                                                imp.Numero(linha, 97, 6, "97 a 102")) *
                                               0.001));
    c.emplace_back("SERIE", numero(4, 3, "4 a 6"));
    c.emplace_back("NUMERO_DOCUMENTO", numero(7, 9, "7 a 15"));
    c.emplace_back("CODIGO_SIF", core::Variant(linha.Aparado(329, 4)));
    if (linha.Tamanho() == 447) {
      c.emplace_back("BANDA", numero(377, 1, "377"));
      c.emplace_back("SEQUENCIA_ABATE", numero(378, 4, "378 a 381"));
      c.emplace_back("DATA_ABATE", data(382, "382 a 389"));
      c.emplace_back("ID_ESPECIE", numero(390, 9, "390 a 398"));
      c.emplace_back("SEXO", core::Variant(linha.Aparado(399, 1)));
      c.emplace_back("ID_IDADE", numero(400, 9, "400 a 408"));
      c.emplace_back("DIA", core::Variant(linha.Aparado(409, 16)));
      c.emplace_back("ID_REGISTRO_ABATE", numero(425, 9, "425 a 433"));
      c.emplace_back("CNPJ_FORNECEDOR", core::Variant(linha.Aparado(434, 14)));
    }
    // Texto gives an empty cut when the line ends before column 333, so a short line has no
    // pallet, just as one filled with 20 zeros has none.
    const std::string pallet = linha.Texto(333, 20);
    if (!pallet.empty() && pallet != "00000000000000000000") {
      c.emplace_back("ID_PALLET", numero(333, 20, "333 a 352"));
      struct Tara {
        int coluna;
        const char* nome;
        const char* posicao;
      };
      for (const Tara& t : {Tara{353, "TARA_PALLET", "353 a 358"}, Tara{359, "TARA_RACK", "359 a 364"},
                            Tara{365, "TARA_STRECH", "365 a 370"}, Tara{371, "TARA_CANTONEIRA", "371 a 376"}}) {
        // A tare the line does not reach, or one of zeros, is left out of the insert altogether.
        // The column list can therefore differ from line to line, and InsereCaixa then builds a
        // new statement.
        const std::string v = linha.Texto(t.coluna, 6);
        if (!v.empty() && v != "000000") c.emplace_back(t.nome, numero(t.coluna, 6, t.posicao));
      }
    }
    // The lengths 376 and 447 exclude each other, so DATA_ABATE cannot enter the same insert
    // twice.
    if (linha.Tamanho() == 376 && linha.Aparado(321, 8) != "00000000")
      c.emplace_back("DATA_ABATE", data(321, "321 a 328"));
    // The columns are handed over by move, and c must not be read after this call.
    imp.InsereCaixa(idArquivo, std::move(c));
  }

 private:
  // "X" is one character long, while the cuts compared with it have 14 or 9, so the first
  // slaughter line runs all three queries.
  std::string cnpj_ = "X", especie_ = "X", idade_ = "X";
};

}  // namespace
}  // namespace fileimport

// Number 0 is also what TipoLayout answers for a layout it does not find or whose format it does
// not know. The layout id is ignored because the positions are fixed in the code.
FILEIMPORT_LEITOR(0, [](int64_t) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoPadraoInterno>();
})
