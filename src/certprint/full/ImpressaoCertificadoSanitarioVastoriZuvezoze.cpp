// The Zuvezoze branch's sanitary certificate: the template certificate on one
// page shape for edible and inedible products (16 product lines from line
// 20, a data block on lines 38 to 53 whose Degrees and City move two columns
// left in the inedible geometry), the consignee cut to 36 characters, a seal
// time that is not set marked "XXXXXX", a two-digit Year, and the emission
// date falling back to today's. A few items of single blocks start at column
// 115: in the edible geometry the last block's seal number and its
// destination unless typed in edit_destino; in the inedible geometry the seal
// number of a break among the rows and the last block's consignee unless
// typed in edit_consignatario.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"
#include "platform/core/Text.h"

namespace {

using namespace certificado::completo;

constexpr int kLarguraConsignatario = 36;

Geometria Pagina(int colunaGraus, int colunaCidade, std::vector<Excecao> excecoes) {
  return {.primeiraLinha = 20, .itensPorPagina = 16,
          .colunaDescricao = 8, .colunaPeso = 77, .colunaQuantidade = 100, .colunaNatureza = 130,
          .bloco = {.notas = {38, 30}, .serie = {38, 60}, .totalPeso = {38, 77}, .totalQuantidade = {38, 100},
                    .graus = {38, colunaGraus},
                    .pontoEmbarque = {40, 37}, .remetente = {40, 110},
                    .marca = {42, 37}, .consignatario = {42, 112},
                    .origem = {44, 40}, .embarcador = {44, 112},
                    .transporte = {46, 34}, .destino = {46, 112},
                    .horaLacre = {48, 49}, .numeroLacre = {48, 112},
                    .vias = {50, 90},
                    .cidade = {53, colunaCidade}, .dia = {53, 101}, .mes = {53, 117}, .ano = {53, 150}},
          .excecoes = std::move(excecoes)};
}

//! The consignee cut to its first 36 characters ("DIVERSOS" is shorter);
//! a seal time of 0 printed as "XXXXXX".
std::optional<std::string> TextoCampo(const Contexto&, Campo campo, std::optional<std::string> texto) {
  if (campo == Consignatario && texto) return core::Copy(*texto, 1, kLarguraConsignatario);
  if (campo == HoraLacre && !texto) return "XXXXXX";
  return texto;
}

const Membro& Certificado() {
  using Q = Excecao::Quando;
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioVastoriZuvezoze",
      .comestivel = Pagina(132, 64,
                           {{Local::Final, Destino, {46, 115}, Q::ValorDoRelatorio},
                            {Local::Final, NumeroLacre, {48, 115}, Q::Sempre}}),
      .naoComestivel = Pagina(130, 62,
                              {{Local::QuebraLinhas, NumeroLacre, {48, 115}, Q::Sempre},
                               {Local::Final, Consignatario, {42, 115}, Q::ValorDoRelatorio}}),
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::Hoje,
      .marcacao = Marcacao::PorLinha,
      .anoCurto = true,
      .textoCampo = TextoCampo,
  };
  return membro;
}

}  // namespace

void ImpressaoCertificadoSanitarioVastoriZuvezoze(TF_CertificadoInspecao*& form) {
  Imprime(form, Certificado());
}
