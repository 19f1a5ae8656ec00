// ImpressaoDaLista: the plain listing that the browse forms of both
// generations print of their grid or view. UI thread only.
#pragma once

#include <string>
#include <type_traits>

#include "framework/U_Listagem5.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/GridView.h"

namespace lista {

//! Previews the listing of the first of Grid, cxGridTV and cxGridBandTV that
//! is assigned (nothing without one), titled titulo: a data grid goes to a
//! listing of class LGrade kept in globalGrade, a view to a TF_Listagem5 kept
//! in F_Listagem5. The listing belongs to dono (the form that prints) and is
//! freed, its global cleared, also on error.
template <class LGrade>
void ImprimeGradeOuVisao(ui::Component* dono, LGrade*& globalGrade, ui::DBGrid* Grid, ui::GridView* cxGridTV,
                         ui::GridBandedView* cxGridBandTV, const std::string& titulo) {
  auto imprime = [dono, &titulo](auto*& global, auto* grade) {
    using L = std::remove_reference_t<decltype(*global)>;
    global = new L(dono);
    auto libera = [&global] {
      if (global != nullptr) global->Free();
      global = nullptr;
    };
    try {
      global->CriaRelatorio(grade);
      global->QRLabel1->Caption = titulo;
      global->Preview();
    } catch (...) {
      libera();
      throw;
    }
    libera();
  };
  if (Grid != nullptr)
    imprime(globalGrade, Grid);
  else if (cxGridTV != nullptr)
    imprime(F_Listagem5, cxGridTV);
  else if (cxGridBandTV != nullptr)
    imprime(F_Listagem5, cxGridBandTV);
}

}  // namespace lista
