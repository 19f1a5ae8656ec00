// The Vastori transit guide: the full template with today's date when the
// form gives no emission date, one stamp before the first row, and the Year
// of the edible guide's last block two columns left when the company prints
// the certificate data.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

// The description is built once and shared by all later prints. What varies with the company, such
// as the column of the Year, is therefore stored as a condition in the exception list and not as a
// value worked out here.
const Membro& Guia() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoVastori",
      .comestivel = {.primeiraLinha = 17, .itensPorPagina = 18,
                     .colunaDescricao = 8, .colunaPeso = 80, .colunaQuantidade = 103, .colunaNatureza = 122,
                     .bloco = {.notas = {36, 30}, .serie = {36, 60}, .totalPeso = {36, 80},
                               .totalQuantidade = {36, 103}, .graus = {36, 122},
                               .pontoEmbarque = {38, 37}, .remetente = {38, 107},
                               .marca = {40, 37}, .consignatario = {40, 107},
                               .origem = {42, 49}, .embarcador = {42, 107},
                               .transporte = {44, 37}, .destino = {44, 107},
                               .horaLacre = {47, 49}, .numeroLacre = {47, 107},
                               .vias = {49, 104},
                               .cidade = {51, 64}, .dia = {51, 101}, .mes = {51, 115}, .ano = {51, 150}},
                     .excecoes = {{Local::Final, Ano, {51, 148}, Excecao::Quando::ImprimeDados}}},
      .naoComestivel = {.primeiraLinha = 17, .itensPorPagina = 17,
                        .colunaDescricao = 8, .colunaPeso = 80, .colunaQuantidade = 103, .colunaNatureza = 122,
                        .bloco = {.notas = {35, 30}, .serie = {35, 60}, .totalPeso = {35, 80},
                                  .totalQuantidade = {35, 103}, .graus = {35, 122},
                                  .pontoEmbarque = {37, 37}, .remetente = {37, 107},
                                  .marca = {39, 37}, .consignatario = {39, 107},
                                  .origem = {42, 49}, .embarcador = {42, 107},
                                  .transporte = {44, 36}, .destino = {44, 107},
                                  .horaLacre = {46, 49}, .numeroLacre = {46, 107},
                                  .vias = {48, 104},
                                  .cidade = {50, 64}, .dia = {50, 101}, .mes = {50, 115}, .ano = {50, 150}}},
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::Hoje,
      .marcacao = Marcacao::UmaVez,
  };
  return membro;
}

}  // namespace

void ImpressaoGuiaTransitoVastori(TF_CertificadoInspecao*& form) {
  Imprime(form, Guia());
}
