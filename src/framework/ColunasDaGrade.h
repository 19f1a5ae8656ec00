// ColunasDaGrade: the columns of a register's grid view as a table of data,
// one row per column in display order, instead of a loop per form.
// UI thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/GridView.h"

namespace cadastro {

//! One column. The defaults are the view's own (width 64, editable, visible).
struct ColunaGrade {
  std::string nome;     //!< component name; empty: the view's name and the field (cxGridItensDBTableViewSERIE)
  std::string legenda;  //!< caption
  std::string campo;    //!< field of the view's dataset
  int banda = 0;        //!< band of a banded view
  int largura = 64;
  bool editavel = true;
  bool visivel = true;
};

//! Creates the columns on view in the order given; within each band the
//! columns take their places in that order. Returns them in the same order.
std::vector<ui::GridColumn*> CriaColunas(ui::GridView& view, std::initializer_list<ColunaGrade> colunas);

}  // namespace cadastro
