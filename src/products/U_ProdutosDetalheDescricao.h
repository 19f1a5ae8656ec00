// U_ProdutosDetalheDescricao: TF_ProdutosDetalheDescricao, a one-row dialog of the product detail form
// ("Detalhe Descrição Produto"). It edits the current row of the detail form's dataset it is opened on and
// saves it at once in its own transaction (TF_DetailGrid2). Created with the detail form, owned by it and
// freed with it. UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosDetalheDescricao : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheDescricao(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheDescricao")

  ui::DBEdit* DBEdit2;  //!< ID_IDIOMA
  ui::SpeedButton* b_idioma;
  ui::DBText* DBText1;  //!< IDIOMA
  ui::Edit* TntEdit1;   //!< "Descrição"
  ui::Edit* TntEdit2;   //!< "Descrição Ministério"
  void b_idiomaClick(ui::Component* sender);
  void DBEdit2Exit(ui::Component* sender);
  void DBEdit2KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  //! Every save of the dialog ("&Grava", "&Novo", Yes to the close question)
  //! puts the texts of the row's language into the row and saves it; the real
  //! texts (hexadecimal for a Unicode language) are written inside the save's
  //! transaction, so a failed save leaves neither the row nor a placeholder.
  void Grava() override;

  void FormShow(ui::Component* sender);
};
