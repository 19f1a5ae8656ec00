// The consistency and closing views of the receiving-order detail form and
// the windows their detail buttons open, through the form as a person uses
// it: what each view sums, the boxes behind a line, the totals and mean
// weights, the optional columns and the company whose parameters decide them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FechamentoFixture.h"
#include "receiving/U_OrdemRecebimentoDetalheConsistenciaItem.h"
#include "receiving/U_OrdemRecebimentoDetalheFechamentoItem.h"

namespace {

using recebimentoteste::CaixaEsperada;
using recebimentoteste::FormaEntrada;
using recebimentoteste::ItemProgramado;

//! One box received on order ordem; extra is "COLUMN = value, ..." set afterwards.
void CaixaRecebida(testsupport::LibraryFixture& fx, int id, int ordem, int produto, const std::string& caixa,
                   double peso, double quantidade, int destino, const std::string& extra = {}) {
  fx.Exec("INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
          "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, "
          "ID_DESTINO_RECEPCAO_PRODUTO) VALUES (:1, :2, :3, :4, 10, :5, :6, 'L', :7)",
          {{"1", core::Variant(id)},
           {"2", core::Variant(ordem)},
           {"3", core::Variant(produto)},
           {"4", core::Variant(caixa)},
           {"5", core::Variant(quantidade)},
           {"6", core::Variant(peso)},
           {"7", core::Variant(destino)}});
  if (!extra.empty())
    fx.Exec("UPDATE KAVRO_VEN.ITEM_RECEPCAO_PRODUTO SET " + extra + " WHERE ID_ITEM_RECEPCAO_PRODUTO = :1",
            {{"1", core::Variant(id)}});
}

class Conferencia : public recebimentoteste::FechamentoTeste {
 protected:
  //! The view's rows as "code|expected weight|expected volumes|read weight|read volumes".
  static std::vector<std::string> Linhas(data::Query& q, const std::vector<const char*>& campos) {
    std::vector<std::string> linhas;
    for (q.First(); !q.Eof(); q.Next()) {
      std::string l;
      for (const char* c : campos) l += (l.empty() ? "" : "|") + q.FieldByName(c).DisplayText();
      linhas.push_back(l);
    }
    return linhas;
  }
};

TEST_F(Conferencia, ConsistenciaSomaEsperadasEContaSoLeiturasDoLeitor) {
  Ordem(1);
  // Product 1 expected and not read; product 2 (summed quantities) expected and
  // read by reader; product 3 read on the scale only, and a box of another
  // series of the invoice.
  CaixaEsperada(fx, 1, 1, "CX001", 20.5, 1);
  CaixaEsperada(fx, 2, 1, "CX002", 10, 1);
  CaixaEsperada(fx, 3, 2, "CX003", 18.25, 4);
  CaixaEsperada(fx, 4, 3, "CX004", 7, 1, "SERIE = '2'");
  ItemProgramado(fx, 1, 1, 2, 1, "L");
  ItemProgramado(fx, 2, 1, 3, 1, "B");
  CaixaRecebida(fx, 1, 1, 2, "CX003", 18.3, 4, 1);
  CaixaRecebida(fx, 2, 1, 3, "CX009", 5, 1, 1);
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_EQ(Linhas(*d.Q_ConsistenciaLeitura,
                     {"CODIGO_PRODUTO", "PESO_CONS", "QUANTIDADE_CONS", "PESO_REC", "QUANTIDADE_REC"}),
              (std::vector<std::string>{"11|30,500|2|0,000|0", "22|18,250|4|18,300|4"}));
    // A box read meanwhile shows after the refresh button.
    CaixaRecebida(fx, 3, 1, 2, "CX005", 1.2, 2, 1);
    d.PageControl1->SelectByUser(d.TbSConsistenciaLeitura);
    ui::user::Click(*d.b_modifica);
    EXPECT_EQ(Linhas(*d.Q_ConsistenciaLeitura, {"CODIGO_PRODUTO", "PESO_REC", "QUANTIDADE_REC"}),
              (std::vector<std::string>{"11|0,000|0", "22|19,500|6"}));
  });
}

// A box without weight weighs 0 and a box without quantity is one volume,
// on the expected side and on the read side alike.
TEST_F(Conferencia, CaixaSemPesoPesaZeroESemQuantidadeEUmVolume) {
  Ordem(1);
  CaixaEsperada(fx, 1, 2, "CX001", 10, 3, "PESO = NULL, QUANTIDADE = NULL");
  ItemProgramado(fx, 1, 1, 2, 1, "L");
  CaixaRecebida(fx, 1, 1, 2, "CX001", 10, 3, 1, "PESO = NULL, QUANTIDADE = NULL");
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_EQ(Linhas(*d.Q_ConsistenciaLeitura,
                     {"CODIGO_PRODUTO", "PESO_CONS", "QUANTIDADE_CONS", "PESO_REC", "QUANTIDADE_REC"}),
              std::vector<std::string>{"22|0,000|1|0,000|1"});
  });
}

TEST_F(Conferencia, ConsistenciaDeUmaDevolucaoNaoTemLeituras) {
  Ordem(1, "D");
  CaixaEsperada(fx, 1, 2, "CX001", 10, 3);
  ItemProgramado(fx, 1, 1, 2, 1, "L");
  CaixaRecebida(fx, 1, 1, 2, "CX001", 10, 3, 1);
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_EQ(Linhas(*d.Q_ConsistenciaLeitura, {"CODIGO_PRODUTO", "QUANTIDADE_CONS", "QUANTIDADE_REC"}),
              std::vector<std::string>{"22|3|0"});
  });
}

TEST_F(Conferencia, JanelaDeConsistenciaMostraCadaCaixaEsperadaComSuaLeitura) {
  Ordem(1);
  CaixaEsperada(fx, 1, 2, "CX002", 10.5, 2);
  CaixaEsperada(fx, 2, 2, "CX001", 8, 1);
  CaixaEsperada(fx, 3, 1, "CX003", 9, 1);  // another product
  ItemProgramado(fx, 1, 1, 2, 1, "L");
  CaixaRecebida(fx, 1, 1, 2, "CX002", 10.25, 2, 1);
  CaixaRecebida(fx, 2, 1, 2, "CX777", 4, 1, 1);  // read, not expected: not listed
  NoDetalhe(1, [&](Detalhe& d) {
    d.PageControl1->SelectByUser(d.TbSConsistenciaLeitura);
    ASSERT_TRUE(d.Q_ConsistenciaLeitura->Locate("CODIGO_PRODUTO", core::Variant(22)));
    bool vista = false;
    ui_.OnModal("F_OrdemRecebimentoDetalheConsistenciaItem", [&](ui::Form& f) {
      vista = true;
      auto& j = static_cast<TF_OrdemRecebimentoDetalheConsistenciaItem&>(f);
      EXPECT_EQ(j.Caption(), "Detalhe Ordem de Recebimento Consistência Leitura");
      EXPECT_EQ(j.Owner(), &d);
      EXPECT_EQ(j.DBText_Produto->Caption(), "22 - PICANHA");
      EXPECT_EQ(Linhas(*j.Q_Item_Recepcao, {"NUMERO_CAIXA", "PESO_CONSISTENCIA", "QUANTIDADE", "PESO_RECEPCAO",
                                             "QUANTIDADE_RECEPCAO"}),
                (std::vector<std::string>{"CX001|8,000|1||", "CX002|10,500|2|10,250|2"}));
      ui::GridView& v = *j.View_ConsistenciaLeitura;
      std::vector<std::string> rodape;
      for (int i = 0; i < v.ColumnCount(); ++i) rodape.push_back(v.FooterText(*v.Columns(i)));
      EXPECT_EQ(rodape, (std::vector<std::string>{"2", "18,500", "3", "10,250", "2"}));
      EXPECT_EQ(v.Bands[1].Caption, "Etiquetas Esperadas");
      ui::user::Click(*j.B_Sair);
    });
    ui::user::Click(*d.btnDetalhesConsistenciaLeitura);
    EXPECT_TRUE(vista);
    EXPECT_EQ(F_OrdemRecebimentoDetalheConsistenciaItem, nullptr);
  });
}

TEST_F(Conferencia, FechamentoMostraOProgramadoComOrdemDeProducaoEORecebido) {
  Ordem(1);
  fx.Exec("INSERT INTO KAVRO_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO) VALUES (55, 'Desossa')");
  // Product 2 counts its quantities; product 1 counts its boxes.
  ItemProgramado(fx, 1, 1, 2, 4, "L", "NULL", "QUANTIDADE_PROGRAMADA = 12");
  ItemProgramado(fx, 2, 1, 1, 1, "B", "NULL", "ID_TABELA_PCP = 55");
  CaixaEsperada(fx, 1, 2, "CX001", 10, 3);
  CaixaEsperada(fx, 2, 2, "CX002", 11, 4);
  CaixaRecebida(fx, 1, 1, 1, "CX101", 12.5, 5, 1);
  CaixaRecebida(fx, 2, 1, 1, "CX102", 7.5, 2, 1);
  NoDetalhe(1, [&](Detalhe& d) {
    d.PageControl1->SelectByUser(d.TbSConsultaFechamento);
    std::vector<std::string> linhas =
        Linhas(*d.Q_ConferenciaFechamento, {"CODIGO_PRODUTO", "DESCRICAO_FORMA_ENTRADA", "DESCRICAO_DESTINO",
                                            "DESCRICAO_CAMARA_ENDERECO", "PESO_PROGRAMADO", "QUANTIDADE_PROGRAMADA",
                                            "PESO", "QUANTIDADE"});
    std::sort(linhas.begin(), linhas.end());
    // Product 2: the expected boxes' 21 kg and 7 volumes plus the item's 12
    // programmed volumes; product 1: its production order's line, and the
    // two boxes received on "Alfa" by reader.
    EXPECT_EQ(linhas, (std::vector<std::string>{"11|Balança|Alfa|OP 55||0||0", "11|Leitor|Alfa||||20,000|2",
                                                "22|Leitor|Zeta|Antecâmara|21,000|19||"}));
  });
}

// The band headers of the views take the list's closing and finishing colours.
TEST_F(Conferencia, BandasTomamAsCoresDaLista) {
  Ordem(1);
  NoDetalhe(1, [&](Detalhe& d) {
    for (ui::GridBandedView* v : {d.View_ConsistenciaLeitura, d.ViewFechamento, d.cxGridDBBandedTableView1}) {
      SCOPED_TRACE(v->Name());
      EXPECT_EQ(v->Bands[1].HeaderStyle.Color, 14573611);
      EXPECT_EQ(v->Bands[2].HeaderStyle.Color, 4488248);
      EXPECT_FALSE(v->Bands[0].HasHeaderStyle);
    }
  });
}

class JanelaRecebidos : public Conferencia {
 protected:
  //! Order 1 with product 2 (summed quantities) received on destination 1 in
  //! four boxes, one on a pallet still being built, one on destination 2.
  void SetUp() override {
    Conferencia::SetUp();
    Ordem(1);
    fx.Exec("INSERT INTO KAVRO_PCP.PALLET (ID_PALLET, SITUACAO) VALUES (7, 'I')");
    fx.Exec("INSERT INTO KAVRO_PCP.PALLET (ID_PALLET, SITUACAO) VALUES (8, 'F')");
    CaixaRecebida(fx, 1, 1, 2, "CX001", 10, 3, 1, "ID_PALLET = 8");
    CaixaRecebida(fx, 2, 1, 2, "CX002", 10, 3, 1, "ID_PALLET = 7, SIF = '77', ETIQUETA_FORNECEDOR = 'E2'");
    CaixaRecebida(fx, 3, 1, 2, "CX003", 12, 4, 1);
    CaixaRecebida(fx, 4, 1, 2, "CX004", 99, 1, 2);
  }
  //! Opens the received-boxes window on the closing line of destination and runs passo in it.
  void NaJanela(int destino, const std::function<void(TF_OrdemRecebimentoDetalheFechamentoItem&)>& passo) {
    NoDetalhe(1, [&](Detalhe& d) {
      d.PageControl1->SelectByUser(d.TbSConsultaFechamento);
      ASSERT_TRUE(d.Q_ConferenciaFechamento->Locate("ID_DESTINO_RECEPCAO_PRODUTO", core::Variant(destino)));
      bool vista = false;
      ui_.OnModal("F_OrdemRecebimentoDetalheFechamentoItem", [&](ui::Form& f) {
        vista = true;
        EXPECT_EQ(f.Owner(), &d);
        passo(static_cast<TF_OrdemRecebimentoDetalheFechamentoItem&>(f));
      });
      ui::user::Click(*d.Btn_DetalheRecepcao);
      EXPECT_TRUE(vista);
      EXPECT_EQ(F_OrdemRecebimentoDetalheFechamentoItem, nullptr);
    });
  }
};

TEST_F(JanelaRecebidos, ListaAsCaixasDoDestinoComPalletEmMontagemPrimeiro) {
  NaJanela(1, [&](TF_OrdemRecebimentoDetalheFechamentoItem& j) {
    EXPECT_EQ(j.Caption(), "Detalhe Ordem de Recebimento Produtos Recepcionados");
    EXPECT_FALSE(j.B_Novo->Visible());
    EXPECT_FALSE(j.B_Grava->Visible());
    EXPECT_FALSE(j.B_Altera->Visible());
    EXPECT_EQ(j.DBText_Produto->Caption(), "22 - PICANHA");
    // "Seq." follows the order the boxes were read in, not the order shown.
    EXPECT_EQ(Linhas(*j.Q_Item_Recepcao, {"SEQUENCIA", "NUMERO_CAIXA", "PESO", "QUANTIDADE_PC", "DESCRICAO_DESTINO"}),
              (std::vector<std::string>{"2|CX002|10,000|3|Alfa", "3|CX003|12,000|4|Alfa", "1|CX001|10,000|3|Alfa"}));
    // 32 kg in 10 volumes and 3 boxes.
    EXPECT_EQ(j.DBText_PesoTotal->Caption(), "32,000");
    EXPECT_EQ(j.DBText_QuantidadePcTotal->Caption(), "10");
    EXPECT_EQ(j.DBText_QuantidadeCaixaTotal->Caption(), "3");
    EXPECT_EQ(j.DBText_PesoMedioPeca->Caption(), "3,200");
    EXPECT_EQ(j.DBText_PesoMedioCaixa->Caption(), "10,667");
  });
}

// A product whose quantities are not summed counts one piece per box,
// whatever quantity the box carries.
TEST_F(JanelaRecebidos, ProdutoSemQuantidadeSomadaContaUmaPecaPorCaixa) {
  fx.Exec("UPDATE KAVRO_VEN.PRODUTO SET APURACAO_QUANTIDADE_EXPEDIDA = 0 WHERE SEQUENCIAL_PRODUTO = 2");
  NaJanela(1, [&](TF_OrdemRecebimentoDetalheFechamentoItem& j) {
    EXPECT_EQ(Linhas(*j.Q_Item_Recepcao, {"NUMERO_CAIXA", "QUANTIDADE_PC"}),
              (std::vector<std::string>{"CX002|1", "CX003|1", "CX001|1"}));
    EXPECT_EQ(j.DBText_QuantidadePcTotal->Caption(), "3");
    EXPECT_EQ(j.DBText_PesoMedioPeca->Caption(), "10,667");
  });
}

TEST_F(JanelaRecebidos, SemCaixasATelaFicaVazia) {
  fx.Exec("DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_DESTINO_RECEPCAO_PRODUTO = 1");
  CaixaEsperada(fx, 1, 2, "CX009", 1, 1);
  ItemProgramado(fx, 1, 1, 2, 1, "L");
  NaJanela(1, [&](TF_OrdemRecebimentoDetalheFechamentoItem& j) {
    EXPECT_TRUE(j.Q_Item_Recepcao->IsEmpty());
    EXPECT_EQ(j.DBText_PesoTotal->Caption(), "");
    EXPECT_EQ(j.DBText_PesoMedioCaixa->Caption(), "");
  });
}

// The optional columns follow the parameters of the list's company; S.I.F.
// only on a purchase order.
TEST_F(JanelaRecebidos, ColunasOpcionaisSeguemOsParametrosDaEmpresaDaLista) {
  struct Caso {
    const char* parametros;
    const char* tipo;
    bool validade, lote, sif, etiqueta;
  };
  const Caso casos[] = {
      {"UTILIZA_DATA_VALIDADE_RECEPCAO = 0, UTILIZA_NUMERO_LOTE_RECEPCAO = 0, SOLICITA_SIF_COMPRA_PRODUTOS = 0, "
       "UTILIZA_LEITURA_ETQ_FORNECEDOR = 0",
       "C", false, false, false, false},
      {"UTILIZA_DATA_VALIDADE_RECEPCAO = 1, UTILIZA_NUMERO_LOTE_RECEPCAO = 1, SOLICITA_SIF_COMPRA_PRODUTOS = 1, "
       "UTILIZA_LEITURA_ETQ_FORNECEDOR = 1",
       "C", true, true, true, true},
      {"UTILIZA_DATA_VALIDADE_RECEPCAO = 0, UTILIZA_NUMERO_LOTE_RECEPCAO = 1, SOLICITA_SIF_COMPRA_PRODUTOS = 1, "
       "UTILIZA_LEITURA_ETQ_FORNECEDOR = 0",
       "E", false, true, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.parametros);
    fx.Exec(std::string("UPDATE KAVRO_VEN.PARAMETROS SET ") + c.parametros + " WHERE CODIGO_EMPRESA = 1");
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET TIPO_RECEPCAO = :1", {{"1", core::Variant(c.tipo)}});
    NaJanela(1, [&](TF_OrdemRecebimentoDetalheFechamentoItem& j) {
      auto visivel = [&](const char* nome) { return j.Find<ui::GridColumn>(nome)->Visible; };
      EXPECT_EQ(visivel("View_ProdutosRecpcionadosDataValidade"), c.validade);
      EXPECT_EQ(visivel("View_ProdutosRecpcionadosNumeroLote"), c.lote);
      EXPECT_EQ(visivel("View_ProdutosRecpcionadosSif"), c.sif);
      EXPECT_EQ(visivel("View_ProdutosRecpcionadosEtiquetaFornecedor"), c.etiqueta);
      EXPECT_FALSE(visivel("View_ProdutosRecpcionadosQtdCx"));
    });
  }
}

// On a devolution order the lot's items of the product join the received
// boxes, whatever their destination, with their own totals.
TEST_F(JanelaRecebidos, DevolucaoListaOsItensDoLoteComTotaisProprios) {
  fx.Exec("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_RECEPCAO_PRODUTO) VALUES (1, 1)");
  fx.Exec("INSERT INTO KAVRO_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO, SEQUENCIAL_PRODUTO, "
          "NUMERO_CAIXA, PESO, QUANTIDADE, ID_DESTINO_DEVOLUCAO, CODIGO_SIF) VALUES (50, 1, 2, 'DV1', 5, 2, 3, '88')");
  NaJanela(1, [&](TF_OrdemRecebimentoDetalheFechamentoItem& j) {
    EXPECT_EQ(Linhas(*j.Q_Item_Recepcao, {"NUMERO_CAIXA", "DESCRICAO_DESTINO", "SIF", "PESO_TOTAL",
                                           "QUANTIDADE_CAIXA_TOTAL"}),
              (std::vector<std::string>{"CX002|Alfa|77|32,000|3", "DV1|Gama|88|5,000|1", "CX003|Alfa||32,000|3",
                                        "CX001|Alfa||32,000|3"}));
  });
}

}  // namespace
