/*
 * Works on one import batch: takes supplier files into it, removes them, generates the receiving
 * order's consistency from the stored boxes and undoes it again. FormShow reads the boxes of
 * MainTable's current row and habilitaControles opens or locks the controls by its status. Adding
 * a file saves the batch row, stores the boxes through ImportaArquivo and gathers refusals in the
 * in-memory table behind the report. The caption of B_Importar is shared state: B_ImportarClick
 * and FormClose both read it to choose their action. The caller fills DadosArquivoHeader
 * beforehand.
 */
#include "fileimport/U_OrdemRecebimentoImportarProdutoDetalhe.h"

#include <cmath>
#include <filesystem>

#include "fileimport/ConsistenciaRecepcao.h"
#include "fileimport/ImportacaoArquivo.h"
#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"
#include "platform/core/Stop.h"
#include "framework/BarraDaLista.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/ImpressaoDaLista.h"
#include "framework/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "services/U_DataModule_Library.h"
#include "services/U_KAVRO.h"

TF_OrdemRecebimentoImportarProdutoDetalhe* F_OrdemRecebimentoImportarProdutoDetalhe = nullptr;

namespace {

// These captions are compared, not just shown: B_ImportarClick and FormClose tell import from undo
// by them. Changing the caption of B_Importar to another text would send a click into the undo
// branch.
const char* const kImportar = "&Importar";
const char* const kDicaImportar = "Importar produtos para a Ordem de Recebimento";
const char* const kDesfaz = "&Desfaz Importação";
const char* const kDicaDesfaz = "Desfazer Importação produtos da Ordem de Recebimento";

// Raises when the connection is absent, so callers can use the reference without testing it.
oradb::Session& Sessao() {
  data::Database* db = data::Database::Find("Data_Base");
  if (db == nullptr || db->Handle() == nullptr) throw core::EDatabaseError("Database not connected");
  return *db->Handle();
}

// The order hands document and series over as doubles; the header labels and the import need them
// as text.
std::string Numero(double v) { return core::FloatToStr(v); }

ui::Label* Rotulo(ui::Component* owner, const char* nome, ui::Control* parent, const std::string& legenda, int left,
                  int top, int largura) {
  auto* l = ui::New<ui::Label>(owner, nome);
  l->SetParent(parent);
  l->SetCaption(legenda);
  l->SetBounds(left, top, largura, 13);
  return l;
}

}  // namespace

// A box knows its file and the file knows its batch, hence the join through
// IMPORTACAO_PRODUTO_ARQUIVO. The outer join on PRODUTO keeps boxes whose product was not found:
// they show CODIGO_PRODUTO_ARQUIVO with an empty product code and description.
const char* const TF_OrdemRecebimentoImportarProdutoDetalhe::kSqlItensImportados =
    "SELECT IPI.ID_IMPORTACAO_PRODUTO_ITEM, IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO, "
    "IPI.ID_CONSISTENCIA_ITEM_RECEPCAO,\n"
    "       IPI.NUMERO_CAIXA, IPI.CODIGO_PRODUTO_ARQUIVO, IPI.SEQUENCIAL_PRODUTO, IPI.SEQUENCIA_PESAGEM,\n"
    "       IPI.DATA_PRODUCAO, IPI.DATA_VALIDADE, IPI.QUANTIDADE, IPI.PESO_BRUTO, IPI.PESO_LIQUIDO,\n"
    "       IPI.TARA_INTERNA, IPI.TARA_EXTERNA, IPI.TARA_TOTAL, IPI.SERIE, IPI.NUMERO_DOCUMENTO, "
    "IPI.CODIGO_SIF,\n"
    "       IPI.ID_PALLET, IPI.TARA_PALLET, IPI.TARA_RACK, IPI.TARA_STRECH, IPI.TARA_CANTONEIRA, "
    "IPI.BANDA,\n"
    "       IPI.SEQUENCIA_ABATE, IPI.DATA_ABATE, IPI.ID_ESPECIE, IPI.SEXO, IPI.ID_IDADE, IPI.DIA,\n"
    "       IPI.ID_REGISTRO_ABATE, IPI.CNPJ_FORNECEDOR,\n"
    "       IPA.NOME_ARQUIVO, PRO.CODIGO_PRODUTO, PRO.DESCRICAO DESCRICAO_PRODUTO\n"
    "  FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI,\n"
    "       KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA,\n"
    "       KAVRO_VEN.PRODUTO PRO\n"
    " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
    "   AND PRO.SEQUENCIAL_PRODUTO (+) = IPI.SEQUENCIAL_PRODUTO\n"
    "   AND IPA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO";

TF_OrdemRecebimentoImportarProdutoDetalhe::TF_OrdemRecebimentoImportarProdutoDetalhe(ui::Component* owner)
    : TF_DetailGrid5(owner) {
  SetName("F_OrdemRecebimentoImportarProdutoDetalhe");
  SetCaption("Detalhe Importação de Produtos");
  SetWindowState(ui::WindowState::wsMaximized);
  // New batches start in the list's B_NovoClick, so both entries begin disabled here.
  B_Novo->SetEnabled(false);
  Novo1->SetEnabled(false);

  B_Layout = lista::Botao(this, "B_Layout", ToolBar1, "&Layout",
                          "Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor");
  B_Inconsistencia = lista::Botao(this, "B_Inconsistencia", ToolBar1, "Inconsistências", "Relatório de Inconsistências");
  B_Importar = lista::Botao(this, "B_Importar", ToolBar1, kImportar, kDicaImportar);
  btnImprimir = lista::Botao(this, "btnImprimir", ToolBar1, "I&mprimir", "Imprimir");

  pnlCabecalho = ui::New<ui::Panel>(this, "pnlCabecalho");
  pnlCabecalho->SetParent(this);
  pnlCabecalho->SetAlign(ui::Align::Top);
  pnlCabecalho->SetHeight(96);
  // Each entry yields a title label and an empty value label whose address goes to the member in
  // alvo. Tops run 4, 20, 36, 52, 68, so the last line ends at 81, within the header's 96.
  // montaCabecalhoArquivo fills the values later.
  const struct {
    const char* titulo;
    const char* nome;
    ui::Label** alvo;
  } rotulos[] = {{"Empresa", "TXT_EMPRESA", &TXT_EMPRESA},       {"Layout Arquivo", "TXT_LAYOUT", &TXT_LAYOUT},
                 {"Fornecedor", "TXT_FORNECEDOR", &TXT_FORNECEDOR}, {"Documento", "TXT_DOCUMENTO", &TXT_DOCUMENTO},
                 {"Série", "TXT_SERIE", &TXT_SERIE}};
  int top = 4;
  for (const auto& r : rotulos) {
    Rotulo(this, (std::string("lbl") + r.nome).c_str(), pnlCabecalho, r.titulo, 8, top, 90);
    *r.alvo = Rotulo(this, r.nome, pnlCabecalho, "", 100, top, 400);
    top += 16;
  }
  Rotulo(this, "lblArquivo", pnlCabecalho, "Arquivo", 520, 4, 60);
  edtCaminhoArquivo = ui::New<ui::Edit>(this, "edtCaminhoArquivo");
  edtCaminhoArquivo->SetParent(pnlCabecalho);
  edtCaminhoArquivo->SetBounds(520, 20, 400, 21);
  opdCaminhoDocumento = ui::New<ui::OpenDialog>(this, "opdCaminhoDocumento");
  opdCaminhoDocumento->Filter = "*.*";
  btnAdicionaArquivo = lista::Botao(this, "btnAdicionaArquivo", pnlCabecalho, "", "Adiciona Arquivo");
  btnAdicionaArquivo->SetBounds(925, 18, 25, 25);
  btnRemoveArquivo = lista::Botao(this, "btnRemoveArquivo", pnlCabecalho, "", "Remove Arquivo");
  btnRemoveArquivo->SetBounds(952, 18, 25, 25);

  pnlProcessoImportacao = ui::New<ui::Panel>(this, "pnlProcessoImportacao");
  pnlProcessoImportacao->SetParent(this);
  pnlProcessoImportacao->SetAlign(ui::Align::Bottom);
  pnlProcessoImportacao->SetHeight(40);
  // Stays hidden until the import sends its first status text, in ImportaArquivo.
  pnlProcessoImportacao->SetVisible(false);
  ProgressBar = ui::New<ui::ProgressBar>(this, "ProgressBar");
  ProgressBar->SetParent(pnlProcessoImportacao);
  lblStatusImportacao = Rotulo(this, "lblStatusImportacao", pnlProcessoImportacao, "", 8, 22, 600);

  Q_ItensImportados = cadastro::Consulta("Q_ItensImportados", kSqlItensImportados);
  // The display formats are applied in AfterOpen, when the query's fields can be looked up.
  Q_ItensImportados->AfterOpen = [this](data::DataSet& d) { Q_ItensImportadosAfterOpen(d); };
  DS_ItensImportados = ui::New<ui::DataSourceComponent>(this, "DS_ItensImportados", Q_ItensImportados.get());

  cxGridItens = ui::New<ui::Panel>(this, "cxGridItens");
  cxGridItens->SetParent(this);
  cxGridItens->SetAlign(ui::Align::Client);
  cxGridItensDBTableView = ui::New<ui::GridView>(this, "cxGridItensDBTableView");
  cxGridItensDBTableView->SetParent(cxGridItens);
  cxGridItensDBTableView->SetDataSource(DS_ItensImportados);
  cxGridItensDBTableView->Editing = false;
  cxGridItensDBTableView->Footer = true;
  for (ui::GridColumn* col : cadastro::CriaColunas(*cxGridItensDBTableView, {
                                                  {.legenda = "Número Caixa", .campo = "NUMERO_CAIXA"},
                                                  {.legenda = "Código Produto Arquivo", .campo = "CODIGO_PRODUTO_ARQUIVO"},
                                                  {.legenda = "Código Produto", .campo = "CODIGO_PRODUTO"},
                                                  {.legenda = "Descrição", .campo = "DESCRICAO_PRODUTO"},
                                                  {.legenda = "Seq. Pesagem", .campo = "SEQUENCIA_PESAGEM"},
                                                  {.legenda = "Data Produção", .campo = "DATA_PRODUCAO"},
                                                  {.legenda = "Data Validade", .campo = "DATA_VALIDADE"},
                                                  {.legenda = "Quantidade", .campo = "QUANTIDADE"},
                                                  {.legenda = "Peso Bruto", .campo = "PESO_BRUTO"},
                                                  {.legenda = "Peso Líquido", .campo = "PESO_LIQUIDO"},
                                                  {.legenda = "Tara Interna", .campo = "TARA_INTERNA"},
                                                  {.legenda = "Tara Externa", .campo = "TARA_EXTERNA"},
                                                  {.legenda = "Tara Total", .campo = "TARA_TOTAL"},
                                                  {.legenda = "Documento", .campo = "NUMERO_DOCUMENTO"},
                                                  {.legenda = "Série", .campo = "SERIE"},
                                                  {.legenda = "Arquivo", .campo = "NOME_ARQUIVO"},
                                              })) {
    // Quantity and the two weights get a total in the footer; the tares do not.
    if (col->FieldName == "QUANTIDADE" || col->FieldName == "PESO_BRUTO" ||
        col->FieldName == "PESO_LIQUIDO") {
      col->FooterKind = ui::SummaryKind::skSum;
      col->FooterFormat = ",#0.000";
    }
  }

  // Lives in memory alone and holds the refusals of one import: LimpaInconsistencias empties it at
  // each show and before each file. The field names are used again in GravaInconsistencia and as
  // DataField in CriaRelatorio, so rename them in all three places.
  Q_Inconsistencia = std::make_unique<data::MemTable>();
  Q_Inconsistencia->Name = "Q_Inconsistencia";
  Q_Inconsistencia->AddFieldDef("ID_IMPORTACAO_PRODUTO_ARQUIVO", data::FieldType::Integer);
  Q_Inconsistencia->AddFieldDef("ARQUIVO", data::FieldType::String, 60);
  Q_Inconsistencia->AddFieldDef("LINHA", data::FieldType::Integer);
  Q_Inconsistencia->AddFieldDef("POSICAO", data::FieldType::String, 10);
  Q_Inconsistencia->AddFieldDef("CONTEUDO", data::FieldType::String, 30);
  Q_Inconsistencia->AddFieldDef("ERRO", data::FieldType::String, 500);
  DS_Inconsistencia = ui::New<ui::DataSourceComponent>(this, "DS_Inconsistencia", Q_Inconsistencia.get());

  // Updates the batch by key, apart from MainTable's own statements, so FormClose can write it
  // without a post of the row.
  Q_AtualizaDadosRecepcao = cadastro::Consulta("Q_AtualizaDadosRecepcao",
                                               "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO\n"
                                               "   SET USUARIO_CRIACAO = :USUARIO_CRIACAO,\n"
                                               "       DATA_CRIACAO = :DATA_CRIACAO\n"
                                               " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO");

  // Must come after Q_Inconsistencia is created, because the report is bound to it by reference.
  CriaRelatorio();

  btnAdicionaArquivo->OnClick = [this](ui::Component* s) { btnAdicionaArquivoClick(s); };
  btnRemoveArquivo->OnClick = [this](ui::Component* s) { btnRemoveArquivoClick(s); };
  B_Importar->OnClick = [this](ui::Component* s) { B_ImportarClick(s); };
  B_Inconsistencia->OnClick = [this](ui::Component* s) { B_InconsistenciaClick(s); };
  B_Layout->OnClick = [this](ui::Component* s) { B_LayoutClick(s); };
  btnImprimir->OnClick = [this](ui::Component* s) { btnImprimirClick(s); };
  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
}

// Clears the global if it still points here; the list's FormDestroy has already emptied it when it
// frees the form. The components are destroyed in the body because the data sources refer to
// datasets that the members release afterwards.
TF_OrdemRecebimentoImportarProdutoDetalhe::~TF_OrdemRecebimentoImportarProdutoDetalhe() {
  if (F_OrdemRecebimentoImportarProdutoDetalhe == this) F_OrdemRecebimentoImportarProdutoDetalhe = nullptr;
  DestroyComponents();
}

// The bands are laid out 197 wide: "Erro" starts at 92 and takes 105, the page number starts at
// 160 and takes 37. The header labels and the detail fields share the same left positions and
// widths, so move a column in both bands.
void TF_OrdemRecebimentoImportarProdutoDetalhe::CriaRelatorio() {
  ppRelInconsistencia = std::make_unique<print::Report>("ppRelInconsistencia");
  print::Report& r = *ppRelInconsistencia;
  r.SetPaper(print::PaperSize::A4);
  r.PageMargins = {6.35, 6.35, 6.35, 19.05};
  r.SetDataSet(*Q_Inconsistencia);
  // Returns the label so the caller can go on with it, as the title does to become bold.
  auto rotulo = [](print::Band& b, const std::string& nome, const std::string& texto, double left, double top,
                   double largura) -> print::Label& {
    auto& l = b.Add<print::Label>(nome);
    l.Caption = texto;
    l.SetBounds(left, top, largura, 5);
    return l;
  };
  print::Band& cabecalho = r.GetBand(print::BandType::PageHeader);
  cabecalho.Height = 26;
  rotulo(cabecalho, "ppLabelTitulo", "Importação de Produtos", 0, 0, 197).Font.bold = true;
  rotulo(cabecalho, "ppLabelArquivo", "Arquivo: ", 0, 8, 18);
  // Printed once in the page header rather than on each line, which works because the table holds
  // the refusals of a single file.
  auto& arquivo = cabecalho.Add<print::DBText>("ppDBTextArquivo");
  arquivo.DataField = "ARQUIVO";
  arquivo.SetBounds(18, 8, 150, 5);
  rotulo(cabecalho, "ppLabelLinha", "Linha", 0, 19, 14);
  rotulo(cabecalho, "ppLabelPosicao", "Posição", 16, 19, 22);
  rotulo(cabecalho, "ppLabelConteudo", "Conteúdo", 40, 19, 50);
  rotulo(cabecalho, "ppLabelErro", "Erro", 92, 19, 105);

  print::Band& detalhe = r.GetBand(print::BandType::Detail);
  detalhe.Height = 6;
  // The column name serves as DataField and as the suffix of the component's name.
  auto campo = [&detalhe](const std::string& nome, double left, double largura) {
    auto& t = detalhe.Add<print::DBText>("ppDBText" + nome);
    t.DataField = nome;
    t.SetBounds(left, 0, largura, 5);
  };
  campo("LINHA", 0, 14);
  campo("POSICAO", 16, 22);
  campo("CONTEUDO", 40, 50);
  // ERRO can have up to 500 characters; as a stretching memo it wraps over several lines instead
  // of being cut at the band's height.
  auto& erro = detalhe.Add<print::Memo>("ppDBRichTextErro");
  erro.DataField = "ERRO";
  erro.Stretch = true;
  erro.SetBounds(92, 0, 105, 5);

  print::Band& rodape = r.GetBand(print::BandType::PageFooter);
  rodape.Height = 8;
  rotulo(rodape, "ppLabelSistema", "Vostrale - Sistemas Corporativos", 0, 1, 80);
  rotulo(rodape, "ppLabelEmissao", "Emissão:", 90, 1, 15);
  auto& emissao = rodape.Add<print::SystemData>("ppSystemEmissao");
  emissao.DataKind = print::SystemDataKind::DateTime;
  emissao.SetBounds(106, 1, 40, 5);
  auto& pagina = rodape.Add<print::SystemData>("ppSystemPagina");
  pagina.DataKind = print::SystemDataKind::PageNofM;
  pagina.SetBounds(160, 1, 37, 5);
}

// --- Helpers ------------------------------------------------------------------------------

int64_t TF_OrdemRecebimentoImportarProdutoDetalhe::Lote() const {
  // 0 stands for no table. During an insert the key is already there, since the list's
  // MainTableAfterInsert draws it from the sequence.
  return MainTable == nullptr ? 0 : MainTable->FieldByName("ID_IMPORTACAO_PRODUTO").AsInt64();
}

// Gives the first letter of STATUS, or an empty string without a table or status;
// habilitaControles leaves the buttons as they are in that case.
std::string TF_OrdemRecebimentoImportarProdutoDetalhe::StatusDoLote() const {
  if (MainTable == nullptr) return {};
  const std::string s = MainTable->FieldByName("STATUS").AsString();
  return s.empty() ? s : s.substr(0, 1);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::RecarregaLote() {
  // A row still being inserted is not in the database yet, so a reopen would lose it.
  if (MainTable == nullptr || MainTable->State() == data::dsInsert) return;
  // The key is taken before the close, since afterwards there is no current row to read it from.
  const int64_t lote = Lote();
  // Drops the pending edit, so its older values are not posted over what the import or the undo
  // wrote to the row.
  if (MainTable->State() == data::dsEdit) MainTable->Cancel();
  MainTable->Close();
  MainTable->Open();
  // The form works with its row in edit, so it goes back into that state once found. If the
  // reopened list no longer contains the key, the table stays in browse.
  if (MainTable->Locate("ID_IMPORTACAO_PRODUTO", core::Variant(lote))) MainTable->Edit();
}

// The parameter is set between close and open so the query runs for the current batch. For a new
// batch the key matches no box and the grid comes up empty.
void TF_OrdemRecebimentoImportarProdutoDetalhe::ReabreItens() {
  Q_ItensImportados->Close();
  Q_ItensImportados->ParamByName("ID_IMPORTACAO_PRODUTO").SetAsFloat(static_cast<double>(Lote()));
  Q_ItensImportados->Open();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::LimpaInconsistencias() {
  // The first use creates the table; later ones just empty it, so it is open after this call in
  // both cases.
  if (!Q_Inconsistencia->Active())
    Q_Inconsistencia->CreateDataSet();
  else
    Q_Inconsistencia->EmptyDataSet();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::Q_ItensImportadosAfterOpen(data::DataSet& d) {
  // Three decimals also for the tares, which the footer leaves out: 12.5 shows as 12.500.
  for (const char* f : {"QUANTIDADE", "PESO_BRUTO", "PESO_LIQUIDO", "TARA_INTERNA", "TARA_EXTERNA", "TARA_TOTAL"})
    d.FieldByName(f).SetDisplayFormat("#,##0.000");
}

// --- Header and control states ------------------------------------------------------------------

void TF_OrdemRecebimentoImportarProdutoDetalhe::montaCabecalhoArquivo() {
  oradb::Session& s = Sessao();
  // Expects a statement with one :CHAVE and two columns, code and name. Code 12 with name ABC
  // gives "12 - ABC"; no row gives an empty caption, and a null column leaves its side of the dash
  // empty.
  auto texto = [&s](const char* sql, double chave) {
    oradb::Result r = s.Execute(sql, {{"CHAVE", core::Variant(chave)}});
    if (r.rows.empty()) return std::string();
    const auto& l = r.rows[0];
    return (l[0].IsClear() ? std::string() : l[0].AsString()) + " - " + (l[1].IsClear() ? std::string() : l[1].AsString());
  };
  TXT_EMPRESA->SetCaption(texto(
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CHAVE",
      DadosArquivoHeader.empresa));
  // A supplier without a registered name is shown by its trade name.
  TXT_FORNECEDOR->SetCaption(texto(
      "SELECT CODIGO_FORNECEDOR, NVL(RAZAO_SOCIAL, NOME_FANTASIA) FROM KAVRO_MAT.FORNECEDOR "
      "WHERE CODIGO_FORNECEDOR = :CHAVE",
      DadosArquivoHeader.fornecedor));
  TXT_LAYOUT->SetCaption(texto(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC "
      "WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :CHAVE",
      DadosArquivoHeader.id_layout_arquivo_exp_rec));
  TXT_DOCUMENTO->SetCaption(Numero(DadosArquivoHeader.documento));
  TXT_SERIE->SetCaption(Numero(DadosArquivoHeader.serie));
}

// Sets the controls by the first letter of the status. "P" and "D" open the batch for files and
// import; "I" locks the files and turns the button into the undo; "C" locks that too. Another
// letter changes nothing but the path.
void TF_OrdemRecebimentoImportarProdutoDetalhe::habilitaControles(const std::string& status) {
  // Runs for each status, so a caller that still needs the typed path must read it before this
  // call.
  edtCaminhoArquivo->SetText("");
  const std::string s = status.substr(0, 1);
  if (s == "P" || s == "D") {
    edtCaminhoArquivo->SetReadOnly(false);
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
    B_Importar->SetEnabled(true);
    B_Importar->SetCaption(kImportar);
    B_Importar->SetHint(kDicaImportar);
    btnAdicionaArquivo->SetEnabled(true);
    btnRemoveArquivo->SetEnabled(true);
    edtCaminhoArquivo->SetColor(ui::clWindow);
  } else if (s == "I" || s == "C") {
    edtCaminhoArquivo->SetReadOnly(true);
    B_Grava->SetEnabled(false);
    Grava1->SetEnabled(false);
    // Just "I" leaves the button usable, with the undo caption; for "C" it shows the import
    // caption, disabled.
    B_Importar->SetEnabled(s == "I");
    B_Importar->SetCaption(s == "I" ? kDesfaz : kImportar);
    B_Importar->SetHint(s == "I" ? kDicaDesfaz : kDicaImportar);
    btnAdicionaArquivo->SetEnabled(false);
    btnRemoveArquivo->SetEnabled(false);
    edtCaminhoArquivo->SetColor(ui::clBtnFace);
  }
}

// --- Create, show, close ------------------------------------------------------------------------

void TF_OrdemRecebimentoImportarProdutoDetalhe::FormCreate(ui::Component* sender) {
  TF_DetailGrid5::FormCreate(sender);
  if (DataModule_Library != nullptr)
    cxGridItensDBTableView->SetStyleSheet(DataModule_Library->Main_StyleRepository->FindStyleSheet("Default"));
}

// The boxes and the refusals are refreshed for the row the list is on, and the controls follow its
// status. Without this, the single detail form would still show the batch of its previous opening.
void TF_OrdemRecebimentoImportarProdutoDetalhe::FormShow(ui::Component* sender) {
  TF_DetailGrid5::FormShow(sender);
  // Enabled again when an import refuses content, since until then the report has nothing to
  // print.
  B_Inconsistencia->SetEnabled(false);
  ReabreItens();
  LimpaInconsistencias();
  habilitaControles(StatusDoLote());
  lblStatusImportacao->SetCaption("");
}

// The import caption leads to the stamp being cleared and the undo caption to its being written,
// so habilitaControles must have set the caption for this batch before the form closes.
void TF_OrdemRecebimentoImportarProdutoDetalhe::FormClose(ui::Component* sender, ui::CloseAction& action) {
  TF_DetailGrid5::FormClose(sender, action);
  // A stamp that keeps failing ends the show with the error (PassoAoFechar)
  // instead of keeping the batch open for ever.
  if (B_Importar->Caption() == kImportar)
    PassoAoFechar("carimbo D", [this] { AtualizaCriacaoImportacao("D"); });
  else if (B_Importar->Caption() == kDesfaz)
    PassoAoFechar("carimbo I", [this] { AtualizaCriacaoImportacao("I"); });
}

// "I" writes the current database user and the server's date; another value sets both columns to
// null. STATUS itself is not touched.
void TF_OrdemRecebimentoImportarProdutoDetalhe::AtualizaCriacaoImportacao(const std::string& status) {
  Q_AtualizaDadosRecepcao->Close();
  if (status == "I") {
    Q_AtualizaDadosRecepcao->ParamByName("USUARIO_CRIACAO").SetAsString(GetUsuarioBanco());
    Q_AtualizaDadosRecepcao->ParamByName("DATA_CRIACAO").SetAsDateTime(GetDataServidor());
  } else {
    Q_AtualizaDadosRecepcao->ParamByName("USUARIO_CRIACAO").SetValue(core::Variant::Null());
    Q_AtualizaDadosRecepcao->ParamByName("DATA_CRIACAO").SetValue(core::Variant::Null());
  }
  Q_AtualizaDadosRecepcao->ParamByName("ID_IMPORTACAO_PRODUTO").SetAsFloat(static_cast<double>(Lote()));
  Q_AtualizaDadosRecepcao->ExecSQL();
}

// --- Files ---------------------------------------------------------------------------------------

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnAdicionaArquivoClick(ui::Component*) {
  // ImportaArquivo sets it once the file is stored; the catch below reads it to tell a failed
  // import from a failed refresh. Reset here so an earlier file's result does not count.
  arquivoGravado = false;
  oradb::Session& sessao = Sessao();
  // The header's layout must still be the supplier's.
  oradb::Result layout = sessao.Execute(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :L",
      {{"L", core::Variant(DadosArquivoHeader.id_layout_arquivo_exp_rec)}});
  // A layout that is not found, or is null, counts as 0; the supplier's is read the same way
  // below.
  const int64_t idLayout = layout.rows.empty() || layout.rows[0][0].IsClear() ? 0 : layout.rows[0][0].AsInt64();
  oradb::Result forn = sessao.Execute(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC FROM KAVRO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F",
      {{"F", core::Variant(DadosArquivoHeader.fornecedor)}});
  const int64_t idFornecedor = forn.rows.empty() || forn.rows[0][0].IsClear() ? 0 : forn.rows[0][0].AsInt64();
  // For example, an order begun with layout 5 is stopped here once the supplier has been switched
  // to layout 7, so one batch does not mix files of two layouts.
  if (idLayout != idFornecedor) {
    ui::MessageDlg(
        "Para importar um arquivo com layout diferente do que ja foi importado nesta Ordem de Recebimento, é "
        "necessário fazer a exclusão de todos os itens importados e realizar o processo novamente, utilizando "
        "sempre arquivos de mesmo layout!.\rPor favor verifique.",
        ui::MsgType::Warning, ui::mbOK);
    // With no boxes there is nothing to delete first, so the form closes; otherwise it stays open
    // for the user to remove the files. The abort ends the click in both cases, before the batch
    // row is saved.
    if (!Q_ItensImportados->Active() || Q_ItensImportados->IsEmpty()) Close();
    throw core::EAbort();
  }
  if (!btnAdicionaArquivo->Enabled()) return;
  // The batch row is saved first; any failure of the save, the file's choice
  // or the import is shown as "Falha ao importar o arquivo" and clears the path.
  // A failure once the file is stored (the boxes read again) says so instead.
  try {
    // The boxes are stored under the batch's key, so a new batch has to be in the database before
    // its first file.
    if (Editando()) Grava();
    std::string caminho = core::Trim(edtCaminhoArquivo->Text());
    bool escolhido = true;
    // A typed path wins over the dialog. If it is not a regular file the user gets an error, while
    // a dialog choice that is not one is passed over without a message.
    if (!caminho.empty()) {
      // With the error_code argument a file system error makes is_regular_file return false
      // instead of throwing, so the user reads the message below.
      std::error_code ec;
      if (!std::filesystem::is_regular_file(caminho, ec))
        throw core::Exception("Arquivo informado não localizado. Por favor verifique.");
    } else if (opdCaminhoDocumento->Execute()) {
      caminho = opdCaminhoDocumento->FileName;
      edtCaminhoArquivo->SetText(caminho);
      std::error_code ec;
      escolhido = std::filesystem::is_regular_file(caminho, ec);
    } else {
      escolhido = false;
    }
    if (escolhido &&
        ui::MessageDlg("Deseja importar o arquivo?", ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes) {
      // Refusals of the previous file would otherwise be mixed into this one's report.
      LimpaInconsistencias();
      ImportaArquivo(caminho, idLayout);
      ReabreItens();
    }
  } catch (const core::EAbort&) {
    // An abort is a deliberate stop, so it gets no message here, unlike the failures below.
    edtCaminhoArquivo->SetText("");
  } catch (const std::exception& e) {
    // Once the file is stored, what failed is the reading of the boxes. Reporting a failed import
    // then could lead the user to import the same file again.
    if (arquivoGravado)
      ui::MessageDlg("O arquivo foi importado e gravado, mas a lista dos itens importados não pôde ser mostrada.\r" +
                         std::string(e.what()),
                     ui::MsgType::Warning, ui::mbOK);
    else
      ui::MessageDlg("Falha ao importar o arquivo.\r" + std::string(e.what()), ui::MsgType::Error, ui::mbOK);
    edtCaminhoArquivo->SetText("");
  }
  // In every case the batch goes back into edit and the controls follow its status.
  if (MainTable != nullptr && MainTable->State() == data::dsBrowse) MainTable->Edit();
  // Besides setting the buttons this empties the path, so the next click asks for a file again.
  habilitaControles(StatusDoLote());
}

// Runs the import of one file for the current row. Key, company, supplier and layout come from
// MainTable, so the row must be saved and current; document and series come from
// DadosArquivoHeader.
void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivo(const std::string& caminho, int64_t idLayout) {
  fileimport::LoteImportacao lote;
  lote.idImportacaoProduto = Lote();
  lote.codigoEmpresa = MainTable->FieldByName("CODIGO_EMPRESA").AsInt64();
  lote.codigoFornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR").AsInt64();
  lote.idLayout = MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsInt64();
  lote.documento = Numero(DadosArquivoHeader.documento);  // the TXT 218 boxes carry the order's invoice
  lote.serie = Numero(DadosArquivoHeader.serie);
  fileimport::ImportacaoArquivo imp(Sessao(), lote, caminho);
  // Called by the import with a text for the user: it reveals the panel and sets the bar back to
  // 0.
  imp.Avisos().status = [this](const std::string& texto) {
    pnlProcessoImportacao->SetVisible(true);
    ProgressBar->SetPosition(0);
    lblStatusImportacao->SetCaption(texto);
    ui::CurrentInteraction().Progress(*this, texto, ProgressBar->Position(), ProgressBar->Max);
  };
  // A failed import marks the batch divergent through the form's own save.
  imp.Avisos().marcaDivergente = [this] {
    // Saving the batch before the import took the row out of edit, and a field can be changed just
    // in edit or insert.
    if (!Editando()) MainTable->Edit();
    MainTable->FieldByName("STATUS").SetAsString("D");
    Grava();
  };
  gerouInconsistencia = false;
  bool gravado = false;
  try {
    gravado = imp.ImportaArquivo(idLayout);
    // Records the result for btnAdicionaArquivoClick before the steps below, which may still
    // raise.
    arquivoGravado = gravado;
  } catch (...) {
    // The refusals belong to imp, which is gone when this function exits. They are copied on the
    // failure path too, before the exception goes on to btnAdicionaArquivoClick.
    for (const auto& i : imp.Inconsistencias())
      GravaInconsistencia(i.idArquivo, i.linha, i.arquivo, i.posicao, i.conteudo, i.erro);
    throw;
  }
  for (const auto& i : imp.Inconsistencias())
    GravaInconsistencia(i.idArquivo, i.linha, i.arquivo, i.posicao, i.conteudo, i.erro);
  // Has to come before the next line: B_InconsistenciaClick returns at once while its button is
  // disabled. A file that was not stored but had no content refused therefore opens no report.
  if (imp.RecusouConteudo()) B_Inconsistencia->SetEnabled(true);
  if (!gravado) B_InconsistenciaClick(B_Inconsistencia);
}

// Adds one refusal to the in-memory table, creating the table if it is not open yet, and notes in
// gerouInconsistencia that there is something to report.
void TF_OrdemRecebimentoImportarProdutoDetalhe::GravaInconsistencia(int64_t idArquivo, int linha,
                                                                    const std::string& arquivo,
                                                                    const std::string& posicao,
                                                                    const std::string& conteudo,
                                                                    const std::string& erro) {
  if (!Q_Inconsistencia->Active()) Q_Inconsistencia->CreateDataSet();
  Q_Inconsistencia->Append();
  Q_Inconsistencia->FieldByName("ID_IMPORTACAO_PRODUTO_ARQUIVO").SetAsInteger(idArquivo);
  Q_Inconsistencia->FieldByName("ARQUIVO").SetAsString(arquivo);
  Q_Inconsistencia->FieldByName("LINHA").SetAsInteger(linha);
  Q_Inconsistencia->FieldByName("POSICAO").SetAsString(posicao);
  Q_Inconsistencia->FieldByName("CONTEUDO").SetAsString(conteudo);
  Q_Inconsistencia->FieldByName("ERRO").SetAsString(erro);
  Q_Inconsistencia->Post();
  gerouInconsistencia = true;
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnRemoveArquivoClick(ui::Component*) {
  // The button is disabled for statuses "I" and "C"; this test covers a call that does not come
  // from a click.
  if (!btnRemoveArquivo->Enabled()) return;
  edtCaminhoArquivo->SetFocus();
  // Offers the files of this batch alone. The result is clear when nothing is chosen, and the
  // handler then goes straight to habilitaControles.
  const core::Variant escolhido = F_PesquisaGlobal5->Open(
      "SELECT ID_IMPORTACAO_PRODUTO_ARQUIVO \"Código\", NOME_ARQUIVO \"Arquivo\"\n"
      "  FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
      " WHERE ID_IMPORTACAO_PRODUTO = " +
          std::to_string(Lote()),
      1, 2, 3, pgWordSearch, "");
  if (!escolhido.IsClear() &&
      ui::MessageDlg("Deseja remover o arquivo selecionado?", ui::MsgType::Confirmation, ui::mbYesNo) == ui::mrYes) {
    // Shows the name of the chosen file in the path box while the removal runs; habilitaControles
    // clears it at the end.
    const core::Variant nome = BuscaValor("KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO", "NOME_ARQUIVO",
                                          "ID_IMPORTACAO_PRODUTO_ARQUIVO", "", escolhido);
    edtCaminhoArquivo->SetText(nome.IsClear() ? std::string() : nome.AsString());
    const std::string status = StatusDoLote();
    // The boxes of an imported batch are already in the order's consistency, so that import has to
    // be undone before its files can go.
    if (status == "D" || status == "P") {
      // The boxes and the file row go together or not at all.
      oradb::Session& sessao = Sessao();
      try {
        // Joins a transaction that is already open; the commit below then ends that one.
        if (!sessao.InTransaction()) sessao.StartTransaction();
        const oradb::Binds chave{{"ID", escolhido}};
        // The boxes go first, because they refer to the file row by its key.
        sessao.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = :ID", chave);
        sessao.Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = :ID",
                       chave);
        sessao.Commit();
        ReabreItens();
      } catch (const std::exception& e) {
        // The test avoids a rollback with no transaction open, for instance when starting it was
        // what failed.
        if (sessao.InTransaction()) sessao.Rollback();
        ui::App().MessageBox("Falha ao remover o arquivo selecionado. " + std::string(e.what()), "Erro",
                             ui::MB_ICONERROR);
      }
    } else {
      ui::MessageDlg(
          "ATENÇÃO! A remoção de arquivos poderá ser feita somente para registros \"Pendentes\" e \"Divergentes\". "
          "Por favor verifique.",
          ui::MsgType::Warning, ui::mbOK);
    }
  }
  habilitaControles(StatusDoLote());
}

// --- Consistency, reports, print ---------------------------------------------------------------

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_ImportarClick(ui::Component*) {
  // A destructor does this so that the order's consistency query is reopened on each way out:
  // after success, on the early return for a disabled button and when an exception passes. The
  // order form may be absent, hence the test.
  struct ReabreOrdem {
    ~ReabreOrdem() {
      if (F_OrdemRecebimentoDetalhe != nullptr) data::ReopenInCleanup(*F_OrdemRecebimentoDetalhe->Q_ConsistenciaLeitura);
    }
  } reabreOrdem;
  // Tests stop the process here to signal it at the button's entry.
  core::StopHereForTest("import-button");
  if (!B_Importar->Enabled()) return;
  // Without boxes there is nothing to generate or undo; after the message the reloads below still
  // run.
  if (!Q_ItensImportados->Active() || Q_ItensImportados->IsEmpty()) {
    ui::MessageDlg("Não Existem itens a serem importados!", ui::MsgType::Error, ui::mbOK);
  } else if (B_Importar->Caption() == kImportar) {
    fileimport::DocumentoRecepcao doc;
    // Rounds instead of cutting: a plain cast would turn 1233.9999 into 1233, while llround gives
    // 1234.
    doc.documento = static_cast<int64_t>(std::llround(DadosArquivoHeader.documento));
    doc.serie = Numero(DadosArquivoHeader.serie);
    fileimport::GeraConsistenciaRecepcao(Sessao(), Lote(), doc);
  } else {
    // Reached with the undo caption, which habilitaControles sets for status "I".
    fileimport::DesfazImportacao(Sessao(), Lote());
  }
  // The generation and the undo write the batch row themselves: show what they left.
  RecarregaLote();
  // Follows the reload because ReabreItens and StatusDoLote both read MainTable's current row.
  ReabreItens();
  habilitaControles(StatusDoLote());
}

// Also called by ImportaArquivo after a file was not stored, so the enabled test decides whether a
// report opens there.
void TF_OrdemRecebimentoImportarProdutoDetalhe::B_InconsistenciaClick(ui::Component*) {
  if (!B_Inconsistencia->Enabled()) return;
  ppRelInconsistencia->Device = print::DeviceType::Screen;
  // Freed by hand on both paths. Being owned by this form, it would otherwise stay in memory until
  // the form itself is destroyed.
  auto* preview = new TF_Preview(this);
  try {
    preview->Execute(*ppRelInconsistencia);
  } catch (...) {
    preview->Free();
    throw;
  }
  preview->Free();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_LayoutClick(ui::Component*) {
  // Uses the layout the order handed over in DadosArquivoHeader, the same one the header label
  // shows.
  VisualizaRelatorioLayout(this, DadosArquivoHeader.id_layout_arquivo_exp_rec);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnImprimirClick(ui::Component*) {
  // Of the grid kinds this call accepts, the form has just the grid view, so the other two go in
  // as typed null pointers.
  lista::ImprimeGradeOuVisao(this, F_Listagem5, static_cast<ui::DBGrid*>(nullptr), cxGridItensDBTableView,
                             static_cast<ui::GridBandedView*>(nullptr), Caption());
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_NovoClick(ui::Component* sender) {
  // The base handler comes first: the new row has to be current before ReabreItens reads its key.
  // The controls are then opened as for a pending batch.
  TF_DetailGrid5::B_NovoClick(sender);
  ReabreItens();
  habilitaControles("P");
}
