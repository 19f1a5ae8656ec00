/*
 * Compares, box by box, what was announced for one product of an invoice with what was read on an
 * order. The constructor only prepares the query, the product strip, the banded grid and its
 * footers; it loads no rows. The caller sets the four parameters and opens Q_Item_Recepcao, which
 * triggers Q_Item_RecepcaoAfterOpen for the number formats and feeds strip and grid through the
 * shared DS_Item_Recepcao. The footers summarise the joined rows, so an announced box with no
 * reading still has its row.
 */
#include "receiving/U_OrdemRecebimentoDetalheConsistenciaItem.h"

#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "receiving/U_OrdemRecebimentoDetalheComponentes.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"

TF_OrdemRecebimentoDetalheConsistenciaItem* F_OrdemRecebimentoDetalheConsistenciaItem = nullptr;

namespace {

// Each expected box of the product on the invoice, with the box of the same
// number read on this order when there is one: a box read without an
// expected one is not listed.
const char* const kSqlItemRecepcao =
    "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,\n"
    "       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO,\n"
    "       CIR.NUMERO_CAIXA, CIR.QUANTIDADE, CIR.PESO PESO_CONSISTENCIA,\n"
    "       IRP.QUANTIDADE QUANTIDADE_RECEPCAO, IRP.PESO PESO_RECEPCAO\n"
    "  FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO CIR\n"
    " INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CIR.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KAVRO_VEN.ITEM_RECEPCAO_PRODUTO IRP\n"
    "    ON IRP.NUMERO_CAIXA = CIR.NUMERO_CAIXA AND IRP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    " WHERE CIR.NUMERO_DOCUMENTO = :numero_documento\n"
    "   AND CIR.SERIE = :serie\n"
    "   AND CIR.SEQUENCIAL_PRODUTO = :sequencial_produto\n"
    " ORDER BY CIR.NUMERO_CAIXA";

}  // namespace

TF_OrdemRecebimentoDetalheConsistenciaItem::TF_OrdemRecebimentoDetalheConsistenciaItem(ui::Component* owner)
    : TF_Single_Form5(owner) {
  SetName("F_OrdemRecebimentoDetalheConsistenciaItem");
  SetCaption("Detalhe Ordem de Recebimento Consistência Leitura");

  Q_Item_Recepcao = cadastro::Consulta("Q_Item_Recepcao", kSqlItemRecepcao);
  // Hooked before the caller's first Open, since the display formats can be set only on the fields
  // of an opened query.
  Q_Item_Recepcao->AfterOpen = [this](data::DataSet& d) { Q_Item_RecepcaoAfterOpen(d); };
  DS_Item_Recepcao = ui::New<ui::DataSourceComponent>(this, "DS_Item_Recepcao", Q_Item_Recepcao.get());
  Q_Parametros = recebimento::ParametrosDaOrdem();

  const detalhe::FaixaProduto produto = detalhe::CriaFaixaProduto(this, DS_Item_Recepcao, "DESCRICAO_PRODUTO");
  Panel_Produto = produto.painel;
  DBText_Produto = produto.texto;

  View_ConsistenciaLeitura = ui::New<ui::GridBandedView>(this, "View_ConsistenciaLeitura");
  View_ConsistenciaLeitura->SetParent(this);
  View_ConsistenciaLeitura->SetAlign(ui::Align::Client);
  View_ConsistenciaLeitura->SetDataSource(DS_Item_Recepcao);
  View_ConsistenciaLeitura->Editing = false;
  View_ConsistenciaLeitura->Footer = true;
  // The columns below refer to these bands by position: 0 is the uncaptioned one with the box
  // number, 1 the announced values, 2 the readings. Inserting a band in front shifts every .banda.
  for (const char* b : {"", "Etiquetas Esperadas", "Leituras"}) View_ConsistenciaLeitura->Bands.emplace_back(b);
  struct Rodape {
    ui::SummaryKind tipo;
    const char* formato;
  };
  // Paired with the columns below by index, so both lists must keep the same order and length:
  // entry 0 counts boxes, entry 1 sums PESO_CONSISTENCIA with three decimals, entry 2 sums
  // QUANTIDADE without decimals, and 3 and 4 repeat that pair for the readings.
  const Rodape rodapes[] = {{ui::SummaryKind::skCount, "###,###,##0"},
                            {ui::SummaryKind::skSum, "###,###,##0.000"},
                            {ui::SummaryKind::skSum, "###,###,##0"},
                            {ui::SummaryKind::skSum, "###,###,##0.000"},
                            {ui::SummaryKind::skSum, "###,###,##0"}};
  const auto colunas = cadastro::CriaColunas(
      *View_ConsistenciaLeitura,
      {{.nome = "View_ConsistenciaLeituraNumeroCaixa", .legenda = "Número Caixa", .campo = "NUMERO_CAIXA",
        .banda = 0},
       {.nome = "View_ConsistenciaLeituraPesoConsistencia", .legenda = "Peso", .campo = "PESO_CONSISTENCIA",
        .banda = 1},
       {.nome = "View_ConsistenciaLeituraQuantidade", .legenda = "Volumes", .campo = "QUANTIDADE", .banda = 1},
       {.nome = "View_ConsistenciaLeituraPesoRecepcao", .legenda = "Peso", .campo = "PESO_RECEPCAO", .banda = 2},
       {.nome = "View_ConsistenciaLeituraQuantidadeRecepcao", .legenda = "Volumes", .campo = "QUANTIDADE_RECEPCAO",
        .banda = 2}});
  for (size_t i = 0; i < colunas.size(); ++i) {
    colunas[i]->FooterKind = rodapes[i].tipo;
    colunas[i]->FooterFormat = rodapes[i].formato;
  }

  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
}

TF_OrdemRecebimentoDetalheConsistenciaItem::~TF_OrdemRecebimentoDetalheConsistenciaItem() {
  // Only the window the global points to clears it; destroying another instance leaves the global
  // alone.
  if (F_OrdemRecebimentoDetalheConsistenciaItem == this) F_OrdemRecebimentoDetalheConsistenciaItem = nullptr;
  // Frees the components while the queries still exist. DS_Item_Recepcao holds a plain pointer to
  // Q_Item_Recepcao, and the unique_ptr members are destroyed as soon as this body ends.
  DestroyComponents();
}

void TF_OrdemRecebimentoDetalheConsistenciaItem::Q_Item_RecepcaoAfterOpen(data::DataSet& d) {
  // The masks match the footers' formats, so a weight of 12.5 shows three decimals both in its row
  // and in the total.
  for (const char* c : {"PESO_CONSISTENCIA", "PESO_RECEPCAO"}) d.FieldByName(c).SetDisplayFormat("###,###,##0.000");
  for (const char* c : {"QUANTIDADE_RECEPCAO", "QUANTIDADE"}) d.FieldByName(c).SetDisplayFormat("###,###,##0");
}

void TF_OrdemRecebimentoDetalheConsistenciaItem::B_SairClick(ui::Component* sender) {
  TF_Single_Form5::B_SairClick(sender);
  Close();
}
