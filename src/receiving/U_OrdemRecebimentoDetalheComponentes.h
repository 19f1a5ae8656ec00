// U_OrdemRecebimentoDetalheComponentes: how the receiving-order detail form's
// units build their components: a control on a parent, bound to a field, a
// button, a caption that focuses its control, a tab sheet, the product strip
// of the windows over one product's boxes. Shared by the form's units and
// those windows only. UI thread only.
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

//! The strip on top of a window over one product's boxes: the panel
//! "Panel_Produto" aligned to the top, the caption "Produto :" and the text
//! "DBText_Produto" over campo of fonte.
struct FaixaProduto {
  ui::Panel* painel;
  ui::DBText* texto;
};

inline FaixaProduto CriaFaixaProduto(ui::Control* janela, data::DataSource* fonte, const char* campo) {
  auto* painel = Cria<ui::Panel>(janela, "Panel_Produto", janela);
  painel->SetAlign(ui::Align::Top);
  Cria<ui::Label>(janela, "Lbl_Produto", painel)->SetCaption("Produto :");
  auto* texto = Cria<ui::DBText>(janela, "DBText_Produto", painel);
  texto->SetDataSource(fonte);
  texto->SetDataField(campo);
  return {.painel = painel, .texto = texto};
}

}  // namespace detalhe
