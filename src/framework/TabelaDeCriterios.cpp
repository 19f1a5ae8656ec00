/*
 * Keeps filter criteria as rows that live in a query's cache, and copies them between two queries
 * of that shape.
 */
#include "framework/TabelaDeCriterios.h"

namespace criterios {

void PreparaTabela(data::Query& query, data::UpdateSQL& upd) {
  // The rpad lengths set the text width of the columns, for example 30 for campo, although no row
  // comes back.
  query.SQL().Add("select rpad(' ', 2) conector,");
  query.SQL().Add("       rpad(' ', 30) campo,");
  query.SQL().Add("       rpad(' ', 15) operador,");
  query.SQL().Add("       rpad(' ', 40) valor1,");
  query.SQL().Add("       rpad(' ', 40) valor2");
  query.SQL().Add("  from dual");
  query.SQL().Add(" where 1 = 0");
  upd.ModifySQL().Add("/* inserido para permitir alterar */");
  upd.InsertSQL().Add("/* inserido para permitir inserir */");
  upd.DeleteSQL().Add("/* inserido para permitir excluir */");
  query.SetCachedUpdates(true);
  query.SetUpdateObject(&upd);
}

}  // namespace criterios

void CopiaCriterios(data::Query& destino, data::Query& origem) {
  // Reopening runs the statement that returns nothing, so the old rows are gone before the copy
  // starts.
  destino.Close();
  destino.Open();
  origem.First();
  while (!origem.Eof()) {
    destino.Append();
    for (int i = 0; i < origem.FieldCount() && i < destino.FieldCount(); ++i)
      destino.Fields()[i].SetValue(origem.Fields()[i].Value());
    origem.Next();
    destino.Post();
  }
}
