// The layouts of the form-method template: they print the product rows and
// the observation lines themselves and leave the data block of each page to
// one of the certificate form's block routines. Each takes the host's form
// variable (the export hands it on unchanged), reads the form through it at
// each use, prints on its RDprint1 and stamps the entry lots of the orders
// in key 0 once before printing. UI thread only.
#pragma once

class TF_CertificadoInspecao;

//! The Sorvela certificate on ImprimeCertificadoBloco.
void ImpressaoCertificadoSanitarioSorvela(TF_CertificadoInspecao*& form);
//! The Quibra guide: the full or the short guide block, chosen at each block.
void ImpressaoGuiaTransitoQuibra(TF_CertificadoInspecao*& form);
//! The Sorvela guide: ImprimeDadosGuia2 or the short block, nine rows a page.
void ImpressaoGuiaTransitoSorvela(TF_CertificadoInspecao*& form);
//! The Nerbasco guide: one page whatever its length, the order's observation
//! added to the memo for the print, ImprimeDadosGuiaCurto2 once at the end.
void ImpressaoGuiaTransitoNerbasco(TF_CertificadoInspecao*& form);
