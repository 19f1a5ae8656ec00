// The OrlostaNorte transit guide: twelve product lines a page from line 11
// on RDprint2 without "CONTINUA...", the closing line of asterisks, and the
// observation as Memo1 breaks it into lines: the memo's trimmed text
// followed by " X" pairs, at most eight of its shown lines, each widened to
// 74 characters, "OBS:" on the first line of the observation and of each
// page. Memo1 gets its own text back after the print.
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "platform/core/Format.h"
#include "receiving/Rotinas_Recebimento.h"

namespace certificado::medio {

namespace {

constexpr int kLinhasObservacao = 8;

//! Memo1 holds its trimmed text and the " X" filler, cut to eight shown lines.
void PreparaMemo(TF_CertificadoInspecao& f) {
  ui::Memo& memo = *f.Memo1;
  memo.SetText(core::Trim(TextoMemo(f)) + ReplicaTexto(" X", 584));
  CortaLinhasMostradas(memo, kLinhasObservacao);
}

const Membro& GuiaOrlostaNorte() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoOrlostaNorte",
      .componente = 2,
      .primeiraLinha = 11,
      .itensPorPagina = 12,
      .linhaProduto = {.descricao = 9, .peso = 76, .quantidade = 97, .natureza = 110},
      .continua = LinhaContinua::Nenhuma,
      .memo = DestinoMemo::Restaura,
      .bloco =
          {
              {.linha = 24, .coluna = 22, .texto = ColunaItem("NOTAS")},
              {.linha = 24, .coluna = 52, .texto = SerieItem()},
              {.linha = 24, .coluna = 76, .texto = PesoItem()},
              {.linha = 24, .coluna = 96, .texto = QuantidadeItem(10)},
              {.linha = 24, .coluna = 116, .texto = GrausItem()},
              {.linha = 26, .coluna = 86, .texto = ColunaItem("REMETENTE")},
              {.linha = 27, .coluna = 86, .texto = ConsignatarioItem()},
              {.linha = 28,
               .coluna = 30,
               .texto = [](const Contexto& c) -> std::optional<std::string> {
                 std::string origem = c.Coluna("ESTABELECIMENTO_ORIGEM");
                 if (origem.empty()) return std::nullopt;
                 return origem;
               }},
              {.linha = 28, .coluna = 86, .texto = ColunaItem("EMBARCADOR")},
              {.linha = 29, .coluna = 28, .texto = ColunaItem("MEIO_TRANSPORTE")},
              {.linha = 29, .coluna = 86, .texto = DestinoItem()},
              {.linha = 30, .coluna = 30, .texto = HoraLacreItem(true)},
              {.linha = 30, .coluna = 86, .texto = LacreSifItem()},
              {.linha = 31, .coluna = 61, .texto = ViasItem(false)},
              {.linha = 34, .coluna = 78, .fonte = 16, .texto = DataItem(ParteData::Dia, DataHoje)},
              {.linha = 34, .coluna = 88, .fonte = 16, .texto = DataItem(ParteData::Mes, DataHoje)},
              {.linha = 34, .coluna = 128, .fonte = 16, .texto = DataItem(ParteData::Ano2, DataHoje)},
          },
      .referencia = [](Impressao& imp) { imp.referencia.consignatario = imp.Coluna("CONSIGNATARIO"); },
      .fechamento = [](Impressao& imp) { LinhaFechamento(imp, MemoComLinhas(imp.Form()), 74, 9, 16); },
      .observacao =
          [](Impressao& imp) {
            PreparaMemo(imp.Form());
            LinhasMemo(imp, 9, 16, 9, 16, [](const std::string& linha) { return Justifica(linha, 74); });
          },
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

void ImpressaoGuiaTransitoOrlostaNorte(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::GuiaOrlostaNorte());
}
