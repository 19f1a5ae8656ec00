/*
 * Helpers with no state of their own: message boxes, an edit's colour, and conversions that fall
 * back to a harmless value, NULL or 0, when there is no data to read. The parameter column list is
 * kept apart from its query so that other selects can embed it.
 */
#include "receiving/U_OrdemRecebimentoRotinas.h"

#include <cmath>

#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace recebimento {

void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::MsgType::Error, ui::mbOK); }

void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::MsgType::Warning, ui::mbOK); }

ui::Color CorEdicao(bool habilitado) { return habilitado ? ui::clWindow : ui::clBtnFace; }

// Rounds to the nearest integer, halves away from zero: 12.5 gives 13. Text that is not a number
// makes AsFloat throw and also ends as NULL, which an equality test never matches.
std::string Inteiro(const core::Variant& valor) {
  if (valor.IsClear()) return "NULL";
  try {
    return std::to_string(static_cast<long long>(std::llround(valor.AsFloat())));
  } catch (const core::Exception&) {
    return "NULL";
  }
}

int ParametroDaEmpresa(const data::Query& parametros, const char* campo) {
  if (!parametros.Active() || parametros.IsEmpty()) return 0;
  return parametros.FieldByName(campo).AsInteger();
}

// Has neither SELECT nor a trailing comma; whoever embeds it adds both, as ParametrosDaOrdem does.
const char* const kParametrosRecepcao =
    "SOLICITA_PLACA_RECEPCAO, PALLETIZA_AUTOMATICO_RECEPCAO, ID_PALLET_RECEPCAO_PRODUTO,\n"
    "       ID_LAYOUT_TESTEIRA_RECEPCAO, ID_LAYOUT_TENDAL_RECEPCAO, UTILIZA_DATA_ABATE_RECEPCAO,\n"
    "       UTILIZA_DATA_VALIDADE_RECEPCAO, UTILIZA_NUMERO_LOTE_RECEPCAO, OBRIGA_DATA_VALIDADE_RECEPCAO,\n"
    "       OBRIGA_NUMERO_LOTE_RECEPCAO, OBRIGA_SIF_COMPRA_PRODUTOS, SOLICITA_SIF_COMPRA_PRODUTOS,\n"
    "       UTILIZA_LEITURA_ETQ_FORNECEDOR, TARA_RECEPCAO, ARREDONDA_PESO_GANCHEIRA,\n"
    "       CONFIRMAR_PESO_TRANSFERENCIA, OBRIG_INF_TRANSP_RECEPCAO, UTILIZA_ALMOX_PADRAO_RECEPCAO,\n"
    "       ALMOXARIFADO_PADRAO_RECEPCAO, VALIDA_DOC_REC_TRANSF_PRODUTO, UTILIZA_TRANSF_PROD_RASTREADO";

// The caller sets TIPO_RECEPCAO and CODIGO_EMPRESA before opening. The type is merely passed
// through as a column, so it can be read beside the parameters.
std::unique_ptr<data::Query> ParametrosDaOrdem() {
  return cadastro::Consulta("Q_Parametros", std::string("SELECT ") + kParametrosRecepcao +
                                                ",\n"
                                                "       NVL(:TIPO_RECEPCAO, 'C') TIPO_RECEPCAO\n"
                                                "  FROM KAVRO_VEN.PARAMETROS\n"
                                                " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

}  // namespace recebimento
