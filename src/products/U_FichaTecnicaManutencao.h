// U_FichaTecnicaManutencao: the bulk maintenance of technical sheets
// (TF_FichaTecnicaManutencao, global F_FichaTecnicaManutencao, caption
// "Manutenção Ficha Técnica", a TF_Single_Form5): one component sheet, or one
// material, is replaced by another in the items of the sheets the person
// ticks, all replacements of one confirm in one transaction.
//
// A destination component must be a component sheet; a destination that is
// a ticked sheet or reaches one through its components is refused before
// anything is written, so no sheet comes to contain itself. Any failure rolls
// the whole confirm back and shows "Erro:" with the reason; the window stays
// open. UI thread only.
#pragma once

#include "framework/C_Form5.h"
#include "framework/DadosFilho.h"
#include "framework/NumEdit.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_FichaTecnicaManutencao : public TF_Single_Form5 {
 public:
  explicit TF_FichaTecnicaManutencao(ui::Component* owner = nullptr);
  ~TF_FichaTecnicaManutencao() override;
  UI_CLASS_NAME("TF_FichaTecnicaManutencao")

  ui::SpeedButton* btnLocalizar;
  ui::RadioButton* rdgComponente;
  ui::RadioButton* rdgMaterial;
  ui::Label* lblTipo;
  TNumEdit* edtMaterialOrigem;
  ui::SpeedButton* btnMaterial;
  ui::Label* txtMaterial;
  ui::GridView* cxGridFichas;
  ui::GridColumn* cxGridFichasSELECIONADO;
  ui::Label* lblTipoDestino;
  TNumEdit* edtMaterialDestino;
  ui::SpeedButton* btnMaterialDestino;
  ui::Label* txtMaterialDestino;
  ui::SpeedButton* b_SelecionarTodos;
  ui::SpeedButton* b_DesmarcarTodos;
  ui::SpeedButton* b_InverterSelecao;
  ui::Button* Button1;  //!< "&Confirmar"
  ui::ProgressBar* ProgressBarSelecao;

  //! The sheets whose items use the origin, one row per matching item.
  cadastro::DadosFilho Fichas;
  data::Query* Q_Fichas() const { return Fichas.Query.get(); }
  //! The origin code of the last search.
  double vMaterialOrigemOld = 0;

  void FormShow(ui::Component* sender);
  void rdgComponenteClick(ui::Component* sender);
  void btnMaterialClick(ui::Component* sender);
  void btnMaterialDestinoClick(ui::Component* sender);
  void edtMaterialOrigemExit(ui::Component* sender);
  void edtMaterialDestinoExit(ui::Component* sender);
  void btnLocalizarClick(ui::Component* sender);
  void b_SelecionarTodosClick(ui::Component* sender);
  void b_DesmarcarTodosClick(ui::Component* sender);
  void b_InverterSelecaoClick(ui::Component* sender);
  void Button1Click(ui::Component* sender);

 private:
  bool Componente() const { return rdgComponente->Checked(); }
  //! The description of code (a sheet, for a destination a component sheet,
  //! or a material), Null when unknown.
  core::Variant Descricao(double codigo, bool destino) const;
  //! A code not found: the message, the field emptied, the silent abort.
  [[noreturn]] void RecusaCodigo(TNumEdit* campo, ui::Label* descricao);
  void ValidaDestinoSemCiclo();
  void Substitui();
};

extern TF_FichaTecnicaManutencao* F_FichaTecnicaManutencao;
