// The Vastori sanitary certificate: the full template as it stands, with the
// emission date of the first row's invoice when the form gives none.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

const Membro& Certificado() {
  static const Membro membro = [] {
    Membro m;
    m.rotina = "ImpressaoCertificadoSanitarioVastori";
    m.comestivel = {16,
                    18,
                    8,
                    80,
                    103,
                    122,
                    {{{35, 30},  {35, 60},  {35, 80}, {35, 103}, {35, 122}, {37, 37},  {37, 106},
                      {39, 37},  {39, 106}, {41, 49}, {41, 106}, {43, 36},  {43, 106}, {45, 49},
                      {45, 106}, {47, 99},  {50, 64}, {50, 101}, {50, 115}, {50, 150}}},
                    {}};
    m.naoComestivel = {19,
                       14,
                       8,
                       78,
                       100,
                       119,
                       {{{34, 30},  {34, 60},  {34, 78}, {34, 100}, {34, 120}, {36, 37},  {36, 106},
                         {38, 37},  {38, 106}, {40, 49}, {40, 106}, {42, 36},  {42, 106}, {45, 49},
                         {45, 106}, {47, 95},  {49, 62}, {49, 101}, {49, 115}, {49, 150}}},
                       {}};
    m.sqlComestivel = SqlComestivel();
    m.sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA");
    m.emissao = certificado::OrigemEmissao::DataEmissaoRelatorio;
    m.marcacao = Marcacao::PorLinha;
    return m;
  }();
  return membro;
}

}  // namespace

void ImpressaoCertificadoSanitarioVastori(TF_CertificadoInspecao*& form) {
  Imprime(form, Certificado());
}
