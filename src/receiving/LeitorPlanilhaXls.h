// The part of the spreadsheet reader that readies an XLS file for the XLS
// library. An XLS is a compound file (a small file system of sectors) whose
// "Workbook" stream holds records: the workbook's globals (date system,
// styles, shared texts, the list of tabs), then one substream per tab.
//
// The XLS library takes a file as it is: it reserves a cell for every
// position of each sheet's declared rectangle, and it loses the data of a
// worksheet that follows a chart tab. So the reader hands it a copy that
// holds the globals and the first worksheet only (chart and dialog tabs, and
// charts embedded in the sheet, left out), with the cells of the first
// columns kept and the sheet's rectangle worked out from those cells. The
// copy is read from the file within the file's own size: every sector
// number, chain, length and count is checked before it is used.
//
// Stateless functions; thread-compatible.
#pragma once

#include <stdexcept>
#include <string>

namespace planilha::xls {

//! Why a file is refused; the reader puts it after "Não foi possível ler a planilha ...".
class Recusa : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Copia {
  std::string fluxo;    // the workbook stream of the copy
  int ultimaLinha = 0;  // the last row of the first worksheet that holds a cell (also past the columns kept)
};

//! The copy of the XLS file arquivo described above, keeping the columns 1
//! to colunas (all when 0). A workbook whose tabs or shared texts pass
//! celulas, whose worksheet's kept cells span more than 8 positions a cell
//! of celulas, whose shared text table is cut short or holds a text the
//! library misreads (one continued past a second record), or a file that is
//! not a well-formed compound file holding a workbook stream, raises Recusa
//! with the cause.
Copia Prepara(const std::string& arquivo, int colunas, long long celulas);

//! A compound file of 512-byte sectors holding fluxo as its workbook
//! stream, the form the XLS library reads. A stream under 4,096 bytes is
//! padded with zeros (an end of records) so that it is not a small stream.
std::string Composto(std::string fluxo);

}  // namespace planilha::xls
