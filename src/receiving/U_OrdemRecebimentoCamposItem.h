// U_OrdemRecebimentoCamposItem: the reception fields the three item dialogs
// of the receiving-order detail share (programmed item, entry mode, generate
// items): entry mode, storage, destination with its chamber and address,
// weighing category, production order, programmed quantity, label and hook.
// Each dialog builds one set on itself over the detail's item dataset and
// names the variant it is, which decides the destination source (only the
// programmed item reads the view for type I), the short messages of the
// entry mode and its own entry-mode table. UI thread only.
#pragma once

#include <string>

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace recebimento {

enum class TVarianteItem { ItemProgramado, FormaEntrada, GerarItens };

class TCamposItem {
 public:
  TCamposItem(ui::Component* owner, ui::Control* parent, data::DataSource* ds, TVarianteItem variante);

  ui::DBRadioGroup* rgFormaEntrada;
  ui::DBEdit* DBEdt_Almoxarifado;
  ui::SpeedButton* Btn_Almoxarifado;
  ui::DBText* DBText_NomeAlmoxarifado;
  ui::DBEdit* DBEdt_Destino;
  ui::SpeedButton* Btn_Destino;
  ui::DBText* DBText_Destino;
  ui::DBText* DBText_Camara;
  ui::DBText* DBText_Endereco;
  ui::DBEdit* DBEdt_CategoriaPesagem;
  ui::SpeedButton* Btn_CategoriaPesagem;
  ui::DBText* DBText_Categoria;
  ui::DBEdit* DBEdt_OrdemProducao;
  ui::SpeedButton* Btn_OrdemProducao;
  ui::DBText* DBText_OrdemProducao;
  ui::DBCheckBox* DBCkBQuantidadeProgramada;
  ui::DBEdit* DBEdt_QuantidadeProgramada;
  ui::DBCheckBox* DBCkBImprimeEtiqueta;
  ui::DBCheckBox* DBCkBGancheira;
  ui::DBEdit* DBEdt_QuantidadeGancheira;
  //! Only the entry-mode dialog has it; nullptr otherwise.
  ui::DBCheckBox* DBCkBPaletizar = nullptr;

  data::DataSet& Item() const;

  void Btn_AlmoxarifadoClick(ui::Component* sender);
  void Btn_DestinoClick(ui::Component* sender);
  void Btn_CategoriaPesagemClick(ui::Component* sender);
  void Btn_OrdemProducaoClick(ui::Component* sender);
  void DBEdt_AlmoxarifadoExit(ui::Component* sender);
  void DBEdt_DestinoExit(ui::Component* sender);
  void DBEdt_CategoriaPesagemExit(ui::Component* sender);
  void DBEdt_OrdemProducaoExit(ui::Component* sender);
  void DBCkBGancheiraClick(ui::Component* sender);
  void DBCkBQuantidadeProgramadaClick(ui::Component* sender);

  void HabilitaOrdemProducao(bool flag);
  void AjustaFormaEntrada(const std::string& forma);
  void HabilitaQuantidadeGancheira(bool flag);
  void HabilitaQuantidadeProgramada(bool flag);
  //! Storage edit and button disabled when the company uses the default storage.
  void RegraAlmoxarifadoPadrao();
  //! The caption of the entry mode selected in rgFormaEntrada ("" for none).
  std::string LegendaFormaSelecionada() const;
  //! Every editing control of the set enabled or disabled, with its colour.
  void HabilitaTodos(bool flag);

 private:
  void LimpaDestino();
  data::DataSource* ds_;
  TVarianteItem variante_;
};

}  // namespace recebimento
