// LeitorPlanilha: reads the first sheet of a spreadsheet file into the cell
// texts a spreadsheet program hands over when a cell is read as text, so the
// traceability import needs no spreadsheet program. XLS (a compound file)
// is read through libfreexl; XLSX and XLSM (a ZIP package) through libzip
// and expat, with shared and inline strings and the cell formats that mark
// a number as a date (built-in formats 14 to 22, custom formats of d, m, y).
//
// Cell texts: an empty cell is ""; a number as FloatToStr gives it under the
// process's format settings (decimal comma); a date "dd/mm/yyyy", followed by
// the time when it has one; a text as it stands (UTF-8). Stateless functions
// and a value type; thread-compatible.
#pragma once

#include <string>
#include <vector>

namespace planilha {

enum class Formato { Nenhum, Xls, Xlsx };

//! The file's kind by its first bytes: a compound file is XLS, a ZIP package
//! XLSX; anything else, or a file that cannot be read, is Nenhum.
Formato DetectaFormato(const std::string& arquivo);

//! The cell texts of the first sheet, row by row from row 1.
class Planilha {
 public:
  //! Reads the first sheet of arquivo by its kind (DetectaFormato). A file
  //! that cannot be opened or read raises core::Exception with the reason.
  static Planilha Abre(const std::string& arquivo);

  //! The last row holding a cell (a formatted empty cell counts); 0 for an empty sheet.
  int UltimaLinha() const { return static_cast<int>(linhas_.size()); }
  //! The text of the cell (both from 1); "" outside the used range.
  std::string Celula(int linha, int coluna) const;

  //! Sets a cell (both from 1), growing the sheet; used by the readers.
  void Define(int linha, int coluna, std::string texto);

 private:
  std::vector<std::vector<std::string>> linhas_;
};

//! The text of a number stored in a cell: as a date when eData, else as a number.
std::string TextoNumero(double valor, bool eData);

}  // namespace planilha
