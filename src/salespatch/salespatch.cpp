// salespatch: the receiving side's shared library, with its own copy of the
// library shell. Loading it builds the shared instances; the host then calls
// DBSync before any other export and LibExit before unloading. Only the
// extern "C" exports below are visible outside the library.
#include "certprint/ExportacoesCertificado.h"
#include "receiving/U_OrdemRecebimento.h"
#include "services/U_DataModule_Library.h"
#include "services/UDeDadosParaJSON.h"
#include "shell/U_Biblioteca.h"
#include "shell/U_SalesPatch.h"

#define PATCH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

__attribute__((constructor)) void CarregaBiblioteca() {
  // The units initialise first: the bank-slip field map builds its lists.
  CriaListasCamposJSON();
  salespatch::InicializaBiblioteca();
}

// Unloading: the units finalise; the bank-slip field map frees its lists.
__attribute__((destructor)) void DescarregaBiblioteca() { LiberaListasCamposJSON(); }

}  // namespace

PATCH_EXPORT void DBSync(void* /*ignored*/, void* hostDatabaseHandle, void* /*ignored*/) {
  // A host that loads the library again while an earlier load is still
  // mapped gets the same image without its load step: after that load's
  // LibExit the shared instances are built again here.
  if (DataModule_Library == nullptr) salespatch::InicializaBiblioteca();
  SincronizaSessao(hostDatabaseHandle);
}

PATCH_EXPORT void LibExit() { salespatch::LibExit(); }

// The certificate and guide prints: one export per client document. Each
// hands the address of the host's form variable, unchanged, to its layout
// through its row of the table (certprint/ExportacoesCertificado).
#define CERT_EXPORT(name) \
  PATCH_EXPORT void name(void* formulario) { certificado::Executa(certificado::Exportacao(#name), formulario); }

CERT_EXPORT(ex_impressao_certificado_sanitario_avulso_calvindo)
CERT_EXPORT(ex_impressao_certificado_sanitario_orlosta)
CERT_EXPORT(ex_impressao_certificado_sanitario_orlostanorte)
CERT_EXPORT(ex_impressao_certificado_sanitario_calvindo)
CERT_EXPORT(ex_impressao_certificado_sanitario_quessal)
CERT_EXPORT(ex_impressao_certificado_sanitario_vastori)
CERT_EXPORT(ex_impressao_certificado_sanitario_vastori_vivuzezo)
CERT_EXPORT(ex_impressao_certificado_sanitario_vastori_zuvezoze)
CERT_EXPORT(ex_ImpressaoCertificadoSanitarioVastoriNerbasco)
CERT_EXPORT(ex_impressao_certificado_sanitario_dramen)
CERT_EXPORT(ex_impressao_certificado_sanitario_dramen_para)
CERT_EXPORT(ex_impressao_certificado_sanitario_pradomi)
CERT_EXPORT(ex_impressao_certificado_sanitario_solmeca)
CERT_EXPORT(ex_impressao_certificado_sanitario_brintova)
CERT_EXPORT(ex_impressao_certificado_sanitario_pirandel)
CERT_EXPORT(ex_impressao_certificado_sanitario_sorvela)
CERT_EXPORT(ex_impressao_guia_transito_avulso_calvindo)
CERT_EXPORT(ex_impressao_guia_transito_orlosta)
CERT_EXPORT(ex_impressao_guia_transito_orlostanorte)
CERT_EXPORT(ex_impressao_guia_transito_tesqual)
CERT_EXPORT(ex_impressao_guia_transito_calvindovindo)
CERT_EXPORT(ex_ImpressaoGuiaTransitoQuessal)
CERT_EXPORT(ex_impressao_guia_transito_lumbrava)
CERT_EXPORT(ex_impressao_guia_transito_vastori)
CERT_EXPORT(ex_impressao_guia_transito_vastori_vivuzezo)
CERT_EXPORT(ex_ImpressaoGuiaTransitoVastoriNerbasco)
CERT_EXPORT(ex_impressao_guia_transito_halvestro)
CERT_EXPORT(ex_impressao_guia_transito_dramen)
CERT_EXPORT(ex_impressao_guia_transito_dramen_para)
CERT_EXPORT(ex_ImpressaoGuiaTransitoQuibra)
CERT_EXPORT(ex_impressao_guia_transito_quibra_cassilandia)
CERT_EXPORT(ex_impressao_guia_transito_nerbasco)
CERT_EXPORT(ex_impressao_guia_transito_brintova)
CERT_EXPORT(ex_impressao_guia_transito_sorvela)
CERT_EXPORT(ex_impressao_guia_transito_pelmaro)
CERT_EXPORT(ex_impressao_certificado_sanitario_pelmaro)
CERT_EXPORT(ex_impressao_guia_transito_pelvo_alimentos)
CERT_EXPORT(ex_impressao_certificado_sanitario_pelvo_alimentos)
PATCH_EXPORT void Ex_F_OrdemRecebimento(void* /*ignored*/, bool modal) { ExibeOrdemRecebimento(modal); }
