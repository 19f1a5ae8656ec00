// The Pirandel sanitary certificate: the template certificate after setting
// RDprint1's page format itself once the edible check found products (57
// lines, 155 columns, 8 lines per inch, 20 characters per inch; left so),
// with an item area of 16 lines from line 20 (edible) or 11 from line 24
// (inedible) and a data block of its own down to line 53. The sender is the
// company's fixed name unless the transfer tab gives one (no reference
// sender is read), the origin has no S.I.F. override, the transport shows
// the vehicle's plate alone, the memo's text joins the observation
// untrimmed, and an edible page closed by a break carries today's date
// unless the company prints the certificate data.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

const Geometria kComestivel{
    .primeiraLinha = 20, .itensPorPagina = 16,
    .colunaDescricao = 8, .colunaPeso = 80, .colunaQuantidade = 103, .colunaNatureza = 122,
    .bloco = {.notas = {37, 30}, .serie = {37, 60}, .totalPeso = {37, 80}, .totalQuantidade = {37, 103},
              .graus = {37, 122},
              .pontoEmbarque = {40, 37}, .remetente = {40, 106},
              .marca = {41, 37}, .consignatario = {41, 110},
              .origem = {43, 49}, .embarcador = {43, 110},
              .transporte = {44, 36}, .destino = {44, 106},
              .horaLacre = {44, 49}, .numeroLacre = {45, 106},
              .vias = {47, 88},
              .cidade = {53, 64}, .dia = {53, 101}, .mes = {53, 115}, .ano = {53, 150}},
    .excecoes = {}};

// Degrees and Sender share line 39: the Sender, printed after, runs over them.
const Geometria kNaoComestivel{
    .primeiraLinha = 24, .itensPorPagina = 11,
    .colunaDescricao = 8, .colunaPeso = 78, .colunaQuantidade = 100, .colunaNatureza = 119,
    .bloco = {.notas = {36, 30}, .serie = {36, 60}, .totalPeso = {36, 78}, .totalQuantidade = {36, 100},
              .graus = {39, 120},
              .pontoEmbarque = {39, 37}, .remetente = {39, 106},
              .marca = {41, 37}, .consignatario = {41, 106},
              .origem = {43, 49}, .embarcador = {43, 106},
              .transporte = {45, 36}, .destino = {45, 106},
              .horaLacre = {45, 49}, .numeroLacre = {47, 110},
              .vias = {50, 88},
              .cidade = {53, 52}, .dia = {53, 86}, .mes = {53, 105}, .ano = {53, 140}},
    .excecoes = {}};

constexpr const char* kRemetente = "FRIGORIFICO PIRANDEL LTDA";

//! The page format, in the order the printer takes it.
void FormataPagina(TF_CertificadoInspecao& form) {
  print::CharPrinter& rd = *form.RDprint1;
  rd.TamanhoQteLinhas = 57;
  rd.TamanhoQteColunas = 155;
  rd.TamanhoQteLPP = print::Oito;
  rd.FonteTamanhoPadrao = print::S20cpp;
}

//! The sender is the company's name (the transfer tab's edtRemetente still
//! replaces it when CheckBox2 is ticked).
void Referencia(TF_CertificadoInspecao&, bool, certificado::ValoresReferencia& r) { r.remetente = kRemetente; }

//! Today's date in an edible block at a page break when
//! IMPRIME_DADOS_CERTIFICADO is not 1; the emission date everywhere else.
core::TDateTime DataBloco(const Contexto& c) {
  if (c.comestivel && c.local != Local::Final && !ImprimeDadosCertificado(c.form)) return certificado::Hoje();
  return c.referencia.emissao;
}

const Membro& Certificado() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioPirandel",
      .comestivel = kComestivel,
      .naoComestivel = kNaoComestivel,
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT /*PRG# 8165*/ LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::DataEmissaoRelatorio,
      .marcacao = Marcacao::PorLinha,
      .colunaPlacas = "PLACA_VEICULO",
      .origemComEdtSIF = false,
      .leRemetente = false,
      .aposVerificacao = FormataPagina,
      .referencia = Referencia,
      .textoMemo = [](TF_CertificadoInspecao& f) { return TextoMemo(*f.Memo1); },
      .dataBloco = DataBloco,
  };
  return membro;
}

}  // namespace

void ImpressaoCertificadoSanitarioPirandel(TF_CertificadoInspecao*& form) {
  Imprime(form, Certificado());
}
