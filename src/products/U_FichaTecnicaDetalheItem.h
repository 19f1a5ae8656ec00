// U_FichaTecnicaDetalheItem: the item dialog of a technical sheet
// (TF_FichaTecnicaDetalheItem, global F_FichaTecnicaDetalheItem, caption
// "Detalhes Item") and the rules of an item row. The rules are the events of
// the detail form's item dataset Q_Item, bound by this dialog when the
// detail form creates it, so every caller that edits items through the
// dialog (the sheet's tree, the product's "Insumos" page) gets them: the
// defaults of a new item, the sheet's factor refreshed on edit, the checks
// before a post in their order (each shows its message, focuses its editor
// where it can and ends with the silent abort, the row staying in edit) and
// the derived texts.
//
// A component is refused when it is the edited sheet or reaches it through
// its own components, so no sheet ever contains itself. Substitutes are
// written at once (they survive a cancelled dialog); switching an item to a
// group deletes its colours at once. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_DetailGrid5.h"
#include "framework/DadosFilho.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"

class TF_FichaTecnicaDetalhe;

class TF_FichaTecnicaDetalheItem : public TF_DetailGrid5 {
 public:
  //! owner: the sheet detail form whose Q_Item the dialog edits; any other
  //! owner raises core::Exception.
  explicit TF_FichaTecnicaDetalheItem(ui::Component* owner);
  ~TF_FichaTecnicaDetalheItem() override;
  UI_CLASS_NAME("TF_FichaTecnicaDetalheItem")

  ui::DBRadioGroup* PelquinDBRadioGroup1;  //!< TIPO: "Item" 'M', "Grupo" 'G', "Componente" 'C'
  ui::Panel* pnlSequencia;
  ui::DBEdit* dbeSequencia;
  ui::Label* lbTipo;
  ui::DBEdit* DBEdit1;  //!< material, group description or component, by type
  ui::SpeedButton* b_Pesquisa;
  ui::DBText* DBText1;
  ui::DBEdit* DBEdit2;  //!< CODIGO_UNIDADE_MEDIDA
  ui::SpeedButton* b_PesquisaUnidade;
  ui::DBEdit* DBEdit3;  //!< ID_PROCESSO
  ui::SpeedButton* b_PesquisaProcesso;
  ui::DBText* DBText2;  //!< DESCRICAO_PROCESSO
  ui::DBEdit* DBEdit5;  //!< QUANTIDADE ("Consumo Previsto")
  ui::DBEdit* DBEdit6;  //!< CONSUMO_REAL ("Consumo Teórico")
  ui::Panel* Panel4;
  ui::DBRadioGroup* cxDBRadioGroup1;        //!< TIPO_CONSUMO_PREVISTO
  ui::DBRadioGroup* gruopunidadeproduzido;  //!< TIPO_CONSUMO_REAL
  ui::Panel* pnlTipoItem;
  ui::DBRadioGroup* rdgFormaConsumo;   //!< FORMA_CONSUMO
  ui::DBCheckBox* cbxAlteraProducao;   //!< ALTERACAO_PRODUCAO
  ui::DBCheckBox* chkGerarItensSubOP;  //!< GERA_ITEM_SUB_OP
  ui::Panel* pnlEspecie;
  ui::DBRadioGroup* rdgEspecie;  //!< ESPECIE
  ui::Panel* pnlTipoEmbalagem;
  ui::DBRadioGroup* cxDBRadioGroup2;  //!< TIPO_EMBALAGEM
  ui::GroupBox* grpItemSubstituto;
  ui::GridView* cxGridItemSub;
  ui::SpeedButton* b_AdicionaItem;
  ui::SpeedButton* b_ExcluiItem;

  //! The item's substitutes, written at once.
  cadastro::DadosFilho ItemSubstituto;
  data::Query* Q_Item_substituto() const { return ItemSubstituto.Query.get(); }

  //! 'N' inserting, 'A' changing; set by the caller before each opening.
  std::string operacao = "N";
  //! 'N': the parent node (nullptr: top level); 'A': the changed item's node.
  ui::TreeNode* CurrentNode = nullptr;

  void FormShow(ui::Component* sender);
  //! Save and new: saves, refreshes the caller's tree, inserts the next item.
  void B_NovoClick(ui::Component* sender);
  void PelquinDBRadioGrup1Click(ui::Component* sender);
  void DBEdit1Exit(ui::Component* sender);
  void DBEdit2Exit(ui::Component* sender);
  void DBEdit3Exit(ui::Component* sender);
  void b_PesquisaClick(ui::Component* sender);
  void b_PesquisaUnidadeClick(ui::Component* sender);
  void b_PesquisaProcessoClick(ui::Component* sender);
  void rdgFormaConsumoChange(ui::Component* sender);
  void rdgEspecieChange(ui::Component* sender);
  void cbxAlteraProducaoClick(ui::Component* sender);
  void b_AdicionaItemClick(ui::Component* sender);
  void b_ExcluiItemClick(ui::Component* sender);

  // --- Rules of Q_Item ------------------------------------------------------------------------
  void Q_ItemAfterInsert(data::DataSet& dataSet);
  void Q_ItemAfterEdit(data::DataSet& dataSet);
  //! The checks in order, then the derived values.
  void Q_ItemBeforePost(data::DataSet& dataSet);
  void Q_ItemAfterPost(data::DataSet& dataSet);
  void Q_ItemAfterDelete(data::DataSet& dataSet);

 private:
  void CriaControles();
  void CriaSubstitutos();
  void ValidaComponente(data::DataSet& d);
  void ValidaMaterial(data::DataSet& d);
  void ValidaCor(data::DataSet& d);
  void AplicaDerivados(data::DataSet& d);
  //! Editable (window colour) or read-only (menu colour).
  static void Editavel(ui::DBEdit* campo, bool sim);
  //! The type the radio shows (0 item, 1 group, 2 component): the row's
  //! TIPO, or a person's choice not yet written into it.
  int IndiceDoTipo() const;
  data::Query& Itens() const;
  //! The edited sheet's row (the list's current row).
  data::DataSet& Ficha() const;

  TF_FichaTecnicaDetalhe* detalhe_;
};

extern TF_FichaTecnicaDetalheItem* F_FichaTecnicaDetalheItem;
