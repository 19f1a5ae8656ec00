// The part of the spreadsheet reader that readies an XLS file for the XLS
// library. An XLS is a compound file (a small file system of sectors) whose
// "Workbook" stream holds records: the workbook's globals (date system,
// styles, shared texts, the list of tabs), then one substream per tab.
//
// The XLS library takes a file as it is: it reads a record's texts for as
// many characters as the record declares (past its buffer when the record
// lies), leaks the value of a cell written twice, reserves a cell for every
// position of each sheet's declared rectangle, and loses the data of a
// worksheet that follows a chart tab, reads no formula and gives a boolean
// or error cell as a number. So the reader hands it a copy that
// holds only the records it needs to read the kept cells (listed in
// LeitorPlanilhaXls.cpp), each checked as the library reads it: the globals
// it uses, the first worksheet's tab and that sheet's kept cells, each cell
// once with its last value, under a rectangle worked out from them. The
// number formats (XF and FORMAT records) stay out of the copy: the library
// turns a date into a text of its own (day 0 as 01/01/1900, a time dropped
// under a date format, a day counted one at a time), so the reader finds the
// date cells itself and reads their serials by the rule it uses for XLSX.
// The file is read from disk a sector at a time within its own
// size: every sector number, chain, length and count is checked before it
// is used; each substream is looked at once, in the order of the stream.
//
// Stateless functions; thread-compatible.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace planilha {

//! Whether a number format shows a date or time: a built-in one by its
//! index, a workbook's own by its code (both readers use these rules).
bool FormatoEmbutidoDeData(long long id);
bool FormatoDeData(const std::string& codigo);

//! The text a boolean cell shows, in both formats: "True" or "False".
std::string TextoLogico(bool valor);
//! The text an error cell shows for an error code of the XLS format
//! ("#N/A", "#DIV/0!"...; an XLSX holds the text itself); nullptr for a
//! code the format does not have.
const char* TextoDeErro(uint8_t codigo);

//! The cause of a refusal, alike in both formats: the cell ref (a column the
//! import reads) holds a formula whose result its writer did not store.
std::string CausaDeFormulaSemResultado(const std::string& ref);
//! The cause of a refusal of a sheet holding more cells than celulas, the
//! bound the setting PATCHES_SHEET_MAX_CELLS raises.
std::string CausaDeCelulasDemais(long long celulas);

//! Where one reading of a workbook looks at the stop (core::AbortIfStopped):
//! each 64 KB of what it reads (a package's parts as they are inflated and
//! parsed, an XLS's records as they are walked) and each row the XLS
//! library hands over; a stop ends the reading with the silent abort. Tests
//! stop the process at the second checkpoint of a reading (the test point
//! "spreadsheet-reading"), the reading under way.
class Parada {
 public:
  static constexpr uint64_t kBytes = 64 * 1024;

  //! n more bytes read.
  void Passa(uint64_t n) {
    lidos_ += n;
    if (lidos_ >= proxima_) Confere();
  }
  //! Looks at the stop whatever was read since the last checkpoint.
  void Confere();

 private:
  uint64_t lidos_ = 0, proxima_ = kBytes;
  int vezes_ = 0;
};

}  // namespace planilha

namespace planilha::xls {

//! The most shared texts, styles, tabs or relations a workbook may hold,
//! whatever the bound of cells (a smaller bound of cells bounds them too):
//! they are held beside the cells kept.
constexpr long long kItensMaximo = 500000;

//! The longest text of a formula the copy holds in a cell (a LABEL record
//! within the library's buffer): 8,215 characters of 8 bits (Latin-1), or
//! 4,107 when one of them needs 16.
constexpr size_t kTextoMaximo = 8215;

//! Why a file is refused; the reader puts it after "Não foi possível ler a planilha ...".
class Recusa : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Copia {
  std::string fluxo;    // the workbook stream of the copy
  int ultimaLinha = 0;  // the last row of the first worksheet that holds a cell (also past the columns kept)
  bool data1904 = false;  // serial dates count from 01/01/1904
  //! Whether the cell (row and column from 0) holds a date: the last value
  //! the sheet writes to it is a number under a date format. The copy
  //! holds no format, so the library gives every number as it is stored.
  bool EData(uint32_t linha, uint32_t coluna) const {
    return coluna < largura && static_cast<size_t>(linha) * largura + coluna < datas.size() &&
           datas[static_cast<size_t>(linha) * largura + coluna];
  }
  std::vector<bool> datas;  // by row, then column of the columns kept
  uint32_t largura = 0;     // the columns kept
  //! What the XLS library sets aside to read the copy: 8 bytes a character
  //! of the shared texts, 16 a position of the sheet's rectangle, the
  //! stream itself. The library does not look at every allocation it makes
  //! (short of memory it may stop the program), so the reader makes sure
  //! this much is there before it calls the library.
  uint64_t memoriaDaBiblioteca = 0;
};

//! The copy of the XLS file arquivo described above, keeping the columns 1
//! to colunas (all when 0). Raises Recusa with the cause for: a kept cell
//! whose last record is a formula without a stored result (one that asks
//! to be calculated on opening, or, in a BIFF8 workbook without the
//! RECALCID record a spreadsheet program writes when it has calculated
//! the workbook, one whose result is the empty text a writer that
//! calculates nothing puts there), the first by row then column; a
//! formula's text (its STRING and CONTINUE records) longer than a cell of
//! the copy holds (kTextoMaximo); a workbook
//! whose tabs or shared texts pass celulas (or kItensMaximo), whose kept
//! cells pass celulas or hold more than bytesTexto bytes of text (the
//! texts of its shared text table too), whose worksheet's kept cells span
//! more than 2 positions a cell of celulas; a record the copy keeps that
//! declares more than its bytes hold, a cell record past the format's 8,224
//! bytes, a formula of a kind of result or an error code the format does
//! not have, or of a text without its STRING record; a shared text table
//! cut short, holding more than 8,000,000 characters or a text the library
//! misreads (one continued past a second record); a tab whose substream lies outside
//! the sheets' part of the stream or where no substream starts; an
//! encrypted workbook; a file that is not a well-formed compound file
//! holding a workbook stream.
Copia Prepara(const std::string& arquivo, int colunas, long long celulas, long long bytesTexto, Parada& parada);

//! A compound file of 512-byte sectors holding fluxo as its workbook
//! stream, the form the XLS library reads. A stream under 4,096 bytes is
//! padded with zeros (an end of records) so that it is not a small stream.
std::string Composto(std::string fluxo);

}  // namespace planilha::xls
