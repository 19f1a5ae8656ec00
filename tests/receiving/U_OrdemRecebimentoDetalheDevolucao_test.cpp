// The devolution components of the receiving-order detail form, through the
// form as a person uses it: the occurrence report's checks and what it
// brings into the lot, the driver, carrier and vehicle exits, the lookups
// and their F3 keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FechamentoFixture.h"
#include "framework/C_PesquisaGlobal5.h"
#include "receiving/U_OrdemRecebimentoDetalheFechamentoItem.h"
#include "platform/ui/Keys.h"

namespace {

// Rows the tests below share. The four reports use the same client and the same order, 7001, so a
// test tells them apart by operation, invoice, company or physical reception. Reports 10 and 11
// point at invoices 90 and 91, whose numbers, 4455 and 6677, show which one was brought in.
// Vehicle 60 is active and has driver 30; vehicle 61 is inactive.
const char* const kSemeaduraDevolucao[] = {
    "INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA) VALUES (500, 'Mercado Sol Ltda', "
    "'Mercado Sol')",
    "INSERT INTO KAVRO_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, REFATURAMENTO) VALUES (1, 'Venda', 1)",
    "INSERT INTO KAVRO_VEN.PEDIDO (ID_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, "
    "ID_CATEGORIA_PEDIDO) VALUES (1, 1, 7001, 500, 1)",
    "INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, ESPECIE, SERIE) VALUES (90, 4455, "
    "'NFE', '3')",
    "INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, ESPECIE, SERIE) VALUES (91, 6677, "
    "'NFE', '4')",
    // 10: physical reception, integral, with the return's invoice; 11: another; 12: not
    // received physically; 13: of company 2.
    "INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
    "OPERACAO, CODIGO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA, GERA_RECEPCAO_FISICA) VALUES (10, 1, 7001, 'I', 500, 90, 1)",
    "INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
    "OPERACAO, CODIGO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA, GERA_RECEPCAO_FISICA) VALUES (11, 1, 7001, 'P', 500, 91, 1)",
    "INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
    "OPERACAO, CODIGO_CLIENTE, GERA_RECEPCAO_FISICA) VALUES (12, 1, 7001, 'I', 500, 0)",
    "INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
    "OPERACAO, CODIGO_CLIENTE, GERA_RECEPCAO_FISICA) VALUES (13, 2, 7001, 'I', 500, 1)",
    "INSERT INTO KAVRO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES (30, 'João Motorista')",
    "INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (40, 'Transportes Rio')",
    "INSERT INTO KAVRO_FIS.BEM (SEQUENCIAL_BEM, DESCRICAO) VALUES (1, 'Caminhão Baú Refrigerado de Três Eixos')",
    "INSERT INTO KAVRO_FIS.BEM (SEQUENCIAL_BEM, DESCRICAO) VALUES (2, 'Caminhão Velho')",
    "INSERT INTO KAVRO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, SEQUENCIAL_BEM, NUMERO_PLACA, ATIVO_INATIVO) "
    "VALUES (60, 1, 'ABC1D23', 'A')",
    "INSERT INTO KAVRO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, SEQUENCIAL_BEM, NUMERO_PLACA, ATIVO_INATIVO) "
    "VALUES (61, 2, 'XYZ9Z99', 'I')",
    "INSERT INTO KAVRO_VEN.PARAMETRO_EQUIPAMENTO (CODIGO_EQUIPAMENTO, CODIGO_MOTORISTA) VALUES (60, 30)",
};

// Fixture whose order 1 is a devolution that starts without a stored lot. A test that needs a lot,
// on this order or on another, inserts it itself before opening the form.
class Devolucao : public recebimentoteste::FechamentoTeste {
 protected:
  void SetUp() override {
    FechamentoTeste::SetUp();
    for (const char* sql : kSemeaduraDevolucao) fx.Exec(sql);
    Ordem(1, "D");
  }
  // The lot's query belongs to the list form, not to the detail form, and is reached through the
  // list form's global pointer. Call it only while that form exists, as the tests do inside
  // NoDetalhe.
  static data::Query& Lote() { return *F_OrdemRecebimento->Q_DevolucaoFisica; }
  //! Types texto into edit and leaves it for the lot's date.
  static void Digita(Detalhe& d, ui::Control& edit, const std::string& texto) {
    ui::user::Enter(edit, texto);
    // Moving the focus away runs the field's exit, where the code is looked up. Without this step
    // a test would check the lot before the form had reacted to the text.
    ui::user::Focus(*d.edtDevolucaoData);
  }
};

TEST_F(Devolucao, BoletimRecusadoNaoEscreveNada) {
  // Order 2 already has a lot on report 11.
  Ordem(2, "D");
  // This lot hangs on order 2, so from order 1 report 11 is taken by somebody else. The next test
  // has the same report on order 1's own lot, where it is accepted.
  fx.Exec("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, ID_RECEPCAO_PRODUTO) "
          "VALUES (2, 11, 2)");
  // One text answers three different causes: report 12 is not marked for physical reception, 13
  // belongs to company 2 and 99 does not exist.
  const std::string semRecepcao =
      "Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que possui Recepção Física. Por favor, "
      "verifique!";
  struct Caso {
    const char* boletim;
    std::string mensagem;
  };
  const Caso casos[] = {{"12", semRecepcao},
                        {"13", semRecepcao},
                        {"99", semRecepcao},
                        {"11", "Recepção Física já cadastrada para este Boletim de Ocorrência!"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.boletim);
    // Messages pile up over the cases; without clearing them the count of one below would fail
    // from the second case on.
    ui_.ClearRecords();
    NoDetalhe(1, [&](Detalhe& d) {
      Digita(d, *d.edtDevolucaoBO, c.boletim);
      // The refusal puts the focus back on the report field, although Digita had moved it to the
      // date.
      EXPECT_EQ(d.ActiveControl(), d.edtDevolucaoBO);
      // One field from each source a report fills: its own description, the client and the
      // return's invoice. All three must stay null after a refusal.
      EXPECT_TRUE(Lote().FieldByName("DESC_BOLETIM_OCORRENCIA").IsNull());
      EXPECT_TRUE(Lote().FieldByName("CODIGO_CLIENTE").IsNull());
      EXPECT_TRUE(Lote().FieldByName("NOTA_ENTRADA").IsNull());
    });
    // Has to stop the test here when no message came, as the next lines read element 0.
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, c.mensagem);
    EXPECT_EQ(ui_.Messages()[0].type, ui::MsgType::Warning);
  }
}

TEST_F(Devolucao, BoletimAceitoTrazClientePedidoENotaUmaVezSo) {
  NoDetalhe(1, [&](Detalhe& d) {
    Digita(d, *d.edtDevolucaoBO, "10");
    data::Query& l = Lote();
    // The description joins the order's number and the report's operation: 'I' reads as "Integral"
    // and, further down, 'P' as "Parcial".
    EXPECT_EQ(l.FieldByName("DESC_BOLETIM_OCORRENCIA").AsString(), "Pedido: 7001 - Integral");
    EXPECT_EQ(l.FieldByName("CODIGO_CLIENTE").AsInteger(), 500);
    EXPECT_EQ(l.FieldByName("NOME_FANTASIA_CLIENTE").AsString(), "Mercado Sol");
    EXPECT_EQ(l.FieldByName("SEQUENCIAL_PEDIDO").AsInteger(), 7001);
    EXPECT_EQ(l.FieldByName("REFATURAMENTO").AsInteger(), 1);
    EXPECT_EQ(l.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 90);
    EXPECT_EQ(l.FieldByName("NOTA_ENTRADA").AsString(), "4455");
    EXPECT_EQ(l.FieldByName("ESPECIE").AsString(), "NFE");
    EXPECT_EQ(l.FieldByName("SERIE").AsString(), "3");
    // Another report: its order's data, but the invoice already shown stays.
    Digita(d, *d.edtDevolucaoBO, "11");
    EXPECT_EQ(l.FieldByName("DESC_BOLETIM_OCORRENCIA").AsString(), "Pedido: 7001 - Parcial");
    // Report 11 points at invoice 91, number 6677, so 4455 and key 90 prove that the second report
    // did not replace the invoice. The changed description above shows that the report itself was
    // taken.
    EXPECT_EQ(l.FieldByName("NOTA_ENTRADA").AsString(), "4455");
    EXPECT_EQ(l.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 90);
    EXPECT_FALSE(d.edtDevolucaoCliente->Enabled());
    EXPECT_FALSE(d.btnDevolucaoCliente->Enabled());
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{});
  fx.Exec("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, ID_RECEPCAO_PRODUTO) "
          "VALUES (1, 11, 1)");
  // The order's own report, entered again, is accepted.
  ui_.ClearRecords();
  NoDetalhe(1, [&](Detalhe& d) {
    // Makes sure the form read the stored lot. If it had not, entering 11 would only test a report
    // on a new lot, not the order's own report entered again.
    ASSERT_EQ(Lote().FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsInteger(), 11);
    Digita(d, *d.edtDevolucaoBO, "11");
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{});
}

TEST_F(Devolucao, MotoristaTransportadoraEVeiculo) {
  NoDetalhe(1, [&](Detalhe& d) {
    data::Query& l = Lote();
    // The driver, carrier and vehicle fields are on this page, so it is brought up before anything
    // is typed into them.
    d.pgDevolucao->SetActivePage(d.tabOutrasInformacaoesDevolucao);
    Digita(d, *d.edtDevolucaoMotorista, "30");
    EXPECT_EQ(l.FieldByName("NOME_MOTORISTA").AsString(), "João Motorista");
    Digita(d, *d.edtDevolucaoMotorista, "31");  // no refusal: the name is cleared
    EXPECT_TRUE(l.FieldByName("NOME_MOTORISTA").IsNull());
    Digita(d, *d.edtDevolucaoTranspontadora, "40");
    EXPECT_EQ(l.FieldByName("RAZAO_TRANSPORTADORA").AsString(), "Transportes Rio");
    Digita(d, *d.edtDevolucaoVeiculo, "60");
    // The asset's description is cut to 30 characters: "Caminhão Baú Refrigerado de Três Eixos"
    // ends at "Tr".
    EXPECT_EQ(l.FieldByName("DESCRICAO_EQUIPAMENTO").AsString(), "Caminhão Baú Refrigerado de Tr");
    EXPECT_EQ(l.FieldByName("PLACA_VEICULO").AsString(), "ABC1D23");
    // Still no message at this point, so the unknown driver 31 was cleared silently, unlike an
    // unknown vehicle.
    EXPECT_EQ(Textos(), std::vector<std::string>{});
    // Inactive: an information box; unknown: a warning; the plate stays.
    Digita(d, *d.edtDevolucaoVeiculo, "61");
    Digita(d, *d.edtDevolucaoVeiculo, "62");
    // One message for each vehicle, in the order typed: 61 is stored as inactive, 62 is not stored
    // at all.
    ASSERT_EQ(ui_.Messages().size(), 2u);
    EXPECT_EQ(ui_.Messages()[0].text, "Atenção! Veículo encontra-se Inativo no sistema. Verifique!");
    EXPECT_EQ(ui_.Messages()[0].type, ui::MsgType::Information);
    EXPECT_EQ(ui_.Messages()[1].text, "Atenção! Veículo não localizado. Verifique!");
    EXPECT_EQ(ui_.Messages()[1].type, ui::MsgType::Warning);
    // This is the plate of vehicle 60; the inactive vehicle's own plate, XYZ9Z99, was not brought
    // in.
    EXPECT_EQ(l.FieldByName("PLACA_VEICULO").AsString(), "ABC1D23");
    // Cleared: description and plate go too.
    Digita(d, *d.edtDevolucaoVeiculo, "");
    EXPECT_TRUE(l.FieldByName("DESCRICAO_EQUIPAMENTO").IsNull());
    EXPECT_TRUE(l.FieldByName("PLACA_VEICULO").IsNull());
  });
}

// A lookup writes the chosen code and runs the exit; F3 clicks the button
// only while it is enabled, as on the header's fields.
TEST_F(Devolucao, PesquisasEF3) {
  int abertas = 0;
  std::vector<int> linhas;
  // Prepares the answer to one lookup: note how many rows it offers, pick the row whose column
  // holds the value, and confirm. The column and the value are captured by copy because the
  // handler runs after this call has returned.
  auto escolhe = [&](const char* coluna, int valor) {
    ui_.OnModal("F_PesquisaGlobal5", [&, coluna, valor](ui::Form& f) {
      ++abertas;
      auto& p = static_cast<TF_PesquisaGlobal5&>(f);
      linhas.push_back(p.Query->RecordCount());
      ASSERT_TRUE(p.Query->Locate(coluna, core::Variant(valor)));
      ui::user::Click(*p.B_OK);
    });
  };
  // Report 11 is taken by order 2's lot: only 10 is offered.
  Ordem(2, "D");
  fx.Exec("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, ID_RECEPCAO_PRODUTO) "
          "VALUES (2, 11, 2)");
  // The answers are used up one per window, in this order, so it must match the order in which the
  // lookups are opened below: report, driver, carrier, vehicle.
  escolhe("Número", 10);
  escolhe("Código", 30);
  escolhe("Código", 40);
  escolhe("Código", 60);
  NoDetalhe(1, [&](Detalhe& d) {
    ui::user::Key(*d.edtDevolucaoBO, ui::VK_F3);
    EXPECT_EQ(d.ActiveControl(), d.edtDevolucaoBO);
    d.pgDevolucao->SetActivePage(d.tabOutrasInformacaoesDevolucao);
    // Two lookups are opened with F3 and two with their buttons, so both ways in are covered.
    ui::user::Key(*d.edtDevolucaoMotorista, ui::VK_F3);
    ui::user::Click(*d.btnDevolucaoTransportadora);
    ui::user::Click(*d.btnDevolucaoVeiculo);
    data::Query& l = Lote();
    EXPECT_EQ(l.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsInteger(), 10);
    EXPECT_EQ(l.FieldByName("NOME_FANTASIA_CLIENTE").AsString(), "Mercado Sol");
    EXPECT_EQ(l.FieldByName("NOME_MOTORISTA").AsString(), "João Motorista");
    EXPECT_EQ(l.FieldByName("RAZAO_TRANSPORTADORA").AsString(), "Transportes Rio");
    EXPECT_EQ(l.FieldByName("PLACA_VEICULO").AsString(), "ABC1D23");
  });
  EXPECT_EQ(abertas, 4);
  // Reports: 10 only (11 taken, 12 not physical, 13 another company); one
  // driver, one carrier, the active vehicle only.
  EXPECT_EQ(linhas, (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(Textos(), std::vector<std::string>{});

  // A closed order: the buttons are off and F3 opens nothing.
  fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 1 WHERE ID_RECEPCAO_PRODUTO = 1");
  NoDetalhe(1, [&](Detalhe& d) {
    EXPECT_FALSE(d.btnDevolucaoBO->Enabled());
    // The key handlers are called directly, so the check does not depend on whether a field of a
    // closed order would take the key. A field without a handler has nothing to open.
    for (ui::Control* e : {static_cast<ui::Control*>(d.edtDevolucaoBO), static_cast<ui::Control*>(d.edtDevolucaoMotorista),
                           static_cast<ui::Control*>(d.edtDevolucaoTranspontadora),
                           static_cast<ui::Control*>(d.edtDevolucaoVeiculo)})
      if (e->OnKeyDown) {
        ui::Word k = ui::VK_F3;
        e->OnKeyDown(e, k, ui::ssNone);
      }
  });
  // The counter was not reset, so 4 means that no window was added to those of the first part.
  EXPECT_EQ(abertas, 4);
}

}  // namespace

namespace {

// The devolution tab "Fechamento" shows the closing view by weight, and its
// detail button opens the lot's items of the current line's product.
TEST_F(Devolucao, FechamentoDaDevolucaoAbreOsItensDoLote) {
  // The lot has one item, box DV1 of product 1 with 7.5 kg, and the same product is programmed on
  // the order below. The closing line and the detail window are both checked against that box.
  fx.Exec("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, ID_RECEPCAO_PRODUTO) "
          "VALUES (1, 10, 1)");
  fx.Exec("INSERT INTO KAVRO_VEN.ITEM_LOTE_DEVOLUCAO (ID_ITEM_LOTE_DEVOLUCAO, ID_LOTE_DEVOLUCAO, SEQUENCIAL_PRODUTO, "
          "NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (50, 1, 1, 'DV1', 7.5, 1)");
  recebimentoteste::ItemProgramado(fx, 1, 1, 1, 1, "L");
  std::vector<std::string> caixas;
  ui_.OnModal("F_OrdemRecebimentoDetalheFechamentoItem", [&](ui::Form& f) {
    data::Query& q = *static_cast<TF_OrdemRecebimentoDetalheFechamentoItem&>(f).Q_Item_Recepcao;
    for (q.First(); !q.Eof(); q.Next()) caixas.push_back(q.FieldByName("NUMERO_CAIXA").AsString());
  });
  NoDetalhe(1, [&](Detalhe& d) {
    d.pgDevolucao->SelectByUser(d.tbFechamentoDevolucao);
    data::Query& v = *d.Q_ConferenciaFechamento;
    // Choosing the tab must have opened the view; the test stops here otherwise, before reading
    // fields of a closed query.
    ASSERT_TRUE(v.Active());
    EXPECT_EQ(v.FieldByName("PESO").DisplayText(), "7,500");
    EXPECT_TRUE(ui::user::Click(*d.SpeedButton2));
  });
  // The list is filled only inside the window's handler, so this also fails when the button opened
  // no window.
  EXPECT_EQ(caixas, std::vector<std::string>{"DV1"});
}

}  // namespace
