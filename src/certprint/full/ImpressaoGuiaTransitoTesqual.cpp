// The Tesqual transit guide: the template guide after setting RDprint1's
// page format itself (8 lines per inch, 48 lines, 136 columns, 17 characters
// per inch; set before the edible check and left so), on one page shape for
// edible and inedible products: 14 product lines from line 17 starting at
// column 1, observation and filler lines of 131 characters (up to eight), a
// data block on lines 33 to 49 with the Year at column 123 in every block,
// and the emission date of the first row's invoice when the form gives none.
#include "certprint/full/LayoutsCompletos.h"
#include "certprint/full/ModeloCompleto.h"

namespace {

using namespace certificado::completo;

const Geometria kPagina{
    .primeiraLinha = 17, .itensPorPagina = 14,
    .colunaDescricao = 1, .colunaPeso = 68, .colunaQuantidade = 86, .colunaNatureza = 108,
    .bloco = {.notas = {33, 18}, .serie = {33, 41}, .totalPeso = {33, 68}, .totalQuantidade = {33, 86},
              .graus = {33, 115},
              .pontoEmbarque = {36, 22}, .remetente = {36, 83},
              .marca = {38, 22}, .consignatario = {38, 83},
              .origem = {40, 32}, .embarcador = {40, 83},
              .transporte = {42, 25}, .destino = {42, 83},
              .horaLacre = {44, 42}, .numeroLacre = {44, 83},
              .vias = {46, 81},
              .cidade = {49, 33}, .dia = {49, 73}, .mes = {49, 83}, .ano = {49, 123}},
    .excecoes = {}};

//! The page format, in the order the printer takes it.
void FormataPagina(TF_CertificadoInspecao& form) {
  print::CharPrinter& rd = *form.RDprint1;
  rd.TamanhoQteLPP = print::Oito;
  rd.TamanhoQteLinhas = 48;
  rd.TamanhoQteColunas = 136;
  rd.FonteTamanhoPadrao = print::S17cpp;
}

const Membro& Guia() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoTesqual",
      .comestivel = kPagina,
      .naoComestivel = kPagina,
      .sqlComestivel = SqlComestivel(),
      .sqlMarcacao = SqlMarcacao("FOR REG IN (SELECT LE.ID_LOTE_ENTRADA"),
      .emissao = certificado::OrigemEmissao::DataEmissaoRelatorio,
      .marcacao = Marcacao::UmaVez,
      .larguraFatia = 131,
      .antesVerificacao = FormataPagina,
  };
  return membro;
}

}  // namespace

void ImpressaoGuiaTransitoTesqual(TF_CertificadoInspecao*& form) {
  Imprime(form, Guia());
}
