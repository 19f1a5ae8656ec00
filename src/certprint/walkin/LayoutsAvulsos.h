// The walk-in ("avulso") certificate and guide of Calvindo: every value comes
// from the host's walk-in form TF_CertificadoInspecaoAvulsa (its edits,
// memo and product list); they stamp no entry lot, take no "DIVERSOS"
// decision, have no edible check and write nothing into the form or the
// database. Each takes the address of the host's form variable, reads the
// form through it at each use and prints on its RDprint1. UI thread only.
#pragma once

class TF_CertificadoInspecaoAvulsa;

void ImpressaoCertificadoSanitarioAvulsoCalvindo(TF_CertificadoInspecaoAvulsa** form);
void ImpressaoGuiaTransitoAvulsoCalvindo(TF_CertificadoInspecaoAvulsa** form);
