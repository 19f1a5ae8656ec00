// The fields of a file layout as the layout-driven readers (";", ",", fixed
// width, JSON) see them: one descriptor per known field name, the conversion
// of one field's text by its type, and the content checks of one value.
//
// Only the 51 field names of the reader's own map are read; the box column a
// field fills comes from that map, never from the layout row or the file.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/oradb/Session.h"

namespace fileimport {

class ImportacaoArquivo;

//! One field of a layout (a row of Q_CamposLayout).
struct TCampoLayout {
  std::string CAMPO_LAYOUT;
  //! The box column it fills; nullptr when the field is read and dropped. A
  //! literal of the name map, so it can name a column of an insert.
  const char* CAMPO_TABELA = nullptr;
  int ORDEM = 0;
  std::string FORMATO;
  int TAMANHO = 0;
  int QTDE_FIXO = 0;
  std::string TIPO_FORMATO;  //!< "DATA", "REAL" or "STRING"
  int QTD_CAMPO = 0;
  std::string FORMATO_LAYOUT;

  bool Gravado() const { return CAMPO_TABELA != nullptr; }
};

//! The box column of a known layout field name; nullptr for a dropped name
//! (empty column) and for a name the map does not hold.
std::optional<const char*> ColunaDoCampo(const std::string& campoLayout);

//! Q_CamposLayout: the layout's known fields in ascending ORDEM.
std::vector<TCampoLayout> Q_CamposLayout(oradb::Session& sessao, int64_t idLayout);

//! 10 to the power minus the number of characters after the mask's single
//! separator ("999,999" and "999.999" give 0.001; no separator gives 1).
double FatorMascara(const std::string& mascara);

//! Writes a number with "." as the decimal point, no thousands separator, in
//! the shortest form of at most 15 significant digits.
std::string TextoNumero(double valor);

//! Reads a number written with "." as the decimal point; false when the text
//! is not one.
bool NumeroPonto(const std::string& texto, double& numero);

//! Converts field texts by type for one import: dates through the database
//! (" SELECT TO_DATE(:VALOR,:MASCARA) FROM DUAL "), each (text, mask) pair
//! asked once.
class ConversorCampos {
 public:
  explicit ConversorCampos(oradb::Session& sessao) : sessao_(sessao) {}
  //! ConverteValorCampo: "DATA" gives a date (an empty text, or a time of day
  //! other than midnight, raises the conversion error; a text the mask
  //! refuses raises the database's error); "REAL" with a mask without "."
  //! gives the trimmed text read in the system's number format times 0.01;
  //! "REAL" with "." gives the text with "," replaced by "."; "STRING" gives
  //! the text untrimmed.
  core::Variant ConverteValorCampo(const std::string& valor, const std::string& tipo, const std::string& mascara);

 private:
  oradb::Session& sessao_;
  std::map<std::pair<std::string, std::string>, core::Variant> datas_;
};

//! ValidaLinhaLayout: the content checks of one value of one line. valor is
//! the text stored in the row, lido the field as read from the file; zero is
//! set for a weight or quantity of type "REAL" whose value is 0. A value is
//! not informed when lido, trimmed, is empty or the column's zero text, or for
//! a weight or quantity when zero is set. An informed box number is looked up
//! among the supplier's boxes, an informed product code among the supplier's
//! mappings, both by the trimmed stored text (what the insert stores and looks
//! up). Rows go to the import's grid.
void ValidaLinhaLayout(ImportacaoArquivo& imp, int linha, const char* campoTabela, const std::string& valor,
                       const std::string& lido, bool zero = false);

}  // namespace fileimport
