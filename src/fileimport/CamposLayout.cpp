/*
 * Turns a file layout stored in the database into field descriptors, and one field's text into the
 * value a box row holds. One name table, kNomes, feeds both the layout query and ColunaDoCampo, so
 * the two agree on which names are known and which column each fills. ConverteValorCampo chooses
 * the conversion by the descriptor's type and keeps the dates it has resolved for the life of the
 * converter. ValidaLinhaLayout takes the converted text as well as the text read, because the
 * not-informed test looks at the second and the lookups use the first.
 */
#include "fileimport/CamposLayout.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>

#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

namespace fileimport {

namespace {

// The readers' name map: a layout field name and the box column it fills
// (nullptr: read and dropped).
struct NomeCampo {
  const char* campoLayout;
  const char* campoTabela;
};
// Two layout names may fill the same column: TARA_EMBALAGEM and TARA_INTERNA both go to
// TARA_INTERNA, TARA_CAIXA and TARA_EXTERNA both to TARA_EXTERNA. Each layout name appears once,
// which keeps the join in SqlCamposLayout at one map row per layout field. The names are pasted
// between quotes into that statement, so none may hold an apostrophe.
constexpr NomeCampo kNomes[] = {
    {"NUMERO_CAIXA", "NUMERO_CAIXA"},
    {"CODIGO_PRODUTO", "CODIGO_PRODUTO_ARQUIVO"},
    {"PESO_BRUTO", "PESO_BRUTO"},
    {"PESO", "PESO_LIQUIDO"},
    {"TARA_CAIXA", "TARA_EXTERNA"},
    {"TARA_EMBALAGEM", "TARA_INTERNA"},
    {"TARA_TOTAL", "TARA_TOTAL"},
    {"DATA_PRODUCAO", "DATA_PRODUCAO"},
    {"DATA_VALIDADE", "DATA_VALIDADE"},
    {"CODIGO_SIF", "CODIGO_SIF"},
    {"ID_PALLET", "ID_PALLET"},
    {"DATA_ABATE", "DATA_ABATE"},
    {"NUMERO_DOCUMENTO", "NUMERO_DOCUMENTO"},
    {"SEXO", "SEXO"},
    {"SERIE_DOCUMENTO", "SERIE"},
    {"QTDE_PC_CX", "QUANTIDADE"},
    {"TARA_PALLET", "TARA_PALLET"},
    {"TARA_RACK", "TARA_RACK"},
    {"TARA_STRECH", "TARA_STRECH"},
    {"TARA_CANTONEIRA", "TARA_CANTONEIRA"},
    {"BANDA", "BANDA"},
    {"SEQUENCIA_ABATE", "SEQUENCIA_ABATE"},
    {"ID_ESPECIE_ANIMAL", "ID_ESPECIE"},
    {"ID_IDADE_ANIMAL", "ID_IDADE"},
    {"DIA", "DIA"},
    {"ID_REGISTRO_ABATE", "ID_REGISTRO_ABATE"},
    {"CNPJ_FORNECEDOR", "CNPJ_FORNECEDOR"},
    {"TARA_INTERNA", "TARA_INTERNA"},
    {"TARA_EXTERNA", "TARA_EXTERNA"},
    {"SEQUENCIAL_PEDIDO", nullptr},
    {"DESCRICAO", nullptr},
    {"CODIGO_RASTREABILIDADE", nullptr},
    {"CODIGO_FILIAL", nullptr},
    {"NUMERO_ITEM_DOCUMENTO", nullptr},
    {"REFERENCIA_PRODUTO", nullptr},
    {"DATA_CONGELAMENTO", nullptr},
    {"BRANCOS", nullptr},
    {"QUANTIDADE_DENTRO_EMBALAGEM", nullptr},
    {"QUANTIDADE_INTERNA_VOLUME", nullptr},
    {"TMV", nullptr},
    {"HORA_GERACAO_VOLUME", nullptr},
    {"FILIAL_SERIE_NUMERO_VOLUME", nullptr},
    {"UNIDADE_PRODUCAO", nullptr},
    {"DATA_EMBALAGEM", nullptr},
    {"ASTERISCOS", nullptr},
    {"CODIGO_BARRAS_REDUZIDO", nullptr},
    {"CODIGO_BARRAS_NORMAL", nullptr},
    {"SEQUENCIAL", nullptr},
    {"SITUACAO", nullptr},
    {"ZEROS", nullptr},
    {"TEXTO_FIXO", nullptr},
};
// A name added to or removed from the map stops the build until this count is changed too.
static_assert(std::size(kNomes) == 51);

// The statement: the name map as constant selects, joined to the layout's fields.
std::string SqlCamposLayout() {
  std::string fonte;
  for (const auto& n : kNomes) {
    if (!fonte.empty()) fonte += "         UNION ALL ";
    // A dropped name is still selected, with NULL as its column, so the join keeps its layout row
    // and the reader knows the field takes up room in the file.
    fonte += std::string("SELECT '") + n.campoLayout + "' CAMPO_LAYOUT, " +
             (n.campoTabela ? std::string("'") + n.campoTabela + "'" : std::string("NULL")) +
             " CAMPO_TABELA FROM Kavro.Dual\n";
  }
  // Q_CamposLayout reads these columns by position, so their order is part of the contract.
  // TAMANHO is the mask's length and QTDE_FIXO the length without separators: "999,999" gives 7
  // and 6. A mask with HH24 counts the characters of the time instead: "HH24:MI:SS" gives 8,
  // "HH24MISS" gives 6. QTD_CAMPO is above 1 when the layout repeats a field. A layout field whose
  // name is not in the map falls out of the join.
  return "SELECT C.CAMPO_LAYOUT, C.CAMPO_TABELA, LC.ORDEM, LC.FORMATO, "
         "       CASE WHEN INSTR(LC.FORMATO, 'HH24') > 0 AND INSTR(LC.FORMATO, ':') > 0 THEN 8 "
         "            WHEN INSTR(LC.FORMATO, 'HH24') > 0 THEN 6 "
         "            ELSE LENGTH(LC.FORMATO) END TAMANHO, "
         "       CASE WHEN INSTR(LC.FORMATO, 'HH24') > 0 AND INSTR(LC.FORMATO, ':') > 0 THEN 8 "
         "            WHEN INSTR(LC.FORMATO, 'HH24') > 0 THEN 6 "
         "            ELSE LENGTH(REPLACE(REPLACE(LC.FORMATO, ',', ''), '.', '')) END QTDE_FIXO, "
         "       CASE WHEN NVL(KAVRO.SO_CARACTER(LC.FORMATO), '0') IN ('.', ',') THEN 'REAL' "
         "            WHEN INSTR(NVL(KAVRO.SO_CARACTER(LC.FORMATO), '0'), 'Y') > 0 THEN 'DATA' "
         "            ELSE 'STRING' END TIPO_FORMATO, "
         "       (SELECT COUNT(*) FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS LC2 "
         "         WHERE LC2.ID_LAYOUT_ARQUIVO_EXP_REC = LC.ID_LAYOUT_ARQUIVO_EXP_REC "
         "           AND LC2.CAMPO = LC.CAMPO) QTD_CAMPO, "
         "       ER.FORMATO FORMATO_LAYOUT "
         "  FROM (" +
         fonte +
         "       ) C, KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS LC, KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC ER "
         " WHERE C.CAMPO_LAYOUT = LC.CAMPO "
         "   AND LC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT "
         "   AND ER.ID_LAYOUT_ARQUIVO_EXP_REC = LC.ID_LAYOUT_ARQUIVO_EXP_REC "
         " ORDER BY LC.ORDEM";
}

std::string Texto(const core::Variant& v) { return v.IsClear() ? std::string() : v.AsString(); }
// A Null cell, such as the length of an empty mask, reads as 0.
int Inteiro(const core::Variant& v) { return v.IsClear() ? 0 : static_cast<int>(v.AsInt64()); }

// A column's not-informed rule: its zero text, position and message; whether
// a value read as zero is also not informed, and what is then looked up.
enum class Consulta { Nenhuma, Caixa, Produto };
struct Checagem {
  const char* coluna;
  const char* zeros;
  const char* posicao;
  const char* erro;
  bool zeroAusente = false;
  Consulta consulta = Consulta::Nenhuma;
};
// A column without an entry here is not checked. The zero text is compared whole: a box number
// "000" is not the ten-zero text and counts as informed. A weight read as "0,000" does not match
// "000000" either, and is caught through zeroAusente and the caller's zero flag.
const Checagem kChecagens[] = {
    {.coluna = "NUMERO_CAIXA", .zeros = "0000000000", .posicao = "Número Caixa",
     .erro = "Número da Caixa não informado", .consulta = Consulta::Caixa},
    {.coluna = "CODIGO_PRODUTO_ARQUIVO", .zeros = "000000000000", .posicao = "Cód. Produto",
     .erro = "Código do Produto não informado", .consulta = Consulta::Produto},
    {.coluna = "DATA_PRODUCAO", .zeros = "00000000", .posicao = "Data Produção", .erro = "Data Produção não informado"},
    {.coluna = "DATA_VALIDADE", .zeros = "00000000", .posicao = "Data Validade", .erro = "Data Validade não informada"},
    {.coluna = "PESO_LIQUIDO", .zeros = "000000", .posicao = "Peso Líquido", .erro = "Peso Líquido não informado",
     .zeroAusente = true},
    {.coluna = "PESO_BRUTO", .zeros = "000000", .posicao = "Peso Bruto", .erro = "Peso Bruto não informado",
     .zeroAusente = true},
    {.coluna = "QUANTIDADE", .zeros = "000000", .posicao = "Quantidade Peças",
     .erro = "Quantidade não informada ou deve ser maior do que ZERO", .zeroAusente = true},
};

}  // namespace

// The result has two levels: nullopt for a name the map does not hold, and an optional holding
// nullptr for a known name that is dropped. The comparison is exact, case included.
std::optional<const char*> ColunaDoCampo(const std::string& campoLayout) {
  for (const auto& n : kNomes)
    if (campoLayout == n.campoLayout) return n.campoTabela;
  return std::nullopt;
}

std::vector<TCampoLayout> Q_CamposLayout(oradb::Session& sessao, int64_t idLayout) {
  // Built on the first call and reused, since the map is constant and only the layout id varies,
  // as a bind.
  static const std::string sql = SqlCamposLayout();
  oradb::Result r = sessao.Execute(sql, {{"ID_LAYOUT", core::Variant(idLayout)}});
  std::vector<TCampoLayout> campos;
  campos.reserve(r.rows.size());
  for (const auto& row : r.rows) {
    TCampoLayout c;
    c.CAMPO_LAYOUT = Texto(row[0]);
    // Looked up again by name instead of taken from row[1]: a pointer into the result's text would
    // dangle once r is gone, while the map's literal lasts as long as the program.
    c.CAMPO_TABELA = ColunaDoCampo(c.CAMPO_LAYOUT).value_or(nullptr);  // the map's own literal
    c.ORDEM = Inteiro(row[2]);
    c.FORMATO = Texto(row[3]);
    c.TAMANHO = Inteiro(row[4]);
    c.QTDE_FIXO = Inteiro(row[5]);
    c.TIPO_FORMATO = Texto(row[6]);
    c.QTD_CAMPO = Inteiro(row[7]);
    c.FORMATO_LAYOUT = Texto(row[8]);
    campos.push_back(std::move(c));
  }
  return campos;
}

double FatorMascara(const std::string& mascara) {
  const size_t sep = mascara.find_last_of(",.");
  if (sep == std::string::npos) return 1;
  // The last separator decides: "9.999,99" has 8 characters and its comma at index 5, so 8 - 5 - 1
  // = 2 and the factor is 0.01. The cast comes before the minus sign because negating an unsigned
  // size would wrap around.
  return std::pow(10.0, -static_cast<double>(mascara.size() - sep - 1));
}

std::string TextoNumero(double valor) {
  // The text printf's "%.15g" writes, without its cost.
  char buf[64];
  // to_chars ignores the locale and writes no terminator, so the string is built from its end
  // pointer. Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3". From 1e15 on the text takes
  // the exponent form, "1e+15".
  const auto fim = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::general, 15).ptr;
  std::string s(buf, fim);
  if (s == "-0") s = "0";
  return s;
}

bool NumeroPonto(const std::string& texto, double& numero) {
  // Both separators are set here so that the system's own decimal comma cannot change how the text
  // is read.
  static const core::FormatSettings fs = [] {
    core::FormatSettings f;
    f.DecimalSeparator = '.';
    f.ThousandSeparator = ',';
    return f;
  }();
  return core::TryStrToFloat(texto, numero, fs);
}

core::Variant ConversorCampos::ConverteValorCampo(const std::string& valor, const std::string& tipo,
                                                  const std::string& mascara) {
  if (tipo == "DATA") {
    // The mask belongs to the key: "01022024" is 1 February under DDMMYYYY and 2 January under
    // MMDDYYYY.
    const auto chave = std::make_pair(valor, mascara);
    if (auto it = datas_.find(chave); it != datas_.end()) return it->second;
    if (core::Trim(valor).empty()) throw core::EConvertError("'" + valor + "' não é uma data válida");
    oradb::Result r = sessao_.Execute(" SELECT TO_DATE(:VALOR,:MASCARA) FROM DUAL ",
                                      {{"VALOR", core::Variant(valor)}, {"MASCARA", core::Variant(mascara)}});
    const core::Variant data = r.rows.empty() ? core::Variant() : r.rows[0][0];
    if (data.IsClear()) throw core::EConvertError("'" + valor + "' não é uma data válida");
    const double dia = data.AsDateTime();
    // The fraction of the value is its time of day, so a date with 18:00 ends in .75 and is
    // refused.
    if (dia != std::floor(dia))
      throw core::EConvertError("'" + valor + "' não é uma data válida: a máscara " + mascara + " traz uma hora");
    const core::Variant resultado = core::Variant::FromDateTime(dia);
    // Reached only when every check has passed, so a refused text is never cached and fails again
    // on its next use.
    datas_.emplace(chave, resultado);
    return resultado;
  }
  // The factor is 0.01 whatever the mask's length: "12345" gives 123.45. This branch returns a
  // number, while the next one returns text.
  if (tipo == "REAL" && mascara.find('.') == std::string::npos)
    return core::Variant(core::StrToFloat(core::Trim(valor)) * 0.01);
  if (tipo == "REAL") {
    std::string s = valor;
    for (char& ch : s)
      if (ch == ',') ch = '.';
    return core::Variant(s);
  }
  return core::Variant(valor);
}

void ValidaLinhaLayout(ImportacaoArquivo& imp, int linha, const char* campoTabela, const std::string& valor,
                       const std::string& lido, bool zero) {
  if (!campoTabela) return;
  for (const auto& c : kChecagens) {
    // Comparing the first letter spares most strcmp calls, as this runs for each value of each
    // line.
    if (campoTabela[0] != c.coluna[0] || std::strcmp(campoTabela, c.coluna) != 0) continue;
    const std::string_view aparado = core::TrimView(lido);
    if (aparado.empty() || aparado == c.zeros || (zero && c.zeroAusente)) {
      // Returning here keeps a missing value out of the lookups, so it gets one row in the grid
      // and not two.
      imp.GravaInconsistencia(0, linha, imp.NomeArquivo(), c.posicao, aparado, c.erro);
      return;
    }
    const LinhaArquivo l{linha, {}};
    if (c.consulta == Consulta::Caixa) imp.VerificaCaixa(l, core::Trim(valor), c.posicao, true);
    if (c.consulta == Consulta::Produto) imp.VerificaProduto(l, core::Trim(valor), c.posicao);
    return;
  }
}

}  // namespace fileimport
