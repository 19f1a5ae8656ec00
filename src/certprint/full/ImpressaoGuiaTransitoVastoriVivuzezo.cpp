// The Vivuzezo branch's transit guide: the template guide on a short page of
// 12 product lines from line 17 in both geometries, with its own product
// columns and a data block on lines 29 to 47; the transport (the vehicle's
// plate alone) moves three columns right in the inedible geometry, and the
// edible guide's last block puts the Year two columns left when the company
// prints the certificate data.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

constexpr BlocoDados kBloco{
    .notas = {29, 30}, .serie = {29, 60}, .totalPeso = {29, 85}, .totalQuantidade = {29, 106}, .graus = {29, 132},
    .pontoEmbarque = {33, 37}, .remetente = {33, 107},
    .marca = {35, 37}, .consignatario = {35, 107},
    .origem = {37, 40}, .embarcador = {37, 107},
    .transporte = {39, 34}, .destino = {39, 107},
    .horaLacre = {41, 49}, .numeroLacre = {41, 107},
    .vias = {43, 85},
    .cidade = {47, 64}, .dia = {47, 101}, .mes = {47, 117}, .ano = {47, 150}};

Geometria Pagina(int colunaTransporte, std::vector<Excecao> excecoes) {
  Geometria g{.primeiraLinha = 17, .itensPorPagina = 12,
              .colunaDescricao = 8, .colunaPeso = 85, .colunaQuantidade = 106, .colunaNatureza = 130,
              .bloco = kBloco, .excecoes = std::move(excecoes)};
  g.bloco.transporte.coluna = colunaTransporte;
  return g;
}

const Membro& Guia() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoVastoriVivuzezo",
      .comestivel = Pagina(34, {{Local::Final, Ano, {47, 148}, Excecao::Quando::ImprimeDados}}),
      .naoComestivel = Pagina(37, {}),
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::Hoje,
      .marcacao = Marcacao::UmaVez,
      .colunaPlacas = "PLACA_VEICULO",
  };
  return membro;
}

}  // namespace

void ImpressaoGuiaTransitoVastoriVivuzezo(TF_CertificadoInspecao*& form) {
  Imprime(form, Guia());
}
