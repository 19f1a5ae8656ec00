// The Dramen Para transit guide: fourteen product lines a page from line 15
// on RDprint2 at 17 cpi, the closing line of asterisks, one observation line
// per shown line of Memo1 widened to 72 in font 16, and the data block on
// lines 30 to 36 with the date on line 40. The block printed at a page break
// among the observation lines has the invoice numbers at column 27 and the
// series at 50. Memo1 holds its own text trimmed afterwards, also when the
// print fails.
#include "certprint/medium/GuiasMedias.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "certprint/medium/ReferenciasDramen.h"

namespace certificado::medio {

namespace {

bool NaObservacao(Local local) {
  return local == Local::QuebraObservacao;
}
bool ForaDaObservacao(Local local) {
  return local != Local::QuebraObservacao;
}

const Membro& GuiaDramenPara() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoDramenPara",
      .componente = 2,
      .primeiraLinha = 15,
      .itensPorPagina = 14,
      .linhaProduto = {.descricao = 4, .peso = 66, .quantidade = 85, .natureza = 108, .larguraQuantidade = 9},
      .continua = LinhaContinua::Nenhuma,
      .memo = DestinoMemo::RestauraAparado,
      .bloco =
          {
              {.linha = 30, .coluna = 23, .texto = Quando(ForaDaObservacao, ColunaItem("NOTAS"))},
              {.linha = 30, .coluna = 27, .texto = Quando(NaObservacao, ColunaItem("NOTAS"))},
              {.linha = 30, .coluna = 53, .texto = Quando(ForaDaObservacao, SerieItem())},
              {.linha = 30, .coluna = 50, .texto = Quando(NaObservacao, SerieItem())},
              {.linha = 30, .coluna = 108, .texto = GrausItem("Temp.: ")},
              {.linha = 30, .coluna = 66, .texto = PesoItem()},
              {.linha = 30, .coluna = 85, .texto = QuantidadeItem(10)},
              {.linha = 32,
               .coluna = 88,
               .texto = Transferido(&TF_CertificadoInspecao::edtRemetente, RemetenteSifItem())},
              {.linha = 33, .coluna = 88, .texto = ConsignatarioItem()},
              {.linha = 34,
               .coluna = 90,
               .texto = Transferido(&TF_CertificadoInspecao::edtEmbarcador, EmbarcadorSifItem())},
              {.linha = 35, .coluna = 50, .texto = ColunaItem("PLACA_VEICULO")},
              {.linha = 35, .coluna = 88, .texto = DestinoItem()},
              {.linha = 36, .coluna = 35, .texto = HoraLacreItem(false)},
              {.linha = 36, .coluna = 88, .texto = LacreSifItem()},
              {.linha = 40, .coluna = 75, .fonte = 16, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 40, .coluna = 98, .fonte = 16, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 40, .coluna = 125, .fonte = 16, .texto = DataItem(ParteData::Ano4, Emissao)},
          },
      .preparo = [](Impressao& imp) { imp.Form().RDprint2->FonteTamanhoPadrao = print::S17cpp; },
      .referencia =
          [](Impressao& imp) {
            ReferenciaDramen(imp, "EMBARCADOR");
            MemoComObservacao(imp);
          },
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 74, 4, 16); },
      .observacao = [](Impressao& imp) { LinhasJustificadas(imp, 4, 10, 16, 72); },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoGuiaTransitoDramenPara(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::GuiaDramenPara());
}
