// PlanilhaRastreados: a traceability spreadsheet of any number of rows, the
// 13 columns of the import under their headers, written as XLSX (by
// libxlsxwriter, as a spreadsheet program saves it: shared texts, a date
// style) or as XLS (by EscritorXls), for the tests and benchmarks that
// import a large real workbook. Row n (from 0) holds sequence n + 1, band
// 1 + n % 2, product 11, SIF 4507, the slaughter date 1 + n % 28 of
// December 2026, one of the species, ages and races of kCadastros, sex M
// for a bull, day SEG, maturation 1 + n % 3 and one of two reasons. Test
// code only.
#pragma once

#include <xlsxwriter.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "receiving/EscritorXls.h"

namespace planilha_rastreados {

//! The rows the lookups of the import need beside a product of code 11
//! (species, ages, races and reasons the sheet names).
inline const std::vector<const char*> kCadastros = {
    "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'Boi', 'M')",
    "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'Vaca', 'F')",
    "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (3, 'Novilha', 'F')",
    "INSERT INTO KAVRO_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO) VALUES (1, '01', 'Até 24 meses')",
    "INSERT INTO KAVRO_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO) VALUES (2, '02', 'De 25 a 36 meses')",
    "INSERT INTO KAVRO_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (1, '01', 'Nelore')",
    "INSERT INTO KAVRO_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (2, '02', 'Angus')",
    "INSERT INTO KAVRO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO, ATIVO) VALUES ('HEM', 'Hematoma', 1)",
    "INSERT INTO KAVRO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO, ATIVO) VALUES ('CON', 'Contusão', 1)",
};

namespace detalhe {

inline const char* const kCabecalhos[] = {"SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie", "IDADE",
                                          "PH", "Raça", "SEXO", "DIA", "Maturação", "Desclassificação Manual"};

//! One cell of row n: a text, or a number (a date when data).
struct Valor {
  const char* texto = nullptr;
  double numero = 0;
  bool data = false;
};

inline Valor Coluna(int n, int coluna) {
  static const char* const especies[] = {"Boi", "Vaca", "Novilha"};
  static const char* const idades[] = {"Até 24 meses", "De 25 a 36 meses"};
  static const char* const racas[] = {"Nelore", "Angus"};
  switch (coluna) {
    case 0: return {nullptr, 1.0 + n};
    case 1: return {nullptr, 1.0 + n % 2};
    case 2: return {nullptr, 11};
    case 3: return {nullptr, 4507};
    case 4: return {nullptr, 46357.0 + n % 28, true};  // 01/12/2026 on
    case 5: return {especies[n % 3]};
    case 6: return {idades[n % 2]};
    case 7: return {nullptr, 5.5 + (n % 7) / 10.0};
    case 8: return {racas[n % 2]};
    case 9: return {n % 3 == 0 ? "M" : "F"};
    case 10: return {"SEG"};
    case 11: return {nullptr, 1.0 + n % 3};
    default: return {n % 50 == 0 ? "Hematoma" : "Contusão"};
  }
}

}  // namespace detalhe

//! The header and linhas rows as an XLSX file.
inline void EscreveXlsx(const std::string& caminho, int linhas) {
  lxw_workbook* livro = workbook_new(caminho.c_str());
  lxw_worksheet* folha = workbook_add_worksheet(livro, "Rastreados");
  lxw_format* data = workbook_add_format(livro);
  format_set_num_format(data, "dd/mm/yyyy");
  for (int c = 0; c < 13; ++c)
    worksheet_write_string(folha, 0, static_cast<lxw_col_t>(c), detalhe::kCabecalhos[c], nullptr);
  for (int n = 0; n < linhas; ++n)
    for (int c = 0; c < 13; ++c) {
      const detalhe::Valor v = detalhe::Coluna(n, c);
      const auto l = static_cast<lxw_row_t>(n + 1);
      if (v.texto != nullptr) worksheet_write_string(folha, l, static_cast<lxw_col_t>(c), v.texto, nullptr);
      else worksheet_write_number(folha, l, static_cast<lxw_col_t>(c), v.numero, v.data ? data : nullptr);
    }
  if (workbook_close(livro) != LXW_NO_ERROR) throw std::runtime_error("the spreadsheet was not written");
}

//! The header and linhas rows (at most 65,535) as an XLS file.
inline void EscreveXls(const std::string& caminho, int linhas) {
  using escritor_xls::Celula;
  escritor_xls::Folha f{"Rastreados"};
  f.celulas.reserve(static_cast<size_t>(linhas + 1) * 13);
  for (uint16_t c = 0; c < 13; ++c) f.celulas.push_back({0, c, Celula::Texto, detalhe::kCabecalhos[c]});
  for (int n = 0; n < linhas; ++n)
    for (uint16_t c = 0; c < 13; ++c) {
      const detalhe::Valor v = detalhe::Coluna(n, c);
      const auto l = static_cast<uint32_t>(n + 1);
      if (v.texto != nullptr) f.celulas.push_back({l, c, Celula::Texto, v.texto});
      else f.celulas.push_back({l, c, v.data ? Celula::Data : Celula::Numero, "", v.numero});
    }
  escritor_xls::Escreve(caminho, {f});
}

}  // namespace planilha_rastreados
