// TF_FichaTecnicaDetalhe, the sheet row that every part of the form acts on:
// which sheet is edited, whether its row is in edit, and the save that must
// come first when a child row (item, process, unit conversion) refers to a
// sheet not yet written. The construction, the processes and the document
// (U_FichaTecnicaDetalhe.cpp) and the item tree (U_FichaTecnicaDetalheItens.cpp)
// both call these; neither calls into the other for them.
#include "products/U_FichaTecnicaDetalhe.h"

#include "products/U_FichaTecnica.h"

double TF_FichaTecnicaDetalhe::FichaAtual() const {
  data::Query* m = MainTable != nullptr ? MainTable : lista_->MainTable.get();
  if (!m->Active() || m->IsEmpty()) return 0;
  return m->FieldByName("ID_FICHA_TECNICA").AsFloat();
}

bool TF_FichaTecnicaDetalhe::EditandoFicha() const {
  return MainTable != nullptr && MainTable->Editing();
}

void TF_FichaTecnicaDetalhe::GravaFichaAntes() {
  if (!EditandoFicha()) return;
  Grava();
  MainTable->Edit();
}
