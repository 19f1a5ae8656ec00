/*
 * Turns a table of column descriptions into grid columns in a single pass, with a counter per band
 * supplying the positions.
 */
#include "framework/ColunasDaGrade.h"

#include <map>

namespace cadastro {

std::vector<ui::GridColumn*> CriaColunas(ui::GridView& view, std::initializer_list<ColunaGrade> colunas) {
  std::vector<ui::GridColumn*> criadas;
  std::map<int, int> proxima;  // band -> next place in it
  for (const ColunaGrade& c : colunas) {
    ui::GridColumn* col = view.CreateColumn(c.nome.empty() ? view.Name() + c.campo : c.nome);
    col->Caption = c.legenda;
    col->FieldName = c.campo;
    col->BandIndex = c.banda;
    // A band not met before starts at 0, so rows with bands 0, 1, 0 take places 0, 0, 1.
    col->ColIndex = proxima[c.banda]++;
    col->Width = c.largura;
    col->Editable = c.editavel;
    col->Visible = c.visivel;
    criadas.push_back(col);
  }
  return criadas;
}

}  // namespace cadastro
