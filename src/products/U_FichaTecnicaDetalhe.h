// U_FichaTecnicaDetalhe: the edit form of one technical sheet
// (TF_FichaTecnicaDetalhe, global F_FichaTecnicaDetalhe). Its header editors
// are bound to the list's current row (TF_FichaTecnica::DS_MainTable), which
// the list hands to NovoRegistro / AlteraRegistro / ExcluiRegistro. Below the
// header: the item tree ("Itens", U_FichaTecnicaDetalheItens.cpp), the
// sheet's processes and its unit conversions; and the link to one document
// of the sheet.
//
// The list creates it (owned by the list) in its own creation; the product
// detail form borrows it hidden, with its item dataset Q_Item and the item
// dialog, to edit the items of a product's sheet. Processes and conversions
// are written at once, each in its own transaction; a sheet row still being
// inserted or edited is saved first so that they find it. Database errors
// reach the error form through the base. UI thread only.
#pragma once

#include <memory>

#include "framework/C_DetailGrid5.h"
#include "framework/DadosFilho.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TreeList.h"
#include "products/FichaTecnicaArvore.h"

class TF_FichaTecnica;
class TF_FichaTecnicaDetalheItem;
class TF_FichaTecnicaDetalheProcesso;

class TF_FichaTecnicaDetalhe : public TF_DetailGrid5 {
 public:
  //! owner: the list (TF_FichaTecnica) whose row the header shows; any other
  //! owner raises core::Exception.
  explicit TF_FichaTecnicaDetalhe(ui::Component* owner);
  ~TF_FichaTecnicaDetalhe() override;
  UI_CLASS_NAME("TF_FichaTecnicaDetalhe")

  // --- Header ---------------------------------------------------------------------------
  ui::DBEdit* DBEdit4;                      //!< CODIGO_FICHA_TECNICA, first focus
  ui::DBRadioGroup* PelquinDBRadioGroup12;  //!< TIPO: "Produto Acabado" 'P', "Componente" 'C'
  ui::DBEdit* DBEdit1;                      //!< DESCRICAO
  ui::DBEdit* DBEdit2;                      //!< CODIGO_UNIDADE_MEDIDA
  ui::SpeedButton* b_PesquisaUnidade;
  ui::DBEdit* DBEdit3;  //!< FATOR
  ui::SpeedButton* btnAdicDocumento;
  ui::SpeedButton* btnExcDocumento;
  ui::Label* lblNomeDocumento;  //!< the document's file name as a link, "Nenhum" without one
  ui::OpenDialog* OpenDialog1;
  ui::PageControl* PageControl1;
  ui::TabSheet* TabItens;
  ui::TabSheet* TabProcesso;
  ui::TabSheet* TabConversao;

  // --- Items (U_FichaTecnicaDetalheItens.cpp) ------------------------------------------------
  ui::TreeList* TreeList1;
  //! The tree's pictures of the item types (component 0, group 1, material 2);
  //! the list's print prints the same pictures.
  ui::ImageList* ImageList1;
  ui::SpeedButton* b_AdicionaItem;  //!< "Inclui Item"
  ui::SpeedButton* b_ModificaItem;  //!< "Altera Item"
  ui::SpeedButton* b_ExcluiItem;    //!< "Exclui Item"
  ui::PopupMenu* PopupMenuItens;

  // --- Processes and conversions ---------------------------------------------------------
  ui::DBGrid* DBGrid3;
  ui::SpeedButton* b_AdicionaProcesso;
  ui::SpeedButton* b_ModificaProcesso;
  ui::SpeedButton* b_ExcluiProcesso;
  ui::DBGrid* DBGrid2;
  ui::SpeedButton* b_ExcluiUnidade;

  //! Q_Item: the items of the sheet (parameter ID_FICHA_TECNICA) as a
  //! hierarchy, cached, written by Upd_Item; its rules are the item dialog's.
  cadastro::DadosFilho Item;
  cadastro::DadosFilho Processo;  //!< Q_Processo / Upd_Processo / DS_Processo
  cadastro::DadosFilho Unidade;   //!< Q_Unidade / Upd_Unidade / DS_Unidade
  cadastro::DadosFilho Cor;       //!< Q_Cor: the sheet's colours, read only
  data::Query* Q_Item() const { return Item.Query.get(); }
  data::Query* Q_Processo() const { return Processo.Query.get(); }
  data::Query* Q_Unidade() const { return Unidade.Query.get(); }
  data::Query* Q_Cor() const { return Cor.Query.get(); }
  ui::DataSourceComponent* DS_Item() const { return Item.Source; }

  std::unique_ptr<fichatecnica::TArvoreFichaTecnica> Arvore;
  //! The node just built.
  ui::TreeNode* CurrentNode = nullptr;
  //! The node a command works on.
  ui::TreeNode* Popup_CurrentNode = nullptr;
  //! An item row was posted since the tree last took one in.
  bool gravou = false;
  //! 1 while a new item goes under a group.
  int novo_subgrupo = 0;

  //! The list whose row this form edits.
  TF_FichaTecnica* Lista() const { return lista_; }
  //! The key of the edited sheet (0 without a row).
  double FichaAtual() const;
  //! Reopens Q_Item for sheet ficha.
  void AbreItens(double ficha);
  //! Clears the tree and builds it from Q_Item for the edited sheet.
  void create_menu();

  void FormCreate(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
  //! The document label, the sheet's datasets reopened, the first tab and the tree.
  void FormShow(ui::Component* sender);

  // --- Item commands (U_FichaTecnicaDetalheItens.cpp) ----------------------------------------
  //! A node for the item saved last under pai (only when gravou); gravou cleared.
  void IncluiItemTreeView(ui::TreeNode* pai);
  //! no takes the item saved last (only when gravou); gravou cleared.
  void AlteraItemTreeView(ui::TreeNode* no);
  //! Reopens Q_Item and locates its current item again.
  void LocalizaRegistro();
  void b_AdicionaItemClick(ui::Component* sender);
  void b_ModificaItemClick(ui::Component* sender);
  void b_ExcluiItemClick(ui::Component* sender);
  void TreeList1Change(ui::TreeNode* no);
  bool TreeList1DragOver(ui::Component* source, int x, int y);
  void TreeList1DragDrop(ui::Component* source, int x, int y);

  // --- Processes, conversions, document ------------------------------------------------------
  void b_PesquisaUnidadeClick(ui::Component* sender);
  void b_AdicionaProcessoClick(ui::Component* sender);
  void b_ModificaProcessoClick(ui::Component* sender);
  void b_ExcluiProcessoClick(ui::Component* sender);
  void Q_ProcessoAfterInsert(data::DataSet& dataSet);
  void Q_UnidadeBeforeInsert(data::DataSet& dataSet);
  void Q_UnidadeAfterInsert(data::DataSet& dataSet);
  //! A row without unit is cancelled and the post stops silently.
  void Q_UnidadeBeforePost(data::DataSet& dataSet);
  //! The posted row is written at once.
  void Q_UnidadeAfterPost(data::DataSet& dataSet);
  void DBGrid2KeyDown(ui::Word& key, ui::ShiftState shift);
  void DBGrid2ColExit(ui::Component* sender);
  void b_ExcluiUnidadeClick(ui::Component* sender);
  void btnAdicDocumentoClick(ui::Component* sender);
  void btnExcDocumentoClick(ui::Component* sender);
  void lblNomeDocumentoClick(ui::Component* sender);

  //! Saves the sheet row when it is being inserted or edited and puts it back
  //! in edit, so that rows referring to it find it in the database.
  void GravaFichaAntes();

 private:
  void CriaCabecalho();
  void CriaItens();
  void CriaProcessos();
  void CriaConversoes();
  void MostraNomeDocumento();
  //! Whether the sheet row is being inserted or edited (the document buttons act only then).
  bool EditandoFicha() const;
  //! Refusals of a drop, each with its message and the silent abort.
  void ValidaDestinoNaoESubItem(double origem, double destino);
  void ValidaDestinoEGrupo(double destino);
  //! Moves item origem under destino in a transaction of its own; a failure
  //! rolls back and propagates, the node staying in place.
  void MoveItem(ui::TreeNode* no, ui::TreeNode* destino);

  TF_FichaTecnica* lista_;
};

extern TF_FichaTecnicaDetalhe* F_FichaTecnicaDetalhe;
