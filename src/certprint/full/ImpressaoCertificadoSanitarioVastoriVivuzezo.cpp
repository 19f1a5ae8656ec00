// The Vivuzezo branch's sanitary certificate: the template certificate on a
// short page of 12 product lines from line 17 in both geometries, with its
// own product columns and a data block on lines 29 to 47 whose City moves two
// columns left in the inedible geometry; the transport shows the vehicle's
// plate alone, and the emission date falls back to today's.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

constexpr BlocoDados kBloco{
    .notas = {29, 30}, .serie = {29, 60}, .totalPeso = {29, 85}, .totalQuantidade = {29, 106}, .graus = {29, 132},
    .pontoEmbarque = {33, 37}, .remetente = {33, 106},
    .marca = {35, 37}, .consignatario = {35, 106},
    .origem = {37, 40}, .embarcador = {37, 106},
    .transporte = {39, 34}, .destino = {39, 106},
    .horaLacre = {41, 49}, .numeroLacre = {41, 106},
    .vias = {43, 85},
    .cidade = {47, 64}, .dia = {47, 101}, .mes = {47, 117}, .ano = {47, 150}};

//! The page of both geometries; the inedible one differs only in the City.
Geometria Pagina(int colunaCidade) {
  Geometria g{.primeiraLinha = 17, .itensPorPagina = 12,
              .colunaDescricao = 8, .colunaPeso = 85, .colunaQuantidade = 106, .colunaNatureza = 130,
              .bloco = kBloco, .excecoes = {}};
  g.bloco.cidade.coluna = colunaCidade;
  return g;
}

const Membro& Certificado() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioVastoriVivuzezo",
      .comestivel = Pagina(64),
      .naoComestivel = Pagina(62),
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::Hoje,
      .marcacao = Marcacao::PorLinha,
      .colunaPlacas = "PLACA_VEICULO",
  };
  return membro;
}

}  // namespace

void ImpressaoCertificadoSanitarioVastoriVivuzezo(TF_CertificadoInspecao*& form) {
  Imprime(form, Certificado());
}
