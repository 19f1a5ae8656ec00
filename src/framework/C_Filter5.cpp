/*
 * Builds an OK/Cancel dialog whose buttons leave the focused control before setting the modal
 * result, and whose key handler turns Enter into a move to the next column or control.
 */
#include "framework/C_Filter5.h"

#include "framework/BarraDeFerramentas.h"
#include "framework/TeclaEnter.h"

TFilter5::TFilter5(ui::Component* owner) : ui::Form(owner) {
  SetName("Filter5");
  SetCaption("Filter5");
  SetKeyPreview(true);
  barra::CriaBarraOkCancela(
      *this, "SpeedButton2", [this](ui::Component* s) { SpeedButton2Click(s); }, "SpeedButton1",
      [this](ui::Component* s) { SpeedButton1Click(s); })
      .Entrega(Panel_ToolBar, ToolBar1, SpeedButton2, SpeedButton1);
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
}

void TFilter5::SpeedButton2Click(ui::Component*) {
  // Must come before the result: if leaving the control throws, SetModalResult is not reached.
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
  if (tecla::ProximaColuna(active)) return;  // the key goes on to the grid
  // With no active control there is nothing to move from, and the key is passed on unchanged.
  if (active == nullptr) return;
  key = 0;
  try {
    SelectNext(active, true, true);
  } catch (const std::exception&) {
    // The move is a convenience: a control that refuses it keeps the focus.
  }
}
