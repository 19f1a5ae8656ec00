// The Pradomi sanitary certificate on RDprint1 set to 44 x 94 at 10 cpi: ten
// product lines a page from line 12 in the component's default font (the
// description, cut to 50 characters, in font 64), "CONTINUA..." on the line
// after the last product, the observation of Memo1 and the order in slices
// of 86 characters, and a data block without totals whose date is the
// form's emission date or the company's billing date.
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "certprint/medium/ReferenciasDramen.h"

namespace certificado::medio {

namespace {

// Fills the consignee, sender, emission date and observation from the form and the current row.
// The shipper is not set here: the data block reads the company's name straight from Q_Empresa.
void Referencia(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  imp.referencia.consignatario = SobreposicaoOuColuna(f, *f.edit_consignatario, "CONSIGNATARIO");
  imp.referencia.remetente = SobreposicaoOuColuna(f, *f.edit_remetente, "REMETENTE");
  imp.referencia.emissao = DataEmissao(f, [&f] { return DataFaturamento(f); });
  // Read by two later steps: the closing line depends on this text not being empty, and the
  // observation step slices it. An observation in the order alone is therefore enough for both.
  imp.observacao = ObservacaoPedido(f);
}

// Named in each item that must use the component's own font; an item without .fonte, such as
// PONTO_EMBARQUE, falls back to its type's default.
constexpr int P = kFontePadrao;

const Membro& Pradomi() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioPradomi",
      .componente = 1,
      .primeiraLinha = 12,
      .itensPorPagina = 10,
      .linhaProduto = {.descricao = 4,
                       .peso = 55,
                       .quantidade = 66,
                       .natureza = 78,
                       .larguraPeso = 10,
                       .larguraQuantidade = 7,
                       .fonte = P,
                       .larguraDescricao = 50},
      .continua = LinhaContinua::AposUltimoItem,
      .colunaContinua = 4,
      .fonteContinua = P,
      .bloco =
          {
              {.linha = 24, .coluna = 12, .fonte = P, .texto = ColunaItem("NOTAS")},
              {.linha = 24, .coluna = 45, .fonte = P, .texto = SerieItem()},
              {.linha = 24, .coluna = 75, .fonte = P, .texto = GrausItem()},
              {.linha = 26, .coluna = 18, .fonte = P, .texto = RemetenteItem()},
              {.linha = 26, .coluna = 56, .fonte = P, .texto = ConsignatarioItem()},
              {.linha = 27,
               .coluna = 17,
               .fonte = P,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 // Takes the row's SIF column, not the SIF_EMPRESA used by the Dramen
                 // certificates; a blank value leaves the fixed words standing alone.
                 return "PRADOMI - SIF " + c.Coluna("SIF");
               }},
              {.linha = 28, .coluna = 23, .fonte = P, .texto = Literal("PRADOMI")},
              {.linha = 28,
               .coluna = 56,
               .fonte = P,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 // Read when the block prints, so Q_Empresa must be on the company's record by
                 // then.
                 return c.Form().Q_Empresa->FieldByName("NOME_EMPRESA").AsString();
               }},
              {.linha = 29, .coluna = 18, .fonte = P, .texto = ColunaItem("PLACA_VEICULO")},
              {.linha = 29, .coluna = 53, .fonte = P, .texto = DestinoItem()},
              {.linha = 30, .coluna = 24, .fonte = P, .texto = HoraLacreItem(false)},
              {.linha = 31, .coluna = 13, .fonte = P, .texto = ColunaItem("NUMERO_LACRE")},
              {.linha = 32,
               .coluna = 55,
               .fonte = P,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 // Zero or a negative number of copies gives no text, so the item is left out. The
                 // test uses the numeric value, but the edit's own text is what prints.
                 if (c.Form().edVias->Value() <= 0) return std::nullopt;
                 return c.Form().edVias->Text();
               }},
              {.linha = 34, .coluna = 47, .texto = Corte(ColunaItem("PONTO_EMBARQUE"), 21)},
              {.linha = 34, .coluna = 66, .fonte = P, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 34, .coluna = 71, .fonte = P, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 34, .coluna = 89, .fonte = P, .texto = DataItem(ParteData::Ano2, Emissao)},
          },
      .preparo =
          [](Impressao& imp) {
            // Must be the printer that .componente selects, here 1, or the page size would go to
            // the wrong one. The 94 columns hold the widest lines: 90 asterisks from column 3 end
            // at 92, and slices of 86 from column 4 end at 89.
            print::CharPrinter& rd = *imp.Form().RDprint1;
            rd.TamanhoQteLinhas = 44;
            rd.TamanhoQteColunas = 94;
            rd.FonteTamanhoPadrao = print::S10cpp;
          },
      .referencia = Referencia,
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, !imp.observacao.empty(), 90, 3, P); },
      .observacao = [](Impressao& imp) { ImprimeFatias(imp, imp.observacao, 86, 4, P); },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

// Hands the form and this layout to Imprime, which calls the preparation, reference, closing and
// observation functions given above.
void ImpressaoCertificadoSanitarioPradomi(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::Pradomi());
}
