// AtualizacaoTabela: the insert, update and delete statements of a table a
// register writes, made from its key and its column list, so no form spells
// them out by hand. Names come from the form's own lists, never from input;
// values always travel as parameters (:COLUNA new value, :OLD_COLUNA old).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data/UpdateSQL.h"

namespace cadastro {

//! How a column is written: the expression for the insert (novo true) or for
//! the update (novo false); "" leaves the column out of that statement.
using ValorColuna = std::function<std::string(const std::string& coluna, bool novo)>;

//! A table as a register writes it.
struct Tabela {
  std::string nome;                  //!< "KAVRO_VEN.COMPOSICAO"
  std::vector<std::string> chave;    //!< the key's columns, matched by their old values
  std::vector<std::string> colunas;  //!< the columns the update sets; a key column listed here is set too
  ValorColuna valor = nullptr;       //!< optional; by default every column is written as :COLUNA
  std::string marca;                 //!< optional comment line heading each statement ("/*PRG #000*/")
  //! The update sets only the columns whose fields the row changed, so a save
  //! never writes back what another session stored in a column it left alone.
  bool soAlteradas = false;
  //! With soAlteradas: columns (written as :COLUNA) that an update changes only
  //! while they still hold the value read, or already the new one; otherwise
  //! the save fails with "Record changed by another user".
  std::vector<std::string> conferidas;
};

//! A ValorColuna writing the columns named by the insert only (the update
//! leaves them) and every other column as :COLUNA. Naming every column of a
//! table gives rows that are only inserted and deleted.
ValorColuna SoNaInclusao(std::vector<std::string> colunas);

//! Replaces the statements of upd:
//!   INSERT INTO nome (key columns not in colunas, then colunas) VALUES (...)
//!   UPDATE nome SET c = :c, ... WHERE k = :OLD_k AND ...   (empty when nothing is set)
//!   DELETE FROM nome WHERE k = :OLD_k AND ...
//! A column whose value is "" for a statement is left out of it. With
//! soAlteradas the update is built per row from the changed columns
//! (data::UpdateSQL::SetModifyByColumns); ModifySQL shows it with every column.
//! Raises core::Exception when the table has no name or no key.
void MontaAtualizacoes(data::UpdateSQL& upd, const Tabela& tabela);

}  // namespace cadastro
