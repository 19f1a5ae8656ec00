// The Dramen transit guide: ten product lines a page from line 15 on
// RDprint2 at 17 cpi, the closing line of asterisks, one observation line
// per shown line of Memo1 widened to 72, and the data block on lines 25 to
// 35; with the transfer tab ticked its edits print whatever they hold.
// Memo1 gets its text back after the print, also when the print fails.
#include "certprint/medium/GuiasMedias.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "certprint/medium/ReferenciasDramen.h"

namespace certificado::medio {

namespace {

const Membro& GuiaDramen() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoDramen",
      .componente = 2,
      .primeiraLinha = 15,
      .itensPorPagina = 10,
      .linhaProduto = {.descricao = 6, .peso = 70, .quantidade = 90, .natureza = 110, .larguraQuantidade = 9},
      .continua = LinhaContinua::Nenhuma,
      .memo = DestinoMemo::Restaura,
      .bloco =
          {
              {.linha = 25, .coluna = 22, .texto = ColunaItem("NOTAS")},
              {.linha = 25, .coluna = 52, .texto = SerieItem()},
              {.linha = 25, .coluna = 70, .texto = PesoItem()},
              {.linha = 25, .coluna = 90, .texto = QuantidadeItem(9)},
              {.linha = 25, .coluna = 110, .texto = GrausItem("Temp.: ")},
              {.linha = 27,
               .coluna = 90,
               .texto = Transferido(&TF_CertificadoInspecao::edtRemetente, RemetenteSifItem())},
              {.linha = 28, .coluna = 25, .texto = MarcaSifItem()},
              {.linha = 28, .coluna = 90, .texto = ConsignatarioItem()},
              {.linha = 29, .coluna = 35, .texto = OrigemItem()},
              {.linha = 29,
               .coluna = 90,
               .texto = Transferido(&TF_CertificadoInspecao::edtEmbarcador, EmbarcadorSifItem())},
              {.linha = 30, .coluna = 50, .texto = ColunaItem("PLACA_VEICULO")},
              {.linha = 30, .coluna = 90, .texto = DestinoItem()},
              {.linha = 31, .coluna = 35, .texto = HoraLacreItem(false)},
              {.linha = 31, .coluna = 90, .texto = LacreSifItem()},
              {.linha = 35,
               .coluna = 54,
               .fonte = 16,
               .texto = Corte(
                   Transferido(&TF_CertificadoInspecao::edtPontoEmbarque, ColunaItem("PONTO_EMBARQUE")), 21)},
              {.linha = 35, .coluna = 91, .fonte = 16, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 35, .coluna = 103, .fonte = 16, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 35, .coluna = 132, .fonte = 16, .texto = DataItem(ParteData::Ano2, Emissao)},
          },
      .preparo = [](Impressao& imp) { imp.Form().RDprint2->FonteTamanhoPadrao = print::S17cpp; },
      .referencia =
          [](Impressao& imp) {
            ReferenciaDramen(imp, "EMBARCADOR");
            MemoComObservacao(imp);
          },
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 74, 6, 16); },
      .observacao = [](Impressao& imp) { LinhasJustificadas(imp, 6, 12, 64, 72); },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoGuiaTransitoDramen(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::GuiaDramen());
}
