// The Calvindo transit guide: the orders selected in DBGrid2 become key 0,
// the report query reads one row per invoice and product, and the guide
// prints fifteen product lines a page from line 12 on RDprint2 with a block
// of its own at every invoice change (the invoice that ends, its totals) and
// the page block at a full page and at the end. The observation is Memo1's
// trimmed text filled with " X" pairs, at most ten shown lines, printed in
// at most five slices of 126 characters. Memo1 gets its text back after the
// print, also when the print fails.
#include "certprint/medium/FormularioCertificado.h"
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "receiving/Rotinas_Recebimento.h"

namespace certificado::medio {

namespace {

constexpr int kLinhasMemo = 10;
constexpr int kItensComObservacao = 12;
constexpr int kLargura = 126;
constexpr int kFatias = 5;  // the slices start at 1, 127, 253, 379 and 505

//! Memo1 holds its trimmed text and the " X" filler, cut to ten shown lines.
void PreparaMemo(TF_CertificadoInspecao& f) {
  ui::Memo& memo = *f.Memo1;
  if (!memo.Text().empty()) memo.SetText(core::Trim(TextoMemo(f)) + ReplicaTexto(" X", 2016));
  CortaLinhasMostradas(memo, kLinhasMemo);
}

//! One line per shown memo line: "OBS:" on the first and on a new page's
//! first, and the next slice of the memo's text while slices remain. The
//! item area holds twelve lines here; a page at or past them is closed.
void Observacao(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  PreparaMemo(f);
  const int linhas = f.Memo1->WrappedLines().Count();
  FatiasTexto fatias(TextoMemo(f), kLargura);
  for (int k = 0; k < linhas; ++k) {
    if (imp.Usadas() >= kItensComObservacao) imp.FechaPagina(Local::QuebraObservacao);
    if (k == 0 || imp.linha == imp.Definicao().primeiraLinha) imp.Imp(imp.linha, 5, "OBS:", 64);
    if (k < kFatias) imp.Imp(imp.linha, 9, FatiaAparada(fatias), 16);
    ++imp.linha;
  }
}

const Membro& GuiaCalvindo() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoCalvindo",
      .componente = 2,
      .primeiraLinha = 12,
      .itensPorPagina = 15,
      .linhaProduto = {.descricao = 5, .peso = 76, .quantidade = 96, .natureza = 115, .larguraQuantidade = 9},
      .continua = LinhaContinua::Nenhuma,
      .quebraPorNota = true,
      .memo = DestinoMemo::Restaura,
      .bloco =
          {
              {.linha = 27, .coluna = 18, .texto = ColunaItem("NOTAS")},
              {.linha = 27, .coluna = 58, .texto = SerieItem()},
              {.linha = 27, .coluna = 122, .texto = GrausItem()},
              {.linha = 27, .coluna = 76, .texto = PesoItem()},
              {.linha = 27, .coluna = 96, .texto = QuantidadeItem(9)},
              {.linha = 29, .coluna = 28, .texto = ColunaItem("PONTO_EMBARQUE")},
              {.linha = 29, .coluna = 84, .texto = RemetenteItem()},
              {.linha = 31, .coluna = 28, .texto = Literal("CARIMBO OFICIAL")},
              {.linha = 31, .coluna = 84, .texto = ConsignatarioItem()},
              {.linha = 32, .coluna = 35, .texto = OrigemOuSifItem()},
              {.linha = 32, .coluna = 86, .texto = EmbarcadorItem()},
              {.linha = 34, .coluna = 33, .texto = ColunaItem("MEIO_TRANSPORTE")},
              {.linha = 34, .coluna = 84, .texto = DestinoDiversosItem(false)},
              {.linha = 34, .coluna = 86, .texto = DestinoDiversosItem(true)},
              {.linha = 35, .coluna = 35, .texto = HoraLacreItem(true)},
              {.linha = 35, .coluna = 84, .texto = LacreSifItem()},
              {.linha = 37, .coluna = 74, .texto = ViasItem(false)},
              {.linha = 39, .coluna = 98, .fonte = 16, .texto = DataItem(ParteData::Dia, DataHoje)},
              {.linha = 39, .coluna = 110, .fonte = 16, .texto = DataItem(ParteData::Mes, DataHoje)},
              {.linha = 39, .coluna = 128, .fonte = 16, .texto = DataItem(ParteData::Ano4, DataHoje)},
          },
      .blocoTrocaNota = BlocoCertificado({}),
      .preparo = RelatorioPorNotaDosSelecionados,
      .referencia = ReferenciaDaLinha,
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 74, 5, 16); },
      .observacao = Observacao,
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoGuiaTransitoCalvindo(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::GuiaCalvindo());
}
