#include "framework/C_Filter.h"

#include "platform/ui/DBGrids.h"

TFilter::TFilter(ui::Component* owner) : ui::Form(owner) {
  SetName("Filter");
  SetCaption("Filter");
  SetBorderStyle(ui::BorderStyle::bsSingle);
  SetPosition(ui::Position::poScreenCenter);
  SetKeyPreview(true);
  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(this);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(Panel_ToolBar);
  B_OK = ui::New<ui::SpeedButton>(this, "B_OK");
  B_OK->SetParent(ToolBar1);
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  B_Cancela = ui::New<ui::SpeedButton>(this, "B_Cancela");
  B_Cancela->SetParent(ToolBar1);
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](ui::Component* s) { B_CancelaClick(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
}

void TFilter::B_OKClick(ui::Component*) { Close(); }

void TFilter::B_CancelaClick(ui::Component*) { Close(); }

void TFilter::FormKeyPress(ui::Component*, char32_t& key) {
  if (key != U'\r') return;
  ui::Control* active = ActiveControl();
  if (auto* grid = dynamic_cast<ui::DBGrid*>(active)) {
    int next = grid->SelectedIndex() + 1;
    grid->SetSelectedIndex(next < grid->ColumnCount() ? next : 0);
    return;
  }
  if (dynamic_cast<ui::Memo*>(active) != nullptr) return;
  key = 0;
  SelectNext(active, true, true);
}
