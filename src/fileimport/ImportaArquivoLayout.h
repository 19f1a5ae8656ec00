// What the layout-driven readers (";" and ",", fixed width, JSON) share: the
// layout's field descriptors, the row table that holds the converted boxes
// (one text column per box column the layout fills, one row per box), the
// storing and checking of one field, and the box insert. Also the field
// cutters of the delimited and fixed-width files and of the built-in CSV.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fileimport/CamposLayout.h"
#include "fileimport/ImportacaoArquivo.h"
#include "platform/core/Exceptions.h"
#include "platform/data/MemTable.h"

namespace fileimport {

class LeitorLayout : public LeitorArquivo {
 public:
  //! largura: the width of the row table's text columns.
  LeitorLayout(int64_t idLayout, int largura) : id_layout_(idLayout), largura_(largura) {}

  //! Reads the layout's descriptors (Q_CamposLayout).
  void Prepara(ImportacaoArquivo& imp) override;
  //! Creates the row table, then checks line by line.
  void Conteudo(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas) override;
  //! One box per row of the row table.
  void Insere(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas, int64_t idArquivo) override;
  void InsereItem(ImportacaoArquivo&, const LinhaArquivo&, int64_t) override {}
  bool InsereDasLinhas() const override { return false; }
  std::string TextoInconsistencias() const override {
    return "Existem inconsistências no arquivo.\rProcessamento Cancelado !";
  }

  const std::vector<TCampoLayout>& Campos() const { return campos_; }

 protected:
  //! Creates the row table: one column per descriptor with a box column, in
  //! descriptor order. Two descriptors of one column raise the table's error.
  void CriaTabela();
  //! Adds an empty row (the row of line or object number linha).
  void NovaLinha(int linha);
  //! Converts valor by the descriptor's type (when convertido is false),
  //! stores it in the current row and checks it with ValidaLinhaLayout; lido
  //! is the field as read from the file. A value that cannot be converted
  //! raises the conversion's own error; one longer than the column raises
  //! naming the line and the field.
  void GravaCampo(ImportacaoArquivo& imp, int linha, const TCampoLayout& campo, const std::string& lido,
                  const std::string& valor, bool convertido = false);
  //! Posts the current row: its texts join the row table.
  void SalvaLinha();
  //! The per-line guard of the line readers: any error while a line is read,
  //! converted or checked ends the import with the hint about a header line.
  template <class Corpo>
  void GuardaLinha(ImportacaoArquivo& imp, Corpo&& corpo) {
    try {
      corpo();
    } catch (const core::EAbort&) {
      throw;
    } catch (const std::exception& e) {
      FalhaLinha(imp, e.what());
    }
  }
  [[noreturn]] void FalhaLinha(ImportacaoArquivo& imp, const std::string& erro);

  int64_t id_layout_;
  int largura_;
  std::vector<TCampoLayout> campos_;
  std::unique_ptr<ConversorCampos> conversor_;
  data::MemTable tabela_;                     // the row table's columns
  std::vector<const TCampoLayout*> colunas_;  // the descriptor of each column
  // Its rows, kept compact (a file of many boxes holds them all until the
  // insert): every stored text one after another, row by row and column by
  // column, and the length in bytes of each. A text holds at most largura_
  // characters, so its length fits in 16 bits.
  std::string textos_linhas_;
  std::vector<uint16_t> tamanhos_celulas_;
  size_t quantidade_linhas_ = 0;
  // The row being read: one stored text per column, moved into the rows by SalvaLinha.
  std::vector<std::string> linha_atual_;
  // A date field's stored text per (mask, text read): files carry few distinct dates.
  std::unordered_map<std::string, std::string> textos_data_;
  std::string chave_data_;  // the key of the date being read (format, newline, text)
};

//! The fields of a delimited line: one scan over the line.
//! PosicaoDelimitador: the position of the n-th delimiter within the rest of
//! the line after the (n-1)-th one (n of 0 counts as 1); 0 when the line holds
//! fewer than n, or for a negative n.
int PosicaoDelimitador(int n, std::string_view linha, char delimitador);
//! ProximoCampoDelimitado: the field after position p (0 before the first
//! field): p moves to the character that ended it (the delimiter or the end
//! of the line). A control character inside a field is dropped.
std::string ProximoCampoDelimitado(std::string_view linha, size_t& p, char delimitador);

//! ExtraiCampoDelimitado: the n-th field (n of 0 or less counts as 1),
//! untrimmed; without the n-th delimiter the text runs to the end of the line,
//! with fewer than n-1 delimiters it is the text after the last one.
std::string ExtraiCampoDelimitado(int n, std::string_view linha, char delimitador);
//! CampoCsv: field 0 to 9 of a line of the built-in CSV (any other gives field 1).
std::string CampoCsv(int coluna, std::string_view linha);

//! One field of a fixed-width line.
struct CampoFixo {
  std::string lido;   //!< the cut as read from the file
  std::string valor;  //!< the value: the cut, or for "REAL" the scaled number with "."; "0" when empty
};
//! ProximoCampoFixo: cuts the descriptor's field from the 1-based position p
//! and advances p (by QTDE_FIXO, or for a "REAL" cut holding a separator by
//! TAMANHO). A "REAL" cut that is not a number (blanks included) raises the
//! conversion error; a cut past the end of the line gives "0".
CampoFixo ProximoCampoFixo(std::string_view linha, int& p, const TCampoLayout& campo);

//! RemoveZerosEsquerda: the text without the "0" characters before its first
//! other character; a text of zeros only is returned unchanged.
std::string RemoveZerosEsquerda(const std::string& texto);

}  // namespace fileimport
