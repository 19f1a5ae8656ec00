// The scripted Interaction following a script file: steps in order, actions on
// the form, the transcript, and the errors that name the step instead of
// leaving a form waiting.
#include "platform/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/ui/Application.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Form.h"
#include "platform/ui/InteractionLog.h"
#include "platform/ui/StdCtrls.h"

namespace {

namespace fs = std::filesystem;

// A register-style form: a name, an "active" box, a kind, and a save button
// that confirms what it saved; the delete button asks first.
class TF_Cadastro : public ui::Form {
 public:
  UI_CLASS_NAME("TF_Cadastro")
  explicit TF_Cadastro(ui::Component* owner) : Form(owner) {
    SetName("F_Cadastro");
    SetCaption("Cadastro");
    E_Nome = Make<ui::Edit>("E_Nome");
    CB_Ativo = Make<ui::CheckBox>("CB_Ativo");
    CB_Tipo = Make<ui::ComboBox>("CB_Tipo");
    CB_Tipo->Items().SetText("Bovino\nSuíno\nAves");
    B_Grava = Make<ui::Button>("B_Grava");
    B_Exclui = Make<ui::Button>("B_Exclui");
    B_Exclui->SetEnabled(false);
    B_Grava->OnClick = [this](ui::Component*) {
      ui::MessageDlg("Gravado: " + E_Nome->Text(), ui::MsgType::Information, ui::mbOK);
      if (ui::MessageDlg("Deseja sair?", ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes)
        SetModalResult(ui::mrOk);
    };
  }
  template <class T>
  T* Make(const std::string& name) {
    T* c = ui::New<T>(this, name);
    c->SetParent(this);
    return c;
  }
  ui::Edit* E_Nome;
  ui::CheckBox* CB_Ativo;
  ui::ComboBox* CB_Tipo;
  ui::Button *B_Grava, *B_Exclui;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = fs::temp_directory_path() / ("script_log_" + std::to_string(getpid()) + ".txt");
    fs::remove(log_);
    si_.SetLog(std::make_unique<ui::InteractionLog>(log_.string()));
    form_ = ui::CreateForm<TF_Cadastro>(&ui::App());
  }
  void TearDown() override {
    form_->Free();
    fs::remove(log_);
  }
  ui::ScriptedInteraction si_;
  fs::path log_;
  TF_Cadastro* form_ = nullptr;
};

TEST_F(ScriptFile, FollowsTheFormAndItsMessagesAndWritesTheTranscript) {
  si_.SetScript(ui::ParseInteractionScript(R"(
# fills the register and saves it
{"step": "preenche", "form": "F_Cadastro", "do": [{"set": "E_Nome", "text": "Boi gordo"}, {"check": "CB_Ativo"}, {"choose": "CB_Tipo", "item": "Suíno"}, {"click": "B_Grava"}]}
{"message": "Gravado: Boi gordo", "icon": "information"}
{"question": "Deseja sair?", "answer": "Yes"}
)"));
  EXPECT_EQ(form_->ShowModal(), ui::mrOk);
  EXPECT_EQ(form_->E_Nome->Text(), "Boi gordo");
  EXPECT_TRUE(form_->CB_Ativo->Checked());
  EXPECT_EQ(form_->CB_Tipo->ItemIndex(), 1);
  EXPECT_EQ(si_.Unused(), "");
  EXPECT_EQ(ReadFile(log_),
            "[step 1 \"preenche\"] form F_Cadastro (TF_Cadastro) \"Cadastro\", modal\n"
            "  set E_Nome \"Boi gordo\"\n"
            "  check CB_Ativo\n"
            "  choose CB_Tipo \"Suíno\"\n"
            "  click B_Grava\n"
            "[step 2] message [information] \"Information\" \"Gravado: Boi gordo\" buttons OK -> OK\n"
            "[step 3] message [confirmation] \"Confirm\" \"Deseja sair?\" buttons Yes, No -> Yes\n"
            "  -> OK\n");
}

// "read" writes what the grid shows: the visible columns' titles and each
// row's cells as displayed, one line each.
TEST_F(ScriptFile, ReadWritesTheGridAsShown) {
  data::MemTable tabela;
  tabela.AddFieldDef("PRODUTO", data::ftString, 20);
  tabela.AddFieldDef("PESO", data::ftFloat);
  tabela.AddFieldDef("OCULTO", data::ftInteger);
  tabela.CreateDataSet();
  for (auto [produto, peso] : {std::pair{"Picanha", 10.5}, std::pair{"Cupim", 1000.0}}) {
    tabela.Append();
    tabela.FieldByName("PRODUTO").SetAsString(produto);
    tabela.FieldByName("PESO").SetAsFloat(peso);
    tabela.Post();
  }
  tabela.FieldByName("PESO").SetDisplayFormat(",0.000");
  auto* ds = ui::New<ui::DataSourceComponent>(form_, "DS", &tabela);
  auto* view = ui::New<ui::GridView>(form_, "View");
  view->SetParent(form_);
  view->SetDataSource(ds);
  for (const char* campo : {"PRODUTO", "PESO", "OCULTO"}) {
    ui::GridColumn* col = view->CreateColumn(std::string("col") + campo);
    col->FieldName = campo;
    col->Caption = core::AnsiLowerCase(campo);
    col->Visible = std::string(campo) != "OCULTO";
  }
  si_.SetScript(ui::ParseInteractionScript(R"({"form": "F_Cadastro", "do": [{"read": "View"}, {"read": "E_Nome"}]})"));
  EXPECT_THROW(form_->ShowModal(), core::Exception);
  EXPECT_EQ(ReadFile(log_),
            "[step 1] form F_Cadastro (TF_Cadastro) \"Cadastro\", modal\n"
            "  read View\n    produto\tpeso\n    Picanha\t10,500\n    Cupim\t1.000,000\n"
            "  read E_Nome\n"
            "SCRIPT ERROR: step 1 (line 1): E_Nome is not a grid\n");
}

// "cell" types into the focused row's cell and "button" clicks its cell's
// button, the column found by its caption.
TEST_F(ScriptFile, CellAndButtonActOnTheFocusedRowsCell) {
  data::MemTable tabela;
  tabela.AddFieldDef("PRODUTO", data::ftString, 20);
  tabela.AddFieldDef("ARQUIVO", data::ftString, 20);
  tabela.CreateDataSet();
  tabela.Append();
  tabela.FieldByName("PRODUTO").SetAsString("Picanha");
  tabela.Post();
  auto* ds = ui::New<ui::DataSourceComponent>(form_, "DS", &tabela);
  auto* view = ui::New<ui::GridView>(form_, "View");
  view->SetParent(form_);
  view->SetDataSource(ds);
  ui::GridColumn* produto = view->CreateColumn("colProduto");
  produto->FieldName = "PRODUTO";
  produto->Caption = "Produto";
  ui::GridColumn* arquivo = view->CreateColumn("colArquivo");
  arquivo->FieldName = "ARQUIVO";
  arquivo->Caption = "Arquivo";
  arquivo->Kind = ui::ColumnKind::Button;
  int cliques = 0;
  arquivo->OnButtonClick = [&](ui::Component*) { ++cliques; };
  si_.SetScript(ui::ParseInteractionScript(
      R"({"form": "F_Cadastro", "do": [{"cell": "View", "column": "Produto", "text": "Cupim"}, {"button": "View", "column": "Arquivo"}, {"button": "View", "column": "Nada"}]})"));
  EXPECT_THROW(form_->ShowModal(), core::Exception);
  EXPECT_EQ(tabela.FieldByName("PRODUTO").AsString(), "Cupim");
  EXPECT_EQ(cliques, 1);
  EXPECT_NE(ReadFile(log_).find("SCRIPT ERROR: step 1 (line 1): View has no column \"Nada\""), std::string::npos)
      << ReadFile(log_);
}

TEST_F(ScriptFile, AStepThatDoesNotMatchStopsNamingTheStepAndWhatWasShown) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {R"({"form": "F_Outro"})",
       "step 1 (line 1) expects the form F_Outro, but the form F_Cadastro (TF_Cadastro) was shown"},
      {"{\"form\": \"F_Cadastro\", \"do\": [{\"click\": \"B_Grava\"}]}\n{\"step\": \"aviso\", \"message\": \"Gravado\"}",
       "step 2 \"aviso\" (line 2) expects a message \"Gravado\", but the message [information] \"Gravado: \" was shown"},
      {"{\"form\": \"F_Cadastro\", \"do\": [{\"click\": \"B_Grava\"}]}\n{\"message\": \"Gravado\", \"contains\": true, \"icon\": \"warning\"}",
       "its icon is information"},
      {"{\"form\": \"F_Cadastro\", \"do\": [{\"click\": \"B_Grava\"}]}\n{\"message\": \"Gravado: \", \"answer\": \"Yes\"}",
       "it offers no button Yes"},
      {"{\"form\": \"F_Cadastro\", \"do\": [{\"click\": \"B_Grava\"}]}",
       "the script has no step left, but the message [information] \"Gravado: \" was shown"},
      {R"({"form": "F_Cadastro", "do": [{"click": "B_Exclui"}]})", "step 1 (line 1): B_Exclui is hidden or disabled"},
      {R"({"form": "F_Cadastro", "do": [{"set": "E_Codigo", "text": "1"}]})",
       "step 1 (line 1): the form F_Cadastro has no component E_Codigo"},
      {R"({"form": "F_Cadastro", "do": [{"choose": "CB_Tipo", "item": "Ovino"}]})", "step 1 (line 1): "},
  };
  for (const auto& c : cases) {
    si_.SetScript(ui::ParseInteractionScript(c.script));
    // The click on B_Grava shows a message, which does not match: the failure
    // reaches the error handler from the click's handler before it ends the show.
    if (std::string(c.script).find("B_Grava") != std::string::npos) si_.ExpectError(c.error);
    try {
      form_->ShowModal();
      ADD_FAILURE() << "no error for " << c.script;
    } catch (const core::Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("Interaction script: ", 0), 0u);
    }
    EXPECT_NE(si_.Failure(), "") << c.script;
    // Once failed, everything later fails the same way: nothing waits.
    EXPECT_THROW(ui::MessageDlg("Mais?", ui::MsgType::Confirmation, ui::mbYesNo), core::Exception);
    EXPECT_NE(ReadFile(log_).find("SCRIPT ERROR: "), std::string::npos);
  }
}

// An error reaching the application's handler: each is recorded; one stated
// beforehand is expected, any other (and an expected one never shown) goes to
// the process's record that the test programs' main turns into a failure.
TEST(ErrorsShown, OnlyTheStatedErrorsAreExpected) {
  auto raise = [](const std::exception_ptr& e) { ui::App().HandleException(nullptr, e); };
  {
    ui::ScriptedInteraction si;
    si.ExpectError("ORA-20001");
    raise(std::make_exception_ptr(core::EDatabaseError("ORA-20001: Produto bloqueado")));
    raise(std::make_exception_ptr(core::Exception("Falhou")));
    raise(std::make_exception_ptr(core::EAbort()));  // the silent abort shows nothing
    EXPECT_EQ(si.Errors(), (std::vector<std::string>{"ORA-20001: Produto bloqueado", "Falhou"}));
    EXPECT_EQ(ui::ScriptedInteraction::TakeUnexpectedErrors(),
              std::vector<std::string>{"an unexpected error reached the error handler: Falhou"});
    si.ExpectError("Nunca");
    EXPECT_EQ(si.Unused(), "1 expected error(s); ");
  }
  EXPECT_EQ(ui::ScriptedInteraction::TakeUnexpectedErrors(),
            std::vector<std::string>{"an error holding \"Nunca\" was expected, but none was shown"});

  // Following a script, the error fails the run even where a step answers its box.
  ui::ScriptedInteraction si;
  si.SetScript(ui::ParseInteractionScript(R"({"message": "Falhou.", "answer": "OK"})"));
  EXPECT_THROW(raise(std::make_exception_ptr(core::Exception("Falhou"))), core::Exception);
  EXPECT_EQ(si.Failure(), "Interaction script: an error was shown: Falhou");
  EXPECT_EQ(ui::ScriptedInteraction::TakeUnexpectedErrors().size(), 1u);
}

TEST(InteractionScript, AMalformedLineIsRefusedNamingIt) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"\n{\"form\": ", "line 2: not a JSON object"},
      {"{\"formulario\": \"F\"}", "line 1: a step names none of form, message"},
      {"{\"form\": \"F\", \"message\": \"x\"}", "line 1: a step has both \"form\" and \"message\""},
      {"{\"message\": \"x\", \"answer\": \"Talvez\"}", "line 1: unknown button \"Talvez\""},
      {"{\"message\": \"x\", \"icon\": \"skull\"}", "line 1: unknown icon \"skull\""},
      {"{\"input\": \"Nome\"}", "line 1: a \"input\" step needs \"answer\""},
      {"{\"form\": \"F\", \"do\": [{\"key\": \"Ctrl+Nada\"}]}", "line 1: unknown key \"Ctrl+Nada\""},
      {"{\"form\": \"F\", \"do\": [{\"row\": \"G\", \"index\": 0}]}", "line 1: \"index\" of \"row\" counts from 1"},
      {"{\"form\": \"F\", \"do\": [{\"set\": \"E\"}]}", "line 1: \"set\" needs \"text\""},
      {"{\"form\": \"F\", \"do\": [{\"cell\": \"G\", \"text\": \"x\"}]}", "line 1: \"cell\" needs \"column\""},
      {"{\"form\": \"F\", \"result\": \"Talvez\"}", "line 1: unknown modal result \"Talvez\""},
      {"{\"form\": \"F\", \"copies\": 2}", "line 1: unknown field \"copies\" in a \"form\" step"},
  };
  for (const auto& c : cases) {
    try {
      ui::ParseInteractionScript(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const core::Exception& e) {
      EXPECT_NE(std::string(e.what()).find("Interaction script " + std::string(c.error)), std::string::npos)
          << e.what();
    }
  }
}

// Two binaries of one process each have their own scripted Interaction on the
// same script: the position and a failure are shared through the process.
TEST(InteractionScript, BinariesOfOneProcessTakeTheStepsInTurn) {
  const auto steps = ui::ParseInteractionScript(
      "{\"message\": \"primeira\"}\n{\"input\": \"Nome\", \"answer\": \"Ana\"}\n{\"message\": \"terceira\"}");
  setenv("PATCHES_INTERACTION_STEP", "0", 1);
  unsetenv("PATCHES_INTERACTION_ERROR");
  ui::ScriptedInteraction host(ui::ScriptedInteraction::DoNotInstall{}), library(ui::ScriptedInteraction::DoNotInstall{});
  for (auto* si : {&host, &library}) {
    si->SharePositionInProcess();
    si->SetScript(steps);
  }
  ui::MessageRequest first{ui::MsgType::Information, "", "primeira", {ui::MsgButton::OK}, {}, 0};
  EXPECT_EQ(host.MessageBox(first), ui::mrOk);
  EXPECT_EQ(library.InputBox({"", "Nome", "", false}), std::optional<std::string>("Ana"));
  EXPECT_EQ(host.Position(), 2u);
  EXPECT_THROW(library.MessageBox(first), core::Exception);
  EXPECT_THROW(host.MessageBox({ui::MsgType::Information, "", "terceira", {}, {}, 0}), core::Exception)
      << "the library's failure stops the host too";
  EXPECT_NE(std::string(std::getenv("PATCHES_INTERACTION_ERROR")).find("step 3"), std::string::npos);
  unsetenv("PATCHES_INTERACTION_STEP");
  unsetenv("PATCHES_INTERACTION_ERROR");
}

// Reading a script looks whether to go on at least every 64 KB of its text,
// within a single long line (a long text, a long list of actions, a long
// comment or blank line) as between many short ones, up to its end; what the
// checkpoint raises ends the reading, and by default a stop asked of the
// process ends it.
TEST(InteractionScript, ReadingLooksAtTheStopAtLeastEvery64KB) {
  constexpr size_t kPasso = 64 * 1024;
  auto linhaLonga = [](size_t bytes) {
    return "{\"form\": \"F\", \"do\": [{\"type\": \"E\", \"text\": \"" + std::string(bytes, 'a') + "\"}]}\n";
  };
  auto acoes = [](size_t n) {
    std::string s = "{\"form\": \"F\", \"do\": [";
    for (size_t i = 0; i < n; ++i) s += std::string(i ? ", " : "") + "{\"click\": \"B\"}";
    return s + "]}\n";
  };
  auto curtas = [](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += "{\"message\": \"x\", \"answer\": \"OK\"}\n";
    return s;
  };
  struct Caso {
    const char* como;
    std::string texto;
    size_t passos;  // the steps read
    size_t acoes;   // the actions of its one long line
  } casos[] = {
      {"a long text in one line", linhaLonga(3'000'000), 1, 0},
      {"a long list of actions in one line", acoes(200'000), 1, 200'000},
      {"many short lines", curtas(100'000), 100'000, 0},
      {"a long comment line", "# " + std::string(1'000'000, 'c') + "\n" + curtas(1), 1, 0},
      {"a long blank line", std::string(1'000'000, ' ') + "\r\n" + curtas(1), 1, 0},
      {"a long line with no end of line", linhaLonga(500'000).substr(0, linhaLonga(500'000).size() - 1), 1, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    std::vector<size_t> onde;
    const auto passos = ui::ParseInteractionScript(c.texto, [&](size_t offset) { onde.push_back(offset); });
    EXPECT_EQ(passos.size(), c.passos);
    ASSERT_FALSE(onde.empty());
    EXPECT_LE(onde.front(), kPasso);
    size_t maior = 0;
    for (size_t i = 1; i < onde.size(); ++i) {
      EXPECT_GE(onde[i], onde[i - 1]);
      maior = std::max(maior, onde[i] - onde[i - 1]);
    }
    EXPECT_LE(maior, kPasso);
    EXPECT_LE(c.texto.size() - onde.back(), kPasso);
    // Once a line is parsed its steps are made: a long list of actions is
    // looked at while it is made too (at least every 1,000 actions), at the
    // place in the text the line ends.
    if (c.acoes > 0)
      EXPECT_GE(std::count(onde.begin(), onde.end(), c.texto.size() - 1), static_cast<long>(c.acoes / 1'000));
    // A checkpoint that raises midway ends the reading with its failure.
    const size_t meio = c.texto.size() / 2;
    EXPECT_THROW(ui::ParseInteractionScript(c.texto,
                                            [&](size_t offset) {
                                              if (offset >= meio) throw std::range_error("stop");
                                            }),
                 std::range_error);
  }
  // The text is read once, in order: a line whose JSON fails at its start
  // is not looked through to its end first (the checkpoints of a reading
  // that runs ahead would all come before the parsing they should break).
  std::vector<size_t> onde;
  EXPECT_THROW(ui::ParseInteractionScript("{\"form\": x" + std::string(1'000'000, 'a') + "\n",
                                          [&](size_t offset) { onde.push_back(offset); }),
               core::Exception);
  ASSERT_FALSE(onde.empty());
  EXPECT_LE(onde.back(), kPasso);
  // Without a checkpoint of its own, a stop asked of the process ends it.
  core::RequestStop(SIGINT);
  try {
    ui::ParseInteractionScript(curtas(1));
    ADD_FAILURE() << "read after a stop was asked";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Interaction script: not read to its end, the run was asked to stop");
  }
  core::RequestStop(0);
  EXPECT_EQ(ui::ParseInteractionScript(curtas(1)).size(), 1u);
}

}  // namespace
