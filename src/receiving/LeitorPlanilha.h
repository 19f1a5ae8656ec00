// LeitorPlanilha: reads the first sheet of a spreadsheet file into the cell
// texts a spreadsheet program hands over when a cell is read as text, so the
// traceability import needs no spreadsheet program. XLS (a compound file)
// is read through libfreexl; XLSX and XLSM (a ZIP package) through libzip
// and expat, with shared and inline strings, the workbook's date system
// (1900 or 1904) and the cell formats that mark a number as a date
// (built-in formats 14 to 22 and 45 to 47, custom formats of d, m, y, h, s).
//
// Cell texts: an empty cell is ""; a number as FloatToStr gives it under the
// process's format settings (decimal comma); a date "dd/mm/yyyy", followed by
// the time when it has one; a text as it stands (UTF-8); a boolean "True" or
// "False", an error its text ("#N/A", "#DIV/0!"...); a formula its cached
// result. Of a cell written twice the last record counts, an empty one too.
// A formula whose writer stored no result (XLSX: an <f> without a <v>, or
// with an empty one where the result is no text; XLS: see
// LeitorPlanilhaXls.h) refuses the file, naming the first such cell of the
// columns kept; elsewhere it is passed over.
//
// The first sheet is the first worksheet of the workbook in the order of its
// tabs; chart and dialog tabs are passed over. Serial dates read alike from
// both formats, as the spreadsheet program shows them, to the second: in
// the 1900 system the serials before 60 count its 29/02/1900 (1 is
// 01/01/1900, 59 is 28/02/1900); a serial under 1 is a time alone, kept on
// 30/12/1899; 60 up to 61 (29/02/1900), 0 and below name no day and the
// file is refused, naming the cell.
//
// The file is not trusted: a cell reference beyond column XFD or row
// 1,048,576 is refused; only the cells present are kept; each part of a
// package is inflated as it is parsed, never whole, its XML read by the
// XML rules: elements by their namespace (the spreadsheet's own; an
// extension's are passed over) and local name, attributes by local name.
// The setting PATCHES_SHEET_MAX_CELLS (default 2,000,000) bounds the cells
// read, and its refusal names it; a package's shared texts, styles, tabs and
// relations, and an XLS's tabs and shared texts, are bounded by it up to
// 500,000 (what they hold is kept beside the cells), and each part may
// inflate to 64 bytes a cell of that bound, at least 1 MB (128 MB by
// default: a sheet passes the bound of cells first). A file missing, a
// folder, one this user may not read and an empty one are refused each by
// its own cause.
// PATCHES_SHEET_MAX_TEXT_BYTES (default 16,000,000) bounds the bytes of text
// held by all cells kept together, a shared text counting at each cell that
// shows it; the refusal names the cell that passes it. Every refusal raises
// core::Exception "Não foi possível ler a planilha ..." with the cause in
// Portuguese (for XLS, the XLS library's own error when it fails; want of
// memory as "a planilha precisa de mais memória do que ..."), never a
// cell's text. A piece of XML markup longer than 1,000,000 bytes is refused
// (a tag, a comment, a declaration with a DOCTYPE's internal subset; the
// text of a CDATA section is text, not markup).
// Stateless functions and a value type; thread-compatible.
#pragma once

#include <string>
#include <vector>

namespace planilha {

enum class Formato { Nenhum, Xls, Xlsx, Ilegivel };

//! The file's kind by its first bytes: a compound file is XLS, a ZIP package
//! XLSX; other bytes are Nenhum. A path without a byte to tell it by (no
//! such file, a folder, a file this user may not read, an empty one) is
//! Ilegivel: Planilha::Abre says which.
Formato DetectaFormato(const std::string& arquivo);

//! The cell texts of the first sheet, row by row from row 1.
class Planilha {
 public:
  //! Reads the first sheet of arquivo by its kind (DetectaFormato), keeping
  //! the cells of the first colunas columns (all when 0); a cell past them
  //! still counts for UltimaLinha. A file that cannot be opened or read, or
  //! that passes the bounds above, raises core::Exception with the reason.
  static Planilha Abre(const std::string& arquivo, int colunas = 0);

  //! The last row holding a cell (a formatted empty cell counts); 0 for an empty sheet.
  int UltimaLinha() const { return ultimaLinha_; }
  //! The text of the cell (both from 1); "" for a cell the file does not hold.
  std::string Celula(int linha, int coluna) const;

 private:
  friend class Montagem;
  struct Texto {
    int linha, coluna;
    std::string texto;
  };
  std::vector<Texto> celulas_;  // the cells holding a text, by row then column
  int ultimaLinha_ = 0;
};

//! The text of a number stored in a cell: as a date when eData, else as a number.
std::string TextoNumero(double valor, bool eData);

}  // namespace planilha
