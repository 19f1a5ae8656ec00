/*
 * Builds two levels of base window: a white toolbar panel on top, then an exit button, a popup
 * menu with an Esc entry, and the form's event handlers. The button and the menu entry both end in
 * Close, and key presses go to tecla::EnterAvanca.
 */
#include "framework/C_Form5.h"

#include "framework/BarraDeFerramentas.h"
#include "framework/TeclaEnter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

TF_Global_Form5::TF_Global_Form5(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Global_Form5");
  SetCaption("<Inserir um Título>");
  Panel_ToolBar = ui::New<ui::Panel>(this, "Panel_ToolBar");
  Panel_ToolBar->SetParent(this);
  Panel_ToolBar->SetAlign(ui::Align::Top);
  Panel_ToolBar->SetColor(ui::clWhite);
  Bevel_Panel = ui::New<ui::Bevel>(this, "Bevel_Panel");
  Bevel_Panel->SetParent(Panel_ToolBar);
  Panel_TopToolBar = ui::New<ui::Panel>(this, "Panel_TopToolBar");
  Panel_TopToolBar->SetParent(Panel_ToolBar);
  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(Panel_TopToolBar);
}

TF_Single_Form5::TF_Single_Form5(ui::Component* owner) : TF_Global_Form5(owner) {
  SetName("F_Single_Form5");
  // The form has to see keys before the focused control does, or FormKeyPress would miss Enter
  // typed in an edit.
  SetKeyPreview(true);
  B_Sair = barra::Botao(this, "B_Sair", ToolBar1, "&Sair", "Fechar a tela", {.destaque = true},
                        [this](ui::Component* s) { B_SairClick(s); });

  PopupMenu3 = ui::New<ui::PopupMenu>(this, "PopupMenu3");
  Sair1 = PopupMenu3->AddItem("Sair1", "&Sair", ui::ShortCut(ui::VK_ESCAPE),
                              [this](ui::Component* s) { Sair1Click(s); });
  SetPopupMenu(PopupMenu3);

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnKeyPress = [this](ui::Component* s, char32_t& key) { FormKeyPress(s, key); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
}

void TF_Single_Form5::B_SairClick(ui::Component*) { Close(); }

// Goes through the button instead of calling Close, so both ways out run the same click handler.
void TF_Single_Form5::Sair1Click(ui::Component*) { B_Sair->Click(); }

// Lets waiting window messages run before creation goes on.
void TF_Single_Form5::FormCreate(ui::Component*) { ui::App().ProcessMessages(); }

void TF_Single_Form5::FormKeyPress(ui::Component*, char32_t& key) { tecla::EnterAvanca(*this, key); }

// Empty, but descendants can call it first like the other inherited handlers.
void TF_Single_Form5::FormShow(ui::Component*) {}

void TF_Single_Form5::FormDestroy(ui::Component*) {}
