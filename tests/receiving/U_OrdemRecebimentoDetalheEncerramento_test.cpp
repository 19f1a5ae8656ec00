// Closing a receiving order from the office and undoing it, through the
// detail form's button as a person clicks it: the received boxes and their
// values, the destination each box takes, the label-reading log, the one
// transaction that a fault anywhere leaves untouched, and the undo with the
// session's company.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FechamentoFixture.h"
#include "platform/oradb/Session.h"
#include "platform/ui/Keys.h"
#include "receiving/U_KAVRO_Recebimento.h"

namespace {

using recebimentoteste::CaixaEsperada;
using recebimentoteste::FormaEntrada;
using recebimentoteste::ItemProgramado;

class Encerramento : public recebimentoteste::FechamentoTeste {
 protected:
  //! Order 1 with three expected boxes (products 1, 2 and 3) and items for each.
  void OrdemComCaixas() {
    Ordem(1);
    CaixaEsperada(fx, 1, 1, "CX001", 20.5, 1);
    CaixaEsperada(fx, 2, 2, "CX002", 18.25, 4);
    CaixaEsperada(fx, 3, 3, "CX003", 30, 1);
    ItemProgramado(fx, 1, 1, 1, 2, "L");
    ItemProgramado(fx, 2, 1, 2, 1, "B");
    ItemProgramado(fx, 3, 1, 3, 4, "L");
    FormaEntrada(fx, 1, 1, 3, "L");
  }
  //! Clicks the closing button answering the confirmation with resposta.
  void Clica(Detalhe& d, ui::MsgButton resposta = ui::MsgButton::Yes) {
    ui_.Answer(resposta);
    ui::user::Click(*d.B_EncerrarRecepcao);
  }
  void Encerra(int id = 1) {
    NoDetalhe(id, [&](Detalhe& d) { Clica(d); });
  }
  int64_t Caixas() { return Conta("SELECT COUNT(*) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO"); }
  int64_t Logs() { return Conta("SELECT COUNT(*) FROM KAVRO.LOG_LEITURA_ETIQUETA"); }
  int64_t Empresa() { return Conta("SELECT KAVRO.PKG_KAVRO.GET_EMPRESA FROM DUAL"); }
  //! Order 1 is stored closed (its closing date).
  bool Encerrada() {
    return Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE DATA_ENCERRAMENTO IS NOT NULL") == 1;
  }
  //! Order 1 is stored whole: closed with its three boxes, their lots and
  //! every stamp, or open without boxes, lots or stamps.
  void Inteira(bool fechada) {
    EXPECT_EQ(Caixas(), fechada ? 3 : 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA"), fechada ? 3 : 0);
    EXPECT_EQ(Conta(fechada ? "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE LIBERADA_RECEPCAO = 1 "
                              "AND DATA_LIBERACAO_RECEPCAO IS NOT NULL AND USUARIO_LIBERACAO_RECEPCAO IS NOT NULL "
                              "AND DATA_ENCERRAMENTO IS NOT NULL AND USUARIO_ENCERRAMENTO IS NOT NULL"
                            : "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE NVL(LIBERADA_RECEPCAO, 0) = 0 "
                              "AND DATA_LIBERACAO_RECEPCAO IS NULL AND USUARIO_LIBERACAO_RECEPCAO IS NULL "
                              "AND DATA_ENCERRAMENTO IS NULL AND USUARIO_ENCERRAMENTO IS NULL"),
              1);
  }
};

TEST_F(Encerramento, CadaCaixaEsperadaViraUmaCaixaRecebidaComOsValoresDaOrdem) {
  OrdemComCaixas();
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_TRUE(d.B_EncerrarRecepcao->Visible());
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
    Clica(d);
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento");
    EXPECT_EQ(d.B_LiberarRecepcao->Caption(), "&Desativar Recepção");
    // The header was read again: the stamps are the stored ones, nothing waits in its cache.
    EXPECT_FALSE(d.Cabecalho().FieldByName("DATA_ENCERRAMENTO").IsNull());
    EXPECT_FALSE(d.Cabecalho().UpdatesPending());
    EXPECT_EQ(d.Cabecalho().FieldByName("SITUACAO").AsString(), "Encerrada");
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{"Confirma o Encerramento para da Recepção?"});
  auto r = fx.Exec(
      "SELECT NUMERO_CAIXA, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, "
      "USUARIO, TO_CHAR(DATA_PRODUCAO, 'DD/MM/YYYY'), TO_CHAR(DATA_ABATE, 'DD/MM/YYYY'), "
      "TO_CHAR(DATA_VALIDADE, 'DD/MM/YYYY'), TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, SIF, NUMERO_NOTA_ENTRADA, "
      "NOME_TERMINAL, DATA_RECEPCIONADA - TRUNC(SYSDATE) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO ORDER BY NUMERO_CAIXA");
  ASSERT_EQ(r.rows.size(), 3u);
  const auto& l = r.rows[1];
  EXPECT_EQ(l[0].AsString(), "CX002");
  EXPECT_EQ(l[1].AsInt64(), 1);
  EXPECT_EQ(l[2].AsInt64(), 2);
  EXPECT_EQ(l[3].AsInt64(), 10);
  EXPECT_EQ(l[4].AsFloat(), 4);
  EXPECT_EQ(l[5].AsFloat(), 18.25);
  EXPECT_EQ(l[6].AsString(), "L");
  EXPECT_EQ(l[7].AsString(), "KAVRO_TESTE");
  EXPECT_EQ(l[8].AsString(), "01/12/2026");
  EXPECT_EQ(l[9].AsString(), "28/11/2026");
  EXPECT_EQ(l[10].AsString(), "01/03/2027");
  EXPECT_EQ(l[11].AsFloat(), 1.5);
  EXPECT_EQ(l[12].AsFloat(), 0.5);
  EXPECT_EQ(l[13].AsFloat(), 1);
  EXPECT_EQ(l[14].AsString(), "77");
  EXPECT_EQ(l[15].AsInt64(), 123);
  EXPECT_EQ(l[16].AsString(), NomeEstacao());
  EXPECT_EQ(l[17].AsFloat(), 0);

  // The header is stamped released and closed by the database user.
  auto h = fx.Exec("SELECT LIBERADA_RECEPCAO, USUARIO_LIBERACAO_RECEPCAO, USUARIO_ENCERRAMENTO, "
                   "CASE WHEN DATA_LIBERACAO_RECEPCAO IS NOT NULL AND DATA_ENCERRAMENTO IS NOT NULL THEN 1 END "
                   "FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1");
  EXPECT_EQ(h.rows[0][0].AsInt64(), 1);
  EXPECT_EQ(h.rows[0][1].AsString(), "KAVRO_TESTE");
  EXPECT_EQ(h.rows[0][2].AsString(), "KAVRO_TESTE");
  EXPECT_EQ(h.rows[0][3].AsInt64(), 1);
  // Each box brought its entry lot and consumed its expected box.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA"), 3);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO C INNER JOIN "
                  "KAVRO_VEN.ITEM_RECEPCAO_PRODUTO I ON I.ID_ITEM_RECEPCAO_PRODUTO = C.ID_ITEM_RECEPCAO_PRODUTO "
                  "AND I.NUMERO_CAIXA = C.NUMERO_CAIXA"),
            3);

  // Opened again, the order offers the undo.
  NoDetalhe(1, [](Detalhe& d) { EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento"); });
}

TEST_F(Encerramento, OLogDeLeituraTemUmaLinhaPorCaixaSoQuandoOParametroPede) {
  struct Caso {
    int parametro;
    int64_t linhas;
  };
  for (const Caso c : {Caso{1, 3}, Caso{0, 0}}) {
    SCOPED_TRACE(c.parametro);
    fx.Exec("DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO.LOG_LEITURA_ETIQUETA");
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO");
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO");
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_FORMA_ENTRADA");
    fx.Exec("UPDATE KAVRO_VEN.PARAMETROS SET ATIVA_CONTROLE_LOG_ETIQUETA = :1", {{"1", core::Variant(c.parametro)}});
    OrdemComCaixas();
    Encerra();
    EXPECT_EQ(Caixas(), 3);
    EXPECT_EQ(Logs(), c.linhas);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO.LOG_LEITURA_ETIQUETA WHERE PROCESSO = 'RECEPCAO' AND CHAVE = '1' "
                    "AND USUARIO = 'KAVRO_TESTE' AND CODBAR LIKE 'CX00_' AND DATA IS NOT NULL"),
              c.linhas);
  }
}

TEST_F(Encerramento, CadaCaixaTomaOPrimeiroDestinoPorDescricaoDoSeuProdutoEDasFormasDeEntrada) {
  OrdemComCaixas();
  // Product 1: its item's "Beta" before the entry mode's "Gama". Product 2: its
  // item is of another entry mode, so "Gama". Product 3: its item's destination
  // reads as its chamber, "Antecâmara".
  ItemProgramado(fx, 4, 1, 1, 1, "L", "TRUNC(SYSDATE) - 1");  // "Alfa", but on another day
  // Order 2 has no entry mode: a box without a programmed destination gets 0.
  Ordem(2, "C", "NUMERO_NOTA_ENTRADA = 124");
  CaixaEsperada(fx, 4, 2, "CX004", 10, 1, "NUMERO_DOCUMENTO = 124");
  ItemProgramado(fx, 5, 2, 2, 1, "B");
  Encerra(1);
  Encerra(2);
  struct Caso {
    const char* caixa;
    int64_t destino;
  };
  for (const Caso c : {Caso{"CX001", 2}, Caso{"CX002", 3}, Caso{"CX003", 4}, Caso{"CX004", 0}}) {
    SCOPED_TRACE(c.caixa);
    EXPECT_EQ(fx.Scalar("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE NUMERO_CAIXA = :1",
                        {{"1", core::Variant(c.caixa)}})
                  .AsInt64(),
              c.destino);
  }
}

// The destinations are those of the date on the screen: the person moved the
// order to tomorrow without saving, so the entry mode's "Alfa" (the stored
// order is of today) and the undated item's "Antecâmara" give way to the
// item programmed for tomorrow, "Beta".
TEST_F(Encerramento, DestinosSaoDosDaDataDaOrdemNaTela) {
  Ordem(1);
  CaixaEsperada(fx, 1, 1, "CX001", 20, 1);
  ItemProgramado(fx, 1, 1, 1, 2, "L", "TRUNC(SYSDATE) + 1");
  ItemProgramado(fx, 2, 1, 1, 4, "L");
  FormaEntrada(fx, 1, 1, 1, "L");
  const std::string amanha = Valor("SELECT TO_CHAR(TRUNC(SYSDATE) + 1, 'DD/MM/YYYY') FROM DUAL").AsString();
  NoDetalhe(1, [&](Detalhe& d) {
    ui::user::Enter(*d.DBEdt_DataRecepcao, amanha);
    ui::user::Key(*d.DBEdt_DataRecepcao, ui::VK_TAB);
    Clica(d);
  });
  EXPECT_EQ(Conta("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO"), 2);
  // The closing stored the new date with its stamps.
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE DATA_RECEPCAO = TRUNC(SYSDATE) + 1 "
                  "AND DATA_ENCERRAMENTO IS NOT NULL"),
            1);
}

// A destination of a production order sorts by "OP " and the order's number,
// not by its own description: the entry mode's "Gama" comes before "OP 9".
TEST_F(Encerramento, DestinoDeOrdemDeProducaoOrdenaPeloNumeroDaOrdem) {
  fx.Exec("INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
          "TIPO_ESTOQUE) VALUES (5, 5, 'Aaa', 'P')");
  Ordem(1);
  CaixaEsperada(fx, 1, 1, "CX001", 20, 1);
  ItemProgramado(fx, 1, 1, 1, 5, "L", "NULL", "ID_TABELA_PCP = 9");
  FormaEntrada(fx, 1, 1, 3, "L");
  Encerra();
  EXPECT_EQ(Conta("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO"), 3);
}

TEST_F(Encerramento, SemArquivoImportadoAvisaENaoGravaNada) {
  Ordem(1);
  CaixaEsperada(fx, 1, 1, "CX001", 20, 1, "SERIE = '2'");  // another series of the invoice
  NoDetalhe(1, [&](Detalhe& d) { ui::user::Click(*d.B_EncerrarRecepcao); });
  EXPECT_EQ(Textos(), std::vector<std::string>{"Não foi importado um arquivo!"});
  EXPECT_EQ(Caixas(), 0);
  EXPECT_TRUE(fx.Scalar("SELECT DATA_ENCERRAMENTO FROM KAVRO_VEN.RECEPCAO_PRODUTO").IsClear());
}

TEST_F(Encerramento, NaoNaConfirmacaoNaoFazNada) {
  OrdemComCaixas();
  NoDetalhe(1, [&](Detalhe& d) {
    Clica(d, ui::MsgButton::No);
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
  });
  EXPECT_EQ(Caixas(), 0);
  EXPECT_EQ(Logs(), 0);
}

// The expected boxes carry their traceability code: without a company mask
// the SIF in four digits, the slaughter date (else the production date) as
// DDMMYY and "ØØØØ"; with a mask, the code the mask formats. A box already
// received with a traced row takes that row's SIF and slaughter date, or the
// box's when the row has none.
TEST_F(Encerramento, CaixasEsperadasTrazemOCodigoDeRastreabilidade) {
  struct Caso {
    const char* mascara;
    const char* caixa;
    const char* codigo;
  };
  for (const Caso c : {Caso{nullptr, "CX001", "0077281126ØØØØ"}, Caso{nullptr, "CX002", "0077011226ØØØØ"},
                       Caso{nullptr, "CX003", "0123151126ØØØØ"}, Caso{nullptr, "CX004", "0077281126ØØØØ"},
                       Caso{"SSSSS-DDMMAAAA", "CX001", "00077-28112026"},
                       Caso{"SSSSS-DDMMAAAA", "CX003", "00123-15112026"}}) {
    SCOPED_TRACE(std::string(c.caixa) + (c.mascara ? " com máscara" : ""));
    fx.Exec("DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO");
    fx.Exec("UPDATE KAVRO_PCP.PARAMETROS SET MASCARA_CODIGO_RASTREABILIDADE = :1",
            {{"1", c.mascara ? core::Variant(std::string(c.mascara)) : core::Variant()}});
    Ordem(1);
    CaixaEsperada(fx, 1, 1, "CX001", 20, 1);
    CaixaEsperada(fx, 2, 1, "CX002", 20, 1, "DATA_ABATE = NULL");
    CaixaEsperada(fx, 3, 1, "CX003", 20, 1);
    CaixaEsperada(fx, 4, 1, "CX004", 20, 1);
    // CX003 and CX004 were received on the order with a traced row each: the
    // first slaughtered on 15/11/2026 under SIF 123, the second without SIF or date.
    fx.Exec("INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, SIF, DATA_ABATE, ORIGEM) "
            "VALUES (1, 1, 1, 123, TO_DATE('15/11/2026', 'DD/MM/YYYY'), 'M')");
    fx.Exec("INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, ORIGEM) VALUES (2, 1, 1, 'M')");
    for (int i : {3, 4})
      fx.Exec("INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
              "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO, ID_RECEPCAO_ITEM_RASTREADO) "
              "VALUES (:1, 1, 1, :2, 1, 20, :3)",
              {{"1", core::Variant(100 + i)},
               {"2", core::Variant("CX00" + std::to_string(i))},
               {"3", core::Variant(i - 2)}});
    NoDetalhe(1, [&](Detalhe& d) {
      Clica(d, ui::MsgButton::No);
      ASSERT_TRUE(d.Q_Item_Recepcao->Locate("NUMERO_CAIXA", core::Variant(std::string(c.caixa))));
      EXPECT_EQ(d.Q_Item_Recepcao->FieldByName("RASTREABILIDADE").AsString(), c.codigo);
      EXPECT_EQ(d.Q_Item_Recepcao->FieldByName("DESCRICAO_PRODUTO").AsString(), "11 - COSTELA");
    });
  }
}

// A fault at the last box or at the header's write: nothing of the closing
// stays, the header is unchanged in the table and in the form, a later save
// records no closing, and the error reaches the error form.
TEST_F(Encerramento, UmaFalhaNoMeioNaoDeixaNadaDoEncerramento) {
  struct Caso {
    const char* onde;
    const char* alvo;
    int ocorrencia;
  };
  const Caso casos[] = {{"a última caixa", "INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO", 3},
                        {"o cabeçalho", "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO", 1}};
  OrdemComCaixas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.onde);
    ui_.ClearRecords();
    ui_.ExpectError("ORA-03113: end-of-file on communication channel");
    int vistas = 0;
    fx.Server().InjectFault([&](const oradb::StatementProbe& p) {
      if (std::string(p.sql).find(c.alvo) == std::string::npos) return std::string();
      return ++vistas == c.ocorrencia ? std::string("ORA-03113: end-of-file on communication channel") : std::string();
    });
    NoDetalhe(1, [&](Detalhe& d) {
      Clica(d);
      fx.Server().InjectFault(nullptr);
      EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
      EXPECT_EQ(d.B_LiberarRecepcao->Caption(), "&Liberar Recepção");
      data::Query& h = d.Cabecalho();
      EXPECT_TRUE(h.FieldByName("DATA_ENCERRAMENTO").IsNull());
      EXPECT_EQ(h.FieldByName("LIBERADA_RECEPCAO").AsInteger(), 0);
      EXPECT_FALSE(h.UpdatesPending());
      EXPECT_EQ(h.FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 1);
      // The person saves the order afterwards: no closing is recorded.
      ui::user::Click(*d.B_Grava);
    });
    fx.Server().InjectFault(nullptr);
    EXPECT_EQ(ui_.ModalForms(), (std::vector<std::string>{"F_OrdemRecebimentoDetalhe", "F_Erro"}));
    EXPECT_EQ(Caixas(), 0);
    EXPECT_EQ(Logs(), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL"),
              0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE DATA_ENCERRAMENTO IS NULL "
                    "AND DATA_LIBERACAO_RECEPCAO IS NULL AND NVL(LIBERADA_RECEPCAO, 0) = 0"),
              1);
  }
  // With the faults gone the same order closes.
  Encerra();
  EXPECT_EQ(Caixas(), 3);
}

// The person typed a plate and, without leaving the field, closed the order;
// the closing fails at its last box, at the header's write or at the commit:
// the plate is still on the screen and in the header, being edited as before,
// nothing of the closing is stored, and a later save stores the plate alone.
TEST_F(Encerramento, UmaFalhaGuardaOQueAPessoaDigitouNoCabecalho) {
  struct Caso {
    const char* onde;
    const char* alvo;
    int ocorrencia;
  };
  const Caso casos[] = {{"a última caixa", "INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO", 3},
                        {"o cabeçalho", "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO", 1},
                        {"o commit", "COMMIT", 1}};
  OrdemComCaixas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.onde);
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET PLACA_VEICULO = 'AAA0A00'");
    ui_.ClearRecords();
    ui_.ExpectError("ORA-03113: end-of-file on communication channel");
    NoDetalhe(1, [&](Detalhe& d) {
      ASSERT_EQ(d.Cabecalho().State(), data::dsEdit);
      d.PageControl1->SelectByUser(d.TbSOutrasInformacoes);
      ui::user::Enter(*d.DBEdt_PlacaVeiculo, "XYZ9A88");
      int vistas = 0;
      fx.Server().InjectFault([&](const oradb::StatementProbe& p) {
        if (std::string(p.sql).find(c.alvo) == std::string::npos) return std::string();
        return ++vistas == c.ocorrencia ? std::string("ORA-03113: end-of-file on communication channel")
                                        : std::string();
      });
      Clica(d);
      fx.Server().InjectFault(nullptr);
      EXPECT_EQ(vistas, c.ocorrencia);
      EXPECT_EQ(d.DBEdt_PlacaVeiculo->Text(), "XYZ9A88");
      data::Query& h = d.Cabecalho();
      EXPECT_EQ(h.State(), data::dsEdit);
      EXPECT_EQ(h.FieldByName("PLACA_VEICULO").AsString(), "XYZ9A88");
      EXPECT_TRUE(h.FieldByName("DATA_ENCERRAMENTO").IsNull());
      EXPECT_TRUE(h.FieldByName("USUARIO_LIBERACAO_RECEPCAO").IsNull());
      EXPECT_EQ(h.FieldByName("LIBERADA_RECEPCAO").AsInteger(), 0);
      EXPECT_FALSE(h.UpdatesPending());
      EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
      EXPECT_EQ(d.B_LiberarRecepcao->Caption(), "&Liberar Recepção");
      EXPECT_EQ(Caixas(), 0);
      EXPECT_EQ(Logs(), 0);
      EXPECT_EQ(Valor("SELECT PLACA_VEICULO FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), "AAA0A00");
      ui::user::Click(*d.B_Grava);
    });
    EXPECT_EQ(ui_.ModalForms(), (std::vector<std::string>{"F_OrdemRecebimentoDetalhe", "F_Erro"}));
    EXPECT_EQ(Caixas(), 0);
    EXPECT_EQ(Logs(), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE PLACA_VEICULO = 'XYZ9A88' "
                    "AND DATA_ENCERRAMENTO IS NULL AND USUARIO_ENCERRAMENTO IS NULL "
                    "AND DATA_LIBERACAO_RECEPCAO IS NULL AND NVL(LIBERADA_RECEPCAO, 0) = 0"),
              1);
  }
}

TEST_F(Encerramento, DesfazerApagaAsCaixasReabreAOrdemEDevolveAEmpresaDaSessao) {
  OrdemComCaixas();
  Encerra();
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento");
    fx.Exec("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(7); END;");
    Clica(d);
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
    EXPECT_EQ(d.B_LiberarRecepcao->Caption(), "&Liberar Recepção");
    EXPECT_EQ(d.Cabecalho().FieldByName("SITUACAO").AsString(), "Aberta");
  });
  EXPECT_EQ(ui_.Messages().back().text, "Deseja \"desfazer\" o Encerramento da Recepção?");
  EXPECT_EQ(Caixas(), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA"), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE ID_ITEM_RECEPCAO_PRODUTO IS NULL"), 3);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE DATA_ENCERRAMENTO IS NULL "
                  "AND USUARIO_ENCERRAMENTO IS NULL AND DATA_LIBERACAO_RECEPCAO IS NULL AND LIBERADA_RECEPCAO = 0"),
            1);
  EXPECT_EQ(Empresa(), 7);
  // The log keeps what was read.
  EXPECT_EQ(Logs(), 3);
}

TEST_F(Encerramento, UmaFalhaNoDesfazerNaoDesfazNadaEMantemAEmpresa) {
  struct Caso {
    const char* onde;
    const char* alvo;
    int ocorrencia;
  };
  const Caso casos[] = {{"a última caixa", "DELETE FROM KAVRO_VEN.ITEM_LOTE_DEVOLUCAO", 3},
                        {"o cabeçalho", "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO", 1}};
  OrdemComCaixas();
  Encerra();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.onde);
    ui_.ClearRecords();
    ui_.ExpectError("ORA-03113: end-of-file on communication channel");
    fx.Exec("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(1); END;");
    int vistas = 0;
    fx.Server().InjectFault([&](const oradb::StatementProbe& p) {
      if (std::string(p.sql).find(c.alvo) == std::string::npos) return std::string();
      return ++vistas == c.ocorrencia ? std::string("ORA-03113: end-of-file on communication channel") : std::string();
    });
    NoDetalhe(1, [&](Detalhe& d) {
      fx.Exec("BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(7); END;");
      Clica(d);
      fx.Server().InjectFault(nullptr);
      EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento");
      EXPECT_FALSE(d.Cabecalho().FieldByName("DATA_ENCERRAMENTO").IsNull());
      EXPECT_FALSE(d.Cabecalho().UpdatesPending());
      ui::user::Click(*d.B_Grava);
    });
    fx.Server().InjectFault(nullptr);
    EXPECT_EQ(ui_.ModalForms(), (std::vector<std::string>{"F_OrdemRecebimentoDetalhe", "F_Erro"}));
    EXPECT_EQ(Empresa(), 7);
    EXPECT_EQ(Caixas(), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_PCP.LOTE_ENTRADA"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE DATA_ENCERRAMENTO IS NOT NULL "
                    "AND LIBERADA_RECEPCAO = 1"),
              1);
  }
}

TEST_F(Encerramento, DesfazerUmaDevolucaoApagaOsItensDoLoteEDeixaAsCaixasRecebidas) {
  OrdemComCaixas();
  Encerra();
  fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET TIPO_RECEPCAO = 'D'");
  fx.Exec("INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, GERA_RECEPCAO_FISICA) "
          "VALUES (5, 1, 1)");
  fx.Exec("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, DATA, ID_BOLETIM_OCORRENCIA_DEV, "
          "CODIGO_CLIENTE, ID_RECEPCAO_PRODUTO) VALUES (1, TRUNC(SYSDATE), 5, 100, 1)");
  // The lot's items carry the keys the expected boxes point to.
  fx.Exec("INSERT INTO KAVRO_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO, SEQUENCIAL_PRODUTO) "
          "SELECT ID_ITEM_RECEPCAO_PRODUTO, 1, SEQUENCIAL_PRODUTO FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO");
  fx.Exec("INSERT INTO KAVRO_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO, SEQUENCIAL_PRODUTO) "
          "VALUES (99, 1, 1)");
  NoDetalhe(1, [&](Detalhe& d) { Clica(d); });
  EXPECT_EQ(Textos().back(), "Deseja \"desfazer\" o Encerramento da Recepção?");
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.ITEM_LOTE_DEVOLUCAO"), 1);
  EXPECT_EQ(Caixas(), 3);
}

TEST_F(Encerramento, EncerrarDeNovoNaoAcrescentaCaixas) {
  OrdemComCaixas();
  Encerra();
  // The stock moved on and took the lots: the order offers the closing again.
  fx.Exec("DELETE FROM KAVRO_PCP.LOTE_ENTRADA");
  CaixaEsperada(fx, 9, 1, "CX009", 12, 1);
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
    Clica(d);
  });
  EXPECT_EQ(Caixas(), 4) << "only the box not yet received";
  EXPECT_EQ(Logs(), 4);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE NUMERO_CAIXA = 'CX001'"), 1);
}

// The order was closed and its lots have gone on with the stock, so it offers
// the closing again; while the form is open another session leaves the stamp
// broken (not released, another user's closing). Closing again writes the
// whole stamp, also the values the form's header already held.
TEST_F(Encerramento, EncerrarDeNovoGravaOCarimboInteiro) {
  OrdemComCaixas();
  Encerra();
  fx.Exec("DELETE FROM KAVRO_PCP.LOTE_ENTRADA");
  NoDetalhe(1, [&](Detalhe& d) {
    ASSERT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
    ASSERT_EQ(d.Cabecalho().FieldByName("LIBERADA_RECEPCAO").AsInteger(), 1);
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 0, USUARIO_LIBERACAO_RECEPCAO = NULL, "
            "USUARIO_ENCERRAMENTO = 'OUTRA'");
    Clica(d);
  });
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE LIBERADA_RECEPCAO = 1 "
                  "AND DATA_LIBERACAO_RECEPCAO IS NOT NULL AND USUARIO_LIBERACAO_RECEPCAO = 'KAVRO_TESTE' "
                  "AND DATA_ENCERRAMENTO IS NOT NULL AND USUARIO_ENCERRAMENTO = 'KAVRO_TESTE'"),
            1);
}

// Another session closed the order (its boxes came in with their entry lots)
// or undid the closing after this form read it: the click is refused on what
// is stored and writes nothing, neither boxes nor log rows nor stamps.
TEST_F(Encerramento, EncerrarOuDesfazerJaFeitoPorOutraSessaoERecusadoSemGravarNada) {
  OrdemComCaixas();
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
    fx.Exec("INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, NUMERO_CAIXA, QUANTIDADE, PESO) VALUES (500, 1, 1, 'CX001', 1, 20.5)");
    Clica(d);
    EXPECT_EQ(Textos().back(), "Atenção! A recepção já foi encerrada em outra sessão. Por favor, verifique!");
    EXPECT_EQ(ui_.Messages().back().type, ui::MsgType::Warning);
    EXPECT_FALSE(d.Cabecalho().UpdatesPending());
  });
  EXPECT_EQ(Caixas(), 1);
  EXPECT_EQ(Logs(), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE DATA_ENCERRAMENTO IS NULL "
                  "AND DATA_LIBERACAO_RECEPCAO IS NULL AND NVL(LIBERADA_RECEPCAO, 0) = 0"),
            1);

  fx.Exec("DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO");
  Encerra();
  ASSERT_EQ(Caixas(), 3);
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Desfazer Encerramento");
    // The other session's undo: the boxes go (and their lots with them).
    fx.Exec("DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO");
    fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET USUARIO_ENCERRAMENTO = 'OUTRA'");
    Clica(d);
    EXPECT_EQ(Textos().back(),
              "Atenção! O encerramento da recepção já foi desfeito em outra sessão. Por favor, verifique!");
  });
  EXPECT_EQ(Caixas(), 0);
  EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE USUARIO_ENCERRAMENTO = 'OUTRA' "
                  "AND DATA_ENCERRAMENTO IS NOT NULL AND LIBERADA_RECEPCAO = 1"),
            1);
}

// Two people on one order: A's list read it; B, on a form of its own, undid
// the closing (or closed the order) and ended; A opens the order from its
// list, where the closing button offers what the boxes now allow (the undo's
// boxes are gone, so the closing; the closing's boxes have their lots, so the
// undo), and confirms. A is refused, as the header it read is not the order
// stored, and stores nothing: the order is whole in B's state. A's header
// copy and both buttons then follow what is stored.
TEST_F(Encerramento, AcaoDeUmFormularioQueNaoViuAMudancaDeOutraPessoaERecusadaEAOrdemFicaComoOutraAGravou) {
  struct Caso {
    const char* oque;
    bool encerradaAntes;       // the order as A's list read it
    const char* legendaDeA;    // the closing button of A, as A opens the order
    const char* recusa;
  };
  const Caso casos[] = {
      {"closing after another person's undo", true, "&Encerrar Recepção",
       "Atenção! O encerramento da recepção já foi desfeito em outra sessão. Por favor, verifique!"},
      {"undo after another person's closing", false, "&Desfazer Encerramento",
       "Atenção! A recepção já foi encerrada em outra sessão. Por favor, verifique!"},
  };
  OrdemComCaixas();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.oque);
    // The order as A's list reads it, brought there by the button itself.
    if (Encerrada() != c.encerradaAntes) Encerra();
    ASSERT_EQ(Encerrada(), c.encerradaAntes);
    const bool deB = !c.encerradaAntes;  // B's state
    int64_t logs = 0;
    DepoisDeOutraPessoa(
        1,
        [&](Detalhe& b) {
          Clica(b);
          ASSERT_EQ(Encerrada(), deB);
          logs = Logs();
        },
        [&](Detalhe& a) {
          data::Query& h = a.Cabecalho();
          ASSERT_EQ(h.FieldByName("DATA_ENCERRAMENTO").IsNull(), !c.encerradaAntes);
          ASSERT_EQ(a.B_EncerrarRecepcao->Caption(), c.legendaDeA);
          // On the order A read open, A's person types a plate and does not save it.
          if (!c.encerradaAntes) {
            a.PageControl1->SelectByUser(a.TbSOutrasInformacoes);
            ui::user::Enter(*a.DBEdt_PlacaVeiculo, "XYZ9A88");
          }
          ui_.ClearRecords();
          const int64_t atualizacoes = AtualizacoesDasOrdens();
          Clica(a);
          ASSERT_EQ(Textos().size(), 2u);
          EXPECT_EQ(Textos().back(), c.recusa);
          EXPECT_EQ(ui_.Messages().back().type, ui::MsgType::Warning);
          // Nothing of A's: the order is whole as B left it, and A did not
          // write B's stamps again either (written after the lock is let go,
          // they would land over what a third session stores meanwhile).
          Inteira(deB);
          EXPECT_EQ(Logs(), logs);
          EXPECT_EQ(AtualizacoesDasOrdens(), atualizacoes);
          EXPECT_FALSE(fx.Database().InTransaction());  // the row's lock let go
          // A's screen follows the stored order.
          EXPECT_EQ(a.B_EncerrarRecepcao->Caption(), deB ? "&Desfazer Encerramento" : "&Encerrar Recepção");
          EXPECT_EQ(a.B_LiberarRecepcao->Caption(), deB ? "&Desativar Recepção" : "&Liberar Recepção");
          EXPECT_EQ(h.FieldByName("DATA_ENCERRAMENTO").IsNull(), !deB);
          EXPECT_EQ(h.FieldByName("USUARIO_ENCERRAMENTO").IsNull(), !deB);
          EXPECT_EQ(h.FieldByName("LIBERADA_RECEPCAO").AsInteger(), deB ? 1 : 0);
          EXPECT_FALSE(h.UpdatesPending());
          if (!c.encerradaAntes) {
            // The plate is still there, and the stamps are the header's stored values: a
            // third session's change to them is not written over by A's save of the plate.
            EXPECT_EQ(h.State(), data::dsEdit);
            EXPECT_EQ(h.FieldByName("PLACA_VEICULO").AsString(), "XYZ9A88");
            fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET USUARIO_ENCERRAMENTO = 'TERCEIRA'");
            ui::user::Click(*a.B_Grava);
            EXPECT_EQ(Conta("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE PLACA_VEICULO = 'XYZ9A88' "
                            "AND USUARIO_ENCERRAMENTO = 'TERCEIRA'"),
                      1);
            fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET USUARIO_ENCERRAMENTO = USER");
          }
          // Now A's click does what the stored order allows.
          ui_.ClearRecords();
          Clica(a);
          EXPECT_EQ(Textos().size(), 1u);
          Inteira(!deB);
        });
    F_OrdemRecebimento->Free();
  }
}

// The connection lost at each statement of a closing and of its undo, the
// statements after the COMMIT included (setting the session's company back,
// reading the order again), one statement failing or every one from it on:
// the button, the header and the table agree, the table holds the whole
// action or nothing of it, and a failure after the COMMIT says the action
// was stored.
TEST_F(Encerramento, ConexaoPerdidaEmCadaComandoDeixaBotaoETabelaDeAcordo) {
  OrdemComCaixas();
  struct Caso {
    bool encerrar;
    bool conexaoPerdida;  // every statement from the n-th on fails, not the n-th alone
  };
  for (const Caso caso : {Caso{true, false}, Caso{false, false}, Caso{true, true}, Caso{false, true}}) {
    int gravadasComFalha = 0;  // faults after the COMMIT
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(std::string(caso.encerrar ? "closing" : "undo") +
                   (caso.conexaoPerdida ? ", every statement from " : ", statement ") + std::to_string(n));
      // The order as the click finds it, brought there by the button itself.
      if (Encerrada() == caso.encerrar) Encerra();
      ASSERT_NE(Encerrada(), caso.encerrar);
      bool falhou = false;
      NoDetalhe(1, [&](Detalhe& d) {
        falhou = ClicaComFalha([&] { d.B_EncerrarRecepcaoClick(d.B_EncerrarRecepcao); }, n, caso.conexaoPerdida);
        const bool naTabela = Encerrada();
        if (!falhou) { EXPECT_EQ(naTabela, caso.encerrar); }
        Inteira(naTabela);
        EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), naTabela ? "&Desfazer Encerramento" : "&Encerrar Recepção");
        EXPECT_EQ(d.B_LiberarRecepcao->Caption(), naTabela ? "&Desativar Recepção" : "&Liberar Recepção");
        data::Query& h = d.Cabecalho();
        if (h.Active()) {
          EXPECT_EQ(h.FieldByName("DATA_ENCERRAMENTO").IsNull(), !naTabela);
          EXPECT_EQ(h.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 1, naTabela);
        }
        if (falhou && naTabela == caso.encerrar) {
          // Stored, then a fault: the message says it was stored.
          ++gravadasComFalha;
          ASSERT_FALSE(ui_.Messages().empty());
          EXPECT_NE(ui_.Messages().back().text.find("foi gravado, mas a tela não pôde ser atualizada: ORA-03113"),
                    std::string::npos)
              << ui_.Messages().back().text;
        } else {
          for (const auto& m : ui_.Messages()) EXPECT_EQ(m.text.find("foi gravad"), std::string::npos) << m.text;
        }
      });
      if (!falhou) break;
    }
    // The undo sets the session's company back and both read the order again after the COMMIT.
    EXPECT_GE(gravadasComFalha, caso.encerrar ? 1 : 2);
  }
}

}  // namespace
