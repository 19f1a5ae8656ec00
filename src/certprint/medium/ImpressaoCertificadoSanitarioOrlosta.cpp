// The Orlosta sanitary certificate: the medium template at its plainest. One
// document per load on RDprint2, twelve product lines a page from line 11,
// "CONTINUA..." beside the last product line of a full page, the closing
// line of asterisks, up to three observation slices of Memo1, and the data
// block on lines 24 to 34 with today's date. The VIZUDIVOR rule picks the
// sender and shipper.
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"

namespace certificado::medio {

namespace {

void ReferenciaOrlosta(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  imp.referencia.consignatario = imp.Coluna("CONSIGNATARIO");
  if (auto vizudivor = RegraVizudivor(f)) {
    imp.referencia.remetente = vizudivor->first;
    imp.referencia.embarcador = vizudivor->second;
  } else {
    imp.referencia.remetente = imp.Coluna("REMETENTE");
    imp.referencia.embarcador = imp.Coluna("EMBARCADOR");
  }
}

const Membro& Orlosta() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioOrlosta",
      .componente = 2,
      .primeiraLinha = 11,
      .itensPorPagina = 12,
      .linhaProduto = {.descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110},
      .continua = LinhaContinua::UltimaLinhaItem,
      .colunaContinua = 124,
      .bloco =
          {
              {.linha = 24, .coluna = 22, .texto = ColunaItem("NOTAS")},
              {.linha = 24, .coluna = 52, .texto = SerieItem()},
              {.linha = 24, .coluna = 76, .texto = PesoItem()},
              {.linha = 24, .coluna = 97, .texto = QuantidadeItem(10)},
              {.linha = 24, .coluna = 116, .texto = GrausItem()},
              {.linha = 26,
               .coluna = 86,
               .texto = Transferido(&TF_CertificadoInspecao::edtRemetente, RemetenteItem())},
              {.linha = 27, .coluna = 86, .texto = ConsignatarioItem()},
              {.linha = 28,
               .coluna = 86,
               .texto = Transferido(&TF_CertificadoInspecao::edtEmbarcador, EmbarcadorItem())},
              {.linha = 29, .coluna = 29, .texto = ColunaItem("MEIO_TRANSPORTE")},
              {.linha = 29, .coluna = 86, .texto = DestinoItem()},
              {.linha = 30, .coluna = 30, .texto = HoraLacreItem(true)},
              {.linha = 30, .coluna = 86, .texto = ColunaItem("NUMERO_LACRE")},
              {.linha = 31, .coluna = 61, .texto = ViasItem(false)},
              {.linha = 34, .coluna = 76, .fonte = 16, .texto = DataItem(ParteData::Dia, DataHoje)},
              {.linha = 34, .coluna = 86, .fonte = 16, .texto = DataItem(ParteData::Mes, DataHoje)},
              {.linha = 34, .coluna = 126, .fonte = 16, .texto = DataItem(ParteData::Ano2, DataHoje)},
          },
      .referencia = ReferenciaOrlosta,
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 73, 9, 16); },
      .observacao = [](Impressao& imp) { ImprimeFatias(imp, TextoMemo(imp.Form()), 126, 9, 64); },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoCertificadoSanitarioOrlosta(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::Orlosta());
}
