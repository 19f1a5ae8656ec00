// U_OrdemRecebimentoDetalheComponentes: how the receiving-order detail form's
// units build their components: a control on a parent, bound to a field, a
// button, a caption that focuses its control, a tab sheet. Shared by the
// form's units only. UI thread only.
#pragma once

#include "platform/data/DataSource.h"
#include "platform/ui/Control.h"
#include "platform/ui/StdCtrls.h"

namespace detalhe {

template <class T>
T* Cria(ui::Component* owner, const char* nome, ui::Control* parent) {
  T* c = ui::New<T>(owner, nome);
  c->SetParent(parent);
  return c;
}

template <class T>
T* CriaLigado(ui::Component* owner, const char* nome, ui::Control* parent, data::DataSource* ds, const char* campo) {
  T* c = Cria<T>(owner, nome, parent);
  c->SetDataSource(ds);
  c->SetDataField(campo);
  return c;
}

inline ui::SpeedButton* Botao(ui::Component* owner, const char* nome, ui::Control* parent, const char* legenda = "") {
  auto* b = Cria<ui::SpeedButton>(owner, nome, parent);
  b->SetCaption(legenda);
  return b;
}

inline ui::Button* BotaoTexto(ui::Component* owner, const char* nome, ui::Control* parent, const char* legenda) {
  auto* b = Cria<ui::Button>(owner, nome, parent);
  b->SetCaption(legenda);
  return b;
}

//! The caption in front of control, on the same parent; its accelerator focuses control.
inline ui::Label* Rotulo(ui::Component* owner, const char* nome, const char* legenda, ui::Control* control) {
  auto* l = Cria<ui::Label>(owner, nome, control->Parent());
  l->SetCaption(legenda);
  l->SetFocusControl(control);
  return l;
}

inline ui::TabSheet* Aba(ui::Component* owner, const char* nome, ui::PageControl* pc, const char* legenda) {
  auto* t = ui::New<ui::TabSheet>(owner, nome);
  t->SetPageControl(pc);
  t->SetCaption(legenda);
  return t;
}

}  // namespace detalhe
