// The members of the small certificate and guide template. Each takes the
// host's form variable (the export hands it on unchanged), reads the form
// through it at each use, prints on its RDprint1 and stamps the entry lots
// of the orders in key 0 once. UI thread only.
#pragma once

class TF_CertificadoInspecao;

void ImpressaoCertificadoSanitarioQuessal(TF_CertificadoInspecao*& form);
void ImpressaoCertificadoSanitarioBrintova(TF_CertificadoInspecao*& form);
void ImpressaoCertificadoSanitarioPelmaro(TF_CertificadoInspecao*& form);
void ImpressaoCertificadoSanitarioPelvoAlimentos(TF_CertificadoInspecao*& form);
void ImpressaoGuiaTransitoQuessal(TF_CertificadoInspecao*& form);
void ImpressaoGuiaTransitoQuibraCassilandia(TF_CertificadoInspecao*& form);
void ImpressaoGuiaTransitoBrintova(TF_CertificadoInspecao*& form);
void ImpressaoGuiaTransitoPelmaro(TF_CertificadoInspecao*& form);
void ImpressaoGuiaTransitoPelvoAlimentos(TF_CertificadoInspecao*& form);
