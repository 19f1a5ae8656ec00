/*
 * Builds a named query bound to Data_Base and hands its ownership to the caller.
 */
#include "framework/Consulta.h"

namespace cadastro {

std::unique_ptr<data::Query> Consulta(const std::string& nome, const std::string& sql) {
  auto q = std::make_unique<data::Query>("Data_Base");
  q->Name = nome;
  if (!sql.empty()) q->SQL().SetText(sql);
  return q;
}

}  // namespace cadastro
