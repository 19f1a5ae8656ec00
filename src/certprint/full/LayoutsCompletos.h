// The members of the full certificate and guide template that this build
// carries. Each takes the host's form variable (the export hands it on
// unchanged), reads the form through it at each use and prints on its
// RDprint1. UI thread only.
#pragma once

class TF_CertificadoInspecao;

//! The Vastori sanitary certificate: stamps the entry lots of every printed row.
void ImpressaoCertificadoSanitarioVastori(TF_CertificadoInspecao*& form);
//! The Vastori transit guide: stamps the entry lots of the first row, once.
void ImpressaoGuiaTransitoVastori(TF_CertificadoInspecao*& form);

// The members told as differences from the Vastori template.
//! The Vivuzezo branch's certificate (12 product lines a page): stamps every printed row.
void ImpressaoCertificadoSanitarioVastoriVivuzezo(TF_CertificadoInspecao*& form);
//! The Vivuzezo branch's guide (12 product lines a page): stamps the first row, once.
void ImpressaoGuiaTransitoVastoriVivuzezo(TF_CertificadoInspecao*& form);
//! The Nerbasco branch's certificate (one page for both geometries): stamps every printed row.
void ImpressaoCertificadoSanitarioVastoriNerbasco(TF_CertificadoInspecao*& form);
//! The Nerbasco branch's guide (one page for both geometries): stamps the first row, once.
void ImpressaoGuiaTransitoVastoriNerbasco(TF_CertificadoInspecao*& form);
//! The Zuvezoze branch's certificate (16 product lines from line 20): stamps every printed row.
void ImpressaoCertificadoSanitarioVastoriZuvezoze(TF_CertificadoInspecao*& form);
//! The Tesqual guide: sets RDprint1's page format, stamps the first row, once.
void ImpressaoGuiaTransitoTesqual(TF_CertificadoInspecao*& form);
//! The Solmeca certificate: stamps every printed row.
void ImpressaoCertificadoSanitarioSolmeca(TF_CertificadoInspecao*& form);
//! The Pirandel certificate: sets RDprint1's page format once products are
//! found, stamps every printed row.
void ImpressaoCertificadoSanitarioPirandel(TF_CertificadoInspecao*& form);
