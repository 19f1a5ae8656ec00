// C_PesquisaBase: the frame every lookup dialog shares. It holds the
// controls they all have (the toolbar with OK and Cancel, the search panel
// and its edit, the data source, the form's and the search's menus) and the
// builders of those and of the controls most of them have (the search and
// "Localizar" buttons, the read-only grid); each dialog calls the builders in
// its own order, so that every dialog keeps its own tab order and layout.
// It also holds the steps the dialogs run alike: confirming, cancelling,
// showing or hiding the search, the first focus and a search's outcome.
// UI thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_PesquisaBase : public ui::Form {
 public:
  UI_CLASS_NAME("TF_PesquisaBase")
  ~TF_PesquisaBase() override;

  ui::Panel* Panel_ToolBar = nullptr;
  ui::SpeedButton* B_OK = nullptr;
  ui::SpeedButton* B_Cancela = nullptr;
  //! The search panel, under the toolbar.
  ui::Panel* Panel1 = nullptr;
  ui::Edit* Word_Search = nullptr;
  ui::DataSourceComponent* DataSource1 = nullptr;
  //! The form's menu (the grid's in the first generation): F3 searches,
  //! Enter confirms, Esc cancels.
  ui::PopupMenu* PopupMenu1 = nullptr;
  ui::MenuItem* OK1 = nullptr;
  ui::MenuItem* Cancela1 = nullptr;
  //! The search's menu (on the search panel or the search edit): Enter
  //! searches and moves to the grid.
  ui::PopupMenu* PopupMenu2 = nullptr;

  //! Ends the modal show with OK.
  void B_OKClick(ui::Component* sender);
  //! Ends the modal show with Cancel.
  void B_CancelaClick(ui::Component* sender);

 protected:
  //! The empty form named name, captioned "Pesquisa " and centred on the screen.
  TF_PesquisaBase(ui::Component* owner, const std::string& name);

  //! Panel_ToolBar (white, on top) with B_OK and B_Cancela.
  void CriaBarra();
  //! B_Localiza on the toolbar: "&Localizar", disabled until a text is typed.
  ui::SpeedButton* CriaBotaoLocaliza(ui::NotifyEvent aoClicar);
  //! Panel1, on top under what is already there.
  void CriaPainel();
  //! Word_Search, in Panel1.
  void CriaTexto();
  //! B_Pesquisa, "&Pesquisar", in Panel1.
  ui::SpeedButton* CriaBotaoPesquisa(ui::NotifyEvent aoClicar);
  //! DBGrid1: read-only, filling the form, over DataSource1 (which must
  //! exist); a double click confirms.
  ui::DBGrid* CriaGrade(std::function<void(ui::DBGridColumn&)> aoClicarTitulo);
  //! PopupMenu1 with the search item (nomeItem, legenda, F3), OK1 (Enter)
  //! and Cancela1 (Esc), set on alvo. Returns the search item.
  ui::MenuItem* CriaMenuForm(const std::string& nomeItem, const std::string& legenda, ui::NotifyEvent pesquisa,
                             ui::Control& alvo);
  //! PopupMenu2 with one item (nomeItem, legenda, Enter), set on alvo. Returns it.
  ui::MenuItem* CriaMenuPesquisa(const std::string& nomeItem, const std::string& legenda, ui::NotifyEvent pesquisa,
                                 ui::Control& alvo);

  //! Shows or hides the search panel and the search button, and enables the
  //! menu's search item alike (both built by the builders above).
  void MostraPesquisa(bool mostra);
  //! The first focus: the search edit, its text selected, when naPesquisa
  //! and it can take it; otherwise grade, when it can.
  void FocaInicio(bool naPesquisa, ui::Control& grade);
  //! The outcome of a search over linhas: exactly one row confirms the
  //! dialog; two or more make the first current and raise the silent abort;
  //! none leaves the dialog as it is.
  void ConfereEncontradas(data::DataSet& linhas, ui::Component* sender);
  //! Runs prepara and shows the dialog modally. OK returns field ResultField
  //! (from 1) of the current row of linhas, which may be Null; Cancel returns
  //! Null. linhas is closed at the end in every case; an error of prepara or
  //! of the show propagates.
  core::Variant Escolhe(data::DataSet& linhas, int ResultField, const std::function<void()>& prepara);

 private:
  ui::SpeedButton* botaoPesquisa_ = nullptr;
  ui::MenuItem* itemPesquisa_ = nullptr;
};
