// U_ProdutosDialogo: what the one-row dialogs of the product detail form and
// the product list share: a data-aware field of the child row, a lookup
// button that F3 in its field clicks, a bound one-value lookup, and the
// message-then-abort of a refusal. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

using TValoresLigados = std::vector<std::pair<std::string, core::Variant>>;

//! The first column of the first row of sql (the code's own text) with the
//! values bound by name; Null without a row. Errors propagate.
core::Variant ValorDaConsulta(const std::string& sql, const TValoresLigados& valores);

//! A data-aware edit of form on field of source, under parent (the form when null).
ui::DBEdit* CampoDaLinha(ui::Form* form, const char* name, ui::DataSourceComponent* source, const char* field,
                         ui::Control* parent = nullptr);
//! A data-aware check box of form on field of source under parent, checked
//! for '1' and unchecked for '0'.
ui::DBCheckBox* CaixaDaLinha(ui::Form* form, const char* name, ui::Control* parent, ui::DataSourceComponent* source,
                             const char* field, const char* caption);
//! Sets campo of every row of linhas to valor(row, ultimo) in order, moving
//! barra from 0 to the last row's index; a row whose value does not change
//! is not touched. ultimo starts at "0" and is the valor's to keep (the key
//! of the last row it toggled). Nothing happens without rows.
void MarcaLinhas(data::DataSet& linhas, const std::string& campo, ui::ProgressBar& barra,
                 const std::function<int(const data::DataSet& linha, std::string& ultimo)>& valor);
//! Invert of a selection: toggles campo (1 to 0, anything else to 1) of each
//! row whose chave differs from that of the last toggled row.
void InverteMarcas(data::DataSet& linhas, const std::string& campo, const std::string& chave, ui::ProgressBar& barra);
//! A label showing a field of source.
ui::DBText* TextoDaLinha(ui::Form* form, const char* name, ui::DataSourceComponent* source, const char* field);
//! The caption of controle: a label beside it whose focus control it is,
//! named "lbl" + the control's name.
ui::Label* Legenda(ui::Form* form, ui::Control* controle, const char* texto);
//! The text after controle (its unit, as "%"), named "lbl" + the control's name + "Sufixo".
ui::Label* Sufixo(ui::Form* form, ui::Control* controle, const char* texto);
//! A lookup button beside campo, without handlers (the form binds its own).
ui::SpeedButton* BotaoDoCampo(ui::Form* form, const char* name, ui::DBEdit* campo);
//! What a lookup button's click does for campo: focuses campo, runs pesquisa
//! and, when it gives a value, writes the value into the field and runs
//! campo's exit step.
void PesquisaNoCampo(ui::DBEdit* campo, const std::function<core::Variant()>& pesquisa);
//! What a code field's key handler does: F3 (key 114) clicks botao while it
//! is enabled (a disabled button, as in a view-only dialog, opens nothing).
void F3ClicaBotao(ui::Word key, ui::SpeedButton* botao);
//! The lookup button of campo with both handlers bound: its click runs
//! PesquisaNoCampo with pesquisa, and campo's key handler F3ClicaBotao.
ui::SpeedButton* BotaoPesquisa(ui::Form* form, const char* name, ui::DBEdit* campo,
                               std::function<core::Variant()> pesquisa);
//! A lookup in F_PesquisaGlobal over sql (with ":WordSearch" when palavra):
//! the value of column resultado of the chosen row, Null when cancelled.
core::Variant PesquisaGlobal(const std::string& sql, int resultado, bool palavra);
//! A lookup in F_PesquisaGlobal2 (word search) whose statement needs one
//! value of the row: the value is kept as key set chave of KAVRO.CLAUSULA_IN
//! (the statement reads it from there, never from its own text), then the
//! dialog runs with its result field, default field and default operator.
core::Variant PesquisaComChave(int chave, const core::Variant& valor, const std::string& sql, int resultado,
                               int campoPadrao, int operadorPadrao);

//! One entry of a context menu that stands for a button.
struct TEntradaMenu {
  const char* legenda;
  ui::ShortCutValue atalho;
  ui::SpeedButton* botao;
};
//! The context menu of controle (a grid or a tree), owned by form and named
//! "pm" + the control's name: each entry clicks its button, and does nothing
//! while that button is disabled.
ui::PopupMenu* MenuDeBotoes(ui::Form* form, ui::Control* controle, const std::vector<TEntradaMenu>& itens);
