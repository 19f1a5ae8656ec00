// The OrlostaNorte sanitary certificate: one certificate per invoice. The
// orders selected in DBGrid2 become key 0, the report query reads one row
// per invoice and product, and a new page starts at every invoice change
// with the block of the invoice that ends (its number, its totals). The rest
// is the Orlosta certificate's, with the row's sender and the company's name
// as shipper.
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"

namespace certificado::medio {

namespace {

const Membro& OrlostaNorte() {
  static const Membro membro{
      .rotina = "ImpressaoCertificadoSanitarioOrlostaNorte",
      .componente = 2,
      .primeiraLinha = 11,
      .itensPorPagina = 12,
      .linhaProduto = {.descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110},
      .continua = LinhaContinua::UltimaLinhaItem,
      .colunaContinua = 124,
      .quebraPorNota = true,
      .bloco =
          {
              {.linha = 24, .coluna = 22, .texto = NotaItem()},
              {.linha = 24, .coluna = 52, .texto = SerieItem()},
              {.linha = 24, .coluna = 76, .texto = PesoItem()},
              {.linha = 24, .coluna = 96, .texto = QuantidadeItem(10)},
              {.linha = 24, .coluna = 116, .texto = GrausItem()},
              {.linha = 26, .coluna = 86, .texto = ColunaItem("REMETENTE")},
              {.linha = 27, .coluna = 86, .texto = ConsignatarioItem()},
              {.linha = 28,
               .coluna = 86,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 return c.Form().Q_Empresa->FieldByName("NOME_EMPRESA").AsString();
               }},
              {.linha = 29, .coluna = 29, .texto = ColunaItem("MEIO_TRANSPORTE")},
              {.linha = 29, .coluna = 86, .texto = DestinoItem()},
              {.linha = 30, .coluna = 30, .texto = HoraLacreItem(true)},
              {.linha = 30, .coluna = 86, .texto = ColunaItem("NUMERO_LACRE")},
              {.linha = 31, .coluna = 61, .texto = ViasItem(false)},
              {.linha = 34, .coluna = 76, .fonte = 16, .texto = DataItem(ParteData::Dia, DataHoje)},
              {.linha = 34, .coluna = 86, .fonte = 16, .texto = DataItem(ParteData::Mes, DataHoje)},
              {.linha = 34, .coluna = 126, .fonte = 16, .texto = DataItem(ParteData::Ano2, DataHoje)},
          },
      .preparo =
          [](Impressao& imp) {
            GravaPedidosSelecionados(imp.Form());
            TrocaRelatorio(imp.Form(), SqlPorNota(false));
          },
      .referencia = [](Impressao& imp) { imp.referencia.consignatario = imp.Coluna("CONSIGNATARIO"); },
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 73, 9, 16); },
      .observacao = [](Impressao& imp) { ImprimeFatias(imp, TextoMemo(imp.Form()), 126, 9, 64); },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoCertificadoSanitarioOrlostaNorte(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::OrlostaNorte());
}
