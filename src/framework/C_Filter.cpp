/*
 * Builds a fixed-size OK/Cancel dialog in which both buttons only close the form and each key
 * press is handed to EnterAvanca.
 */
#include "framework/C_Filter.h"

#include "framework/BarraDeFerramentas.h"
#include "framework/TeclaEnter.h"

TFilter::TFilter(ui::Component* owner) : ui::Form(owner) {
  SetName("Filter");
  SetCaption("Filter");
  SetBorderStyle(ui::BorderStyle::bsSingle);
  SetPosition(ui::Position::poScreenCenter);
  SetKeyPreview(true);
  // Entrega fills the four control pointers. The class gives them no initial value, so nothing may
  // read them before this statement.
  barra::CriaBarraOkCancela(
      *this, "B_OK", [this](ui::Component* s) { B_OKClick(s); }, "B_Cancela",
      [this](ui::Component* s) { B_CancelaClick(s); })
      .Entrega(Panel_ToolBar, ToolBar1, B_OK, B_Cancela);
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
}

void TFilter::B_OKClick(ui::Component*) { Close(); }

void TFilter::B_CancelaClick(ui::Component*) { Close(); }

void TFilter::FormKeyPress(ui::Component*, char32_t& key) { tecla::EnterAvanca(*this, key); }
