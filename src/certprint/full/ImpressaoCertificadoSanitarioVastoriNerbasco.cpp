// The Nerbasco branch's sanitary certificate: one page for edible and
// inedible products, the template certificate's edible page (18 product
// lines from line 16, its columns and data block), the emission date falling
// back to today's, and the branch's program tag on the stamp block's cursor
// and update.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"
#include "certprint/full/PaginaVastori.h"

namespace {

using namespace certificado::completo;

const Membro& Certificado() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioVastoriNerbasco",
      .comestivel = PaginaCertificadoVastoriComestivel(),
      .naoComestivel = PaginaCertificadoVastoriComestivel(),
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 8274*/ LE.ID_LOTE_ENTRADA",
                                 "   UPDATE /*PRG# 8274*/ KAVRO_PCP.LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::Hoje,
      .marcacao = Marcacao::PorLinha,
  };
  return membro;
}

}  // namespace

void ImpressaoCertificadoSanitarioVastoriNerbasco(TF_CertificadoInspecao*& form) {
  Imprime(form, Certificado());
}
