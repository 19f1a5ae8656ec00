// Own-issued numbering on the stand-in database through the host's
// entry-invoice form: the number issued and where it is written, reprints,
// the host's open transaction and screen changes, refusals, a fault at every
// statement, and two sessions issuing numbers at once.
#include "entryprint/NumeraNotaEntrada.h"

#include <gtest/gtest.h>

#include <thread>

#include "entryprint/NotaEntradaFixture.h"

namespace entryprint::testing {
namespace {

// Drives NumeraNotaEntrada against real rows and compares the database and the screen before and
// after. A test stores an invoice with NotaPropria, opens it on a form with AbreNota, then passes
// the row from Cabecalho together with that form to the call. Estado condenses the stored rows
// into one text and Tela does the same for the form's own record, so a half-done issue shows up as
// a text difference. The server's InjectFault hook serves both to count statements and to fail
// them; it captures locals by reference, so it is reset to nullptr before they go out of scope.
class NumeraNotaEntradaTest : public NotaEntradaFixture {
 protected:
  //! Invoice seq of company 1 without a number issued, with two items whose
  //! ledger rows exist, and another invoice's ledger row beside them.
  void NotaPropria(int seq, double ultimoNumero, int empresa = 1) {
    Nota(seq, empresa, 10);
    Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(seq));
    Item(seq, seq * 10 + 1, 1, 1, 5, 5, 0);
    Item(seq, seq * 10 + 2, 2, 1, 5, 5, 0);
    // The third ledger row has no item of this invoice behind it, so it must keep 77 when the
    // other two receive the number. For seq 11 the keys are 5111, 5112 and 5113.
    for (int k : {seq * 10 + 1, seq * 10 + 2, seq * 10 + 3})
      Exec("INSERT INTO KAVRO_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_MATERIAL, DOCUMENTO) VALUES (" +
           std::to_string(k + 5000) + ", 77)");
    // A negative ultimoNumero adds no number row: the company then has none, or keeps the one an
    // earlier call inserted.
    if (ultimoNumero >= 0)
      Exec("INSERT INTO KAVRO_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (" +
           std::to_string(empresa) + ", " + std::to_string(static_cast<long long>(ultimoNumero)) + ")");
  }

  //! The header row of the invoice, as a layout's header query gives it.
  std::unique_ptr<data::Query> Cabecalho(int seq) {
    // Opening the query is itself a statement on the server, so tests that count or fail
    // statements by position call this before their count starts.
    auto q = std::make_unique<data::Query>("Data_Base");
    q->SQL().Add("SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, USO_INTERNO");
    q->SQL().Add("  FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S");
    q->ParamByName("S").SetAsFloat(seq);
    q->Open();
    return q;
  }

  //! Invoice number, printed flag, number table and ledger documents, as one text.
  std::string Estado(int seq, int empresa = 1) {
    // Null becomes the word "null", so a cleared column differs from an empty or zero one in the
    // compared text.
    auto texto = [&](const std::string& sql) {
      core::Variant v = Scalar(sql);
      return v.IsClear() ? std::string("null") : v.AsString();
    };
    const std::string s = std::to_string(seq);
    // For invoice 11 numbered 1000001 the text is "1000001 I 1000001 1000001,1000001,77"; the last
    // part is the row that belongs to no item.
    return texto("SELECT NOTA_ENTRADA FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + s) + " " +
           texto("SELECT USO_INTERNO FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + s) + " " +
           texto("SELECT SEQUENCIA_NOTA FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = " +
                 std::to_string(empresa)) +
           " " + texto("SELECT DOCUMENTO FROM KAVRO_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_MATERIAL = " +
                       std::to_string(seq * 10 + 5001)) +
           "," + texto("SELECT DOCUMENTO FROM KAVRO_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_MATERIAL = " +
                       std::to_string(seq * 10 + 5002)) +
           "," + texto("SELECT DOCUMENTO FROM KAVRO_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_MATERIAL = " +
                       std::to_string(seq * 10 + 5003));
  }

  // The number held by the screen's record, read from the form's dataset and not from the table,
  // with " pending" added while the dataset has updates not yet applied.
  std::string Tela() {
    const auto& q = Form().Q_Nota_Entrada;
    const auto& f = q.FieldByName("nota_entrada");
    return (f.IsNull() ? std::string("null") : f.AsString()) + (q.UpdatesPending() ? " pending" : "");
  }
};

TEST_F(NumeraNotaEntradaTest, IssuesTheNextNumberOnceAndWritesItEverywhere) {
  struct Caso {
    double ultimo;
    double emitido;
    const char* impresso;
    bool novo;  // TF_Nota_Entrada_Novo as owner
  };
  // After 999999 comes 1000001, not 1000000, and it prints as 000001; 2000001 prints the same way.
  // A number below a million, such as 4521, prints without leading zeros.
  const Caso casos[] = {
      {999999, 1000001, "000001", false},
      {1999999, 2000001, "000001", true},
      {4520, 4521, "4521", false},
  };
  int seq = 10;
  for (const Caso& c : casos) {
    ++seq;
    // Each case inserts a row for company 1 again, so the previous one has to go first.
    Exec("DELETE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA");
    NotaPropria(seq, c.ultimo);
    TF_Nota_Entrada_Novo novo;
    TF_Nota_Entrada& form = c.novo ? novo : Form();
    form.AbreNota(seq);
    auto cab = Cabecalho(seq);
    const double numero = NumeraNotaEntrada(*cab, &form);
    EXPECT_EQ(numero, c.emitido);
    EXPECT_EQ(NumeroImpresso(numero), c.impresso);
    const std::string n = std::to_string(static_cast<long long>(c.emitido));
    EXPECT_EQ(Estado(seq), n + " I " + n + " " + n + "," + n + ",77");
    EXPECT_EQ(form.Q_Nota_Entrada.FieldByName("nota_entrada").AsString(), n);
    EXPECT_FALSE(form.Q_Nota_Entrada.UpdatesPending());
    EXPECT_FALSE(Lib().Database().InTransaction());

    // A reprint returns the stored number and runs no statement.
    int comandos = 0;
    // An empty text lets the statement run; a non-empty one is raised as its database error.
    Lib().Server().InjectFault([&](const oradb::StatementProbe&) {
      ++comandos;
      return std::string();
    });
    auto reimpressao = Cabecalho(seq);
    // Drops the SELECT that Cabecalho has just run, leaving only the statements of
    // NumeraNotaEntrada in the count.
    comandos = 0;
    EXPECT_EQ(NumeraNotaEntrada(*reimpressao, &form), c.emitido);
    // Has to come before Estado, whose own queries would otherwise be counted.
    Lib().Server().InjectFault(nullptr);
    EXPECT_EQ(comandos, 0);
    EXPECT_EQ(Estado(seq), n + " I " + n + " " + n + "," + n + ",77");
    form.Q_Nota_Entrada.Close();
  }
}

TEST_F(NumeraNotaEntradaTest, PropertyAndTheHostsOpenTransaction) {
  NotaPropria(20, 4520);
  Form().AbreNota(20);
  Lib().Database().StartTransaction();
  Exec("INSERT INTO KAVRO_FIN.CIDADE (ID_CIDADE, NOME) VALUES (99, 'Pendente do host')");
  auto cab = Cabecalho(20);
  OpcoesNumeracao opcoes;
  opcoes.propriedadeRural = 7;
  EXPECT_EQ(NumeraNotaEntrada(*cab, &Form(), opcoes), 4521);
  EXPECT_FALSE(Lib().Database().InTransaction());
  // The rollback discards whatever was still uncommitted, so finding the city afterwards proves
  // that the issue committed the host's row along with its own.
  Lib().Database().StartTransaction();
  Lib().Database().Rollback();
  EXPECT_EQ(Scalar("SELECT NOME FROM KAVRO_FIN.CIDADE WHERE ID_CIDADE = 99").AsString(), "Pendente do host");
  EXPECT_EQ(Scalar("SELECT ID_PROPRIEDADE_RURAL FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 20").AsInteger(),
            7);
}

TEST_F(NumeraNotaEntradaTest, RefusesAnotherOwnerAndACompanyWithoutNumberTable) {
  // With -1 company 1 has no number row, which the second refusal below depends on.
  NotaPropria(30, -1);
  Form().AbreNota(30);
  auto cab = Cabecalho(30);
  const std::string antes = Estado(30);

  TF_Nota_Entrada_Lista lista;
  try {
    NumeraNotaEntrada(*cab, &lista);
    FAIL() << "another owner was accepted";
  } catch (const core::Exception& e) {
    // The message must name the class of the refused owner.
    EXPECT_NE(std::string(e.what()).find("TF_Nota_Entrada_Lista"), std::string::npos) << e.what();
  }
  try {
    NumeraNotaEntrada(*cab, &Form());
    FAIL() << "a company without number table was numbered";
  } catch (const core::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("KAVRO_MAT.NOTA_SAIDA_SEQUENCIA"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Estado(30), antes);
  EXPECT_EQ(Tela(), "null");
  EXPECT_FALSE(Lib().Database().InTransaction());
}

// Changes the person left pending on the screen stay pending for the host's
// own save, on success and on failure.
TEST_F(NumeraNotaEntradaTest, OtherScreenChangesStayPending) {
  NotaPropria(40, 4520);
  Form().AbreNota(40);
  auto& q = Form().Q_Nota_Entrada;
  q.Edit();
  q.FieldByName("OBSERVACOES").SetAsString("Alterada na tela");
  q.Post();

  // Fails only statements that mention the ledger table, so the issue breaks at the ledger while
  // others can run.
  Lib().Server().InjectFault([](const oradb::StatementProbe& p) {
    return std::string(p.sql).find("CONTA_CORRENTE_ESTOQUE") != std::string::npos ? "ORA-03113: end-of-file" : "";
  });
  EXPECT_THROW(NumeraNotaEntrada(*Cabecalho(40), &Form()), core::EDatabaseError);
  Lib().Server().InjectFault(nullptr);
  EXPECT_EQ(Tela(), "null pending");
  EXPECT_EQ(q.FieldByName("OBSERVACOES").AsString(), "Alterada na tela");

  // The failed attempt used up no number: the last one is still 4520, so 4521 comes out.
  EXPECT_EQ(NumeraNotaEntrada(*Cabecalho(40), &Form()), 4521);
  EXPECT_EQ(Tela(), "4521 pending");
  // The issue stored its number without saving the person's pending text; only the host's
  // ApplyUpdates below writes it.
  EXPECT_TRUE(Scalar("SELECT OBSERVACOES FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 40").IsClear());
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_EQ(Scalar("SELECT OBSERVACOES FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 40").AsString(),
            "Alterada na tela");
  // The host's later save must not put the screen's older values over the number and the flag.
  EXPECT_EQ(Estado(40), "4521 I 4521 4521,4521,77");
}

// The host's own post event refuses the screen record: nothing is written,
// the screen keeps what it had (its other pending change included) and is no
// longer in edit, and the refusal reaches the caller unchanged.
TEST_F(NumeraNotaEntradaTest, ARefusedPostOfTheScreenRecordUndoesTheIssue) {
  for (bool outraPendente : {false, true}) {
    SCOPED_TRACE(outraPendente ? "another change pending" : "nothing else pending");
    const int seq = outraPendente ? 61 : 60;
    Exec("DELETE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA");
    NotaPropria(seq, 4520);
    Form().AbreNota(seq);
    auto& q = Form().Q_Nota_Entrada;
    if (outraPendente) {
      q.Edit();
      q.FieldByName("OBSERVACOES").SetAsString("Alterada na tela");
      q.Post();
    }
    const std::string antes = Estado(seq);
    // Set only after the test's own Post above, which it would otherwise refuse as well.
    q.BeforePost = [](data::DataSet&) { throw core::Exception("Nota bloqueada pela tela."); };
    try {
      NumeraNotaEntrada(*Cabecalho(seq), &Form());
      // ADD_FAILURE lets the test go on to clear BeforePost; FAIL would return with the handler
      // still on the form.
      ADD_FAILURE() << "the refused post was not reported";
    } catch (const core::Exception& e) {
      EXPECT_STREQ(e.what(), "Nota bloqueada pela tela.");
    }
    q.BeforePost = nullptr;
    EXPECT_EQ(Estado(seq), antes);
    EXPECT_EQ(q.State(), data::dsBrowse);
    EXPECT_EQ(Tela(), outraPendente ? "null pending" : "null");
    EXPECT_EQ(q.FieldByName("OBSERVACOES").AsString(), outraPendente ? "Alterada na tela" : "");
    EXPECT_FALSE(Lib().Database().InTransaction());
    // Drops the pending text before the form is closed and used again.
    q.CancelUpdates();
    q.Close();
  }
}

// A fault at each statement and at the commit: invoice, number table, ledger
// and screen stay as they were; the next issue gives that same number.
TEST_F(NumeraNotaEntradaTest, AFaultAtEveryStepUndoesTheIssue) {
  NotaPropria(50, 999999);
  Form().AbreNota(50);
  const std::string antes = Estado(50);

  int total = 0;
  Lib().Server().InjectFault([&](const oradb::StatementProbe&) {
    ++total;
    return std::string();
  });
  {
    // A trial issue on invoice 51 counts the statements of one complete run. It uses the company
    // row inserted for invoice 50, hence -1, and total is zeroed after Cabecalho so that only the
    // issue counts.
    NotaPropria(51, -1);
    Exec("UPDATE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999");
    TF_Nota_Entrada outra;
    outra.AbreNota(51);
    auto cab = Cabecalho(51);
    total = 0;
    NumeraNotaEntrada(*cab, &outra);
  }
  Lib().Server().InjectFault(nullptr);
  // The trial moved the row to 1000001; it goes back to 999999 so that Estado(50) can equal antes
  // and each run takes the same path.
  Exec("UPDATE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999");
  ASSERT_GE(total, 4);  // lock, select, block (and its statements), commit

  for (int k = 1; k <= total; ++k) {
    SCOPED_TRACE("fault at statement " + std::to_string(k));
    auto cab = Cabecalho(50);
    int n = 0;
    // Only the k-th statement fails; those after it, such as any sent while undoing, go through.
    Lib().Server().InjectFault([&](const oradb::StatementProbe&) {
      return ++n == k ? std::string("ORA-03113: end-of-file on communication channel") : std::string();
    });
    EXPECT_THROW(NumeraNotaEntrada(*cab, &Form()), core::EDatabaseError);
    Lib().Server().InjectFault(nullptr);
    EXPECT_EQ(Estado(50), antes);
    EXPECT_EQ(Tela(), "null");
    EXPECT_FALSE(Lib().Database().InTransaction());
  }
  // After all the failed runs the number is still 1000001, so none of them consumed one.
  EXPECT_EQ(NumeraNotaEntrada(*Cabecalho(50), &Form()), 1000001);
}

// Another session issues numbers on its own thread while this one issues 100,
// reading the number table before taking its lock each time: every number
// once, none skipped.
TEST_F(NumeraNotaEntradaTest, TwoSessionsIssueEveryNumberOnce) {
  Exec("INSERT INTO KAVRO_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, 0)");
  for (int s = 1; s <= 100; ++s) {
    Nota(1000 + s, 1, 1);
    Exec("UPDATE KAVRO_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(1000 + s));
  }
  std::vector<long long> outros;
  std::string erroOutra;
  std::thread outra([&] {
    // An exception leaving a thread's function would end the whole program, so its text is kept
    // and checked after the join.
    try {
    auto sessao = Lib().Server().OpenSession("KAVRO_OUTRA");
    for (int i = 0; i < 100; ++i) {
      sessao->StartTransaction();
      // The exclusive lock lasts until Commit, so no other session can change the number between
      // the MAX and the UPDATE.
      sessao->Execute("LOCK TABLE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE");
      auto r = sessao->Execute("SELECT MAX(SEQUENCIA_NOTA) + 1 FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
      long long n = r.rows[0][0].AsInt64();
      sessao->Execute("UPDATE KAVRO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = " + std::to_string(n) +
                      " WHERE CODIGO_EMPRESA = 1");
      sessao->Commit();
      outros.push_back(n);
    }
    } catch (const std::exception& e) {
      erroOutra = e.what();
    }
  });
  std::vector<long long> nossos;
  std::string erro;
  try {
    for (int s = 1; s <= 100; ++s) {
      Form().AbreNota(1000 + s);
      // The read inside an open transaction comes before the lock, so a number taken from that
      // earlier view could repeat one the other session has issued meanwhile. The issue ends this
      // transaction, which lets the next pass start another.
      Lib().Database().StartTransaction();
      Scalar("SELECT SEQUENCIA_NOTA FROM KAVRO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
      nossos.push_back(static_cast<long long>(NumeraNotaEntrada(*Cabecalho(1000 + s), &Form())));
    }
  } catch (const std::exception& e) {
    erro = e.what();
  }
  // Reached even when this session fails, since the error is caught above; destroying an unjoined
  // thread would end the program. Only after the join may outros and erroOutra be read, as no
  // mutex guards them.
  outra.join();
  EXPECT_EQ(erro, "");
  EXPECT_EQ(erroOutra, "");
  std::vector<long long> todos = nossos;
  todos.insert(todos.end(), outros.begin(), outros.end());
  std::sort(todos.begin(), todos.end());
  ASSERT_EQ(todos.size(), 200u);
  // Starting from 0, two times 100 numbers must sort to exactly 1 to 200; a repeated or skipped
  // number shifts the values away from i + 1.
  for (size_t i = 0; i < todos.size(); ++i) EXPECT_EQ(todos[i], static_cast<long long>(i + 1));
}

}  // namespace
}  // namespace entryprint::testing
