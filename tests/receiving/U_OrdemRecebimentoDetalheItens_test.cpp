// Programmed items and entry modes of a receiving order on the stand-in
// database: the checks before an item is posted, the add and import buttons
// and the item dialogs, driven through the list and its detail form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "receiving/U_OrdemRecebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheFormaEntrada.h"
#include "receiving/U_OrdemRecebimentoDetalheGerarItens.h"
#include "receiving/U_OrdemRecebimentoDetalheItemProgramado.h"
#include "framework/U_Preview.h"
#include "support/OrdemRecebimentoFixture.h"

namespace {

using Detalhe = TF_OrdemRecebimentoDetalhe;

// SetUp runs these statements in array order, so rows that later ones refer to by id come first:
// storage 20 and chamber 1 before the addresses, the addresses before the destinations. A
// product's SEQUENCIAL_PRODUTO is its code minus 500 (501 is 1, 505 is 5), and the weight test
// computes with that. Only 501 and 502 carry a material code, which is what ties them to the lines
// of an invoice.
const char* const kSemeaduraItens[] = {
    "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (20, 1, 'Materiais')",
    recebimentoteste::kFornecedorUm,
    // Products: 501 automatic standard weight, 502 plain, 503 "SE", 504 "EP", 505 prints its label.
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_MATERIAL, MOVIMENTACAO_PRODUCAO, PERMITE_PESO_PADRAO, TIPO_PESO_PADRAO) "
    "VALUES (1, 501, 'Costela padrão', 'Costela padrão', 9001, 'A', 1, 'A')",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "CODIGO_MATERIAL, MOVIMENTACAO_PRODUCAO, PERMITE_PESO_PADRAO) VALUES (2, 502, 'Alcatra', 'Alcatra', 9002, 'A', 0)",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "MOVIMENTACAO_PRODUCAO, FORMA_RECEBIMENTO, IMPRIMIR_ETIQUETA_PRODUTO) VALUES (3, 503, 'Miúdos', 'Miúdos', 'A', "
    "'SE', '1')",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "MOVIMENTACAO_PRODUCAO, FORMA_RECEBIMENTO) VALUES (4, 504, 'Caixa pallet', 'Caixa pallet', 'A', 'EP')",
    "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, DESCRICAO_FATURAMENTO, "
    "MOVIMENTACAO_PRODUCAO, IMPRIMIR_ETIQUETA_PRODUTO) VALUES (5, 505, 'Etiquetado', 'Etiquetado', 'A', '1')",
    // Destinations: 1 stock in storage 10's address, 2 stock in storage 20's, 3 production, 4 without address.
    "INSERT INTO KAVRO_MAT.CAMARA (ID_CAMARA, DESCRICAO) VALUES (1, 'Câmara 1')",
    "INSERT INTO KAVRO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) "
    "VALUES (1, 10, 1, 'Rua A')",
    "INSERT INTO KAVRO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, ID_CAMARA, DESCRICAO) "
    "VALUES (2, 20, 1, 'Rua B')",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) VALUES (1, 11, 'Estoque A', 'E', 1, 1)",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE, ID_CAMARA, ID_ENDERECO_ALMOXARIFADO) VALUES (2, 12, 'Estoque B', 'E', 1, 2)",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE) VALUES (3, 13, 'Desossa', 'P')",
    "INSERT INTO KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO_PRODUTO, CODIGO_DESTINO, DESCRICAO, "
    "TIPO_ESTOQUE) VALUES (4, 14, 'Sem endereço', 'E')",
    "INSERT INTO KAVRO_PCP.TABELA_PCP (ID_TABELA_PCP, DESCRICAO, CODIGO_EMPRESA) VALUES (77, 'OP Desossa', 1)",
    "INSERT INTO KAVRO_PCP.MODELO_PALLET (ID_MODELO_PALLET, DESCRICAO) VALUES (1, 'Pallet PBR')",
};

// A palletized order whose pallets follow a model.
const char* const kPaletizada = "PALETIZAR = 1, TIPO_PALLET = 'M', ID_MODELO_PALLET = 1";

// Shared ground of the item tests. A test first stores an order with Ordem and then works inside
// its detail form through NaOrdem. For a refusal it starts from the row of ItemValido, spoils one
// thing and hands the row to Recusa, so the message can be traced to that one change.
class ItensOrdem : public recebimentoteste::OrdemTeste {
 protected:
  void SetUp() override {
    recebimentoteste::InsereEmpresa(fx);
    for (const char* sql : kSemeaduraItens) fx.Exec(sql);
    // The handler belongs to the application and would outlive a single test. Clearing it here
    // means that no test of this fixture starts with one that was set earlier.
    ui::App().OnException = nullptr;
  }

  //! Opens the list, alters order id and runs passo inside its detail form;
  //! the list stays open until the test frees it or ends.
  void NaOrdem(int id, const std::function<void(Detalhe&)>& passo) {
    // Keeping the list open lets a test look at the table and the buttons after the detail is
    // gone. A test that goes on to another order frees F_OrdemRecebimento itself first.
    AbreDetalhe(id, passo, {.liberaLista = false});
  }

  //! Posts the row and expects a refusal with texto and the row left in its state.
  void Recusa(data::DataSet& item, const std::string& texto) {
    // The state is taken before Post because the row may be in insert or in edit, and a refusal
    // must leave it as it was, so that the user can correct it and try again.
    const data::DataSetState antes = item.State();
    EXPECT_THROW(item.Post(), core::EAbort) << texto;
    // back() on an empty list is undefined, hence the fatal check first. It leaves only this
    // helper: the calling test goes on and still cancels its row.
    ASSERT_FALSE(ui_.Messages().empty());
    EXPECT_EQ(ui_.Messages().back().text, texto);
    EXPECT_EQ(item.State(), antes);
  }

  //! A new programmed item that passes every check (destination 11, product 502, mode L).
  static void ItemValido(Detalhe& d) {
    // The fields are written straight to the dataset, without the exit handlers of the dialog, so
    // codes and ids have to be given in matching pairs: 502 with sequential 2, destination 11 with
    // id 1. Storage, entry mode 'L' and the order's id are not set here because Insert fills them
    // in from the header. The row is left in insert state, and the caller must post or cancel it.
    data::Query& i = *d.Q_RecepcaoItemProgramado;
    i.Insert();
    i.FieldByName("SEQUENCIAL_PRODUTO").SetAsInteger(2);
    i.FieldByName("CODIGO_PRODUTO").SetAsInteger(502);
    i.FieldByName("CODIGO_DESTINO").SetAsInteger(11);
    i.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").SetAsInteger(1);
    i.FieldByName("TIPO_ESTOQUE").SetAsString("E");
  }

};

// --- Checks before post -----------------------------------------------------------------------------

struct CasoForma {
  // Goes into the item row's own FORMA_RECEBIMENTO. The product of the row stays 502, whose seed
  // gives no reception form, so the refusal can come only from the value written on the row.
  const char* formaRecebimento;
  // Entry mode of the item: 'L' is the reader, 'B' the scale and 'M' manual.
  const char* formaEntrada;
  // This flag and the next are separate values, one on the order and one on the item. The cases
  // set them apart because the refusals name the order's "Paletizar".
  int paletizarCabecalho;
  int paletizarItem;
  int paletizacaoObrigatoria;
  const char* nomeForma;  // the product's reception form as the refusal names it
  const char* exigencia;  // what the refusal asks of the item or the order
};

// The refusal of a product's reception form: its name, then what it asks.
std::string RecusaDaForma(const CasoForma& c) {
  // The closing "!" is added here, so exigencia is written without it. The "BA" case gives: O
  // produto está marcado como Forma Entrada "Balança". É obrigatório marcar a Forma de Entrada
  // como "Balança"!
  return std::string("O produto está marcado como Forma Entrada \"") + c.nomeForma + "\". " + c.exigencia + "!";
}

TEST_F(ItensOrdem, FormaDeRecebimentoDoProdutoRecusaCadaCombinacaoComSuaMensagem) {
  // Where a form has two rules, the table breaks them in separate cases: "SE" with 'L' fails on
  // the entry mode, while "SE" with 'M' gets past that and fails on the order's pallet flag. "EP"
  // does the same the other way round and needs the flag set. The "EL" case with mandatory
  // palletizing is refused under the name "Paletização Obrigatória", not under that of the
  // reception form.
  const CasoForma casos[] = {
      {"EI", "M", 0, 0, 0, "Etiqueta Individual", "É obrigatório marcar a Forma de Entrada como \"Leitor\""},
      {"BA", "L", 0, 0, 0, "Balança", "É obrigatório marcar a Forma de Entrada como \"Balança\""},
      {"SE", "L", 0, 0, 0, "Sem Etiqueta", "É obrigatório marcar a Forma de Entrada como \"Manual\""},
      {"SE", "M", 1, 0, 0, "Sem Etiqueta", "A Ordem de Recebimento não pode estar marcado \"Paletizar\""},
      {"EL", "B", 0, 0, 0, "Etiqueta Lote", "É obrigatório marcar a Forma de Entrada como \"Manual\""},
      {"EL", "M", 0, 0, 1, "Paletização Obrigatória",
       "É obrigatório marcar \"Paletizar\" na Ordem de Recebimento"},
      {"EP", "L", 0, 1, 0, "Etiqueta Pallet", "É obrigatório marcar a Forma de Entrada como \"Manual\""},
      {"EP", "M", 0, 0, 0, "Etiqueta Pallet", "É obrigatório marcar \"Paletizar\" na Ordem de Recebimento"},
  };
  Ordem(1, "C");
  NaOrdem(1, [&](Detalhe& d) {
    for (const CasoForma& c : casos) {
      SCOPED_TRACE(std::string(c.formaRecebimento) + " " + c.formaEntrada);
      // The header is edited before the item is inserted, since a new item takes defaults from it.
      // The item's own PALETIZAR is written further down, so the case's value replaces whatever
      // default came along.
      d.Cabecalho().Edit();
      d.Cabecalho().FieldByName("PALETIZAR").SetAsInteger(c.paletizarCabecalho);
      ItemValido(d);
      data::Query& i = *d.Q_RecepcaoItemProgramado;
      i.FieldByName("FORMA_RECEBIMENTO").SetAsString(c.formaRecebimento);
      i.FieldByName("FORMA_ENTRADA").SetAsString(c.formaEntrada);
      i.FieldByName("PALETIZAR").SetAsInteger(c.paletizarItem);
      i.FieldByName("PALETIZACAO_OBRIGATORIA").SetAsInteger(c.paletizacaoObrigatoria);
      Recusa(i, RecusaDaForma(c));
      // After the refusal the item is still in insert and the header still in edit. Both are
      // cancelled, so the next case begins with an unchanged order and no open row.
      i.Cancel();
      d.Cabecalho().Cancel();
    }
  });
}

TEST_F(ItensOrdem, CamposObrigatoriosNaOrdemDasVerificacoes) {
  struct Caso {
    // Spoils the row that ItemValido has just left in insert state. It must not post or cancel,
    // because Recusa does the post and the loop the cancel.
    std::function<void(data::DataSet&)> muda;
    const char* mensagem;
  };
  // The first three cases break two fields at once and expect the message of one, which fixes the
  // order of the checks: product before storage, storage before destination, destination before
  // date. In the last case only the destination's code changes to 12, whose address lies in
  // storage 20 while the order uses storage 10; the id in the row is still 1.
  const Caso casos[] = {
      {[](data::DataSet& i) { i.FieldByName("SEQUENCIAL_PRODUTO").Clear(); i.FieldByName("CODIGO_ALMOXARIFADO").Clear(); },
       "O campo Produto é obrigatório. Por favor, verifique!"},
      {[](data::DataSet& i) { i.FieldByName("CODIGO_ALMOXARIFADO").Clear(); i.FieldByName("CODIGO_DESTINO").Clear(); },
       "O campo Almoxarifado é obrigatório. Por favor, verifique!"},
      {[](data::DataSet& i) { i.FieldByName("CODIGO_DESTINO").Clear(); i.FieldByName("DATA_RECEPCAO").Clear(); },
       "O campo Destino é obrigatório. Por favor, verifique!"},
      {[](data::DataSet& i) { i.FieldByName("TIPO_ESTOQUE").SetAsString("P"); },
       "O campo Ordem Produção deve ser informado. Por favor, verifique!"},
      {[](data::DataSet& i) { i.FieldByName("PROGRAMA_QUANTIDADE").SetAsInteger(1); },
       "O campo Quantidade Programada deve ser informado. Por favor, verifique!"},
      {[](data::DataSet& i) {
         // Zero is a different case from no value: with the flag on, an empty quantity asks for a
         // value, and a quantity of 0 asks for one above zero.
         i.FieldByName("PROGRAMA_QUANTIDADE").SetAsInteger(1);
         i.FieldByName("QUANTIDADE_PROGRAMADA").SetAsInteger(0);
       },
       "O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!"},
      {[](data::DataSet& i) {
         // A quantity of 5 satisfies both quantity checks, so the next rule answers: an item with
         // a programmed quantity needs a production order, even though its destination is of stock
         // type 'E'.
         i.FieldByName("PROGRAMA_QUANTIDADE").SetAsInteger(1);
         i.FieldByName("QUANTIDADE_PROGRAMADA").SetAsInteger(5);
       },
       "O campo Ordem Produção deve ser informado. Por favor, verifique!"},
      {[](data::DataSet& i) { i.FieldByName("GANCHEIRA").SetAsInteger(1); },
       "O campo Quantidade Gancheira deve ser informado. Por favor, verifique!"},
      {[](data::DataSet& i) {
         // The hook quantity follows the same pattern as the programmed one, with separate
         // messages for an empty value and for 0.
         i.FieldByName("GANCHEIRA").SetAsInteger(1);
         i.FieldByName("QUANTIDADE_GANCHEIRA").SetAsInteger(0);
       },
       "O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!"},
      {[](data::DataSet& i) { i.FieldByName("DATA_RECEPCAO").Clear(); },
       "O campo Data Recepção é obrigatório. Por favor, verifique!"},
      {[](data::DataSet& i) { i.FieldByName("SEQUENCIAL_PRODUTO").SetAsInteger(5); },
       "O produto está marcado para \"Imprimir a Etiqueta\". É obrigatório marcar \"Imprimir Etiqueta do Produto\"!"},
      {[](data::DataSet& i) { i.FieldByName("CODIGO_DESTINO").SetAsInteger(12); },
       "Destino informado não confere com o Almoxarifado da Ordem de Recebimento!"},
  };
  Ordem(1, "C");
  NaOrdem(1, [&](Detalhe& d) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.mensagem);
      ItemValido(d);
      c.muda(*d.Q_RecepcaoItemProgramado);
      Recusa(*d.Q_RecepcaoItemProgramado, c.mensagem);
      d.Q_RecepcaoItemProgramado->Cancel();
    }
    // Without an address the destination passes; the new row takes the header's defaults.
    ItemValido(d);
    // None of the three values checked next was written by ItemValido, so they show what Insert
    // itself puts into a new row.
    data::Query& i = *d.Q_RecepcaoItemProgramado;
    EXPECT_EQ(i.FieldByName("CODIGO_ALMOXARIFADO").AsInteger(), 10);
    EXPECT_EQ(i.FieldByName("FORMA_ENTRADA").AsString(), "L");
    EXPECT_EQ(i.FieldByName("ID_RECEPCAO_PRODUTO").AsInteger(), 1);
    // Destination 14 is a stock destination with no address, so there is no storage to compare
    // with the order's storage 10 and the rule that refused destination 12 does not apply.
    i.FieldByName("CODIGO_DESTINO").SetAsInteger(14);
    EXPECT_NO_THROW(i.Post());
    // Post has only put the row into the cached updates. Dropping them leaves nothing to be
    // written when the detail closes.
    i.CancelUpdates();
  });
}

TEST_F(ItensOrdem, PesoPadraoSoNaInclusaoOuTrocaDeProduto) {
  struct Caso {
    const char* tipo;
    int produto;
    const char* forma;
    bool recusa;
  };
  const char* automatico =
      "Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma forma "
      "diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, verifique!";
  const char* naoAutomatico =
      "Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações Complementares no "
      "Cadastro do Produto. Por favor, verifique!";
  // Product 501 has automatic standard weight and 502 has not. 501 by reader is refused on a type
  // 'C' order but accepted on type 'E', whereas 502 by 'P' is refused on both types. The remaining
  // two cases are the matching pairs, 501 by 'P' and 502 by 'L', which must pass.
  const Caso casos[] = {
      {"C", 501, "L", true}, {"C", 501, "P", false}, {"E", 501, "L", false},
      {"C", 502, "P", true}, {"E", 502, "P", true},  {"C", 502, "L", false},
  };
  // Each case stores an order of its own. Order 1 comes from the first case and is of type 'C';
  // the part after the loop uses it again.
  int id = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.produto) + " " + c.forma);
    Ordem(id, c.tipo);
    NaOrdem(id, [&](Detalhe& d) {
      ItemValido(d);
      data::Query& i = *d.Q_RecepcaoItemProgramado;
      i.FieldByName("CODIGO_PRODUTO").SetAsInteger(c.produto);
      // The seeded sequential follows from the code: 501 - 500 = 1 and 502 - 500 = 2.
      i.FieldByName("SEQUENCIAL_PRODUTO").SetAsInteger(c.produto - 500);
      i.FieldByName("FORMA_ENTRADA").SetAsString(c.forma);
      if (c.recusa) {
        Recusa(i, c.produto == 501 ? automatico : naoAutomatico);
        // Refusing 501 also empties the product of the row, so the user has to choose one again.
        // The refusal of 502 is not checked for this.
        if (c.produto == 501) {
          EXPECT_TRUE(i.FieldByName("SEQUENCIAL_PRODUTO").IsNull());
        }
      } else {
        EXPECT_NO_THROW(i.Post());
      }
      i.CancelUpdates();
    });
    // The next turn opens a list of its own, which also reads the order stored for that turn.
    F_OrdemRecebimento->Free();
    ++id;
  }
  // An existing item whose quantity changes skips the checks; a change of product runs them.
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
          "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, DATA_RECEPCAO) "
          "VALUES (900, 1, 1, 10, 1, 'L', TRUNC(SYSDATE))");
  NaOrdem(1, [&](Detalhe& d) {
    data::Query& i = *d.Q_RecepcaoItemProgramado;
    // The seeded item is product 501 by reader on a type 'C' order, exactly the combination that
    // the first case saw refused on a new row. That it can be posted below shows that the weight
    // check was skipped, not that it was satisfied.
    ASSERT_EQ(i.RecordCount(), 1);
    i.Edit();
    i.FieldByName("GANCHEIRA").SetAsInteger(0);
    EXPECT_NO_THROW(i.Post());
    i.Edit();
    // The product goes to 502 and back to 501 before the post. What counts is the difference from
    // the product the row had, not the number of assignments in between.
    i.FieldByName("CODIGO_PRODUTO").SetAsInteger(502);
    i.FieldByName("SEQUENCIAL_PRODUTO").SetAsInteger(2);
    i.FieldByName("CODIGO_PRODUTO").SetAsInteger(501);
    i.FieldByName("SEQUENCIAL_PRODUTO").SetAsInteger(1);
    EXPECT_NO_THROW(i.Post());  // back to its own product: no change
    i.Edit();
    i.FieldByName("CODIGO_PRODUTO").SetAsInteger(502);
    i.FieldByName("SEQUENCIAL_PRODUTO").SetAsInteger(2);
    i.FieldByName("FORMA_ENTRADA").SetAsString("P");
    // This time the product really differs, so the check runs and finds 502, which has no
    // automatic weight, with entry mode 'P'.
    Recusa(i, naoAutomatico);
    // Cancel ends the edit that was refused, and CancelUpdates drops the two edits that had been
    // accepted into the cache before it.
    i.Cancel();
    i.CancelUpdates();
  });
}

// --- Buttons and dialogs ---------------------------------------------------------------------------------

TEST_F(ItensOrdem, ItemSemAlmoxarifadoPadraoNaoGravaNadaEFormaDeEntradaNaoPrecisaDele) {
  // The order is stored without a default storage. A programmed item needs one at once, while an
  // entry mode does not ask for it, so the two add buttons stop at different points with different
  // messages.
  Ordem(1, "C", "CODIGO_ALMOXARIFADO = NULL");
  NaOrdem(1, [&](Detalhe& d) {
    d.Cabecalho().Edit();
    d.Cabecalho().FieldByName("OBSERVACAO").SetAsString("mudada");
    EXPECT_THROW(d.Btn_AdicionaItensProgramadosClick(d.Btn_AdicionaItensProgramados), core::EAbort);
    // The text is compared exactly, including the blank after the exclamation mark.
    EXPECT_EQ(ui_.LastMessage().text, "Atenção! Informe o Almoxarifado Padrão! ");
    EXPECT_EQ(ui_.ModalForms().size(), 1u);  // only the detail
    // The storage is checked before the header is saved. The edited remark is still on the screen,
    // but the table must not have received it.
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1").AsString(), "");
    // An entry mode asks for no storage: it goes on to the header save, whose own rule answers.
    EXPECT_THROW(d.Btn_AdicionaItensNaoProgramadosClick(d.Btn_AdicionaItensNaoProgramados), core::EAbort);
    EXPECT_EQ(ui_.LastMessage().text, "O campo Almoxarifado é obrigatório. Por favor, verifique!");
    EXPECT_EQ(ui_.ModalForms().size(), 1u);
  });
  F_OrdemRecebimento->Free();

  // The entry mode: the header is saved first, the dialog writes the row in its own transaction.
  Ordem(2, "C");
  NaOrdem(2, [&](Detalhe& d) {
    d.Cabecalho().Edit();
    d.Cabecalho().FieldByName("OBSERVACAO").SetAsString("mudada");
    // The handler runs while the dialog is shown, inside the button click further down, so it has
    // to be registered before that click. What it captures by reference is still alive then.
    ui_.OnModal("F_OrdemRecebimentoDetalheFormaEntrada", [&](ui::Form& f) {
      auto& fe = static_cast<TF_OrdemRecebimentoDetalheFormaEntrada&>(f);
      data::DataSet& i = fe.Campos->Item();
      EXPECT_EQ(i.State(), data::dsInsert);
      // Storage 20 differs from the order's storage 10, so finding 20 in the stored row shows that
      // the user's value was kept and not overwritten by the header's default.
      i.FieldByName("CODIGO_ALMOXARIFADO").SetAsInteger(20);
      i.FieldByName("CODIGO_DESTINO").SetAsInteger(14);
      // The code was written into the field without typing in the control, so its exit handler is
      // called by hand. It looks up destination 14 and fills in the description; the id 4 expected
      // in the table below was never set by the test.
      fe.Campos->DBEdt_DestinoExit(fe.Campos->DBEdt_Destino);
      EXPECT_EQ(i.FieldByName("DESCRICAO_DESTINO").AsString(), "Sem endereço");
      ui::user::Click(*fe.B_Grava);
      fe.SetModalResult(ui::mrOk);
    });
    d.Btn_AdicionaItensNaoProgramadosClick(d.Btn_AdicionaItensNaoProgramados);
    // Read from the table, not from the form: the remark reached the database as part of adding an
    // entry mode, without a separate save of the order.
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2").AsString(),
              "mudada");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_FORMA_ENTRADA WHERE ID_RECEPCAO_PRODUTO = 2 "
                    "AND ID_DESTINO_RECEPCAO_PRODUTO = 4 AND CODIGO_ALMOXARIFADO = 20")
                  .AsInteger(),
              1);
    EXPECT_TRUE(d.Btn_ModificaItensNaoProgramadosDev->Enabled());
    EXPECT_EQ(F_OrdemRecebimentoDetalheFormaEntrada, nullptr);
  });
}

// One row goes through several products and destinations in a single dialog, and each step starts
// from what the previous one left. Moving the blocks changes their meaning: product 504 gets its
// warning because 503 has just unticked the order's "Paletizar".
TEST_F(ItensOrdem, DialogoDoItemAplicaAsRegrasDoProduto) {
  Ordem(1, "C", kPaletizada);
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheItemProgramado", [&](ui::Form& f) {
      auto& ip = static_cast<TF_OrdemRecebimentoDetalheItemProgramado&>(f);
      data::DataSet& i = ip.Campos->Item();
      // "SE": label off and disabled, the order's "Paletizar" unticked, "Manual".
      ip.Campos->DBCkBImprimeEtiqueta->SetChecked(true);
      // Only the code is written. The exit handler then resolves it to sequential 3 and applies
      // the product's reception form to the controls, to the item and to the order behind the
      // dialog.
      i.FieldByName("CODIGO_PRODUTO").SetAsInteger(503);
      ip.DBEdt_CodigoProdutoExit(ip.DBEdt_CodigoProduto);
      EXPECT_FALSE(ip.Campos->DBCkBImprimeEtiqueta->Checked());
      EXPECT_FALSE(ip.Campos->DBCkBImprimeEtiqueta->Enabled());
      EXPECT_FALSE(d.DBCkBPaletizar->Checked());
      EXPECT_EQ(i.FieldByName("FORMA_ENTRADA").AsString(), "M");
      EXPECT_EQ(i.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 3);
      // "EP" on an order without palletizing: "Manual", a warning, the product stays.
      i.FieldByName("CODIGO_PRODUTO").SetAsInteger(504);
      ip.DBEdt_CodigoProdutoExit(ip.DBEdt_CodigoProduto);
      EXPECT_EQ(ui_.LastMessage().text,
                "O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório selecionar "
                "\"Paletizar\" na Ordem de Recebimento!");
      // Unlike the refusals before a post, this message is a warning: the product remains in the
      // row and the user can still tick "Paletizar" on the order.
      EXPECT_EQ(i.FieldByName("SEQUENCIAL_PRODUTO").AsInteger(), 4);
      EXPECT_EQ(i.FieldByName("DESCRICAO_FORMA_ENTRADA").AsString(), "Manual");
      // A production destination enables the order; a stock destination clears it.
      i.FieldByName("CODIGO_DESTINO").SetAsInteger(13);
      ip.Campos->DBEdt_DestinoExit(ip.Campos->DBEdt_Destino);
      EXPECT_TRUE(ip.Campos->DBEdt_OrdemProducao->Enabled());
      i.FieldByName("ID_TABELA_PCP").SetAsInteger(77);
      ip.Campos->DBEdt_OrdemProducaoExit(ip.Campos->DBEdt_OrdemProducao);
      // The same description field serves both kinds of destination. It shows "OP 77" for
      // production order 77 and, once a stock destination is chosen, the address of that
      // destination, here "Rua A".
      EXPECT_EQ(i.FieldByName("DESCRICAO_CAMARA_ENDERECO").AsString(), "OP 77");
      i.FieldByName("CODIGO_DESTINO").SetAsInteger(11);
      ip.Campos->DBEdt_DestinoExit(ip.Campos->DBEdt_Destino);
      EXPECT_TRUE(i.FieldByName("ID_TABELA_PCP").IsNull());
      EXPECT_FALSE(ip.Campos->DBEdt_OrdemProducao->Enabled());
      EXPECT_EQ(i.FieldByName("DESCRICAO_CAMARA_ENDERECO").AsString(), "Rua A");
      // Saved through the dialog: the checks pass and the row is written.
      d.Cabecalho().FieldByName("PALETIZAR").SetAsInteger(1);
      i.FieldByName("PALETIZAR").SetAsInteger(1);
      ui::user::Click(*ip.B_Grava);
      ip.SetModalResult(ui::mrOk);
    });
    d.Btn_AdicionaItensProgramadosClick(d.Btn_AdicionaItensProgramados);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO WHERE ID_RECEPCAO_PRODUTO = 1 "
                    "AND SEQUENCIAL_PRODUTO = 4 AND FORMA_ENTRADA = 'M' AND ID_DESTINO_RECEPCAO_PRODUTO = 1")
                  .AsInteger(),
              1);
    // With an item in the order, importing is no longer offered, while generating pallets and
    // deleting items are.
    EXPECT_FALSE(d.btnImportarItens->Enabled());
    EXPECT_TRUE(d.btnGerarPallets->Enabled());
    EXPECT_TRUE(d.Btn_ExcluirItensProgramados->Enabled());
    // The stored header carries the destination of the saved item as well: id 1, which belongs to
    // code 11.
    EXPECT_EQ(Valor("SELECT ID_DESTINO_RECEPCAO_PRODUTO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1")
                  .AsInteger(),
              1);
  });
}

TEST_F(ItensOrdem, ConsultaDoItemDeOrdemLiberadaNaoMudaNada) {
  // Viewing the item of a released order: neither the supplier's forced reader nor the
  // product's reception form selects an entry mode or unticks the order's "Paletizar",
  // the group cannot be picked, and closing asks nothing and writes nothing.
  const struct {
    // An empty variant gives the supplier no forced mode, and 1 is the value that forces the
    // reader. The cases vary either the supplier or the product, never both, so a failure points
    // to one source.
    core::Variant fornecedor;
    const char* formaRecebimento;
  } casos[] = {{core::Variant(), ""}, {core::Variant(1), ""}, {core::Variant(), "EI"}, {core::Variant(), "SE"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fornecedor.AsString() + "/" + c.formaRecebimento);
    // Order 1 is stored anew in each turn, so the items of the previous turn are deleted first and
    // then the order they belong to.
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO");
    fx.Exec("DELETE FROM KAVRO_VEN.RECEPCAO_PRODUTO");
    fx.Exec("UPDATE KAVRO_MAT.FORNECEDOR SET FORMA_RECEPCAO_PROD_MAT = :1 WHERE CODIGO_FORNECEDOR = 100",
            {{"1", c.fornecedor}});
    fx.Exec("UPDATE KAVRO_VEN.PRODUTO SET FORMA_RECEBIMENTO = :1 WHERE CODIGO_PRODUTO = 502",
            {{"1", core::Variant(std::string(c.formaRecebimento))}});
    Ordem(1, "E", std::string("LIBERADA_RECEPCAO = 1, ") + kPaletizada);
    // The item is stored with 'B' on purpose. The reader would turn it into 'L' and "SE" would
    // turn it into 'M', so a mode applied by mistake cannot go unnoticed.
    fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) "
            "VALUES (1, 1, 2, 10, 1, 'B')");
    NaOrdem(1, [&](Detalhe& d) {
      // Opening the order may already have produced messages. Comparing with this count covers
      // just the viewing of the item and the closing of its dialog.
      const size_t mensagens = ui_.Messages().size();
      ui_.OnModal("F_OrdemRecebimentoDetalheItemProgramado", [&](ui::Form& f) {
        auto& ip = static_cast<TF_OrdemRecebimentoDetalheItemProgramado&>(f);
        EXPECT_EQ(ip.Campos->Item().State(), data::dsBrowse);
        EXPECT_EQ(ip.Campos->rgFormaEntrada->Value(), "B");
        for (ui::Control* k : std::initializer_list<ui::Control*>{
                 ip.Campos->rgFormaEntrada, ip.Campos->DBEdt_CategoriaPesagem, ip.Campos->DBCkBGancheira,
                 ip.Campos->DBCkBImprimeEtiqueta, ip.DBEdt_CodigoProduto})
          EXPECT_FALSE(k->Enabled()) << k->Name();
        // The group is disabled, so picking another button must have no effect; in particular it
        // must not put the row into edit, which would make closing ask about changes.
        ui::user::Select(*ip.Campos->rgFormaEntrada, 2);
        EXPECT_EQ(ip.Campos->Item().State(), data::dsBrowse);
        ui::user::Close(f);
      });
      d.Btn_ModificaItensProgramadosClick(d.Btn_ModificaItensProgramados);
      EXPECT_EQ(ui_.Messages().size(), mensagens);
      EXPECT_TRUE(d.DBCkBPaletizar->Checked());
      EXPECT_EQ(d.Cabecalho().FieldByName("PALETIZAR").AsInteger(), 1);
    });
    // The item is read back after the detail has closed, so a write made while closing would show
    // here too.
    EXPECT_EQ(Valor("SELECT FORMA_ENTRADA FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO").AsString(), "B");
    F_OrdemRecebimento->Free();
    F_OrdemRecebimento = nullptr;
  }
}

TEST_F(ItensOrdem, DialogoDaFormaDeEntradaBalancaHabilitaCategoriaEConsultaDesabilitaTudo) {
  // A released order opens the entry mode for viewing only. The stored row has 'L' and "Paletizar"
  // ticked, the opposite of what 'B' leads to, so the adjustment tested below has something to
  // change.
  Ordem(1, "C", "LIBERADA_RECEPCAO = 1");
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
          "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA, PALETIZAR) VALUES (1, 1, 10, 1, 'L', 1)");
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheFormaEntrada", [&](ui::Form& f) {
      auto& fe = static_cast<TF_OrdemRecebimentoDetalheFormaEntrada&>(f);
      EXPECT_EQ(fe.Campos->Item().State(), data::dsBrowse);
      for (ui::Control* c : std::initializer_list<ui::Control*>{
               fe.Campos->rgFormaEntrada, fe.Campos->DBEdt_Almoxarifado, fe.Campos->DBEdt_Destino,
               fe.Campos->DBEdt_CategoriaPesagem, fe.Campos->DBCkBPaletizar, fe.Campos->DBCkBGancheira,
               fe.Campos->Btn_Destino})
        EXPECT_FALSE(c->Enabled()) << c->Name();
      // "Balança" enables the category and unticks "Paletizar" (on an editable row).
      data::DataSet& i = fe.Campos->Item();
      // The dialog locks its controls, but the dataset can still be edited from code. That gives
      // the adjustment an editable row without storing a second, unreleased order.
      i.Edit();
      EXPECT_TRUE(fe.Campos->DBCkBPaletizar->Checked());
      i.FieldByName("FORMA_ENTRADA").SetAsString("B");
      // The group is disabled and cannot be picked, so the mode is written into the field and the
      // adjustment is called directly with the same value.
      fe.Campos->AjustaFormaEntrada("B");
      EXPECT_TRUE(fe.Campos->DBEdt_CategoriaPesagem->Enabled());
      EXPECT_FALSE(fe.Campos->DBCkBGancheira->Enabled());
      EXPECT_EQ(i.FieldByName("PALETIZAR").AsInteger(), 0);
      // Drops the changes made for the test, so the dialog closes on the row as it was stored.
      i.Cancel();
    });
    d.Btn_ModificaItensNaoProgramadosClick(d.Btn_ModificaItensNaoProgramados);
    EXPECT_FALSE(d.Btn_ExcluirItensNaoProgramados->Enabled());  // released
  });
}

// --- Release ----------------------------------------------------------------------------------------------

TEST_F(ItensOrdem, LiberacaoPedeFornecedorCarimbaComSoFormasDeEntradaENaoDesfazOrdemEncerrada) {
  // The entity exists but its code is 0. For the release this counts as an order without supplier,
  // even though ID_ENTIDADE is filled in.
  fx.Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (9, 0, 'Sem código', 1)");
  Ordem(1, "E", "ID_ENTIDADE = 9");
  NaOrdem(1, [&](Detalhe& d) {
    // The text of this refusal is in the exception and is compared there, which EXPECT_THROW with
    // a type alone would not do. ADD_FAILURE makes the test fail if the click returns normally.
    try {
      d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao);
      ADD_FAILURE() << "released without supplier";
    } catch (const core::Exception& e) {
      EXPECT_EQ(std::string(e.what()), "É Necessário preencher o fornecedor para poder liberar o recebimento");
    }
  });
  F_OrdemRecebimento->Free();

  Ordem(2, "E");
  // Order 2 gets an entry mode and no programmed item, which is enough for the release to go
  // through.
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
          "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 2, 10, 1, 'L')");
  NaOrdem(2, [&](Detalhe& d) {
    ui_.Answer(ui::mrNo);  // declining still refreshes the controls
    // The button is disabled by hand first. It can be enabled afterwards only if the click
    // refreshed the controls although the answer was No.
    d.Btn_AdicionaItensProgramados->SetEnabled(false);
    d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao);
    EXPECT_TRUE(d.Btn_AdicionaItensProgramados->Enabled());
    EXPECT_EQ(Valor("SELECT NVL(LIBERADA_RECEPCAO, 0) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2")
                  .AsInteger(),
              0);
    ui_.Answer(ui::mrYes);
    d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao);
    // The flag, the date and the user are tested in one row condition, so a release that stored
    // only part of its stamp gives 0.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 2 AND "
                    "LIBERADA_RECEPCAO = 1 AND DATA_LIBERACAO_RECEPCAO IS NOT NULL AND USUARIO_LIBERACAO_RECEPCAO "
                    "IS NOT NULL")
                  .AsInteger(),
              1);
    EXPECT_EQ(d.B_LiberarRecepcao->Caption(), "&Desativar Recepção");
    EXPECT_FALSE(d.DBCkBPaletizar->Enabled());
    EXPECT_FALSE(d.Btn_AdicionaItensProgramados->Enabled());
  });
  F_OrdemRecebimento->Free();

  // A closed order: the undo is refused and nothing changes.
  Ordem(3, "E", "LIBERADA_RECEPCAO = 1, DATA_ENCERRAMENTO = SYSDATE");
  NaOrdem(3, [&](Detalhe& d) {
    EXPECT_EQ(d.B_LiberarRecepcao->Caption(), "&Desativar Recepção");
    ui_.Answer(ui::mrYes);
    EXPECT_THROW(d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao), core::EAbort);
    EXPECT_EQ(ui_.LastMessage().text,
              "Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!");
    EXPECT_EQ(Valor("SELECT LIBERADA_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3")
                  .AsInteger(),
              1);
  });
}

TEST_F(ItensOrdem, LiberacaoComRastreioDeProdutoAcabadoPedeCadaProdutoRastreadoNosItens) {
  Ordem(1, "E", "TIPO_RASTREABILIDADE = 'P'");
  // Only product 1 is programmed, while the loop below traces products 1 and 2. The release must
  // find the difference and name product 2, "Alcatra", in its message.
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
          "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 1, 10, 1, 'L')");
  for (int produto : {1, 2})
    fx.Exec("INSERT INTO KAVRO_PCP.RECEPCAO_ITEM_RASTREADO (ID_RECEPCAO_ITEM_RASTREADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIA_ABATE, SEQUENCIAL_PRODUTO) VALUES (:1, 1, :1, :1)",
            {{"1", core::Variant(produto)}});
  NaOrdem(1, [&](Detalhe& d) {
    ui_.Answer(ui::mrYes);
    try {
      d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao);
      ADD_FAILURE() << "released with a traced product that is not programmed";
    } catch (const core::Exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o produto ( Alcatra ) nos itens programados.Pois o "
                "mesmo se encontra nos produtos rastreados!");
    }
    EXPECT_EQ(Valor("SELECT NVL(LIBERADA_RECEPCAO, 0) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1")
                  .AsInteger(),
              0);
  });
}

TEST_F(ItensOrdem, LiberacaoQueFalhaAoGravarDesfazOCacheMostraEPropagaOErro) {
  Ordem(1, "E");
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
          "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 10, 1, 'L')");
  // The trigger raises its error only when the flag becomes 1, so other updates of the order still
  // work and the failure happens exactly at the write of the release.
  fx.Exec("CREATE TRIGGER KAVRO_VEN.TBU_RECEPCAO_FALHA BEFORE UPDATE ON KAVRO_VEN.RECEPCAO_PRODUTO FOR EACH ROW\n"
          "BEGIN\n  IF :NEW.LIBERADA_RECEPCAO = 1 THEN RAISE_APPLICATION_ERROR(-20001, 'Falha ao liberar'); END IF;\n"
          "END;");
  NaOrdem(1, [&](Detalhe& d) {
    data::Query& c = d.Cabecalho();
    ui_.Answer(ui::mrYes);
    // Stays empty if the click throws nothing. The search for the trigger's text then fails, so a
    // missing exception is caught without a separate check.
    std::string erro;
    try {
      d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao);
    } catch (const core::EDatabaseError& e) {
      erro = e.what();
    }
    EXPECT_NE(erro.find("Falha ao liberar"), std::string::npos) << erro;
    EXPECT_EQ(ui_.LastMessage().text, erro);
    EXPECT_EQ(ui_.LastMessage().type, ui::MsgType::Error);
    // The stamps had already been put into the header when the write failed. They must be gone
    // from the form as well: no open edit, nothing pending, and the button offering the release
    // again.
    EXPECT_EQ(c.State(), data::dsBrowse);
    EXPECT_FALSE(c.UpdatesPending());
    // The flag may be empty or 0 after the failure, and both mean not released, so the check
    // excludes 1 and does not ask for a fixed value.
    EXPECT_NE(c.FieldByName("LIBERADA_RECEPCAO").AsInteger(), 1);
    EXPECT_TRUE(c.FieldByName("DATA_LIBERACAO_RECEPCAO").IsNull());
    EXPECT_TRUE(c.FieldByName("USUARIO_LIBERACAO_RECEPCAO").IsNull());
    EXPECT_EQ(d.B_LiberarRecepcao->Caption(), "&Liberar Recepção");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1 AND "
                    "NVL(LIBERADA_RECEPCAO, 0) = 0 AND DATA_LIBERACAO_RECEPCAO IS NULL")
                  .AsInteger(),
              1);
  });
}

// A release or its undo with a fault at each statement of the click, the
// statements after the COMMIT included, and with the connection lost from each
// statement on (every statement from it fails): the screen shows what the
// table holds, and a fault after the stamps are stored says so instead of a
// failed release.
TEST_F(ItensOrdem, LiberacaoEDesfazerComFalhaEmCadaComandoMostramOQueATabelaGuarda) {
  Ordem(1, "E");
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
          "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 10, 1, 'L')");
  // Asks the table and not the form, so it can serve as the measure for what the form shows. It is
  // called after the click helper returns and depends on the fault no longer being active then.
  auto liberada = [&] {
    return Valor("SELECT NVL(LIBERADA_RECEPCAO, 0) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1")
               .AsInteger() == 1;
  };
  struct Caso {
    bool liberar;
    bool conexaoPerdida;  // every statement from the n-th on fails, not the n-th alone
  };
  for (const Caso caso : {Caso{true, false}, Caso{false, false}, Caso{true, true}, Caso{false, true}}) {
    // The number of statements in a click is not written down here. n grows until a click finishes
    // without meeting its fault: if a click issued five statements, turns 1 to 5 would fail, and
    // turn 6 would pass and end the loop. Statements added to the click later are covered without
    // a change.
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(std::string(caso.liberar ? "release" : "undo") +
                   (caso.conexaoPerdida ? ", every statement from " : ", statement ") + std::to_string(n));
      // A fault after the COMMIT leaves the new state stored, so each turn puts the order back to
      // the state opposite to the one the click aims at. This is done before the form opens, so
      // that it reads the reset order.
      fx.Exec(caso.liberar
                  ? "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 0, DATA_LIBERACAO_RECEPCAO = NULL, "
                    "USUARIO_LIBERACAO_RECEPCAO = NULL WHERE ID_RECEPCAO_PRODUTO = 1"
                  : "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 1, DATA_LIBERACAO_RECEPCAO = SYSDATE, "
                    "USUARIO_LIBERACAO_RECEPCAO = USER WHERE ID_RECEPCAO_PRODUTO = 1");
      bool falhou = false;
      NaOrdem(1, [&](Detalhe& d) {
        falhou = ClicaComFalha([&] { d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao); }, n, caso.conexaoPerdida);
        const bool naTabela = liberada();
        if (!falhou) { EXPECT_EQ(naTabela, caso.liberar); }
        // Caption and header must agree with the table whether or not the click failed, since a
        // fault before the COMMIT and one after it leave different rows behind.
        EXPECT_EQ(d.B_LiberarRecepcao->Caption(), naTabela ? "&Desativar Recepção" : "&Liberar Recepção");
        EXPECT_EQ(d.Cabecalho().FieldByName("LIBERADA_RECEPCAO").AsInteger() == 1, naTabela);
        // The order began the turn in the opposite state, so finding the wanted one after a
        // failure means that the write was stored and something later broke.
        if (falhou && naTabela == caso.liberar) {
          // Stored, then a fault: the message says it was stored.
          ASSERT_FALSE(ui_.Messages().empty());
          EXPECT_NE(ui_.Messages().back().text.find("foi gravad"), std::string::npos) << ui_.Messages().back().text;
        } else {
          // In the other outcomes no message may claim a save. The search uses the stem "foi
          // gravad", so the ending of the word does not matter.
          for (const auto& m : ui_.Messages()) EXPECT_EQ(m.text.find("foi gravad"), std::string::npos) << m.text;
        }
      });
      if (F_OrdemRecebimento != nullptr) F_OrdemRecebimento->Free();
      F_OrdemRecebimento = nullptr;
      // Leaves the loop only after the list has been freed, so the next case also starts without
      // an open list.
      if (!falhou) break;
    }
  }
}

// Another session stores a release, its undo or a closing after the form
// read the order: the click decides on what is stored, refuses, and leaves
// the other session's values as they are; the button and the header's
// stamps then follow what is stored.
TEST_F(ItensOrdem, LiberacaoOuDesfazerJaGravadosPorOutraSessaoSaoRecusadosSemGravarNada) {
  struct Caso {
    // Shown in the trace of a failure to tell the cases apart; the code under test does not see
    // it.
    const char* oque;
    const char* estado;  // the order as the form reads it
    const char* outra;   // what the other session stores after that
    const char* recusa;
    const char* guardado;  // what the table still holds afterwards
    const char* legenda;   // the button afterwards
  };
  const Caso casos[] = {
      {"release after another release", "LIBERADA_RECEPCAO = 0",
       "LIBERADA_RECEPCAO = 1, DATA_LIBERACAO_RECEPCAO = SYSDATE, USUARIO_LIBERACAO_RECEPCAO = 'OUTRA'",
       "Atenção! A recepção já foi liberada em outra sessão. Por favor, verifique!",
       "LIBERADA_RECEPCAO = 1 AND USUARIO_LIBERACAO_RECEPCAO = 'OUTRA'", "&Desativar Recepção"},
      {"undo after a closing",
       "LIBERADA_RECEPCAO = 1, DATA_LIBERACAO_RECEPCAO = SYSDATE, USUARIO_LIBERACAO_RECEPCAO = 'OUTRA'",
       "DATA_ENCERRAMENTO = SYSDATE, USUARIO_ENCERRAMENTO = 'OUTRA'",
       "Atenção! Recepção encontra-se Encerrada, não é permitido Desativar Recepção. Por favor, verifique!",
       "LIBERADA_RECEPCAO = 1 AND DATA_LIBERACAO_RECEPCAO IS NOT NULL AND DATA_ENCERRAMENTO IS NOT NULL",
       "&Desativar Recepção"},
      {"undo after another undo",
       "LIBERADA_RECEPCAO = 1, DATA_LIBERACAO_RECEPCAO = SYSDATE, USUARIO_LIBERACAO_RECEPCAO = 'OUTRA'",
       "LIBERADA_RECEPCAO = 0, DATA_LIBERACAO_RECEPCAO = NULL, USUARIO_LIBERACAO_RECEPCAO = NULL",
       "Atenção! A liberação da recepção já foi cancelada em outra sessão. Por favor, verifique!",
       "LIBERADA_RECEPCAO = 0 AND DATA_LIBERACAO_RECEPCAO IS NULL", "&Liberar Recepção"},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.oque);
    Ordem(++id, "E", c.estado);
    fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
            "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (:1, :1, 10, 1, 'L')",
            {{"1", core::Variant(id)}});
    NaOrdem(id, [&](Detalhe& d) {
      // Runs inside the step, after the detail has read the order, so the header on the screen is
      // out of date when the button is clicked. The caption still offers what was right before
      // this update.
      fx.Exec(std::string("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ") + c.outra + " WHERE ID_RECEPCAO_PRODUTO = :1",
              {{"1", core::Variant(id)}});
      // Clears messages from opening the order, so that the last one examined below belongs to
      // this click.
      ui_.ClearRecords();
      ui_.Answer(ui::mrYes);
      EXPECT_THROW(d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao), core::EAbort);
      ASSERT_FALSE(ui_.Messages().empty());
      EXPECT_EQ(ui_.Messages().back().text, c.recusa);
      EXPECT_FALSE(d.Cabecalho().UpdatesPending());
      // The refusal also refreshes the form. After another session's release the button offers the
      // undo, and after another session's undo it offers the release.
      EXPECT_EQ(d.B_LiberarRecepcao->Caption(), c.legenda);
      EXPECT_EQ(d.Cabecalho().FieldByName("LIBERADA_RECEPCAO").AsInteger() == 1,
                std::string(c.legenda) == "&Desativar Recepção");
      // The condition names the other session's values. For the closed order it asks for the
      // release stamp and the closing date together, so neither may have been overwritten.
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = " +
                      std::to_string(id) + " AND " + c.guardado)
                    .AsInteger(),
                1);
    });
    if (F_OrdemRecebimento != nullptr) F_OrdemRecebimento->Free();
    F_OrdemRecebimento = nullptr;
  }
}

// Two people on one order: A's list read it; B, on a form of its own, undid
// the release (or released the order) and ended; A opens the order from its
// list, on the header it read, and confirms what the release button offers.
// A is refused and stores nothing: the order keeps B's whole stamp (B's user
// and time, or none). A's header and button then follow what is stored, and
// A's next click does what the stored order allows.
TEST_F(ItensOrdem, BotaoDaLiberacaoDeUmFormularioQueNaoViuAMudancaDeOutraPessoaERecusado) {
  struct Caso {
    const char* oque;
    bool liberadaAntes;  // the order as A's list read it
    const char* recusa;
  };
  const Caso casos[] = {
      {"the release button after another person's undo of the release", true,
       "Atenção! A liberação da recepção já foi cancelada em outra sessão. Por favor, verifique!"},
      {"the release button after another person's release", false,
       "Atenção! A recepção já foi liberada em outra sessão. Por favor, verifique!"},
  };
  Ordem(1, "E");
  fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_FORMA_ENTRADA (ID_RECEPCAO_FORMA_ENTRADA, ID_RECEPCAO_PRODUTO, "
          "CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) VALUES (1, 1, 10, 1, 'L')");
  // Yes is queued before the click because the question is asked during it. Both people use this
  // helper, so they go through the same button and the same question.
  auto clica = [&](Detalhe& d) {
    ui_.Answer(ui::mrYes);
    d.B_LiberarRecepcaoClick(d.B_LiberarRecepcao);
  };
  // Joins flag, date and user into one text, so the whole stamp can be compared with a single
  // equality. An order that is not released gives "0||", and the first character alone tells the
  // state.
  const char* const kCarimbo =
      "SELECT NVL(LIBERADA_RECEPCAO, 0) || '|' || TO_CHAR(DATA_LIBERACAO_RECEPCAO, 'DD/MM/YYYY HH24:MI:SS') || '|' || "
      "USUARIO_LIBERACAO_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 1";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.oque);
    fx.Exec(c.liberadaAntes ? "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 1, "
                              "DATA_LIBERACAO_RECEPCAO = SYSDATE - 1, USUARIO_LIBERACAO_RECEPCAO = USER"
                            : "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET LIBERADA_RECEPCAO = 0, "
                              "DATA_LIBERACAO_RECEPCAO = NULL, USUARIO_LIBERACAO_RECEPCAO = NULL");
    // Filled in B's step and compared in A's, so it lives outside both functions.
    std::string deB;  // B's whole stamp
    DepoisDeOutraPessoa(
        1,
        [&](Detalhe& b) {
          clica(b);
          deB = Valor(kCarimbo).AsString();
          EXPECT_EQ(deB.substr(0, 1), c.liberadaAntes ? "0" : "1");
        },
        [&](Detalhe& a) {
          data::Query& h = a.Cabecalho();
          // The case is worth running only if A still holds the header as it was before B's click.
          // The check is fatal because the rest would otherwise pass or fail for the wrong reason.
          ASSERT_EQ(h.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 1, c.liberadaAntes);
          ASSERT_EQ(a.B_LiberarRecepcao->Caption(), c.liberadaAntes ? "&Desativar Recepção" : "&Liberar Recepção");
          ui_.ClearRecords();
          const int64_t atualizacoes = AtualizacoesDasOrdens();
          EXPECT_THROW(clica(a), core::EAbort);
          // Both texts, in this order: A is first asked about the action the old caption offered,
          // and the refusal follows the confirmation.
          EXPECT_EQ(Textos(), (std::vector<std::string>{c.liberadaAntes
                                                            ? "Confirma o cancelamento da Liberação para Recepção?"
                                                            : "Confirma a Liberação para a Recepção?",
                                                        c.recusa}));
          EXPECT_EQ(Valor(kCarimbo).AsString(), deB);
          // Not even B's stamp written again by A.
          EXPECT_EQ(AtualizacoesDasOrdens(), atualizacoes);
          EXPECT_FALSE(fx.Database().InTransaction());  // the row's lock let go
          // A's screen follows the stored order.
          EXPECT_EQ(a.B_LiberarRecepcao->Caption(), c.liberadaAntes ? "&Liberar Recepção" : "&Desativar Recepção");
          // The pallet box is locked on a released order. It is enabled again when B has undone
          // the release and disabled when B has released the order.
          EXPECT_EQ(a.DBCkBPaletizar->Enabled(), c.liberadaAntes);
          EXPECT_EQ(h.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 1, !c.liberadaAntes);
          EXPECT_EQ(h.FieldByName("USUARIO_LIBERACAO_RECEPCAO").IsNull(), c.liberadaAntes);
          EXPECT_FALSE(h.UpdatesPending());
          // Now A does what the stored order allows.
          clica(a);
          EXPECT_EQ(Valor(kCarimbo).AsString().substr(0, 1), c.liberadaAntes ? "1" : "0");
        });
    F_OrdemRecebimento->Free();
  }
}

// --- Generate items ----------------------------------------------------------------------------------

class GerarItens : public ItensOrdem {
 protected:
  //! An order of type tipo whose NF-e has the materials given, in this order.
  void OrdemComNota(const std::string& tipo, std::initializer_list<int> materiais) {
    // A key of 44 equal digits, the length of an NF-e access key. The same value goes into the
    // order and into the invoice, and that equality is what links the two.
    const std::string chave(44, '7');
    Ordem(1, tipo, "CHAVE_ACESSO_NFE = '" + chave + "', " + kPaletizada);
    fx.Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CHAVE_ACESSO_NFE) VALUES (1, :1)",
            {{"1", core::Variant(chave)}});
    // Numbers the invoice lines in the order of the list given, so a test decides which product
    // comes first and which second.
    int n = 0;
    for (int material : materiais)
      fx.Exec("INSERT INTO KAVRO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
              "UNIDADE_ENTRADA, QUANTIDADE_UND) VALUES (:1, 1, :2, 'KG', 10)",
              {{"1", core::Variant(++n)}, {"2", core::Variant(material)}});
  }

  //! Opens the dialog through "&Importar Itens", fills the user's row (entry mode forma,
  //! destination 14, no pallet) and generates; answers are the replies to the question.
  void Gera(Detalhe& d, const std::string& forma, std::initializer_list<ui::ModalResult> respostas) {
    ui_.OnModal("F_OrdemRecebimentoDetalheGerarItens", [&](ui::Form& f) {
      auto& g = static_cast<TF_OrdemRecebimentoDetalheGerarItens&>(f);
      data::DataSet& i = g.Campos->Item();
      EXPECT_EQ(i.State(), data::dsInsert);
      i.FieldByName("FORMA_ENTRADA").SetAsString(forma);
      i.FieldByName("CODIGO_DESTINO").SetAsInteger(14);
      g.Campos->DBEdt_DestinoExit(g.Campos->DBEdt_Destino);
      // The order is palletized, so a new item would take 1 from its header. Setting 0 makes the
      // user's value distinguishable from that default in the items generated.
      i.FieldByName("PALETIZAR").SetAsInteger(0);
      // Each reply is queued just before its click, so a sequence such as No, Yes means two clicks
      // in the same dialog: the first is declined, the second generates from the row the user
      // filled in.
      for (ui::ModalResult r : respostas) {
        ui_.Answer(r);
        g.btnGerarClick(g.btnGerar);
        if (r == ui::mrNo) {
          EXPECT_EQ(i.State(), data::dsInsert);  // No keeps the dialog with the user's row
        }
      }
    });
    d.btnImportarItensClick(d.btnImportarItens);
  }

  // The condition is added to the order's own with AND. The default is a condition that is true
  // for any row, so a call without argument counts all items of order 1.
  int Itens(const std::string& condicao = "1 = 1") {
    return Valor("SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO WHERE ID_RECEPCAO_PRODUTO = 1 AND " +
                 condicao)
        .AsInteger();
  }
};

TEST_F(GerarItens, UmItemPorProdutoDaNotaComOsValoresDoUsuario) {
  OrdemComNota("E", {9001, 9002});
  NaOrdem(1, [&](Detalhe& d) {
    // Material 9001 leads to product 1 and 9002 to product 2. The No comes first to show that
    // declining neither generates anything nor loses the values entered.
    Gera(d, "M", {ui::mrNo, ui::mrYes});
    EXPECT_EQ(ui_.LastMessage().text, "Deseja gerar os itens programados conforme a Nota?");
    EXPECT_EQ(Itens("FORMA_ENTRADA = 'M' AND ID_DESTINO_RECEPCAO_PRODUTO = 4 AND SEQUENCIAL_PRODUTO IN (1, 2)"), 2);
    // The first item keeps the user's pallet flag, the next takes the header's.
    EXPECT_EQ(Itens("SEQUENCIAL_PRODUTO = 1 AND PALETIZAR = 0"), 1);
    EXPECT_EQ(Itens("SEQUENCIAL_PRODUTO = 2 AND PALETIZAR = 1 AND TIPO_PALLET = 'M' AND ID_MODELO_PALLET = 1"), 1);
    EXPECT_EQ(d.Q_RecepcaoItemProgramado->RecordCount(), 2);
    EXPECT_FALSE(d.btnImportarItens->Enabled());
    EXPECT_TRUE(d.btnGerarPallets->Enabled());
  });
}

// "Imprime Etiqueta" ticked and "&Gerar" clicked at once: the tick is still in
// the check box when the first row's values are taken for the others.
TEST_F(GerarItens, UmaMarcaAindaNoControleValeParaTodosOsItens) {
  // Product 505 has to be labelled and is refused without the tick. Giving it a material puts it
  // on the invoice as the third line, so the run succeeds only if the tick also reaches the items
  // after the first.
  fx.Exec("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_MATERIAL = 9005 WHERE SEQUENCIAL_PRODUTO = 5");
  OrdemComNota("E", {9001, 9002, 9005});
  NaOrdem(1, [&](Detalhe& d) {
    ui_.OnModal("F_OrdemRecebimentoDetalheGerarItens", [&](ui::Form& f) {
      auto& g = static_cast<TF_OrdemRecebimentoDetalheGerarItens&>(f);
      data::DataSet& i = g.Campos->Item();
      i.FieldByName("FORMA_ENTRADA").SetAsString("M");
      i.FieldByName("CODIGO_DESTINO").SetAsInteger(14);
      g.Campos->DBEdt_DestinoExit(g.Campos->DBEdt_Destino);
      i.FieldByName("PALETIZAR").SetAsInteger(0);
      ASSERT_FALSE(g.Campos->DBCkBImprimeEtiqueta->Checked());
      // A click on the box, not a value written to the field, so the tick starts out in the
      // control. The generate button is clicked the same way straight afterwards, as a user would
      // do it.
      ui::user::Click(*g.Campos->DBCkBImprimeEtiqueta);
      ui_.Answer(ui::mrYes);
      ui::user::Click(*g.btnGerar);
    });
    d.btnImportarItensClick(d.btnImportarItens);
  });
  EXPECT_EQ(Itens(), 3);
  EXPECT_EQ(Itens("IMPRIMIR_ETIQUETA = 1"), 3);
}

TEST_F(GerarItens, FalhaNoSegundoItemDesfazAGeracaoInteira) {
  // Purchase orders refuse an automatic-standard-weight product by reader; it is the
  // second product of the invoice (502 plain, then 501 automatic).
  fx.Exec("UPDATE KAVRO_VEN.PRODUTO SET CODIGO_MATERIAL = 9009 WHERE CODIGO_PRODUTO = 501");
  OrdemComNota("C", {9002, 9009});
  NaOrdem(1, [&](Detalhe& d) {
    Gera(d, "L", {ui::mrYes});
    ASSERT_GE(ui_.Messages().size(), 2u);
    // Two messages end the run: the refusal of the item's own check and then the text of the abort
    // that stopped the generation. The refusal is therefore the last but one, and the size check
    // before it keeps the index valid.
    EXPECT_EQ(ui_.Messages()[ui_.Messages().size() - 2].text,
              "Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma "
              "forma diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, "
              "verifique!");
    EXPECT_EQ(ui_.LastMessage().text, "Erro: Operation aborted");
    // Product 502 by reader would be accepted on its own and was generated first. A count of 0
    // shows that it was taken back together with the one that failed.
    EXPECT_EQ(Itens(), 0);
    EXPECT_TRUE(d.Q_RecepcaoItemProgramado->IsEmpty());
    // The order is empty again, so importing is offered once more and generating pallets is not.
    EXPECT_TRUE(d.btnImportarItens->Enabled());
    EXPECT_FALSE(d.btnGerarPallets->Enabled());
  });
}

TEST_F(GerarItens, DevolucaoGeraPeloBoletimSemAFormaManual) {
  Ordem(1, "D", kPaletizada);
  fx.Exec("INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
          "OPERACAO, DATA) VALUES (1, 1, 1, 'P', TRUNC(SYSDATE))");
  for (int produto : {1, 2})
    fx.Exec("INSERT INTO KAVRO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE, PESO) "
            "VALUES (:1, 1, :1, 'KG', 2, 30)",
            {{"1", core::Variant(produto)}});
  // This row ties the occurrence report to order 1; its two items, products 1 and 2, are what the
  // run generates from, in place of an invoice.
  fx.Exec("INSERT INTO KAVRO_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, DATA, ID_BOLETIM_OCORRENCIA_DEV, "
          "CODIGO_CLIENTE, ID_RECEPCAO_PRODUTO) VALUES (1, TRUNC(SYSDATE), 1, 100, 1)");
  NaOrdem(1, [&](Detalhe& d) {
    std::vector<std::string> formas;
    ui_.OnModal("F_OrdemRecebimentoDetalheGerarItens", [&](ui::Form& f) {
      auto& g = static_cast<TF_OrdemRecebimentoDetalheGerarItens&>(f);
      // The choices are copied out while the dialog exists and compared after it has closed.
      // "Manual" must be missing from them on a devolution order.
      for (int i = 0; i < g.Campos->rgFormaEntrada->Items().Count(); ++i)
        formas.push_back(g.Campos->rgFormaEntrada->Items()[i]);
      g.Campos->Item().FieldByName("FORMA_ENTRADA").SetAsString("B");
      g.Campos->Item().FieldByName("CODIGO_DESTINO").SetAsInteger(14);
      g.Campos->DBEdt_DestinoExit(g.Campos->DBEdt_Destino);
      ui_.Answer(ui::mrYes);
      g.btnGerarClick(g.btnGerar);
    });
    // The devolution panel's button is passed as the sender to the same handler that the reception
    // panel's import uses.
    d.btnImportarItensClick(d.btnImportarItensDev);
    EXPECT_EQ(formas, (std::vector<std::string>{"Leitor", "Balança"}));
    EXPECT_EQ(ui_.LastMessage().text, "Deseja gerar os itens programados conforme o Boletim de Ocorrência?");
    EXPECT_EQ(Itens("FORMA_ENTRADA = 'B' AND SEQUENCIAL_PRODUTO IN (1, 2)"), 2);
  });
}

TEST_F(GerarItens, ItemGeradoSegueAFormaDeRecebimentoDoProduto) {
  // The second product of the invoice (502) is received by scale; a run by "Manual"
  // is refused on it as in the item dialog, a run by "Balança" generates both.
  const struct {
    const char* forma;
    int itens;
    const char* mensagem;
  } casos[] = {
      {"M", 0,
       "O produto está marcado como Forma Entrada \"Balança\". É obrigatório marcar a Forma de Entrada como "
       "\"Balança\"!"},
      {"B", 2, "Deseja gerar os itens programados conforme a Nota?"},
  };
  fx.Exec("UPDATE KAVRO_VEN.PRODUTO SET FORMA_RECEBIMENTO = 'BA' WHERE CODIGO_PRODUTO = 502");
  OrdemComNota("E", {9001, 9002});
  // The refused run has to come first. It leaves the order without items, so the second run can
  // import into it; the other way round, the two items from "B" would already be there.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.forma);
    NaOrdem(1, [&](Detalhe& d) {
      Gera(d, c.forma, {ui::mrYes});
      if (c.itens == 0) {
        ASSERT_GE(ui_.Messages().size(), 2u);
        EXPECT_EQ(ui_.Messages()[ui_.Messages().size() - 2].text, c.mensagem);
        EXPECT_EQ(ui_.LastMessage().text, "Erro: Operation aborted");
      } else {
        EXPECT_EQ(ui_.LastMessage().text, c.mensagem);
      }
      EXPECT_EQ(Itens(), c.itens);
    });
    F_OrdemRecebimento->Free();
    F_OrdemRecebimento = nullptr;
  }
}

TEST_F(ItensOrdem, DuploCliqueEmGradeVaziaNaoCriaItem) {
  // Modifying needs a row: a double click on an empty grid opens no dialog and adds nothing.
  const struct {
    int id;
    const char* tipo;
    // Pointers to members let one table name the grid and the data of either panel. They are
    // applied to the detail form that is open in the current turn.
    ui::GridView* Detalhe::*grade;
    data::Query* (*dados)(Detalhe&);
    const char* dialogo;
  } casos[] = {
      {1, "E", &Detalhe::View_ItensProgramados, [](Detalhe& d) { return d.Q_RecepcaoItemProgramado.get(); },
       "F_OrdemRecebimentoDetalheItemProgramado"},
      {2, "D", &Detalhe::View_ItensNaoProgramadosDev, [](Detalhe& d) { return d.Q_RecepcaoFormaEntrada.get(); },
       "F_OrdemRecebimentoDetalheFormaEntrada"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dialogo);
    Ordem(c.id, c.tipo);
    bool aberto = false;
    // Records that the dialog appeared and closes it at once, so a dialog opened by mistake shows
    // up as a failed check and does not wait for input.
    ui_.OnModal(c.dialogo, [&](ui::Form& f) {
      aberto = true;
      f.Close();
    });
    NaOrdem(c.id, [&](Detalhe& d) {
      // The case depends on an empty grid. With a row present, a double click may rightly open the
      // dialog.
      ASSERT_TRUE(c.dados(d)->IsEmpty());
      ui::user::DblClick(*(d.*c.grade));
      EXPECT_FALSE(aberto);
      EXPECT_EQ(c.dados(d)->State(), data::dsBrowse);
      EXPECT_TRUE(c.dados(d)->IsEmpty());
    });
    F_OrdemRecebimento->Free();
    F_OrdemRecebimento = nullptr;
  }
}

TEST_F(ItensOrdem, PermitirNaoProgramadosLigaEDesligaOsBotoesDasFormasDeEntrada) {
  // The devolution panel's box (the reception panel's group stays hidden) drives the buttons of both panels.
  Ordem(1, "D", "UTILIZA_RECEPCAO_FORMA_ENTRADA = 0");
  NaOrdem(1, [&](Detalhe& d) {
    // Add, modify and delete of both panels, since the one box must switch all six.
    const std::vector<ui::Control*> botoes = {d.Btn_AdicionaItensNaoProgramados, d.Btn_AdicionaItensNaoProgramadosDev,
                                              d.Btn_ModificaItensNaoProgramados, d.Btn_ModificaItensNaoProgramadosDev,
                                              d.Btn_ExcluirItensNaoProgramados, d.Btn_ExcluirItensNaoProgramadosDev};
    for (ui::Control* b : botoes) EXPECT_FALSE(b->Enabled()) << b->Name();
    // The order starts with the option off, so the first click turns it on and the second off
    // again. ligado is the state expected after the click, not a value passed to it.
    for (bool ligado : {true, false}) {
      SCOPED_TRACE(ligado);
      ASSERT_TRUE(ui::user::Click(*d.ChkRecepcaoFormaEntradaDev));
      EXPECT_EQ(d.ChkRecepcaoFormaEntradaDev->Checked(), ligado);
      for (ui::Control* b : botoes) EXPECT_EQ(b->Enabled(), ligado) << b->Name();
    }
    // Drops what the clicks changed in the header, so the detail closes without a change to save.
    d.Cabecalho().Cancel();
  });
}

// --- Pallet type of the order ------------------------------------------------------------------------

TEST_F(ItensOrdem, AbrirOrdemPaletizadaMantemSeuTipoDePallet) {
  // An order keeps the pallet type it has; one without takes the list's first ('M').
  const struct {
    int id;
    const char* paletizada;
    const char* tipo;
  } casos[] = {
      {1, "PALETIZAR = 1, TIPO_PALLET = 'E'", "E"},
      {2, "PALETIZAR = 1, TIPO_PALLET = 'M', ID_MODELO_PALLET = 1", "M"},
      {3, "PALETIZAR = 1, ID_MODELO_PALLET = 1", "M"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    Ordem(c.id, "E", c.paletizada);
    NaOrdem(c.id, [&](Detalhe& d) {
      // The field and the combo box are checked separately: the box could show the right type
      // while opening the order had put the list's first entry into the field, or the reverse.
      EXPECT_EQ(d.Cabecalho().FieldByName("TIPO_PALLET").AsString(), c.tipo);
      EXPECT_EQ(d.cmbTipoPallet->KeyValue().AsString(), c.tipo);
      // Post puts the header into the cache, ApplyUpdates writes it and CommitUpdates marks it as
      // saved. The type is then read from the table, which shows that opening and saving alone did
      // not change an 'E' into an 'M'.
      d.Cabecalho().Post();  // an 'E' order needs no model
      d.Cabecalho().ApplyUpdates();
      d.Cabecalho().CommitUpdates();
    });
    EXPECT_EQ(Valor("SELECT TIPO_PALLET FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = " +
                    std::to_string(c.id))
                  .AsString(),
              c.tipo);
    F_OrdemRecebimento->Free();
    F_OrdemRecebimento = nullptr;
  }
}

// --- Pre-receiving report --------------------------------------------------------------------------

class PreRecebimento : public ItensOrdem {
 protected:
  //! Clicks "&Pré-Recebimento" and returns the pages the preview showed (none when it was not shown).
  std::shared_ptr<print::ReportDocument> Imprime(Detalhe& d) {
    // Set only when the preview really opens. The report could still hold a document from
    // elsewhere, so its last one is returned only in that case.
    bool mostrado = false;
    ui_.OnModal("F_Preview", [&](ui::Form& f) {
      mostrado = true;
      EXPECT_EQ(f.Owner(), &d);
    });
    ui::user::Click(*d.B_PreRecebimento);
    EXPECT_EQ(F_Preview, nullptr);  // released afterwards
    return mostrado ? d.Relatorio->LastDocument() : nullptr;
  }

  // Counts the elements on a page that were drawn by the named report component, which is how a
  // test sees cells that contain no text.
  static int Itens(const print::ReportPage& p, const std::string& componente) {
    int n = 0;
    for (const print::PageItem& i : p.Items()) n += i.component == componente ? 1 : 0;
    return n;
  }
};

TEST_F(PreRecebimento, CabecalhoUmaLinhaPorItemECelulasVaziasParaQuantidadeETemperatura) {
  fx.Exec("INSERT INTO KAVRO_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (7, 'Transportes Sul')");
  Ordem(1, "E", "SEQUENCIAL_TRANSPORTADORA = 7, PLACA_VEICULO = 'ABC1D23'");
  // Product 501 is stored first and 502 second, the reverse of their descriptions, "Costela
  // padrão" and "Alcatra". The order of lines tested below therefore cannot come from the ids.
  for (int produto : {1, 2})
    fx.Exec("INSERT INTO KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO (ID_RECEPCAO_ITEM_PROGRAMADO, ID_RECEPCAO_PRODUTO, "
            "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, ID_DESTINO_RECEPCAO_PRODUTO, FORMA_ENTRADA) "
            "VALUES (:1, 1, :1, 10, 1, 'L')",
            {{"1", core::Variant(produto)}});
  NaOrdem(1, [&](Detalhe& d) {
    auto doc = Imprime(d);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->PageCount(), 1);
    const std::string texto = doc->PageText(0);
    for (const char* esperado :
         {"Pré-Recebimento", "Ordem Recebimento: 1", "Remetente: 100 - Fornecedor Um", "Documento: 123 - 1",
          "Transportadora: 7 - Transportes Sul", "Placa: ABC1D23", "Produto Descrição Quantidade Temperatura",
          "502 Alcatra", "501 Costela padrão", "VOSTRALE Software Usuário: KAVRO", "Emissão:", "Página 1 de 1"})
      EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << " in\n" << texto;
    EXPECT_LT(texto.find("502 Alcatra"), texto.find("501 Costela"));  // by description
    // One empty box for quantity and one for temperature per item, so two items give two of each.
    EXPECT_EQ(Itens(doc->Page(0), "shpQuantidade"), 2);
    EXPECT_EQ(Itens(doc->Page(0), "shpTemperatura"), 2);
    EXPECT_TRUE(ui_.Messages().empty());
  });
}

TEST_F(PreRecebimento, OrdemSemItensAindaMostraORelatorio) {
  Ordem(1, "E");
  NaOrdem(1, [&](Detalhe& d) {
    auto doc = Imprime(d);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->PageCount(), 1);
    // The column headings are printed even when there are no lines beneath them; the count after
    // this confirms that no empty quantity box was drawn.
    EXPECT_NE(doc->PageText(0).find("Produto Descrição Quantidade Temperatura"), std::string::npos);
    EXPECT_EQ(Itens(doc->Page(0), "shpQuantidade"), 0);
  });
}

TEST_F(PreRecebimento, FalhaAoGerarAsPaginasViraUmAviso) {
  Ordem(1, "E");
  NaOrdem(1, [&](Detalhe& d) {
    // Makes the report fail while it builds its pages, after the query has run. The exception must
    // not leave the click: its text appears in brackets in a single message, here "(sem papel).".
    d.Relatorio->OnBeforePrint = [](print::Report&) { throw core::Exception("sem papel"); };
    Imprime(d);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    EXPECT_EQ(ui_.Messages()[0].text, "Falha na geração do Relatório. (sem papel).");
  });
}

TEST_F(PreRecebimento, FalhaDaConsultaViraUmAvisoESoIsso) {
  Ordem(1, "E");
  NaOrdem(1, [&](Detalhe& d) {
    // The report's query alone fails: the order's list, read again when the
    // detail closes, still works.
    fx.Server().InjectFault([](const oradb::StatementProbe& p) -> std::string {
      // Picks the report's query by a piece of its SQL that the statement must contain. An empty
      // answer lets the statement run, so renaming that column alias would make the test stop
      // injecting the fault.
      return p.sql.find("T.RAZAO_SOCIAL TRANSPORTADORA") != std::string_view::npos
                 ? "ORA-00942: table or view does not exist"
                 : "";
    });
    EXPECT_EQ(Imprime(d), nullptr);
    fx.Server().InjectFault(nullptr);
    ASSERT_EQ(ui_.Messages().size(), 1u);
    const std::string& texto = ui_.Messages()[0].text;
    // Server messages may carry more text after the code, so only the beginning and the closing
    // ")." are compared. rfind with position 0 finds the text only at the very start.
    EXPECT_EQ(texto.rfind("Falha na geração do Relatório. (ORA-00942", 0), 0u) << texto;
    EXPECT_EQ(texto.substr(texto.size() - 2), ").");
    EXPECT_EQ(ui_.Messages()[0].type, ui::MsgType::Warning);
  });
}

}  // namespace
