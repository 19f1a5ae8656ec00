// The Halvestro transit guide: ten product lines a page from line 14 on
// RDprint2 at 17 cpi, the closing line of asterisks, one observation line
// per shown line of Memo1 (with the first row's certificate observation
// added), and the data block on lines 24 to 35 with the transfer tab's
// values when they are given, the brand literal, the company's city on
// RDprint1 and the company's billing date. Memo1 gets its text back after
// the print, also when the print fails.
#include "certprint/medium/GuiasMedias.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "platform/core/Text.h"
#include "services/Rotinas.h"

namespace certificado::medio {

namespace {

void Referencia(Impressao& imp) {
  imp.referencia.consignatario = imp.Coluna("CONSIGNATARIO");
  MemoComObservacao(imp);
  imp.referencia.emissao = DataFaturamento(imp.Form());
}

//! The transfer tab's edit when CheckBox2 is ticked and the edit has a character, else the row's column.
TextoItem Aba(ui::Edit* TF_CertificadoInspecao::*edit, TextoItem senao) {
  return Transferido(edit, std::move(senao), true);
}

const Membro& Halvestro() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoHalvestro",
      .componente = 2,
      .primeiraLinha = 14,
      .itensPorPagina = 10,
      .linhaProduto = {.descricao = 6, .peso = 70, .quantidade = 90, .natureza = 110, .larguraQuantidade = 9},
      .continua = LinhaContinua::Nenhuma,
      .memo = DestinoMemo::Restaura,
      .bloco =
          {
              {.linha = 24, .coluna = 25, .texto = ColunaItem("NOTAS")},
              {.linha = 24, .coluna = 52, .texto = SerieItem()},
              {.linha = 24, .coluna = 70, .texto = PesoItem()},
              {.linha = 24, .coluna = 90, .texto = QuantidadeItem(9)},
              {.linha = 24, .coluna = 110, .texto = GrausItem("Temp.: ")},
              {.linha = 27,
               .coluna = 31,
               .texto =
                   Corte(Aba(&TF_CertificadoInspecao::edtPontoEmbarque, ColunaItem("PONTO_EMBARQUE")), 21)},
              {.linha = 27,
               .coluna = 90,
               .texto = Aba(&TF_CertificadoInspecao::edtRemetente, ColunaItem("REMETENTE"))},
              {.linha = 28,
               .coluna = 25,
               .texto = Aba(&TF_CertificadoInspecao::edtMarca, Literal("HALVESTRO - S.I.F.: 6184"))},
              {.linha = 28, .coluna = 90, .texto = ConsignatarioItem()},
              {.linha = 29,
               .coluna = 35,
               .texto = Aba(&TF_CertificadoInspecao::edtEstabelecimentoOrigem,
                            ColunaItem("ESTABELECIMENTO_ORIGEM"))},
              {.linha = 29,
               .coluna = 90,
               .texto = Aba(&TF_CertificadoInspecao::edtEmbarcador, ColunaItem("EMBARCADOR"))},
              {.linha = 30, .coluna = 50, .texto = ColunaItem("PLACA_VEICULO")},
              {.linha = 30, .coluna = 90, .texto = DestinoItem()},
              {.linha = 31, .coluna = 39, .texto = HoraLacreItem(false)},
              {.linha = 31, .coluna = 90, .texto = LacreSifItem()},
              {.linha = 32,
               .coluna = 80,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 return c.Form().edVias->DisplayText();
               }},
              {.linha = 35,
               .coluna = 33,
               .fonte = 16,
               .componente = 1,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 return PreencheEsquerda(c.Form().Q_Empresa->FieldByName("CIDADE").AsString(), 30);
               }},
              {.linha = 35, .coluna = 88, .fonte = 16, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 35, .coluna = 99, .fonte = 16, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 35, .coluna = 126, .fonte = 16, .texto = DataItem(ParteData::Ano2, Emissao)},
          },
      .preparo = [](Impressao& imp) { imp.Form().RDprint2->FonteTamanhoPadrao = print::S17cpp; },
      .referencia = Referencia,
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 74, 6, 16); },
      .observacao =
          [](Impressao& imp) {
            LinhasMemo(imp, 6, 64, 12, 64, [](const std::string& linha) { return core::Copy(linha, 1, 72); });
          },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoGuiaTransitoHalvestro(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::Halvestro());
}
