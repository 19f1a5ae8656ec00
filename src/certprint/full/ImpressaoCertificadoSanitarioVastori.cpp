// The Vastori sanitary certificate: the full template as it stands, with the
// emission date of the first row's invoice when the form gives none.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"
#include "certprint/full/PaginaVastori.h"

namespace {

using namespace certificado::completo;

// Builds the description on the first call and hands back the same object afterwards, so the
// reference stays good for every later print. Nothing in it may depend on the form or on the
// current rows, since a value read here would stay frozen from the first print on.
const Membro& Certificado() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioVastori",
      .comestivel = PaginaCertificadoVastoriComestivel(),
      .naoComestivel = {.primeiraLinha = 19, .itensPorPagina = 14,
                        .colunaDescricao = 8, .colunaPeso = 78, .colunaQuantidade = 100, .colunaNatureza = 119,
                        .bloco = {.notas = {34, 30}, .serie = {34, 60}, .totalPeso = {34, 78},
                                  .totalQuantidade = {34, 100}, .graus = {34, 120},
                                  .pontoEmbarque = {36, 37}, .remetente = {36, 106},
                                  .marca = {38, 37}, .consignatario = {38, 106},
                                  .origem = {40, 49}, .embarcador = {40, 106},
                                  .transporte = {42, 36}, .destino = {42, 106},
                                  .horaLacre = {45, 49}, .numeroLacre = {45, 106},
                                  .vias = {47, 95},
                                  .cidade = {49, 62}, .dia = {49, 101}, .mes = {49, 115}, .ano = {49, 150}}},
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::DataEmissaoRelatorio,
      .marcacao = Marcacao::PorLinha,
  };
  return membro;
}

}  // namespace

namespace certificado::completo {

// Kept inside a function so that the page is built when first asked for. The Nerbasco certificate
// takes it from another source file, where a plain global could be read before it was set up.
const Geometria& PaginaCertificadoVastoriComestivel() {
  static const Geometria pagina{
      .primeiraLinha = 16, .itensPorPagina = 18,
      .colunaDescricao = 8, .colunaPeso = 80, .colunaQuantidade = 103, .colunaNatureza = 122,
      .bloco = {.notas = {35, 30}, .serie = {35, 60}, .totalPeso = {35, 80},
                .totalQuantidade = {35, 103}, .graus = {35, 122},
                .pontoEmbarque = {37, 37}, .remetente = {37, 106},
                .marca = {39, 37}, .consignatario = {39, 106},
                .origem = {41, 49}, .embarcador = {41, 106},
                .transporte = {43, 36}, .destino = {43, 106},
                .horaLacre = {45, 49}, .numeroLacre = {45, 106},
                .vias = {47, 99},
                .cidade = {50, 64}, .dia = {50, 101}, .mes = {50, 115}, .ano = {50, 150}}};
  return pagina;
}

}  // namespace certificado::completo

void ImpressaoCertificadoSanitarioVastori(TF_CertificadoInspecao*& form) {
  Imprime(form, Certificado());
}
