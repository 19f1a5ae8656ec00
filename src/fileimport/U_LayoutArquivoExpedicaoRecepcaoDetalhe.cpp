/*
 * Edits one layout of the list: the header controls work on the list's current MainTable row,
 * while the layout's fields are moved between a catalogue grid and a grid of chosen fields. Moves
 * and removals pass through MoveCampos, reorders through TrocaOrdem, and both write inside
 * NumaTransacao and then read the rows again. A changed mask takes a shorter path: it is checked,
 * posted, and written by the query's AfterPost. The layout row has to be stored before its fields,
 * and its format can be changed only while it has none.
 */
#include "fileimport/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"

#include <functional>
#include <vector>

#include "fileimport/FormatosLayout.h"
#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/ui/Dialogs.h"
#include "services/U_KAVRO.h"

TF_LayoutArquivoExpedicaoRecepcaoDetalhe* F_LayoutArquivoExpedicaoRecepcaoDetalhe = nullptr;

// Set as the hint of the chosen fields' grid, from which BTN_InformacaoClick reads it back, so the
// tooltip and the message show the same text.
const char* const TF_LayoutArquivoExpedicaoRecepcaoDetalhe::kAjudaFormato =
    "Os campos Numéricos deverão ser preenchidos com Zero (quando se deseja completar com Zeros)\r\n"
    "ou com Nove (quando se deseja completar com espaços em branco a esquerda).\r\n"
    "Utilizar vírgula para separador de milhar, e ponto para decimal. (Ex: FM999,999.999 ou FM000,000.000)\r\n"
    "\r\n"
    "Os campos Alfanuméricos deverão ser preenchidos com 'X' simbolizando o tamanho máximo da string.\r\n"
    "\r\n"
    "Para os campos de data utilizar 'DD' para dia, 'MM' para o mês e 'YYYY' para o Ano,\r\n"
    "podendo ou não fazer uso da barra. (Ex: DDMMYYYY, DD/MM/YYYY)\r\n"
    "\r\n"
    "E para os campos de hora, utilizar 'HH24' para formato 24 horas (padrão do Sistema)  ou 'HH' \r\n"
    "para formato 12 horas. Utilizar 'MI' para Minutos e 'SS' para segundos, podendo ou não fazer\r\n"
    "uso de dois pontos. (Ex: HHMISS, HH:MI:SS, HH24MISS, HH24:MI:SS)";

namespace {

// Called from the initializer of Lista, so once the constructor's body starts, Lista is known to
// point to a layout list.
TF_LayoutArquivoExpedicaoRecepcao* ListaDoDono(ui::Component* owner) {
  auto* lista = dynamic_cast<TF_LayoutArquivoExpedicaoRecepcao*>(owner);
  if (lista == nullptr) throw core::Exception("The layout editor belongs to the layout list");
  return lista;
}

// Runs one statement with its named values. A failure leaves as an exception, which is what makes
// NumaTransacao roll back. The query uses the connection Data_Base while the transaction is opened
// on the database of Q_CamposSelecionados: the two must be the same for the rollback to cover this
// statement.
void Executa(const char* sql, const std::vector<std::pair<const char*, core::Variant>>& valores) {
  data::Query q("Data_Base");
  q.SQL().SetText(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

// The ticked and unticked values are the 1 and 0 stored in the flag columns; UsoInterno and the
// SQL of the chosen fields test for the same 1.
ui::DBCheckBox* Marca(ui::Component* dono, const char* nome, ui::Control* pai, const char* legenda, const char* campo,
                      data::DataSource* ds) {
  auto* c = ui::New<ui::DBCheckBox>(dono, nome);
  c->SetParent(pai);
  c->SetCaption(legenda);
  c->SetDataSource(ds);
  c->SetDataField(campo);
  c->SetValueChecked("1");
  c->SetValueUnchecked("0");
  return c;
}

ui::Button* Botao(ui::Component* dono, const char* nome, ui::Control* pai, const char* legenda, const char* dica) {
  auto* b = ui::New<ui::Button>(dono, nome);
  b->SetParent(pai);
  b->SetCaption(legenda);
  b->SetHint(dica);
  b->SetShowHint(true);
  return b;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------

TF_LayoutArquivoExpedicaoRecepcaoDetalhe::TF_LayoutArquivoExpedicaoRecepcaoDetalhe(ui::Component* owner)
    : TF_DetailGrid5(owner), Lista(ListaDoDono(owner)) {
  SetName("F_LayoutArquivoExpedicaoRecepcaoDetalhe");
  SetCaption("Detalhes Layout Arquivo Expedição/Recepção");
  // The three builders must all have run before FormShow, which opens the queries and enables or
  // disables controls made by each of them.
  CriaCabecalho();
  CriaListas();
  CriaBotoes();
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_LayoutArquivoExpedicaoRecepcaoDetalhe::~TF_LayoutArquivoExpedicaoRecepcaoDetalhe() {
  // Both pointers are cleared only if they still point to this editor, so releasing one instance
  // does not wipe the pointer to another.
  if (F_LayoutArquivoExpedicaoRecepcaoDetalhe == this) F_LayoutArquivoExpedicaoRecepcaoDetalhe = nullptr;
  if (Lista != nullptr && Lista->Detalhe == this) Lista->Detalhe = nullptr;
  // The components go while the queries still exist: the data sources hold plain pointers to
  // Q_CamposDisponiveis and Q_CamposSelecionados, and those members are destroyed only after this
  // body ends.
  DestroyComponents();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::CriaCabecalho() {
  // The header has no copy of the layout. What is typed here goes into the list's own row and is
  // stored when that row is posted and applied.
  data::DataSource* ds = Lista->DS_MainTable;
  pnlCabecalho = ui::New<ui::Panel>(this, "pnlCabecalho");
  pnlCabecalho->SetParent(this);
  pnlCabecalho->SetAlign(ui::Align::Top);
  DBTXT_ID = ui::New<ui::DBText>(this, "DBTXT_ID");
  DBTXT_ID->SetParent(pnlCabecalho);
  DBTXT_ID->SetDataSource(ds);
  DBTXT_ID->SetDataField("ID_LAYOUT_ARQUIVO_EXP_REC");
  DBEDT_DESCRICAO = ui::New<ui::DBEdit>(this, "DBEDT_DESCRICAO");
  DBEDT_DESCRICAO->SetParent(pnlCabecalho);
  DBEDT_DESCRICAO->SetDataSource(ds);
  DBEDT_DESCRICAO->SetDataField("DESCRICAO");
  DBCHK_Expedicao = Marca(this, "DBCHK_Expedicao", pnlCabecalho, "Expedição", "EXPEDICAO", ds);
  DBCHK_Recepcao = Marca(this, "DBCHK_Recepcao", pnlCabecalho, "Recepção", "RECEPCAO", ds);
  DBCHK_Ativo = Marca(this, "DBCHK_Ativo", pnlCabecalho, "Ativo", "ATIVO", ds);
  DBCBX_TIPO = ui::New<ui::DBComboBox>(this, "DBCBX_TIPO");
  DBCBX_TIPO->SetParent(pnlCabecalho);
  DBCBX_TIPO->Style = ui::ComboBoxStyle::csDropDownList;
  DBCBX_TIPO->Items() = fileimport::LegendasFormato();
  DBCBX_TIPO->SetDataSource(ds);
  DBCBX_TIPO->SetDataField("DESC_FORMATO");
  DBCBX_TIPO->OnChange = [this](ui::Component* s) { DBCBX_TIPOChange(s); };
  // Typing into the format list is ignored: only a choice changes the format.
  DBCBX_TIPO->OnKeyPress = [](ui::Component*, char32_t& key) { key = 0; };
  DBCHK_UsoInterno = Marca(this, "DBCHK_UsoInterno", pnlCabecalho, "Uso Interno", "USO_INTERNO", ds);
  DBCHK_UsoInterno->SetEnabled(false);
  DBCHK_UsoInterno->SetReadOnly(true);
  FirstTabField = DBEDT_DESCRICAO;
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::CriaListas() {
  // Not filtered by the layout: a field stays in the catalogue after it is chosen. That keeps
  // record numbers comparable across a refresh, which MoveCampos uses to return to the same row.
  Q_CamposDisponiveis =
      cadastro::Consulta("Q_CamposDisponiveis",
                         "SELECT EC.CAMPO, EC.DESCRICAO, EC.FORMATO_PADRAO, EC.PERMITE_EDICAO\n"
                         "  FROM KAVRO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP EC\n"
                         " ORDER BY EC.DESCRICAO");
  DS_CamposDisponiveis = ui::New<ui::DataSourceComponent>(this, "DS_CamposDisponiveis", Q_CamposDisponiveis.get());

  // A mask shows only where it matters for the layout: always for fixed
  // text and built-in layouts, otherwise where the catalogue lets the user
  // change it. A hidden mask reads empty and is never written back.
  UPD_CamposSelecionados = std::make_unique<data::UpdateSQL>();
  UPD_CamposSelecionados->Name = "UPD_CamposSelecionados";
  // With the old and the new mask both NULL the stored one is kept. Say a hidden mask is stored as
  // 000: it reads NULL, and a reorder that changes ORDEM to 3 sends NULL twice, so 000 stays. A
  // visible XXX that the user clears has an old value, so the ELSE branch writes the NULL.
  UPD_CamposSelecionados->ModifySQL().SetText(
      "UPDATE KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS\n"
      "   SET FORMATO = CASE WHEN :OLD_FORMATO IS NULL AND :FORMATO IS NULL THEN FORMATO ELSE :FORMATO END,\n"
      "       ORDEM = :ORDEM\n"
      " WHERE ID_LAYOUT_EXP_REC_CAMPOS = :OLD_ID_LAYOUT_EXP_REC_CAMPOS");
  // The sort by ORDEM carries meaning: RenumeraOrdemCampos numbers the rows as they come, and
  // TrocaOrdem takes the row before or after as the neighbour to swap with.
  Q_CamposSelecionados = cadastro::Consulta(
      "Q_CamposSelecionados",
      "SELECT RC.ID_LAYOUT_EXP_REC_CAMPOS, RC.CAMPO,\n"
      "       CASE WHEN EC.PERMITE_EDICAO = 'S' OR LA.FORMATO = 'F' OR LA.USO_INTERNO = 1\n"
      "            THEN RC.FORMATO ELSE NULL END FORMATO,\n"
      "       RC.ORDEM, EC.DESCRICAO, EC.PERMITE_EDICAO\n"
      "  FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS RC, KAVRO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP EC,\n"
      "       KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC LA\n"
      " WHERE RC.CAMPO = EC.CAMPO\n"
      "   AND RC.ID_LAYOUT_ARQUIVO_EXP_REC = LA.ID_LAYOUT_ARQUIVO_EXP_REC\n"
      "   AND RC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
      " ORDER BY RC.ORDEM");
  // The SELECT joins three sources, so edits are held in the cache and written by the statement
  // above, which touches the fields' table alone. It covers changed rows; inserts and deletes of
  // fields go through Executa.
  Q_CamposSelecionados->SetCachedUpdates(true);
  Q_CamposSelecionados->SetUpdateObject(UPD_CamposSelecionados.get());
  // Runs after any Post on this query, so the rows posted by RenumeraOrdemCampos and TrocaOrdem
  // are written one by one through it, just like a changed mask.
  Q_CamposSelecionados->AfterPost = [this](data::DataSet& d) { Q_CamposSelecionadosAfterPost(d); };
  // Attached after each open, because the lists are closed and opened again after every move and
  // the mask's check and save must be in place each time.
  Q_CamposSelecionados->AfterOpen = [this](data::DataSet& d) {
    data::Field& formato = d.FieldByName("FORMATO");
    formato.OnValidate = [this](data::Field& f) { cxGridDBTableViewSelecionadoColumn2PropertiesNewLookupDisplayText(f.AsString()); };
    formato.OnChange = [this](data::Field& f) { cxGridDBTableViewSelecionadoColumn2PropertiesEditValueChanged(f); };
  };
  DS_CamposSelecionados = ui::New<ui::DataSourceComponent>(this, "DS_CamposSelecionados", Q_CamposSelecionados.get());

  cxGrid_CampoDBTableView = ui::New<ui::GridView>(this, "cxGrid_CampoDBTableView");
  cxGrid_CampoDBTableView->SetParent(this);
  cxGrid_CampoDBTableView->SetAlign(ui::Align::Left);
  cxGrid_CampoDBTableView->SetDataSource(DS_CamposDisponiveis);
  cxGrid_CampoDBTableView->Editing = false;
  cxGrid_CampoDBTableView->MultiSelect = true;
  // The two hidden columns belong to what GravaMovimento takes from a row when adding it: the
  // field itself and its default mask.
  const std::vector<ui::GridColumn*> disponiveis =
      cadastro::CriaColunas(*cxGrid_CampoDBTableView, {{.nome = "cxGrid_CampoDBTableViewDESCRICAO",
                                                        .legenda = "Campo",
                                                        .campo = "DESCRICAO",
                                                        .editavel = false,
                                                        .visivel = true},
                                                       {.nome = "cxGrid_CampoDBTableViewCAMPO",
                                                        .legenda = "CAMPO",
                                                        .campo = "CAMPO",
                                                        .editavel = false,
                                                        .visivel = false},
                                                       {.nome = "cxGrid_CampoDBTableViewFORMATO_PADRAO",
                                                        .legenda = "FORMATO_PADRAO",
                                                        .campo = "FORMATO_PADRAO",
                                                        .editavel = false,
                                                        .visivel = false}});
  // The indexes follow the order of the definitions above, so a column inserted there shifts them.
  // The same holds for the chosen fields' columns below.
  cxGrid_CampoDBTableViewDESCRICAO = disponiveis[0];
  cxGrid_CampoDBTableViewCAMPO = disponiveis[1];
  cxGrid_CampoDBTableViewFORMATO_PADRAO = disponiveis[2];
  cxGrid_CampoDBTableView->OnCellDblClick = [this](ui::GridView& v, int row, ui::GridColumn*) {
    cxGrid_CampoDBTableViewCellDblClick(v, row);
  };

  cxGridDBTableViewSelecionado = ui::New<ui::GridView>(this, "cxGridDBTableViewSelecionado");
  cxGridDBTableViewSelecionado->SetParent(this);
  cxGridDBTableViewSelecionado->SetAlign(ui::Align::Client);
  cxGridDBTableViewSelecionado->SetDataSource(DS_CamposSelecionados);
  cxGridDBTableViewSelecionado->MultiSelect = true;
  cxGridDBTableViewSelecionado->SetHint(kAjudaFormato);
  cxGridDBTableViewSelecionado->SetShowHint(true);
  // The mask column starts out locked. Whether it may be edited depends on the row, so the cell
  // click handler decides it each time. The hidden ID is the key by which GravaMovimento deletes
  // selected rows.
  const std::vector<ui::GridColumn*> selecionados = cadastro::CriaColunas(
      *cxGridDBTableViewSelecionado, {{.nome = "cxGridDBTableViewSelecionadoColumn1",
                                       .legenda = "Campo",
                                       .campo = "DESCRICAO",
                                       .editavel = false,
                                       .visivel = true},
                                      {.nome = "cxGridDBTableViewSelecionadoColumn2",
                                       .legenda = "Formato",
                                       .campo = "FORMATO",
                                       .editavel = false,
                                       .visivel = true},
                                      {.nome = "cxGridDBTableViewSelecionadoID_LAYOUT_EXP_REC_CAMPOS",
                                       .legenda = "ID",
                                       .campo = "ID_LAYOUT_EXP_REC_CAMPOS",
                                       .editavel = false,
                                       .visivel = false},
                                      {.nome = "cxGridDBTableViewSelecionadoORDEM",
                                       .legenda = "Ordem",
                                       .campo = "ORDEM",
                                       .editavel = false,
                                       .visivel = false}});
  cxGridDBTableViewSelecionadoColumn1 = selecionados[0];
  cxGridDBTableViewSelecionadoColumn2 = selecionados[1];
  cxGridDBTableViewSelecionadoID_LAYOUT_EXP_REC_CAMPOS = selecionados[2];
  cxGridDBTableViewSelecionadoORDEM = selecionados[3];
  cxGridDBTableViewSelecionado->OnCellClick = [this](ui::GridView& v, int row, ui::GridColumn*) {
    cxGridDBTableViewSelecionadoCellClick(v, row);
  };
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::CriaBotoes() {
  pnlMover = ui::New<ui::Panel>(this, "pnlMover");
  pnlMover->SetParent(this);
  pnlMover->SetAlign(ui::Align::Left);
  BTN_MoverDireita =
      Botao(this, "BTN_MoverDireita", pnlMover, ">", "Transfere para o Grid da direita somente as linhas selecionadas");
  BTN_TodosDireita = Botao(this, "BTN_TodosDireita", pnlMover, ">>", "Transfere todas as linhas da esquerda para direita");
  BTN_MoverEsquerda =
      Botao(this, "BTN_MoverEsquerda", pnlMover, "<", "Transfere para o Grid da esquerda somente as linhas selecionadas");
  BTN_TodosEsquerda = Botao(this, "BTN_TodosEsquerda", pnlMover, "<<", "Transfere todas as linhas da direita para esquerda");
  pnlOrdem = ui::New<ui::Panel>(this, "pnlOrdem");
  pnlOrdem->SetParent(this);
  pnlOrdem->SetAlign(ui::Align::Right);
  BTN_Acima = Botao(this, "BTN_Acima", pnlOrdem, "Mover Acima", "Mover Acima");
  BTN_Abaixo = Botao(this, "BTN_Abaixo", pnlOrdem, "Mover Abaixo", "Mover Abaixo");
  BTN_Informacao = Botao(this, "BTN_Informacao", pnlOrdem, "?", "Informações Preenchimento coluna \"Formato\"");

  BTN_MoverDireita->OnClick = [this](ui::Component* s) { BTN_MoverDireitaClick(s); };
  BTN_TodosDireita->OnClick = [this](ui::Component* s) { BTN_TodosDireitaClick(s); };
  BTN_MoverEsquerda->OnClick = [this](ui::Component* s) { BTN_MoverEsquerdaClick(s); };
  BTN_TodosEsquerda->OnClick = [this](ui::Component* s) { BTN_TodosEsquerdaClick(s); };
  BTN_Acima->OnClick = [this](ui::Component* s) { BTN_AcimaClick(s); };
  BTN_Abaixo->OnClick = [this](ui::Component* s) { BTN_AbaixoClick(s); };
  BTN_Informacao->OnClick = [this](ui::Component* s) { BTN_InformacaoClick(s); };
}

// --- Start ----------------------------------------------------------------------------------

double TF_LayoutArquivoExpedicaoRecepcaoDetalhe::IdLayout() const {
  // Reads whichever row is current in the list, so MainTable must be open and must stay on the
  // edited layout while the editor is working.
  return Lista->MainTable->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").AsFloat();
}

bool TF_LayoutArquivoExpedicaoRecepcaoDetalhe::UsoInterno() const {
  // The Active test comes first so that the flag is not read from a closed table; a closed table
  // counts as not built-in.
  return Lista->MainTable->Active() && Lista->MainTable->FieldByName("USO_INTERNO").AsInteger() == 1;
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::FormCreate(ui::Component* sender) { TF_DetailGrid5::FormCreate(sender); }

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::FormShow(ui::Component* sender) {
  TF_DetailGrid5::FormShow(sender);
  AtualizaListasCampos();
  // Must come before the format list is set again below: this call enables that list for a layout
  // that is not built-in, and the last statement narrows it to layouts without fields.
  HabilitaEdicaoLayout();
  // A built-in layout keeps its format even without fields: the dispatcher
  // recognises it by description and format.
  DBCBX_TIPO->SetEnabled(LayoutSemCampos() && !UsoInterno());
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::AtualizaListasCampos() {
  // Both grids are held still while their queries close and reopen. Each BeginUpdate needs its
  // EndUpdate, hence the release in the catch as well: without it a failed query would leave the
  // grids frozen.
  cxGrid_CampoDBTableView->BeginUpdate();
  cxGridDBTableViewSelecionado->BeginUpdate();
  try {
    Q_CamposDisponiveis->Close();
    Q_CamposDisponiveis->Open();
    Q_CamposSelecionados->Close();
    Q_CamposSelecionados->ParamByName("ID_LAYOUT").SetAsFloat(IdLayout());
    Q_CamposSelecionados->Open();
  } catch (...) {
    cxGrid_CampoDBTableView->EndUpdate();
    cxGridDBTableViewSelecionado->EndUpdate();
    throw;
  }
  cxGrid_CampoDBTableView->EndUpdate();
  cxGridDBTableViewSelecionado->EndUpdate();
  // Set after every refresh: adding the first field locks the format, and removing the last one
  // frees it again.
  DBCBX_TIPO->SetEnabled(LayoutSemCampos() && !UsoInterno());
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::HabilitaEdicaoLayout() {
  const bool editavel = !UsoInterno();
  for (ui::Control* c : {static_cast<ui::Control*>(B_Grava), static_cast<ui::Control*>(DBEDT_DESCRICAO),
                         static_cast<ui::Control*>(DBCHK_Expedicao), static_cast<ui::Control*>(DBCHK_Recepcao),
                         static_cast<ui::Control*>(DBCHK_Ativo), static_cast<ui::Control*>(DBCBX_TIPO),
                         static_cast<ui::Control*>(pnlMover), static_cast<ui::Control*>(pnlOrdem),
                         static_cast<ui::Control*>(BTN_MoverDireita), static_cast<ui::Control*>(BTN_TodosDireita),
                         static_cast<ui::Control*>(BTN_MoverEsquerda), static_cast<ui::Control*>(BTN_TodosEsquerda),
                         static_cast<ui::Control*>(BTN_Acima), static_cast<ui::Control*>(BTN_Abaixo),
                         static_cast<ui::Control*>(BTN_Informacao)})
    c->SetEnabled(editavel);
  Grava1->SetEnabled(editavel);
}

// Counts the stored rows and not those in the grid, so the answer does not depend on the list
// being open or on its joins. COUNT returns one row even when there are no fields, so the result
// can be read without an empty check.
bool TF_LayoutArquivoExpedicaoRecepcaoDetalhe::LayoutSemCampos() {
  data::Query q("Data_Base");
  q.SQL().SetText("SELECT COUNT(*) QTDE FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT");
  q.ParamByName("ID_LAYOUT").SetAsFloat(IdLayout());
  q.Open();
  return q.FieldByName("QTDE").AsInteger() == 0;
}

// --- Header -----------------------------------------------------------------------------------

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::DBCBX_TIPOChange(ui::Component*) {
  data::Query& layout = *Lista->MainTable;
  const int item = DBCBX_TIPO->ItemIndex();
  // The five choices are 0 to 4; with nothing chosen the index is -1 and the letter stays as it
  // was. The control is bound to DESC_FORMATO, so FORMATO, which holds the letter, is set here by
  // hand.
  if (item >= 0 && item < 5) {
    if (!layout.Editing()) layout.Edit();
    layout.FieldByName("FORMATO").SetAsString(fileimport::LetraDoFormato(item));
  }
  // An existing layout is stored at once, because the query of the chosen fields reads the format
  // from the database to decide which masks to show. The row then returns to edit so that the user
  // can go on with the header. A row still being inserted is left alone: posting it now would
  // demand ticks and a description the user may not have reached yet.
  if (layout.State() == data::dsEdit) {
    layout.Post();
    layout.ApplyAndCommitUpdates();
    layout.Edit();
  }
  AtualizaListasCampos();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::B_GravaClick(ui::Component* sender) {
  // Asks for edit mode before the base's save, so that it can find the row in edit even when no
  // header control was touched.
  Lista->DS_MainTable->Edit();
  TF_DetailGrid5::B_GravaClick(sender);
}

// --- Fields -----------------------------------------------------------------------------------

double TF_LayoutArquivoExpedicaoRecepcaoDetalhe::ProximaOrdemCampo(double idLayout) {
  data::Query q("Data_Base");
  // MAX over no rows is NULL, and so is NULL + 1, which NVL turns into 0. Orders 1, 2, 3 give 4; a
  // layout without fields gives 0, which GravaMovimento raises to 1.
  q.SQL().SetText(
      "SELECT NVL(MAX(ORDEM) + 1, 0) ORDEM FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT");
  q.ParamByName("ID_LAYOUT").SetAsFloat(idLayout);
  q.Open();
  return q.FieldByName("ORDEM").AsFloat();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::InsereCampoLayout(const std::string& campo, const core::Variant& formato,
                                                                  double idLayout, double ordem) {
  // The key is drawn from the sequence before the statement runs. The mask stays a Variant so that
  // a field without a default mask can be passed on as null.
  Executa(
      "INSERT INTO KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS\n"
      "       (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)\n"
      "VALUES (:id_layout_exp_rec_campos, :id_layout_arquivo_exp_rec, :campo, :formato, :ordem)",
      {{"id_layout_exp_rec_campos", core::Variant(GetSequencia("KAVRO_VEN.SQ_LAYOUT_EXP_REC_CAMPOS"))},
       {"id_layout_arquivo_exp_rec", core::Variant(idLayout)},
       {"campo", core::Variant(campo)},
       {"formato", formato},
       {"ordem", core::Variant(ordem)}});
}

// The mode U takes the rows selected in the grid and T takes all of them; the action A adds
// catalogue fields to the layout and D deletes fields from it. The buttons, the double click and
// acaoExcluirCamposSelecionados differ only in these arguments.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::MoveCampos(ui::GridView& grade, const std::string& modo,
                                                          const std::string& acao) {
  data::Query& layout = *Lista->MainTable;
  // A new layout has to be stored before it can receive fields. If the checks before the post
  // refuse it, the abort leaves from here and no field is moved.
  if (layout.State() == data::dsInsert) {
    layout.Post();
    layout.ApplyAndCommitUpdates();
  }
  const double idLayout = IdLayout();
  const bool doCatalogo = &grade == cxGrid_CampoDBTableView;
  const int linhaCatalogo = Q_CamposDisponiveis->Active() ? Q_CamposDisponiveis->RecNo() : 0;

  NumaTransacao([&] { GravaMovimento(grade, modo, acao, idLayout); });

  AtualizaListasCampos();
  // The refresh reopened the catalogue and lost its position. After adding from row 7 the cursor
  // goes back to row 7, so the user can carry on from there.
  if (doCatalogo && Q_CamposDisponiveis->RecordCount() > 1 && linhaCatalogo > 0) Q_CamposDisponiveis->SetRecNo(linhaCatalogo);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::GravaMovimento(ui::GridView& grade, const std::string& modo,
                                                              const std::string& acao, double idLayout) {
  std::vector<int> linhas;
  if (modo == "U") {
    linhas = grade.SelectedRows();
  } else {
    for (int i = 0; i < grade.RowCount(); ++i) linhas.push_back(i);
  }

  if (acao == "A") {
    std::vector<std::pair<std::string, core::Variant>> campos;
    // The values are copied out of the grid before the first insert, so the writes do not depend
    // on rows or selection staying as they are.
    for (int linha : linhas)
      campos.emplace_back(grade.Value(linha, "CAMPO").AsString(), grade.Value(linha, "FORMATO_PADRAO"));
    for (const auto& [campo, formato] : campos) {
      // Asked again for every field because each insert raises the maximum: three fields added to
      // a layout with orders 1 and 2 get 3, 4 and 5.
      double ordem = ProximaOrdemCampo(idLayout);
      if (ordem == 0) ordem = 1;
      InsereCampoLayout(campo, formato, idLayout, ordem);
    }
  } else if (acao == "D") {
    if (modo == "U") {
      // The keys are collected first, so that the deletes work from fixed values and not from grid
      // positions.
      std::vector<core::Variant> chaves;
      for (int linha : linhas) chaves.push_back(grade.Value(linha, "ID_LAYOUT_EXP_REC_CAMPOS"));
      for (const core::Variant& chave : chaves)
        Executa("DELETE FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_EXP_REC_CAMPOS = :ID_LAYOUT_EXP_REC_CAMPOS",
                {{"ID_LAYOUT_EXP_REC_CAMPOS", chave}});
      // The deletes went past this query, which still holds the removed rows. It is read again,
      // inside the same transaction, so that the renumbering touches only rows that remain.
      Q_CamposSelecionados->Close();
      Q_CamposSelecionados->ParamByName("ID_LAYOUT").SetAsFloat(idLayout);
      Q_CamposSelecionados->Open();
      RenumeraOrdemCampos();
    } else {
      // Deletes by layout and not row by row, so what the grid shows does not matter. With no
      // fields left there is nothing to renumber.
      Executa("DELETE FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT_ARQUIVO_EXP_REC",
              {{"ID_LAYOUT_ARQUIVO_EXP_REC", core::Variant(idLayout)}});
    }
  }
}

// The rows of one move, removal or reorder are written together: a failure
// midway writes none of them (the orders stay 1 to n for the next swap), and
// the lists are read again so that they show what is stored. Inside a
// transaction already open (a layout's delete) they take part in it.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::NumaTransacao(const std::function<void()>& passo) {
  data::Database& db = *Q_CamposSelecionados->GetDatabase();
  // Only the call that opened the transaction commits it or rolls it back. Within an outer one, a
  // failure is passed on and the rollback is left to whoever opened it.
  const bool propria = !db.InTransaction();
  if (propria) db.StartTransaction();
  try {
    passo();
    if (propria) db.Commit();
  } catch (...) {
    // The commit is inside the try too, and a commit that fails may have ended the transaction
    // already, hence the second InTransaction test.
    if (propria && db.InTransaction()) db.Rollback();
    try {
      // Pending edits are dropped before the reread, since they belong to rows whose write has
      // just been undone.
      Q_CamposSelecionados->CancelUpdates();
      AtualizaListasCampos();
    } catch (...) {
      // The first failure is the one reported.
    }
    // Past the inner handler, a bare throw raises the original failure again, not one from the
    // refresh.
    throw;
  }
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::RenumeraOrdemCampos() {
  data::Query& q = *Q_CamposSelecionados;
  q.DisableControls();
  try {
    // The rows come sorted by their old order, so counting from 1 closes gaps and keeps the
    // sequence: after deleting the second of four, 1, 3, 4 becomes 1, 2, 3.
    int ordem = 1;
    q.First();
    while (!q.Eof()) {
      q.Edit();
      q.FieldByName("ORDEM").SetAsInteger(ordem++);
      q.Post();
      q.Next();
    }
    q.ApplyAndCommitUpdates();
  } catch (...) {
    q.EnableControls();
    throw;
  }
  q.EnableControls();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::acaoExcluirCamposSelecionados() {
  // Empties the whole layout whatever is selected in the grid, because T ignores the selection.
  MoveCampos(*cxGridDBTableViewSelecionado, "T", "D");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverDireitaClick(ui::Component*) {
  MoveCampos(*cxGrid_CampoDBTableView, "U", "A");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosDireitaClick(ui::Component*) {
  MoveCampos(*cxGrid_CampoDBTableView, "T", "A");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverEsquerdaClick(ui::Component*) {
  MoveCampos(*cxGridDBTableViewSelecionado, "U", "D");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosEsquerdaClick(ui::Component*) {
  MoveCampos(*cxGridDBTableViewSelecionado, "T", "D");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGrid_CampoDBTableViewCellDblClick(ui::GridView&, int) {
  // Adds every selected row, which may be more than the one double-clicked: the row number passed
  // by the grid is not used.
  MoveCampos(*cxGrid_CampoDBTableView, "U", "A");
}

// --- Order --------------------------------------------------------------------------------------

// The swap relies on the orders being 1 to n without gaps: adding appends
// the highest plus 1, and deleting renumbers. At either end the neighbour is
// the field itself, so its order goes one way and back and nothing changes.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::TrocaOrdem(int vizinho) {
  data::Query& q = *Q_CamposSelecionados;
  if (!q.Active() || q.IsEmpty()) return;
  // Kept because the cursor leaves this field twice: for the neighbour during the swap, and when
  // the query is reopened.
  const core::Variant chave = q.FieldByName("ID_LAYOUT_EXP_REC_CAMPOS").Value();
  q.DisableControls();
  try {
    NumaTransacao([&] {
      if (vizinho > 0)
        q.Next();
      else
        q.Prior();
      // With A, B, C at 1, 2, 3 and B moved down, vizinho is +1: C goes from 3 to 2, then B from 2
      // to 3, which gives A, C, B. Moving up uses -1 and the same sums.
      q.Edit();
      q.FieldByName("ORDEM").SetAsFloat(q.FieldByName("ORDEM").AsFloat() - vizinho);
      q.Post();
      q.Locate("ID_LAYOUT_EXP_REC_CAMPOS", chave);
      q.Edit();
      q.FieldByName("ORDEM").SetAsFloat(q.FieldByName("ORDEM").AsFloat() + vizinho);
      q.Post();
      q.ApplyAndCommitUpdates();
    });
    // The sort is applied when the query opens, so the rows show their new places only after this.
    // The cursor then returns to the moved field, and pressing the button again moves it one step
    // further.
    q.Close();
    q.Open();
    q.Locate("ID_LAYOUT_EXP_REC_CAMPOS", chave);
  } catch (...) {
    q.EnableControls();
    throw;
  }
  q.EnableControls();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AbaixoClick(ui::Component*) { TrocaOrdem(+1); }

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AcimaClick(ui::Component*) { TrocaOrdem(-1); }

// --- Mask cell ----------------------------------------------------------------------------------

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoCellClick(ui::GridView&, int) {
  data::Query& q = *Q_CamposSelecionados;
  const bool permite = q.Active() && !q.IsEmpty() && q.FieldByName("PERMITE_EDICAO").AsString() == "S";
  const bool fixo = Lista->MainTable->FieldByName("FORMATO").AsString() == "F";
  // The same condition under which the SELECT shows a mask, except that built-in layouts show
  // theirs but keep them locked. A hidden mask, which reads empty, therefore cannot be typed over.
  cxGridDBTableViewSelecionadoColumn2->Editable = !UsoInterno() && (permite || fixo);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoColumn2PropertiesNewLookupDisplayText(
    const std::string& texto) {
  // Works as the mask's validation, called from OnValidate with the new text. For BRANCOS, XXX
  // passes and X0X is refused; for ZEROS, 000 passes and 0X0 is refused. Other fields pass
  // unchecked.
  const std::string campo = Q_CamposSelecionados->FieldByName("CAMPO").AsString();
  if (campo == "BRANCOS" && texto.find('0') != std::string::npos)
    cadastro::Recusa("Campo \"Brancos\" somente podem ser preenchidos com X.", ui::MsgType::Information);
  if (campo == "ZEROS" && texto.find('X') != std::string::npos)
    cadastro::Recusa("Campo \"Zeros\" somente podem ser preenchidos com 0.", ui::MsgType::Information);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoColumn2PropertiesEditValueChanged(data::Field&) {
  data::Query& q = *Q_CamposSelecionados;
  // Posts as soon as the mask changes, so AfterPost writes it without waiting for the save button
  // or for the cursor to leave the row.
  if (q.State() == data::dsEdit) q.Post();
}

// A row the database refuses goes back to its stored values, so that it
// neither shows as saved nor rides along with the next row's save.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::Q_CamposSelecionadosAfterPost(data::DataSet& d) {
  try {
    d.ApplyUpdates();
  } catch (...) {
    d.CancelUpdates();
    throw;
  }
  // Clears the cached change once it is written; otherwise the next ApplyUpdates would send this
  // row again.
  d.CommitUpdates();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_InformacaoClick(ui::Component*) {
  // The help explains the mask column, so it is offered only while that column is visible.
  if (cxGridDBTableViewSelecionadoColumn2->Visible)
    ui::MessageDlg(cxGridDBTableViewSelecionado->Hint(), ui::MsgType::Information, ui::mbOK);
}
