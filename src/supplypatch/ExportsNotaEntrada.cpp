// The entry-invoice print exports: each takes the host's owner component, its
// RDprint component and the invoice's SEQUENCIAL_NOTA_ENTRADA, and only calls
// its layout routine. Exceptions, the silent abort included, reach the host.
#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NotaEntradaContinua.h"
#include "entryprint/NotaEntradaFenlora.h"
#include "entryprint/NotaEntradaLumbrava.h"
#include "entryprint/NotaEntradaPadrao.h"
#include "platform/print/CharPrinter.h"

#define PATCH_EXPORT extern "C" __attribute__((visibility("default")))

// The one shape of every entry-invoice export: the host's arguments handed
// to the layout routine as they are.
#define NOTA_ENTRADA_EXPORT(exportacao, rotina)                                                   \
  PATCH_EXPORT void exportacao(ui::Component* owner, print::CharPrinter* rdprint, double nota) { \
    rotina(owner, rdprint, nota);                                                                 \
  }

NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_vastori, ImprimeNotaEntradaVastori)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_vastori_vudozu, ImprimeNotaEntradaVastoriVudozu)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_vastori_duvore, ImprimeNotaEntradaVastoriDuvore)
NOTA_ENTRADA_EXPORT(ex_ImpressaoNotaEntradaMorvidel, ImprimeNotaEntradaMorvidel)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_celvano, ImprimeNotaEntradaCelvano)
NOTA_ENTRADA_EXPORT(ex_ImprimeNotaEntradaOlvesa, ImprimeNotaEntradaOlvesa)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_lumbrava, ImprimeNotaEntradaLumbrava)
NOTA_ENTRADA_EXPORT(ex_ImprimeNotaEntradaLumbravaNovo, ImprimeNotaEntradaLumbravaNovo)
NOTA_ENTRADA_EXPORT(ex_ImpressaoNotaEntradaTesqualsDaduradezadi, ImprimeNotaEntradaTesqualsDaduradezadi)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_vastori_continuo, ImprimeNotaEntradaVastoriContinuo)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_vastori_vivuzezo, ImprimeNotaEntradaVastoriVivuzezo)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_vastori_zuvezoze, ImprimeNotaEntradaVastoriZuvezoze)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_fenlora, ImprimeNotaEntradaFenlora)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_dramenCP, ImprimeNotaEntradaDramenCP)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_pradomi, ImprimeNotaEntradaPradomi)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_ternalux, ImprimeNotaEntradaTernalux)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_quibra, ImprimeNotaEntradaQuibra)
NOTA_ENTRADA_EXPORT(ex_imprime_nota_entrada_tavelmo, ImprimeNotaEntradaTavelmo)
