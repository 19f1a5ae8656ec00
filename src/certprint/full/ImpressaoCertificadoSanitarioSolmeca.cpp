// The Solmeca sanitary certificate: the template certificate with an item
// area of 16 (edible) or 14 (inedible) lines from line 18, every column four
// to the right of the template's and a data block of its own; in the
// inedible geometry the first row's company code 2 or 6 gives a fixed
// shipper; Day, Month name and Year come from today's date unless the
// company prints the certificate data; the memo's text joins the
// observation untrimmed.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

const Geometria kComestivel{
    .primeiraLinha = 18, .itensPorPagina = 16,
    .colunaDescricao = 12, .colunaPeso = 84, .colunaQuantidade = 107, .colunaNatureza = 126,
    .bloco = {.notas = {35, 34}, .serie = {35, 64}, .totalPeso = {35, 84}, .totalQuantidade = {35, 107},
              .graus = {35, 126},
              .pontoEmbarque = {37, 41}, .remetente = {37, 110},
              .marca = {39, 41}, .consignatario = {39, 110},
              .origem = {41, 53}, .embarcador = {41, 110},
              .transporte = {43, 40}, .destino = {43, 110},
              .horaLacre = {45, 53}, .numeroLacre = {45, 110},
              .vias = {47, 103},
              .cidade = {49, 57}, .dia = {49, 96}, .mes = {49, 112}, .ano = {49, 146}},
    .excecoes = {}};

const Geometria kNaoComestivel{
    .primeiraLinha = 18, .itensPorPagina = 14,
    .colunaDescricao = 12, .colunaPeso = 82, .colunaQuantidade = 104, .colunaNatureza = 123,
    .bloco = {.notas = {34, 34}, .serie = {34, 64}, .totalPeso = {34, 82}, .totalQuantidade = {34, 104},
              .graus = {34, 124},
              .pontoEmbarque = {36, 41}, .remetente = {36, 110},
              .marca = {38, 41}, .consignatario = {38, 110},
              .origem = {40, 53}, .embarcador = {40, 110},
              .transporte = {42, 40}, .destino = {42, 110},
              .horaLacre = {45, 53}, .numeroLacre = {45, 110},
              .vias = {47, 99},
              .cidade = {49, 66}, .dia = {49, 105}, .mes = {49, 119}, .ano = {49, 154}},
    .excecoes = {}};

//! In the inedible geometry the first row's CODIGO_EMPRESA (a float, null 0)
//! decides the shipper first: 2 and 6 are fixed names, any other code keeps
//! the template's edit_embarcador or EMBARCADOR.
void Referencia(TF_CertificadoInspecao& form, bool comestivel, certificado::ValoresReferencia& r) {
  if (comestivel) return;
  const double empresa = form.Relatorio().FieldByName("CODIGO_EMPRESA").AsFloat();
  if (empresa == 2) r.embarcador = "FRIGORIFICO VASTORI S/A";
  if (empresa == 6) r.embarcador = "IND. COM. ALIM. TAVESSIN LTDA";
}

//! The emission date when IMPRIME_DADOS_CERTIFICADO is 1, else today's, in every block.
core::TDateTime DataBloco(const Contexto& c) {
  return ImprimeDadosCertificado(c.form) ? c.referencia.emissao : certificado::Hoje();
}

const Membro& Certificado() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioSolmeca",
      .comestivel = kComestivel,
      .naoComestivel = kNaoComestivel,
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 8159*/ LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::DataEmissaoRelatorio,
      .marcacao = Marcacao::PorLinha,
      .referencia = Referencia,
      .textoMemo = [](TF_CertificadoInspecao& f) { return TextoMemo(*f.Memo1); },
      .dataBloco = DataBloco,
  };
  return membro;
}

}  // namespace

void ImpressaoCertificadoSanitarioSolmeca(TF_CertificadoInspecao*& form) {
  Imprime(form, Certificado());
}
