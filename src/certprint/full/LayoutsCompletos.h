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
