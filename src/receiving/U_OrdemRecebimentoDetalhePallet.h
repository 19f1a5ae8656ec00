// U_OrdemRecebimentoDetalhePallet: the dialog that generates pallets for the
// products of a receiving order and prints their ZPL labels. It lists the
// order's programmed items with the quantities of the order's NF-e and the
// pallets a pallet model suggests; for every pallet asked for it inserts one
// row of KAVRO_PCP.PALLET, committed at once, then fills the label template
// of the model's layout (KAVRO_VEN.LAYOUT_EXP) with the rows of the layout's
// stored query and sends each label as one text job to the chosen printer.
//
// The detail form (btnGerarPallets) creates it owned by itself, shows it
// modally and frees it; reached through F_OrdemRecebimentoDetalhePallet,
// which the destructor clears. Marks and pallet counts live only in the
// dialog's list (cached, never written).
//
// The stored query runs only when it is one SELECT; the pallet id is bound to
// its first parameter. A placeholder "<<COLUNA>>" is replaced once: a value
// that holds a placeholder is printed as it stands. A value holding "^" or
// "~" (label command prefixes) stops the label before anything of it is
// sent. Failures stop the generation at that pallet and are shown as
// "Erro " + the message; the pallets already made stay. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/C_Form5.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

//! What a new pallet takes from its model, its product row and the workstation.
struct TDadosPallet {
  int desmontarPallet = 0;
  std::string nomeTerminal;
  double codigoAlmoxarifado = 0;
  double idLayoutCaixa = 0;  //!< 0: none (written as null)
  double idLayoutPallet = 0;  //!< 0: none (written as null)
  double quantidadePadrao = 0;
  double quantidadeMaxima = 0;
  double quantidadeMinima = 0;
  double taraCantoneira = 0;
  double taraStretch = 0;
  double taraRack = 0;
  double taraPallet = 0;
  double idDestinoAbate = 0;  //!< the pallet's slaughter destination stays null
  double codigoCliente = 0;   //!< 0: none (written as null)
  double sequencialProduto = 0;
};

class TF_OrdemRecebimentoDetalhePallet : public TF_Single_Form5 {
 public:
  explicit TF_OrdemRecebimentoDetalhePallet(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoDetalhePallet() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoDetalhePallet")

  ui::SpeedButton* btnGerar;
  ui::ComboBox* cmbImpressora;
  ui::DBLookupComboBox* cmbModeloPallet;
  ui::GridView* grdProdutosPallet;
  ui::Button* b_SelecionarTodos;
  ui::Button* b_DesmarcarTodos;

  //! The pallet models offered for generation (TIPO 'P'), by id.
  std::unique_ptr<data::Query> Q_Modelo;
  ui::DataSourceComponent* dsModelo;
  //! The order's products with their invoice quantity and suggested pallets;
  //! cached, with an update object that writes nothing.
  std::unique_ptr<data::Query> Q_ProdutosPallet;
  std::unique_ptr<data::UpdateSQL> Upd_ProdutosPallet;
  ui::DataSourceComponent* dsProdutosPallet;
  //! The label layout: its stored query, its template and its language.
  std::unique_ptr<data::Query> Q_LayoutExp;
  //! The layout's stored query, run for one pallet.
  std::unique_ptr<data::Query> Q_EtiquetaZPL;

  void FormShow(ui::Component* sender);
  void cmbModeloPalletCloseUp(ui::Component* sender);
  void cmbModeloPalletExit(ui::Component* sender);
  void b_SelecionarTodosClick(ui::Component* sender);
  void b_DesmarcarTodosClick(ui::Component* sender);
  //! Asks, then generates and prints the pallets of every marked product.
  void btnGerarClick(ui::Component* sender);
  //! The list's display formats.
  void Q_ProdutosPalletAfterOpen(data::DataSet& dataSet);

  //! Inserts one pallet and commits it (with whatever the session had open);
  //! returns its id. Database errors propagate.
  double GeraPallet(const TDadosPallet& dados);
  //! Sends one label per row of the layout's query for the pallet to the
  //! printer; nothing when the layout is not of the new kind (or missing).
  //! A stored query that is not one SELECT, a value with "^" or "~" and a
  //! printer failure raise before that pallet's labels are sent.
  void ImprimeEtiquetaPallet(const std::string& idPallet, const std::string& idLayout, const std::string& impressora);
  //! One text job (Windows-1252) to the printer of that exact name, else the
  //! current one; the named printer becomes the current one. Each step of the
  //! job has its message: "Problemas ao abrir a porta da impressora !" when it
  //! cannot start (no printer), "Problemas ao enviar dados para a impressora !"
  //! when the text is refused (the job is given up), "Problemas ao fechar a
  //! conexão com a impressora !" when the printer does not take the finished job.
  void EnviaImpressora(const std::string& impressora, const std::string& texto);

  //! The labels of one template for the rows of an open query: per row, every
  //! "<<NAME>>" whose NAME is a column's display name (any case) becomes the
  //! column's text, in one pass. A value holding "^" or "~" raises naming
  //! its column.
  static std::vector<std::string> PreencheEtiquetas(const std::string& modelo, data::DataSet& linhas);

 private:
  void CriaComponentes();
  void CriaConsultas();
  //! Reopens the list for Q_Modelo's current model; marks and counts are lost.
  void AbreProdutosPallet();
  //! Sets GERAR to marca on every listed row.
  void MarcaProdutosPallet(int marca);
  //! The model the combo shows becomes Q_Modelo's current one, and the list follows.
  void ModeloEscolhido();
  //! The pallets and labels of every marked row; the number of pallets made.
  int GeraPalletsMarcados();
  TDadosPallet DadosDoPallet(const std::string& nomeTerminal) const;
};

extern TF_OrdemRecebimentoDetalhePallet* F_OrdemRecebimentoDetalhePallet;
