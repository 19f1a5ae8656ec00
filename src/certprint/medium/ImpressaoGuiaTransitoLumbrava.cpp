// The Lumbrava transit guide on RDprint2 set to 68 lines at 8 lines per inch
// and 17 cpi: nineteen product lines a page from line 19 with the packages
// and the packing, the closing line of asterisks, one observation line per
// shown line of Memo1 widened to 74, and the data block on lines 39 to 54
// with the firm's literals and the form's or the billing date. Afterwards
// the "DIVERSOS" decision is cleared and Memo1 holds its own text trimmed,
// also when the print fails.
#include "certprint/medium/GuiasMedias.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "platform/core/Format.h"

namespace certificado::medio {

namespace {

void Referencia(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  imp.referencia.consignatario = SobreposicaoOuColuna(f, *f.edit_consignatario, "CONSIGNATARIO");
  imp.referencia.remetente = SobreposicaoOuColuna(f, *f.edit_remetente, "REMETENTE");
  imp.referencia.embarcador = SobreposicaoOuColuna(f, *f.edit_embarcador, "EMBARCADOR");
  imp.referencia.emissao = DataEmissao(f, [&f] { return DataFaturamento(f); });
  f.Memo1->SetText(core::Trim(TextoMemo(f) + " " + imp.Coluna("OBSERVACAO_CERTIFICADO")));
}

const Membro& Lumbrava() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoLumbrava",
      .componente = 2,
      .primeiraLinha = 19,
      .itensPorPagina = 19,
      .linhaProduto = {.descricao = 4,
                       .peso = 73,
                       .quantidade = 95,
                       .natureza = 115,
                       .larguraQuantidade = 9,
                       .colunaQuantidade = "NUMERO_VOLUMES",
                       .colunaNatureza = "EMBALAGEM"},
      .continua = LinhaContinua::Nenhuma,
      .memo = DestinoMemo::RestauraAparado,
      .bloco =
          {
              {.linha = 39, .coluna = 19, .texto = ColunaItem("NOTAS")},
              {.linha = 39, .coluna = 56, .texto = SerieItem()},
              {.linha = 39, .coluna = 73, .texto = PesoItem()},
              {.linha = 39, .coluna = 95, .texto = QuantidadeItem(10)},
              {.linha = 42, .coluna = 23, .fonte = 128, .texto = ColunaItem("PONTO_EMBARQUE")},
              {.linha = 42, .coluna = 84, .fonte = 128, .texto = RemetenteItem()},
              {.linha = 44, .coluna = 23, .fonte = 128, .texto = Literal("LUMBRAVA")},
              {.linha = 44, .coluna = 88, .fonte = 128, .texto = ConsignatarioItem()},
              {.linha = 46, .coluna = 33, .fonte = 128, .texto = Literal("S.I.F.: 7351")},
              {.linha = 46, .coluna = 88, .fonte = 128, .texto = EmbarcadorItem()},
              {.linha = 48, .coluna = 26, .fonte = 128, .texto = ColunaItem("MEIO_TRANSPORTE")},
              {.linha = 48, .coluna = 84, .fonte = 128, .texto = DestinoItem()},
              {.linha = 50, .coluna = 23, .fonte = 128, .texto = HoraLacreItem(false)},
              {.linha = 50,
               .coluna = 84,
               .fonte = 128,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 if (c.Coluna("NUMERO_LACRE").empty()) return std::nullopt;
                 return c.Coluna("NUMERO_LACRE") + " / S.I.F " + c.Coluna("SIF");
               }},
              {.linha = 51, .coluna = 71, .texto = ViasItem(false)},
              {.linha = 54, .coluna = 66, .texto = Corte(ColunaItem("CIDADE"), 20)},
              {.linha = 54, .coluna = 97, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 54, .coluna = 107, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 54, .coluna = 127, .texto = DataItem(ParteData::Ano4, Emissao)},
          },
      .preparo =
          [](Impressao& imp) {
            print::CharPrinter& rd = *imp.Form().RDprint2;
            rd.FonteTamanhoPadrao = print::S17cpp;
            rd.TamanhoQteLPP = print::Oito;
            rd.TamanhoQteLinhas = 68;
          },
      .referencia = Referencia,
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 78, 2, 16); },
      .observacao = [](Impressao& imp) { LinhasJustificadas(imp, 4, 8, 64, 74); },
      .conclusao =
          [](Impressao& imp) {
            imp.Form().diversosVerificado = false;
            imp.Form().imprimeDiversos = false;
          },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoGuiaTransitoLumbrava(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::Lumbrava());
}
