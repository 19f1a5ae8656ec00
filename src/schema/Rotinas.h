// Registration of this system's database routines with a stand-in server
// (internal to the schema library; Esquema.h is what callers use).
// Registration runs while the server opens, before any session exists.
#pragma once

#include "platform/oradb/Session.h"

namespace schema {

//! The session package (company, rights), the NLS call, the error text, the
//! company permission, SO_NUMERO / SO_CARACTER and the accounting
//! inconsistencies' package (RotinasSessao.cpp).
void RegistraRotinasSessao(oradb::Server& servidor);
//! KAVRO_VEN.PKG_PRODUTO, KAVRO_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO,
//! KAVRO_PCP.PKG_FICHA_TECNICA, KAVRO_PCP.PKG_LOTE_ENTRADA,
//! KAVRO_PCP.PKG_PARAMETROS, KAVRO.GERA_DIGITO_BARCODE,
//! KAVRO_FRO.DESCRICAO_EQUIPAMENTO and KAVRO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO
//! (RotinasAreas.cpp).
void RegistraRotinasAreas(oradb::Server& servidor);
//! The entry invoice's tax and operation functions of KAVRO_MAT
//! (RotinasNotaEntrada.cpp).
void RegistraRotinasNotaEntrada(oradb::Server& servidor);

}  // namespace schema
