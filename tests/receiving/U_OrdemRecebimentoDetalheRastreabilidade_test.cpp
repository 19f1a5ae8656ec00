// The traceability tab of a receiving order on the stand-in database: the row
// checks, the next sequence, the delete of marked rows, the type switch, the
// cells an imported row lets a person edit, the cell colours, and the row
// dialog with its copies, driven through the list and its detail form.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Preview.h"
#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/oradb/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "platform/ui/Keys.h"
#include "receiving/EscritorXls.h"
#include "receiving/EscritorXlsx.h"
#include "receiving/LeitorPlanilha.h"
#include "receiving/PlanilhaRastreados.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"
#include "receiving/U_OrdemRecebimentoRastreados.h"
#include "support/OrdemRecebimentoFixture.h"

namespace {

using Detalhe = TF_OrdemRecebimentoDetalhe;
using DialogoRastreabilidade = TF_OrdemRecebimentoDetalheRastreabilidadeAbate;

// Later expectations lean on these keys. Product 1 carries the classification 'CCO', so the
// slaughter dialog's search offers it and code 11 is accepted there, while product 2 has none and
// code 12 is refused. Species 1 brings sex M and species 2 sex F, and the reason 'HEM' is the code
// stored when "Hematoma" is picked or imported. Changing a key or description here breaks the
// expected strings of the import tests.
const char* const kSemeaduraRastreabilidade[] = {
    recebimentoteste::kFornecedorUmComSif,
    // 1: a carcass side (CCO); 2: a boxed product.
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "TIPO_CLASSIFICACAO, CODIGO_UNIDADE_MEDIDA) VALUES (1, 11, 'Meia carcaça', 'Meia carcaça', 'CCO', 'KG')",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_UNIDADE_MEDIDA) VALUES (2, 12, 'Picanha', 'Picanha', 'CX')",
    "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'Boi', 'M')",
    "INSERT INTO KAVRO_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'Vaca', 'F')",
    "INSERT INTO KAVRO_PEC.IDADE (ID_IDADE, CODIGO_IDADE, DESCRICAO) VALUES (1, '01', 'Até 24 meses')",
    "INSERT INTO KAVRO_PEC.RACA (ID_RACA, CODIGO_RACA, DESCRICAO) VALUES (1, '01', 'Nelore')",
    "INSERT INTO KAVRO_PEC.MOTIVO_DESCLASSIFICACAO (SIGLA, DESCRICAO, ATIVO) VALUES ('HEM', 'Hematoma', 1)",
};

//! A slaughter order with traceability, Seq/Banda and a Habilitação.
const char* const kAbate =
    "UTILIZA_RASTREABILIDADE_ABATE = 1, TIPO_RASTREABILIDADE = 'A', UTILIZA_SEQUENCIA_PECA_BANDA = 1, "
    "ID_DESTINO_ABATE = 1";

// Every test below seeds orders and traced rows with SQL, opens an order through NaOrdem and acts
// on the form's query or controls inside the callback. What was written is then mostly checked by
// SQL after the form has closed, so a value that merely sits in the query's memory does not pass
// for a saved one.
class Rastreabilidade : public recebimentoteste::OrdemTeste {
 protected:
  void SetUp() override {
    recebimentoteste::InsereEmpresa(fx);
    for (const char* sql : kSemeaduraRastreabilidade) fx.Exec(sql);
    ui::App().OnException = nullptr;
  }
  // The fault goes first because the lambdas some tests inject hold references to counters local
  // to the test body. By now those locals are gone, so a statement run by the base tear-down must
  // not reach such a lambda.
  void TearDown() override {
    fx.Server().InjectFault(nullptr);
    OrdemTeste::TearDown();
  }

  // The extra text is a list of SQL assignments such as kAbate, so a test can choose the type,
  // Seq/Banda and Habilitação of its order. The id is the key itself: a test that reuses order 1
  // in a loop must delete the earlier one first.
  void Ordem(int id, const std::string& extra) { recebimentoteste::InsereOrdem(fx, id, "C", extra); }

  //! A valid traced row of order 1 (product 1, species 1, sex M), keyed 1000 + id.
  void Rastreado(int id, int sequencia, const char* origem, const std::string& extra = {}) {
    // The order is fixed at 1 in the statement, so a test that wants a row under another order
    // inserts it here and then moves it with an UPDATE. The slaughter date is today without its
    // time of day, and the band is 1.
    fx.Exec("INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, SEQUENCIA_ABATE, BANDA, ORIGEM, DATA_ABATE, ID_ESPECIE, SEXO) "
            "VALUES (:1, 1, 1, :2, 1, :3, TRUNC(SYSDATE), 1, 'M')",
            {{"1", core::Variant(1000 + id)}, {"2", core::Variant(sequencia)}, {"3", core::Variant(origem)}});
    // The extra text is pasted as the SET list after the insert, so it can also undo what the
    // insert filled in. For example "SEQUENCIA_ABATE = NULL, DIA = 'TER'" leaves a row without a
    // sequence although one was passed.
    if (!extra.empty())
      fx.Exec("UPDATE KAVRO_PCP.RECEPCAO_ITEM_RASTREADO SET " + extra + " WHERE ID_RECEPCAO_ITEM_RASTREADO = :1",
              {{"1", core::Variant(1000 + id)}});
  }

  //! Opens the list, alters order id and runs passo inside its detail form on the traceability tab.
  // A new side of product 11, species 1, side 1, to be saved with its copies.
  static void PreencheComCopias(DialogoRastreabilidade& dlg, const char* copias) {
    // Product, species and band are typed as a person would, so that the lookups behind the edits
    // fill the related fields of the row; the number of copies is set straight on its edit. The
    // copies come on top of the row itself: "2" leaves three rows once saved.
    ui::user::Enter(*dlg.DBEdt_CodigoProduto, "11");
    ui::user::Enter(*dlg.DBEdt_Especie, "1");
    ui::user::Enter(*dlg.DBEdt_Banda, "1");
    dlg.DBEdt_GerarCopia->SetText(copias);
  }

  // The tab is selected before passo runs, and the clean-up below runs after it. Assertions about
  // the form belong inside passo, since the form is gone when this returns.
  void NaOrdem(int id, const std::function<void(Detalhe&)>& passo) {
    AbreDetalhe(id, passo,
                {.antes = [](Detalhe& d) { d.PageControl1->SelectByUser(d.TbSRastreabilidade); },
                 .depois =
                     [](Detalhe& d) {
                       data::Query& q = *d.Q_RastreabilidadeAbate;
                       // A test may leave a refused row in edit or insert, and that has to be
                       // cancelled before the cached changes are dropped, so that the form closes
                       // with nothing pending. The Active checks are needed because a test can
                       // also end with the query closed, as the one about a stop does.
                       if (q.State() != data::dsBrowse && q.Active()) q.Cancel();
                       if (q.Active()) q.CancelUpdates();
                     }});
  }
  // The condition is pasted into the WHERE clause and spans all orders, so "1 = 1" counts the
  // whole table. Tests with more than one order name ID_RECEPCAO_PRODUTO in the condition when it
  // matters.
  long long Conta(const std::string& condicao) {
    return fx.Scalar("SELECT COUNT(*) FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE " + condicao).AsInteger();
  }
  //! Marks the rows of the list whose sequence is in sequencias.
  static void Marca(Detalhe& d, std::initializer_list<int> sequencias) {
    data::Query& q = *d.Q_RastreabilidadeAbate;
    // Locate puts the cursor on the row before it is edited, and each mark is posted before the
    // next search moves the cursor. A sequence that is not in the list ends this helper through
    // the ASSERT, but the calling test goes on.
    for (int s : sequencias) {
      ASSERT_TRUE(q.Locate("SEQUENCIA_ABATE", core::Variant(s)));
      q.Edit();
      q.FieldByName("SELECIONA").SetAsInteger(1);
      q.Post();
    }
  }
};

// --- Checks before a row is posted ------------------------------------------------------------------

TEST_F(Rastreabilidade, CadaLinhaPassaPelasConferenciasEmOrdem) {
  // Each case takes a row that would be accepted and spoils one thing, so the message can be tied
  // to that one check. An empty message means the row must be accepted, which also covers the
  // settings that switch a check off: band 3 is refused with Seq/Banda and accepted without it.
  struct Caso {
    const char* nome;
    const char* cabecalho;                                   // extra header columns
    std::function<void(data::DataSet&)> prepara;             // on a fresh valid row
    const char* mensagem;                                    // "" : accepted
  };
  auto campo = [](const char* c, core::Variant v) {
    return [c, v](data::DataSet& d) { d.FieldByName(c).SetValue(v); };
  };
  // The finished product type comes with the Habilitação explicitly null. Its valid cases are
  // accepted that way, which shows that the row checks for this type do not ask for one.
  const char* const produtoAcabado =
      "UTILIZA_RASTREABILIDADE_ABATE = 1, TIPO_RASTREABILIDADE = 'P', ID_DESTINO_ABATE = NULL";
  // Fills in what a finished product needs beyond the seeded row: lot, SIF, both dates, weight and
  // quantity. The two dates are parameters because they are checked against each other and the
  // validity against today as well.
  auto acabado = [](double producao, double validade) {
    return [producao, validade](data::DataSet& d) {
      d.FieldByName("LOTE").SetAsString("L1");
      d.FieldByName("SIF").SetAsFloat(77);
      d.FieldByName("DATA_PRODUCAO").SetAsDateTime(producao);
      d.FieldByName("DATA_VALIDADE").SetAsDateTime(validade);
      d.FieldByName("PESO").SetAsFloat(10);
      d.FieldByName("QUANTIDADE").SetAsFloat(2);
    };
  };
  // The time of day is cut off so the dates compare by whole days. With hoje + 40 for production
  // and hoje + 30 for validity, the validity is still in the future and just the comparison of the
  // two can fail. Validity equal to hoje is refused too, so the earliest validity that can pass is
  // tomorrow's.
  const double hoje = std::floor(core::CurrentEnv().Now());
  const Caso casos[] = {
      {"valid slaughter row", kAbate, [](data::DataSet&) {}, ""},
      {"no product", kAbate, campo("SEQUENCIAL_PRODUTO", core::Variant()),
       "O campo Produto é obrigatório. Por favor, verifique!"},
      {"no slaughter date", kAbate, campo("DATA_ABATE", core::Variant()),
       "O campo Data Abate é obrigatório. Por favor, verifique!"},
      {"no species", kAbate, campo("ID_ESPECIE", core::Variant()),
       "O campo Espécie é obrigatório. Por favor, verifique!"},
      {"band 3", kAbate, campo("BANDA", core::Variant(3)),
       "Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!"},
      {"no sequence", kAbate, campo("SEQUENCIA_ABATE", core::Variant()),
       "A Sequencia deve ser informada. Por favor, verifique!"},
      {"sequence 0", kAbate, campo("SEQUENCIA_ABATE", core::Variant(0)),
       "A Sequencia deve ser maior que zero. Por favor, verifique!"},
      {"band 3 without Seq/Banda", "UTILIZA_RASTREABILIDADE_ABATE = 1, ID_DESTINO_ABATE = 1",
       campo("BANDA", core::Variant(3)), ""},
      {"empty sex", kAbate, campo("SEXO", core::Variant()),
       "Valor inválido para campo Sexo. Informar valor M ou F. Por favor, verifique!"},
      {"sex X", kAbate, campo("SEXO", core::Variant("X")),
       "Valor inválido para campo Sexo. Informar valor M ou F. Por favor, verifique!"},
      {"finished product valid", produtoAcabado, acabado(hoje - 2, hoje + 30), ""},
      {"finished product without species nor sex", produtoAcabado,
       [&](data::DataSet& d) {
         // The row is first completed as a valid finished product and then loses its species and
         // sex. It must still be accepted, although the same two gaps are refused in a slaughter
         // row.
         acabado(hoje - 2, hoje + 30)(d);
         d.FieldByName("ID_ESPECIE").Clear();
         d.FieldByName("SEXO").Clear();
       },
       ""},
      {"production after validity", produtoAcabado, acabado(hoje + 40, hoje + 30),
       "Data de Validade não pode ser menor que a Data de Produção!"},
      {"validity today", produtoAcabado, acabado(hoje - 2, hoje),
       "Data de Validade não pode ser menor que a atual!"},
      {"no lot", produtoAcabado,
       [&](data::DataSet& d) {
         acabado(hoje - 2, hoje + 30)(d);
         d.FieldByName("LOTE").Clear();
       },
       "É Necessário informar o Lote!"},
      {"no weight", produtoAcabado,
       [&](data::DataSet& d) {
         acabado(hoje - 2, hoje + 30)(d);
         d.FieldByName("PESO").SetAsFloat(0);
       },
       "É Necessário informar o Peso!"},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++id;
    // Order 1 and the row keyed 1001 are inserted again in each round, so both tables are emptied
    // first. Without this the second round would meet the keys of the first, or a row already
    // changed by the previous case.
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    Ordem(1, c.cabecalho);
    Rastreado(1, 1, "M");
    // The recorded messages pile up across rounds. Clearing them here lets the check below demand
    // exactly one message for the current case.
    ui_.ClearRecords();
    NaOrdem(1, [&](Detalhe& d) {
      data::Query& q = *d.Q_RastreabilidadeAbate;
      ASSERT_EQ(q.RecordCount(), 1);
      q.Edit();
      c.prepara(q);
      // An accepted row must leave no cached change behind, which shows that Post writes to the
      // database by itself. A refused one shows a single error box and then raises EAbort, and the
      // row stays in edit so that a person can correct it. NaOrdem cancels that edit when the form
      // closes.
      if (*c.mensagem == 0) {
        q.Post();
        EXPECT_FALSE(q.UpdatesPending());  // written at once
      } else {
        EXPECT_THROW(q.Post(), core::EAbort);
        ASSERT_EQ(Textos().size(), 1u);
        EXPECT_EQ(Textos()[0], c.mensagem);
        EXPECT_EQ(ui_.Messages()[0].type, ui::MsgType::Error);
        EXPECT_EQ(q.State(), data::dsEdit);
      }
    });
  }
}

TEST_F(Rastreabilidade, UmaLinhaEditadaNaGradeEGravadaAoSerPostada) {
  Ordem(1, kAbate);
  Rastreado(1, 1, "M");
  NaOrdem(1, [&](Detalhe& d) {
    // The text is typed with a decimal comma and must arrive as the number 5.8. Editing the cell
    // changes the current row of the query; the explicit Post is what sends it to the database,
    // and nothing else saves it in this test.
    auto* ph = d.Find<ui::GridColumn>("ViewRastreabilidadePh");
    ASSERT_TRUE(d.ViewRastreabilidade->EditCell(0, *ph, "5,8"));
    d.Q_RastreabilidadeAbate->Post();
  });
  EXPECT_DOUBLE_EQ(fx.Scalar("SELECT VALOR_PH FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO").AsFloat(), 5.8);
}

// --- Next sequence -----------------------------------------------------------------------------------------

TEST_F(Rastreabilidade, ProximaSequenciaContaSoAsLinhasGravadasDaOrdem) {
  // Order 1 ends with sequences 1, 2 and 5, since row 1003 is moved to order 2 as sequence 40. The
  // next one is therefore 6: a count of rows would give 4, and a search that ignored the order
  // would give 41. Order 3 has no rows and starts at 1.
  Ordem(1, kAbate);
  Ordem(2, kAbate);
  Rastreado(1, 1, "M");
  Rastreado(2, 2, "I");
  Rastreado(3, 5, "M");
  fx.Exec("UPDATE KAVRO_PCP.RECEPCAO_ITEM_RASTREADO SET ID_RECEPCAO_PRODUTO = 2, SEQUENCIA_ABATE = 40 "
          "WHERE ID_RECEPCAO_ITEM_RASTREADO = 1003");
  Rastreado(4, 5, "M");
  NaOrdem(1, [&](Detalhe& d) {
    EXPECT_EQ(recebimento::RetornaUltimoSequenciaRastreabilidade(1), 6);
    EXPECT_EQ(recebimento::RetornaUltimoSequenciaRastreabilidade(3), 1);
    data::Query& q = *d.Q_RastreabilidadeAbate;
    q.Insert();
    // If the row being inserted took part, the answer after this line would be 10. It stays at 6
    // because the function looks at what is saved and not at the open query.
    q.FieldByName("SEQUENCIA_ABATE").SetAsInteger(9);  // not saved: not counted
    EXPECT_EQ(recebimento::RetornaUltimoSequenciaRastreabilidade(1), 6);
    q.Cancel();
  });
}

// --- Delete of marked rows -----------------------------------------------------------------------------------

TEST_F(Rastreabilidade, ExclusaoPedeTodosOsImportadosMarcadosEApagaSoOsMarcados) {
  // Marking even one imported row obliges the person to mark all the imported ones, while manual
  // rows can be deleted freely. With 1, 2 and 3 imported, {1, 2} is refused and all five rows
  // stay; {1, 2, 3} leaves the two manual rows; {5} leaves four, although no imported row is
  // marked.
  struct Caso {
    const char* nome;
    std::initializer_list<int> marcadas;     // sequences marked
    bool responde;                           // the question is asked and answered Yes
    const char* mensagem;                    // "" : no refusal
    long long restam;
  };
  // Imported 1, 2, 3; manual 4 and 5.
  const Caso casos[] = {
      {"two of three imported", {1, 2}, false,
       "Atenção! Para os registros que foram importados, deve ser marcados todos para exclusão. Por Favor "
       "Verifique.!",
       5},
      {"one of three imported", {2}, false,
       "Atenção! Para os registros que foram importados, deve ser marcados todos para exclusão. Por Favor "
       "Verifique.!",
       5},
      {"nothing marked", {}, false, "Por favor, selecione ao menos um registro para excluir!", 5},
      {"all imported, manual unmarked", {1, 2, 3}, true, "", 2},
      {"one manual", {5}, true, "", 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    Ordem(1, kAbate);
    for (int s = 1; s <= 5; ++s) Rastreado(s, s, s <= 3 ? "I" : "M");
    ui_.ClearRecords();
    NaOrdem(1, [&](Detalhe& d) {
      Marca(d, c.marcadas);
      // The answer is queued before the button is pressed because the question is asked during the
      // click. The refused cases queue none, and the comparison of the whole message list shows
      // that the question was not asked in them.
      if (c.responde) ui_.Answer(ui::mrYes);
      if (*c.mensagem != 0) {
        // The handler is called directly so that its EAbort can be caught here. The accepted cases
        // go through a user click instead, and then check the reloaded list as well as the
        // question.
        EXPECT_THROW(d.Btn_ExcluirRastreabilidadeClick(d.Btn_ExcluirRastreabilidade), core::EAbort);
        EXPECT_EQ(Textos(), std::vector<std::string>{c.mensagem});
      } else {
        ui::user::Click(*d.Btn_ExcluirRastreabilidade);
        EXPECT_EQ(Textos(), std::vector<std::string>{"Deseja remover o(s) registro(s) selecionado(s) ?"});
        EXPECT_EQ(d.Q_RastreabilidadeAbate->RecordCount(), c.restam);
      }
    });
    EXPECT_EQ(Conta("1 = 1"), c.restam);
    for (int s : c.marcadas) {
      if (c.responde) {
        EXPECT_EQ(Conta("SEQUENCIA_ABATE = " + std::to_string(s)), 0);
      }
    }
    // No row may stay in this table under key 99 once the handler has ended, whether the delete
    // was carried out or refused. A leftover would carry over into the next use of the same key.
    EXPECT_EQ(fx.Scalar("SELECT COUNT(*) FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 99").AsInteger(), 0);
  }
}

// --- Type switch and frozen settings ---------------------------------------------------------------------------

TEST_F(Rastreabilidade, TipoProdutoAcabadoLimpaHabilitacaoEComLinhasNadaMuda) {
  // Rastreado ties its row to order 1, so the UPDATE moves it to order 2. That leaves order 1
  // without rows, where the type may still change, and order 2 with one, where the settings are
  // frozen.
  Ordem(1, kAbate);
  Ordem(2, kAbate);
  Rastreado(1, 1, "M");
  fx.Exec("UPDATE KAVRO_PCP.RECEPCAO_ITEM_RASTREADO SET ID_RECEPCAO_PRODUTO = 2");
  NaOrdem(1, [&](Detalhe& d) {
    data::Query& c = d.Cabecalho();
    EXPECT_TRUE(d.cmbTipoRastreabilidade->Enabled());
    EXPECT_TRUE(d.DBCkBIdentificaSeqBanda->Enabled());
    // Choosing the finished product type has to undo what belongs to slaughter: the Habilitação is
    // emptied, Seq/Banda goes to 0 and its column disappears. The other grid takes the place of
    // the slaughter grid, and the Excel import button is hidden with it.
    ASSERT_TRUE(d.cmbTipoRastreabilidade->SelectKeyByUser(core::Variant("P")));
    EXPECT_TRUE(c.FieldByName("ID_DESTINO_ABATE").IsNull());
    EXPECT_EQ(c.FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").AsInteger(), 0);
    EXPECT_FALSE(d.Find<ui::GridColumn>("ViewRastreabilidadeSeq")->Visible);
    EXPECT_TRUE(d.grdRastreabProdutoAcabado->Visible());
    EXPECT_FALSE(d.ViewRastreabilidade->Visible());
    EXPECT_FALSE(d.Btn_ImportaExcel->Visible());
  });
  NaOrdem(2, [&](Detalhe& d) {
    EXPECT_FALSE(d.cmbTipoRastreabilidade->Enabled());
    EXPECT_FALSE(d.DBCkBIdentificaSeqBanda->Enabled());
  });
}

TEST_F(Rastreabilidade, LinhaImportadaSoDeixaEditarAMarcaEADesclassificacao) {
  Ordem(1, kAbate);
  Rastreado(1, 1, "I");
  Rastreado(2, 2, "M");
  NaOrdem(1, [&](Detalhe& d) {
    ui::GridView& v = *d.ViewRastreabilidade;
    data::Query& q = *d.Q_RastreabilidadeAbate;
    auto coluna = [&](const char* n) -> ui::GridColumn& { return *d.Find<ui::GridColumn>(n); };
    ASSERT_TRUE(q.Locate("SEQUENCIA_ABATE", core::Variant(1)));
    // The grid index is taken from the row the query was placed on, so the test does not depend on
    // the order in which the grid lists the two rows.
    const int importada = v.FocusedRow();
    for (const char* n : {"ViewRastreabilidadeSeq", "ViewRastreabilidadeSexo", "ViewRastreabilidadePh",
                          "ViewRastreabilidadeProduto", "ViewRastreabilidadeOrigem"})
      EXPECT_FALSE(v.EditCell(importada, coluna(n), "2")) << n;
    // The mark is one of the two cells an imported row still accepts. It is posted by the toggle
    // itself, so the query is back in browse and no edit stays open on a row that is otherwise
    // locked.
    EXPECT_TRUE(v.ToggleCheck(importada, coluna("ViewRastreabilidadeSeleciona")));
    EXPECT_EQ(q.State(), data::dsBrowse);  // the mark is posted at once
    EXPECT_EQ(q.FieldByName("SELECIONA").AsInteger(), 1);
    // The reason comes from its lookup; the choice is stored with the row.
    ui_.OnModal("F_PesquisaGlobal5", [](ui::Form& f) {
      // This runs while the button click below is still in progress, since the lookup is modal.
      // Accepting at once takes the row the lookup stands on, and the seed has a single reason.
      auto& p = static_cast<TF_PesquisaGlobal5&>(f);
      ui::user::Click(*p.B_OK);
    });
    EXPECT_TRUE(v.ClickButton(importada, coluna("ViewRastreabilidadeDesclassificacao")));
    // The list shows the description, while the column written to the table holds the code, as the
    // check for "HEM" at the end confirms. The choice leaves the row in edit, so the Post that
    // follows is what saves it.
    EXPECT_EQ(q.FieldByName("DESCLASSIFICACAO_DESCRICAO").AsString(), "Hematoma");
    q.Post();
    ASSERT_TRUE(q.Locate("SEQUENCIA_ABATE", core::Variant(2)));
    EXPECT_TRUE(v.EditCell(v.FocusedRow(), coluna("ViewRastreabilidadePh"), "6"));
    q.Post();
  });
  EXPECT_EQ(fx.Scalar("SELECT MOTIVO_DESCLASSIFICACAO FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE "
                      "ID_RECEPCAO_ITEM_RASTREADO = 1001").AsString(),
            "HEM");
  EXPECT_EQ(fx.Scalar("SELECT VALOR_PH FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_ITEM_RASTREADO = 1002")
                .AsInteger(),
            6);
}

TEST_F(Rastreabilidade, ImportadasPintadasDeAmareloESelecionadaEmAzul) {
  Ordem(1, kAbate);
  Rastreado(1, 1, "I");
  Rastreado(2, 2, "M");
  NaOrdem(1, [&](Detalhe& d) {
    ui::GridView& v = *d.ViewRastreabilidade;
    auto coluna = [&](const char* n) -> ui::GridColumn& { return *d.Find<ui::GridColumn>(n); };
    d.Q_RastreabilidadeAbate->Locate("SEQUENCIA_ABATE", core::Variant(2));
    const int manual = v.FocusedRow();
    // The list has exactly two rows, so the imported one is at whichever index the manual one is
    // not.
    const int importada = manual == 0 ? 1 : 0;
    v.SelectRow(manual);
    // Read with red in the low byte, 0xCEFFFF is a light yellow and the 0x6A240A expected further
    // down a dark blue, which agrees with the name of the test. Reading them as red-green-blue
    // would turn the two tints around.
    const ui::Color amarelo = 0xCEFFFF;
    EXPECT_EQ(v.CellStyleAt(importada, coluna("ViewRastreabilidadeSexo")).Color, amarelo);
    EXPECT_EQ(v.CellStyleAt(importada, coluna("ViewRastreabilidadeSexo")).Font.Color, ui::clBlack);
    EXPECT_EQ(v.CellStyleAt(importada, coluna("ViewRastreabilidadeOrigem")).Color, amarelo);
    // The reason column is left out of the yellow because it can still be edited on an imported
    // row. A manual row that is selected takes the blue with white text instead.
    EXPECT_NE(v.CellStyleAt(importada, coluna("ViewRastreabilidadeDesclassificacao")).Color, amarelo);
    EXPECT_EQ(v.CellStyleAt(manual, coluna("ViewRastreabilidadeSexo")).Color, 0x6A240A);
    EXPECT_EQ(v.CellStyleAt(manual, coluna("ViewRastreabilidadeSexo")).Font.Color, ui::clWhite);
    // A selected imported row stays yellow; its mark and reason keep the view's own selection look.
    v.SelectRow(importada, true);
    EXPECT_EQ(v.CellStyleAt(importada, coluna("ViewRastreabilidadeSexo")).Color, amarelo);
    EXPECT_EQ(v.CellStyleAt(importada, coluna("ViewRastreabilidadeDesclassificacao")).Color, v.SelectionStyle.Color);
    EXPECT_EQ(v.CellStyleAt(importada, coluna("ViewRastreabilidadeSeleciona")).Font.Color,
              v.SelectionStyle.Font.Color);
  });
}

// --- Row dialog and copies ------------------------------------------------------------------------------------

TEST_F(Rastreabilidade, DialogoPropoeAProximaSequenciaEGeraCopiasSemDiaNemMotivo) {
  Ordem(1, kAbate);
  Rastreado(1, 1, "M");
  Rastreado(2, 2, "M");
  Rastreado(3, 5, "M");
  NaOrdem(1, [&](Detalhe& d) {
    // This starts at 0 and is filled inside the dialog, so the check for 6 after the click also
    // proves that the dialog really opened. The saved sequences are 1, 2 and 5.
    int proposta = 0;
    ui_.OnModal("F_OrdemRecebimentoDetalheRastreabilidadeAbate", [&](ui::Form& f) {
      auto& dlg = static_cast<DialogoRastreabilidade&>(f);
      data::Query& q = *d.Q_RastreabilidadeAbate;
      proposta = static_cast<int>(q.FieldByName("SEQUENCIA_ABATE").AsInteger());
      EXPECT_TRUE(dlg.Pnl_GeraCopias->Visible());
      EXPECT_TRUE(dlg.pnlRastreabAbate->Visible());
      EXPECT_FALSE(dlg.pnlRastreabProduto->Visible());
      EXPECT_EQ(dlg.Height(), 592 - 201);
      ui::user::Enter(*dlg.DBEdt_CodigoProduto, "11");
      ui::user::Enter(*dlg.DBEdt_Especie, "2");
      ui::user::Enter(*dlg.DBEdt_Banda, "2");
      // Species 2 was seeded as female, so typing its code fills the sex and its description
      // without the person touching them. The copies must carry that sex too.
      EXPECT_EQ(q.FieldByName("SEXO").AsString(), "F");
      EXPECT_EQ(q.FieldByName("SEXO_DESCRICAO").AsString(), "FEMEA");
      ui::user::Enter(*dlg.DBEdt_Idade, "01");
      ui::user::Enter(*dlg.DBEdt_Raca, "01");
      ui::user::Enter(*dlg.DBEdt_PH, "5,9");
      ui::user::Enter(*dlg.DBEdt_Maturacao, "0");  // not above 0: the copies leave it empty
      ui::user::Enter(*dlg.DBEdt_Dia, "SEG");
      q.FieldByName("MOTIVO_DESCLASSIFICACAO").SetAsString("HEM");
      // The proposed 6 is replaced by 7, and the copies are numbered from the saved row onwards:
      // 8, 9 and 10. Numbering them from the proposal or from the highest saved sequence before
      // the dialog would fail the checks below.
      q.FieldByName("SEQUENCIA_ABATE").SetAsInteger(7);
      dlg.DBEdt_GerarCopia->SetText("3");
      ui::user::Click(*dlg.B_Grava);
    });
    ui::user::Click(*d.Btn_AdicionaRastreabilidade);
    EXPECT_EQ(proposta, 6);
    EXPECT_EQ(F_OrdemRecebimentoDetalheRastreabilidadeAbate, nullptr);
    // Three rows were there before, and one new row plus three copies make seven.
    EXPECT_EQ(d.Q_RastreabilidadeAbate->RecordCount(), 7);  // reopened with the copies
  });
  // The day and the reason belong to the one piece the person described, so the row typed in the
  // dialog keeps both and the copies get neither. The other values are repeated in the copies,
  // including the SIF, which was not typed in the dialog.
  EXPECT_EQ(Conta("SEQUENCIA_ABATE = 7 AND DIA = 'SEG' AND MOTIVO_DESCLASSIFICACAO = 'HEM' AND BANDA = 2"), 1);
  EXPECT_EQ(Conta("SEQUENCIA_ABATE IN (8, 9, 10) AND DIA IS NULL AND MOTIVO_DESCLASSIFICACAO IS NULL AND BANDA = 2 "
                  "AND SEXO = 'F' AND ID_ESPECIE = 2 AND SIF = 77 AND ORIGEM = 'M' AND SEQUENCIAL_PRODUTO = 1 "
                  "AND DATA_ABATE IS NOT NULL AND ID_IDADE = 1 AND ID_RACA = 1 AND VALOR_PH = 5.9 "
                  "AND MATURACAO_SANITARIA IS NULL"),
        3);
}

TEST_F(Rastreabilidade, CopiasDeLinhaSemSequenciaFicamSemSequencia) {
  Ordem(1, kAbate);
  Rastreado(1, 4, "M", "SEQUENCIA_ABATE = NULL, DIA = 'TER'");
  // Seq/Banda on so the copies panel shows; the row itself has no sequence
  // because its order switched Seq/Banda on after it was written.
  NaOrdem(1, [&](Detalhe& d) {
    // Seq/Banda is switched off in the open header without posting it. The dialog follows the
    // header as it stands in memory: it opens without the copies panel and with the sequence and
    // day edits disabled.
    d.Cabecalho().Edit();
    d.Cabecalho().FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").SetAsInteger(0);
    ui_.OnModal("F_OrdemRecebimentoDetalheRastreabilidadeAbate", [&](ui::Form& f) {
      auto& dlg = static_cast<DialogoRastreabilidade&>(f);
      EXPECT_FALSE(dlg.Pnl_GeraCopias->Visible());
      EXPECT_FALSE(dlg.DBEdt_Sequencial->Enabled());
      EXPECT_FALSE(dlg.DBEdt_Dia->Enabled());
      ui::user::Click(*dlg.B_Grava);
    });
    ui::user::Click(*d.Btn_ModificaRasteabilidade);
    // A person cannot reach the copies edit here; the copies themselves still
    // carry no sequence for a row without one.
    data::Query& q = *d.Q_RastreabilidadeAbate;
    // The dialog is built by hand, with the detail form and the data of its traced row, and is not
    // shown. That makes it possible to call the copying for a row that the screen would not let
    // through, and the dialog has to be freed here because no modal run does it.
    auto* dlg = ui::CreateForm<DialogoRastreabilidade>(&d, d.DadosDaLinhaRastreada());
    dlg->GeraCopiasRastreabilidade(2, q);
    dlg->Free();
  });
  // An empty sequence is not treated as 0: the two copies stay without one and do not become 1 and
  // 2. They also lose the day, while the source row still has 'TER'.
  EXPECT_EQ(Conta("SEQUENCIA_ABATE IS NULL AND DIA IS NULL"), 2);
  EXPECT_EQ(Conta("DIA = 'TER'"), 1);
}

TEST_F(Rastreabilidade, DialogoDeProdutoAcabadoMostraSoODocumentoEAsDatas) {
  Ordem(1, "UTILIZA_RASTREABILIDADE_ABATE = 1, TIPO_RASTREABILIDADE = 'P'");
  Rastreado(1, 1, "M", "SEQUENCIA_ABATE = NULL, LOTE = 'L1'");
  // The expectations inside the callback run just when the dialog opens. Without this flag the
  // test would pass if the button did nothing.
  bool visto = false;
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheRastreabilidadeAbate", [&](ui::Form& f) {
      visto = true;
      auto& dlg = static_cast<DialogoRastreabilidade&>(f);
      EXPECT_TRUE(dlg.pnlRastreabProduto->Visible());
      EXPECT_FALSE(dlg.pnlRastreabAbate->Visible());
      EXPECT_FALSE(dlg.pnlTop->Visible());
      EXPECT_FALSE(dlg.Pnl_GeraCopias->Visible());
      EXPECT_EQ(dlg.Height(), 592 - 189);  // 12 pixels taller than for slaughter
      // The same label serves both kinds of order, so its caption has to change with the type. A
      // finished product has a production date where slaughter has a slaughter date.
      EXPECT_EQ(dlg.lblDataAbate->Caption(), "Data Produção");
    });
    ui::user::Click(*d.Btn_ModificaRasteabilidade);
  });
  EXPECT_TRUE(visto);
}

TEST_F(Rastreabilidade, FalhaNaSegundaCopiaNaoDeixaCopiaEMantemALinhaGravada) {
  Ordem(1, kAbate);
  int insercoes = 0;
  // An empty string lets the statement through and any other text becomes its error. The match is
  // on an insert whose column list begins with the key, the order and the SIF, so other statements
  // on the table are neither counted nor failed, and the second one that matches is refused.
  fx.Server().InjectFault([&](const oradb::StatementProbe& p) -> std::string {
    const std::string sql(p.sql);
    if (sql.find("INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, SIF") ==
        std::string::npos)
      return {};
    return ++insercoes == 2 ? "ORA-01653: falha injetada" : std::string();
  });
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheRastreabilidadeAbate", [&](ui::Form& f) {
      auto& dlg = static_cast<DialogoRastreabilidade&>(f);
      PreencheComCopias(dlg, "3");
      EXPECT_THROW(dlg.B_GravaClick(dlg.B_Grava), core::Exception);
    });
    ui::user::Click(*d.Btn_AdicionaRastreabilidade);
  });
  // Two attempts mean that the third copy was not tried after the failure. The first copy did go
  // in, yet one row remains: the copies are undone together, while the row typed in the dialog,
  // saved before them with sequence 1, is kept.
  EXPECT_EQ(insercoes, 2);
  EXPECT_EQ(Conta("1 = 1"), 1);
  EXPECT_EQ(Conta("SEQUENCIA_ABATE = 1 AND ORIGEM = 'M'"), 1);
}

// A stop asked while the row dialog is open (its copies saved): the guard
// after the dialog reopens nothing (the list's query, cancelled, would fail)
// and lets nothing out; the dialog is freed all the same.
TEST_F(Rastreabilidade, UmaParadaDuranteODialogoNaoReabreAListaNemFalha) {
  Ordem(1, kAbate);
  // The stop request is seen by the whole process. This guard lifts it when the test ends in any
  // way, including an early return from an ASSERT, so that later tests do not run under it.
  struct SemParada {
    ~SemParada() { core::RequestStop(0); }
  } semParada;
  int releituras = 0;
  fx.Server().InjectFault([&](const oradb::StatementProbe& p) -> std::string {
    // Statements pass until a stop is requested. From then on any statement that names the traced
    // table is counted and fails as a cancelled query would, which makes an attempt to reopen the
    // list visible in the counter.
    if (core::StopRequested() == 0 || std::string(p.sql).find("KAVRO_PCP.RECEPCAO_ITEM_RASTREADO") == std::string::npos)
      return {};
    ++releituras;
    return "ORA-01013: user requested cancel of current operation";
  });
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheRastreabilidadeAbate", [&](ui::Form& f) {
      auto& dlg = static_cast<DialogoRastreabilidade&>(f);
      PreencheComCopias(dlg, "2");
      // The save comes before the stop, so the row and its two copies are already in the table.
      // That is why three rows are expected at the end, even though the list is not read again.
      ui::user::Click(*dlg.B_Grava);
      core::RequestStop(SIGTERM);
    });
    d.Btn_AdicionaRastreabilidadeClick(d.Btn_AdicionaRastreabilidade);
    EXPECT_EQ(releituras, 0);
    EXPECT_FALSE(d.Q_RastreabilidadeAbate->Active());
    EXPECT_EQ(F_OrdemRecebimentoDetalheRastreabilidadeAbate, nullptr);
    // The request is withdrawn while the form is still open. Closing the form and the count that
    // follows then run as usual, since the injected fault lets statements pass again.
    core::RequestStop(0);
  });
  EXPECT_EQ(Conta("1 = 1"), 3);
}

TEST_F(Rastreabilidade, SemHabilitacaoNaoAbreODialogoNemDeixaLinha) {
  Ordem(1, "UTILIZA_RASTREABILIDADE_ABATE = 1, TIPO_RASTREABILIDADE = 'A'");
  NaOrdem(1, [&](Detalhe& d) {
    // The order has no Habilitação, and the button must find that out before it starts a row. The
    // query is still in browse and empty afterwards, and the list of modal forms shows that the
    // dialog was not opened at all.
    EXPECT_THROW(d.Btn_AdicionaRastreabilidadeClick(d.Btn_AdicionaRastreabilidade), core::EAbort);
    EXPECT_EQ(Textos(), std::vector<std::string>{"O campo Habilitação é obrigatório. Por favor, verifique!"});
    EXPECT_EQ(d.Q_RastreabilidadeAbate->State(), data::dsBrowse);
    EXPECT_TRUE(d.Q_RastreabilidadeAbate->IsEmpty());
    EXPECT_EQ(F_OrdemRecebimentoDetalheRastreabilidadeAbate, nullptr);
  });
  EXPECT_EQ(ui_.ModalForms(), std::vector<std::string>{"F_OrdemRecebimentoDetalhe"});
}

TEST_F(Rastreabilidade, F3NoDialogoPesquisaEPreencheOGrupoDoCampo) {
  Ordem(1, kAbate);
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheRastreabilidadeAbate", [&](ui::Form& f) {
      auto& dlg = static_cast<DialogoRastreabilidade&>(f);
      data::Query& q = *d.Q_RastreabilidadeAbate;
      std::vector<std::string> oferecidos;
      // F3 in edit; the lookup lists its rows and, when escolhe, takes the first.
      auto f3 = [&](ui::Control& edit, bool escolhe) {
        // The names are collected afresh for each search, and the handler is registered just
        // before the key is pressed because the lookup opens during that key press. With escolhe
        // false the handler returns without pressing OK, which counts as giving up the search.
        oferecidos.clear();
        ui_.OnModal("F_PesquisaGlobal5", [&oferecidos, escolhe](ui::Form& g) {
          auto& p = static_cast<TF_PesquisaGlobal5&>(g);
          for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            oferecidos.push_back(p.Query->Fields()[0].AsString());
          // Reading the rows leaves the cursor past the last one. OK takes the current row, so the
          // cursor must go back to the first before it is pressed.
          p.Query->First();
          if (escolhe) ui::user::Click(*p.B_OK);
        });
        ui::user::Key(edit, ui::VK_F3);
      };
      f3(*dlg.DBEdt_CodigoProduto, true);
      EXPECT_EQ(oferecidos, std::vector<std::string>{"Meia carcaça"});  // slaughter: carcass sides only
      EXPECT_EQ(q.FieldByName("CODIGO_PRODUTO").AsString(), "11");
      EXPECT_EQ(q.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 1);
      EXPECT_EQ(q.FieldByName("UNIDADE").AsString(), "KG");
      f3(*dlg.DBEdt_Especie, true);  // the first by description: "Boi"
      // The key and the sex arrive together with the species. A search fills the whole group of
      // fields that hangs on the edit, just as typing the code does.
      EXPECT_EQ(q.FieldByName("ID_ESPECIE").AsInteger(), 1);
      EXPECT_EQ(q.FieldByName("SEXO").AsString(), "M");
      EXPECT_EQ(q.FieldByName("SEXO_DESCRICAO").AsString(), "MACHO");
      f3(*dlg.DBEdt_Raca, true);
      EXPECT_EQ(q.FieldByName("DESCRICAO_RACA").AsString(), "Nelore");
      EXPECT_EQ(q.FieldByName("ID_RACA").AsInteger(), 1);
      f3(*dlg.DBEdt_Idade, false);  // cancelled: nothing changes
      EXPECT_EQ(oferecidos, std::vector<std::string>{"Até 24 meses"});
      EXPECT_TRUE(q.FieldByName("ID_IDADE").IsNull());
      ui_.Answer(ui::mrNo);  // closing: the new row is given up
    });
    ui::user::Click(*d.Btn_AdicionaRastreabilidade);
  });
  EXPECT_EQ(Conta("1 = 1"), 0);
}

TEST_F(Rastreabilidade, ProdutoDesconhecidoAvisaELimpaEASalvaRecusa) {
  Ordem(1, kAbate);
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheRastreabilidadeAbate", [&](ui::Form& f) {
      auto& dlg = static_cast<DialogoRastreabilidade&>(f);
      // Code 12 exists in the register, but it is not a carcass side, so for a slaughter order it
      // counts as not found. The product is cleared, and the save is then refused for lack of one.
      // The three texts at the end come in exactly that order, the last being the question on
      // closing.
      ui::user::Enter(*dlg.DBEdt_CodigoProduto, "12");  // not a carcass side
      ui::user::Enter(*dlg.DBEdt_Especie, "1");
      ui::user::Click(*dlg.B_Grava);
      EXPECT_EQ(d.Q_RastreabilidadeAbate->State(), data::dsInsert);
      ui_.Answer(ui::mrNo);  // closing: the change is given up
    });
    ui::user::Click(*d.Btn_AdicionaRastreabilidade);
  });
  EXPECT_EQ(Textos(), (std::vector<std::string>{"Produto Não Localizado ou não Cadastrado!",
                                                "O campo Produto é obrigatório. Por favor, verifique!",
                                                "Dados alterados. Deseja gravar o registro?"}));
  EXPECT_EQ(Conta("1 = 1"), 0);
}

// --- Spreadsheet import -----------------------------------------------------------------------------------------

const std::vector<std::string> kCabecalhos = {"SEQUENCIA", "BANDA", "PRODUTO", "SIF", "DATA ABATE", "Espécie",
                                              "IDADE", "PH", "Raça", "SEXO", "DIA", "Maturação",
                                              "Desclassificação Manual"};

//! The sheet of tests/receiving/data/rastreados.xls, cell by cell: "" empty,
//! "#x" a number, "@yyyy-mm-dd[ hh:mm]" a date, anything else a text.
const std::vector<std::vector<std::string>> kLinhasFixture = {
    {"#1", "#1", "#11", "", "@2026-12-14", "Boi", "Até 24 meses", "#5.8", "Nelore", "m", "SEG", "#3", "Hematoma"},
    {"#2", "#2", "11", "#1234", "", "", "", "", "", "F", "", "", ""},
    {"#3", "", "#11", "", "@2026-12-15 06:30", "vaca", "", "#6.25", "", "", "TER", "", ""},
};

//! The texts a spreadsheet program gives for kLinhasFixture.
const std::vector<std::vector<std::string>> kTextosFixture = {
    {"1", "1", "11", "", "14/12/2026", "Boi", "Até 24 meses", "5,8", "Nelore", "m", "SEG", "3", "Hematoma"},
    {"2", "2", "11", "1234", "", "", "", "", "", "F", "", "", ""},
    {"3", "", "11", "", "15/12/2026 06:30:00", "vaca", "", "6,25", "", "", "TER", "", ""},
};

// The folder name joins the process number and the test name, so tests running at the same time in
// separate processes do not write over each other's files. Repeated calls within one test give the
// same folder, because creating one that exists is not an error.
std::string Pasta() {
  const auto p = std::filesystem::temp_directory_path() /
                 ("rastreados_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(p);
  return p.string();
}

using escritor_xlsx::Comprime;
using escritor_xlsx::LeParte;
using escritor_xlsx::SubstituiParte;
using escritor_xlsx::Vezes;

//! Writes cabecalhos and linhas (coded as kLinhasFixture) as an XLSX file;
//! with data1904 its serial dates count from 1904, as a workbook saved in
//! that date system stores them.
void EscreveXlsx(const std::string& caminho, const std::vector<std::string>& cabecalhos,
                 const std::vector<std::vector<std::string>>& linhas, bool data1904 = false,
                 bool graficoAntes = false) {
  lxw_workbook* livro = workbook_new(caminho.c_str());
  // A chart tab first, drawing the sequences of the data tab.
  lxw_chartsheet* aba = graficoAntes ? workbook_add_chartsheet(livro, "Grafico") : nullptr;
  lxw_worksheet* folha = workbook_add_worksheet(livro, "Rastreados");
  if (aba != nullptr) {
    lxw_chart* grafico = workbook_add_chart(livro, LXW_CHART_COLUMN);
    // The series covers A2 to A4, the three data rows below the header. The chart tab is added
    // before the worksheet, so it comes first in the workbook.
    chart_add_series(grafico, nullptr, "=Rastreados!$A$2:$A$4");
    chartsheet_set_chart(aba, grafico);
  }
  lxw_format* data = workbook_add_format(livro);
  format_set_num_format(data, "dd/mm/yyyy");
  lxw_format* dataHora = workbook_add_format(livro);
  format_set_num_format(dataHora, "dd/mm/yyyy hh:mm");
  for (size_t c = 0; c < cabecalhos.size(); ++c)
    worksheet_write_string(folha, 0, static_cast<lxw_col_t>(c), cabecalhos[c].c_str(), nullptr);
  for (size_t l = 0; l < linhas.size(); ++l) {
    for (size_t c = 0; c < linhas[l].size(); ++c) {
      const std::string& v = linhas[l][c];
      const auto row = static_cast<lxw_row_t>(l + 1);
      const auto col = static_cast<lxw_col_t>(c);
      // An empty string writes no cell at all, which is different from a cell with an empty text.
      // The number of cells in the file depends on it, and the tests of the cell limit count on
      // that number.
      if (v.empty()) continue;
      if (v[0] == '#') {
        worksheet_write_number(folha, row, col, std::stod(v.substr(1)), nullptr);
      } else if (v[0] == '@') {
        lxw_datetime dt = {};
        // A date without a time fills three of the five fields, and the hour and minute keep the
        // zeros they were initialised with.
        std::sscanf(v.c_str() + 1, "%d-%d-%d %d:%d", &dt.year, &dt.month, &dt.day, &dt.hour, &dt.min);
        // "@2026-12-14" has 11 characters and "@2026-12-15 06:30" has 17, so anything longer than
        // 11 carries a time and gets the format that shows it.
        lxw_format* formato = v.size() > 11 ? dataHora : data;
        if (data1904)
          worksheet_write_number(folha, row, col, lxw_datetime_to_excel_date_epoch(&dt, LXW_EPOCH_1904),
                                 formato);
        else
          worksheet_write_datetime(folha, row, col, &dt, formato);
      } else {
        worksheet_write_string(folha, row, col, v.c_str(), nullptr);
      }
    }
  }
  ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
  // The serial numbers were already written for 1904, but the workbook must also say so. The
  // attribute is inserted right after "<workbookPr", which is 11 characters long; without it the
  // same serials would be read as 1900 dates, 1462 days too early.
  if (data1904) {
    std::string xml = LeParte(caminho, "xl/workbook.xml");
    const size_t i = xml.find("<workbookPr");
    ASSERT_NE(i, std::string::npos);
    xml.insert(i + 11, " date1904=\"1\"");
    SubstituiParte(caminho, "xl/workbook.xml", Comprime(xml));
  }
}

// The path is built from the source directory given at compile time, so the tests can be run from
// any working directory.
std::string Fixture() { return std::string(PROJECT_SOURCE_DIR) + "/tests/receiving/data/rastreados.xls"; }

class ImportaRastreados : public Rastreabilidade {
 protected:
  //! The button's import of arquivo, answering Yes to the import and, when sobrepoe, to the overwrite.
  void Importa(Detalhe& d, const std::string& arquivo, bool sobrepoe) {
    // The answers are queued in the order the import asks for them: the confirmation, the file,
    // then the overwrite when the order already has rows. The handler is then called directly, so
    // the exceptions of a failed import reach the calling test.
    ui_.Answer(ui::mrYes);
    ui_.File(arquivo);
    if (sobrepoe) ui_.Answer(ui::mrYes);
    d.Btn_ImportaExcelClick(d.Btn_ImportaExcel);
  }
  //! The order's traced rows, one line each, in sequence order.
  std::vector<std::string> Linhas(int ordem) {
    std::vector<std::string> r;
    // A null joined with || gives an empty text, so a missing value shows as nothing between two
    // bars and the columns keep their places. In "3||1|77|..." the band is missing. Numbers come
    // out with a decimal comma, as in 5,8.
    const oradb::Result res = fx.Exec(
        "SELECT SEQUENCIA_ABATE || '|' || BANDA || '|' || SEQUENCIAL_PRODUTO || '|' || SIF || '|' || "
        "TO_CHAR(DATA_ABATE, 'DD/MM/YYYY HH24:MI') || '|' || ID_ESPECIE || '|' || ID_IDADE || '|' || VALOR_PH || "
        "'|' || ID_RACA || '|' || SEXO || '|' || DIA || '|' || MATURACAO_SANITARIA || '|' || "
        "MOTIVO_DESCLASSIFICACAO || '|' || ORIGEM || '|' || RESULTADO_CLASSIFICACAO L "
        "FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = :1 ORDER BY SEQUENCIA_ABATE",
        {{"1", core::Variant(ordem)}});
    for (const auto& linha : res.rows) r.push_back(linha[0].AsString());
    return r;
  }
};

TEST_F(ImportaRastreados, XlsEXlsxDaoOsMesmosTextosDeCelula) {
  const std::string xlsx = Pasta() + "/rastreados.xlsx";
  EscreveXlsx(xlsx, kCabecalhos, kLinhasFixture);
  EXPECT_EQ(planilha::DetectaFormato(Fixture()), planilha::Formato::Xls);
  EXPECT_EQ(planilha::DetectaFormato(xlsx), planilha::Formato::Xlsx);
  for (const std::string& arquivo : {Fixture(), xlsx}) {
    SCOPED_TRACE(arquivo);
    const planilha::Planilha p = planilha::Planilha::Abre(arquivo);
    // One header row and three data rows. The reader counts rows and columns from 1, while the
    // vectors start at 0, which is why data row 2 of the sheet is entry 0 of kTextosFixture.
    ASSERT_EQ(p.UltimaLinha(), 4);
    for (int c = 1; c <= 13; ++c) EXPECT_EQ(p.Celula(1, c), kCabecalhos[c - 1]);
    for (int l = 2; l <= 4; ++l)
      for (int c = 1; c <= 13; ++c)
        EXPECT_EQ(p.Celula(l, c), kTextosFixture[l - 2][c - 1]) << "row " << l << " column " << c;
  }
}

TEST_F(ImportaRastreados, FormatosEmbutidosDeDataMostramADataEOsDeNumeroONumero) {
  // One value, 05/03/2026 13:30, under each built-in number format.
  struct Caso {
    // The number of a built-in format decides whether a value is a date; no format text is stored
    // for it. Formats that show just a time still give the full date and time, and the numeric
    // ones give the number with all its decimals instead of the rounded form a sheet would
    // display.
    uint8_t formato;
    const char* texto;
  };
  const Caso casos[] = {
      {14, "05/03/2026 13:30:00"}, {15, "05/03/2026 13:30:00"}, {16, "05/03/2026 13:30:00"},
      {17, "05/03/2026 13:30:00"}, {18, "05/03/2026 13:30:00"}, {19, "05/03/2026 13:30:00"},
      {20, "05/03/2026 13:30:00"}, {21, "05/03/2026 13:30:00"}, {22, "05/03/2026 13:30:00"},
      {45, "05/03/2026 13:30:00"}, {46, "05/03/2026 13:30:00"}, {47, "05/03/2026 13:30:00"},
      {0, "46086,5625"},           {2, "46086,5625"},           {10, "46086,5625"},
      {11, "46086,5625"},          {13, "46086,5625"},          {37, "46086,5625"},
      {44, "46086,5625"},          {48, "46086,5625"},          {49, "46086,5625"},
  };
  const std::string xlsx = Pasta() + "/formatos.xlsx";
  lxw_workbook* livro = workbook_new(xlsx.c_str());
  lxw_worksheet* folha = workbook_add_worksheet(livro, "Formatos");
  for (size_t i = 0; i < std::size(casos); ++i) {
    lxw_format* f = workbook_add_format(livro);
    format_set_num_format_index(f, casos[i].formato);
    // 0.5625 of a day is 13.5 hours, which makes the 13:30 of the expected text. All cells hold
    // this same value, so any difference in the result comes from the format.
    worksheet_write_number(folha, static_cast<lxw_row_t>(i), 0, 46086.5625, f);
  }
  ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
  const planilha::Planilha p = planilha::Planilha::Abre(xlsx);
  for (size_t i = 0; i < std::size(casos); ++i)
    EXPECT_EQ(p.Celula(static_cast<int>(i) + 1, 1), casos[i].texto) << "format " << int{casos[i].formato};
}

TEST_F(ImportaRastreados, DatasDoSistema1904EDo1900DaoAsMesmasDatasDeAbate) {
  // The same shown dates saved in either date system, and as XLS.
  const std::string x1904 = Pasta() + "/r1904.xlsx", x1900 = Pasta() + "/r1900.xlsx";
  EscreveXlsx(x1904, kCabecalhos, kLinhasFixture, true);
  EscreveXlsx(x1900, kCabecalhos, kLinhasFixture);
  // This confirms that the file really declares the 1904 system. Otherwise both files could be
  // 1900 workbooks and the comparison would prove nothing.
  ASSERT_NE(LeParte(x1904, "xl/workbook.xml").find("date1904=\"1\""), std::string::npos);
  // Row 2 has no date in the file and takes that of row 1. Each file goes into an order of its
  // own, so that the three imports do not ask to overwrite one another.
  const std::vector<std::string> datas = {"1|14/12/2026 00:00", "2|14/12/2026 00:00", "3|15/12/2026 06:30"};
  int ordem = 0;
  for (const std::string& arquivo : {x1904, x1900, Fixture()}) {
    SCOPED_TRACE(arquivo);
    ++ordem;
    Ordem(ordem, kAbate);
    NaOrdem(ordem, [&](Detalhe& d) { Importa(d, arquivo, false); });
    std::vector<std::string> lidas;
    for (const auto& linha :
         fx.Exec("SELECT SEQUENCIA_ABATE || '|' || TO_CHAR(DATA_ABATE, 'DD/MM/YYYY HH24:MI') "
                 "FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = :1 "
                 "ORDER BY SEQUENCIA_ABATE",
                 {{"1", core::Variant(ordem)}})
             .rows)
      lidas.push_back(linha[0].AsString());
    EXPECT_EQ(lidas, datas);
  }
}

TEST_F(ImportaRastreados, ImportaTodasAsLinhasComOsValoresDaLinhaAnteriorECarimbaOArquivo) {
  const std::string xlsx = Pasta() + "/rastreados.xlsx";
  EscreveXlsx(xlsx, kCabecalhos, kLinhasFixture);
  // An empty date, species, age, race, day or reason takes the value of the row above: row 2 gets
  // 14/12/2026, species 1 and SEG from row 1. Band, PH and maturation stay empty. An empty SIF
  // becomes 77 and not the 1234 of row 2. Names match in any case of plain letters, as "vaca"
  // gives species 2.
  const std::vector<std::string> esperado = {
      "1|1|1|77|14/12/2026 00:00|1|1|5,8|1|M|SEG|3|HEM|I|",
      "2|2|1|1234|14/12/2026 00:00|1|1||1|F|SEG||HEM|I|",
      "3||1|77|15/12/2026 06:30|2|1|6,25|1|F|TER||HEM|I|",
  };
  int ordem = 0;
  for (const std::string& arquivo : {Fixture(), xlsx}) {
    SCOPED_TRACE(arquivo);
    ++ordem;
    Ordem(ordem, kAbate);
    NaOrdem(ordem, [&](Detalhe& d) {
      Importa(d, arquivo, false);
      EXPECT_EQ(d.Q_RastreabilidadeAbate->RecordCount(), 3);
      EXPECT_FALSE(d.Btn_AdicionaRastreabilidade->Enabled());  // an imported order takes no manual row
    });
    EXPECT_EQ(Linhas(ordem), esperado);
    const oradb::Result carimbo = fx.Exec(
        "SELECT ARQUIVO_RASTREADOS, USUARIO_IMPORTACAO_RASTREADOS, DATA_IMPORTACAO_RASTREADOS "
        "FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = :1",
        {{"1", core::Variant(ordem)}});
    // The order keeps the imported file itself, so the column is compared with the file byte by
    // byte. Binary mode keeps the read from altering anything; the user and the time of the import
    // must be filled in as well.
    std::ifstream f(arquivo, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(carimbo.rows[0][0].AsString(), bytes);
    EXPECT_FALSE(carimbo.rows[0][1].AsString().empty());
    EXPECT_FALSE(carimbo.rows[0][2].IsClear());
  }
}

TEST_F(ImportaRastreados, CabecalhoForaDoPadraoRecusaSemTocarEmNada) {
  struct Caso {
    const char* nome;
    std::string sexto;  // the sixth header
    bool aceito;
  };
  // Headers match without regard to case for the unaccented letters alone: "eSPéCIE" passes
  // because its é is the same as in the model, and "ESPÉCIE" fails because É is another character.
  // Blanks are not trimmed.
  const Caso casos[] = {
      {"trailing blank", "Espécie ", false},
      {"capital accented E", "ESPÉCIE", false},
      {"other case of unaccented letters", "eSPéCIE", true},
  };
  const std::string xlsx = Pasta() + "/cabecalho.xlsx";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    Ordem(1, kAbate);
    // This earlier imported row shows what a refusal leaves alone. It is still there after a
    // refused file, while an accepted one replaces it and leaves the three rows of the sheet.
    Rastreado(1, 50, "I");
    std::vector<std::string> cabecalhos = kCabecalhos;
    cabecalhos[5] = c.sexto;
    EscreveXlsx(xlsx, cabecalhos, kLinhasFixture);
    ui_.ClearRecords();
    NaOrdem(1, [&](Detalhe& d) {
      if (c.aceito) {
        Importa(d, xlsx, true);
      } else {
        EXPECT_THROW(Importa(d, xlsx, true), core::EAbort);
        EXPECT_EQ(ui_.Messages().back().text, "Arquivo \"" + xlsx + "\" está fora do padrão, verifique as colunas.");
      }
    });
    EXPECT_EQ(Conta("SEQUENCIA_ABATE = 50"), c.aceito ? 0 : 1);
    EXPECT_EQ(Conta("1 = 1"), c.aceito ? 3 : 1);
    EXPECT_EQ(fx.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ARQUIVO_RASTREADOS IS NOT NULL")
                  .AsInteger(),
              c.aceito ? 1 : 0);
  }
}

TEST_F(ImportaRastreados, LinhaComFalhaNaoImportaNadaEMantemAImportacaoAnterior) {
  struct Caso {
    const char* nome;
    int coluna;           // the cell of the third data row changed
    std::string valor;
    std::string causa;
  };
  const Caso casos[] = {
      {"unknown product", 3, "999", "Produto 999 inválido ou não cadastrado no Vostrale"},
      {"repeated sequence", 1, "#2", "Campo sequencial 2 não pode ser repetido, linha do arquivo número: 4"},
      {"band 3", 2, "#3", "Banda inválida, linha do arquivo número: 4"},
      {"unknown race", 9, "Angus", "Raça Angus inválida ou não cadastrada no Vostrale"},
      {"sex X", 10, "x", "Sexo inválido, deve ser F ou M"},
      {"no sequence", 1, "", "Campo Obrigatório, informe a sequência, linha do arquivo número: 4"},
      {"reason not found", 13, "Contusão", "Desclassificação Contusão inválida ou não cadastrada no Vostrale"},
  };
  const std::string xlsx = Pasta() + "/falha.xlsx";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    Ordem(1, kAbate);
    Rastreado(1, 50, "I");
    auto linhas = kLinhasFixture;
    linhas[2][static_cast<size_t>(c.coluna - 1)] = c.valor;
    EscreveXlsx(xlsx, kCabecalhos, linhas);
    NaOrdem(1, [&](Detalhe& d) {
      try {
        // The overwrite is confirmed here, and yet the earlier row must survive. Removing the old
        // rows and bringing in the new ones therefore have to succeed or fail as one, and no stamp
        // may be left by the failed attempt.
        Importa(d, xlsx, true);
        ADD_FAILURE() << "imported";
      } catch (const core::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Falha ao realizar a Importação dos Itens Rastreados.\rErro: " + c.causa);
      }
      EXPECT_EQ(d.Q_RastreabilidadeAbate->RecordCount(), 1);
    });
    EXPECT_EQ(Linhas(1).size(), 1u);
    EXPECT_EQ(Conta("SEQUENCIA_ABATE = 50 AND ORIGEM = 'I'"), 1);
    EXPECT_EQ(fx.Scalar("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ARQUIVO_RASTREADOS IS NOT NULL")
                  .AsInteger(),
              0);
  }
}

TEST_F(ImportaRastreados, CadaImportacaoComecaSemValoresAnteriores) {
  const std::string primeira = Pasta() + "/primeira.xlsx", segunda = Pasta() + "/segunda.xlsx";
  EscreveXlsx(primeira, kCabecalhos, kLinhasFixture);
  // One row with just a sequence, a band and a product. It has no row above it, so its other
  // columns must stay empty apart from the SIF; values left over from the last row of the first
  // import would show up in the expected string.
  EscreveXlsx(segunda, kCabecalhos, {{"#7", "#1", "#11", "", "", "", "", "", "", "", "", "", ""}});
  Ordem(1, kAbate);
  Ordem(2, kAbate);
  // A manual row with a sequence of the file does not block it: only imported sequences repeat.
  Rastreado(9, 2, "M");
  NaOrdem(1, [&](Detalhe& d) { Importa(d, primeira, false); });
  NaOrdem(2, [&](Detalhe& d) { Importa(d, segunda, false); });
  // The manual row and the imported row share sequence 2 in order 1, and both remain.
  EXPECT_EQ(Conta("ID_RECEPCAO_PRODUTO = 1 AND SEQUENCIA_ABATE = 2"), 2);
  EXPECT_EQ(Linhas(2), std::vector<std::string>{"7|1|1|77||||||||||I|"});
}

TEST_F(ImportaRastreados, ArquivoQueNaoEPlanilhaESemSeqBandaNaoImportam) {
  const std::string texto = Pasta() + "/rastreados.xls";
  // The name ends in .xls but the content is plain text with semicolons, so the extension alone
  // must not make it a spreadsheet. Two messages are expected: the question that starts the import
  // and the warning.
  std::ofstream(texto) << "SEQUENCIA;BANDA\n1;1\n";
  Ordem(1, kAbate);
  Ordem(2, "UTILIZA_RASTREABILIDADE_ABATE = 1, TIPO_RASTREABILIDADE = 'A', ID_DESTINO_ABATE = 1");
  NaOrdem(1, [&](Detalhe& d) {
    Importa(d, texto, false);
    ASSERT_EQ(ui_.Messages().size(), 2u);
    EXPECT_EQ(ui_.Messages()[1].text,
              "Não existe nenhum Software necessário para importar a Planilha!\nVerifique a instalação do "
              "Microsoft Office ou OpenOffice");
    EXPECT_EQ(ui_.Messages()[1].caption, ".:: Advertência ::.");
  });
  NaOrdem(2, [&](Detalhe& d) {
    // No answers are queued for this order. The missing Seq/Banda has to be noticed before the
    // import asks for confirmation or a file.
    EXPECT_THROW(d.Btn_ImportaExcelClick(d.Btn_ImportaExcel), core::EAbort);
    EXPECT_EQ(ui_.Messages().back().text,
              "O campo Identificar peça por Seq/Banda deve estar marcado. Por favor, verifique!");
  });
  EXPECT_EQ(Conta("1 = 1"), 0);
}

// A path the reader cannot read by its bytes reaches the reader, which
// tells why in its own words; the box about missing spreadsheet software is
// for a file that is not a spreadsheet.
TEST_F(ImportaRastreados, CaminhoSemBytesParaLerDizACausaDoLeitor) {
  const std::string vazio = Pasta() + "/vazio.xlsx", pasta = Pasta() + "/uma-pasta.xls",
                    ausente = Pasta() + "/nao-existe.xls";
  std::ofstream(vazio).close();
  std::filesystem::create_directories(pasta);
  // The three paths have nothing in common with a damaged spreadsheet: one does not exist, one has
  // no bytes and one is a folder with a file-like name. Each needs its own cause in the message,
  // and none may produce the box about missing software.
  const struct Caso {
    std::string arquivo;
    const char* causa;
  } casos[] = {{ausente, "o arquivo não existe"},
               {vazio, "o arquivo está vazio"},
               {pasta, "o caminho é de uma pasta, não de um arquivo"}};
  Ordem(1, kAbate);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    NaOrdem(1, [&](Detalhe& d) {
      try {
        Importa(d, c.arquivo, false);
        ADD_FAILURE() << "not refused";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível ler a planilha \"" + c.arquivo + "\": " + c.causa);
      }
      for (const auto& m : ui_.Messages()) EXPECT_EQ(m.text.find("Não existe nenhum Software"), std::string::npos);
    });
  }
  EXPECT_EQ(Conta("1 = 1"), 0);
}

TEST_F(ImportaRastreados, LayoutMostraOsTextosFixos) {
  Ordem(1, kAbate);
  NaOrdem(1, [&](Detalhe& d) {
    std::string pagina;
    int paginas = 0;
    ui_.OnModal("F_Preview", [&](ui::Form& f) {
      auto& p = static_cast<TF_Preview&>(f);
      // The page count and the text are copied while the preview is open. The form is freed when
      // it closes, as the null F_Preview below shows, so nothing can be read from it after the
      // click.
      paginas = p.ppViewer1->PageCount();
      pagina = p.ppViewer1->PageText();
    });
    ui::user::Click(*d.Btn_Layout);
    EXPECT_EQ(paginas, 1);
    for (const char* texto :
         {"Layout Importação Itens Rastreados", "Informações gerais sobre o arquivo",
          "O arquivo deverá ser uma Planinha Excel e possuir Dados dos Itens Rastreados",
          "também será utilizado como chave de busca.", "Estrutura", "Restrição", "Deverá iniciar do 1, sequencial e não",
          "poderá ser repetido", "Obrigatório", "Data do Abate (dd/mm/yyyy)", "Alfa-Numérico(1)",
          "Descrição da Raça (mesmo existente no Cadastro de Raça)", "Desclassificação",
          "Descrição do Motivo Desclassificação", "(mesmo existente no Cadastro)"})
      EXPECT_NE(pagina.find(texto), std::string::npos) << texto << "\n" << pagina;
    EXPECT_EQ(F_Preview, nullptr);
  });
  EXPECT_EQ(ui_.ModalForms(), (std::vector<std::string>{"F_OrdemRecebimentoDetalhe", "F_Preview"}));
}

// --- Hostile spreadsheets ---------------------------------------------------------------------------------------

// AddressSanitizer reserves terabytes of address space: there a bound on it
// would stop everything, so its build imports without one.
#if defined(__SANITIZE_ADDRESS__)
#define RASTREADOS_LEITURA_SEM_LIMITE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// One compiler announces the sanitizer through a macro and another through __has_feature. The test
// for the second is nested because a compiler without __has_feature could not parse the call in
// the same condition.
#define RASTREADOS_LEITURA_SEM_LIMITE 1
#endif
#endif

//! Bounds the address space of this process to what it uses plus 256 MB
//! while it lives (the soft limit; the hard one stays, so it is restored).
class MemoriaLimitada {
 public:
  MemoriaLimitada() {
    getrlimit(RLIMIT_AS, &antes_);
#ifndef RASTREADOS_LEITURA_SEM_LIMITE
    rlim_t usado = 0;  // kB
    std::ifstream status("/proc/self/status");
    // VmSize is given in kB after the 7 characters "VmSize:", and the conversion skips the blanks
    // before the number. Measuring at this point means that what the process already holds is not
    // charged to the code under the limit.
    for (std::string linha; std::getline(status, linha);)
      if (linha.rfind("VmSize:", 0) == 0) usado = std::strtoull(linha.c_str() + 7, nullptr, 10);
    rlimit r = antes_;
    // A soft limit may not exceed the hard one, hence the minimum. An allocation past the bound
    // fails, and the tests notice because the message they catch is then not the reader's own.
    r.rlim_cur = std::min<rlim_t>(usado * 1024 + (rlim_t{256} << 20), antes_.rlim_max);
    EXPECT_EQ(setrlimit(RLIMIT_AS, &r), 0);
#endif
  }
  // The former limit returns when the scope ends, also when an exception leaves it. Copying is
  // ruled out below because a second object would restore the limit while the first still counts
  // on it.
  ~MemoriaLimitada() { setrlimit(RLIMIT_AS, &antes_); }
  MemoriaLimitada(const MemoriaLimitada&) = delete;
  MemoriaLimitada& operator=(const MemoriaLimitada&) = delete;

 private:
  rlimit antes_{};
};

//! The setting of the most cells a spreadsheet may hold, given to this process.
class CelulasEnv : public core::EnvWrapper {
 public:
  explicit CelulasEnv(std::string celulas)
      : core::EnvWrapper(core::CurrentEnv()), celulas_(std::move(celulas)) {}
  // One name is answered here and the rest go to the environment that was current when the object
  // was built. The object must outlive the ScopedEnv that installs it.
  std::optional<std::string> GetEnv(const std::string& name) override {
    if (name == "PATCHES_SHEET_MAX_CELLS") return celulas_;
    return core::EnvWrapper::GetEnv(name);
  }

 private:
  std::string celulas_;
};

const char* const kFolha = "xl/worksheets/sheet1.xml";
const char* const kInicioFolha =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const char* const kFimFolha = "</sheetData></worksheet>";

//! The sheet of xlsx with antes replaced by depois (the first time it occurs).
void TrocaNaFolha(const std::string& xlsx, const std::string& antes, const std::string& depois) {
  std::string xml = LeParte(xlsx, kFolha);
  // The text must be found, or the file would stay good and the case would test nothing. The
  // ASSERT ends this helper alone; the case then fails again when the import goes through.
  const size_t i = xml.find(antes);
  ASSERT_NE(i, std::string::npos) << antes;
  xml.replace(i, antes.size(), depois);
  SubstituiParte(xlsx, kFolha, Comprime(xml));
}

TEST_F(ImportaRastreados, PlanilhaHostilERecusadaSemGravarNadaEComPoucaMemoria) {
  struct Caso {
    const char* nome;
    std::function<void(const std::string& xlsx)> estraga;  // applied to a good file
    std::string causa;
    const char* celulas = nullptr;  // the setting, when given
  };
  // One megabyte of blanks. Written 1024 times it makes a sheet of 1 GB that compresses to very
  // little, so the size of the file says nothing about what reading it would take.
  const std::string espacos(1 << 20, ' ');
  // These cells carry no reference, so their positions follow from their order. A block of 100
  // rows holds 1,300 cells: 2,400 blocks make 3,120,000 and 1,600 blocks make 2,080,000, both
  // above the limit of 2,000,000.
  const std::string linhaDe13 = "<row>" + Vezes("<c><v>1</v></c>", 13) + "</row>";
  const Caso casos[] = {
      {"a cell at ZZZZZZ2", [](const std::string& x) { TrocaNaFolha(x, "<c r=\"A2\"", "<c r=\"ZZZZZZ2\""); },
       "a célula ZZZZZZ2 está além da coluna XFD"},
      {"a cell at row 100,000,000",
       [](const std::string& x) {
         TrocaNaFolha(x, "</sheetData>",
                      "<row r=\"100000000\"><c r=\"A100000000\"><v>4</v></c></row></sheetData>");
       },
       "a célula A100000000 está além da linha 1048576"},
      {"a cell at row 1 followed by a million digits",
       [](const std::string& x) { TrocaNaFolha(x, "<c r=\"A2\"", "<c r=\"A1" + std::string(1000000, '0') + "\""); },
       "a célula A1000000000000000 está além da linha 1048576"},
      {"a cell without a reference in row 100,000,000",
       [](const std::string& x) {
         TrocaNaFolha(x, "</sheetData>", "<row r=\"100000000\"><c><v>4</v></c></row></sheetData>");
       },
       "a célula A100000000 está além da linha 1048576"},
      {"a 1 MB zip holding a 1 GB sheet",
       [&](const std::string& x) {
         SubstituiParte(x, kFolha, Comprime(kInicioFolha, espacos, 1024, kFimFolha));
       },
       "a parte xl/worksheets/sheet1.xml descompactada passa de 128000000 bytes"},
      {"the same whose headers say 1 kB",
       [&](const std::string& x) {
         // The last argument makes the headers declare 1,024 bytes. The refusal must still come at
         // 128,000,000, so the reader has to count the bytes it unpacks and not rely on the
         // declared size.
         SubstituiParte(x, kFolha, Comprime(kInicioFolha, espacos, 1024, kFimFolha), 1024);
       },
       "a parte xl/worksheets/sheet1.xml descompactada passa de 128000000 bytes"},
      {"three million cells",
       [&](const std::string& x) {
         SubstituiParte(x, kFolha, Comprime(kInicioFolha, Vezes(linhaDe13, 100), 2400, kFimFolha));
       },
       "a folha tem mais de 2000000 células, o limite da leitura (o ajuste PATCHES_SHEET_MAX_CELLS o aumenta, até 10000000)"},
      {"500,000 shared texts of 100 bytes beside two million cells",
       [&](const std::string& x) {
         // 1,000 texts repeated 500 times make exactly 500,000, which is still allowed. The file
         // therefore gets past the shared texts and is refused for its cells, with both held in
         // memory at the same time.
         SubstituiParte(x, "xl/sharedStrings.xml",
                        Comprime("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">",
                                 Vezes("<si><t>" + std::string(100, 'a') + "</t></si>", 1000), 500, "</sst>"));
         SubstituiParte(x, kFolha, Comprime(kInicioFolha, Vezes(linhaDe13, 100), 1600, kFimFolha));
       },
       "a folha tem mais de 2000000 células, o limite da leitura (o ajuste PATCHES_SHEET_MAX_CELLS o aumenta, até 10000000)"},
      {"a million shared texts",
       [](const std::string& x) {
         SubstituiParte(x, "xl/sharedStrings.xml",
                        Comprime("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">",
                                 Vezes("<si><t>a</t></si>", 1000), 1000, "</sst>"));
       },
       "xl/sharedStrings.xml: mais de 500000 textos"},
      {"a million styles",
       [](const std::string& x) {
         SubstituiParte(
             x, "xl/styles.xml",
             Comprime("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                      "<cellXfs>",
                      Vezes("<xf numFmtId=\"14\"/>", 1000), 1000, "</cellXfs></styleSheet>"));
       },
       "xl/styles.xml: mais de 500000 estilos"},
      {"more cells than the setting", [](const std::string&) {},
       "a folha tem mais de 30 células, o limite da leitura (o ajuste PATCHES_SHEET_MAX_CELLS o aumenta, até 10000000)", "30"},
      {"a date cell whose value is no date",
       [](const std::string& x) {
         const std::string xml = LeParte(x, kFolha);
         const size_t e2 = xml.find("<c r=\"E2\"");
         ASSERT_NE(e2, std::string::npos);
         // The position is just after "<v>", so the old text runs from the start of cell E2 to the
         // end of its value, and the new one keeps the cell's opening and its style. The cell
         // remains a date, and its value becomes 1e12.
         const size_t v = xml.find("<v>", e2) + 3;
         TrocaNaFolha(x, xml.substr(e2, xml.find("</v>", v) - e2), xml.substr(e2, v - e2) + "1e12");
       },
       "a célula E2 não pôde ser convertida: 1000000000000 passa do dia 31/12/9999, o último de uma planilha"},
  };
  const std::string xlsx = Pasta() + "/hostil.xlsx";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EscreveXlsx(xlsx, kCabecalhos, kLinhasFixture);
    c.estraga(xlsx);
    // Both are optional so that a case without a setting runs in the normal environment. The
    // wrapper is declared first and so destroyed last, after the ScopedEnv that points to it.
    std::optional<CelulasEnv> env;
    std::optional<core::ScopedEnv> comEnv;
    if (c.celulas != nullptr) comEnv.emplace(env.emplace(c.celulas));
    const std::string mensagem = "Não foi possível ler a planilha \"" + xlsx + "\": " + c.causa;
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    Ordem(1, kAbate);
    Rastreado(1, 50, "I");
    // The order gets the stamp of an earlier import with recognisable values. After the refusal
    // the file, the user and the time must read exactly the same.
    fx.Exec(
        "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ARQUIVO_RASTREADOS = 'anterior', "
        "USUARIO_IMPORTACAO_RASTREADOS = 'ANA', DATA_IMPORTACAO_RASTREADOS = TO_DATE('01/12/2026 08:00', "
        "'DD/MM/YYYY HH24:MI') WHERE ID_RECEPCAO_PRODUTO = 1");
    NaOrdem(1, [&](Detalhe& d) {
      // The limit starts when the form is already open, so it applies to the import alone. The
      // catch takes any standard exception: running out of memory would land there too, and its
      // text would not match the expected cause.
      const MemoriaLimitada limite;
      try {
        Importa(d, xlsx, true);
        ADD_FAILURE() << "imported";
      } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), mensagem);
      }
    });
    // The earlier import and its stamp stay as they were.
    EXPECT_EQ(Conta("SEQUENCIA_ABATE = 50 AND ORIGEM = 'I'"), 1);
    EXPECT_EQ(Conta("1 = 1"), 1);
    const oradb::Result carimbo = fx.Exec(
        "SELECT ARQUIVO_RASTREADOS, USUARIO_IMPORTACAO_RASTREADOS, "
        "TO_CHAR(DATA_IMPORTACAO_RASTREADOS, 'DD/MM/YYYY HH24:MI') FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    ASSERT_EQ(carimbo.rows.size(), 1u);
    EXPECT_EQ(carimbo.rows[0][0].AsString(), "anterior");
    EXPECT_EQ(carimbo.rows[0][1].AsString(), "ANA");
    EXPECT_EQ(carimbo.rows[0][2].AsString(), "01/12/2026 08:00");
  }
}

TEST_F(ImportaRastreados, CelulasForaDeOrdemRepetidasENaUltimaPosicaoSaoLidas) {
  const std::string xlsx = Pasta() + "/ordem.xlsx";
  EscreveXlsx(xlsx, kCabecalhos, {});
  // Row 3 comes before row 1, B3 before A3, and A1 is written twice, where the later text counts.
  // B1 has a style and no value and reads as empty. The last cell is in the final row and column
  // of the format, so the last row is 1048576 although three rows hold anything.
  SubstituiParte(xlsx, kFolha,
                 Comprime(std::string(kInicioFolha) +
                          "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>b3</t></is></c>"
                          "<c r=\"A3\" t=\"inlineStr\"><is><t>a3</t></is></c></row>"
                          "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>primeira</t></is></c>"
                          "<c r=\"A1\" t=\"inlineStr\"><is><t>a1</t></is></c><c r=\"B1\" s=\"0\"/></row>"
                          "<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>" +
                          kFimFolha));
  // A table of 1,048,576 rows by 16,384 columns would have over 17 billion places. Within 256 MB
  // the sheet can be read just if the cells that exist are stored.
  const MemoriaLimitada limite;
  const planilha::Planilha p = planilha::Planilha::Abre(xlsx);
  EXPECT_EQ(p.UltimaLinha(), 1048576);
  struct Caso {
    int linha, coluna;
    const char* texto;
  };
  const Caso casos[] = {{1, 1, "a1"},  {1, 2, ""},  {2, 1, ""},        {3, 1, "a3"},
                        {3, 2, "b3"}, {3, 3, ""}, {1048576, 16384, "7"}, {1048576, 16383, ""}};
  for (const Caso& c : casos)
    EXPECT_EQ(p.Celula(c.linha, c.coluna), c.texto) << "row " << c.linha << " column " << c.coluna;
}

TEST_F(ImportaRastreados, LimiteDeCelulasValeParaOXlsEUmValorInvalidoERecusado) {
  // The XLS fixture holds 36 cells.
  struct Caso {
    const char* celulas;
    std::string mensagem;
  };
  // The fixture has 13 headers and 12, 5 and 6 filled cells in its three rows, 36 in all. A
  // setting of 36 still reads it and 35 does not, so the limit itself is allowed. A setting that
  // is not a number in range is an error of its own and does not fall back to the default.
  const Caso casos[] = {
      {"36", "lida"},
      {"35", "Não foi possível ler a planilha \"" + Fixture() + "\": a folha tem mais de 35 células, o limite da leitura (o ajuste PATCHES_SHEET_MAX_CELLS o aumenta, até 10000000)"},
      {"0", "PATCHES_SHEET_MAX_CELLS must be a number of cells from 1 to 10000000, not \"0\""},
      {"10 mil", "PATCHES_SHEET_MAX_CELLS must be a number of cells from 1 to 10000000, not \"10 mil\""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.celulas);
    CelulasEnv env(c.celulas);
    const core::ScopedEnv comEnv(env);
    try {
      planilha::Planilha::Abre(Fixture());
      // Reaching this line means the file was read, so a case that expected a refusal fails here.
      // The two outcomes share one field: "lida" or the full message.
      EXPECT_EQ("lida", c.mensagem);
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.mensagem);
    }
  }
}

TEST_F(ImportaRastreados, TextoGuardadoPelasCelulasTemLimiteNaImportacaoEComPoucaMemoria) {
  using escritor_xls::Celula;
  struct Caso {
    const char* nome;
    std::function<void(const std::string& arquivo)> escreve;
    std::string causa;  // of the reader's refusal
    std::string erroDeLinha = {};  // or the row's error when the file is read
  };
  // A copy of the fixture with the byte at posicao replaced.
  auto Estraga = [](const std::string& x, size_t posicao, char byte) {
    std::filesystem::copy_file(Fixture(), x, std::filesystem::copy_options::overwrite_existing);
    // The file is opened for reading as well as writing because opening it just for output would
    // empty it. One byte is replaced and the length stays the same.
    std::fstream f(x, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(posicao));
    f.put(byte);
  };
  const std::string mega(1 << 20, 'x');
  const std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>";
  // A good package whose sheet is replaced by cells A2 to A(n + 1) showing the shared text 0.
  auto compartilhado = [&](const std::string& x, int megas, int celulas) {
    EscreveXlsx(x, kCabecalhos, kLinhasFixture);
    SubstituiParte(x, "xl/sharedStrings.xml", Comprime(sst, mega, megas, "</t></si></sst>"));
    std::string folha = kInicioFolha;
    // The first cell is A2, so n cells end at row n + 1. All of them show shared text 0, which the
    // package stores once, but the limit counts the text again for each cell that shows it.
    for (int l = 2; l <= celulas + 1; ++l)
      folha += "<row r=\"" + std::to_string(l) + "\"><c r=\"A" + std::to_string(l) + "\" t=\"s\"><v>0</v></c></row>";
    SubstituiParte(x, kFolha, Comprime(folha + kFimFolha));
  };
  const std::string limite = " os textos das células passam de 16000000 bytes";
  // The limit is 16,000,000 bytes. With 1 MB a cell, 15 cells hold 15,728,640 bytes and the
  // sixteenth would reach 16,777,216; counting from A2 that one is A17. A single text of 60 MB is
  // refused at the first cell that uses it, however many cells follow.
  const Caso casos[] = {
      {"XLSX: a shared text of 60 MB in 10 cells", [&](const std::string& x) { compartilhado(x, 60, 10); },
       "na célula A2" + limite},
      {"XLSX: the same in 200 cells", [&](const std::string& x) { compartilhado(x, 60, 200); },
       "na célula A2" + limite},
      {"XLSX: a shared text of 1 MB in 20,000 cells", [&](const std::string& x) { compartilhado(x, 1, 20000); },
       "na célula A17" + limite},  // 16 MB held by A2 to A16
      {"XLSX: an inline text of 60 MB",
       [&](const std::string& x) {
         EscreveXlsx(x, kCabecalhos, kLinhasFixture);
         SubstituiParte(x, kFolha,
                        Comprime(std::string(kInicioFolha) + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>", mega,
                                 60, std::string("</t></is></c></row>") + kFimFolha));
       },
       "na célula A2" + limite},
      {"XLS: a text of 8,000 characters in 60,000 cells",
       [&](const std::string& x) {
         escritor_xls::Escreve(x, {{"Rastreados", 0, {{0, 0, Celula::Texto, std::string(8000, 'y'), 0, 60000}}}});
       },
       "na célula A2001" + limite},  // 2,000 of them make 16,000,000 bytes
      {"XLS: one text of 32,767 characters the XLS library cannot read",
       [&](const std::string& x) {
         escritor_xls::Escreve(x, {{"Rastreados", 0, {{0, 0, Celula::Texto, std::string(32767, 'z')}}}});
       },
       "o texto 1 da tabela de textos, de 32767 caracteres, continua por mais de dois registros, o que o leitor "
       "de XLS não lê"},
      {"XLS: the fixture with a sector size of 2^10",
       [&](const std::string& x) { Estraga(x, 30, '\x0A'); }, "arquivo composto com tamanho de setor inválido"},
      {"XLS: the fixture whose table of sectors starts past its end",
       [&](const std::string& x) { Estraga(x, 76, '\x7F'); }, "arquivo composto com tabela de setores ilegível"},
      {"XLS: the fixture whose stream starts past its end",
       [&](const std::string& x) {
         // The entry of the stream is found by its name in two-byte characters, and the length 16
         // is given because the literal contains zero bytes. Its starting sector is stored 116
         // bytes into the entry; setting the second byte of that number to 7F sends it far past
         // the end of this small file.
         const size_t i = std::string(std::istreambuf_iterator<char>(std::ifstream(Fixture(), std::ios::binary).rdbuf()),
                                      {})
                              .find(std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
         ASSERT_NE(i, std::string::npos);
         Estraga(x, i + 116 + 1, '\x7F');
       },
       "arquivo composto com cadeia de setores inválida"},
      {"XLS: one cell at IV65536 under the headers",
       [&](const std::string& x) {
         escritor_xls::Folha f{"Rastreados"};
         for (uint16_t c = 0; c < 13; ++c) f.celulas.push_back({0, c, Celula::Texto, kCabecalhos[c]});
         f.celulas.push_back({65535, 255, Celula::Numero, "", 7});
         escritor_xls::Escreve(x, {f});
       },
       "", "Campo Obrigatório, informe a sequência, linha do arquivo número: 2"},
      {"XLS: a cell at column 257",
       [&](const std::string& x) {
         // Columns are counted from 0 here, so 256 is the 257th, one past IV. The writer accepts
         // it, and the reader must refuse it.
         escritor_xls::Escreve(x, {{"Rastreados", 0, {{0, 0, Celula::Texto, "SEQUENCIA"}, {1, 256, Celula::Numero, "", 1}}}});
       },
       "a célula da linha 2, coluna 257, está além da coluna IV"},
      {"XLS: numbers from A65536 to IV65536 in one record under the headers",
       [&](const std::string& x) {
         escritor_xls::Folha f{"Rastreados"};
         for (uint16_t c = 0; c < 13; ++c) f.celulas.push_back({0, c, Celula::Texto, kCabecalhos[c]});
         f.numeros.push_back({65535, 0, std::vector<int32_t>(256, 7)});
         escritor_xls::Escreve(x, {f});
       },
       "", "Campo Obrigatório, informe a sequência, linha do arquivo número: 2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The extension follows the start of the case's name, so a new case has to begin with "XLSX"
    // or "XLS" to get a fitting file name.
    const std::string arquivo = Pasta() + (std::string(c.nome).rfind("XLSX", 0) == 0 ? "/texto.xlsx" : "/texto.xls");
    c.escreve(arquivo);
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO");
    Ordem(1, kAbate);
    Rastreado(1, 50, "I");
    fx.Exec(
        "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ARQUIVO_RASTREADOS = 'anterior', "
        "USUARIO_IMPORTACAO_RASTREADOS = 'ANA' WHERE ID_RECEPCAO_PRODUTO = 1");
    NaOrdem(1, [&](Detalhe& d) {
      const MemoriaLimitada limite;
      try {
        Importa(d, arquivo, true);
        ADD_FAILURE() << "imported";
      } catch (const std::exception& e) {
        // A refusal by the reader and an error in a row have different openings. The case says
        // which one to expect by filling erroDeLinha or leaving it empty.
        EXPECT_EQ(std::string(e.what()),
                  c.erroDeLinha.empty() ? "Não foi possível ler a planilha \"" + arquivo + "\": " + c.causa
                                        : "Falha ao realizar a Importação dos Itens Rastreados.\rErro: " + c.erroDeLinha);
      }
    });
    EXPECT_EQ(Conta("SEQUENCIA_ABATE = 50 AND ORIGEM = 'I'"), 1);
    EXPECT_EQ(Conta("1 = 1"), 1);
    EXPECT_EQ(fx.Scalar("SELECT ARQUIVO_RASTREADOS || '|' || USUARIO_IMPORTACAO_RASTREADOS FROM "
                        "KAVRO_VEN.RECEPCAO_PRODUTO")
                  .AsString(),
              "anterior|ANA");
  }
}

TEST_F(ImportaRastreados, MensagemDeLinhaMostraSoOComecoDeUmTextoLongo) {
  const std::string longo = "Angus" + std::string(30000, 'a');  // the writer takes up to 32,767
  struct Caso {
    int coluna;
    std::string causa;
  };
  // The same long text goes into three columns that fail in different places: a race looked up in
  // the register, a sequence read as a number and a date. In all three the message must quote just
  // the beginning of the text, followed by three dots.
  const Caso casos[] = {
      {9, "Raça Angusaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa... inválida ou não cadastrada no Vostrale"},
      {1, "'Angusaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...' is not a valid floating point value"},
      {5, "'Angusaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...' is not a valid date and time"},
  };
  const std::string xlsx = Pasta() + "/longo.xlsx";
  Ordem(1, kAbate);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.coluna);
    auto linhas = kLinhasFixture;
    linhas[0][static_cast<size_t>(c.coluna - 1)] = longo;
    EscreveXlsx(xlsx, kCabecalhos, linhas);
    NaOrdem(1, [&](Detalhe& d) {
      try {
        Importa(d, xlsx, false);
        ADD_FAILURE() << "imported";
      } catch (const core::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Falha ao realizar a Importação dos Itens Rastreados.\rErro: " + c.causa);
      }
    });
    EXPECT_EQ(Conta("1 = 1"), 0);
  }
}

TEST_F(ImportaRastreados, LimiteDeTextoVemDoAjusteQueRecusaUmValorInvalido) {
  // The fixture's sheet holds 191 bytes of text, its cells' texts together; its last text, K4, is 3 bytes.
  struct Caso {
    const char* bytes;
    std::string mensagem;
  };
  // The last text takes 3 bytes, so 188 are counted before K4. With 191 it still fits, and with
  // 190 the same cell goes past the limit and is the one named.
  const Caso casos[] = {
      {"191", "lida"},
      {"190", "Não foi possível ler a planilha \"" + Fixture() + "\": na célula K4 os textos das células passam de "
              "190 bytes"},
      {"0", "PATCHES_SHEET_MAX_TEXT_BYTES must be a number of bytes from 1 to 1000000000, not \"0\""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bytes);
    struct Ajuste : core::EnvWrapper {
      std::string valor;
      explicit Ajuste(std::string v) : core::EnvWrapper(core::CurrentEnv()), valor(std::move(v)) {}
      std::optional<std::string> GetEnv(const std::string& name) override {
        // Just the text setting is replaced; the cell limit and the rest come from the surrounding
        // environment. The object is declared before the ScopedEnv and so outlives it.
        if (name == "PATCHES_SHEET_MAX_TEXT_BYTES") return valor;
        return core::EnvWrapper::GetEnv(name);
      }
    } env(c.bytes);
    const core::ScopedEnv comEnv(env);
    try {
      planilha::Planilha::Abre(Fixture());
      EXPECT_EQ("lida", c.mensagem);
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.mensagem);
    }
  }
}

TEST_F(ImportaRastreados, DatasSeriaisSaoLidasComoAPlanilhaMostraNoXlsxENoXls) {
  struct Caso {
    bool data1904;
    double serial;
    const char* texto;
  };
  // In the 1900 system serial 59 is 28/02 and serial 61 is 01/03, since 60 stands for a 29/02/1900
  // that did not exist. The 1904 system counts from 0, so serial 1 is 02/01. The two systems are
  // 1462 days apart: 46005 in one and 44543 in the other are both 14/12/2025.
  const Caso casos[] = {
      {false, 1, "01/01/1900"},  {false, 15, "15/01/1900"}, {false, 59, "28/02/1900"},
      {false, 61, "01/03/1900"}, {false, 46005, "14/12/2025"}, {true, 1, "02/01/1904"},
      {true, 59, "29/02/1904"},  {true, 44543, "14/12/2025"},
  };
  for (const bool data1904 : {false, true}) {
    SCOPED_TRACE(data1904 ? "1904" : "1900");
    // A workbook has a single date system, so the cases are split and each half gets its own pair
    // of files. The row of a case is its place in this filtered list.
    std::vector<const Caso*> doSistema;
    for (const Caso& c : casos)
      if (c.data1904 == data1904) doSistema.push_back(&c);
    const std::string xlsx = Pasta() + "/datas.xlsx", xls = Pasta() + "/datas.xls";
    lxw_workbook* livro = workbook_new(xlsx.c_str());
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Datas");
    lxw_format* data = workbook_add_format(livro);
    format_set_num_format(data, "dd/mm/yyyy");
    escritor_xls::Folha f{"Datas"};
    for (size_t i = 0; i < doSistema.size(); ++i) {
      worksheet_write_number(folha, static_cast<lxw_row_t>(i), 0, doSistema[i]->serial, data);
      f.celulas.push_back({static_cast<uint32_t>(i), 0, escritor_xls::Celula::Data, "", doSistema[i]->serial});
    }
    ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
    if (data1904) {
      std::string xml = LeParte(xlsx, "xl/workbook.xml");
      xml.insert(xml.find("<workbookPr") + 11, " date1904=\"1\"");
      SubstituiParte(xlsx, "xl/workbook.xml", Comprime(xml));
    }
    escritor_xls::Escreve(xls, {f}, data1904);
    for (const std::string& arquivo : {xlsx, xls}) {
      SCOPED_TRACE(arquivo);
      const planilha::Planilha p = planilha::Planilha::Abre(arquivo);
      for (size_t i = 0; i < doSistema.size(); ++i)
        EXPECT_EQ(p.Celula(static_cast<int>(i) + 1, 1), doSistema[i]->texto) << "serial " << doSistema[i]->serial;
    }
  }
}

TEST_F(ImportaRastreados, SerialQueNaoEDiaERecusadoEHoraMantidaIgualNoXlsxENoXls) {
  // One date cell, E2 under dd/mm/yyyy, per file; a refusal names the cell.
  struct Caso {
    bool data1904;
    double serial;
    const char* lido;  // the cell's text, or "recusa: " and the cause
  };
  // In the 1900 system 0 is refused, but 0.5 is kept as a time on 30/12/1899, because a cell may
  // hold just an hour. Anything on day 60 is refused, and so is 59.9999999, which rounds to it. In
  // the 1904 system 0 is a real day and 60 is 01/03/1904; a negative value is refused in both.
  const Caso casos[] = {
      {false, 0, "recusa: a célula E2 não pôde ser convertida: 0 não é uma data"},
      {false, 0.5, "30/12/1899 12:00:00"},
      {false, 1, "01/01/1900"},
      {false, 59, "28/02/1900"},
      {false, 60, "recusa: a célula E2 não pôde ser convertida: 60 é o dia 29/02/1900, que não existe"},
      {false, 60.75, "recusa: a célula E2 não pôde ser convertida: 60,75 é o dia 29/02/1900, que não existe"},
      {false, 61, "01/03/1900"},
      {false, 61.25, "01/03/1900 06:00:00"},
      {false, 59.9999999, "recusa: a célula E2 não pôde ser convertida: 59,9999999 é o dia 29/02/1900, que não existe"},
      {false, -1, "recusa: a célula E2 não pôde ser convertida: -1 não é uma data"},
      {false, 46005.5, "14/12/2025 12:00:00"},
      {true, 0, "01/01/1904"},
      {true, 0.5, "01/01/1904 12:00:00"},
      {true, 60, "01/03/1904"},
      {true, -0.5, "recusa: a célula E2 não pôde ser convertida: -0,5 não é uma data"},
  };
  const std::string xlsx = Pasta() + "/serial.xlsx", xls = Pasta() + "/serial.xls";
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.serial) + (c.data1904 ? " (1904)" : " (1900)"));
    lxw_workbook* livro = workbook_new(xlsx.c_str());
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Datas");
    lxw_format* data = workbook_add_format(livro);
    format_set_num_format(data, "dd/mm/yyyy");
    // Row 1 and column 4 counted from 0 are E2, the cell named in the refusals and read back below
    // as row 2, column 5.
    worksheet_write_number(folha, 1, 4, c.serial, data);
    ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
    if (c.data1904) {
      std::string xml = LeParte(xlsx, "xl/workbook.xml");
      xml.insert(xml.find("<workbookPr") + 11, " date1904=\"1\"");
      SubstituiParte(xlsx, "xl/workbook.xml", Comprime(xml));
    }
    escritor_xls::Escreve(xls, {{"Datas", 0, {{1, 4, escritor_xls::Celula::Data, "", c.serial}}}}, c.data1904);
    for (const std::string& arquivo : {xlsx, xls}) {
      SCOPED_TRACE(arquivo);
      std::string lido;
      try {
        lido = planilha::Planilha::Abre(arquivo).Celula(2, 5);
      } catch (const core::Exception& e) {
        const std::string prefixo = "Não foi possível ler a planilha \"" + arquivo + "\": ";
        // The file name differs between the two formats, so the opening with the path is cut off
        // and both can be compared with one expected text. An error with another opening is kept
        // whole and fails the comparison.
        lido = std::string(e.what()).rfind(prefixo, 0) == 0 ? "recusa: " + std::string(e.what()).substr(prefixo.size())
                                                            : e.what();
      }
      EXPECT_EQ(lido, c.lido);
    }
  }
}

TEST_F(ImportaRastreados, FormatosDoLivroDizemQuaisNumerosSaoDatasNoXlsComoNoXlsx) {
  using escritor_xls::Celula;
  // 46005.25 (14/12/2025 06:00) in column A under each format of the workbook's own.
  struct Formato {
    const char* codigo;
    const char* lido;
  };
  // A letter d or h does not make a format a date by itself: the d of [Red] names a colour and the
  // one in "dia" is quoted text. The quarter of a day in 46005.25 is 06:00, and "hh:mm" still
  // gives the date along with it.
  const Formato formatos[] = {
      {"dd/mm/yyyy hh:mm", "14/12/2025 06:00:00"}, {"hh:mm", "14/12/2025 06:00:00"},
      {"[Red]0.00", "46005,25"},                   {"\"dia\" 0", "46005,25"},
      {"#,##0.00_);(#,##0.00)", "46005,25"},
  };
  const std::string xlsx = Pasta() + "/formatos.xlsx", xls = Pasta() + "/formatos.xls";
  lxw_workbook* livro = workbook_new(xlsx.c_str());
  lxw_worksheet* folha = workbook_add_worksheet(livro, "Formatos");
  escritor_xls::Folha f{"Formatos"};
  std::vector<std::string> codigos;
  for (size_t i = 0; i < std::size(formatos); ++i) {
    lxw_format* formato = workbook_add_format(livro);
    format_set_num_format(formato, formatos[i].codigo);
    worksheet_write_number(folha, static_cast<lxw_row_t>(i), 0, 46005.25, formato);
    codigos.push_back(formatos[i].codigo);
    Celula c{static_cast<uint32_t>(i), 0, Celula::Numero, "", 46005.25};
    // The number is an index into codigos, which grows in step with the cells. Both lists must
    // keep the same order for each value to get its own format.
    c.formato = static_cast<int>(i);
    f.celulas.push_back(c);
  }
  ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
  // The XLS alone: numbers of one record under a date style, and cells written twice (the last value counts).
  f.numeros.push_back({10, 0, {46005, 46006}, 1});
  // Rows 12 to 14 are each written twice, and the later cell replaces both the value and the way
  // it is shown. A date followed by a number reads "46005", a number followed by a date reads
  // "14/12/2025", and a date followed by a text leaves the text.
  f.celulas.push_back({11, 0, Celula::Data, "", 46005});
  f.celulas.push_back({11, 0, Celula::Numero, "", 46005});
  f.celulas.push_back({12, 0, Celula::Numero, "", 46005});
  f.celulas.push_back({12, 0, Celula::Data, "", 46005});
  f.celulas.push_back({13, 0, Celula::Data, "", 46005});
  f.celulas.push_back({13, 0, Celula::Texto, "lote 7"});
  escritor_xls::Escreve(xls, {f}, false, codigos);
  for (const std::string& arquivo : {xlsx, xls}) {
    SCOPED_TRACE(arquivo);
    const planilha::Planilha p = planilha::Planilha::Abre(arquivo);
    for (size_t i = 0; i < std::size(formatos); ++i)
      EXPECT_EQ(p.Celula(static_cast<int>(i) + 1, 1), formatos[i].lido) << formatos[i].codigo;
  }
  struct Caso {
    int linha, coluna;
    const char* lido;
  };
  const Caso soXls[] = {{11, 1, "14/12/2025"}, {11, 2, "15/12/2025"}, {12, 1, "46005"},
                        {13, 1, "14/12/2025"}, {14, 1, "lote 7"}};
  const planilha::Planilha p = planilha::Planilha::Abre(xls);
  for (const Caso& c : soXls) EXPECT_EQ(p.Celula(c.linha, c.coluna), c.lido) << "row " << c.linha;
}

//! A large real workbook (PlanilhaRastreados.h) written by escreve,
//! imported through the button with the default settings within 256 MB; the
//! rows, sums of sequences and bands, first and last date, bulls and
//! hematomas the import leaves are compared with the case's resumo. One case
//! a format, each some seconds at full size. Under the sanitizers a row costs
//! several times as much, so there each case imports a fifth of the rows
//! (its second size) and stays well inside its time limit; the benchmark
//! (bench_receiving) imports the full size too.
class ImportaPlanilhaGrande : public ImportaRastreados {
 protected:
  struct Tamanho {
    int linhas;
    const char* resumo;
  };
  // This hides the Importa of the base class, so the call further down has to name the base. The
  // function that writes the file gets the number of rows, and the expected summary travels with
  // that number so the two cannot drift apart.
  void Importa(const std::string& arquivo, void (*escreve)(const std::string&, int), const Tamanho& cheio,
               const Tamanho& soSanitizadores) {
#ifdef RASTREADOS_LEITURA_SEM_LIMITE
    const Tamanho& t = soSanitizadores;
#else
    const Tamanho& t = cheio;
    (void)soSanitizadores;
#endif
    // The registers seeded in SetUp are removed because the large workbook brings its own. The
    // product stays as it was seeded.
    for (const char* tabela : {"KAVRO_PEC.ESPECIE_GADO", "KAVRO_PEC.IDADE", "KAVRO_PEC.RACA",
                               "KAVRO_PEC.MOTIVO_DESCLASSIFICACAO"})
      fx.Exec(std::string("DELETE FROM ") + tabela);
    for (const char* sql : planilha_rastreados::kCadastros) fx.Exec(sql);
    escreve(arquivo, t.linhas);
    Ordem(1, kAbate);
    NaOrdem(1, [&](Detalhe& d) {
      const MemoriaLimitada limite;
      ImportaRastreados::Importa(d, arquivo, false);
    });
    // The whole import is folded into one line that changes if rows are lost, repeated or shifted.
    // For 100,000 rows the sequences 1 to 100,000 add up to 5,000,050,000, and bands shared
    // equally between 1 and 2 add up to 150,000.
    EXPECT_EQ(fx.Scalar("SELECT COUNT(*) || '|' || SUM(SEQUENCIA_ABATE) || '|' || SUM(BANDA) || '|' || "
                        "TO_CHAR(MIN(DATA_ABATE), 'DD/MM/YYYY') || '|' || TO_CHAR(MAX(DATA_ABATE), 'DD/MM/YYYY') || "
                        "'|' || SUM(CASE WHEN SEXO = 'M' THEN 1 ELSE 0 END) || '|' || "
                        "SUM(CASE WHEN MOTIVO_DESCLASSIFICACAO = 'HEM' THEN 1 ELSE 0 END) "
                        "FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ORIGEM = 'I' AND ID_RECEPCAO_PRODUTO = 1")
                  .AsString(),
              t.resumo);
  }
};

TEST_F(ImportaPlanilhaGrande, Xlsx100000LinhasPeloBotaoComOsLimitesPadrao) {
  Importa(Pasta() + "/grande.xlsx", &planilha_rastreados::EscreveXlsx,
          {100000, "100000|5000050000|150000|01/12/2026|28/12/2026|33334|2000"},
          {20000, "20000|200010000|30000|01/12/2026|28/12/2026|6667|400"});
}

TEST_F(ImportaPlanilhaGrande, Xls65000LinhasPeloBotaoComOsLimitesPadrao) {
  // The format holds 65,536 rows.
  Importa(Pasta() + "/grande.xls", &planilha_rastreados::EscreveXls,
          {65000, "65000|2112532500|97500|01/12/2026|28/12/2026|21667|1300"},
          {13000, "13000|84506500|19500|01/12/2026|28/12/2026|4334|260"});
}

TEST_F(ImportaRastreados, AbaDeGraficoAntesDosDadosEPassadaAdiante) {
  const std::string xlsx = Pasta() + "/grafico.xlsx";
  EscreveXlsx(xlsx, kCabecalhos, kLinhasFixture, false, true);
  // The order of the tabs is checked first. If the data tab came before the chart, the import
  // would succeed without having to pass over anything.
  ASSERT_NE(LeParte(xlsx, "xl/workbook.xml").find("name=\"Grafico\""), std::string::npos);
  ASSERT_LT(LeParte(xlsx, "xl/workbook.xml").find("name=\"Grafico\""),
            LeParte(xlsx, "xl/workbook.xml").find("name=\"Rastreados\""));
  // The same as XLS, a dialog tab and a chart tab before the data.
  const std::string xls = Pasta() + "/grafico.xls";
  escritor_xls::Folha dados{"Rastreados"}, dialogo{"Dialogo"};
  dialogo.dialogo = true;
  // The dialog tab holds a cell with the first header, so a reader that takes the first tab with
  // content would stop at it and find the other headers missing.
  dialogo.celulas.push_back({0, 0, escritor_xls::Celula::Texto, "SEQUENCIA"});
  for (uint16_t c = 0; c < 13; ++c) dados.celulas.push_back({0, c, escritor_xls::Celula::Texto, kCabecalhos[c]});
  for (uint32_t l = 0; l < kLinhasFixture.size(); ++l) {
    for (uint16_t c = 0; c < 13; ++c) {
      const std::string& v = kLinhasFixture[l][c];
      if (v.empty()) continue;
      escritor_xls::Celula celula{l + 1, c, escritor_xls::Celula::Texto, v};
      if (v[0] == '#') {
        celula = {l + 1, c, escritor_xls::Celula::Numero, "", std::stod(v.substr(1))};
      } else if (v[0] == '@') {
        int a = 0, m = 0, d = 0, h = 0, mi = 0;
        std::sscanf(v.c_str() + 1, "%d-%d-%d %d:%d", &a, &m, &d, &h, &mi);
        // The time becomes a fraction of a day: 06:30 is 390 of 1,440 minutes. The length check is
        // the one EscreveXlsx uses, because both writers read the same coded rows.
        celula = {l + 1, c, v.size() > 11 ? escritor_xls::Celula::DataHora : escritor_xls::Celula::Data, "",
                  core::EncodeDate(a, m, d) + (h * 60 + mi) / 1440.0};
      }
      dados.celulas.push_back(celula);
    }
  }
  escritor_xls::Escreve(xls, {dialogo, {"Grafico", 2}, dados});
  const std::vector<std::string> esperado = {
      "1|1|1|77|14/12/2026 00:00|1|1|5,8|1|M|SEG|3|HEM|I|",
      "2|2|1|1234|14/12/2026 00:00|1|1||1|F|SEG||HEM|I|",
      "3||1|77|15/12/2026 06:30|2|1|6,25|1|F|TER||HEM|I|",
  };
  int ordem = 0;
  for (const std::string& arquivo : {xlsx, xls}) {
    SCOPED_TRACE(arquivo);
    ++ordem;
    Ordem(ordem, kAbate);
    NaOrdem(ordem, [&](Detalhe& d) { Importa(d, arquivo, false); });
    EXPECT_EQ(Linhas(ordem), esperado);
  }
  // Only chart and dialog tabs: no worksheet to read.
  SubstituiParte(xlsx, "xl/workbook.xml",
                 Comprime(std::regex_replace(LeParte(xlsx, "xl/workbook.xml"),
                                             std::regex("<sheet name=\"Rastreados\"[^>]*/>"), "")));
  // The workbook now has no data tab left, in the XLSX by removing its entry from the list of
  // sheets and in the XLS by leaving it out. The reader must say so, and not report an empty
  // sheet.
  escritor_xls::Escreve(xls, {dialogo, {"Grafico", 2}});
  for (const std::string& arquivo : {xlsx, xls}) {
    try {
      planilha::Planilha::Abre(arquivo);
      ADD_FAILURE() << "read " << arquivo;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), "Não foi possível ler a planilha \"" + arquivo +
                                           "\": a planilha não tem folha de células, só gráficos ou diálogos");
    }
  }
}

TEST_F(ImportaRastreados, TextoXlsContinuadoNumSegundoRegistroELidoInteiro) {
  // 10,000 characters take the shared text table's record and one continuation; the texts around it stay whole.
  using escritor_xls::Celula;
  const std::string xls = Pasta() + "/continuado.xls";
  // The accented letter is the last character, beyond the point where the text goes on in the
  // second record. A wrong join would lose or change it, and would also shift the text that
  // follows in the table.
  const std::string longo = std::string(9999, 'w') + "é";
  escritor_xls::Escreve(xls, {{"Rastreados", 0,
                               {{0, 0, Celula::Texto, "antes"}, {1, 0, Celula::Texto, longo},
                                {2, 0, Celula::Texto, "Raça"}}}});
  const planilha::Planilha p = planilha::Planilha::Abre(xls);
  EXPECT_EQ(p.Celula(1, 1), "antes");
  EXPECT_EQ(p.Celula(2, 1), longo);
  EXPECT_EQ(p.Celula(3, 1), "Raça");
}

TEST_F(ImportaRastreados, SoAsColunasPedidasSaoGuardadasEAsOutrasContamParaAUltimaLinha) {
  // Numbers in columns K to O of row 2 (one record in the XLS), a text at Z5.
  const std::string xlsx = Pasta() + "/colunas.xlsx", xls = Pasta() + "/colunas.xls";
  lxw_workbook* livro = workbook_new(xlsx.c_str());
  lxw_worksheet* folha = workbook_add_worksheet(livro, "Rastreados");
  // The value is the column number counted from 1: K holds 11 and O holds 15.
  for (int c = 10; c < 15; ++c) worksheet_write_number(folha, 1, static_cast<lxw_col_t>(c), c + 1, nullptr);
  worksheet_write_string(folha, 4, 25, "longe", nullptr);
  ASSERT_EQ(workbook_close(livro), LXW_NO_ERROR);
  escritor_xls::Folha f{"Rastreados", 0, {{4, 25, escritor_xls::Celula::Texto, "longe"}}};
  f.numeros.push_back({1, 10, {11, 12, 13, 14, 15}});
  escritor_xls::Escreve(xls, {f});
  struct Caso {
    int colunas;
    std::vector<std::string> k2aO2;
    const char* z5;
  };
  // With 13 columns asked for, K to M are kept and N and O read as empty, so in the XLS one record
  // is cut in the middle. The text in Z5 is not kept either, yet the last row is still 5. Asking
  // for 0 columns means all of them.
  const Caso casos[] = {
      {13, {"11", "12", "13", "", ""}, ""},
      {0, {"11", "12", "13", "14", "15"}, "longe"},
  };
  for (const std::string& arquivo : {xlsx, xls}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(arquivo + " " + std::to_string(c.colunas));
      const planilha::Planilha p = planilha::Planilha::Abre(arquivo, c.colunas);
      EXPECT_EQ(p.UltimaLinha(), 5);
      std::vector<std::string> lidas;
      for (int col = 11; col <= 15; ++col) lidas.push_back(p.Celula(2, col));
      EXPECT_EQ(lidas, c.k2aO2);
      EXPECT_EQ(p.Celula(5, 26), c.z5);
    }
  }
}

}  // namespace

