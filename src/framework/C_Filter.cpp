#include "framework/C_Filter.h"

#include <utility>

#include "framework/TeclaEnter.h"

namespace dialogo {

TBarraOkCancela CriaBarraOkCancela(ui::Form& form, const std::string& nomeOk, ui::NotifyEvent ok,
                                   const std::string& nomeCancela, ui::NotifyEvent cancela) {
  TBarraOkCancela barra{};
  barra.Panel_ToolBar = ui::New<ui::Panel>(&form, "Panel_ToolBar");
  barra.Panel_ToolBar->SetParent(&form);
  barra.Panel_ToolBar->SetAlign(ui::Align::Top);
  barra.ToolBar1 = ui::New<ui::ToolBar>(&form, "ToolBar1");
  barra.ToolBar1->SetParent(barra.Panel_ToolBar);
  barra.OK = ui::New<ui::SpeedButton>(&form, nomeOk);
  barra.OK->SetParent(barra.ToolBar1);
  barra.OK->SetCaption("&OK");
  barra.OK->OnClick = std::move(ok);
  barra.Cancela = ui::New<ui::SpeedButton>(&form, nomeCancela);
  barra.Cancela->SetParent(barra.ToolBar1);
  barra.Cancela->SetCaption("&Cancela");
  barra.Cancela->OnClick = std::move(cancela);
  return barra;
}

}  // namespace dialogo

TFilter::TFilter(ui::Component* owner) : ui::Form(owner) {
  SetName("Filter");
  SetCaption("Filter");
  SetBorderStyle(ui::BorderStyle::bsSingle);
  SetPosition(ui::Position::poScreenCenter);
  SetKeyPreview(true);
  const dialogo::TBarraOkCancela barra = dialogo::CriaBarraOkCancela(
      *this, "B_OK", [this](ui::Component* s) { B_OKClick(s); }, "B_Cancela",
      [this](ui::Component* s) { B_CancelaClick(s); });
  Panel_ToolBar = barra.Panel_ToolBar;
  ToolBar1 = barra.ToolBar1;
  B_OK = barra.OK;
  B_Cancela = barra.Cancela;
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
}

void TFilter::B_OKClick(ui::Component*) { Close(); }

void TFilter::B_CancelaClick(ui::Component*) { Close(); }

void TFilter::FormKeyPress(ui::Component*, char32_t& key) { tecla::EnterAvanca(*this, key); }
