// The Dramen sanitary certificate: ten product lines a page from line 15 on
// RDprint1, the page totals only in the last data block, the observation of
// Memo1 and the order in lines of 126 characters followed by the
// temperature, and the date line of the emission date. The shipper of the
// transfer tab goes through RDprint2.
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "certprint/medium/ReferenciasDramen.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace certificado::medio {

namespace {

bool Final(Local local) {
  return local == Local::Final;
}

void Referencia(Impressao& imp) {
  ReferenciaDramen(imp, "REMETENTE");
  const std::string sif = imp.Coluna("SIF_EMPRESA");
  imp.referencia.consignatario = core::Trim(imp.referencia.consignatario);
  imp.referencia.remetente = sif + " - " + imp.referencia.remetente;
  imp.referencia.embarcador = sif + " - " + imp.referencia.embarcador;
}

//! Lines of 126 characters of Memo1 and the order's observation while at
//! least two characters remain, then the temperature on the current line.
void Observacao(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  const int tamanho = core::Length(core::Trim(TextoMemo(f))) +
                      core::Length(core::Trim(f.Q_Pedidos->FieldByName("OBSERVACAO_CERTIFICADO").AsString()));
  FatiasTexto fatias(ObservacaoPedido(f), 126);
  for (bool resta = tamanho >= 2; resta; resta = fatias.RestamSemBrancos(2)) {
    if (imp.PaginaCheia()) imp.FechaPagina(Local::QuebraObservacao);
    imp.Imp(imp.linha, 6, FatiaAparada(fatias));
    ++imp.linha;
  }
  imp.Imp(imp.linha, 6, "Temp.: " + Temperatura(f));
}

const Membro& Dramen() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioDramen",
      .componente = 1,
      .primeiraLinha = 15,
      .itensPorPagina = 10,
      .linhaProduto = {.descricao = 6, .peso = 68, .quantidade = 92, .natureza = 110},
      .continua = LinhaContinua::UltimaLinhaItem,
      .colunaContinua = 124,
      .bloco =
          {
              {.linha = 25, .coluna = 22, .texto = ColunaItem("NOTAS")},
              {.linha = 25, .coluna = 52, .texto = SerieItem()},
              {.linha = 25, .coluna = 68, .texto = Quando(Final, PesoItem())},
              {.linha = 25, .coluna = 92, .texto = Quando(Final, QuantidadeItem(10))},
              {.linha = 27,
               .coluna = 90,
               .texto = Transferido(&TF_CertificadoInspecao::edtRemetente, RemetenteItem())},
              {.linha = 28, .coluna = 90, .texto = ConsignatarioItem()},
              {.linha = 28, .coluna = 28, .texto = MarcaSifItem()},
              {.linha = 29, .coluna = 35, .texto = OrigemItem()},
              // The transfer tab's shipper goes through RDprint2, the reference shipper through RDprint1.
              {.linha = 29,
               .coluna = 90,
               .componente = 2,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 if (!c.Form().CheckBox2->Checked()) return std::nullopt;
                 return c.Form().edtEmbarcador->Text();
               }},
              {.linha = 29,
               .coluna = 90,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 if (c.Form().CheckBox2->Checked()) return std::nullopt;
                 return c.impressao.referencia.embarcador;
               }},
              {.linha = 30, .coluna = 52, .texto = ColunaItem("PLACA_VEICULO")},
              {.linha = 30, .coluna = 90, .texto = DestinoItem()},
              {.linha = 31, .coluna = 35, .texto = HoraLacreItem(false)},
              {.linha = 31, .coluna = 90, .texto = ColunaItem("NUMERO_LACRE")},
              {.linha = 33, .coluna = 71, .fonte = kFontePadrao, .texto = ViasItem(true)},
              {.linha = 35, .coluna = 54, .fonte = 16, .texto = Corte(ColunaItem("PONTO_EMBARQUE"), 21)},
              {.linha = 35, .coluna = 92, .fonte = 16, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 35, .coluna = 102, .fonte = 16, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 35, .coluna = 132, .fonte = 16, .texto = DataItem(ParteData::Ano2, Emissao)},
          },
      .preparo = [](Impressao& imp) { imp.Form().RDprint2->FonteTamanhoPadrao = print::S17cpp; },
      .referencia = Referencia,
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 73, 6, 16); },
      .observacao = Observacao,
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoCertificadoSanitarioDramen(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::Dramen());
}
