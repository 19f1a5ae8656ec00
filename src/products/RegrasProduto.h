// RegrasProduto: what the product register's forms share of a product row
// without reaching into each other. The list (U_Produtos) owns the row and
// the session's facts and hands them, as one TRegistroProduto, to the edit
// form it creates (U_ProdutosDetalhe); the edit form, its pages and its
// dialogs read them from there and never from the list. The rules here are
// the ones both forms run on the row: the columns the product statements
// write, the code already taken, the active labels in stock, the approval
// situation and the technical sheet's revision.
//
// Values reach SQL only bound. Database failures propagate to the caller;
// only RecusaSemDireito shows a message. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/DBCtrls.h"

//! The product register as its forms share it. Filled by the list: the row
//! under edit at construction, the facts each time the list's query opens.
struct TRegistroProduto {
  //! The list's query (KAVRO_VEN.V_PRODUTO): the row the edit form edits.
  data::Query* Produto = nullptr;
  //! Its data source, the one the edit form's controls are bound to.
  ui::DataSourceComponent* FonteProduto = nullptr;
  //! The units of measure, for the lists of the product's dialogs.
  ui::DataSourceComponent* UnidadesMedida = nullptr;
  //! The user's research-and-development right (KAVRO_VEN.PERMISSAO_PRODUTO).
  bool vPermissaoProdutoPD = false;
  //! The user's fiscal right.
  bool vPermissaoProdutoFISCAL = false;
  //! The company's approval workflow switch (KAVRO_MAT.PARAMETRO_MATERIAIS).
  bool vUtilizaAprovacaoWorkflow = false;
};

//! The message of an action the user's product rights do not allow
//! ("Usuário (...) não possui permissão para <acao>. ..."); the caller then
//! does nothing more.
void RecusaSemDireito(const std::string& acao);

//! The columns of the product insert, in the statement's order (164).
const std::vector<std::string>& ColunasProduto();

//! The refusal text for a code that a material or another product (not the
//! one of sequencial) already has; empty when the code is free.
std::string CodigoProdutoEmUso(double codigoProduto, double sequencialProduto);

//! Whether active labels of the product row are in stock; when they are,
//! cod_almoxarifado := the warehouse of the first one (otherwise untouched).
bool validarEstoqueProduto(const data::DataSet& produto, double& cod_almoxarifado);

//! The approval situation of the material's latest block-history row: 'A'
//! without the workflow or without a row, else 'A', 'P' or 'R'.
std::string retornaSituacaoAprovacao(bool utilizaWorkflow, int codigoMaterial);

//! Raises the product's technical-sheet revision: the procedure alone inside
//! an open transaction (whose commit ends it), followed by a commit when
//! none is open.
void ElevaNumeroRevisaoFichaTecnica(double sequencialProduto);

//! Raises the revision and shows the new number and date in the product
//! row, which is posted at once; a row in edit or insert is left as it is.
void atualizaNumeroRevisaoFichaTecnica(data::DataSet& produto, double sequencialProduto);
