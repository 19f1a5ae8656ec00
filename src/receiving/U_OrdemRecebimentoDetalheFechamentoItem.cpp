/*
 * Shows the received boxes behind one line of a receiving order, for one product and destination,
 * together with the product's items in the order's devolution lot. The constructor builds the
 * query, the product strip, the totals panel and the grid, all bound to one data source, so the
 * strip and the totals follow the grid's current row. Opening the query triggers the number
 * formats, and showing the form decides from the company's parameters which optional columns
 * appear. The query's order, product and destination parameters must have their values before it
 * is opened.
 */
#include "receiving/U_OrdemRecebimentoDetalheFechamentoItem.h"

#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "receiving/U_OrdemRecebimentoDetalheComponentes.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"

// Points to the current instance without owning it. The destructor sets it back to null, so test
// it before use.
TF_OrdemRecebimentoDetalheFechamentoItem* F_OrdemRecebimentoDetalheFechamentoItem = nullptr;

namespace {

// The received boxes of the product and destination (the destination joined
// inner: only boxes of that destination), then the items of the order's
// devolution lot of the product, of any destination. Totals are taken within
// each part. "Seq." numbers the rows as the union gives them, before the
// rows are ordered: boxes on pallets still being built first, then the
// newest box first.
const char* const kSqlItemRecepcao =
    "SELECT X.*,\n"
    "       CASE WHEN NVL(X.QUANTIDADE_PC_TOTAL, 0) = 0 THEN 0 ELSE X.PESO_TOTAL / X.QUANTIDADE_PC_TOTAL END "
    "PESO_MEDIO_PECA,\n"
    "       CASE WHEN NVL(X.QUANTIDADE_CAIXA_TOTAL, 0) = 0 THEN 0 ELSE X.PESO_TOTAL / X.QUANTIDADE_CAIXA_TOTAL END "
    "PESO_MEDIO_CAIXA\n"
    "  FROM (SELECT U.*, ROWNUM SEQUENCIA\n"
    "          FROM (SELECT I.PESO,\n"
    "                       CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN I.QUANTIDADE ELSE 1 END "
    "QUANTIDADE_PC,\n"
    "                       1 QUANTIDADE_CAIXA, I.NUMERO_CAIXA, I.SEQUENCIAL_PRODUTO,\n"
    "                       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO CODIGO_DESCRICAO_PRODUTO,\n"
    "                       I.ID_RECEPCAO_PRODUTO, I.ID_ITEM_RECEPCAO_PRODUTO, I.CODIGO_ALMOXARIFADO,\n"
    "                       R.SEQUENCIAL_PEDIDO_EXPORTACAO,\n"
    "                       SUM(I.PESO) OVER () PESO_TOTAL,\n"
    "                       SUM(CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN I.QUANTIDADE ELSE 1 END)\n"
    "                         OVER () QUANTIDADE_PC_TOTAL,\n"
    "                       COUNT(*) OVER () QUANTIDADE_CAIXA_TOTAL,\n"
    "                       I.DATA_VALIDADE, I.NUMERO_LOTE, I.DATA_PRODUCAO, I.ID_DESTINO_RECEPCAO_PRODUTO,\n"
    "                       D.CODIGO_DESTINO, D.DESCRICAO DESCRICAO_DESTINO, I.ID_GANCHEIRA, TO_CHAR(I.SIF) SIF,\n"
    "                       I.ETIQUETA_FORNECEDOR, I.ID_PALLET,\n"
    "                       CASE WHEN PA.SITUACAO = 'I' THEN 0 ELSE 1 END ORDEM\n"
    "                  FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I\n"
    "                 INNER JOIN KAVRO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = I.ID_RECEPCAO_PRODUTO\n"
    "                 INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "                 INNER JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D\n"
    "                    ON D.ID_DESTINO_RECEPCAO_PRODUTO = I.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "                  LEFT JOIN KAVRO_PCP.PALLET PA ON PA.ID_PALLET = I.ID_PALLET\n"
    "                 WHERE I.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
    "                   AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "                   AND NVL(I.ID_DESTINO_RECEPCAO_PRODUTO, :ID_DESTINO_RECEPCAO_PRODUTO) = "
    ":ID_DESTINO_RECEPCAO_PRODUTO\n"
    "                UNION ALL\n"
    "                SELECT ILD.PESO,\n"
    "                       CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN ILD.QUANTIDADE ELSE 1 END,\n"
    "                       1, ILD.NUMERO_CAIXA, ILD.SEQUENCIAL_PRODUTO,\n"
    "                       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO,\n"
    "                       L.ID_RECEPCAO_PRODUTO, ILD.ID_ITEM_LOTE_DEVOLUCAO, ILD.CODIGO_ALMOXARIFADO,\n"
    "                       R.SEQUENCIAL_PEDIDO_EXPORTACAO,\n"
    "                       SUM(ILD.PESO) OVER (),\n"
    "                       SUM(CASE WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 1 THEN ILD.QUANTIDADE ELSE 1 END)\n"
    "                         OVER (),\n"
    "                       COUNT(*) OVER (),\n"
    "                       ILD.DATA_VALIDADE, NULL, ILD.DATA_PRODUCAO, ILD.ID_DESTINO_DEVOLUCAO,\n"
    "                       D.CODIGO_DESTINO, D.DESCRICAO, 0, TO_CHAR(ILD.CODIGO_SIF),\n"
    "                       NULL, ILD.ID_PALLET,\n"
    "                       CASE WHEN PA.SITUACAO = 'I' THEN 0 ELSE 1 END\n"
    "                  FROM KAVRO_VEN.ITEM_LOTE_DEVOLUCAO ILD\n"
    "                 INNER JOIN KAVRO_VEN.LOTE_DEVOLUCAO L ON L.ID_LOTE_DEVOLUCAO = ILD.ID_LOTE_DEVOLUCAO\n"
    "                 INNER JOIN KAVRO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = L.ID_RECEPCAO_PRODUTO\n"
    "                 INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = ILD.SEQUENCIAL_PRODUTO\n"
    "                  LEFT JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D\n"
    "                    ON D.ID_DESTINO_RECEPCAO_PRODUTO = ILD.ID_DESTINO_DEVOLUCAO\n"
    "                  LEFT JOIN KAVRO_PCP.PALLET PA ON PA.ID_PALLET = ILD.ID_PALLET\n"
    "                 WHERE L.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
    "                   AND ILD.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) U) X\n"
    " ORDER BY X.ORDEM, X.ID_ITEM_RECEPCAO_PRODUTO DESC";

// Binds a text to a total that the query repeats on every row, so nothing is summed here: the text
// shows the current row's value. On a received box that total covers the received boxes, on a
// devolution item the devolution items. The caption's label takes its name from the field, as in
// "Lbl_PESO_TOTAL", so a field used twice under the same owner would give two labels the same
// name. Only the text is returned; the label stays with its owner.
ui::DBText* Total(ui::Component* dono, ui::Panel* painel, data::DataSource* ds, const char* nome, const char* legenda,
                  const char* campo) {
  auto* t = ui::New<ui::DBText>(dono, nome);
  t->SetParent(painel);
  t->SetDataSource(ds);
  t->SetDataField(campo);
  auto* l = ui::New<ui::Label>(dono, std::string("Lbl_") + campo);
  l->SetParent(painel);
  l->SetCaption(legenda);
  return t;
}

// A parameter counts as on only when its value is exactly 1; any other number leaves it off.
bool Ligado(const data::Query& parametros, const char* campo) {
  return recebimento::ParametroDaEmpresa(parametros, campo) == 1;
}

}  // namespace

TF_OrdemRecebimentoDetalheFechamentoItem::TF_OrdemRecebimentoDetalheFechamentoItem(ui::Component* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoDetalheFechamentoItem");
  SetCaption("Detalhe Ordem de Recebimento Produtos Recepcionados");
  // The inherited buttons for a new record and for saving are hidden, since the form is used to
  // look at the boxes.
  B_Novo->SetVisible(false);
  B_Grava->SetVisible(false);
  B_Altera = ui::New<ui::SpeedButton>(this, "B_Altera");
  B_Altera->SetParent(ToolBar1);
  B_Altera->SetCaption("&Altera");
  B_Altera->SetHint("Altera o registro corrente");
  // Starts hidden like the two buttons above, which fits a grid that has editing switched off.
  B_Altera->SetVisible(false);

  Q_Item_Recepcao = cadastro::Consulta("Q_Item_Recepcao", kSqlItemRecepcao);
  // Hooked before the query can be opened, so the first open already gets its formats, and so does
  // each later one.
  Q_Item_Recepcao->AfterOpen = [this](data::DataSet& d) { Q_Item_RecepcaoAfterOpen(d); };
  // The data source gets a bare pointer while the form keeps the query, so the query has to
  // outlive the controls that read through it.
  DS_Item_Recepcao = ui::New<ui::DataSourceComponent>(this, "DS_Item_Recepcao", Q_Item_Recepcao.get());
  // FormShow reads both the reception type and the optional-column switches from this query.
  Q_Parametros = recebimento::ParametrosDaOrdem();

  const detalhe::FaixaProduto produto = detalhe::CriaFaixaProduto(this, DS_Item_Recepcao, "CODIGO_DESCRICAO_PRODUTO");
  Panel_Produto = produto.painel;
  DBText_Produto = produto.texto;

  Panel_Totais = ui::New<ui::Panel>(this, "Panel_Totais");
  Panel_Totais->SetParent(this);
  Panel_Totais->SetAlign(ui::Align::Bottom);
  // Pieces are the sum of QUANTIDADE when the product's APURACAO_QUANTIDADE_EXPEDIDA is 1;
  // otherwise each box counts as one. Boxes with 4, 4 and 2 pieces give 10 in the first case and 3
  // in the second.
  DBText_QuantidadePcTotal = Total(this, Panel_Totais, DS_Item_Recepcao, "DBText_QuantidadePcTotal",
                                   "Quantidade Volume Total :", "QUANTIDADE_PC_TOTAL");
  DBText_PesoTotal = Total(this, Panel_Totais, DS_Item_Recepcao, "DBText_PesoTotal", "Peso Total :", "PESO_TOTAL");
  // Total weight divided by the piece total: 25 kg over 10 pieces gives 2.500. The query returns 0
  // when the piece total is null or zero, which avoids a division by zero.
  DBText_PesoMedioPeca = Total(this, Panel_Totais, DS_Item_Recepcao, "DBText_PesoMedioPeca", "Peso Médio Volume :",
                               "PESO_MEDIO_PECA");
  DBText_QuantidadeCaixaTotal = Total(this, Panel_Totais, DS_Item_Recepcao, "DBText_QuantidadeCaixaTotal",
                                      "Quantidade Caixa Total :", "QUANTIDADE_CAIXA_TOTAL");
  // Divides the same weight by the number of rows instead: 25 kg in 3 boxes gives 8.333. It equals
  // the average per piece when each box counts as one piece.
  DBText_PesoMedioCaixa = Total(this, Panel_Totais, DS_Item_Recepcao, "DBText_PesoMedioCaixa", "Peso Médio Caixa :",
                                "PESO_MEDIO_CAIXA");

  View_ProdutosRecpcionados = ui::New<ui::GridView>(this, "View_ProdutosRecpcionados");
  View_ProdutosRecpcionados->SetParent(this);
  View_ProdutosRecpcionados->SetAlign(ui::Align::Client);
  View_ProdutosRecpcionados->SetDataSource(DS_Item_Recepcao);
  View_ProdutosRecpcionados->Editing = false;
  // FormShow looks up four of these columns by their name, so a name changed here must change
  // there too. The box quantity column is hidden because its value is 1 on every row. Lot number
  // and supplier label are empty on devolution items, for which the query returns null.
  cadastro::CriaColunas(
      *View_ProdutosRecpcionados,
      {{.nome = "View_ProdutosRecpcionadosSequencia", .legenda = "Seq.", .campo = "SEQUENCIA"},
       {.nome = "View_ProdutosRecpcionadosNumeroCaixa", .legenda = "Número Caixa", .campo = "NUMERO_CAIXA"},
       {.nome = "View_ProdutosRecpcionadosPeso", .legenda = "Peso", .campo = "PESO"},
       {.nome = "View_ProdutosRecpcionadosQtdCx", .legenda = "Qtd Cx", .campo = "QUANTIDADE_CAIXA", .visivel = false},
       {.nome = "View_ProdutosRecpcionadosVolumes", .legenda = "Volumes", .campo = "QUANTIDADE_PC"},
       {.nome = "View_ProdutosRecpcionadosAlmoxarifado", .legenda = "Almoxarifado", .campo = "CODIGO_ALMOXARIFADO"},
       {.nome = "View_ProdutosRecpcionadosDataProducao", .legenda = "Data Produção", .campo = "DATA_PRODUCAO"},
       {.nome = "View_ProdutosRecpcionadosDataValidade", .legenda = "Data Validade", .campo = "DATA_VALIDADE"},
       {.nome = "View_ProdutosRecpcionadosNumeroLote", .legenda = "Número Lote", .campo = "NUMERO_LOTE"},
       {.nome = "View_ProdutosRecpcionadosDestino", .legenda = "Destino", .campo = "DESCRICAO_DESTINO"},
       {.nome = "View_ProdutosRecpcionadosSif", .legenda = "S.I.F", .campo = "SIF"},
       {.nome = "View_ProdutosRecpcionadosEtiquetaFornecedor", .legenda = "Etiqueta Fornecedor",
        .campo = "ETIQUETA_FORNECEDOR"},
       {.nome = "View_ProdutosRecpcionadosPallet", .legenda = "Pallet", .campo = "ID_PALLET"}});

  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_OrdemRecebimentoDetalheFechamentoItem::~TF_OrdemRecebimentoDetalheFechamentoItem() {
  // Clears the global only if it still points to this form, so destroying an older instance does
  // not drop the pointer to a newer one.
  if (F_OrdemRecebimentoDetalheFechamentoItem == this) F_OrdemRecebimentoDetalheFechamentoItem = nullptr;
  // Members are destroyed after this body ends, so the controls and the data source go while the
  // query they point to still exists.
  DestroyComponents();
}

// Sets each optional column's visibility to true or false on every showing, so no state is left
// over from the previous one.
void TF_OrdemRecebimentoDetalheFechamentoItem::FormShow(ui::Component* sender) {
  TF_DetailGrid5::FormShow(sender);
  data::Query& p = *Q_Parametros;
  // The type is read only from an open query with a row; without one the reception does not count
  // as a purchase, and the S.I.F column stays hidden.
  const bool compra = p.Active() && !p.IsEmpty() && p.FieldByName("TIPO_RECEPCAO").AsString() == "C";
  // The result of Find is used at once without a check, so the column must already exist under
  // exactly this name.
  Find<ui::GridColumn>("View_ProdutosRecpcionadosDataValidade")->Visible = Ligado(p, "UTILIZA_DATA_VALIDADE_RECEPCAO");
  Find<ui::GridColumn>("View_ProdutosRecpcionadosNumeroLote")->Visible = Ligado(p, "UTILIZA_NUMERO_LOTE_RECEPCAO");
  // Needs both the company's switch and a reception of type "C"; with the switch on and type "D",
  // the column stays hidden.
  Find<ui::GridColumn>("View_ProdutosRecpcionadosSif")->Visible = Ligado(p, "SOLICITA_SIF_COMPRA_PRODUTOS") && compra;
  Find<ui::GridColumn>("View_ProdutosRecpcionadosEtiquetaFornecedor")->Visible =
      Ligado(p, "UTILIZA_LEITURA_ETQ_FORNECEDOR");
}

// Runs after the open because the formats are set on the fields of the opened result. Each name
// listed must be a column of the select, so renaming an alias there means changing it here.
void TF_OrdemRecebimentoDetalheFechamentoItem::Q_Item_RecepcaoAfterOpen(data::DataSet& d) {
  // Weights and average weights show three decimals, so 2.5 appears with three digits after the
  // separator; only the display changes, not the value.
  for (const char* c : {"PESO_MEDIO_PECA", "PESO_MEDIO_CAIXA", "PESO", "PESO_TOTAL"})
    d.FieldByName(c).SetDisplayFormat("###,###,##0.000");
  // Counts are shown without decimals.
  for (const char* c : {"QUANTIDADE_PC", "QUANTIDADE_CAIXA", "QUANTIDADE_PC_TOTAL", "QUANTIDADE_CAIXA_TOTAL"})
    d.FieldByName(c).SetDisplayFormat("###,###,##0");
}
