// The receiving-order detail form on the stand-in database: how the order's
// type and state switch the form, the header lookups and exit checks, and the
// supplier's receiving rules, driven through the list as a person would.
#include "receiving/U_OrdemRecebimentoDetalhe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/Rotinas_Recebimento.h"
#include "receiving/U_OrdemRecebimento.h"
#include "support/OrdemRecebimentoFixture.h"

namespace {

using Detalhe = TF_OrdemRecebimentoDetalhe;

// SetUp runs these statements in order, on top of the company rows. The client row points at
// entity 2, so that entity is inserted before it. Product 11 (sequence 1) and destination 1 are
// the ones the items of the later tests refer to.
const char* const kSemeaduraDetalhe[] = {
    "INSERT INTO KAVRO_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, RECEPCAO_FISICA) VALUES (1, 'O')",
    // 100 (the fixture's entity 1): supplier with SIF and no sanitary organ; 200: client only; 600: inactive.
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
    "VALUES (2, 200, 'Cliente Dois', '66.666.666/0001-66', 1)",
    "INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) "
    "VALUES (6, 600, 'Fornecedor Inativo', '77.777.777/0001-77', 0)",
    recebimentoteste::kFornecedorUmComSif,
    "INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC) "
    "VALUES (200, 2, 'Cliente Dois', '66.666.666/0001-66')",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (1, 11, 'Costela')",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO) "
    "VALUES (1, 1, 'Estoque')",
};

using recebimentoteste::Chave;

// The database fx, the recorded dialogs in ui_ and the helpers Ordem, Valor, Textos and
// AbreDetalhe come from the base fixture. A test writes its rows with fx, opens the form through
// NoDetalhe, and after it returns compares Textos() with the messages the person should have seen.
class DetalheOrdem : public recebimentoteste::OrdemTeste {
 protected:
  void SetUp() override {
    recebimentoteste::InsereEmpresa(fx);
    for (const char* sql : kSemeaduraDetalhe) fx.Exec(sql);
    ui::App().OnException = nullptr;
  }

  //! Opens the list and runs passo in the detail form of order id (0: a new order). With descarta the
  //! header's changes are given up, so the form closes without a question.
  void NoDetalhe(int id, const std::function<void(Detalhe&)>& passo, bool descarta = true) {
    // The expectations of passo run while the form is open; whatever must hold after closing, such
    // as saved values or shown messages, is checked by the caller after this returns.
    AbreDetalhe(id, passo, {.descarta = descarta});
  }

  //! Leaves the edit: focus in, then on the reception date.
  static void Sai(Detalhe& d, ui::Control& edit) {
    // The exit handler runs only when focus leaves the edit, so the edit has to receive it first.
    // Tests that write the header field through the dataset use this, as no typing has put the
    // focus there.
    ui::user::Focus(edit);
    ui::user::Focus(*d.DBEdt_DataRecepcao);
  }

};

// --- Supplier rule ---------------------------------------------------------------------------------------

TEST_F(DetalheOrdem, RegraDoFornecedorPoeAOrdemAbertaNoLeitorEOGrava) {
  // regra is pasted into the SQL as text, which lets the same field carry a number or the word
  // NULL. gravada is the entry mode expected on the form and, after closing, in the table.
  struct Caso {
    const char* regra;
    bool liberada;
    const char* gravada;
  };
  // Every order starts with entry mode M. Rules 0, 1 and 4 turn it into L, while rule 2 and a
  // supplier without a rule leave M as it was.
  const Caso casos[] = {{"0", false, "L"}, {"1", false, "L"}, {"4", false, "L"},
                        {"2", false, "M"}, {"NULL", false, "M"},
                        // A released order is only viewed: it keeps its mode and closes without a question.
                        {"0", true, "M"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.regra << (c.liberada ? " liberada" : ""));
    // Every case inserts order 1 again, so the previous one has to go first. It also leaves a
    // single row for the final SELECT, which has no WHERE.
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    Ordem(1, "C", std::string("FORMA_ENTRADA = 'M', LIBERADA_RECEPCAO = ") + (c.liberada ? "1" : "0"));
    // Without a WHERE the rule goes to all suppliers in the table. It must be stored before the
    // form opens and the entity edit is left, as that is when the form applies it.
    fx.Exec(std::string("UPDATE KAVRO_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = ") + c.regra);
    ui_.ClearRecords();
    NoDetalhe(
        1,
        [&](Detalhe& d) {
          // Leaving the entity edit is what applies the rule on an open order. The released order
          // skips this step, so its M shows that merely opening the form does not apply rule 0.
          if (!c.liberada) Sai(d, *d.DBEdt_Entidade);
          EXPECT_EQ(d.rgFormaEntrada->Value(), c.gravada);
          EXPECT_EQ(d.Cabecalho().FieldByName("FORMA_ENTRADA").AsString(), c.gravada);
          // The order is saved only in the open cases, where the header has been changed. descarta
          // is false here, so nothing is given up for the test: a question on closing the released
          // order would appear in Textos().
          if (c.liberada)
            d.Close();
          else
            ui::user::Click(*d.B_Grava);
        },
        false);
    // Read from the table after the form has closed, so L here means that the save wrote the new
    // mode and not just that the radio group showed it.
    EXPECT_EQ(Valor("SELECT FORMA_ENTRADA FROM KAVRO_VEN.RECEPCAO_PRODUTO").AsString(), c.gravada);
    EXPECT_EQ(Textos(), std::vector<std::string>{});
  }
}

// --- Access key ----------------------------------------------------------------------------------------------

TEST_F(DetalheOrdem, ChaveDeNotaDeEntradaFechadaComRecepcaoFisicaERecusada) {
  // Category 1 has physical reception and category 2 has not. With the invoice's situation they
  // make the rule under test: only a closed invoice ('F') of category 1 is refused.
  fx.Exec("INSERT INTO KAVRO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, POSSUI_RECEPCAO_FISICA) "
          "VALUES (1, 1)");
  fx.Exec("INSERT INTO KAVRO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, POSSUI_RECEPCAO_FISICA) "
          "VALUES (2, 0)");
  // The key carries the supplier's CNPJ, series 002 and number 000000321. Leaving the field must
  // turn these into entity 100, series 2 and document 321.
  const std::string chave = Chave("22222222000122", "002", "000000321");
  struct Caso {
    // The text is pasted into the VALUES list and fills two columns at once: "'F', 2" gives
    // SITUACAO = 'F' and category 2.
    const char* nota;  // situation and category of the invoice 321 of supplier 100; "" for none
    const char* serie;
    bool recusada;
  };
  // The registered invoice has series 7 while the key says 002, so the expected series tells which
  // source was used: 2 comes from the key, 7 from the invoice.
  const Caso casos[] = {
      {"", "2", false},         // not registered: series from the key, without leading zeros
      {"'A', 1", "7", false},   // open invoice: its own series
      {"'F', 2", "7", false},   // closed, category without physical reception
      {"'F', 1", "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nota);
    fx.Exec("DELETE FROM KAVRO_MAT.NOTA_ENTRADA");
    // Compares the first character with the terminating zero, so an empty text means that no
    // invoice is inserted and the key has to stand on its own.
    if (*c.nota != 0)
      fx.Exec(std::string("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
                          "CODIGO_FORNECEDOR, SERIE, SITUACAO, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (1, 321, 1, 100, "
                          "'7', ") +
              c.nota + ")");
    // The recorded messages outlast the form, so they are emptied before each case. Otherwise the
    // refusal of one case would count in the next.
    ui_.ClearRecords();
    NoDetalhe(0, [&](Detalhe& d) {
      data::Query& h = d.Cabecalho();
      h.FieldByName("CHAVE_ACESSO_NFE").SetAsString(chave);
      Sai(d, *d.DBEdt_ChaveAcessoNFe);
      // In the refused case the series, number, entity and name all stay empty, so the check on
      // the closed invoice must end the exit before any header field is filled from the key.
      EXPECT_EQ(h.FieldByName("SERIE").AsString(), c.serie);
      EXPECT_EQ(h.FieldByName("NUMERO_NOTA_ENTRADA").AsString(), c.recusada ? "" : "321");
      EXPECT_EQ(h.FieldByName("CODIGO_ENTIDADE").AsString(), c.recusada ? "" : "100");
      EXPECT_EQ(h.FieldByName("NOME_ENTIDADE").AsString(), c.recusada ? "" : "Fornecedor Um");
      EXPECT_EQ(h.FieldByName("CHAVE_ACESSO_NFE").AsString(), chave);
      // An accepted key locks the entity; a refusal ends the exit and leaves the field as it was.
      EXPECT_EQ(d.DBEdt_Entidade->Enabled(), c.recusada);
    });
    EXPECT_EQ(Textos(), c.recusada ? std::vector<std::string>{"Documento Inválido! Nota Entrada informada já está "
                                                              "Fechada. Por favor, verifique!"}
                                   : std::vector<std::string>{});
    if (c.recusada) { EXPECT_EQ(ui_.Messages().at(0).type, ui::MsgType::Warning); }
  }
}

TEST_F(DetalheOrdem, ChaveApagadaLimpaDocumentoESerieEDestravaAEntidade) {
  // The order is stored with a key already in it, so the entity must be locked as soon as the form
  // opens, before any field has been left.
  Ordem(1, "C", "CHAVE_ACESSO_NFE = '" + Chave("22222222000122", "001", "000000123") + "'");
  NoDetalhe(1, [&](Detalhe& d) {
    data::Query& h = d.Cabecalho();
    EXPECT_FALSE(d.DBEdt_Entidade->Enabled());
    // Emptying the edit is not enough by itself; moving the focus to the date runs the exit that
    // clears the header and unlocks the entity.
    ui::user::Enter(*d.DBEdt_ChaveAcessoNFe, "");
    ui::user::Focus(*d.DBEdt_DataRecepcao);
    // IsNull is checked, and not an empty text, because AsString would give "" for a null field as
    // well and could not show that the value was really removed.
    EXPECT_TRUE(h.FieldByName("CHAVE_ACESSO_NFE").IsNull());
    EXPECT_TRUE(h.FieldByName("NUMERO_NOTA_ENTRADA").IsNull());
    EXPECT_TRUE(h.FieldByName("SERIE").IsNull());
    EXPECT_TRUE(d.DBEdt_Entidade->Enabled());
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{});
}

// --- Entity, habilitation ---------------------------------------------------------------------------------------

TEST_F(DetalheOrdem, EntidadeTrazNomeEDadosSanitariosOuRecusaAInativa) {
  struct Caso {
    // nome to cnpj are the header values expected after leaving the entity edit. mensagem is
    // nullptr when the entity is accepted without a message.
    const char* entidade;
    const char* nome;
    const char* sif;
    const char* orgao;
    const char* cnpj;
    const char* mensagem;
  };
  // A new order starts with sanitary organ SIF, as the refused case shows. The empty organ of
  // client 200 therefore proves that the lookup overwrote the default. The CNPJ arrives as digits
  // only: 66.666.666/0001-66 becomes 66666666000166.
  const Caso casos[] = {
      {"100", "Fornecedor Um", "77", "SIF", "22222222000122", nullptr},
      {"200", "Cliente Dois", "", "", "66666666000166", nullptr},
      // Refused before the sanitary data: the new order's defaults stay.
      {"600", "Fornecedor Inativo", "", "SIF", "",
       "Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.entidade);
    ui_.ClearRecords();
    // Id 0 opens a new order for every case, so no name or sanitary data from the case before can
    // satisfy these checks.
    NoDetalhe(0, [&](Detalhe& d) {
      data::Query& h = d.Cabecalho();
      ui::user::Enter(*d.DBEdt_Entidade, c.entidade);
      ui::user::Focus(*d.DBEdt_DataRecepcao);
      // The name is expected even for the inactive entity 600: it is filled in before the refusal,
      // while SIF and CNPJ are not.
      EXPECT_EQ(h.FieldByName("NOME_ENTIDADE").AsString(), c.nome);
      EXPECT_EQ(h.FieldByName("SIF").AsString(), c.sif);
      EXPECT_EQ(h.FieldByName("ORGAO_SANITARIO").AsString(), c.orgao);
      EXPECT_EQ(h.FieldByName("CNPJ").AsString(), c.cnpj);
    });
    // The text is compared in full, including the blank that ends the inactive-entity message.
    EXPECT_EQ(Textos(), c.mensagem != nullptr ? std::vector<std::string>{c.mensagem} : std::vector<std::string>{});
  }
}

// A slaughter destination whose ATIVO is null counts as active; only the one with 0 is refused.
// Typing 0 means no destination: it clears the origin and the id without a message, whereas the
// refused 6 clears them, warns and takes the focus back.
TEST_F(DetalheOrdem, HabilitacaoAtivaDaProcedenciaOuELimpa) {
  fx.Exec("INSERT INTO KAVRO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) "
          "VALUES (5, 'Fazenda Boa Vista', 'X', NULL)");
  fx.Exec("INSERT INTO KAVRO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO, ATIVO) "
          "VALUES (6, 'Fazenda Fechada', 'P', 0)");
  Ordem(1, "C", "UTILIZA_RASTREABILIDADE_ABATE = 1");
  struct Caso {
    const char* id;
    const char* procedencia;
    const char* idFinal;
    bool recusada;
  };
  // All cases run on the same order 1, whose header changes are given up at the end of each. The
  // empty values expected for 6 and 0 therefore do not depend on what case 5 filled in.
  const Caso casos[] = {{"5", "Fazenda Boa Vista", "5", false}, {"6", "", "", true}, {"0", "", "", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    ui_.ClearRecords();
    NoDetalhe(1, [&](Detalhe& d) {
      data::Query& h = d.Cabecalho();
      // The page is brought to the front first, as a person would have to do before typing in an
      // edit that sits on it.
      d.PageControl1->SelectByUser(d.TbSRastreabilidade);
      ui::user::Enter(*d.DBEdt_Habilitacao, c.id);
      ui::user::Focus(*d.DBEdt_NumeroCertificado);
      EXPECT_EQ(h.FieldByName("PROCEDENCIA").AsString(), c.procedencia);
      EXPECT_EQ(h.FieldByName("ID_DESTINO_ABATE").AsString(), c.idFinal);
      // Focus had already been sent to the certificate number, so finding it on the destination
      // edit shows that the refusal pulled it back.
      if (c.recusada) { EXPECT_EQ(d.ActiveControl(), d.DBEdt_Habilitacao); }
    });
    EXPECT_EQ(Textos(), c.recusada ? std::vector<std::string>{"Habilitação não cadastrada ou inativa. Por favor, "
                                                              "verifique!"}
                                   : std::vector<std::string>{});
  }
}

// --- Type and state -----------------------------------------------------------------------------------------

TEST_F(DetalheOrdem, TipoDecideConjuntoAbasConsultasEOrdemDeCompra) {
  struct Caso {
    const char* tipo;
    bool liberada;
    bool devolucao;
    bool abas;          // "Consistência Leitura" and "Rastreabilidade"
    bool consultas;     // consistency and traced rows opened by the show
    bool ordemCompra;   // purchase-order fields
  };
  const Caso casos[] = {
      {"C", false, false, true, true, true},   {"C", true, false, true, true, false},
      {"N", false, false, false, false, false}, {"I", false, false, false, true, true},
      {"I", true, false, false, true, true},   {"D", false, true, true, true, true},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.tipo << (c.liberada ? " liberada" : ""));
    // Each case takes the next id, so the orders pile up without clashing and nothing has to be
    // deleted between cases.
    Ordem(++id, c.tipo, c.liberada ? "LIBERADA_RECEPCAO = 1" : "LIBERADA_RECEPCAO = 0");
    NoDetalhe(id, [&](Detalhe& d) {
      // The two panels trade places. The one in use sits on pnlFormaEntrada and the other is
      // parked on its own tab of pgFormaRecepcao, which stays hidden. The cast is needed because
      // the two branches of the conditional have different pointer types; the other branch then
      // converts to ui::Control* by itself.
      EXPECT_EQ(d.pnlRecepcao->Parent(), c.devolucao ? static_cast<ui::Control*>(d.tbRecepcao) : d.pnlFormaEntrada);
      EXPECT_EQ(d.pnlDevolucao->Parent(), c.devolucao ? static_cast<ui::Control*>(d.pnlFormaEntrada) : d.tbDevolucao);
      EXPECT_FALSE(d.pgFormaRecepcao->Visible());
      // This query belongs to the list form and not to the detail form, so the order type chosen
      // here also changes the state of F_OrdemRecebimento.
      EXPECT_EQ(F_OrdemRecebimento->Q_DevolucaoFisica->Active(), c.devolucao);
      EXPECT_EQ(d.Q_ConferenciaFechamento->Active(), c.devolucao);
      EXPECT_EQ(d.TbSConsistenciaLeitura->TabVisible(), c.abas);
      EXPECT_EQ(d.TbSRastreabilidade->TabVisible(), c.abas);
      EXPECT_EQ(d.Q_ConsistenciaLeitura->Active(), c.consultas);
      EXPECT_EQ(d.Q_RastreabilidadeAbate->Active(), c.consultas);
      // The casts give all elements of the braced list one type, without which its type could not
      // be deduced.
      for (ui::Control* e : {static_cast<ui::Control*>(d.DBEdt_OrdemCompraAno),
                             static_cast<ui::Control*>(d.DBEdt_OrdemCompra), static_cast<ui::Control*>(d.Btn_OrdemCompra)})
        EXPECT_EQ(e->Enabled(), c.ordemCompra) << e->Name();
      EXPECT_EQ(d.DBEdt_OrdemCompra->Color(), c.ordemCompra ? ui::clWindow : ui::clBtnFace);
    });
  }
  // Choosing D on a new order opens its (empty) lot and the closing view.
  NoDetalhe(0, [&](Detalhe& d) {
    // Pairs each caption with the control its label must lead to through FocusControl. The
    // purchase order has two edits, and its label belongs to the year, the first of them.
    const std::pair<const char*, ui::Control*> rotulos[] = {
        {"Ordem Recebimento", d.DBText_OrdemRecebimento}, {"Tipo", d.DBLookupComboBox1},
        {"Entidade", d.DBEdt_Entidade},                   {"Chave de Acesso NFe", d.DBEdt_ChaveAcessoNFe},
        {"Documento", d.DBEdt_Documento},                 {"Série", d.DBEdt_Serie},
        {"Ordem de Compra", d.DBEdt_OrdemCompraAno},      {"Data Recepção", d.DBEdt_DataRecepcao},
        {"Almoxarifado Padrão", d.DBEdt_AlmoxarifadoPadrao}, {"Transportadora", d.DBEdt_Transportadora},
        {"Placa Veículo", d.DBEdt_PlacaVeiculo},          {"Observações", d.DBEdt_Observacoes},
        {"Habilitação", d.DBEdt_Habilitacao}};
    for (const auto& [legenda, controle] : rotulos) {
      // Counting the labels catches both a control without a label and one claimed by two labels,
      // which a search stopping at the first match would miss.
      int achados = 0;
      for (int i = 0; i < d.ComponentCount(); ++i)
        if (auto* l = dynamic_cast<ui::Label*>(d.Components(i)); l != nullptr && l->FocusControl() == controle) {
          ++achados;
          EXPECT_EQ(l->Caption(), legenda);
          // Label and control must share a parent; otherwise moving the panel between its two
          // places would part them.
          EXPECT_EQ(l->Parent(), controle->Parent()) << legenda;
        }
      EXPECT_EQ(achados, 1) << legenda;
    }
    // A failing ASSERT returns from this lambda only, not from the test, so the checks after
    // NoDetalhe still run.
    ASSERT_TRUE(d.DBLookupComboBox1->SelectKeyByUser(core::Variant("D")));
    EXPECT_EQ(d.pnlDevolucao->Parent(), static_cast<ui::Control*>(d.pnlFormaEntrada));
    EXPECT_TRUE(F_OrdemRecebimento->Q_DevolucaoFisica->Active());
    EXPECT_TRUE(d.Q_ConferenciaFechamento->Active());
    // Going from D back to N must undo the switch: the panels return, the lot query closes, and
    // the tabs and the purchase order go away as for a stored N order.
    ASSERT_TRUE(d.DBLookupComboBox1->SelectKeyByUser(core::Variant("N")));
    EXPECT_EQ(d.pnlRecepcao->Parent(), static_cast<ui::Control*>(d.pnlFormaEntrada));
    EXPECT_FALSE(F_OrdemRecebimento->Q_DevolucaoFisica->Active());
    EXPECT_FALSE(d.TbSRastreabilidade->TabVisible());
    EXPECT_FALSE(d.DBEdt_OrdemCompra->Enabled());
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{});
}

TEST_F(DetalheOrdem, EstadoDaOrdemHabilitaBotoesDeItensEDeEstado) {
  // The item is inserted once and refers to order id 1, which every case below creates again under
  // the same id.
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
          "SEQUENCIAL_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 1, 1, 'L')");
  // estado is pasted into the order's SET list and regra into the supplier's update.
  // encerrarVisivel and encerrar are kept apart because the closing button can be hidden and still
  // enabled.
  struct Caso {
    const char* estado;
    const char* regra;
    bool editavel;
    bool liberar;
    bool encerrarVisivel;
    bool encerrar;
  };
  // Only the released and the closed order block editing; one with just DATA_FIM_PROCESSO can
  // still be edited but neither released nor closed. The last two rows differ only in the
  // supplier's rule, which decides whether the closing button is seen: visible for 4, hidden for
  // 0.
  const Caso casos[] = {
      {"LIBERADA_RECEPCAO = 0", "NULL", true, true, false, true},
      {"LIBERADA_RECEPCAO = 1", "NULL", false, true, false, true},
      {"DATA_ENCERRAMENTO = SYSDATE", "4", false, false, true, true},
      {"DATA_FIM_PROCESSO = SYSDATE", "4", true, false, true, false},
      {"DATA_FIM_PROCESSO = SYSDATE", "0", true, false, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.estado << " regra " << c.regra);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    Ordem(1, "C", std::string("UTILIZA_RECEPCAO_FORMA_ENTRADA = 1, ") + c.estado);
    fx.Exec(std::string("UPDATE KAVRO_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = ") + c.regra);
    NoDetalhe(1, [&](Detalhe& d) {
      // The two modify buttons stay enabled in all states, even where adding and deleting items is
      // blocked, so they must not join the list below.
      EXPECT_TRUE(d.Btn_ModificaItensProgramados->Enabled());
      EXPECT_TRUE(d.Btn_ModificaItensProgramadosDev->Enabled());
      // These controls share one condition, whether the order can be edited. A new control that
      // follows the same condition belongs in this list; the name in the failure message tells
      // which one broke.
      for (ui::Control* b : {static_cast<ui::Control*>(d.Btn_AdicionaItensProgramados),
                             static_cast<ui::Control*>(d.Btn_ExcluirItensProgramados),
                             static_cast<ui::Control*>(d.Btn_AdicionaItensNaoProgramadosDev),
                             static_cast<ui::Control*>(d.DBLookupComboBox1), static_cast<ui::Control*>(d.B_Grava),
                             static_cast<ui::Control*>(d.DBEdt_Transportadora),
                             static_cast<ui::Control*>(d.edtDevolucaoPlaca), static_cast<ui::Control*>(d.DBCkBPaletizar),
                             static_cast<ui::Control*>(d.Btn_ImportaExcel)})
        EXPECT_EQ(b->Enabled(), c.editavel) << b->Name();
      EXPECT_EQ(d.DBEdt_Observacoes->Color(), c.editavel ? ui::clWindow : ui::clBtnFace);
      EXPECT_EQ(d.B_LiberarRecepcao->Enabled(), c.liberar);
      // Visible and Enabled are compared separately: on the open order the button is hidden yet
      // enabled, and after DATA_FIM_PROCESSO with rule 4 it is shown but disabled.
      EXPECT_EQ(d.B_EncerrarRecepcao->Visible(), c.encerrarVisivel);
      EXPECT_EQ(d.B_EncerrarRecepcao->Enabled(), c.encerrar);
      EXPECT_EQ(d.B_EncerrarRecepcao->Caption(), "&Encerrar Recepção");
      EXPECT_FALSE(d.btnImportarItens->Enabled());
      EXPECT_TRUE(d.btnGerarPallets->Enabled());
    });
  }
}

// Three things must hold together for the entity to be free: the parameter is 1, the order has no
// access key, and it is not closed. Each blocked row in the table breaks just one of them, while
// being released does not matter.
TEST_F(DetalheOrdem, EntidadeLivreSoSemChaveNaOrdemAbertaOuLiberadaComOParametro) {
  struct Caso {
    int parametro;
    const char* estado;
    bool chave;
    bool entidade;
  };
  const Caso casos[] = {
      {1, "LIBERADA_RECEPCAO = 0", false, true},  {1, "LIBERADA_RECEPCAO = 1", false, true},
      {1, "LIBERADA_RECEPCAO = 0", true, false},  {1, "DATA_ENCERRAMENTO = SYSDATE", false, false},
      {0, "LIBERADA_RECEPCAO = 0", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.parametro << " " << c.estado << (c.chave ? " chave" : ""));
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    // The parameter and the order are written before the form opens, and the checks follow with no
    // field touched, so they show the state that opening alone sets up.
    fx.Exec("UPDATE KAVRO_VEN.PARAMETROS SET PERMIT_LIBERAR_OR_SEM_CHAVE_NF = :1", {{"1", core::Variant(c.parametro)}});
    Ordem(1, "C", std::string(c.estado) +
                      (c.chave ? ", CHAVE_ACESSO_NFE = '" + Chave("22222222000122", "001", "000000123") + "'" : ""));
    NoDetalhe(1, [&](Detalhe& d) {
      EXPECT_EQ(d.DBEdt_Entidade->Enabled(), c.entidade);
      EXPECT_EQ(d.Btn_Entidade->Enabled(), c.entidade);
      EXPECT_EQ(d.DBEdt_Entidade->Color(), c.entidade ? ui::clWindow : ui::clBtnFace);
      // Otherwise the key follows the type combo, which follows the order's state.
      EXPECT_EQ(d.DBEdt_ChaveAcessoNFe->Enabled(), c.entidade || d.DBLookupComboBox1->Enabled());
    });
  }
}

// --- Traceability hooks ------------------------------------------------------------------------------------

TEST_F(DetalheOrdem, MarcaRastreadosSeqBandaEAtualizar) {
  // Order 1 identifies pieces by sequence and side and gets the traced rows; order 2 does neither.
  // Together they show both column layouts and both states of the sequence checkbox.
  Ordem(1, "C", "UTILIZA_RASTREABILIDADE_ABATE = 1, UTILIZA_SEQUENCIA_PECA_BANDA = 1");
  Ordem(2, "C", "UTILIZA_RASTREABILIDADE_ABATE = 1");
  // The single value bound to :1 fills both the id and the slaughter sequence, so row 2 can later
  // be recognised by SEQUENCIA_ABATE = 2.
  for (int r = 1; r <= 3; ++r)
    fx.Exec("INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, SEQUENCIA_ABATE, ORIGEM, BANDA, DATA_ABATE, ID_ESPECIE, SEXO) "
            "VALUES (:1, 1, 1, :1, 'M', 1, TRUNC(SYSDATE), 1, 'M')",
            {{"1", core::Variant(r)}});
  NoDetalhe(1, [&](Detalhe& d) {
    data::Query& q = *d.Q_RastreabilidadeAbate;
    // Reads the marks from first to last row as a text such as "100". It leaves the query at the
    // end, so a step that needs a certain row must position the query again after calling it.
    auto marcas = [&q] {
      std::string m;
      for (q.First(); !q.Eof(); q.Next()) m += q.FieldByName("SELECIONA").AsString();
      return m;
    };
    EXPECT_TRUE(d.Find<ui::GridColumn>("ViewRastreabilidadeSeq")->Visible);
    // The product column gives up width when the sequence columns are shown: 83 here against 131
    // for order 2, where they are hidden.
    EXPECT_EQ(d.Find<ui::GridColumn>("ViewRastreabilidadeProduto")->Width, 83);
    EXPECT_FALSE(d.DBCkBIdentificaSeqBanda->Enabled());  // traced rows exist
    d.PageControl1->SelectByUser(d.TbSRastreabilidade);
    // The cursor is put on the second row because the first or the last could be reached by
    // accident; only the middle one shows that marking all rows restores the position.
    q.First();
    q.Next();
    ui::user::Click(*d.b_SelecionarTodos);
    EXPECT_EQ(q.FieldByName("SEQUENCIA_ABATE").AsInteger(), 2);  // back on the row it was on
    EXPECT_EQ(marcas(), "111");
    // All rows are marked at this point. Unmarking the first gives 011, so inverting must give
    // 100, which neither marking all nor clearing all could produce.
    q.First();
    q.Edit();
    q.FieldByName("SELECIONA").SetAsInteger(0);
    q.Post();
    ui::user::Click(*d.b_InverterSelecao);
    EXPECT_EQ(marcas(), "100");
    ui::user::Click(*d.b_DesmarcarTodos);
    EXPECT_EQ(marcas(), "000");
    ui::user::Click(*d.btnRefresh);
    EXPECT_EQ(q.RecordCount(), 3);
    // Called directly on an order that does use sequences, so the columns must go away at once and
    // the description column takes the width 236.
    d.ExibeColunasSequenciaBanda(false);
    EXPECT_FALSE(d.Find<ui::GridColumn>("ViewRastreabilidadeDia")->Visible);
    EXPECT_EQ(d.Find<ui::GridColumn>("ViewRastreabilidadeDescricao")->Width, 236);
  });
  NoDetalhe(2, [&](Detalhe& d) {
    EXPECT_FALSE(d.Find<ui::GridColumn>("ViewRastreabilidadeBanda")->Visible);
    EXPECT_EQ(d.Find<ui::GridColumn>("ViewRastreabilidadeProduto")->Width, 131);
    // Order 2 has no traced rows, so the choice can still be changed; in order 1 the existing rows
    // lock it.
    EXPECT_TRUE(d.DBCkBIdentificaSeqBanda->Enabled());
    d.PageControl1->SelectByUser(d.TbSRastreabilidade);
    EXPECT_TRUE(ui::user::Click(*d.b_SelecionarTodos));  // no traced row: nothing to mark
    EXPECT_TRUE(d.Q_RastreabilidadeAbate->IsEmpty());
  });
  EXPECT_EQ(Textos(), std::vector<std::string>{});
}

// --- Supplier rule checks of the release ------------------------------------------------------------------

TEST_F(DetalheOrdem, CompraComItemLeitorPedeCaixasImportadasOuLayoutComNumeroCaixa) {
  // Kept as named strings because the case table points at them; a null pointer there means that
  // the release may go on.
  const std::string semArquivo =
      "OPERAÇÃO NÃO PERMITIDA! Para Ordem de Recebimento de Compra de Produtos e que possuem itens com forma de "
      "entrada leitor, é obrigatório a importação do arquivo de etiquetas. Por favor, verifique!";
  const std::string semNumeroCaixa =
      "O Fornecedor 100 está configurado para \"Recepcionar pela etiqueta do fornecedor usando dados do codbar\", e o "
      "Layout da etiqueta não possui o campo Número Caixa parametrizado. Por favor, verifique o Cadastro de Layout de "
      "Etiqueta de Terceiro!";
  // Layout 1 has the box-number field and layout 2 only the weight, so the second is a layout that
  // exists and is still refused.
  fx.Exec("INSERT INTO KAVRO_VEN.LAYOUT_ETIQUETA_TERCEIROS (ID_LAYOUT_ETIQUETA_TERCEIROS) VALUES (1)");
  fx.Exec("INSERT INTO KAVRO_VEN.LAYOUT_ETIQUETA_TERCEIROS (ID_LAYOUT_ETIQUETA_TERCEIROS) VALUES (2)");
  fx.Exec("INSERT INTO KAVRO_VEN.LAYOUT_ETIQUETA_TERC_CAMPOS (ID_LAYOUT_ETIQUETA_TERC_CAMPOS, "
          "ID_LAYOUT_ETIQUETA_TERCEIROS, CAMPO) VALUES (1, 1, 'NUMERO_CAIXA')");
  fx.Exec("INSERT INTO KAVRO_VEN.LAYOUT_ETIQUETA_TERC_CAMPOS (ID_LAYOUT_ETIQUETA_TERC_CAMPOS, "
          "ID_LAYOUT_ETIQUETA_TERCEIROS, CAMPO) VALUES (2, 2, 'PESO')");
  // A box of invoice 123/1 of supplier 100 not yet received, in a batch of that supplier.
  fx.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_FORNECEDOR, STATUS) VALUES (1, 100, 'I')");
  // A box is tied to its supplier through a chain: batch, file, imported item, box. All but the
  // imported item are inserted here once; the loop adds that link only in the cases that have a
  // box.
  fx.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, ID_IMPORTACAO_PRODUTO) "
          "VALUES (1, 1)");
  fx.Exec("INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, SERIE, "
          "SEQUENCIAL_PRODUTO) VALUES (1, 123, '1', 1)");
  struct Caso {
    const char* tipo;
    const char* programado;  // entry mode of the programmed item, "" for none
    const char* livre;       // entry mode of the unprogrammed item, "" for none
    const char* regra;
    int layoutEtiqueta;
    const char* caixa;  // nullptr: no box imported; "": the free box; else what sets the box apart
    const std::string* mensagem;
  };
  // Each way a box can fail to count: already received, another invoice, another series, a batch
  // of another supplier.
  const char* const usada = "UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET ID_ITEM_RECEPCAO_PRODUTO = 77";
  // These are complete statements run after the box has been linked. Each one breaks a single
  // condition, so a refusal can be put down to that condition alone.
  const char* const outraNota = "UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET NUMERO_DOCUMENTO = 124";
  const char* const outraSerie = "UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET SERIE = '2'";
  const char* const outroFornecedor = "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET CODIGO_FORNECEDOR = 200";
  // Rules 0 and 2 ask for a free box as soon as an item, programmed or not, has mode L. Rule 1
  // looks at the layout instead: layout 1 passes without a box, while no layout is refused even
  // though a free box exists.
  const Caso casos[] = {
      {"C", "L", "", "0", 0, nullptr, &semArquivo},
      {"C", "L", "", "0", 0, "", nullptr},
      {"C", "L", "", "0", 0, usada, &semArquivo},
      {"C", "L", "", "0", 0, outraNota, &semArquivo},
      {"C", "L", "", "0", 0, outraSerie, &semArquivo},
      {"C", "L", "", "0", 0, outroFornecedor, &semArquivo},
      {"C", "", "L", "2", 0, nullptr, &semArquivo},  // an entry mode counts; no rule demands boxes like rule 0
      {"C", "", "L", "2", 0, "", nullptr},
      {"C", "l", "B", "0", 0, nullptr, nullptr},     // lower case is no reader
      {"E", "L", "", "0", 0, nullptr, nullptr},      // only purchase orders
      {"C", "L", "", "1", 1, nullptr, nullptr},
      {"C", "L", "", "1", 2, nullptr, &semNumeroCaixa},
      {"C", "L", "", "1", 0, "", &semNumeroCaixa},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.tipo << " [" << c.programado << "][" << c.livre << "] regra " << c.regra
                                    << " layout " << c.layoutEtiqueta << " caixa " << (c.caixa ? c.caixa : "nenhuma"));
    // Orders, items and links are inserted again with id 1 in each case, so the old rows go first.
    // The box and its batch are kept and put back to their starting values further down.
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO");
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_FORMA_ENTRADA");
    fx.Exec("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM");
    Ordem(1, c.tipo);
    if (*c.programado != 0)
      fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
              "SEQUENCIAL_PRODUTO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 1, 1, :1)",
              {{"1", core::Variant(c.programado)}});
    if (*c.livre != 0)
      fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
              "ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 1, :1)",
              {{"1", core::Variant(c.livre)}});
    // Undoes what the previous case changed in the box. Without it the id 77 set by one case would
    // still be there in the next, which would then be refused for the wrong reason.
    fx.Exec("UPDATE KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO SET NUMERO_DOCUMENTO = 123, SERIE = '1', "
            "ID_ITEM_RECEPCAO_PRODUTO = NULL");
    fx.Exec("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET CODIGO_FORNECEDOR = 100");
    if (c.caixa != nullptr) {
      fx.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM (ID_IMPORTACAO_PRODUTO_ITEM, ID_IMPORTACAO_PRODUTO_ARQUIVO, "
              "ID_CONSISTENCIA_ITEM_RECEPCAO) VALUES (1, 1, 1)");
      // Must come after the two resets above, which would otherwise wipe out the change that makes
      // this case different.
      if (*c.caixa != 0) fx.Exec(c.caixa);
    }
    // The rule is pasted as text but the layout is bound, with 0 in the table turned into a null
    // so that the supplier has no layout at all.
    fx.Exec(std::string("UPDATE KAVRO_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = ") + c.regra +
                ", ID_LAYOUT_ETIQUETA_TERCEIROS = :1",
            {{"1", c.layoutEtiqueta != 0 ? core::Variant(c.layoutEtiqueta) : core::Variant::Null()}});
    ui_.ClearRecords();
    NoDetalhe(1, [&](Detalhe& d) {
      // A refusal does two things: it shows the message, checked after the form closes, and throws
      // EAbort so that the caller goes no further.
      if (c.mensagem != nullptr)
        EXPECT_THROW(d.ValidarConsistenciaEntradaCompra(), core::EAbort);
      else
        EXPECT_NO_THROW(d.ValidarConsistenciaEntradaCompra());
    });
    EXPECT_EQ(Textos(), c.mensagem != nullptr ? std::vector<std::string>{*c.mensagem} : std::vector<std::string>{});
    if (c.mensagem != nullptr) { EXPECT_EQ(ui_.Messages().at(0).type, ui::MsgType::Warning); }
  }
}

TEST_F(DetalheOrdem, ArquivoDoFornecedorPrecisaEstarImportadoEOLayoutDoLoteValeComUmArquivo) {
  // The supplier's file layout is 7 and the one stored in the orders is 9. The two differ so that
  // idLayoutArquivo shows which of them the form took.
  fx.Exec("UPDATE KAVRO_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = 0, ID_LAYOUT_ARQUIVO_EXP_REC = 7");
  struct Caso {
    const char* status;  // "" for no batch
    int arquivos;
    double layout;
    bool recusa;
  };
  // Every batch status: only an imported batch ('I') lets the release go on.
  const Caso casos[] = {{"", 0, 7, true},      {"NULL", 1, 9, true}, {"'P'", 2, 7, true},
                        {"'D'", 1, 9, true},   {"'C'", 1, 9, true},  {"'I'", 1, 9, false}};
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "[" << c.status << "] " << c.arquivos);
    ++id;
    Ordem(id, "C", "ID_LAYOUT_ARQUIVO_EXP_REC = 9");
    if (*c.status != 0) {
      fx.Exec(std::string("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, STATUS) VALUES (:1, ") +
                  c.status + ")",
              {{"1", core::Variant(id)}});
      // The batch takes the same id as its order, so the one value bound to :1 serves for both the
      // link and the row to update.
      fx.Exec("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = :1 WHERE ID_RECEPCAO_PRODUTO = :1",
              {{"1", core::Variant(id)}});
      // File ids are made from the batch and a counter, so batch 3 with two files gives 31 and 32.
      // They stay unique while a batch has fewer than ten files.
      for (int a = 1; a <= c.arquivos; ++a)
        fx.Exec("INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO (ID_IMPORTACAO_PRODUTO_ARQUIVO, "
                "ID_IMPORTACAO_PRODUTO) VALUES (:1 * 10 + :2, :1)",
                {{"1", core::Variant(id)}, {"2", core::Variant(a)}});
    }
    ui_.ClearRecords();
    NoDetalhe(id, [&](Detalhe& d) {
      // Checked before the validation is called, so the layout has already been settled by opening
      // the form.
      EXPECT_EQ(d.idLayoutArquivo, c.layout);
      if (c.recusa)
        EXPECT_THROW(d.ValidaArquivoImportado(100, id), core::EAbort);
      else
        EXPECT_NO_THROW(d.ValidaArquivoImportado(100, id));
    });
    EXPECT_EQ(Textos(), c.recusa ? std::vector<std::string>{
                                       "O fornecedor 100 está configurado para Recepcionar Materiais/Produtos pela "
                                       "Etiqueta  do Fornecedor usando dados do arquivo, e o arquivo não foi importado! "
                                       "Para prosseguir, realize a importação do arquivo"}
                                 : std::vector<std::string>{});
    // This refusal is shown as an error, unlike the warning of the purchase check in the test
    // before.
    if (c.recusa) { EXPECT_EQ(ui_.Messages().at(0).type, ui::MsgType::Error); }
  }
}

TEST_F(DetalheOrdem, PesoPadraoAutomaticoDoProduto) {
  // Both products allow a standard weight and differ only in the type, A against M, so permission
  // alone must not be enough.
  fx.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, PERMITE_PESO_PADRAO, TIPO_PESO_PADRAO) "
          "VALUES (2, 22, 1, 'A')");
  fx.Exec("INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, PERMITE_PESO_PADRAO, TIPO_PESO_PADRAO) "
          "VALUES (3, 33, 1, 'M')");
  Ordem(1, "C");
  NoDetalhe(1, [&](Detalhe& d) {
    for (const auto& [codigo, automatico] :
         std::vector<std::pair<std::string, bool>>{{"22", true}, {"33", false}, {"11", false}, {"99", false}}) {
      SCOPED_TRACE(codigo);
      // The two answers are opposites for all four codes. Product 11, seeded without these
      // columns, and 99, which is not registered, both count as having no automatic weight, so the
      // entry mode is accepted for them.
      EXPECT_EQ(d.ValidaProdutoPesoPadraoAutomatico(codigo), automatico);
      EXPECT_EQ(d.VerificaFormaEntradaPesoPadrao(codigo), !automatico);
    }
  });
}

// --- Lookup buttons ----------------------------------------------------------------------------------------

TEST_F(DetalheOrdem, CadaBotaoDePesquisaFocaSeuCampoEOfereceSuasLinhas) {
  // Types 1, 2 and 3 go to entities 100, 200 and 600. Entity 600 is inactive but is still among
  // the two rows the entity lookup offers; it is refused only when the field is left.
  for (const char* sql : {
           "INSERT INTO KAVRO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE) VALUES (1, 1)",
           "INSERT INTO KAVRO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE) VALUES (2, 2)",
           "INSERT INTO KAVRO_VEN.TIPO_ENTIDADE (ID_TIPO_ENTIDADE, CODIGO_TIPO_ENTIDADE) VALUES (3, 3)",
           "INSERT INTO KAVRO_VEN.RELACIONAMENTO_ENTIDADE VALUES (1, 1, 1)",
           "INSERT INTO KAVRO_VEN.RELACIONAMENTO_ENTIDADE VALUES (2, 2, 2)",
           "INSERT INTO KAVRO_VEN.RELACIONAMENTO_ENTIDADE VALUES (3, 6, 3)",
           "INSERT INTO KAVRO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO) VALUES (5, 'Própria', 'P')",
           "INSERT INTO KAVRO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, TIPO_DESTINO) VALUES (6, 'Outra', 'X')",
           "INSERT INTO KAVRO_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, "
           "CODIGO_FORNECEDOR, APROVADO) VALUES (2026, 10, 'OC-10', 100, 'S')",
       })
    fx.Exec(sql);
  // Collected outside the lambda because the lookups fill them one after another, and the whole
  // sequence is compared once the form has closed.
  std::vector<std::string> focos;
  std::vector<int> linhas;
  std::string primeiroDocumento;
  NoDetalhe(0, [&](Detalhe& d) {
    // What the person sees in each lookup, then Cancel.
    auto olha = [&](ui::Form& f) {
      auto& p = static_cast<TF_PesquisaGlobal5&>(f);
      // Read from the detail form while the lookup is open, so it shows that the button moved the
      // focus to its own field before opening the search.
      focos.push_back(d.ActiveControl() != nullptr ? d.ActiveControl()->Name() : "");
      linhas.push_back(p.Query->RecordCount());
      // Only the entity lookup, which opens first, has its CPF/CNPJ read. Once the text is filled
      // the other lookups skip this, so their queries need no such column.
      if (primeiroDocumento.empty()) primeiroDocumento = p.Query->FieldByName("CPF/CNPJ").AsString();
    };
    // One handler is queued for each of the five clicks below; adding another lookup button means
    // queuing one more.
    for (int i = 0; i < 5; ++i) ui_.OnModal("F_PesquisaGlobal5", olha);
    EXPECT_TRUE(ui::user::Click(*d.Btn_Entidade));
    // Supplier 100 is the one on the seeded purchase order, so the header has to name it before
    // that lookup is opened.
    d.Cabecalho().FieldByName("CODIGO_ENTIDADE").SetAsInteger(100);
    EXPECT_TRUE(ui::user::Click(*d.Btn_AlmoxarifadoPadrao));
    EXPECT_TRUE(ui::user::Click(*d.Btn_OrdemCompra));
    d.PageControl1->SelectByUser(d.TbSOutrasInformacoes);
    EXPECT_TRUE(ui::user::Click(*d.Btn_Transportadora));
    // The traceability fields are filled in before the page is opened, so that the destination
    // button can be clicked on what began as a blank order.
    d.Cabecalho().FieldByName("UTILIZA_RASTREABILIDADE_ABATE").SetAsInteger(1);
    d.Cabecalho().FieldByName("TIPO_RASTREABILIDADE").SetAsString("A");
    d.PageControl1->SelectByUser(d.TbSRastreabilidade);
    EXPECT_TRUE(ui::user::Click(*d.Btn_Habilitacao));
  });
  // The names follow the order of the clicks, as the row counts do, so moving a click means moving
  // its entry in both lists.
  EXPECT_EQ(focos, (std::vector<std::string>{"DBEdt_Entidade", "DBEdt_AlmoxarifadoPadrao", "DBEdt_OrdemCompraAno",
                                             "DBEdt_Transportadora", "DBEdt_Habilitacao"}));
  // Suppliers (1) and client-suppliers (3) only; one storage of the list's company; the purchase order;
  // no carrier; own slaughter destinations only.
  EXPECT_EQ(linhas, (std::vector<int>{2, 1, 1, 0, 1}));
  EXPECT_EQ(primeiroDocumento, "22222222000122");
  EXPECT_EQ(Textos(), std::vector<std::string>{});
}

}  // namespace
