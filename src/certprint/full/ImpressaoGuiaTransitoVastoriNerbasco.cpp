// The Nerbasco branch's transit guide: the template certificate's edible page
// (18 product lines from line 16, its columns and data block) for edible and
// inedible products, the edible guide's last block putting the Year two
// columns left when the company prints the certificate data, and the
// branch's program tag on the edible check and on the stamp block's cursor
// and update.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"
#include "certprint/full/PaginaVastori.h"

namespace {

using namespace certificado::completo;

Geometria PaginaComestivel() {
  Geometria g = PaginaCertificadoVastoriComestivel();
  g.excecoes = {{Local::Final, Ano, {50, 148}, Excecao::Quando::ImprimeDados}};
  return g;
}

const Membro& Guia() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoVastoriNerbasco",
      .comestivel = PaginaComestivel(),
      .naoComestivel = PaginaCertificadoVastoriComestivel(),
      .sqlComestivel = SqlComestivel("SELECT /*PRG# 8273*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL "),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 8273*/ LE.ID_LOTE_ENTRADA",
                                 "   UPDATE /*PRG# 8273*/ KAVRO_PCP.LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::Hoje,
      .marcacao = Marcacao::UmaVez,
  };
  return membro;
}

}  // namespace

void ImpressaoGuiaTransitoVastoriNerbasco(TF_CertificadoInspecao*& form) {
  Imprime(form, Guia());
}
