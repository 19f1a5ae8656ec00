// TF_FichaTecnicaDetalhe: construction, show, the unit lookup, the processes,
// the unit conversions and the document link. The item tree and its commands
// are in U_FichaTecnicaDetalheItens.cpp; the sheet row that both act on, in
// U_FichaTecnicaDetalheFicha.cpp.
#include "products/U_FichaTecnicaDetalhe.h"

#include <filesystem>
#include <string>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "products/U_FichaTecnica.h"
#include "products/U_FichaTecnicaDetalheItem.h"
#include "products/U_FichaTecnicaDetalheProcesso.h"
#include "products/U_ProdutosDialogo.h"
#include "services/ArquivoTemporario.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

TF_FichaTecnicaDetalhe* F_FichaTecnicaDetalhe = nullptr;

namespace {

// Returns the owner as the list this form works on, or throws. A null owner fails as well, since
// dynamic_cast of a null pointer gives null.
TF_FichaTecnica* ListaDoDono(ui::Component* owner) {
  auto* lista = dynamic_cast<TF_FichaTecnica*>(owner);
  if (lista == nullptr)
    throw core::Exception("The technical-sheet detail belongs to the technical-sheet list");
  return lista;
}

// The description comes from the PROCESSO table for display in the grid; the ID_FICHA_TECNICA
// parameter is set by Reabre.
const char* const kSelectProcesso =
    "SELECT /*PRG#7207*/ P.ID_FICHA_TECNICA_PROCESSO, P.ID_FICHA_TECNICA, P.ID_PROCESSO, "
    "P.AGRUPAR_ORDEM_PRODUCAO,\n"
    "       P.AGRUPAR_COMPONENTE, P.AGRUPAR_COR, P.EXIBIR_MATERIA_PRIMA, P.ORDEM, PR.DESCRICAO "
    "DESCRICAO_PROCESSO\n"
    "  FROM KAVRO_PCP.FICHA_TECNICA_PROCESSO P, KAVRO_PCP.PROCESSO PR\n"
    " WHERE PR.ID_PROCESSO = P.ID_PROCESSO\n"
    "   AND P.ID_FICHA_TECNICA = :ID_FICHA_TECNICA\n"
    " ORDER BY P.ORDEM";

const char* const kSelectUnidade =
    "SELECT /*PRG#7207*/ U.ID_FICHA_TECNICA_UNIDADE, U.ID_FICHA_TECNICA, U.CODIGO_UNIDADE_MEDIDA, U.FATOR,\n"
    "       M.DESCRICAO DESCRICAO_UNIDADE\n"
    "  FROM KAVRO_PCP.FICHA_TECNICA_UNIDADE U, KAVRO_MAT.UNIDADE_MEDIDA M\n"
    " WHERE M.CODIGO_UNIDADE_MEDIDA = U.CODIGO_UNIDADE_MEDIDA\n"
    "   AND U.ID_FICHA_TECNICA = :ID_FICHA_TECNICA\n"
    " ORDER BY U.CODIGO_UNIDADE_MEDIDA";

const char* const kSelectCor =
    "SELECT /*PRG#7207*/ C.ID_FICHA_TECNICA_COR, C.ID_FICHA_TECNICA, C.ID_COR\n"
    "  FROM KAVRO_PCP.FICHA_TECNICA_COR C\n"
    " WHERE C.ID_FICHA_TECNICA = :ID_FICHA_TECNICA";

// Shared by the sheet's own unit field and the unit column of the conversions grid, so both offer
// the same list.
const char* const kPesquisaUnidade =
    "SELECT codigo_unidade_medida \"Código\", descricao \"Descrição\" FROM KAVRO_MAT.UNIDADE_MEDIDA";

// The form owns the button while pai is the control it appears on, which lets the buttons sit on
// panels inside the tabs.
ui::SpeedButton* Botao(ui::Form* dono, const char* nome, const char* legenda, ui::Control* pai,
                       std::function<void(ui::Component*)> clique) {
  auto* b = ui::New<ui::SpeedButton>(dono, nome);
  b->SetParent(pai);
  b->SetCaption(legenda);
  b->OnClick = std::move(clique);
  return b;
}

// Moves a query to another sheet. It works for the queries here because they name their parameter
// ID_FICHA_TECNICA; closing first makes the Open run with the new value.
void Reabre(data::Query& q, double ficha) {
  q.Close();
  q.ParamByName("ID_FICHA_TECNICA").SetAsFloat(ficha);
  q.Open();
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------

TF_FichaTecnicaDetalhe::TF_FichaTecnicaDetalhe(ui::Component* owner)
    : TF_DetailGrid5(owner), lista_(ListaDoDono(owner)) {
  SetName("F_FichaTecnicaDetalhe");
  SetCaption("Detalhes Ficha Técnica");
  // CriaCabecalho binds its fields to lista_->DS_MainTable, so lista_ has to be valid by now; it
  // is set in the initialiser list, before this body runs.
  CriaCabecalho();
  PageControl1 = ui::New<ui::PageControl>(this, "PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::Align::Client);
  TabItens = ui::New<ui::TabSheet>(this, "TabItens");
  TabItens->SetPageControl(PageControl1);
  TabItens->SetCaption("Itens");
  TabProcesso = ui::New<ui::TabSheet>(this, "TabProcesso");
  TabProcesso->SetPageControl(PageControl1);
  TabProcesso->SetCaption("Processos");
  TabConversao = ui::New<ui::TabSheet>(this, "TabConversao");
  TabConversao->SetPageControl(PageControl1);
  TabConversao->SetCaption("Conversão de Unidades");
  // The tab pages come first because the panels and grids built by these methods are placed on
  // them.
  CriaItens();
  CriaProcessos();
  CriaConversoes();
  // Unlike Processo and Unidade, this list is given no table description for updates.
  Cor = cadastro::Lista(this, "Q_Cor", "DS_Cor", kSelectCor);

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
}

TF_FichaTecnicaDetalhe::~TF_FichaTecnicaDetalhe() {
  if (F_FichaTecnicaDetalhe == this) F_FichaTecnicaDetalhe = nullptr;
  DestroyComponents();
}

// Builds the sheet's own fields. They are bound to the list's data source, so typing here changes
// the list's current row directly.
void TF_FichaTecnicaDetalhe::CriaCabecalho() {
  ui::DataSourceComponent* fonte = lista_->DS_MainTable;
  DBEdit4 = CampoDaLinha(this, "DBEdit4", fonte, "CODIGO_FICHA_TECNICA");
  Legenda(this, DBEdit4, "Ficha Técnica");
  PelquinDBRadioGroup12 = ui::New<ui::DBRadioGroup>(this, "PelquinDBRadioGroup12");
  PelquinDBRadioGroup12->SetParent(this);
  PelquinDBRadioGroup12->SetCaption("Tipo");
  PelquinDBRadioGroup12->Columns = 2;
  // The quotes keep "Produto Acabado" together as one caption. Captions and stored values pair up
  // by position: the first goes with P and the second with C, so both lists need the same order.
  PelquinDBRadioGroup12->Items().SetCommaText("\"Produto Acabado\",Componente");
  core::StringList tipos;
  tipos.SetCommaText("P,C");
  PelquinDBRadioGroup12->SetValues(tipos);
  PelquinDBRadioGroup12->SetDataSource(fonte);
  PelquinDBRadioGroup12->SetDataField("TIPO");
  DBEdit1 = CampoDaLinha(this, "DBEdit1", fonte, "DESCRICAO");
  Legenda(this, DBEdit1, "Descrição");
  DBEdit2 = CampoDaLinha(this, "DBEdit2", fonte, "CODIGO_UNIDADE_MEDIDA");
  Legenda(this, DBEdit2, "Unidade Medida");
  b_PesquisaUnidade = BotaoDoCampo(this, "b_PesquisaUnidade", DBEdit2);
  b_PesquisaUnidade->OnClick = [this](ui::Component* s) { b_PesquisaUnidadeClick(s); };
  DBEdit2->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
    F3ClicaBotao(key, b_PesquisaUnidade);
  };
  DBEdit3 = CampoDaLinha(this, "DBEdit3", fonte, "FATOR");
  Legenda(this, DBEdit3, "Fator");
  btnAdicDocumento =
      Botao(this, "btnAdicDocumento", "+", this, [this](ui::Component* s) { btnAdicDocumentoClick(s); });
  btnExcDocumento =
      Botao(this, "btnExcDocumento", "-", this, [this](ui::Component* s) { btnExcDocumentoClick(s); });
  lblNomeDocumento = ui::New<ui::Label>(this, "lblNomeDocumento");
  lblNomeDocumento->SetParent(this);
  // "Nenhum" is more than a text: lblNomeDocumentoClick compares the caption with it to know that
  // no document is linked, so the spellings have to stay equal.
  lblNomeDocumento->SetCaption("Nenhum");
  lblNomeDocumento->OnClick = [this](ui::Component* s) { lblNomeDocumentoClick(s); };
  // The label behaves as a link.
  lblNomeDocumento->OnMouseEnter = [this](ui::Component*) {
    lblNomeDocumento->SetCursor(ui::crHandPoint);
    lblNomeDocumento->FontRef().Style = {.Bold = true, .Underline = true};
  };
  lblNomeDocumento->OnMouseLeave = [this](ui::Component*) {
    lblNomeDocumento->FontRef().Style = {.Underline = true};
  };
  OpenDialog1 = ui::New<ui::OpenDialog>(this, "OpenDialog1");
  OpenDialog1->Filter = "SomentePDF|*.pdf";
}

// Builds the processes tab. Its grid is for viewing; rows are added and changed in the process
// dialog, which works on the same query.
void TF_FichaTecnicaDetalhe::CriaProcessos() {
  Processo =
      cadastro::Filho(this, "Q_Processo", "DS_Processo", kSelectProcesso,
                      {.nome = "KAVRO_PCP.FICHA_TECNICA_PROCESSO",
                       .chave = {"ID_FICHA_TECNICA_PROCESSO"},
                       .colunas = {"ID_FICHA_TECNICA", "ID_PROCESSO", "AGRUPAR_ORDEM_PRODUCAO",
                                   "AGRUPAR_COMPONENTE", "AGRUPAR_COR", "EXIBIR_MATERIA_PRIMA", "ORDEM"},
                       .marca = "/*PRG#7207*/"});
  Processo.Query->AfterInsert = [this](data::DataSet& d) { Q_ProcessoAfterInsert(d); };
  auto* barra = ui::New<ui::Panel>(this, "pnlProcessos");
  barra->SetParent(TabProcesso);
  barra->SetAlign(ui::Align::Top);
  b_AdicionaProcesso = Botao(this, "b_AdicionaProcesso", "Inclui Processo", barra,
                             [this](ui::Component* s) { b_AdicionaProcessoClick(s); });
  b_ModificaProcesso = Botao(this, "b_ModificaProcesso", "Altera Processo", barra,
                             [this](ui::Component* s) { b_ModificaProcessoClick(s); });
  b_ExcluiProcesso = Botao(this, "b_ExcluiProcesso", "Exclui Processo", barra,
                           [this](ui::Component* s) { b_ExcluiProcessoClick(s); });
  DBGrid3 = ui::New<ui::DBGrid>(this, "DBGrid3");
  DBGrid3->SetParent(TabProcesso);
  DBGrid3->SetAlign(ui::Align::Client);
  DBGrid3->SetDataSource(Processo.Source);
  DBGrid3->SetReadOnly(true);
  DBGrid3->AddColumn("ID_PROCESSO", "Processo", 60);
  DBGrid3->AddColumn("DESCRICAO_PROCESSO", "Descrição", 300);
  DBGrid3->AddColumn("ORDEM", "Ordem", 50);
  DBGrid3->OnTitleClick = [this](ui::DBGridColumn& c) { CliqueTitulo(&c); };
  DBGrid3->OnDblClick = [this](ui::Component* s) {
    // A double click respects the button's state, so it cannot start a change while the command is
    // disabled.
    if (b_ModificaProcesso->Enabled()) b_ModificaProcessoClick(s);
  };
  MenuDeBotoes(this, DBGrid3,
               {{"Adiciona", ui::ShortCut(ui::VK_INSERT), b_AdicionaProcesso},
                {"Modifica", ui::ShortCut(ui::VK_RETURN), b_ModificaProcesso},
                {"Exclui", ui::ShortCut(ui::VK_DELETE, ui::ssCtrl), b_ExcluiProcesso}});
}

// Builds the conversions tab, where rows are typed straight into the grid. The query's events do
// what a dialog would: save the sheet before an insert, fill in the keys, drop a line without a
// unit and write a posted line to the database.
void TF_FichaTecnicaDetalhe::CriaConversoes() {
  Unidade = cadastro::Filho(this, "Q_Unidade", "DS_Unidade", kSelectUnidade,
                            {.nome = "KAVRO_PCP.FICHA_TECNICA_UNIDADE",
                             .chave = {"ID_FICHA_TECNICA_UNIDADE"},
                             .colunas = {"ID_FICHA_TECNICA", "CODIGO_UNIDADE_MEDIDA", "FATOR"},
                             .marca = "/*PRG#7207*/"});
  data::Query& q = *Unidade.Query;
  q.BeforeInsert = [this](data::DataSet& d) { Q_UnidadeBeforeInsert(d); };
  q.AfterInsert = [this](data::DataSet& d) { Q_UnidadeAfterInsert(d); };
  q.BeforePost = [this](data::DataSet& d) { Q_UnidadeBeforePost(d); };
  q.AfterPost = [this](data::DataSet& d) { Q_UnidadeAfterPost(d); };
  q.AfterOpen = [](data::DataSet& d) { d.FieldByName("FATOR").SetDisplayFormat(",0.0000"); };
  auto* barra = ui::New<ui::Panel>(this, "pnlConversoes");
  barra->SetParent(TabConversao);
  barra->SetAlign(ui::Align::Top);
  b_ExcluiUnidade = Botao(this, "b_ExcluiUnidade", "Exclui Unidade", barra,
                          [this](ui::Component* s) { b_ExcluiUnidadeClick(s); });
  DBGrid2 = ui::New<ui::DBGrid>(this, "DBGrid2");
  DBGrid2->SetParent(TabConversao);
  DBGrid2->SetAlign(ui::Align::Client);
  DBGrid2->SetDataSource(Unidade.Source);
  DBGrid2->AddColumn("CODIGO_UNIDADE_MEDIDA", "Unidade", 60);
  // The description belongs to the unit table, so it is not typed; the grid handlers fill it in
  // from the code.
  DBGrid2->AddColumn("DESCRICAO_UNIDADE", "Descrição", 250)->ReadOnly = true;
  DBGrid2->AddColumn("FATOR", "Fator", 80);
  DBGrid2->OnTitleClick = [this](ui::DBGridColumn& c) { CliqueTitulo(&c); };
  DBGrid2->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState shift) {
    DBGrid2KeyDown(key, shift);
  };
  DBGrid2->OnColExit = [this](ui::Component* s) { DBGrid2ColExit(s); };
  auto* menu =
      MenuDeBotoes(this, DBGrid2, {{"Exclui", ui::ShortCut(ui::VK_DELETE, ui::ssCtrl), b_ExcluiUnidade}});
  menu->AddItem("DBGrid2Adiciona", "Adiciona", ui::ShortCut(ui::VK_INSERT), [this](ui::Component*) {
    // Append goes through the insert events of the query, so the sheet is saved and the keys are
    // filled in for a row started from the menu too.
    if (Q_Unidade()->Active()) Q_Unidade()->Append();
  });
}

// --- Life of the form -----------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::FormCreate(ui::Component* sender) {
  TF_DetailGrid5::FormCreate(sender);
  // Both dialogs are created with this form as owner and kept in globals, which the process
  // commands in this class use without a null test.
  F_FichaTecnicaDetalheProcesso = ui::CreateForm<TF_FichaTecnicaDetalheProcesso>(this);
  F_FichaTecnicaDetalheItem = ui::CreateForm<TF_FichaTecnicaDetalheItem>(this);
}

void TF_FichaTecnicaDetalhe::FormDestroy(ui::Component*) {
  // Released in the reverse order of their creation.
  LiberaGlobal(F_FichaTecnicaDetalheItem);
  LiberaGlobal(F_FichaTecnicaDetalheProcesso);
}

// Prepares the form for the sheet now current. The form is kept between uses, so what the last
// sheet left has to be replaced here.
void TF_FichaTecnicaDetalhe::FormShow(ui::Component* sender) {
  // Set before the base handler runs, so that the base already finds it.
  FirstTabField = DBEdit4;
  TF_DetailGrid5::FormShow(sender);
  MostraNomeDocumento();
  const double ficha = FichaAtual();
  Reabre(*Q_Cor(), ficha);
  Reabre(*Q_Unidade(), ficha);
  Reabre(*Q_Processo(), ficha);
  // The items have to be open before create_menu below, which builds the tree from them.
  AbreItens(ficha);
  PageControl1->SetActivePage(TabItens);
  create_menu();
  // Cleared on showing, so that a value left from an earlier sheet does not carry over to this
  // one.
  gravou = false;
}

// Kept apart from FormShow because the list's print calls it too, for a sheet that need not be the
// one shown. FormShow reopens the items, so the form does not depend on what a print left behind.
void TF_FichaTecnicaDetalhe::AbreItens(double ficha) {
  Reabre(*Q_Item(), ficha);
}

// --- Unit of the sheet ------------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::b_PesquisaUnidadeClick(ui::Component*) {
  PesquisaNoCampo(DBEdit2,
                  [] { return F_PesquisaGlobal5->Open(kPesquisaUnidade, 1, 2, 3, pgWordSearch, ""); });
}

// --- Processes ----------------------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::b_AdicionaProcessoClick(ui::Component*) {
  // A process row carries the key of its sheet, so the sheet is saved before the row is created.
  // Changing and deleting act on rows that already exist and skip this step.
  GravaFichaAntes();
  F_FichaTecnicaDetalheProcesso->NovoRegistro(*Q_Processo());
}

void TF_FichaTecnicaDetalhe::b_ModificaProcessoClick(ui::Component*) {
  F_FichaTecnicaDetalheProcesso->AlteraRegistro(*Q_Processo());
}

void TF_FichaTecnicaDetalhe::b_ExcluiProcessoClick(ui::Component*) {
  F_FichaTecnicaDetalheProcesso->ExcluiRegistro(*Q_Processo(), true, 0);
}

// Fills in a new process: its own key, the sheet's key, the four flags at 0 and the next place in
// the order.
void TF_FichaTecnicaDetalhe::Q_ProcessoAfterInsert(data::DataSet& d) {
  const double ficha = FichaAtual();
  d.FieldByName("ID_FICHA_TECNICA_PROCESSO").SetAsFloat(GetSequencia("KAVRO_PCP.SQ_FICHA_TECNICA_PROCESSO"));
  d.FieldByName("ID_FICHA_TECNICA").SetAsFloat(ficha);
  for (const char* c :
       {"AGRUPAR_ORDEM_PRODUCAO", "AGRUPAR_COMPONENTE", "AGRUPAR_COR", "EXIBIR_MATERIA_PRIMA"})
    d.FieldByName(c).SetAsInteger(0);
  // The next order is read from the table: a sheet without processes gets 1, and one with orders
  // 1, 2 and 5 gets 6. NVL covers the first case, where MAX returns null.
  d.FieldByName("ORDEM").SetValue(ValorDaConsulta(
      "SELECT NVL(MAX(ORDEM), 0) + 1 FROM KAVRO_PCP.FICHA_TECNICA_PROCESSO WHERE ID_FICHA_TECNICA = :F",
      {{"F", core::Variant(ficha)}}));
}

// --- Unit conversions -------------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::Q_UnidadeBeforeInsert(data::DataSet&) {
  // Runs before the row exists, so an error in saving the sheet stops the insert and leaves no
  // half-filled line.
  GravaFichaAntes();
}

void TF_FichaTecnicaDetalhe::Q_UnidadeAfterInsert(data::DataSet& d) {
  d.FieldByName("ID_FICHA_TECNICA_UNIDADE").SetAsFloat(GetSequencia("KAVRO_PCP.SQ_FICHA_TECNICA_UNIDADE"));
  d.FieldByName("ID_FICHA_TECNICA").SetAsFloat(FichaAtual());
}

// Stops a line without a unit from being stored.
void TF_FichaTecnicaDetalhe::Q_UnidadeBeforePost(data::DataSet& d) {
  if (!d.FieldByName("CODIGO_UNIDADE_MEDIDA").IsNull()) return;
  // The line is discarded first and then the post is aborted. Aborting alone would leave the row
  // in edit state, and the same post would fail again.
  d.Cancel();
  throw core::EAbort();
}

void TF_FichaTecnicaDetalhe::Q_UnidadeAfterPost(data::DataSet& d) {
  // A conversion goes to the database as soon as its line is posted and does not wait for the rest
  // of the sheet.
  d.ApplyAndCommitUpdates();
}

// F3 in the unit column opens the unit search; other keys and columns are left to the grid.
void TF_FichaTecnicaDetalhe::DBGrid2KeyDown(ui::Word& key, ui::ShiftState) {
  if (key != ui::VK_F3) return;
  ui::DBGridColumn* coluna = DBGrid2->Columns(DBGrid2->SelectedIndex());
  if (coluna == nullptr || coluna->FieldName != "CODIGO_UNIDADE_MEDIDA") return;
  data::Query& q = *Q_Unidade();
  if (!q.Editing()) q.Edit();
  const core::Variant escolhido = F_PesquisaGlobal5->Open(kPesquisaUnidade, 1, 2, 1, pgWordSearch, "");
  if (escolhido.IsNull()) return;
  q.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(escolhido);
  // Setting the code from here leaves the old description in the row, so the new one is looked up
  // at once. It is for display and is not among the columns updated in the table.
  q.FieldByName("DESCRICAO_UNIDADE")
      .SetValue(BuscaValor("KAVRO_MAT.UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "", escolhido));
}

// Treats the grid as a line to be filled in from left to right: leaving the unit refreshes its
// description, and leaving the factor completes the line. It relies on SelectedIndex still giving
// the column being left.
void TF_FichaTecnicaDetalhe::DBGrid2ColExit(ui::Component*) {
  data::Query& q = *Q_Unidade();
  if (!q.Editing()) return;
  ui::DBGridColumn* coluna = DBGrid2->Columns(DBGrid2->SelectedIndex());
  if (coluna == nullptr) return;
  if (coluna->FieldName == "CODIGO_UNIDADE_MEDIDA") {
    const core::Variant unidade = q.FieldByName("CODIGO_UNIDADE_MEDIDA").Value();
    q.FieldByName("DESCRICAO_UNIDADE")
        .SetValue(BuscaValor("KAVRO_MAT.UNIDADE_MEDIDA", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "", unidade));
  } else if (coluna->FieldName == "FATOR") {
    // An empty unit cancels the line here, so moving through a blank row does not run into the
    // abort in Q_UnidadeBeforePost. With a unit, Post leads on to Q_UnidadeAfterPost, which writes
    // the line.
    if (q.FieldByName("CODIGO_UNIDADE_MEDIDA").IsNull())
      q.Cancel();
    else
      q.Post();
  }
}

void TF_FichaTecnicaDetalhe::b_ExcluiUnidadeClick(ui::Component*) {
  if (ui::MessageDlg("Deseja excluir registro?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  data::Query& q = *Q_Unidade();
  data::Database& db = *q.GetDatabase();
  // A transaction already open is joined and not started twice; the Commit below then ends it,
  // together with whatever else it holds.
  if (!db.InTransaction()) db.StartTransaction();
  try {
    q.Delete();
    q.ApplyUpdates();
    db.Commit();
  } catch (...) {
    // The test is needed because the error may have come at a point where no transaction is open
    // any more, and a failed rollback would hide the first error.
    if (db.InTransaction()) db.Rollback();
    q.CommitUpdates();
    throw;
  }
  // The delete has been written by now, so the cached change is cleared and a later ApplyUpdates
  // does not send it again.
  q.CommitUpdates();
}

// --- Document ---------------------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::MostraNomeDocumento() {
  const std::string caminho = core::Trim(FichaAtual() != 0 || (MainTable != nullptr && MainTable->Editing())
                                             ? (MainTable != nullptr ? MainTable : lista_->MainTable.get())
                                                   ->FieldByName("CAMINHO_DOCUMENTO")
                                                   .AsString()
                                             : std::string());
  lblNomeDocumento->SetCaption(caminho.empty() ? "Nenhum" : NomeArquivoSeguro(caminho));
}

void TF_FichaTecnicaDetalhe::btnAdicDocumentoClick(ui::Component*) {
  // The path is stored in the sheet's row, so it can change only while that row is being edited.
  if (!EditandoFicha()) return;
  if (!OpenDialog1->Execute()) return;
  const std::string arquivo = OpenDialog1->FileName;
  std::error_code erro;
  // The overload with an error code returns false for a path that cannot be examined, where the
  // other would throw. Missing files, folders and unreadable paths thus meet the same refusal,
  // before the label or the field is touched.
  if (!std::filesystem::is_regular_file(arquivo, erro))
    cadastro::Recusa("O arquivo não foi encontrado!", ui::MsgType::Error);
  lblNomeDocumento->SetCaption(core::Trim(arquivo).empty() ? "Nenhum" : NomeArquivoSeguro(arquivo));
  // The row keeps the whole path chosen, while the label shows what NomeArquivoSeguro makes of it.
  MainTable->FieldByName("CAMINHO_DOCUMENTO").SetAsString(arquivo);
}

void TF_FichaTecnicaDetalhe::btnExcDocumentoClick(ui::Component*) {
  if (!EditandoFicha()) return;
  lblNomeDocumento->SetCaption("Nenhum");
  // Removes the link by setting the field to null; the file itself is not touched.
  MainTable->FieldByName("CAMINHO_DOCUMENTO").Clear();
}

// Does one of two things depending on the caption: with no document linked it starts the choice of
// one, otherwise it opens a copy of the linked file.
void TF_FichaTecnicaDetalhe::lblNomeDocumentoClick(ui::Component* sender) {
  if (lblNomeDocumento->Caption() == "Nenhum") {
    btnAdicDocumentoClick(sender);
    return;
  }
  // Uses the list's query as long as this form has no MainTable of its own, as MostraNomeDocumento
  // does.
  data::Query* m = MainTable != nullptr ? MainTable : lista_->MainTable.get();
  AbreCopiaDoDocumento(m->FieldByName("CAMINHO_DOCUMENTO").AsString(), lblNomeDocumento->Caption());
}
