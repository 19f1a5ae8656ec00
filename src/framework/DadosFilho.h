// DadosFilho: a dataset a register edits beside its main row (the product's
// composition, an order's programmed items): the query, its update object
// made from the table's key and columns, and the data source its grid and
// one-row dialog bind to. Rows wait in the query's cache until the form's
// save applies them. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/AtualizacaoTabela.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"

namespace cadastro {

//! The three parts of a child dataset. The form owns it as a member; the
//! data source is a component of the form. A form that binds controls to it
//! unbinds them (or calls DestroyComponents) in its destructor, before the
//! query goes.
struct DadosFilho {
  std::unique_ptr<data::Query> Query;
  std::unique_ptr<data::UpdateSQL> Update;  //!< nullptr for a read-only list
  ui::DataSourceComponent* Source = nullptr;
};

//! An edited child: query nome on "Data_Base" with select, cached updates
//! through the statements of tabela (MontaAtualizacoes), and the data source
//! fonte owned by dono. The select's parameters are the caller's to set.
DadosFilho Filho(ui::Component* dono, const std::string& nome, const std::string& fonte,
                 const std::string& select, const Tabela& tabela);

//! A read-only child or a fixed list of values: query nome with select and
//! its data source fonte owned by dono; no update object, no cache.
DadosFilho Lista(ui::Component* dono, const std::string& nome, const std::string& fonte,
                 const std::string& select);

}  // namespace cadastro
