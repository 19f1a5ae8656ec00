// The reference values that the Dramen and Dramen Para prints share: the
// form's overrides of consignee, sender and shipper and the emission date
// of the form or of the first row. UI thread only.
#pragma once

#include <string>

#include "certprint/medium/ModeloMedio.h"

namespace certificado::medio {

//! Consignee, sender and shipper from the overrides or the first row (the
//! shipper's column: colunaEmbarcador), and the emission date of
//! edit_data_emissao (above 0) or the row's DATA_EMISSAO (today's when null).
void ReferenciaDramen(Impressao& imp, const char* colunaEmbarcador);
//! SIF_EMPRESA of the current row + " - " + valor.
std::string ComSifEmpresa(const Contexto& c, const std::string& valor);
//! SIF_EMPRESA of the current row + " - " + the reference sender, and shipper.
TextoItem RemetenteSifItem();
TextoItem EmbarcadorSifItem();
//! The brand: the transfer tab's edtMarca when CheckBox2 is checked, else
//! NOME_FANTASIA + " - S.I.F.: " + SIF_EMPRESA of the current row.
TextoItem MarcaSifItem();
//! The origin: the transfer tab's edtEstabelecimentoOrigem when CheckBox2 is
//! checked, else ESTABELECIMENTO_ORIGEM of the current row.
TextoItem OrigemItem();
//! Memo1's text and the current order's certificate observation (Q_Pedidos), joined by a blank and trimmed.
std::string ObservacaoPedido(TF_CertificadoInspecao& form);

}  // namespace certificado::medio
