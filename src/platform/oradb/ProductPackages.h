// Stand-ins of the product database's routines for products, technical
// sheets, entry lots, traceability, barcodes and the fleet
// (ProductPackages.cpp). Registration is not thread-safe: it runs while the
// Server builds its catalog, before any session exists.
#pragma once

namespace oradb {

class Catalog;

//! Adds KAVRO_VEN.PKG_PRODUTO, KAVRO_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO,
//! KAVRO_PCP.PKG_FICHA_TECNICA, KAVRO_PCP.PKG_LOTE_ENTRADA,
//! KAVRO_PCP.PKG_PARAMETROS, KAVRO.GERA_DIGITO_BARCODE,
//! KAVRO_FRO.DESCRICAO_EQUIPAMENTO and KAVRO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO
//! to the catalog's routines.
void RegisterAreaRoutines(Catalog& catalog);
//! Adds the entry invoice's tax and operation functions of KAVRO_MAT
//! (EntryInvoiceRoutines.cpp); RegisterAreaRoutines calls it.
void RegisterEntryInvoiceRoutines(Catalog& catalog);

}  // namespace oradb
