// The Dramen Para sanitary certificate: fourteen product lines a page from
// line 15 on RDprint2, the observation of Memo1 and the order in up to three
// slices followed by the temperature, the data block on lines 30 to 36 with
// the date on line 40; the sender goes through RDprint1.
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "certprint/medium/ReferenciasDramen.h"

namespace certificado::medio {

namespace {

// Fills what the print takes from the current row. ReferenciaDramen has to run first, because the
// sender and shipper it leaves in imp.referencia are read back here to get the SIF_EMPRESA value
// in front: "123" and "ABC" become "123 - ABC".
void Referencia(Impressao& imp) {
  ReferenciaDramen(imp, "REMETENTE");
  const std::string sif = imp.Coluna("SIF_EMPRESA");
  imp.referencia.remetente = sif + " - " + imp.referencia.remetente;
  imp.referencia.embarcador = sif + " - " + imp.referencia.embarcador;
  // Kept as text of its own for the observation step, so that step prints what the memo and the
  // order held at this moment.
  imp.observacao = ObservacaoPedido(imp.Form());
}

const Membro& DramenPara() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioDramenPara",
      .componente = 2,
      .primeiraLinha = 15,
      .itensPorPagina = 14,
      .linhaProduto = {.descricao = 4, .peso = 66, .quantidade = 85, .natureza = 108},
      .continua = LinhaContinua::UltimaLinhaItem,
      .colunaContinua = 122,
      .bloco =
          {
              {.linha = 30, .coluna = 23, .texto = ColunaItem("NOTAS")},
              {.linha = 30, .coluna = 53, .texto = SerieItem()},
              {.linha = 30, .coluna = 66, .texto = PesoItem()},
              {.linha = 30, .coluna = 85, .texto = QuantidadeItem(10)},
              {.linha = 32,
               .coluna = 88,
               .componente = 1,
               .texto = Transferido(&TF_CertificadoInspecao::edtRemetente, RemetenteItem())},
              {.linha = 33, .coluna = 88, .texto = ConsignatarioItem()},
              {.linha = 34, .coluna = 36, .texto = OrigemItem()},
              {.linha = 34,
               .coluna = 88,
               .texto = Transferido(&TF_CertificadoInspecao::edtEmbarcador, EmbarcadorItem())},
              {.linha = 35, .coluna = 50, .texto = ColunaItem("PLACA_VEICULO")},
              {.linha = 35, .coluna = 88, .texto = DestinoItem()},
              {.linha = 36, .coluna = 35, .texto = HoraLacreItem(false)},
              {.linha = 36, .coluna = 88, .texto = ColunaItem("NUMERO_LACRE")},
              {.linha = 40, .coluna = 75, .fonte = 16, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 40, .coluna = 98, .fonte = 16, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 40, .coluna = 125, .fonte = 16, .texto = DataItem(ParteData::Ano4, Emissao)},
          },
      .preparo = [](Impressao& imp) { imp.Form().RDprint2->FonteTamanhoPadrao = print::S17cpp; },
      .referencia = Referencia,
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 73, 4, 16); },
      .observacao =
          [](Impressao& imp) {
            // Each slice takes up to 126 characters from column 4, so a text of 300 goes out as
            // 126, 126 and 48.
            ImprimeFatias(imp, imp.observacao, 126, 4, 64);
            // Has to follow the slices, since it goes on the line where they leave imp.linha. That
            // line is not advanced afterwards, so anything added here must step on first or it
            // lands on the temperature.
            imp.Imp(imp.linha, 4, "Temp.: " + Temperatura(imp.Form()));
          },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

// Only picks the layout; Imprime drives the print from the Membro, so changes to this certificate
// belong there.
void ImpressaoCertificadoSanitarioDramenPara(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::DramenPara());
}
