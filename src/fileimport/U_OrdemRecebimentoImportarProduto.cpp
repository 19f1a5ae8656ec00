/*
 * Lists the import batches of a company and passes the receiving order's data on to new ones. The
 * caller fills DadosImportacao first; B_LocalizaClick turns it into query parameters, and the
 * insert and post events copy it into the batch row. The new, change and delete actions hand
 * MainTable to the detail form, which FormCreate builds and FormDestroy frees. An insert writes
 * its key back to DadosImportacao, so the next reload narrows to that batch. Cancelling goes
 * through CancelaImportacao and ends in a reload.
 */
#include "fileimport/U_OrdemRecebimentoImportarProduto.h"

#include "fileimport/CancelamentoImportacao.h"
#include "fileimport/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "framework/AtualizacaoTabela.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_KAVRO_Recebimento.h"
#include "services/U_DataModule_Library.h"
#include "services/U_KAVRO.h"

TF_OrdemRecebimentoImportarProduto* F_OrdemRecebimentoImportarProduto = nullptr;

namespace {

// Must be spelled like the marker inside kSqlLista: B_LocalizaClick passes it to AlternaBlocosSQL
// to switch the filter on one batch on or off.
const char* const kBloco = "CRITERIO-IMPORTADO";

// The twelve batch columns, in the update statements' order.
const char* const kColunas[] = {"ID_IMPORTACAO_PRODUTO", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "DATA_CRIACAO",
                                "USUARIO_CRIACAO",       "DATA_IMPORTACAO", "USUARIO_PROCESSAMENTO",
                                "SEQUENCIAL_ROMANEIO",   "STATUS",          "LAYOUT",
                                "ID_LAYOUT_ARQUIVO_EXP_REC", "ORIGEM"};

// The subquery gives one row per batch, document and series, so a batch whose boxes carry
// documents 10 and 11 is listed twice under the same key. The outer join (+) keeps a batch that
// has no boxes yet, with empty document and series. Company 0 compares the column with itself and
// so lets each permitted company through. The four status flags are joined by OR: with all of them
// at 0 no row comes back.
const char* const kSqlLista =
    "SELECT IP.ID_IMPORTACAO_PRODUTO, IP.CODIGO_EMPRESA, IP.CODIGO_FORNECEDOR, IP.DATA_CRIACAO,\n"
    "       IP.USUARIO_CRIACAO, IP.DATA_IMPORTACAO, IP.USUARIO_PROCESSAMENTO, IP.SEQUENCIAL_ROMANEIO,\n"
    "       IP.STATUS, IP.LAYOUT, IP.ID_LAYOUT_ARQUIVO_EXP_REC, IP.ORIGEM,\n"
    "       IT.NUMERO_DOCUMENTO, IT.SERIE,\n"
    "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR\n"
    "  FROM KAVRO_VEN.IMPORTACAO_PRODUTO IP,\n"
    "       KAVRO_FIS.EMPRESA E,\n"
    "       KAVRO_MAT.FORNECEDOR F,\n"
    "       (SELECT DISTINCT IPA.ID_IMPORTACAO_PRODUTO, IPI.NUMERO_DOCUMENTO, IPI.SERIE\n"
    "          FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA, KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI\n"
    "         WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO) IT\n"
    " WHERE E.CODIGO_EMPRESA = IP.CODIGO_EMPRESA\n"
    "   AND F.CODIGO_FORNECEDOR = IP.CODIGO_FORNECEDOR\n"
    "   AND IT.ID_IMPORTACAO_PRODUTO (+) = IP.ID_IMPORTACAO_PRODUTO\n"
    "   AND IP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, IP.CODIGO_EMPRESA, :CODIGO_EMPRESA)\n"
    "   AND KAVRO.PERMISSAO_EMPRESA(IP.CODIGO_EMPRESA) = 1\n"
    "/*CRITERIO-IMPORTADO(R)\n"
    "   AND IP.ID_IMPORTACAO_PRODUTO = ::ID_IMPORTACAO_PRODUTO\n"
    "CRITERIO-IMPORTADO(R)*/\n"
    "   AND ((:PENDENTES = 1 AND IP.STATUS = 'P')\n"
    "     OR (:IMPORTADOS = 1 AND IP.STATUS = 'I')\n"
    "     OR (:DIVERGENTES = 1 AND IP.STATUS = 'D')\n"
    "     OR (:CANCELADOS = 1 AND IP.STATUS = 'C'))";

// Top 32 and height 17 end at 49, inside the 56 of pnlFiltro and below the controls at top 6. The
// blue, purple and red passed in are the ones cxGridPrincipalDBTableViewCustomDrawCell uses for
// the same status, so the boxes double as the colour key; change both together.
ui::CheckBox* CaixaStatus(ui::Component* owner, const char* nome, ui::Control* parent, const char* legenda, int left,
                          bool marcada, ui::Color cor) {
  auto* c = ui::New<ui::CheckBox>(owner, nome);
  c->SetParent(parent);
  c->SetCaption(legenda);
  c->SetChecked(marcada);
  c->SetBounds(left, 32, 100, 17);
  c->FontRef().Color = cor;
  return c;
}

// An empty STATUS gives an empty string, which MainTableBeforeDelete treats as not deletable.
std::string PrimeiraLetra(data::DataSet& d) {
  const std::string s = d.FieldByName("STATUS").AsString();
  return s.empty() ? std::string() : s.substr(0, 1);
}

// 106*65536 + 36*256 + 10. It is navy because the high byte is the blue part; the same digits read
// as red, green, blue would give a brown.
const ui::Color kAzulMarinho = 6956042;  // $6A240A

}  // namespace

// Builds the controls in code and binds the handlers. A query has to exist before the data source
// that wraps it, and a panel before the controls placed on it, so keep that order when adding
// something.
TF_OrdemRecebimentoImportarProduto::TF_OrdemRecebimentoImportarProduto(ui::Component* owner) : TF_EntryGrid5(owner) {
  SetName("F_OrdemRecebimentoImportarProduto");
  SetCaption("Importação de Produtos");
  // The base form's filter button serves as the cancel button here: caption and hint change now,
  // and B_FiltroClick is bound further down.
  B_Filtro->SetCaption("&Cancelar");
  B_Filtro->SetHint("Cancelar o Registro Selecionado");
  B_Print->SetVisible(false);
  Imprime1->SetVisible(false);

  // Adds code 0, "(00) < Todas >", to the companies the user may see. Sorting by the text puts it
  // first, since "(00)" comes before "(01)".
  Q_Empresa = cadastro::Consulta(
      "Q_Empresa",
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM (\n"
      "SELECT CODIGO_EMPRESA, '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL\n"
      "  FROM KAVRO_FIS.EMPRESA\n"
      " WHERE KAVRO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
      "UNION ALL\n"
      "SELECT 0, '(00) < Todas >' FROM DUAL)\n"
      " ORDER BY 2");
  DS_Empresa = ui::New<ui::DataSourceComponent>(this, "DS_Empresa", Q_Empresa.get());

  pnlFiltro = ui::New<ui::Panel>(this, "pnlFiltro");
  pnlFiltro->SetParent(this);
  pnlFiltro->SetAlign(ui::Align::Top);
  pnlFiltro->SetHeight(56);
  cbEmpresa = ui::New<ui::DBLookupComboBox>(this, "cbEmpresa");
  cbEmpresa->SetParent(pnlFiltro);
  cbEmpresa->SetBounds(8, 6, 330, 21);
  cbEmpresa->KeyField = "CODIGO_EMPRESA";
  cbEmpresa->ListField = "RAZAO_SOCIAL";
  cbEmpresa->ListSource = DS_Empresa;
  chkPendentes = CaixaStatus(this, "chkPendentes", pnlFiltro, "Pendentes", 8, true, ui::clWindowText);
  chkImportados = CaixaStatus(this, "chkImportados", pnlFiltro, "Importado", 110, false, ui::clBlue);
  chkDivergentes = CaixaStatus(this, "chkDivergentes", pnlFiltro, "Divergente", 212, true, ui::clPurple);
  chkCancelados = CaixaStatus(this, "chkCancelados", pnlFiltro, "Cancelados", 314, false, ui::clRed);
  cbCampo = ui::New<ui::ComboBox>(this, "cbCampo");
  cbCampo->SetParent(pnlFiltro);
  cbCampo->Style = ui::ComboBoxStyle::csDropDownList;
  cbCampo->SetBounds(420, 6, 150, 21);
  cbOperador = ui::New<ui::ComboBox>(this, "cbOperador");
  cbOperador->SetParent(pnlFiltro);
  cbOperador->Style = ui::ComboBoxStyle::csDropDownList;
  cbOperador->SetBounds(575, 6, 90, 21);
  for (const char* o : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
    cbOperador->Items().Add(o);
  edtConteudo = ui::New<ui::Edit>(this, "edtConteudo");
  edtConteudo->SetParent(pnlFiltro);
  edtConteudo->SetCharCase(ui::EditCharCase::ecUpperCase);
  edtConteudo->SetBounds(670, 6, 200, 21);

  pnlGrid = ui::New<ui::Panel>(this, "pnlGrid");
  pnlGrid->SetParent(this);
  pnlGrid->SetAlign(ui::Align::Client);
  cxGridPrincipalDBTableView = ui::New<ui::GridView>(this, "cxGridPrincipalDBTableView");
  cxGridPrincipalDBTableView->SetParent(pnlGrid);
  cxGridPrincipalDBTableView->SetDataSource(DS_MainTable);
  cxGridPrincipalDBTableView->Editing = false;
  // The order matters: FormShow copies these captions to cbCampo in sequence and preselects index
  // 1, which is "Documento". Putting a column before it changes that default.
  cadastro::CriaColunas(*cxGridPrincipalDBTableView, {
                                                      {.legenda = "Código", .campo = "ID_IMPORTACAO_PRODUTO"},
                                                      {.legenda = "Documento", .campo = "NUMERO_DOCUMENTO"},
                                                      {.legenda = "Série", .campo = "SERIE"},
                                                      {.legenda = "Empresa", .campo = "CODIGO_EMPRESA"},
                                                      {.legenda = "Descrição", .campo = "RAZAO_SOCIAL_EMPRESA"},
                                                      {.legenda = "Fornecedor", .campo = "CODIGO_FORNECEDOR"},
                                                      {.legenda = "Descrição", .campo = "RAZAO_SOCIAL_FORNECEDOR"},
                                                      {.legenda = "Data Criação", .campo = "DATA_CRIACAO"},
                                                      {.legenda = "Usuário Criação", .campo = "USUARIO_CRIACAO"},
                                                      {.legenda = "Data Importação", .campo = "DATA_IMPORTACAO"},
                                                      {.legenda = "Usuário Processamento", .campo = "USUARIO_PROCESSAMENTO"},
                                                      {.legenda = "Status", .campo = "STATUS"},
                                                  });
  // Hidden rather than left out: the row colouring asks the view for STATUS by name.
  cxGridPrincipalDBTableView->ColumnByFieldName("STATUS")->Visible = false;
  cxGridPrincipalDBTableView->OnCustomDrawCell = [this](ui::GridView& v, const ui::GridCell& c, ui::CellStyle& s) {
    cxGridPrincipalDBTableViewCustomDrawCell(v, c, s);
  };
  // The clicked row is not passed on; B_AlteraClick works on MainTable's current record.
  cxGridPrincipalDBTableView->OnCellDblClick = [this](ui::GridView&, int, ui::GridColumn*) { B_AlteraClick(this); };
  cxGridTV = cxGridPrincipalDBTableView;

  MainTable->SQL().SetText(kSqlLista);
  // The columns joined in by kSqlLista (company and supplier names, document, series) belong to
  // other tables and stay out of kColunas, so a post writes nothing but the batch row.
  cadastro::MontaAtualizacoes(*UPD_MainTable, {.nome = "KAVRO_VEN.IMPORTACAO_PRODUTO",
                                               .chave = {"ID_IMPORTACAO_PRODUTO"},
                                               .colunas = {std::begin(kColunas), std::end(kColunas)}});
  MainTable->AfterInsert = [this](data::DataSet& d) { MainTableAfterInsert(d); };
  MainTable->BeforePost = [this](data::DataSet& d) { MainTableBeforePost(d); };
  MainTable->BeforeDelete = [this](data::DataSet& d) { MainTableBeforeDelete(d); };

  // From here the buttons run this class's handlers. B_LocalizaClick, B_AlteraClick and
  // B_ExcluiClick call the base handler first; B_NovoClick and B_FiltroClick replace it entirely.
  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Localiza->OnClick = [this](ui::Component* s) { B_LocalizaClick(s); };
  B_Filtro->OnClick = [this](ui::Component* s) { B_FiltroClick(s); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
}

TF_OrdemRecebimentoImportarProduto::~TF_OrdemRecebimentoImportarProduto() {
  // Cleared just when it points to this instance, so destroying another one does not lose the form
  // in use.
  if (F_OrdemRecebimentoImportarProduto == this) F_OrdemRecebimentoImportarProduto = nullptr;
  // The components go before the members: DS_Empresa refers to Q_Empresa, whose unique_ptr is
  // released after this body ends.
  DestroyComponents();
}

// --- Create, show, destroy ---------------------------------------------------------------

void TF_OrdemRecebimentoImportarProduto::FormCreate(ui::Component* sender) {
  TF_EntryGrid5::FormCreate(sender);
  // Without the library module the grid keeps its own style.
  if (DataModule_Library != nullptr)
    cxGridPrincipalDBTableView->SetStyleSheet(DataModule_Library->Main_StyleRepository->FindStyleSheet("Default"));
  // Created together with the list, so the new, change and delete handlers can use the global
  // pointer without testing it.
  F_OrdemRecebimentoImportarProdutoDetalhe = ui::CreateForm<TF_OrdemRecebimentoImportarProdutoDetalhe>(this);
}

void TF_OrdemRecebimentoImportarProduto::FormShow(ui::Component* sender) {
  TF_EntryGrid5::FormShow(sender);
  SetWindowState(ui::WindowState::wsMaximized);
  // Without the clear, each show would append the captions again.
  cbCampo->Items().Clear();
  // Visible is not tested, so the hidden "Status" is offered as well: twelve entries, with
  // "Descrição" appearing twice.
  for (int i = 0; i < cxGridPrincipalDBTableView->ColumnCount(); ++i)
    cbCampo->Items().Add(cxGridPrincipalDBTableView->Columns(i)->Caption);
  cbCampo->SetItemIndex(1);
  cbOperador->SetItemIndex(0);
  // Closed and opened again so that each show reads the current companies and permissions. The key
  // is set after that, when its row is there to be displayed.
  Q_Empresa->Close();
  Q_Empresa->Open();
  cbEmpresa->SetKeyValue(GetEmpresaAtual());
}

void TF_OrdemRecebimentoImportarProduto::FormDestroy(ui::Component* sender) {
  TF_EntryGrid5::FormDestroy(sender);
  if (F_OrdemRecebimentoImportarProdutoDetalhe != nullptr) {
    auto* detalhe = F_OrdemRecebimentoImportarProdutoDetalhe;
    // The global is emptied before the form is freed, so code running during the free, such as the
    // test in MainTableAfterInsert, no longer finds it.
    F_OrdemRecebimentoImportarProdutoDetalhe = nullptr;
    detalhe->Free();
  }
}

// --- Reload and record actions -----------------------------------------------------------------

void TF_OrdemRecebimentoImportarProduto::B_LocalizaClick(ui::Component* sender) {
  TF_EntryGrid5::B_LocalizaClick(sender);
  // Switched off first, because an earlier reload may have left the statement narrowed to one
  // batch.
  AlternaBlocosSQL(*MainTable, {kBloco}, false);
  MainTable->Close();
  // Parameters after the block switches: switching rewrites the statement.
  MainTable->ParamByName("CODIGO_EMPRESA").SetAsFloat(DadosImportacao.empresa);
  // 0 lists the company's batches; another value, such as the key MainTableAfterInsert wrote back,
  // switches the block on and filters by it.
  if (DadosImportacao.id_importacao_produto != 0) {
    AlternaBlocosSQL(*MainTable, {kBloco}, true);
    MainTable->ParamByName("ID_IMPORTACAO_PRODUTO").SetAsFloat(DadosImportacao.id_importacao_produto);
  }
  // The check boxes are not read: a batch handed over by key has to be found whatever its status.
  for (const char* p : {"PENDENTES", "IMPORTADOS", "DIVERGENTES", "CANCELADOS"})
    MainTable->ParamByName(p).SetAsInteger(1);
  MainTable->Open();
}

// The insert fires MainTableAfterInsert, so DadosImportacao must already hold the company,
// supplier, layout and origin.
void TF_OrdemRecebimentoImportarProduto::B_NovoClick(ui::Component*) {
  F_OrdemRecebimentoImportarProdutoDetalhe->NovoRegistro(*MainTable);
}

void TF_OrdemRecebimentoImportarProduto::B_AlteraClick(ui::Component* sender) {
  TF_EntryGrid5::B_AlteraClick(sender);
  F_OrdemRecebimentoImportarProdutoDetalhe->AlteraRegistro(*MainTable);
}

void TF_OrdemRecebimentoImportarProduto::B_ExcluiClick(ui::Component* sender) {
  TF_EntryGrid5::B_ExcluiClick(sender);
  // MainTableBeforeDelete still has its say here: it stops the delete by status.
  F_OrdemRecebimentoImportarProdutoDetalhe->ExcluiRegistro(*MainTable, true, 0);
}

void TF_OrdemRecebimentoImportarProduto::B_FiltroClick(ui::Component* sender) {
  // This handler can be reached without a usable current record; leaving here keeps the key below
  // from being read from a closed or empty table.
  if (!B_Filtro->Enabled() || !MainTable->Active() || MainTable->IsEmpty()) return;
  // The status change and the romaneio's delete run in one transaction.
  if (fileimport::CancelaImportacao(*data::Database::Find("Data_Base")->Handle(),
                                    MainTable->FieldByName("ID_IMPORTACAO_PRODUTO").AsInt64()))
    B_LocalizaClick(sender);
}

// --- Dataset events ------------------------------------------------------------------------------

void TF_OrdemRecebimentoImportarProduto::MainTableAfterInsert(data::DataSet& d) {
  // The key is drawn at insert, not at post, so the detail form can use it before the row is
  // saved. An insert that is given up leaves a gap in the sequence.
  d.FieldByName("ID_IMPORTACAO_PRODUTO").SetAsFloat(GetSequencia("KAVRO_VEN.SQ_IMPORTACAO_PRODUTO"));
  d.FieldByName("CODIGO_EMPRESA").SetAsFloat(DadosImportacao.empresa);
  d.FieldByName("DATA_CRIACAO").SetAsDateTime(GetDataServidor());
  d.FieldByName("USUARIO_CRIACAO").SetAsString(GetUsuarioBanco());
  d.FieldByName("STATUS").SetAsString("P");
  d.FieldByName("CODIGO_FORNECEDOR").SetAsFloat(DadosImportacao.fornecedor);
  d.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").SetAsFloat(DadosImportacao.id_layout_arquivo_exp_rec);
  d.FieldByName("ORIGEM").SetAsString(DadosImportacao.origem);
  // Written back so that the next B_LocalizaClick lists this batch alone.
  DadosImportacao.id_importacao_produto = d.FieldByName("ID_IMPORTACAO_PRODUTO").AsFloat();
  // The controls are opened with the same "P" that was just put in STATUS.
  if (F_OrdemRecebimentoImportarProdutoDetalhe != nullptr) F_OrdemRecebimentoImportarProdutoDetalhe->habilitaControles("P");
}

void TF_OrdemRecebimentoImportarProduto::MainTableBeforePost(data::DataSet& d) {
  // Runs for changed batches as well as new ones: whatever layout DadosImportacao holds replaces
  // the row's. The caller has to fill it before a change too, or a leftover 0 is written.
  d.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").SetAsFloat(DadosImportacao.id_layout_arquivo_exp_rec);
  // Origin "R" leaves LAYOUT null; other values, a blank one included, get "206".
  if (d.FieldByName("ORIGEM").AsString() != "R")
    d.FieldByName("LAYOUT").SetAsString("206");
  else
    d.FieldByName("LAYOUT").Clear();
}

void TF_OrdemRecebimentoImportarProduto::MainTableBeforeDelete(data::DataSet& d) {
  // The first letter decides: "D" and "P" let the delete go on.
  const std::string s = PrimeiraLetra(d);
  if (s == "D" || s == "P") return;
  ui::MessageDlg(
      "ATENÇÃO! A Exclusão poderá ser feita somente para registros \"Pendentes\" e \"Divergentes\". Por favor "
      "verifique.",
      ui::MsgType::Warning, ui::mbOK);
  // The exception is what stops the delete; a plain return after the message would let it proceed.
  throw core::EAbort();
}

void TF_OrdemRecebimentoImportarProduto::cxGridPrincipalDBTableViewCustomDrawCell(ui::GridView& view,
                                                                                 const ui::GridCell& cell,
                                                                                 ui::CellStyle& style) {
  // Selection comes first and returns, so the status colours below do not replace the white text
  // on navy.
  if (cell.Selected) {
    style.Color = kAzulMarinho;
    style.Font.Color = ui::clWhite;
    return;
  }
  const core::Variant v = view.Value(cell.Row, "STATUS");
  // A null status becomes an empty string, matches none of the cases and keeps the grid's own text
  // colour.
  const std::string s = v.IsClear() ? std::string() : v.AsString();
  if (s == "P")
    style.Font.Color = ui::clBlack;
  else if (s == "C")
    style.Font.Color = ui::clRed;
  else if (s == "I")
    style.Font.Color = ui::clBlue;
  else if (s == "D")
    style.Font.Color = ui::clPurple;
}
