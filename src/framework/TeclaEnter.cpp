/*
 * Decides where Enter goes from the type of the active control, with the grid tested before the
 * memo.
 */
#include "framework/TeclaEnter.h"

#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace tecla {

bool ProximaColuna(ui::Control* ativo) {
  auto* grade = dynamic_cast<ui::DBGrid*>(ativo);
  if (grade == nullptr) return false;
  const int colunas = grade->ColumnCount();
  // With 3 columns, index 2 gives (2 + 1) % 3 = 0; the guard avoids a modulo by zero.
  if (colunas > 0) grade->SetSelectedIndex((grade->SelectedIndex() + 1) % colunas);
  return true;
}

void EnterAvanca(ui::Form& form, char32_t& key) {
  if (key != U'\r') return;
  ui::Control* ativo = form.ActiveControl();
  if (ProximaColuna(ativo)) return;
  if (dynamic_cast<ui::Memo*>(ativo) != nullptr) return;
  key = 0;
  form.SelectNext(ativo, true, true);
}

}  // namespace tecla
