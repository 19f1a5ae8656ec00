// Four small child tables of the product that feed the technical sheet and
// the labels: descriptions per language and the nutrition table (each row in
// its one-row dialog), the microbiological standard and the quality
// characteristics (rows of one table told apart by type, edited in the
// grid, each post written at once) with their copies from another product,
// and the label registrations per company (a dialog made for each use).
// The copies are anonymous blocks that commit: they run only with no
// transaction open, every value bound.
#include "framework/C_PesquisaGlobal2.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheDescricao.h"
#include "products/U_ProdutosDetalheTabelaNutricional.h"
#include "products/U_ProdutosDetalhe_Rotulo.h"
#include "products/U_ProdutosDialogo.h"

namespace {

//! Runs a copy block. Its COMMIT would end a transaction still open (a save
//! under way), so the block refuses to run inside one.
void ExecutaCopia(const std::string& bloco, const TValoresLigados& valores) {
  data::Query q("Data_Base");
  // The test comes before the SQL is set, so a refused copy sends nothing to the server. A query
  // without a database passes this test.
  if (q.GetDatabase() != nullptr && q.GetDatabase()->InTransaction())
    throw core::Exception("A copy cannot run inside an open transaction");
  q.SQL().SetText(bloco);
  // Binding is by name, so the names in the list must match the placeholders of the block. A name
  // is given once even where the block uses it twice, as :TIPO in the copy of the standards.
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

}  // namespace

// Wires up the four child tables. The description and nutrition grids, the label grid,
// B_AdicionaDescricao and the panels are used as they stand and must exist already; the two grids
// of the standards are made here. Within each part the buttons come before MenuDaGrade, which
// takes their pointers.
void TF_ProdutosDetalhe::CriaTabelas() {
  // Descriptions per language.
  B_AdicionaDescricao->SetCaption("Adicionar");
  B_ModificaDescricao = BotaoDaAba("B_ModificaDescricao", "Modificar", pnlBotoesIdiomas,
                                   [this](ui::Component* s) { B_ModificaDescricaoClick(s); });
  B_ExcluiDescricao = BotaoDaAba("B_ExcluiDescricao", "Excluir", pnlBotoesIdiomas,
                                 [this](ui::Component* s) { B_ExcluiDescricaoClick(s); });
  grdIdiomas->SetDataSource(Descricao.Source);
  for (auto [campo, titulo] : {std::pair{"ID_IDIOMA", "Código"}, std::pair{"IDIOMA", "Idioma"},
                               std::pair{"DESCRICAO", "Descrição"},
                               std::pair{"DESCRICAO_MINISTERIO", "Descrição Ministério"}})
    grdIdiomas->AddColumn(campo, titulo);
  // A double click on an empty grid is harmless to the dialog, because the handler tests for rows
  // and for the button's state itself.
  grdIdiomas->OnDblClick = [this](ui::Component* s) { B_ModificaDescricaoClick(s); };
  MenuDaGrade(grdIdiomas, {{"Adicionar", B_AdicionaDescricao},
                           {"Modificar", B_ModificaDescricao},
                           {"Excluir", B_ExcluiDescricao}});

  // Nutrition table and the ingredients.
  b_adiciona_tabela = BotaoDaAba("b_adiciona_tabela", "Adicionar", pnlBotoesTabelaNutricional,
                                 [this](ui::Component* s) { b_adiciona_tabelaClick(s); });
  b_Modifica_tabela = BotaoDaAba("b_Modifica_tabela", "Modificar", pnlBotoesTabelaNutricional,
                                 [this](ui::Component* s) { b_Modifica_tabelaClick(s); });
  b_Exclui_tabela = BotaoDaAba("b_Exclui_tabela", "Excluir", pnlBotoesTabelaNutricional,
                               [this](ui::Component* s) { b_Exclui_tabelaClick(s); });
  b_copiar = BotaoDaAba("b_copiar", "Copiar Tabela", pnlBotoesTabelaNutricional,
                        [this](ui::Component* s) { b_copiarClick(s); });
  grdTabelaNutricional->SetDataSource(TabelaNutricional.Source);
  for (auto [campo, titulo] : {std::pair{"CODIGO", "Código"}, std::pair{"DESCRICAO", "Descrição"},
                               std::pair{"QUANTIDADE", "Quantidade"},
                               std::pair{"PERCENTUAL_DIARIO", "Percentual Diário "}})
    grdTabelaNutricional->AddColumn(campo, titulo);
  grdTabelaNutricional->OnDblClick = [this](ui::Component* s) { b_Modifica_tabelaClick(s); };
  MenuDaGrade(grdTabelaNutricional, {{"Adicionar", b_adiciona_tabela},
                                     {"Modificar", b_Modifica_tabela},
                                     {"Excluir", b_Exclui_tabela},
                                     {"Copiar", b_copiar}});
  CriaCamposDaPagina(TabSheet19, {{TCampoPagina::Memorando, "mmoIngredientes", "INGREDIENTES", "Ingredientes"}});

  // Microbiological standard and quality characteristics: one table by type.
  struct Padrao {
    ui::Panel* painel;
    ui::TabSheet* aba;
    const char* grade;
    // Address of the form's own pointer, so the loop below can store the new control in the right
    // member.
    ui::DBGrid** membroGrade;
    // The four positions mean add, change, delete and copy, in the same order as membros here and
    // as legendas and acoes in the loop. A change of order in one of them must be made in the
    // others.
    const char* nomes[4];
    ui::SpeedButton** membros[4];
    const char* copiar;
  };
  // One entry per page; the pages differ in controls, names and the caption of the copy button,
  // while the behaviour is shared.
  const Padrao padroes[] = {
      {pnlBotoesMicrobiologico,
       tabPadraoMicrobiologico,
       "grdPadraoMicrobiologico",
       &grdPadraoMicrobiologico,
       {"btnAddMicrobiologico", "btnAlteraMicrobiologico", "btnExcluiMicrobiologico", "btnCopiaMicrobiologico"},
       {&btnAddMicrobiologico, &btnAlteraMicrobiologico, &btnExcluiMicrobiologico, &btnCopiaMicrobiologico},
       "Copiar Tabela Padrão Microbiológico"},
      {pnlBotoesQualidade,
       tabCaracteristicasQualidade,
       "grdCaracteristicasQualidade",
       &grdCaracteristicasQualidade,
       {"btnAddCaracteristicasQualidade", "btnAlteraCaracteristicasQualidade", "btnExcluiCaracteristicasQualidade",
        "btnCopiaCaracteristicasQualidade"},
       {&btnAddCaracteristicasQualidade, &btnAlteraCaracteristicasQualidade, &btnExcluiCaracteristicasQualidade,
        &btnCopiaCaracteristicasQualidade},
       "Copiar Tabela"},
  };
  for (const Padrao& p : padroes) {
    const char* legendas[] = {"Adicionar", "Modificar", "Excluir", p.copiar};
    // Both pages get the same four handlers. CopiaPadraoClick learns which page it serves from
    // TipoPadraoAtivo, not from the button that was pressed.
    const std::function<void(ui::Component*)> acoes[] = {
        [this](ui::Component* s) { AdicionaPadraoClick(s); },
        [this](ui::Component* s) { ModificaPadraoClick(s); },
        [this](ui::Component* s) { ExcluiPadraoClick(s); },
        [this](ui::Component* s) { CopiaPadraoClick(s); },
    };
    // The index ties the lists together: i = 2 on the second entry makes
    // btnExcluiCaracteristicasQualidade with the caption "Excluir" and the handler
    // ExcluiPadraoClick.
    for (int i = 0; i < 4; ++i) *p.membros[i] = BotaoDaAba(p.nomes[i], legendas[i], p.painel, acoes[i]);
    auto* g = ui::New<ui::DBGrid>(this, p.grade);
    g->SetParent(p.aba);
    g->SetAlign(ui::Align::Client);
    // Both grids hang on the same dataset, so both show the type it was last opened with. The
    // TIPO_PADRAO parameter must match the visible page.
    g->SetDataSource(PadraoProduto.Source);
    g->AddColumn("DESCRICAO", "Descrição");
    g->AddColumn("REFERENCIA", "Referência");
    *p.membroGrade = g;
    MenuDaGrade(g, {{"Adicionar", *p.membros[0]},
                    {"Modificar", *p.membros[1]},
                    {"Excluir", *p.membros[2]},
                    {"Copiar", *p.membros[3]}});
  }
  // Set once, outside the loop, because one query serves both grids.
  PadraoProduto.Query->AfterPost = [this](data::DataSet&) { Q_PadraoProduto()->ApplyAndCommitUpdates(); };

  // Label registrations per company.
  pbtNovoRotulo = BotaoDaAba("pbtNovoRotulo", "Adicionar", pnlRegistroRotulo,
                             [this](ui::Component*) { RotuloClick(pbtNovoRotulo, 'N'); });
  sbtnAlteraRotulo = BotaoDaAba("sbtnAlteraRotulo", "Modificar", pnlRegistroRotulo,
                                [this](ui::Component*) { RotuloClick(sbtnAlteraRotulo, 'A'); });
  sbtnExcluiRotulo = BotaoDaAba("sbtnExcluiRotulo", "Excluir", pnlRegistroRotulo,
                                [this](ui::Component*) { RotuloClick(sbtnExcluiRotulo, 'E'); });
  grdRegistroRotulo->SetDataSource(RegistroRotulo.Source);
  for (auto [campo, titulo] : {std::pair{"CODIGO_EMPRESA", "Empresa"}, std::pair{"RAZAO_SOCIAL", "Razão Social"},
                               std::pair{"REGISTRO_ROTULO", "Registro Rótulo"}})
    grdRegistroRotulo->AddColumn(campo, titulo);
  grdRegistroRotulo->Options.Editing = false;
  // Passes the change button, so a double click does nothing while that button is disabled.
  grdRegistroRotulo->OnDblClick = [this](ui::Component*) { RotuloClick(sbtnAlteraRotulo, 'A'); };
}

// --- Descriptions -----------------------------------------------------------------------------------

void TF_ProdutosDetalhe::B_ModificaDescricaoClick(ui::Component*) {
  if (!B_ModificaDescricao->Enabled() || Q_Descricao()->IsEmpty()) return;
  // The product's save must not ask for the language being edited.
  GravaProdutoSemValidarFilhos();
  // Opened after the product's save, so an exception there keeps the dialog closed.
  F_Descricao->AlteraRegistro(*Q_Descricao());
}

void TF_ProdutosDetalhe::B_ExcluiDescricaoClick(ui::Component*) {
  // Deleting goes straight to the dialog, without the product's save that a change makes first.
  if (!B_ExcluiDescricao->Enabled() || Q_Descricao()->IsEmpty()) return;
  F_Descricao->ExcluiRegistro(*Q_Descricao());
}

// --- Nutrition table ---------------------------------------------------------------------------------

void TF_ProdutosDetalhe::b_adiciona_tabelaClick(ui::Component*) {
  // The letter chooses the action: 'N' adds, 'A' changes, 'E' deletes. Adding has no test for an
  // empty table, since the first row has to come from here; the other two stop when there is no
  // row to act on.
  AcaoFilho(b_adiciona_tabela, F_TabelaNutricional, *Q_Tabela_Nutricional(), 'N');
}

void TF_ProdutosDetalhe::b_Modifica_tabelaClick(ui::Component*) {
  if (Q_Tabela_Nutricional()->IsEmpty()) return;
  AcaoFilho(b_Modifica_tabela, F_TabelaNutricional, *Q_Tabela_Nutricional(), 'A');
}

void TF_ProdutosDetalhe::b_Exclui_tabelaClick(ui::Component*) {
  if (Q_Tabela_Nutricional()->IsEmpty()) return;
  AcaoFilho(b_Exclui_tabela, F_TabelaNutricional, *Q_Tabela_Nutricional(), 'E');
}

void TF_ProdutosDetalhe::b_copiarClick(ui::Component*) {
  if (!b_copiar->Enabled()) return;
  const core::Variant origem = PesquisaNaListaDeProdutos(
      "SELECT codigo_produto \"Código\", descricao \"Descrição\", sequencial_produto \"Sequencial\" "
      "FROM KAVRO_VEN.PRODUTO WHERE sequencial_produto NOT IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE "
      "CHAVE = 24)",
      3, 2, 1);
  // The save stands before the test for a choice, so it also runs when the search was cancelled.
  // It has to come before the copy, which writes rows under this product's key and refuses to
  // start while a transaction is open.
  GravaProdutoAntesDoFilho();
  if (origem.IsClear()) return;
  // The copy adds to what is there: a product with 5 rows that copies a source of 8 ends with 13,
  // and the same source copied twice gives its rows twice. The COMMIT stands after the loop, so
  // the rows become permanent together. A source without rows inserts nothing.
  ExecutaCopia(
      "BEGIN\n"
      "  FOR R IN (SELECT codigo, descricao, quantidade, percentual_diario FROM kavro_ven.tabela_nutricional\n"
      "             WHERE sequencial_produto = :ORIGEM ORDER BY codigo) LOOP\n"
      "    INSERT INTO kavro_ven.tabela_nutricional (id_tabela_nutricional, sequencial_produto, codigo, descricao,\n"
      "      quantidade, percentual_diario)\n"
      "    VALUES (kavro_ven.sq_tabela_nutricional.NEXTVAL, :DESTINO, R.codigo, R.descricao, R.quantidade,\n"
      "      R.percentual_diario);\n"
      "  END LOOP;\n"
      "  COMMIT;\n"
      "END;",
      {{"ORIGEM", origem}, {"DESTINO", Produto().FieldByName("SEQUENCIAL_PRODUTO").Value()}});
  // The block inserted on the server, past the dataset, so the grid shows the new rows only after
  // this.
  ReabreFilho(*Q_Tabela_Nutricional());
}

// --- Quality standards ------------------------------------------------------------------------------

std::string TF_ProdutosDetalhe::TipoPadraoAtivo() const {
  // A page other than the quality one counts as "M", so the answer is meaningful while one of the
  // two standards pages is in front.
  return pgFichaTecnica->ActivePage() == tabCaracteristicasQualidade ? "Q" : "M";
}

void TF_ProdutosDetalhe::AdicionaPadraoClick(ui::Component* sender) {
  // The product's save travels as a function, which leaves it to AcaoNaGrade to decide when, and
  // whether, to run it. The sender goes along because both pages share this handler.
  AcaoNaGrade(sender, *Q_PadraoProduto(), 'N', [this] { GravaProdutoAntesDoFilho(); });
}

void TF_ProdutosDetalhe::ModificaPadraoClick(ui::Component* sender) {
  AcaoNaGrade(sender, *Q_PadraoProduto(), 'A', [this] { GravaProdutoAntesDoFilho(); });
}

void TF_ProdutosDetalhe::ExcluiPadraoClick(ui::Component* sender) {
  // Same path as adding and changing; the letter alone tells AcaoNaGrade that the current row is
  // to go.
  AcaoNaGrade(sender, *Q_PadraoProduto(), 'E', [this] { GravaProdutoAntesDoFilho(); });
}

void TF_ProdutosDetalhe::CopiaPadraoClick(ui::Component* sender) {
  // A sender that is not a speed button, or is null, gives a null cast and passes; the test
  // concerns a press on a disabled button.
  if (auto* b = dynamic_cast<ui::SpeedButton*>(sender); b != nullptr && !b->Enabled()) return;
  // Read once and kept, so the search, the question, the copy and the final reopening speak of the
  // same type even if the active page changes on the way.
  const std::string tipo = TipoPadraoAtivo();
  // The type is one of the code's two letters; the product travels as a key.
  const core::Variant origem = PesquisaNaListaDeProdutos(
      "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\", P.SEQUENCIAL_PRODUTO \"Sequencial\" "
      "FROM KAVRO_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO NOT IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN "
      "WHERE CHAVE = 24) AND EXISTS (SELECT 1 FROM KAVRO_PCP.PADRAO_PRODUTO X WHERE X.SEQUENCIAL_PRODUTO = "
      "P.SEQUENCIAL_PRODUTO AND X.TIPO_PADRAO = '" +
          tipo + "')",
      3, 2, 1);
  // Runs whether or not a source was chosen, and before the block, which writes under this
  // product's key and needs the save's transaction closed.
  GravaProdutoAntesDoFilho();
  if (!origem.IsClear()) {
    // The search hands back the key alone, so the code and description for the question are read
    // here.
    data::Query nome("Data_Base");
    nome.SQL().SetText("SELECT CODIGO_PRODUTO, DESCRICAO FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :S");
    nome.ParamByName("S").SetValue(origem);
    nome.Open();
    // With type "Q", code 100 and description Molho, the question reads "Confirma a cópia das
    // Características de Qualidade do 100 - Molho ?".
    const std::string pergunta =
        std::string("Confirma a cópia ") +
        (tipo == "Q" ? "das Características de Qualidade do " : "do Padrão Microbiológico do ") +
        nome.FieldByName("CODIGO_PRODUTO").AsString() + " - " + nome.FieldByName("DESCRICAO").AsString() + " ?";
    // An answer other than Yes skips the copy and goes on to the reopening. The block reads the
    // source in order of id and draws new ids in that same order; it adds to the product's rows
    // without removing those already there.
    if (ui::MessageDlg(pergunta, ui::MsgType::Warning, ui::mbYesNo) == ui::mrYes)
      ExecutaCopia(
          "BEGIN\n"
          "  FOR R IN (SELECT descricao, referencia FROM kavro_pcp.padrao_produto\n"
          "             WHERE sequencial_produto = :ORIGEM AND tipo_padrao = :TIPO\n"
          "             ORDER BY id_padrao_produto) LOOP\n"
          "    INSERT INTO kavro_pcp.padrao_produto (id_padrao_produto, sequencial_produto, tipo_padrao, descricao,\n"
          "      referencia)\n"
          "    VALUES (kavro_pcp.sq_padrao_produto.NEXTVAL, :DESTINO, :TIPO, R.descricao, R.referencia);\n"
          "  END LOOP;\n"
          "  COMMIT;\n"
          "END;",
          {{"ORIGEM", origem},
           {"DESTINO", Produto().FieldByName("SEQUENCIAL_PRODUTO").Value()},
           {"TIPO", core::Variant(tipo)}});
  }
  // Reopened on each path that gets this far, also after a cancelled search or a No. Both
  // parameters are set while the query is closed, and TIPO_PADRAO brings the shared dataset back
  // to the type of the page the copy began on.
  data::Query& q = *Q_PadraoProduto();
  q.Close();
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  q.ParamByName("TIPO_PADRAO").SetAsString(tipo);
  q.Open();
}

// --- Label registrations --------------------------------------------------------------------------

void TF_ProdutosDetalhe::RotuloClick(ui::SpeedButton* botao, char acao) {
  // Adding is allowed on an empty list; changing and deleting need a current row. The button comes
  // as a parameter so that a double click on the grid obeys the state of the change button.
  if (!botao->Enabled() || (acao != 'N' && Q_RegistroRotulo()->IsEmpty())) return;
  GravaProdutoAntesDoFilho();
  // Made for this use and freed after it, also when the action fails.
  ui::ScopedForm<TF_ProdutosDetalhe_Rotulo> dialogo(ui::CreateForm<TF_ProdutosDetalhe_Rotulo>(this));
  data::Query& q = *Q_RegistroRotulo();
  // The last branch takes every letter other than 'N' and 'A'; the handlers in CriaTabelas pass
  // just 'E' besides those two.
  if (acao == 'N')
    dialogo->NovoRegistro(q);
  else if (acao == 'A')
    dialogo->AlteraRegistro(q);
  else
    dialogo->ExcluiRegistro(q);
  // Reached after each of the three actions returns, without looking at how the dialog ended. An
  // exception from the dialog skips it, and the sheet's revision number is then left alone.
  atualizaNumeroRevisaoFichaTecnica(Produto(), Produto().FieldByName("SEQUENCIAL_PRODUTO").AsFloat());
}
