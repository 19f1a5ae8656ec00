/*
 * Runs the list of file layouts, with editing in a detail form, copying in a dialog and a printed
 * report of one layout's fields. MainTable holds either the active or the inactive layouts, as
 * RDG_Controle says, and AbreLayouts reads them again after a layout is added, changed, deleted or
 * copied. Detalhe, made in FormCreate, must exist before those edits run, and the MainTable
 * handlers give new records their defaults and refuse incomplete ones. The report has its own
 * query, which AbreRelatorio opens for one layout id, both for the list's print command and for
 * VisualizaRelatorioLayout.
 */
#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"

#include <string>

#include "fileimport/FormatosLayout.h"
#include "fileimport/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"
#include "fileimport/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"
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
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

// Null or the current list form; the destructor clears it only when it points to the form being
// destroyed.
TF_LayoutArquivoExpedicaoRecepcao* F_LayoutArquivoExpedicaoRecepcao = nullptr;

namespace {

using fileimport::SqlLegendaFormato;
using fileimport::SqlLegendaTipo;
using fileimport::SqlSimNao;

}  // namespace

// --- Construction ---------------------------------------------------------------------------

TF_LayoutArquivoExpedicaoRecepcao::TF_LayoutArquivoExpedicaoRecepcao(ui::Component* owner) : TF_EntryGrid5(owner) {
  SetName("F_LayoutArquivoExpedicaoRecepcao");
  SetCaption("Layout Arquivo Expedição/Recepção");
  // The list has no use for the locate button, and the main search button serves as the copy
  // command, handled in B_Pesquisa_PrincipalClick.
  B_Localiza->SetVisible(false);
  B_Pesquisa_Principal->SetVisible(true);
  B_Pesquisa_Principal->SetCaption("&Copiar");
  B_Pesquisa_Principal->SetHint("Botão para Copiar Layout Arquivo Origem/Destino");

  RDG_Controle = ui::New<ui::RadioGroup>(this, "RDG_Controle");
  RDG_Controle->SetParent(this);
  RDG_Controle->SetAlign(ui::Align::Top);
  RDG_Controle->Columns = 2;
  RDG_Controle->Items().Add("Ativos");
  RDG_Controle->Items().Add("Inativos");
  // Selected before OnClick is assigned, so that this cannot open MainTable while its SQL is still
  // empty.
  RDG_Controle->SetItemIndex(0);
  RDG_Controle->OnClick = [this](ui::Component* s) { RDG_ControleClick(s); };

  auto& sql = MainTable->SQL();
  // The inner SELECT turns computed columns such as DESC_TIPO into plain columns of the outer one.
  // Oracle does not accept an alias in the WHERE of the same SELECT, so a condition on them needs
  // this wrapping.
  sql.Add("SELECT * FROM (");
  sql.Add("SELECT L.ID_LAYOUT_ARQUIVO_EXP_REC, L.DESCRICAO, L.EXPEDICAO, L.RECEPCAO, L.FORMATO, L.ATIVO, L.USO_INTERNO,");
  sql.Add("       " + SqlLegendaTipo("L.EXPEDICAO", "L.RECEPCAO") + " DESC_TIPO,");
  sql.Add("       " + SqlLegendaFormato("L.FORMATO") + " DESC_FORMATO,");
  sql.Add("       " + SqlSimNao("L.USO_INTERNO") + " DESC_USO_INTERNO");
  sql.Add("  FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC L");
  sql.Add(" WHERE L.ATIVO = :PARAMETRO");
  sql.Add(")");
  // A click on a column title replaces what follows the ordering marker.
  sql.Add(marcas::kWhere);
  sql.Add(marcas::kOrderBy);
  sql.Add("ORDER BY ID_LAYOUT_ARQUIVO_EXP_REC");
  // Matches the "Ativos" entry selected above; AbreLayouts sets it again for the chosen entry.
  MainTable->ParamByName("PARAMETRO").SetAsInteger(1);

  // The OLD_ parameter carries the key as it was read, so the row is found by its stored id.
  // USO_INTERNO is left out, so a change made here keeps its stored value.
  UPD_MainTable->ModifySQL().SetText(
      "UPDATE KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
      "   SET DESCRICAO = :DESCRICAO, EXPEDICAO = :EXPEDICAO, RECEPCAO = :RECEPCAO, FORMATO = :FORMATO, ATIVO = :ATIVO\n"
      " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :OLD_ID_LAYOUT_ARQUIVO_EXP_REC");
  // USO_INTERNO is stored as a fixed 0, whatever the record holds.
  UPD_MainTable->InsertSQL().SetText(
      "INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
      "       (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO)\n"
      "VALUES (:ID_LAYOUT_ARQUIVO_EXP_REC, :DESCRICAO, :EXPEDICAO, :RECEPCAO, :FORMATO, :ATIVO, 0)");
  UPD_MainTable->DeleteSQL().SetText(
      "DELETE FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :OLD_ID_LAYOUT_ARQUIVO_EXP_REC");
  MainTable->BeforeDelete = [this](data::DataSet& d) { MainTableBeforeDelete(d); };

  CriaGrade();
  CriaRelatorio();

  cadastro::LigaComandosDaLista(*this);
}

TF_LayoutArquivoExpedicaoRecepcao::~TF_LayoutArquivoExpedicaoRecepcao() {
  // Another instance may have taken the global over, so it is cleared only if it is still this
  // form.
  if (F_LayoutArquivoExpedicaoRecepcao == this) F_LayoutArquivoExpedicaoRecepcao = nullptr;
  // Destroys the owned components while this class's members still exist; their handlers capture
  // this and use those members.
  DestroyComponents();
}

void TF_LayoutArquivoExpedicaoRecepcao::CriaGrade() {
  cxGrid1 = ui::New<ui::Panel>(this, "cxGrid1");
  cxGrid1->SetParent(this);
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1DBTableView1 = ui::New<ui::GridView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->SetParent(cxGrid1);
  cxGrid1DBTableView1->SetDataSource(DS_MainTable);
  // The grid only shows rows; changes go through the detail form, so the view and its columns are
  // closed to typing.
  cxGrid1DBTableView1->Editing = false;
  const std::vector<ui::GridColumn*> colunas =
      cadastro::CriaColunas(*cxGrid1DBTableView1, {
                                                      {.legenda = "ID", .campo = "ID_LAYOUT_ARQUIVO_EXP_REC", .largura = 50},
                                                      {.legenda = "Descrição", .campo = "DESCRICAO", .largura = 300},
                                                      {.legenda = "Tipo", .campo = "DESC_TIPO", .largura = 120},
                                                      {.legenda = "Formato", .campo = "DESC_FORMATO", .largura = 200},
                                                      {.legenda = "Uso Interno", .campo = "DESC_USO_INTERNO", .largura = 80},
                                                  });
  for (ui::GridColumn* c : colunas) c->Editable = false;
  // The columns come in the order of the list above, so index 0 is the ID; a column put before it
  // would take the alignment instead.
  colunas[0]->Alignment = ui::Alignment::RightJustify;
  cxGrid1DBTableView1->OnCellDblClick = [this](ui::GridView&, int, ui::GridColumn*) { cxGrid1DBTableView1DblClick(this); };
  cxGrid1DBTableView1->OnColumnHeaderClick = [this](ui::GridView& v, ui::GridColumn& c) { CliqueTituloCxGrid(v, c); };
  cxGridTV = cxGrid1DBTableView1;
}

// The layout report: A4 portrait in millimetres, the layout's header and
// the column titles on each page, one line per field, the user and the page
// count at the foot.
void TF_LayoutArquivoExpedicaoRecepcao::CriaRelatorio() {
  Q_ReatorioLayoutEtiqExpedRecp = cadastro::Consulta("Q_ReatorioLayoutEtiqExpedRecp");
  auto& sql = Q_ReatorioLayoutEtiqExpedRecp->SQL();
  // The layout's own data repeats on each field's row, so the page header can read it from
  // whichever row is current.
  sql.Add("SELECT LA.DESCRICAO DESCRICAO_LAYOUT,");
  sql.Add("       LA.EXPEDICAO TIPO_EXPEDICAO,");
  sql.Add("       LA.RECEPCAO TIPO_RECPCAO,");
  sql.Add("       " + SqlLegendaFormato("LA.FORMATO") + " DESC_FORMATO,");
  sql.Add("       EC.DESCRICAO DESCRICAO_CAMPO,");
  sql.Add("       RC.FORMATO FORMATACAO_CAMPO,");
  sql.Add("       TRIM(USER) USUARIO");
  sql.Add("  FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS RC, KAVRO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP EC,");
  sql.Add("       KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC LA");
  // These are inner joins: a layout without fields, or with none known to the view, returns no row
  // at all, and the header then has no description or format to show.
  sql.Add(" WHERE RC.CAMPO = EC.CAMPO");
  sql.Add("   AND RC.ID_LAYOUT_ARQUIVO_EXP_REC = LA.ID_LAYOUT_ARQUIVO_EXP_REC");
  sql.Add("   AND RC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT");
  // ORDEM decides the sequence of the printed lines.
  sql.Add(" ORDER BY RC.ORDEM");

  RelLayoutEtiqExpedRecp = std::make_unique<print::Report>("RelLayoutEtiqExpedRecp");
  print::Report& r = *RelLayoutEtiqExpedRecp;
  r.Title = "Tabela de Preço";
  r.Paper = print::PaperSize::Custom;
  r.PaperWidth = 210.079;
  r.PaperHeight = 296.863;
  r.PageMargins = {6.35, 6.35, 6.35, 19.05};
  r.SetDataSet(*Q_ReatorioLayoutEtiqExpedRecp);
  r.OnBeforePrint = [this](print::Report& rel) { RelLayoutEtiqExpedRecpBeforePrint(rel); };
  // Read after paper and margins are set, because the ruled lines below take their length from it.
  const double largura = r.PrintableWidth();
  print::ReportFont arial8;
  arial8.size = 8;
  print::ReportFont arial8b = arial8;
  arial8b.bold = true;

  const auto rotulo = cadastro::RotuloDoRelatorio;
  const auto campo = cadastro::CampoDoRelatorio;
  // Draws a ruled line across the printable width. Only the shape's top edge is drawn, so top is
  // the line's own position in the band.
  auto linha = [&](print::Band& b, const char* nome, double top) {
    auto& s = b.Add<print::Shape>(nome);
    s.Type = print::ShapeType::TopLine;
    s.SetBounds(0, top, largura, 0.3);
  };

  print::Band& cab = r.GetBand(print::BandType::PageHeader);
  cab.Name = "ppHeaderBand1";
  cab.Height = 34.131;
  // Stays empty here: RelLayoutEtiqExpedRecpBeforePrint finds it by this name and loads the
  // company's logo before printing.
  auto& logo = cab.Add<print::Image>("ppImage1");
  logo.SetBounds(1.323, 1.323, 40.481, 15.61);
  logo.Mode = print::PictureMode::Proportional;
  print::ReportFont titulo;
  titulo.size = 14;
  titulo.bold = true;
  // The left edge is 195.9 - 150 = 45.9, clear of the logo, which ends at 1.323 + 40.481 = 41.804.
  // Being right-aligned, the text ends at 195.9 whatever its length.
  auto& desc = campo(cab, "ppDBText_DescricaoLayout", "DESCRICAO_LAYOUT", 195.9 - 150, 10.8, 150, titulo);
  desc.Height = 6;
  desc.Alignment = print::TextAlignment::Right;
  // The lines at 17.2 and 28.6 enclose type and format, those at 28.6 and 33.1 the column titles;
  // a text moved down must stay between its lines.
  linha(cab, "ppLine1", 17.2);
  linha(cab, "ppLine2", 28.6);
  linha(cab, "ppLine3", 33.1);
  rotulo(cab, "ppLabel_Tipo", "Tipo", 12.2, 19, 8, arial8b);
  // Neither check box is bound to a field; both are found by name and set before printing.
  auto& expedicao = cab.Add<print::CheckBox>("ppCheckBox_Expedicao");
  expedicao.SetBounds(20.1, 19, 3.5, 3.5);
  rotulo(cab, "ppLabel_Expedicao", "Expedição", 25.3, 19, 16, arial8);
  auto& recepcao = cab.Add<print::CheckBox>("ppCheckBox_Recepcao");
  recepcao.SetBounds(42.8, 19, 3.5, 3.5);
  rotulo(cab, "ppLabel_Recepcao", "Recepção", 47.3, 19, 16, arial8);
  rotulo(cab, "ppLabel_Formato", "Formato", 6.7, 23.2, 12, arial8b);
  campo(cab, "ppDBText_DescFormato", "DESC_FORMATO", 19.9, 23.2, 80, arial8);
  rotulo(cab, "ppLabel_Campo", "Campo", 1.3, 29.4, 20, arial8b);
  rotulo(cab, "ppLabel_FormatoCampo", "Formato", 69.3, 29.4, 20, arial8b);

  print::Band& det = r.GetBand(print::BandType::Detail);
  det.Name = "ppDetailBand1";
  det.Height = 3.969;
  // The description ends at 1.25 + 64.3 = 65.55, short of the second column at 69.3. Both columns
  // start under their titles in the page header, so a title and its column must move together.
  campo(det, "ppDBText_DescricaoCampo", "DESCRICAO_CAMPO", 1.25, 0.2, 64.3, arial8);
  campo(det, "ppDBText_FormatacaoCampo", "FORMATACAO_CAMPO", 69.3, 0.2, 114.3, arial8);

  print::Band& rod = r.GetBand(print::BandType::PageFooter);
  rod.Name = "ppFooterBand1";
  rod.Height = 4.233;
  linha(rod, "ppLine4", 0);
  rotulo(rod, "ppLabel_Sistema", "VOSTRALE - Software", 0, 0.5, 40, arial8);
  rotulo(rod, "ppLabel_Usuario", "Usuário:", 66.7, 0.5, 11, arial8);
  // USUARIO comes from TRIM(USER) in the report's query, so this is the database user, and it
  // stays blank when the query has no row.
  campo(rod, "ppDBText_Usuario", "USUARIO", 78.1, 0.5, 60, arial8);
  auto& data = rod.Add<print::SystemData>("ppSystemVariable_Data");
  data.DataKind = print::SystemDataKind::DateTime;
  data.DisplayFormat = "dd/mm/yyyy hh:nn";
  data.SetBounds(158.4, 0.5, 25, 3.5);
  data.Font = arial8;
  auto& pagina = rod.Add<print::SystemData>("ppSystemVariable_Pagina");
  pagina.DataKind = print::SystemDataKind::PageNofM;
  // Page 2 of 3 prints as "2/3".
  pagina.DisplayFormat = "{page}/{count}";
  pagina.SetBounds(185.3, 0.5, 12, 3.5);
  pagina.Font = arial8;
}

// --- Life of the form ---------------------------------------------------------------------

void TF_LayoutArquivoExpedicaoRecepcao::FormCreate(ui::Component* sender) {
  TF_EntryGrid5::FormCreate(sender);
  // Fills Detalhe, which the new, change and delete commands and MainTableBeforeDelete use without
  // testing it.
  cadastro::CriaJanelaDeEdicao(*this, Detalhe, F_LayoutArquivoExpedicaoRecepcaoDetalhe);
}

void TF_LayoutArquivoExpedicaoRecepcao::FormShow(ui::Component* sender) {
  TF_EntryGrid5::FormShow(sender);
  // Takes the same path as a click, so the first opening already follows the selected entry.
  RDG_ControleClick(RDG_Controle);
}

void TF_LayoutArquivoExpedicaoRecepcao::FormDestroy(ui::Component* sender) {
  TF_EntryGrid5::FormDestroy(sender);
  // Ends the life of the detail form made in FormCreate; no command that needs Detalhe can run
  // after this.
  LiberaGlobal(Detalhe);
}

void TF_LayoutArquivoExpedicaoRecepcao::RDG_ControleClick(ui::Component*) { AbreLayouts(RDG_Controle->ItemIndex()); }

void TF_LayoutArquivoExpedicaoRecepcao::AbreLayouts(int indice) {
  // The query is closed before its parameter changes, and the new value takes effect when it
  // opens. Entry 0 gives ATIVO = 1 and entry 1 gives ATIVO = 0; another index, such as -1 for no
  // selection, keeps the previous value.
  MainTable->Close();
  if (indice == 0) MainTable->ParamByName("PARAMETRO").SetAsInteger(1);
  if (indice == 1) MainTable->ParamByName("PARAMETRO").SetAsInteger(0);
  MainTable->Open();
}

// --- Commands -------------------------------------------------------------------------------

void TF_LayoutArquivoExpedicaoRecepcao::B_NovoClick(ui::Component*) {
  Detalhe->NovoRegistro(*MainTable);
  // Reading again from the database drops a layout from the list when its ATIVO no longer fits the
  // selected entry.
  AbreLayouts(RDG_Controle->ItemIndex());
}

void TF_LayoutArquivoExpedicaoRecepcao::B_AlteraClick(ui::Component* sender) {
  // The base handler comes first, so an exception it raises stops the command before the detail
  // form is reached.
  TF_EntryGrid5::B_AlteraClick(sender);
  Detalhe->AlteraRegistro(*MainTable);
  AbreLayouts(RDG_Controle->ItemIndex());
}

void TF_LayoutArquivoExpedicaoRecepcao::cxGrid1DBTableView1DblClick(ui::Component* sender) { B_AlteraClick(sender); }

void TF_LayoutArquivoExpedicaoRecepcao::B_ExcluiClick(ui::Component* sender) {
  TF_EntryGrid5::B_ExcluiClick(sender);
  Detalhe->ExcluiRegistro(*MainTable, true, 0);
  AbreLayouts(RDG_Controle->ItemIndex());
}

void TF_LayoutArquivoExpedicaoRecepcao::MainTableAfterInsert(data::DataSet& d) {
  // The id is drawn when the record is started, not when it is saved, so a cancelled record leaves
  // a gap in the numbering.
  d.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").SetAsFloat(GetSequencia("KAVRO_VEN.SQ_LAYOUT_ARQUIVO_EXP_REC"));
  // Both uses start at 0, a state MainTableBeforePost refuses, so the user has to choose at least
  // one before saving.
  d.FieldByName("EXPEDICAO").SetAsInteger(0);
  d.FieldByName("RECEPCAO").SetAsInteger(0);
  d.FieldByName("FORMATO").SetAsString("T");
  d.FieldByName("ATIVO").SetAsInteger(1);
  d.FieldByName("USO_INTERNO").SetAsInteger(0);
}

void TF_LayoutArquivoExpedicaoRecepcao::MainTableBeforePost(data::DataSet& d) {
  // One use is enough: EXPEDICAO 1 with RECEPCAO 0 passes, and only 0 with 0 is refused. The
  // refusal raises, so the record is not posted.
  if (d.FieldByName("EXPEDICAO").AsInteger() == 0 && d.FieldByName("RECEPCAO").AsInteger() == 0)
    cadastro::Recusa("Por Favor Informe a Expedição, Recepção ou Ambas Informações",
                     ui::MsgType::Information);
  if (d.FieldByName("DESCRICAO").AsString().empty())
    cadastro::Recusa("Por Favor Informe a Descrição", ui::MsgType::Information);
}

// Runs the detail form's step for the layout's fields before the layout's own row is deleted.
void TF_LayoutArquivoExpedicaoRecepcao::MainTableBeforeDelete(data::DataSet&) { Detalhe->acaoExcluirCamposSelecionados(); }

void TF_LayoutArquivoExpedicaoRecepcao::B_Pesquisa_PrincipalClick(ui::Component*) {
  // The dialog starts from the layout selected in the list, whose description is also put into the
  // edit box as a starting text for the copy.
  auto* copia = ui::CreateForm<TF_LayoutArquivoExpedicaoRecepcaoCopiar>(this);
  try {
    copia->edtLayoutOrigem->SetValue(MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsFloat());
    copia->lblLayoutOrigem->SetCaption(MainTable->FieldByName("DESCRICAO").AsString());
    copia->DBEDT_DESCRICAO->SetText(MainTable->FieldByName("DESCRICAO").AsString());
    copia->ShowModal();
  } catch (...) {
    // An error frees the dialog and reads the list again just as the normal path does, then goes
    // on to the caller.
    copia->Free();
    AbreLayouts(RDG_Controle->ItemIndex());
    throw;
  }
  copia->Free();
  AbreLayouts(RDG_Controle->ItemIndex());
}

// --- Report -----------------------------------------------------------------------------------

void TF_LayoutArquivoExpedicaoRecepcao::AbreRelatorio(double idLayout) {
  // The query may still be open for an earlier layout; closing it first makes Open read the rows
  // of the new id.
  Q_ReatorioLayoutEtiqExpedRecp->Close();
  Q_ReatorioLayoutEtiqExpedRecp->ParamByName("ID_LAYOUT").SetAsFloat(idLayout);
  Q_ReatorioLayoutEtiqExpedRecp->Open();
}

void TF_LayoutArquivoExpedicaoRecepcao::RelLayoutEtiqExpedRecpBeforePrint(print::Report& r) {
  // The component names must stay equal to those given in CriaRelatorio, since the results of the
  // casts are used directly.
  auto* logo = dynamic_cast<print::Image*>(r.FindComponent("ppImage1"));
  logo->Picture = GetLogotipoEmpresa();
  data::Query& q = *Q_ReatorioLayoutEtiqExpedRecp;
  // With the query closed or empty there is no row to read, and both boxes print unchecked.
  const bool linha = q.Active() && !q.IsEmpty();
  dynamic_cast<print::CheckBox*>(r.FindComponent("ppCheckBox_Expedicao"))->Checked =
      linha && q.FieldByName("TIPO_EXPEDICAO").AsInteger() == 1;
  // The field is spelled like the alias in CriaRelatorio's query; the two must change together.
  dynamic_cast<print::CheckBox*>(r.FindComponent("ppCheckBox_Recepcao"))->Checked =
      linha && q.FieldByName("TIPO_RECPCAO").AsInteger() == 1;
}

void TF_LayoutArquivoExpedicaoRecepcao::B_PrintClick(ui::Component* sender) {
  TF_EntryGrid5::B_PrintClick(sender);
  AbreRelatorio(MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsFloat());
  print::Report& r = *RelLayoutEtiqExpedRecp;
  // The print button opens the preview, while a call from another sender prints at once.
  if (sender != B_Print) {
    r.Device = print::DeviceType::Printer;
    r.Print();
    return;
  }
  // The report object lives as long as the form, so each branch sets the device anew; otherwise
  // the last choice would carry over.
  r.Device = print::DeviceType::Screen;
  r.AllowPrintToFile = true;
  MostraRelatorio(this, r, *Q_ReatorioLayoutEtiqExpedRecp);
}

// Shows the layout report without a list on screen: the list form is created only to carry the
// query and the report, and is never shown.
void VisualizaRelatorioLayout(ui::Component* chamador, double idLayout) {
  F_LayoutArquivoExpedicaoRecepcao = ui::CreateForm<TF_LayoutArquivoExpedicaoRecepcao>(chamador);
  // Kept in a local because the destructor sets the global back to null.
  TF_LayoutArquivoExpedicaoRecepcao* lista = F_LayoutArquivoExpedicaoRecepcao;
  TF_Preview* preview = nullptr;
  // Shared by the normal and the error path. The preview is freed before the list, which owns the
  // report it displays, and it is still null if the failure came before its creation.
  auto libera = [&] {
    lista->Q_ReatorioLayoutEtiqExpedRecp->Close();
    if (preview != nullptr) preview->Free();
    lista->Free();
  };
  try {
    lista->AbreRelatorio(idLayout);
    print::Report& r = *lista->RelLayoutEtiqExpedRecp;
    r.Device = print::DeviceType::Screen;
    r.AllowPrintToFile = true;
    preview = ui::CreateForm<TF_Preview>(chamador);
    preview->Execute(r);
  } catch (...) {
    libera();
    throw;
  }
  libera();
}
