// The members of the medium certificate and guide template. Each takes the
// host's form variable (the export hands it on unchanged), reads the form
// through it at each use and prints on the form's RDprint components; none
// stamps entry lots. UI thread only.
#pragma once

class TF_CertificadoInspecao;

//! Orlosta sanitary certificate: one document per load on RDprint2.
void ImpressaoCertificadoSanitarioOrlosta(TF_CertificadoInspecao*& form);
//! OrlostaNorte sanitary certificate: one certificate per invoice of the orders selected in DBGrid2.
void ImpressaoCertificadoSanitarioOrlostaNorte(TF_CertificadoInspecao*& form);
//! Calvindo sanitary certificate: one per invoice, with reserved observation lines through RDprint1.
void ImpressaoCertificadoSanitarioCalvindo(TF_CertificadoInspecao*& form);
//! Dramen sanitary certificate on RDprint1 (totals in the last block only).
void ImpressaoCertificadoSanitarioDramen(TF_CertificadoInspecao*& form);
//! Dramen Para sanitary certificate on RDprint2.
void ImpressaoCertificadoSanitarioDramenPara(TF_CertificadoInspecao*& form);
//! Pradomi sanitary certificate on RDprint1 at 44 x 94, dated by the billing date.
void ImpressaoCertificadoSanitarioPradomi(TF_CertificadoInspecao*& form);
//! Orlosta transit guide: its own report statement and reserved observation lines.
void ImpressaoGuiaTransitoOrlosta(TF_CertificadoInspecao*& form);
//! OrlostaNorte transit guide: the observation as Memo1's shown lines, at most eight.
void ImpressaoGuiaTransitoOrlostaNorte(TF_CertificadoInspecao*& form);
//! Halvestro transit guide: the company's billing date, the city on RDprint1.
void ImpressaoGuiaTransitoHalvestro(TF_CertificadoInspecao*& form);
//! Lumbrava transit guide on 68 lines at 8 lines per inch; clears the "DIVERSOS" decision.
void ImpressaoGuiaTransitoLumbrava(TF_CertificadoInspecao*& form);
//! Dramen transit guide.
void ImpressaoGuiaTransitoDramen(TF_CertificadoInspecao*& form);
//! Dramen Para transit guide.
void ImpressaoGuiaTransitoDramenPara(TF_CertificadoInspecao*& form);
//! Calvindo transit guide: order set from DBGrid2, per-invoice pages, memo slices.
void ImpressaoGuiaTransitoCalvindo(TF_CertificadoInspecao*& form);
