/*
 * Builds a child dataset in two layers: the read-only form makes the query and data source, and
 * the editable form adds the update object and the cache.
 */
#include "framework/DadosFilho.h"

#include "framework/Consulta.h"

namespace cadastro {

DadosFilho Filho(ui::Component* dono, const std::string& nome, const std::string& fonte,
                 const std::string& select, const Tabela& tabela) {
  DadosFilho f = Lista(dono, nome, fonte, select);
  f.Update = std::make_unique<data::UpdateSQL>();
  MontaAtualizacoes(*f.Update, tabela);
  f.Query->SetCachedUpdates(true);
  // The query gets a plain pointer; f keeps ownership, and moving f does not change the object's
  // address.
  f.Query->SetUpdateObject(f.Update.get());
  return f;
}

DadosFilho Lista(ui::Component* dono, const std::string& nome, const std::string& fonte,
                 const std::string& select) {
  DadosFilho f;
  f.Query = Consulta(nome, select);
  f.Source = ui::New<ui::DataSourceComponent>(dono, fonte, f.Query.get());
  return f;
}

}  // namespace cadastro
