// The Orlosta transit guide: its own report statement (one row per product
// and order of the load, the load's invoice numbers, the company's S.I.F.),
// fifteen product lines a page from line 12 on RDprint2 without
// "CONTINUA...", the observation (a row of asterisks, "Obs:" and Memo1) on
// the last item lines it reserves, printed through RDprint1, the last page's
// item area filled with the observation and lines of 'X', and the data
// block on lines 27 to 39 with the emission date.
#include "certprint/medium/LayoutsMedios.h"
#include "certprint/medium/ModeloMedio.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "receiving/Rotinas_Recebimento.h"
#include "services/Rotinas.h"

namespace certificado::medio {

namespace {

// The observation is sliced every 126 characters. The row of asterisks in front of it has the same
// length, so "Obs:" starts on a line of its own.
constexpr int kLargura = 126;

//! The guide's report statement, one line.
constexpr const char* kSqlRelatorio =
    "SELECT TMP.*, DECODE(NOTA_INI, NOTA_FIM, TO_CHAR(NOTA_INI), NOTA_INI || ' a ' || NOTA_FIM) NOTAS, "
    "DECODE(CONSIGNATARIO_INI, CONSIGNATARIO_FIM, CONSIGNATARIO_INI, 'DIVERSOS') CONSIGNATARIO, "
    "DECODE(DESTINO_INI, DESTINO_FIM, DESTINO_INI, 'DIVERSOS') DESTINO, "
    "DECODE(ENDERECO_DESTINO_INI, ENDERECO_DESTINO_FIM, ENDERECO_DESTINO_INI, 'DIVERSOS') ENDERECO_DESTINO "
    "FROM (SELECT DECODE(C.DESCRICAO, NULL, NVL(PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO_FATURAMENTO), "
    "C.DESCRICAO) DESCRICAO, PROD.ESPECIE_VOLUME NATUREZA_VOLUME, EMPRESA.CIDADE || ' - ' || EMPRESA.UF "
    "PONTO_EMBARQUE, EMPRESA.CIDADE, EMPRESA.ENDERECO || ' ' || EMPRESA.NUMERO ENDERECO_ORIGEM, "
    "EMPRESA.RAZAO_SOCIAL REMETENTE, MAX(NVL(NOTA.MARCA, ' ')) MARCA, MIN(CLIENTE.RAZAO_SOCIAL) "
    "CONSIGNATARIO_INI, MAX(CLIENTE.RAZAO_SOCIAL) CONSIGNATARIO_FIM, EMPRESA.ESTABELECIMENTO_ORIGEM, "
    "EMPRESA.RAZAO_SOCIAL EMBARCADOR, SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(ROMANEIO.CODIGO_VEICULO), 1, "
    "100) "
    "|| ' PLACA: ' || ROMANEIO.PLACA_VEICULO MEIO_TRANSPORTE, ROMANEIO.PLACA_VEICULO, MIN(CLIENTE.CIDADE || "
    "' - ' || CLIENTE.UF) DESTINO_INI, MAX(CLIENTE.CIDADE || ' - ' || CLIENTE.UF) DESTINO_FIM, "
    "MIN(CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO) ENDERECO_DESTINO_INI, MAX(CLIENTE.ENDERECO || ' ' || "
    "CLIENTE.NUMERO) ENDERECO_DESTINO_FIM, TO_CHAR(ROMANEIO.DATA_SAIDA, 'HH24:MI') HORA_LACRE, "
    "ROMANEIO.NUMERO_LACRE, DECODE(NVL(C.QUANTIDADE, 0), 0, SUM(ITEM.QUANTIDADE), SUM(ITEM.QUANTIDADE) * "
    "NVL(C.QUANTIDADE, 0)) QUANTIDADE, DECODE(SUM(ITEM.PESO), 0, 0, DECODE(NVL(C.PERCENTUAL, 0), 0, "
    "SUM(ITEM.PESO), (SUM(ITEM.PESO) * NVL(C.PERCENTUAL, 0)) / 100)) PESO, COUNT(*) OVER () "
    "QUANTIDADE_TOTAL, "
    "SUM(DECODE(SUM(ITEM.PESO), 0, 0, DECODE(NVL(C.PERCENTUAL, 0), 0, SUM(ITEM.PESO), (SUM(ITEM.PESO) * "
    "NVL(C.PERCENTUAL, 0)) / 100))) OVER () PESO_TOTAL, NOTA.DATA_EMISSAO, MIN(MIN(NOTA.NOTA_SAIDA)) OVER () "
    "NOTA_INI, MAX(MAX(NOTA.NOTA_SAIDA)) OVER () NOTA_FIM, EMPRESA.SIF SIF, PROD.SEQUENCIAL_PRODUTO, "
    "PED.SEQUENCIAL_PEDIDO, PROD.CODIGO_PRODUTO FROM KAVRO_MAT.NOTA_SAIDA NOTA, KAVRO_FIN.CLIENTE, "
    "KAVRO_FIS.EMPRESA, KAVRO_VEN.ROMANEIO, KAVRO_VEN.ITEM_SAIDA_PRODUTO ITEM, KAVRO_VEN.PRODUTO PROD, "
    "KAVRO_VEN.PEDIDO PED, KAVRO_VEN.COMPOSICAO_CERTIFICADO C WHERE NOTA.CODIGO_CLIENTE = "
    "CLIENTE.CODIGO_CLIENTE AND NOTA.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA AND NOTA.SEQUENCIAL_ROMANEIO = "
    "ROMANEIO.SEQUENCIAL_ROMANEIO AND NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA AND "
    "NOTA.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO "
    "AND "
    "PED.SEQUENCIAL_ROMANEIO = ROMANEIO.SEQUENCIAL_ROMANEIO AND ITEM.SEQUENCIAL_PRODUTO = "
    "C.SEQUENCIAL_PRODUTO(+) AND PED.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE "
    "= "
    "0) AND (NOTA.SITUACAO = 'G' OR NOTA.SITUACAO = 'I') GROUP BY PROD.DESCRICAO_CERTIFICADO, "
    "PROD.DESCRICAO_FATURAMENTO, PROD.ESPECIE_VOLUME, PROD.SEQUENCIAL_PRODUTO, PROD.CODIGO_PRODUTO, "
    "EMPRESA.CIDADE || ' - ' || EMPRESA.UF, EMPRESA.CIDADE, EMPRESA.ENDERECO || ' ' || EMPRESA.NUMERO, "
    "EMPRESA.RAZAO_SOCIAL, EMPRESA.ESTABELECIMENTO_ORIGEM, ROMANEIO.NUMERO_LACRE, ROMANEIO.DATA_SAIDA, "
    "ROMANEIO.CODIGO_VEICULO, ROMANEIO.PLACA_VEICULO, NOTA.DATA_EMISSAO, PED.SEQUENCIAL_PEDIDO, EMPRESA.SIF, "
    "C.QUANTIDADE, C.PERCENTUAL, C.DESCRICAO) TMP ORDER BY CODIGO_PRODUTO";

//! A row of asterisks, "Obs:" and the trimmed text of Memo1.
std::string Observacao(Impressao& imp) {
  // The asterisks fill exactly the first slice. The text is 130 characters long before any memo
  // text, so an observation with a filled memo takes at least two lines.
  return ReplicaTexto("*", kLargura) + "Obs:" + core::Trim(TextoMemo(imp.Form()));
}

// Blanks alone count as empty, so such a memo reserves no lines and gets the closing line from
// Fechamento.
bool MemoVazio(Impressao& imp) {
  return core::Trim(TextoMemo(imp.Form())).empty();
}

// Runs before Executa moves to the first row, because the statement opened here is the one whose
// rows are printed. The statement takes its orders from key 0 of CLAUSULA_IN, which this member
// does not write, so they have to be there beforehand.
void Preparo(Impressao& imp) {
  imp.observacao = Observacao(imp);
  // Rounds up to whole lines: a memo of 200 characters gives 126 + 4 + 200 = 330, and (330 + 125)
  // / 126 = 3 lines. With an empty memo nothing is reserved, although the observation still holds
  // its asterisks and "Obs:".
  if (!MemoVazio(imp)) imp.reserva = (core::Length(imp.observacao) + kLargura - 1) / kLargura;
  TrocaRelatorio(imp.Form(), {kSqlRelatorio});  // MontaSQLRelatorio
}

// Called with the report on its first row, so the columns used as fallback are that row's. The
// values stay the same on each page.
void Referencia(Impressao& imp) {
  TF_CertificadoInspecao& f = imp.Form();
  imp.referencia.consignatario = SobreposicaoOuColuna(f, *f.edit_consignatario, "CONSIGNATARIO");
  imp.referencia.emissao = DataEmissao(f, Hoje);
  // Sets the sender and the shipper together, since the VIZUDIVOR rule replaces both and wins over
  // the form's edits.
  RemetenteEmbarcadorSobrepostos(imp);
}

//! The reserved lines after the product row that reaches them, through
//! RDprint1. A text longer than the page's room goes on on a new page (the
//! full page is closed first), so no line reaches the data block.
void LinhasReservadas(Impressao& imp) {
  if (imp.reserva == 0 || imp.Usadas() != imp.Definicao().itensPorPagina - imp.reserva) return;
  // The text is moved out, which leaves imp.observacao unusable until it is built again below.
  FatiasTexto fatias(std::move(imp.observacao), kLargura);
  while (fatias.Restam(2)) {
    if (imp.PaginaCheia()) imp.FechaPagina(Local::QuebraObservacao);
    imp.Imp(imp.linha, 5, FatiaComX(fatias, kLargura), 64, 1);
    ++imp.linha;
  }
  // The next page's reserved lines and Preenchimento slice this text again, so it has to be whole
  // when the hook returns.
  imp.observacao = Observacao(imp);
}

// Prints only when the memo is empty, since the observation brings its own row of asterisks. A
// full page gets no closing line, and neither does a load without rows, where linha is still the
// first line.
void Fechamento(Impressao& imp) {
  if (!MemoVazio(imp) || imp.Usadas() >= imp.Definicao().itensPorPagina ||
      imp.linha == imp.Definicao().primeiraLinha)
    return;
  imp.Imp(imp.linha, 5, Replicar(U'*', 74), 16);
  ++imp.linha;
}

//! The last page's item area: the observation again, then lines of 'X'.
void Preenchimento(Impressao& imp) {
  // A memo of one character is treated like an empty one here, and the rest of the item area stays
  // blank.
  if (core::Length(core::Trim(TextoMemo(imp.Form()))) <= 1) return;
  // Slices a copy, so imp.observacao stays whole.
  FatiasTexto fatias(imp.observacao, kLargura);
  // Runs until the page is full, not until the text ends. When LinhasReservadas has just filled
  // the page, the loop does nothing and the observation is not printed twice. With 3 reserved
  // lines, a last page that is not full has at most 11 rows, so at least 4 lines are left for the
  // text.
  while (imp.Usadas() < imp.Definicao().itensPorPagina) {
    imp.Imp(imp.linha, 5, FatiaComX(fatias, kLargura), 64, 2);
    ++imp.linha;
  }
}

const Membro& GuiaOrlosta() {
  static const Membro membro{
      .rotina = "ImpressaoGuiaTransitoOrlosta",
      .componente = 2,
      .primeiraLinha = 12,
      .itensPorPagina = 15,
      .linhaProduto = {.descricao = 5, .peso = 76, .quantidade = 96, .natureza = 115, .larguraQuantidade = 9},
      .continua = LinhaContinua::Nenhuma,
      .bloco =
          {
              {.linha = 27, .coluna = 18, .texto = ColunaItem("NOTAS")},
              {.linha = 27, .coluna = 58, .texto = SerieItem()},
              {.linha = 27, .coluna = 76, .texto = PesoItem()},
              {.linha = 27, .coluna = 96, .texto = QuantidadeItem(9)},
              {.linha = 27, .coluna = 122, .texto = GrausItem()},
              {.linha = 29,
               .coluna = 28,
               .texto = Transferido(&TF_CertificadoInspecao::edtPontoEmbarque, ColunaItem("PONTO_EMBARQUE"))},
              {.linha = 29,
               .coluna = 84,
               .texto = Transferido(&TF_CertificadoInspecao::edtRemetente, RemetenteItem())},
              {.linha = 31, .coluna = 28, .texto = Literal("CARIMBO OFICIAL")},
              {.linha = 31, .coluna = 84, .texto = ConsignatarioItem()},
              {.linha = 32,
               .coluna = 35,
               .texto = Transferido(&TF_CertificadoInspecao::edtEstabelecimentoOrigem, OrigemOuSifItem())},
              {.linha = 32,
               .coluna = 86,
               .texto = Transferido(&TF_CertificadoInspecao::edtEmbarcador, EmbarcadorItem())},
              {.linha = 34, .coluna = 33, .texto = ColunaItem("MEIO_TRANSPORTE")},
              {.linha = 34, .coluna = 86, .texto = DestinoDiversosItem(true)},
              {.linha = 34, .coluna = 84, .texto = DestinoDiversosItem(false)},
              {.linha = 35, .coluna = 35, .texto = HoraLacreItem(true)},
              {.linha = 35, .coluna = 84, .texto = LacreSifItem()},
              {.linha = 37, .coluna = 74, .texto = ViasItem(true)},
              {.linha = 39, .coluna = 72, .texto = ColunaItem("CIDADE")},
              {.linha = 39, .coluna = 98, .fonte = 16, .texto = DataItem(ParteData::Dia, Emissao)},
              {.linha = 39, .coluna = 110, .fonte = 16, .texto = DataItem(ParteData::Mes, Emissao)},
              {.linha = 39, .coluna = 128, .fonte = 16, .texto = DataItem(ParteData::Ano4, Emissao)},
          },
      .preparo = Preparo,
      .referencia = Referencia,
      .aposItem = LinhasReservadas,
      .fechamento = Fechamento,
      .observacao = Preenchimento,
  };
  return membro;
}

}  // namespace

}  // namespace certificado::medio

// Each call runs a new Impressao, so line, totals and reserve start afresh while the layout is
// shared between prints.
void ImpressaoGuiaTransitoOrlosta(TF_CertificadoInspecao*& form) {
  certificado::medio::Imprime(form, certificado::medio::GuiaOrlosta());
}
