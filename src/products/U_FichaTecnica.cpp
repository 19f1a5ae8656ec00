/*
 * Runs the list of technical sheets: a grid over KAVRO_PCP.FICHA_TECNICA with a tick column, the
 * commands on its rows and a report of the ticked ones. The constructor builds the query, the grid
 * and the report layout; FormCreate then creates the form held in Detalhe, which the record
 * commands and the print share. A print walks the rows, writes the ticked sheets to key 1 of
 * KAVRO.CLAUSULA_IN and opens Q_Relatorio on them. While the report runs, FiltraItensTreeView
 * reloads the subreport queries for the sheet being printed and passes the item order from the
 * detail form's tree through key 2.
 */
#include "products/U_FichaTecnica.h"

#include <string>

#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/ElementosDoRelatorio.h"
#include "framework/JanelaDeEdicao.h"
#include "framework/MarcasSQL.h"
#include "framework/Recusa.h"
#include "framework/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/FichaTecnicaArvore.h"
#include "products/U_FichaTecnicaCopiar.h"
#include "products/U_FichaTecnicaDetalhe.h"
#include "products/U_FichaTecnicaManutencao.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

// The destructor resets this pointer when it refers to the form being destroyed, so it does not
// dangle.
TF_FichaTecnica* F_FichaTecnica = nullptr;

namespace {

//! Keys of KAVRO.CLAUSULA_IN the print uses: the ticked sheets, the tree order of one sheet.
constexpr int kChaveFichas = 1;
// The SQL texts in CriaRelatorio repeat both keys as the literals CHAVE = 1 and CHAVE = 2, so a
// change here has to be made there as well.
constexpr int kChaveOrdem = 2;

//! Empties both keys when the print ends, however it ends: another report of
//! the session reads key 1 as product keys.
struct LimpaChavesAoSair {
  ~LimpaChavesAoSair() {
    // A destructor is noexcept by default, so an exception leaving it would end the program; hence
    // the catch around the database calls.
    try {
      LimpaClausulaIn(kChaveFichas);
      LimpaClausulaIn(kChaveOrdem);
    } catch (...) {
      // A failure here must not hide the print's own outcome; the keys are
      // emptied again by the next print.
    }
  }
};

}  // namespace

// --- Construction ---------------------------------------------------------------------------

TF_FichaTecnica::TF_FichaTecnica(ui::Component* owner) : TF_EntryGrid5(owner) {
  SetName("F_FichaTecnica");
  SetCaption("Ficha Técnica");
  B_Localiza->SetVisible(false);
  // The inherited search button serves as the copy command here: it is shown with a new caption,
  // and B_Pesquisa_PrincipalClick opens the copy dialog.
  B_Pesquisa_Principal->SetVisible(true);
  B_Pesquisa_Principal->SetCaption("&Copiar");
  btnManutencao = ui::New<ui::SpeedButton>(this, "btnManutencao");
  btnManutencao->SetParent(ToolBar1);
  btnManutencao->SetCaption("&Manutenção");
  btnManutencao->SetHint("Alterar em Lote o Material ou o Componete das Fichas Técnicas Selecionadas");

  // The real SELECT sits inside an outer one named X, so that conditions added at the marker lines
  // can refer to computed columns such as DESCRICAO_TIPO by their alias.
  auto& sql = MainTable->SQL();
  sql.Add("SELECT * FROM (");
  sql.Add("SELECT /*PRG#7206*/ F.ID_FICHA_TECNICA, F.CODIGO_FICHA_TECNICA, F.TIPO, F.DESCRICAO,");
  sql.Add("       F.CODIGO_UNIDADE_MEDIDA, F.FATOR, F.ID_COR, F.CAMINHO_DOCUMENTO,");
  sql.Add("       DECODE(F.TIPO, 'P', 'Produto Acabado', 'C', 'Componente') DESCRICAO_TIPO,");
  // IMPRIMIR is a constant of the query, not a table column, so whenever the list is opened its
  // rows come back with the tick at 0.
  sql.Add("       C.DESCRICAO DESCRICAO_COR, 0 IMPRIMIR");
  sql.Add("  FROM KAVRO_PCP.FICHA_TECNICA F, KAVRO_PCP.COR C");
  // The outer join keeps sheets that have no colour; they come with a null DESCRICAO_COR.
  sql.Add(" WHERE C.ID_COR(+) = F.ID_COR");
  sql.Add(") X");
  // AbreSomenteFicha looks for this marker line and inserts its WHERE right below it, so the
  // marker has to stay between the subquery and the ORDER BY.
  sql.Add(marcas::kWhere);
  sql.Add(marcas::kOrderBy);
  sql.Add("ORDER BY CODIGO_FICHA_TECNICA");
  // IMPRIMIR, DESCRICAO_TIPO and DESCRICAO_COR are not listed, because they come from a constant,
  // a DECODE and the COR table. Ticking a row therefore has no column to update in FICHA_TECNICA.
  cadastro::MontaAtualizacoes(*UPD_MainTable,
                              {.nome = "KAVRO_PCP.FICHA_TECNICA",
                               .chave = {"ID_FICHA_TECNICA"},
                               .colunas = {"TIPO", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "FATOR",
                                           "CODIGO_FICHA_TECNICA", "CAMINHO_DOCUMENTO"},
                               .marca = "/*PRG#7206*/"});
  MainTable->AfterOpen = [this](data::DataSet& d) { MainTableAfterOpen(d); };

  CriaGrade();
  CriaRelatorio();

  cadastro::LigaComandosDaLista(*this);
  btnManutencao->OnClick = [this](ui::Component* s) { btnManutencaoClick(s); };
}

TF_FichaTecnica::~TF_FichaTecnica() {
  // Another instance may have taken the global in the meantime, so it is cleared only if it still
  // points here.
  if (F_FichaTecnica == this) F_FichaTecnica = nullptr;
  // Members are destroyed after this body ends, so the components go while the report and its
  // queries still exist.
  DestroyComponents();
}

// Builds the grid and the tick bar below it. The mouse handlers divide the work by column: a click
// in "Imprimir" toggles the tick, and a double click elsewhere opens the record for change.
void TF_FichaTecnica::CriaGrade() {
  cxGrid1 = ui::New<ui::Panel>(this, "cxGrid1");
  cxGrid1->SetParent(this);
  cxGrid1->SetAlign(ui::Align::Client);
  DBTVFichaTecnica = ui::New<ui::GridView>(this, "DBTVFichaTecnica");
  DBTVFichaTecnica->SetParent(cxGrid1);
  DBTVFichaTecnica->SetDataSource(DS_MainTable);
  const std::vector<ui::GridColumn*> colunas = cadastro::CriaColunas(
      *DBTVFichaTecnica, {{.legenda = "Ficha Técnica", .campo = "CODIGO_FICHA_TECNICA", .editavel = false},
                          {.legenda = "Descrição", .campo = "DESCRICAO", .largura = 300, .editavel = false},
                          {.legenda = "Und", .campo = "CODIGO_UNIDADE_MEDIDA", .editavel = false},
                          {.legenda = "Fator", .campo = "FATOR", .editavel = false},
                          {.legenda = "Tipo", .campo = "DESCRICAO_TIPO", .largura = 120, .editavel = false},
                          {.legenda = "Imprimir", .campo = "IMPRIMIR"},
                          {.legenda = "ID", .campo = "ID_FICHA_TECNICA", .visivel = false}});
  // The columns are picked by their position in the list above, counted from 0: "Imprimir" is 5
  // and "ID" is 6. Adding or moving a column means adjusting both indexes.
  DBTVFichaTecnicaIMPRIMIR = colunas[5];
  DBTVFichaTecnicaIMPRIMIR->Kind = ui::ColumnKind::CheckBox;
  // B_PrintClick compares the field with the same text "1", so the checked value and that test
  // have to agree.
  DBTVFichaTecnicaIMPRIMIR->ValueChecked = core::Variant("1");
  DBTVFichaTecnicaIMPRIMIR->ValueUnchecked = core::Variant("0");
  // The tick is the form's own toggle, so the cell itself is not edited.
  DBTVFichaTecnicaIMPRIMIR->Editable = false;
  DBTVFichaTecnicaID_FICHA_TECNICA = colunas[6];
  DBTVFichaTecnica->OnCellClick = [this](ui::GridView&, int linha, ui::GridColumn* coluna) {
    if (coluna == DBTVFichaTecnicaIMPRIMIR) DBTVFichaTecnicaIMPRIMIRClick(linha);
  };
  // The tick column is left out so that two quick clicks on it do not open the detail form, and
  // the test on B_Altera keeps the double click from getting round a disabled command.
  DBTVFichaTecnica->OnCellDblClick = [this](ui::GridView&, int, ui::GridColumn* coluna) {
    if (coluna != DBTVFichaTecnicaIMPRIMIR && B_Altera->Enabled()) B_AlteraClick(B_Altera);
  };
  DBTVFichaTecnica->OnColumnHeaderClick = [this](ui::GridView& v, ui::GridColumn& c) {
    CliqueTituloCxGrid(v, c);
  };

  pnlSelecao = ui::New<ui::Panel>(this, "pnlSelecao");
  pnlSelecao->SetParent(this);
  pnlSelecao->SetAlign(ui::Align::Bottom);
  auto botao = [&](const char* nome, const char* legenda, std::function<void(ui::Component*)> clique) {
    auto* b = ui::New<ui::SpeedButton>(this, nome);
    b->SetParent(pnlSelecao);
    b->SetCaption(legenda);
    b->OnClick = std::move(clique);
    return b;
  };
  b_SelecionarTodos =
      botao("b_SelecionarTodos", "Selecionar Todos", [this](ui::Component* s) { b_SelecionarTodosClick(s); });
  b_DesmarcarTodos =
      botao("b_DesmarcarTodos", "Desmarcar Todos", [this](ui::Component* s) { b_DesmarcarTodosClick(s); });
  b_InverterSelecao =
      botao("b_InverterSelecao", "Inverter Seleção", [this](ui::Component* s) { b_InverterSelecaoClick(s); });
  ProgressBarSelecao = ui::New<ui::ProgressBar>(this, "ProgressBarSelecao");
  ProgressBarSelecao->SetParent(pnlSelecao);
}

// --- Life of the form -----------------------------------------------------------------------

void TF_FichaTecnica::FormCreate(ui::Component* sender) {
  TF_EntryGrid5::FormCreate(sender);
  // Detalhe is filled here and not in the constructor, so the commands and the print, which
  // dereference it unchecked, need FormCreate to have run.
  cadastro::CriaJanelaDeEdicao(*this, Detalhe, F_FichaTecnicaDetalhe);
}

void TF_FichaTecnica::FormDestroy(ui::Component* sender) {
  TF_EntryGrid5::FormDestroy(sender);
  LiberaGlobal(Detalhe);
}

// Reads the sheets from the database again. As the query returns IMPRIMIR as 0, ticks set before
// the call are lost.
void TF_FichaTecnica::ReabreLista() {
  MainTable->Close();
  MainTable->Open();
}

// The condition stays in the SQL text after the call, so a later ReabreLista still shows just this
// sheet.
void TF_FichaTecnica::AbreSomenteFicha(double ficha) {
  MainTable->Close();
  auto& sql = MainTable->SQL();
  const int onde = marcas::UltimaLinhaCom(*MainTable, marcas::kWhere);
  sql.Insert(onde + 1, "WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA");
  // The parameter comes into being with the inserted line, so its value is set after the Insert
  // and before the Open.
  MainTable->ParamByName("ID_FICHA_TECNICA").SetAsFloat(ficha);
  MainTable->Open();
}

// --- Record rules -------------------------------------------------------------------------------

void TF_FichaTecnica::MainTableAfterInsert(data::DataSet& d) {
  // One sequence number serves both as primary key and as the suggested sheet code: if the
  // sequence returns 812, ID_FICHA_TECNICA and CODIGO_FICHA_TECNICA both start as 812, and the
  // code can still be changed.
  const double chave = GetSequencia("KAVRO_PCP.SQ_FICHA_TECNICA");
  d.FieldByName("ID_FICHA_TECNICA").SetAsFloat(chave);
  d.FieldByName("TIPO").SetAsString("P");
  d.FieldByName("FATOR").SetAsFloat(1);
  d.FieldByName("CODIGO_FICHA_TECNICA").SetAsFloat(chave);
  d.FieldByName("IMPRIMIR").SetAsInteger(0);
}

// DESCRICAO_TIPO comes from a DECODE when the list is read, so after an edit the cached row would
// keep the old text. This repeats the same mapping for the grid; a type other than C or P leaves
// the text as it was.
void TF_FichaTecnica::MainTableBeforePost(data::DataSet& d) {
  const std::string tipo = d.FieldByName("TIPO").AsString();
  if (tipo == "C") d.FieldByName("DESCRICAO_TIPO").SetAsString("Componente");
  if (tipo == "P") d.FieldByName("DESCRICAO_TIPO").SetAsString("Produto Acabado");
}

void TF_FichaTecnica::MainTableAfterOpen(data::DataSet& d) {
  // The base handler runs first and the display format is set after it. The format has to be set
  // on opening, when the fields exist.
  TF_EntryGrid5::MainTableAfterOpen(d);
  d.FieldByName("FATOR").SetDisplayFormat(",0.0000");
}

// --- Commands -------------------------------------------------------------------------------

void TF_FichaTecnica::B_NovoClick(ui::Component*) {
  // Works on the list's own MainTable, as change and delete do, so the detail form edits the row
  // the grid shows and needs no copy back.
  Detalhe->NovoRegistro(*MainTable);
}

void TF_FichaTecnica::B_AlteraClick(ui::Component* sender) {
  TF_EntryGrid5::B_AlteraClick(sender);
  Detalhe->AlteraRegistro(*MainTable);
}

void TF_FichaTecnica::B_ExcluiClick(ui::Component* sender) {
  TF_EntryGrid5::B_ExcluiClick(sender);
  Detalhe->ExcluiRegistro(*MainTable, true, 0);
}

// Opens the copy dialog filled in from the current row. The list is reopened on OK alone, so
// cancelling keeps the ticks.
void TF_FichaTecnica::B_Pesquisa_PrincipalClick(ui::Component*) {
  auto* copia = ui::CreateForm<TF_FichaTecnicaCopiar>(this);
  try {
    copia->EdFichaOrigem->SetText(MainTable->FieldByName("CODIGO_FICHA_TECNICA").AsString());
    copia->lbDescricaoFicha->SetCaption(MainTable->FieldByName("DESCRICAO").AsString());
    if (copia->ShowModal() == ui::mrOk) {
      ui::MessageDlg("Cópia efetuada com sucesso !", ui::MsgType::Information, ui::mbOK);
      ReabreLista();
    }
  } catch (...) {
    // The dialog is freed on both ways out; an error in it, such as a failed copy, goes on to the
    // caller after that.
    copia->Free();
    throw;
  }
  copia->Free();
}

void TF_FichaTecnica::btnManutencaoClick(ui::Component*) {
  // This dialog is owned by the application and reached through a global pointer, which is tested
  // before each Free in case it has been reset meanwhile.
  F_FichaTecnicaManutencao = ui::CreateForm<TF_FichaTecnicaManutencao>(&ui::App());
  try {
    F_FichaTecnicaManutencao->ShowModal();
  } catch (...) {
    if (F_FichaTecnicaManutencao != nullptr) F_FichaTecnicaManutencao->Free();
    // Maintenance may have changed sheets before it failed, so the list is read again here too
    // before the error goes on.
    ReabreLista();
    throw;
  }
  if (F_FichaTecnicaManutencao != nullptr) F_FichaTecnicaManutencao->Free();
  ReabreLista();
}

// --- Ticks ------------------------------------------------------------------------------------

void TF_FichaTecnica::DBTVFichaTecnicaIMPRIMIRClick(int) {
  data::Query& q = *MainTable;
  if (!q.Active() || q.IsEmpty()) return;
  if (!q.Editing()) q.Edit();
  // A 0 becomes 1 and any other value becomes 0.
  q.FieldByName("IMPRIMIR").SetAsInteger(q.FieldByName("IMPRIMIR").AsInteger() == 0 ? 1 : 0);
  q.Post();
}

void TF_FichaTecnica::b_SelecionarTodosClick(ui::Component*) {
  // The function gives the new tick for a row; returning a constant 1 ticks whatever row it is
  // asked about, and the next handler does the same with 0.
  MarcaLinhas(*MainTable, "IMPRIMIR", *ProgressBarSelecao,
              [](const data::DataSet&, std::string&) { return 1; });
}

void TF_FichaTecnica::b_DesmarcarTodosClick(ui::Component*) {
  MarcaLinhas(*MainTable, "IMPRIMIR", *ProgressBarSelecao,
              [](const data::DataSet&, std::string&) { return 0; });
}

void TF_FichaTecnica::b_InverterSelecaoClick(ui::Component*) {
  InverteMarcas(*MainTable, "IMPRIMIR", "ID_FICHA_TECNICA", *ProgressBarSelecao);
}

// --- Print ------------------------------------------------------------------------------------

void TF_FichaTecnica::B_PrintClick(ui::Component* sender) {
  TF_EntryGrid5::B_PrintClick(sender);
  // Declared before the first write to the keys, so its destructor empties them however the method
  // is left: after the print, on the refusal below or on an error.
  LimpaChavesAoSair limpa;
  SetActiveControl(nullptr);
  // Rows left in key 1 by something else in the session would print as extra sheets, so it is
  // emptied before being filled.
  LimpaClausulaIn(kChaveFichas);
  int marcadas = 0;
  data::Query& q = *MainTable;
  if (q.Active()) {
    // The walk moves the current row; the bookmark brings the user back to where they were,
    // provided it is still valid afterwards.
    const data::Bookmark posicao = q.GetBookmark();
    // Without this the grid would follow the cursor through the whole list.
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) {
      if (q.FieldByName("IMPRIMIR").AsString() != "1") continue;
      GravaClausulaIn(kChaveFichas, core::Variant(q.FieldByName("ID_FICHA_TECNICA").AsFloat()));
      ++marcadas;
    }
    if (q.BookmarkValid(posicao)) q.GotoBookmark(posicao);
    q.EnableControls();
  }
  // A closed list also ends here, since nothing was counted. The refusal aborts, so the report
  // below is not reached with an empty selection.
  if (marcadas == 0)
    cadastro::Recusa("É necessário selecionar a(s) ficha(s) técnica que deseja imprimir.", DBTVFichaTecnica);
  ImprimeRelatorio();
}

void TF_FichaTecnica::ImprimeRelatorio() {
  // Each item prints the picture its node shows in the detail form's tree.
  figuras_.clear();
  // Without an image list figuras_ stays empty, and the items print without pictures.
  const ui::ImageList* imagens = Detalhe->TreeList1->Images;
  for (int i = 0; imagens != nullptr && i < imagens->Count(); ++i)
    figuras_.push_back(std::make_shared<const print::ReportPicture>(imagens->Width, imagens->Height,
                                                                    print::PictureFormat::Unknown,
                                                                    imagens->Pixels(i)));
  // The query has no parameter that changes, so closing and opening it is what makes it read the
  // key 1 rows just written.
  Q_Relatorio->Close();
  ppReport1->Device = print::DeviceType::Screen;
  Q_Relatorio->Open();
  MostraRelatorio(this, *ppReport1, *Q_Relatorio);
}

// Loads the data below one sheet of the report; the detail band calls it before printing. The
// order of steps is fixed: items are read, the tree is built from them, the order of its nodes is
// written to key 2, and then Q_RelatorioItens reads that key. It uses the detail form's own Q_Item
// and TreeList1, so their previous content is replaced.
void TF_FichaTecnica::FiltraItensTreeView(double vIdFichaTecnica) {
  Q_RelatorioProdutos->Close();
  Q_RelatorioProdutos->ParamByName("ID_FICHA_TECNICA").SetAsFloat(vIdFichaTecnica);
  Q_RelatorioProdutos->Open();
  Detalhe->AbreItens(vIdFichaTecnica);
  Detalhe->Arvore->create_menu(*Detalhe->Q_Item(), vIdFichaTecnica);
  fichatecnica::GravaOrdemDosNos(*Detalhe->TreeList1, kChaveOrdem);
  // Q_RelatorioItens has no parameter for the sheet. If left open it would go on showing the items
  // of the sheet printed before.
  Q_RelatorioItens->Close();
  Q_RelatorioItens->Open();
}

void TF_FichaTecnica::CriaRelatorio() {
  // The ORDER BY matches the field of the report's group, so rows with the same code stand
  // together.
  Q_Relatorio = cadastro::Consulta(
      "Q_Relatorio",
      "SELECT F.ID_FICHA_TECNICA, F.CODIGO_FICHA_TECNICA,\n"
      "       F.CODIGO_FICHA_TECNICA || ' - ' || F.DESCRICAO DESCRICAO_FICHA_TECNICA\n"
      "  FROM KAVRO_PCP.FICHA_TECNICA F\n"
      " WHERE F.ID_FICHA_TECNICA IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 1)\n"
      " ORDER BY F.CODIGO_FICHA_TECNICA");
  Q_RelatorioProdutos =
      cadastro::Consulta("Q_RelatorioProdutos",
                         "SELECT P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO FROM KAVRO_VEN.PRODUTO P\n"
                         " WHERE P.ID_FICHA_TECNICA = :ID_FICHA_TECNICA ORDER BY P.CODIGO_PRODUTO");
  // CARACTER holds two numbers: the first four characters are the level and the rest is the
  // position in the tree. "00020007" gives level 2, order 7, picture at 2 * 3 = 6 and text at 2 *
  // 3 + 5 = 11. Zero quantities become null and print blank. An item's text depends on its type: C
  // takes the component sheet, M the material, and others their own description. The outer joins
  // keep items that have no component, material, colour or process.
  Q_RelatorioItens = cadastro::Consulta(
      "Q_RelatorioItens",
      "SELECT TO_NUMBER(SUBSTR(K.CARACTER, 1, 4)) VALOR_LEVEL,\n"
      "       TO_NUMBER(SUBSTR(K.CARACTER, 1, 4)) * 3 POSICAO_IMAGEM,\n"
      "       TO_NUMBER(SUBSTR(K.CARACTER, 1, 4)) * 3 + 5 POSICAO_DESCRICAO,\n"
      "       DECODE(I.QUANTIDADE, 0, NULL, I.QUANTIDADE) QUANTIDADE,\n"
      "       DECODE(I.CONSUMO_REAL, 0, NULL, I.CONSUMO_REAL) CONSUMO_REAL, I.CODIGO_UNIDADE_MEDIDA, "
      "I.TIPO,\n"
      "       DECODE(I.TIPO, 'C', FC.CODIGO_FICHA_TECNICA || ' - ' || FC.DESCRICAO,\n"
      "                      'M', I.CODIGO_MATERIAL || ' - ' || M.NOME, I.DESCRICAO) DESCRICAO_ITEM,\n"
      "       DECODE(I.TIPO, 'C', 'Componente', 'M', 'Matéria-Prima', 'Grupo') DESCRICAO_TIPO,\n"
      "       FC.DESCRICAO DESCRICAO_FICHA_COMPONENTE, M.NOME DESCRICAO_MATERIAL, C.DESCRICAO "
      "DESCRICAO_COR,\n"
      "       PR.DESCRICAO DESCRICAO_PROCESSO\n"
      "  FROM KAVRO.CLAUSULA_IN K, KAVRO_PCP.FICHA_TECNICA_ITEM I, KAVRO_PCP.FICHA_TECNICA FC,\n"
      "       KAVRO_MAT.MATERIAL M, KAVRO_PCP.COR C, KAVRO_PCP.PROCESSO PR\n"
      " WHERE K.CHAVE = 2\n"
      "   AND I.ID_FICHA_TECNICA_ITEM = K.NUMERO\n"
      "   AND FC.ID_FICHA_TECNICA(+) = I.ID_FICHA_TECNICA_COMPONENTE\n"
      "   AND M.CODIGO_MATERIAL(+) = I.CODIGO_MATERIAL\n"
      "   AND C.ID_COR(+) = I.ID_COR\n"
      "   AND PR.ID_PROCESSO(+) = I.ID_PROCESSO\n"
      " ORDER BY TO_NUMBER(SUBSTR(K.CARACTER, 5))");

  ppReport1 = std::make_unique<print::Report>("ppReport1");
  print::Report& r = *ppReport1;
  r.Title = "Ficha Técnica";
  r.Paper = print::PaperSize::A4;
  r.PageMargins = {6.35, 6.35, 6.35, 6.35};
  r.SetDataSet(*Q_Relatorio);
  print::ReportFont f8;
  f8.size = 8;
  print::ReportFont f8b = f8;
  f8b.bold = true;
  // Read after the paper and margins are set, because the printable width follows from them.
  const double largura = r.PrintableWidth();
  const auto rotulo = cadastro::RotuloDoRelatorio;
  const auto campo = cadastro::CampoDoRelatorio;

  print::Band& cab = r.GetBand(print::BandType::PageHeader);
  cab.Name = "ppHeaderBand1";
  cab.Height = 20;
  auto& logo = cab.Add<print::Image>("ppImage1");
  logo.SetBounds(1, 1, 40, 15);
  logo.Mode = print::PictureMode::Proportional;
  print::ReportFont titulo;
  titulo.size = 14;
  titulo.bold = true;
  rotulo(cab, "ppLabelTitulo", "Ficha Técnica", 80, 6, 60, titulo).Height = 6;
  auto& regua = cab.Add<print::Shape>("ppLine1");
  regua.Type = print::ShapeType::TopLine;
  regua.SetBounds(0, 18, largura, 0.3);
  // The logo is read once per print; a failure leaves it empty.
  r.OnBeforePrint = [](print::Report& rel) {
    // The image is found by name and used without a null test, so this text has to match the name
    // given to the logo above.
    dynamic_cast<print::Image*>(rel.FindComponent("ppImage1"))->Picture = GetLogotipoEmpresa();
  };

  // Starts a new group when the sheet code changes, which relies on Q_Relatorio being sorted by
  // that code.
  print::Group& grupo = r.AddGroup("CODIGO_FICHA_TECNICA", true);
  grupo.Header().Name = "ppGroupHeaderBand1";
  grupo.Header().Height = 6;
  rotulo(grupo.Header(), "ppLabelFicha", "Ficha Técnica:", 0, 1, 25, f8b);
  campo(grupo.Header(), "ppDBTextFicha", "DESCRICAO_FICHA_TECNICA", 26, 1, 150, f8b);

  print::Band& det = r.GetBand(print::BandType::Detail);
  det.Name = "ppDetailBand1";
  det.Height = 10;
  // Both subreports in this band read queries that depend on the sheet, so they are reloaded
  // before the band prints. This is the link from the report back to FiltraItensTreeView.
  det.OnBeforePrint = [this](print::Band&, bool&) {
    FiltraItensTreeView(Q_Relatorio->FieldByName("ID_FICHA_TECNICA").AsFloat());
  };
  auto& produtos = det.Add<print::SubReport>("ppSubReportProdutos");
  produtos.SetBounds(0, 0, largura, 4);
  produtos.SetDataSet(*Q_RelatorioProdutos);
  print::Band& titProdutos = produtos.GetBand(print::BandType::Title);
  titProdutos.Height = 4;
  rotulo(titProdutos, "ppLabelCodigoProduto", "Código", 0, 0, 20, f8b);
  rotulo(titProdutos, "ppLabelDescricaoProduto", "Descrição", 22, 0, 120, f8b);
  print::Band& detProdutos = produtos.GetBand(print::BandType::Detail);
  detProdutos.Height = 4;
  campo(detProdutos, "ppDBTextCodigoProduto", "CODIGO_PRODUTO", 0, 0, 20, f8);
  campo(detProdutos, "ppDBTextDescricaoProduto", "DESCRICAO_PRODUTO", 22, 0, 120, f8);

  auto& itens = det.Add<print::SubReport>("ppSubReportItens");
  // Starts at 5, one unit below the products subreport, which takes up 0 to 4.
  itens.SetBounds(0, 5, largura, 4);
  itens.SetDataSet(*Q_RelatorioItens);
  print::Band& titItens = itens.GetBand(print::BandType::Title);
  titItens.Height = 4;
  rotulo(titItens, "ppLabelDescricaoItem", "Descrição", 0, 0, 100, f8b);
  rotulo(titItens, "ppLabelUnd", "Und", 110, 0, 10, f8b);
  rotulo(titItens, "ppLabelPrevisto", "Consumo Previsto", 122, 0, 25, f8b);
  rotulo(titItens, "ppLabelCor", "Cor", 150, 0, 20, f8b);
  rotulo(titItens, "ppLabelReal", "Consumo Real", 172, 0, 25, f8b);
  // A small empty band before each level-1 item.
  print::Group& nivel = itens.AddGroup("VALOR_LEVEL");
  nivel.Header().Height = 1;
  // The group breaks when the level changes. With levels 1, 2, 2, 1 it breaks three times, and the
  // spacing prints for the two breaks at level 1 and is suppressed at level 2.
  nivel.Header().OnBeforePrint = [this](print::Band&, bool& imprime) {
    imprime = Q_RelatorioItens->FieldByName("VALOR_LEVEL").AsInteger() == 1;
  };
  print::Band& detItens = itens.GetBand(print::BandType::Detail);
  detItens.Name = "ppDetailBandItens";
  detItens.Height = 4;
  auto& imagem = detItens.Add<print::Image>("ppImageTipo");
  imagem.SetBounds(3, 0, 3, 3);
  imagem.Mode = print::PictureMode::Stretch;
  // The left position given here is a starting value; the handler below replaces it for the item
  // being printed.
  auto& descricao = campo(detItens, "ppDBTextDescricaoItem", "DESCRICAO_ITEM", 8, 0, 100, f8);
  auto& und = campo(detItens, "ppDBTextUnd", "CODIGO_UNIDADE_MEDIDA", 110, 0, 10, f8);
  auto& previsto = campo(detItens, "ppDBTextPrevisto", "QUANTIDADE", 122, 0, 25, f8);
  auto& cor = campo(detItens, "ppDBTextCor", "DESCRICAO_COR", 150, 0, 20, f8);
  auto& real = campo(detItens, "ppDBTextReal", "CONSUMO_REAL", 172, 0, 25, f8);
  // Adjusts the item line to its level. The captured references name components that belong to the
  // report, not locals of this method, so they can still be used after it returns.
  detItens.OnBeforeGenerate = [this, &imagem, &descricao, &und, &previsto, &cor, &real](print::Band&) {
    data::Query& q = *Q_RelatorioItens;
    const int nivelItem = q.FieldByName("VALOR_LEVEL").AsInteger();
    imagem.Left = q.FieldByName("POSICAO_IMAGEM").AsFloat();
    // The type's picture of the tree; a type without one prints none.
    const int figura = fichatecnica::ImagemDoTipo(q.FieldByName("TIPO").AsString());
    // The index is checked against the copied pictures. Setting nullptr also matters, because the
    // same image component serves the next item and would otherwise repeat the previous picture.
    imagem.Picture = figura >= 0 && figura < static_cast<int>(figuras_.size()) ? figuras_[figura] : nullptr;
    descricao.Left = q.FieldByName("POSICAO_DESCRICAO").AsFloat();
    // Deeper items print smaller and a millimetre lower.
    const int tamanho = nivelItem <= 1 ? 8 : nivelItem == 2 ? 7 : 6;
    const double topo = nivelItem <= 1 ? 0 : 1;
    // The five fields are reused from item to item, so size and top are set again each time, also
    // for level 1; otherwise a level-1 item after a level-3 one would print at size 6.
    for (print::DBText* t : {&descricao, &und, &previsto, &cor, &real}) {
      t->Font.size = tamanho;
      t->Top = topo;
    }
  };

  print::Band& rod = r.GetBand(print::BandType::PageFooter);
  rod.Name = "ppFooterBand1";
  rod.Height = 5;
  rotulo(rod, "ppLabelSistema", "Kavro - Sistemas Corporativos - RB", 0, 1, 60, f8);
  rotulo(rod, "ppLabelEmissao", "Emissão:", 120, 1, 14, f8);
  auto& data = rod.Add<print::SystemData>("ppSystemVariableData");
  data.DataKind = print::SystemDataKind::Date;
  data.DisplayFormat = "dd/mm/yyyy";
  data.SetBounds(135, 1, 20, 3.5);
  data.Font = f8;
  rotulo(rod, "ppLabelPagina", "Pag.:", 170, 1, 10, f8);
  auto& pagina = rod.Add<print::SystemData>("ppSystemVariablePagina");
  pagina.DataKind = print::SystemDataKind::PageNumber;
  pagina.SetBounds(181, 1, 10, 3.5);
  pagina.Font = f8;
}
