// U_ProdutosDetalheGuiaEan13: TF_ProdutosDetalheGuiaEan13, a one-row dialog of the product detail form
// ("Detalhes GTIN"). It edits the current row of the detail form's dataset it is opened on and saves it at
// once in its own transaction (TF_DetailGrid2). Created with the detail form, owned by it and freed with it.
// UI thread only.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>

#include "platform/data/Query.h"

class TF_ProdutosDetalheGuiaEan13 : public TF_DetailGrid2 {
 public:
  explicit TF_ProdutosDetalheGuiaEan13(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_ProdutosDetalheGuiaEan13")

  ui::DBEdit* DBEdit1;  //!< CODIGO_EMPRESA
  ui::SpeedButton* b_idioma;
  ui::Label* Label4;     //!< the company's name
  ui::DBEdit* DBEdit2;  //!< EMPRESA
  ui::DBEdit* DBEdit3;  //!< CODIGO_EAN
  ui::DBLookupComboBox* DBLookupComboBox1;  //!< PADRAO
  //! GTIN standards: CODIGO, DESCRICAO.
  std::unique_ptr<data::Query> Q_padrao;
  ui::DataSourceComponent* DS_padrao;
  ~TF_ProdutosDetalheGuiaEan13() override;
  //! The company lookup (the field itself has no F3).
  void b_idiomaClick(ui::Component* sender);
  //! Shows the company's name and, for a new row of a company that does not
  //! have the product's bar code yet, proposes that bar code.
  void DBEdit1Exit(ui::Component* sender);
  //! Only digits and backspace, unless the standard is internal use ("UI").
  void DBEdit3KeyPress(ui::Component* sender, char32_t& key);

  void FormShow(ui::Component* sender);
};
