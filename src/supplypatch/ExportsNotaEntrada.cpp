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

PATCH_EXPORT void ex_imprime_nota_entrada_vastori(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaVastori(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_vastori_vudozu(ui::Component* owner, print::CharPrinter* rdprint,
                                                         double nota) {
  ImprimeNotaEntradaVastoriVudozu(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_vastori_duvore(ui::Component* owner, print::CharPrinter* rdprint,
                                                         double nota) {
  ImprimeNotaEntradaVastoriDuvore(owner, rdprint, nota);
}

PATCH_EXPORT void ex_ImpressaoNotaEntradaMorvidel(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaMorvidel(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_celvano(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaCelvano(owner, rdprint, nota);
}

PATCH_EXPORT void ex_ImprimeNotaEntradaOlvesa(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaOlvesa(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_lumbrava(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaLumbrava(owner, rdprint, nota);
}

PATCH_EXPORT void ex_ImprimeNotaEntradaLumbravaNovo(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaLumbravaNovo(owner, rdprint, nota);
}

PATCH_EXPORT void ex_ImpressaoNotaEntradaTesqualsDaduradezadi(ui::Component* owner, print::CharPrinter* rdprint,
                                                              double nota) {
  ImprimeNotaEntradaTesqualsDaduradezadi(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_vastori_continuo(ui::Component* owner, print::CharPrinter* rdprint,
                                                           double nota) {
  ImprimeNotaEntradaVastoriContinuo(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_vastori_vivuzezo(ui::Component* owner, print::CharPrinter* rdprint,
                                                           double nota) {
  ImprimeNotaEntradaVastoriVivuzezo(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_vastori_zuvezoze(ui::Component* owner, print::CharPrinter* rdprint,
                                                           double nota) {
  ImprimeNotaEntradaVastoriZuvezoze(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_fenlora(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaFenlora(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_dramenCP(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaDramenCP(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_pradomi(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaPradomi(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_ternalux(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaTernalux(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_quibra(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaQuibra(owner, rdprint, nota);
}

PATCH_EXPORT void ex_imprime_nota_entrada_tavelmo(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeNotaEntradaTavelmo(owner, rdprint, nota);
}
