/*
 * Gives the browse forms their flat toolbar button and a pop-up menu that mirrors the toolbar. The
 * menu holds no logic of its own: choosing an item clicks the matching button.
 */
#include "framework/BarraDaLista.h"

#include "framework/BarraDeFerramentas.h"
#include "platform/ui/Keys.h"

namespace lista {

ui::SpeedButton* Botao(ui::Component* owner, const char* name, ui::Control* parent, const char* caption,
                       const char* hint) {
  return barra::Botao(owner, name, parent, caption, hint, {.plano = true, .mostraDica = true, .largura = 65});
}

}  // namespace lista

void TMenuDaLista::CriaMenuDaLista(ui::Form& form, ui::SpeedButton* novo, ui::SpeedButton* altera,
                                   ui::SpeedButton* exclui, ui::SpeedButton* filtro, ui::SpeedButton* imprime,
                                   ui::SpeedButton* sair) {
  PopupMenu1 = ui::New<ui::PopupMenu>(&form, "PopupMenu1");
  // Captures the button and not its handler, so a handler assigned after the menu is built still
  // runs. The buttons must therefore exist before this call and live as long as the menu.
  auto clica = [](ui::SpeedButton* b) { return [b](ui::Component*) { b->Click(); }; };
  Novo1 = PopupMenu1->AddItem("Novo1", "&Novo", ui::ShortCut(ui::VK_INSERT), clica(novo));
  Altera1 = PopupMenu1->AddItem("Altera1", "&Altera", ui::ShortCut(ui::VK_RETURN, ui::ssAlt), clica(altera));
  Exclui1 = PopupMenu1->AddItem("Exclui1", "&Exclui", ui::ShortCut(ui::VK_DELETE, ui::ssCtrl), clica(exclui));
  // The "-" caption makes this a separator line, which needs no shortcut and no handler.
  N1 = PopupMenu1->AddItem("N1", "-");
  Filtro1 = PopupMenu1->AddItem("Filtro1", "&Filtro", ui::ShortCut(ui::Key('F'), ui::ssCtrl), clica(filtro));
  Imprime1 = PopupMenu1->AddItem("Imprime1", "&Imprime", ui::ShortCut(ui::Key('P'), ui::ssCtrl), clica(imprime));
  N2 = PopupMenu1->AddItem("N2", "-");
  Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", ui::ShortCut(ui::VK_F4, ui::ssAlt), clica(sair));
  form.SetPopupMenu(PopupMenu1);
}
