// U_OrdemRecebimentoRegras: what the receiving-order list (U_OrdemRecebimento)
// and the detail form it creates (U_OrdemRecebimentoDetalhe) share, so that
// the detail reaches the list only through what is handed to it here and
// names nothing of the list's unit:
// - ListaDeOrdens, the list as its detail sees it: the header row being
//   edited, the company, the company's parameters, the devolution lot and
//   the grid whose band styles colour the detail's situation;
// - the rules both apply to that data: the list's company and the NF-e
//   access key's check.
// Every refusal shows its message and ends with the silent abort
// (core::EAbort). UI thread only.
#pragma once

#include <string>

#include "platform/core/Variant.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/Control.h"
#include "platform/ui/GridView.h"

namespace recebimento {

//! The list of orders as its detail form sees it. The list fills it once its
//! datasets exist and hands it to every detail form it creates; the pointers
//! live as long as the list, which owns the detail.
struct ListaDeOrdens {
  //! MainTable: the header row the detail edits.
  data::Query* cabecalho = nullptr;
  //! DS_MainTable, which the header's controls are bound to.
  data::DataSource* fonteCabecalho = nullptr;
  //! Q_Empresa: its current row is the list's company (EmpresaDaLista).
  const data::Query* empresas = nullptr;
  //! Q_Parametros: the list company's receiving parameters.
  data::Query* parametros = nullptr;
  //! Q_NotaEntradaParametro: the list company's entry-invoice parameters.
  data::Query* parametrosNotaEntrada = nullptr;
  //! Q_DevolucaoFisica: the devolution lot of an order of type 'D'.
  data::Query* loteDevolucao = nullptr;
  //! DS_DevolucaoFisica, which the devolution panel's controls are bound to.
  data::DataSource* fonteLoteDevolucao = nullptr;
  //! View_OrdemRecebimento: its bands' header styles colour the detail.
  const ui::GridBandedView* grade = nullptr;
};

//! The company selected in the list: CODIGO_EMPRESA of the current row of
//! its company query; Null while that query is closed or empty.
core::Variant EmpresaSelecionada(const data::Query& empresas);

//! An access key that is not empty must have 44 digits and a right check
//! digit (ConfereChaveAcesso, model 55, today's date); otherwise the lines
//! found are shown ("Atenção! <lines>. Por favor, verifique!"), foco is
//! focused when it can take the focus, and the silent abort raised.
void ValidaChaveAcessoNFe(const std::string& chave, ui::Control* foco);

}  // namespace recebimento
