/*
 * Turns the members' differing items into one positioned data block, and binds the shared
 * closing-line and observation helpers to this form's widths, columns and fonts.
 */
#include "certprint/medium/FormularioCertificado.h"

namespace certificado::medio {

Bloco BlocoCertificado(const ItensCertificado& itens) {
  // colunaQuantidade moves only the page total: with the default 97 it lines up with the quantity
  // of kLinhaProdutoCertificado, which a member must change separately. Day, month and year all
  // take itens.data, so one override redates all three.
  return {
      {.linha = 24, .coluna = 22, .texto = itens.notas},
      {.linha = 24, .coluna = 52, .texto = SerieItem()},
      {.linha = 24, .coluna = 76, .texto = PesoItem()},
      {.linha = 24, .coluna = itens.colunaQuantidade, .texto = QuantidadeItem(10)},
      {.linha = 24, .coluna = 116, .texto = GrausItem()},
      {.linha = 26, .coluna = 86, .texto = itens.remetente},
      {.linha = 27, .coluna = 86, .texto = ConsignatarioItem()},
      {.linha = 28, .coluna = 86, .texto = itens.embarcador},
      {.linha = 29, .coluna = 29, .texto = ColunaItem("MEIO_TRANSPORTE")},
      {.linha = 29, .coluna = 86, .texto = DestinoItem()},
      {.linha = 30, .coluna = 30, .texto = HoraLacreItem(true)},
      {.linha = 30, .coluna = 86, .texto = ColunaItem("NUMERO_LACRE")},
      {.linha = 31, .coluna = 61, .texto = ViasItem(false)},
      {.linha = 34, .coluna = 76, .fonte = 16, .texto = DataItem(ParteData::Dia, itens.data)},
      {.linha = 34, .coluna = 86, .fonte = 16, .texto = DataItem(ParteData::Mes, itens.data)},
      {.linha = 34, .coluna = 126, .fonte = 16, .texto = DataItem(ParteData::Ano2, itens.data)},
  };
}

void FechamentoCertificado(Impressao& imp) {
  LinhaFechamento(imp, MemoComLinhas(imp.Form()), 73, 9, 16);
}

void ObservacaoCertificado(Impressao& imp) {
  // Slices of 126 characters from column 9 end at column 134, so widening them or moving the start
  // shifts that right edge.
  ImprimeFatias(imp, TextoMemo(imp.Form()), 126, 9, 64);
}

}  // namespace certificado::medio
