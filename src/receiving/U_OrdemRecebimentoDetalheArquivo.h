// U_OrdemRecebimentoDetalheArquivo: the routines behind the receiving
// order's two supplier-file buttons on the consistency tab, "Importar"
// (TF_OrdemRecebimentoDetalhe::btn_importarClick) and "Layout"
// (btn_layoutExpClick). The buttons run the order's own checks; the work
// behind them, the batch forms and the layout report, belongs to the
// supplier file import (src/fileimport). That area depends on this one and
// hands its routines in at start-up through RegistraArquivoDaOrdem, as its
// readers register themselves; receiving names nothing of it. Whoever links
// the detail form without the import gets kTextoArquivoIndisponivel from
// both buttons.
//
// Registration runs while the program or library starts and is not
// synchronised; the buttons run on the UI thread.
#pragma once

#include <functional>

class TF_OrdemRecebimentoDetalhe;

namespace ui {
class Component;
}

namespace recebimento {

//! The routines behind the order's file buttons.
struct ArquivoDaOrdem {
  //! Opens the order's import batch (a new one when the order has none) in
  //! the batch forms and stores batch and layout in the order. Runs after the
  //! order's checks; its refusals and errors reach the button's caller.
  std::function<void(TF_OrdemRecebimentoDetalhe& ordem)> importa;
  //! Previews the field list of layout idLayout in a preview owned by chamador.
  std::function<void(ui::Component* chamador, double idLayout)> visualizaLayout;
};

//! Installs the routines; a later registration replaces an earlier one.
//! Returns true, so that a unit can register from a namespace-scope constant.
bool RegistraArquivoDaOrdem(ArquivoDaOrdem rotinas);

//! The routines registered; a member is empty while nothing registered it.
const ArquivoDaOrdem& ArquivoDaOrdemRegistrado();

//! Refuses an order whose supplier has no file layout (idLayout, which
//! VerificaFormaRecepcaoFornecedor read from the supplier's rule, not above
//! 0): "É Necessário configurar um layout de arquivo no cadastro do fornecedor!".
void ExigeLayoutArquivo(double idLayout);

//! What a file button raises (core::Exception) when no routine is registered.
inline constexpr const char* kTextoArquivoIndisponivel =
    "A importação de arquivos do fornecedor não está disponível neste programa.";

}  // namespace recebimento
