// The Vastori transit guide: the full template with today's date when the
// form gives no emission date, one stamp before the first row, and the Year
// of the edible guide's last block two columns left when the company prints
// the certificate data.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

const Membro& Guia() {
  static const Membro membro = [] {
    Membro m;
    m.rotina = "ImpressaoGuiaTransitoVastori";
    m.comestivel = {17,
                    18,
                    8,
                    80,
                    103,
                    122,
                    {{{36, 30},  {36, 60},  {36, 80}, {36, 103}, {36, 122}, {38, 37},  {38, 107},
                      {40, 37},  {40, 107}, {42, 49}, {42, 107}, {44, 37},  {44, 107}, {47, 49},
                      {47, 107}, {49, 104}, {51, 64}, {51, 101}, {51, 115}, {51, 150}}},
                    {{Local::Final, Ano, {51, 148}, Excecao::Quando::ImprimeDados}}};
    m.naoComestivel = {17,
                       17,
                       8,
                       80,
                       103,
                       122,
                       {{{35, 30},  {35, 60},  {35, 80}, {35, 103}, {35, 122}, {37, 37},  {37, 107},
                         {39, 37},  {39, 107}, {42, 49}, {42, 107}, {44, 36},  {44, 107}, {46, 49},
                         {46, 107}, {48, 104}, {50, 64}, {50, 101}, {50, 115}, {50, 150}}},
                       {}};
    m.sqlComestivel = SqlComestivel();
    m.sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA");
    m.emissao = certificado::OrigemEmissao::Hoje;
    m.marcacao = Marcacao::UmaVez;
    return m;
  }();
  return membro;
}

}  // namespace

void ImpressaoGuiaTransitoVastori(TF_CertificadoInspecao*& form) {
  Imprime(form, Guia());
}
