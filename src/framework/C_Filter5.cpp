#include "framework/C_Filter5.h"

#include "platform/ui/DBGrids.h"

TFilter5::TFilter5(ui::Component* owner) : ui::Form(owner) {
  SetName("Filter5");
  SetCaption("Filter5");
  SetKeyPreview(true);
  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(this);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(Panel_ToolBar);
  SpeedButton2 = ui::New<ui::SpeedButton>(this, "SpeedButton2");
  SpeedButton2->SetParent(ToolBar1);
  SpeedButton2->SetCaption("&OK");
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  SpeedButton1 = ui::New<ui::SpeedButton>(this, "SpeedButton1");
  SpeedButton1->SetParent(ToolBar1);
  SpeedButton1->SetCaption("&Cancela");
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
}

void TFilter5::SpeedButton2Click(ui::Component*) {
  SetActiveControl(nullptr);
  SetModalResult(ui::mrOk);
}

void TFilter5::SpeedButton1Click(ui::Component*) {
  SetActiveControl(nullptr);
  SetModalResult(ui::mrCancel);
}

void TFilter5::FormKeyPress(ui::Component*, char32_t& key) {
  if (key != U'\r') return;
  ui::Control* active = ActiveControl();
  if (auto* grid = dynamic_cast<ui::DBGrid*>(active)) {
    int next = grid->SelectedIndex() + 1;
    grid->SetSelectedIndex(next < grid->ColumnCount() ? next : 0);
    return;
  }
  if (active == nullptr) return;
  key = 0;
  try {
    SelectNext(active, true, true);
  } catch (const std::exception&) {
    // The move is a convenience: a control that refuses it keeps the focus.
  }
}
