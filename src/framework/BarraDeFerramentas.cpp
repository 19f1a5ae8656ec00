/*
 * Creates toolbar buttons and separators from a description of their look, and assembles the
 * complete toolbar of an OK/Cancel dialog from the same button function. The owner given to the
 * functions owns the controls, while the parent decides where they appear.
 */
#include "framework/BarraDeFerramentas.h"

#include <utility>

namespace barra {

ui::SpeedButton* Botao(ui::Component* owner, const std::string& nome, ui::Control* parent, const std::string& legenda,
                       const std::string& dica, const TAparencia& aparencia, ui::NotifyEvent clique) {
  auto* b = ui::New<ui::SpeedButton>(owner, nome);
  b->SetParent(parent);
  // Settings are applied just where the look asks for them, so a default TAparencia leaves the
  // class library's own values in place.
  if (aparencia.plano) b->Flat = true;
  if (aparencia.largura > 0) b->SetBounds(0, 0, aparencia.largura, 26);
  b->SetCaption(legenda);
  if (!dica.empty()) b->SetHint(dica);
  if (aparencia.mostraDica) b->SetShowHint(true);
  if (aparencia.destaque) {
    b->FontRef().Style.Bold = true;
    b->FontRef().Color = ui::clNavy;
  }
  // Without a handler OnClick is left untouched, and the caller can assign it afterwards.
  if (clique) b->OnClick = std::move(clique);
  return b;
}

ui::ToolButton* Separador(ui::Component* owner, const std::string& nome, ui::Control* parent,
                          ui::ToolButtonStyle estilo) {
  auto* s = ui::New<ui::ToolButton>(owner, nome);
  s->Style = estilo;
  s->SetParent(parent);
  return s;
}

TBarraOkCancela CriaBarraOkCancela(ui::Form& form, const std::string& nomeOk, ui::NotifyEvent ok,
                                   const std::string& nomeCancela, ui::NotifyEvent cancela) {
  TBarraOkCancela barra{};
  // The form owns all four controls, but they nest: the panel sits in the form, the toolbar in the
  // panel and the buttons in the toolbar.
  barra.Panel_ToolBar = ui::New<ui::Panel>(&form, "Panel_ToolBar");
  barra.Panel_ToolBar->SetParent(&form);
  barra.Panel_ToolBar->SetAlign(ui::Align::Top);
  barra.ToolBar1 = ui::New<ui::ToolBar>(&form, "ToolBar1");
  barra.ToolBar1->SetParent(barra.Panel_ToolBar);
  barra.OK = Botao(&form, nomeOk, barra.ToolBar1, "&OK", {}, {}, std::move(ok));
  barra.Cancela = Botao(&form, nomeCancela, barra.ToolBar1, "&Cancela", {}, {}, std::move(cancela));
  return barra;
}

}  // namespace barra
