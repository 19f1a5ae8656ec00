/*
 * Turns an exception into what the person sees. Translate splits on the message text: an ordinary
 * error is reworded by the database and shown in the modal form, while one with the accounting
 * marker goes through a sequence of recording, listing and clearing rows in a database table. The
 * list form reads that table through one query that feeds both its grid and its printed report, so
 * the rows must be recorded before the query opens and cleared after the form is gone. The company
 * and period texts are set at form creation and reach the report when it is printed.
 */
#include "framework/U_Erro.h"

#include "framework/ColunasDaGrade.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"
#include "services/U_KAVRO.h"

TF_Erro* F_Erro = nullptr;

namespace {

const char* kMarcaContabil = "CTB_ONLINE";

// Each call uses a fresh query on Data_Base, so the blocks share no statement text or parameters
// with one another or with the list.
void ExecutaBloco(const std::string& bloco) {
  data::Query q("Data_Base");
  q.SQL().Add(bloco);
  q.ExecSQL();
}

}  // namespace

TF_Erro::TF_Erro(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Erro");
  SetCaption("Mensagem");
  // Without a border there is no title bar to close the form by, so the button and the menu item
  // Fechar1 provide the way out.
  SetBorderStyle(ui::BorderStyle::bsNone);
  SetColor(ui::clWhite);
  SetPosition(ui::Position::poScreenCenter);
  Image1 = ui::New<ui::Image>(this, "Image1");
  Image1->SetParent(this);
  Image2 = ui::New<ui::Image>(this, "Image2");
  Image2->SetParent(this);
  Memo1 = ui::New<ui::Memo>(this, "Memo1");
  Memo1->SetParent(this);
  Memo1->SetReadOnly(true);
  SpeedButton1 = ui::New<ui::SpeedButton>(this, "SpeedButton1");
  SpeedButton1->SetParent(this);
  SpeedButton1->SetCaption("&OK");
  SpeedButton1->SetCursor(ui::crHandPoint);
  SpeedButton1->OnClick = [this](ui::Component* s) { SpeedButton1Click(s); };
  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  CopiarInformacoesTecnicas1 = PopupMenu1->AddItem("CopiarInformacoesTecnicas1", "Copiar informações técnicas",
                                                   ui::scNone,
                                                   [this](ui::Component* s) { CopiarInformacoesTecnicas1Click(s); });
  // Shares the button's handler, so Enter, as this item's shortcut, ends the modal state with the
  // same mrOk as a click on OK.
  Fechar1 = PopupMenu1->AddItem("Fechar1", "Fechar", ui::ShortCut(ui::VK_RETURN),
                                [this](ui::Component* s) { SpeedButton1Click(s); });
  Memo1->SetPopupMenu(PopupMenu1);
}

void TF_Erro::Translate(ui::Component*, const std::exception& e) {
  const std::string mensagem = e.what();
  // The marker may stand anywhere in the message. This branch returns before sMensagemTecnica is
  // assigned, so the technical text of the previous ordinary error stays in place.
  if (mensagem.find(kMarcaContabil) != std::string::npos) {
    ProcessaInconsistenciaContabil();
    return;
  }
  // Stored before the database is asked, so the raw text can be copied later whether or not the
  // rewording works.
  sMensagemTecnica = mensagem;
  std::string texto;
  try {
    data::Query q("Data_Base");
    q.SQL().Add("select kavro.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // The message travels as a bound value, so quotes inside it, common in database errors, cannot
    // break the statement.
    q.ParamByName("1").SetAsString(mensagem);
    q.Open();
    texto = q.FieldByName("mensagem").AsString();
  } catch (const std::exception&) {
    // The database could not word the message (no connection, a failing
    // function): the person still sees what went wrong, in its raw form.
    texto = mensagem;
  }
  Memo1->Lines().SetText(texto);
  // Stands outside the try block, so an exception raised while the form is open is not mistaken
  // for a failed rewording.
  ShowModal();
}

void TF_Erro::SpeedButton1Click(ui::Component*) { SetModalResult(ui::mrOk); }

void TF_Erro::CopiarInformacoesTecnicas1Click(ui::Component*) {
  const std::string texto = "****** Mensagem Exibida ******\r\n" + Memo1->Text() + "\r\n" + "\r\n" +
                            "****** Mensagem Técnica ******\r\n" + sMensagemTecnica + "\r\n";
  ui::Clipboard().SetAsText(texto);
}

// Records the inconsistencies, shows them if there are any, and then clears them. The clearing
// block runs on both ways out once recording has succeeded: after the list closes, and in the
// catch before the exception is passed on. If the recording block itself throws, neither the list
// nor the clearing is reached. A change to the clearing block has to be made in both places.
void TF_Erro::ProcessaInconsistenciaContabil() {
  ExecutaBloco("BEGIN  KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  // Declared outside the try so that the catch can free the form; it is still null there when the
  // creation itself failed.
  TF_ProcessarContabilizacaoInconsistencia* lista = nullptr;
  try {
    lista = ui::CreateForm<TF_ProcessarContabilizacaoInconsistencia>(this);
    lista->Q_Inconsistencia->Close();
    lista->Q_Inconsistencia->Open();
    // An empty result opens no window, but the form is still freed and the clearing block still
    // runs.
    if (!lista->Q_Inconsistencia->IsEmpty()) lista->ShowModal();
  } catch (...) {
    if (lista != nullptr) lista->Free();
    ExecutaBloco(
        "BEGIN  KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
        "KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    throw;
  }
  // The form, and with it the open query on the table, goes before the rows are deleted.
  lista->Free();
  ExecutaBloco(
      "BEGIN  KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
      "KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(ui::Component* owner)
    : TF_Single_Form5(owner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  SetCaption("Inconsistências Contábeis");
  B_Imprime = ui::New<ui::SpeedButton>(this, "B_Imprime");
  B_Imprime->SetParent(ToolBar1);
  B_Imprime->SetCaption("&Imprime");
  B_Imprime->SetHint("Imprimir o relatório");
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };

  Q_Inconsistencia = std::make_unique<data::Query>("Data_Base");
  // The grid shows descricao, the first 250 characters, while the report prints the whole
  // descricao_erro that comes with i.*.
  Q_Inconsistencia->SQL().Add("select i.*, substr(i.descricao_erro, 1, 250) descricao");
  Q_Inconsistencia->SQL().Add("  from KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO i");
  Q_Inconsistencia->SQL().Add(" order by i.data, i.especie");
  DS_Inconsistencia = std::make_unique<data::DataSource>();
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia.get());
  // The grid takes the data source and the report takes the query, so both are built after those
  // two exist.
  MontaGrade();
  MontaRelatorio();

  // Keeps the handler already installed by the base and runs it first; assigning OnCreate directly
  // would drop the base's own preparation.
  auto previous = OnCreate;
  OnCreate = [this, previous](ui::Component* s) {
    if (previous) previous(s);
    FormCreate(s);
  };
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
  // The grid belongs to the form and outlives this destructor's body, so it is detached before its
  // data source goes. The report and the data source both refer to the query, which is therefore
  // released last.
  cxGrid1DBTableView1->SetDataSource(nullptr);
  Relatorio.reset();
  DS_Inconsistencia.reset();
  Q_Inconsistencia.reset();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(ui::Component*) {
  sEmpresaContabil = GetNomeEmpresa(GetEmpresaAtual().AsFloat());
  // The date comes from the server, not from the workstation's clock, and the period starts and
  // ends on that same day.
  const std::string hoje = core::FormatDateTime(core::DefaultFormatSettings().ShortDateFormat, GetDataServidor());
  sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::MontaGrade() {
  cxGrid1 = ui::New<ui::Panel>(this, "cxGrid1");
  cxGrid1->SetParent(this);
  cxGrid1->SetAlign(ui::Align::Client);
  cxGrid1DBTableView1 = ui::New<ui::GridView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->SetParent(cxGrid1);
  cxGrid1DBTableView1->SetDataSource(DS_Inconsistencia.get());
  cxGrid1DBTableView1->Footer = true;
  for (ui::GridColumn* coluna : cadastro::CriaColunas(*cxGrid1DBTableView1, {
                                                           {.legenda = "Empresa", .campo = "CODIGO_EMPRESA"},
                                                           {.legenda = "Data", .campo = "DATA"},
                                                           {.legenda = "Chave", .campo = "CHAVE"},
                                                           {.legenda = "Espécie", .campo = "ESPECIE"},
                                                           {.legenda = "Documento", .campo = "DOCUMENTO"},
                                                           {.legenda = "Descrição", .campo = "DESCRICAO"},
                                                       }))
    coluna->HeaderAlignment = ui::Alignment::Center;
  // Relies on Empresa being first in the list above; if the columns are reordered, the row count
  // moves to whichever one takes index 0.
  ui::GridColumn* empresa = cxGrid1DBTableView1->Columns(0);
  empresa->FooterKind = ui::SummaryKind::skCount;
  empresa->FooterFormat = "Total:,0";
}

void TF_ProcessarContabilizacaoInconsistencia::MontaRelatorio() {
  Relatorio = std::make_unique<print::Report>("Relatorio");
  Relatorio->SetPaper(print::PaperSize::A4);
  Relatorio->PageMargins = {10, 10, 10, 10};
  Relatorio->SetDataSet(*Q_Inconsistencia);
  // Returns the new label so that a caller can go on styling it, as the title does with its bold
  // font.
  auto label = [](print::Band& band, const std::string& name, const std::string& caption, double left, double top,
                  double width) -> print::Label& {
    auto& l = band.Add<print::Label>(name);
    l.Caption = caption;
    l.SetBounds(left, top, width, 5);
    return l;
  };
  print::Band& cabecalho = Relatorio->GetBand(print::BandType::PageHeader);
  cabecalho.Height = 28;
  label(cabecalho, "lblTitulo", "Relação Inconsistências Contabilização", 0, 0, 190).Font.bold = true;
  label(cabecalho, "lblEmpresaTitulo", "Empresa:", 0, 8, 20);
  label(cabecalho, "lblEmpresa", "", 22, 8, 120);
  label(cabecalho, "lblPeriodoTitulo", "Período:", 0, 14, 20);
  label(cabecalho, "lblPeriodo", "", 22, 14, 120);
  // Left and width repeat those of the detail fields below, so a column has to be moved in both
  // places. Documento, for instance, starts at 39 and is 25 wide, ending at 64, which leaves a gap
  // of 2 before Descrição at 66. The last column ends at 172 + 18 = 190, the width given to the
  // title.
  const struct {
    const char* caption;
    double left, width;
  } titulos[] = {{"Empresa", 0, 15}, {"Espécie", 17, 20}, {"Documento", 39, 25},
                 {"Descrição", 66, 84}, {"Data", 152, 18}, {"Chave", 172, 18}};
  int n = 0;
  for (const auto& t : titulos) label(cabecalho, "lblColuna" + std::to_string(++n), t.caption, t.left, 22, t.width);

  print::Band& detalhe = Relatorio->GetBand(print::BandType::Detail);
  detalhe.Height = 6;
  auto campo = [&detalhe](const std::string& field, double left, double width, print::TextAlignment alignment) {
    auto& t = detalhe.Add<print::DBText>("db" + field);
    t.DataField = field;
    t.Alignment = alignment;
    t.SetBounds(left, 0, width, 5);
  };
  campo("CODIGO_EMPRESA", 0, 15, print::TextAlignment::Right);
  campo("ESPECIE", 17, 20, print::TextAlignment::Left);
  campo("DATA", 152, 18, print::TextAlignment::Left);
  campo("CHAVE", 172, 18, print::TextAlignment::Right);
  campo("DOCUMENTO", 39, 25, print::TextAlignment::Left);
  auto& descricao = detalhe.Add<print::Memo>("dbDESCRICAO_ERRO");
  descricao.DataField = "DESCRICAO_ERRO";
  // A description too long for the 5 units of height given below makes the field grow instead of
  // being cut.
  descricao.Stretch = true;
  descricao.SetBounds(66, 0, 84, 5);

  print::Band& rodape = Relatorio->GetBand(print::BandType::PageFooter);
  rodape.Height = 8;
  label(rodape, "lblSistema", "Kavro - Sistemas Corporativos - RB", 0, 1, 80);
  label(rodape, "lblEmissao", "Emissão:", 90, 1, 15);
  auto& emissao = rodape.Add<print::SystemData>("sdEmissao");
  emissao.DataKind = print::SystemDataKind::DateTime;
  emissao.SetBounds(106, 1, 40, 5);
  label(rodape, "lblPagina", "Pag.:", 160, 1, 10);
  auto& pagina = rodape.Add<print::SystemData>("sdPagina");
  pagina.DataKind = print::SystemDataKind::PageNumber;
  pagina.SetBounds(171, 1, 19, 5);
}

// The two labels are created blank because the report is built in the constructor, before
// FormCreate has set the texts. They are looked up by name here, so the names must stay equal to
// those given in MontaRelatorio.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(ui::Component*) {
  static_cast<print::Label*>(Relatorio->FindComponent("lblEmpresa"))->Caption = sEmpresaContabil;
  static_cast<print::Label*>(Relatorio->FindComponent("lblPeriodo"))->Caption = sPeriodoContabil;
  Relatorio->Device = print::DeviceType::Printer;
  Relatorio->ShowPrintDialog = false;
  Relatorio->Print();
}
