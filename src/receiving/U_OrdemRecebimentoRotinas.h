// U_OrdemRecebimentoRotinas: the small steps the receiving-order list and
// its detail form share: the message boxes of their rules (a refusal goes
// through cadastro::Recusa), the colour of an edit, a header value written
// into a statement, a company parameter's value and the parameters query of
// the windows of one order's boxes. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/Recusa.h"
#include "platform/core/Variant.h"
#include "platform/data/Query.h"
#include "platform/ui/Graphics.h"

namespace recebimento {

//! A message box with the error icon and an OK button.
void Erro(const std::string& texto);
//! A message box with the warning icon and an OK button.
void Aviso(const std::string& texto);
//! The colour of an enabled (window) or disabled (button face) edit.
ui::Color CorEdicao(bool habilitado);
//! A header value written into a statement: the integer, or NULL when empty
//! or not a number, so the statement stays valid and finds nothing.
std::string Inteiro(const core::Variant& valor);
//! A whole-number parameter of a company (field campo of the current row of
//! a parameters query); 0 while the query is closed or empty.
int ParametroDaEmpresa(const data::Query& parametros, const char* campo);
//! The receiving parameters (KAVRO_VEN.PARAMETROS) the list and the windows of
//! one order's boxes both read, SOLICITA_PLACA_RECEPCAO to
//! UTILIZA_TRANSF_PROD_RASTREADO, as a select's column list.
extern const char* const kParametrosRecepcao;
//! "Q_Parametros" of the windows of one order's boxes: the first 21 receiving
//! parameters of the list's (SOLICITA_PLACA_RECEPCAO to
//! UTILIZA_TRANSF_PROD_RASTREADO) of company :CODIGO_EMPRESA, and
//! TIPO_RECEPCAO = :TIPO_RECEPCAO, 'C' when null. Not opened.
std::unique_ptr<data::Query> ParametrosDaOrdem();

}  // namespace recebimento
