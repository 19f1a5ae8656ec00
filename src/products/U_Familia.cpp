/*
 * Lists product families and edits them in a second form that works on the same query row. The
 * list builds the query and its write statements, creates the edit form, and applies the defaults
 * and checks of a row through the query's events. The edit form binds its controls to the list's
 * data source, so the list must exist first; leaving a code field looks the code up and writes its
 * description or key into the row. Two strings on the edit form, the operation and a send flag,
 * travel from the buttons and row events to the commit callback, which decides whether the webhook
 * is called.
 */
#include "products/U_Familia.h"

#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDialogo.h"
#include "products/Webhooks.API.Familia.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

// Set by the list's constructor and read by the edit form while it creates its controls.
TF_Familia* F_Familia = nullptr;
// Created in the list's FormCreate. The row events test it for null because they belong to the
// query, not to the edit form.
TF_Familia_Detalhe* F_Familia_Detalhe = nullptr;

namespace {

// The outer joins keep a family whose codes are still empty; with plain joins such a row would
// vanish, and ValidarAbrirModoEdicao could not find the very families it looks for. The aliases
// keep the column names distinct, which the wrapping SELECT * there needs.
const char* const kSqlFamilia =
    "SELECT F.*, A.NOME NOME_ALMOXARIFADO, I.DESCRICAO DESCRICAO_IDENTIFICACAO,\n"
    "       U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, M.DESCRICAO DESCRICAO_MARCA,\n"
    "       L.CODIGO_LINHA, L.DESCRICAO DESCRICAO_LINHA, G.CODIGO_GRUPO_ICMS, G.DESCRICAO "
    "DESCRICAO_GRUPO_ICMS,\n"
    "       T.CODIGO_TIPO_EFD, T.DESCRICAO DESCRICAO_TIPO_ITEM_EFD\n"
    "  FROM KAVRO_MAT.FAMILIA F, KAVRO_MAT.ALMOXARIFADO A, KAVRO_MAT.IDENTIFICACAO I, "
    "KAVRO_MAT.UNIDADE_MEDIDA U,\n"
    "       KAVRO_MAT.MARCA M, KAVRO_VEN.LINHA L, KAVRO_VEN.GRUPO_ICMS G, KAVRO_FIS.TIPO_ITEM_EFD T\n"
    " WHERE A.CODIGO_ALMOXARIFADO(+) = F.CODIGO_ALMOXARIFADO\n"
    "   AND I.CODIGO_IDENTIFICACAO(+) = F.CODIGO_IDENTIFICACAO\n"
    "   AND U.CODIGO_UNIDADE_MEDIDA(+) = F.CODIGO_UNIDADE_MEDIDA\n"
    "   AND M.CODIGO_MARCA(+) = F.CODIGO_MARCA\n"
    "   AND L.SEQUENCIAL_LINHA(+) = F.SEQUENCIAL_LINHA\n"
    "   AND G.SEQUENCIAL_GRUPO_ICMS(+) = F.SEQUENCIAL_GRUPO_ICMS\n"
    "   AND T.ID_TIPO_ITEM_EFD(+) = F.ID_TIPO_ITEM_EFD\n"
    " ORDER BY L.CODIGO_LINHA";

// Columns of FAMILIA itself. The joined codes and descriptions are left out: a line, for instance,
// is shown as CODIGO_LINHA but stored as SEQUENCIAL_LINHA. The key is absent too, since
// MontaUpdFamilia adds it to the insert and never updates it.
const char* const kColunasGravadas[] = {"NOME",
                                        "CODIGO_ALMOXARIFADO",
                                        "CLASSIFICACAO_XYZ",
                                        "CODIGO_IDENTIFICACAO",
                                        "APLICACAO_DIRETA",
                                        "LEAD_TIME",
                                        "CODIGO_UNIDADE_MEDIDA",
                                        "FORMA_COMPRA",
                                        "CODIGO_MARCA",
                                        "TIPO_PRODUTO",
                                        "UTILIZA_PRODUTO",
                                        "SEQUENCIAL_LINHA",
                                        "MARGEM_VENDA",
                                        "METODO_CONVERSAO_UNIDADE",
                                        "OBRIGATORIO_CONTROLE_COTA",
                                        "IMPRIME_INVENTARIO",
                                        "LOTE_VALIDADE_COMPRA",
                                        "SEQUENCIAL_GRUPO_ICMS",
                                        "ESPECIE_VOLUME",
                                        "ID_TIPO_ITEM_EFD"};

// Builds the three write statements from one column list, so the insert and the update cannot
// drift apart. Each name serves as column and as parameter: NOME gives "NOME" and ":NOME" in the
// insert and "NOME = :NOME" in the update.
void MontaUpdFamilia(data::UpdateSQL& u) {
  // The insert lists start with the key, so each further column can be preceded by a comma; sets
  // starts empty and needs the test for its first item.
  std::string colunas = "CODIGO_FAMILIA", valores = ":CODIGO_FAMILIA", sets;
  for (const char* c : kColunasGravadas) {
    colunas += std::string(", ") + c;
    valores += std::string(", :") + c;
    sets += std::string(sets.empty() ? "" : ", ") + c + " = :" + c;
  }
  u.InsertSQL().SetText("INSERT INTO KAVRO_MAT.FAMILIA (" + colunas + ")\nVALUES (" + valores + ")");
  // The row is located by the key's old value, the same in the update and the delete.
  u.ModifySQL().SetText("UPDATE KAVRO_MAT.FAMILIA SET " + sets +
                        "\n WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA");
  u.DeleteSQL().SetText("DELETE FROM KAVRO_MAT.FAMILIA WHERE CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA");
}

//! The required data of a family, in the order of the save check; the
//! completion check asks for the same fields.
struct TObrigatorio {
  // Column of Q_Familia tested for null; it may be a joined one such as CODIGO_LINHA, which is not
  // written to the table.
  const char* campo;
  // Name of the control in the edit form, resolved with Find when the check fails; it must match
  // the name given in CriaControles.
  const char* controle;
  const char* mensagem;
};

// The order decides which message the user sees first, because the save check stops at the first
// empty field. A new entry takes effect both in that check and in ValidarAbrirModoEdicao.
const TObrigatorio kObrigatorios[] = {
    {"CODIGO_IDENTIFICACAO", "DBEdit4",
     "Atenção! É Obrigatório informar a Identificação. Por favor verifique!"},
    {"CODIGO_MARCA", "DBEdit1", "Atenção! É Obrigatório informar a Marca. Por favor verifique!"},
    {"CODIGO_UNIDADE_MEDIDA", "DBEdit6",
     "Atenção! É Obrigatório informar a Unidade Medida. Por favor verifique!"},
    {"CODIGO_ALMOXARIFADO", "DBEdit5",
     "Atenção! É Obrigatório informar o Almoxarifado. Por favor verifique!"},
    {"CODIGO_TIPO_EFD", "edtTipoEFD", "Atenção! É Obrigatório informar o Tipo EFD. Por favor verifique!"},
    {"CODIGO_LINHA", "edtLinha", "Atenção! É Obrigatório informar a Linha Por favor verifique!"},
    {"CODIGO_GRUPO_ICMS", "edtGrupoICMS",
     "Atenção! É Obrigatório informar o Grupo ICMS. Por favor verifique!"},
    {"ESPECIE_VOLUME", "edtEspecieVolume",
     "Atenção! É Obrigatório informar a Espécie Volume. Por favor verifique!"},
};

bool Nulo(const data::DataSet& ds, const char* campo) {
  return ds.FieldByName(campo).IsNull();
}

// Text made of blanks alone counts as empty.
bool Vazio(const std::string& texto) {
  return core::Trim(texto).empty();
}

}  // namespace

// --- List ----------------------------------------------------------------------------------

TF_Familia::TF_Familia(ui::Component* owner) : TF_EntryGrid2(owner) {
  SetName("F_Familia");
  SetCaption("Famílias");
  // Must be set before the edit form is created, because CriaControles takes its data source from
  // this global.
  F_Familia = this;
  Upd_Familia = std::make_unique<data::UpdateSQL>();
  MontaUpdFamilia(*Upd_Familia);
  Q_Familia = cadastro::Consulta("Q_Familia", kSqlFamilia);
  // Changes are held in the cache and written with the statements of Upd_Familia, since the select
  // joins eight tables and only FAMILIA is to be written.
  Q_Familia->SetCachedUpdates(true);
  Q_Familia->SetUpdateObject(Upd_Familia.get());
  Q_Familia->AfterInsert = [this](data::DataSet& d) { Q_FamiliaAfterInsert(d); };
  Q_Familia->BeforePost = [this](data::DataSet& d) { Q_FamiliaBeforePost(d); };
  // Kept apart because ValidarAbrirModoEdicao replaces the query's own text; wrapping the current
  // text instead would nest one more select at each call.
  sqlFamilia_ = kSqlFamilia;
  DS_Familia = ui::New<ui::DataSourceComponent>(this, "DS_Familia", Q_Familia.get());

  DBGrid1 = ui::New<ui::DBGrid>(this, "DBGrid1");
  DBGrid1->SetParent(this);
  DBGrid1->SetAlign(ui::Align::Client);
  DBGrid1->SetDataSource(DS_Familia);
  // The grid is for choosing a row; changes go through the edit form, which also sets the webhook
  // operation.
  DBGrid1->Options.Editing = false;
  DBGrid1->AddColumn("CODIGO_FAMILIA", "Código")->ReadOnly = true;
  DBGrid1->AddColumn("NOME", "Nome", 300)->ReadOnly = true;
  DBGrid1->OnDblClick = [this](ui::Component* s) { DBGrid1DblClick(s); };
  DBGrid1->OnTitleClick = [this](ui::DBGridColumn& c) { DBGrid1TitleClick(c); };
  Grid = DBGrid1;

  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Print->OnClick = [this](ui::Component* s) { B_PrintClick(s); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
}

TF_Familia::~TF_Familia() {
  // Q_Familia is a member and is destroyed before the base class part, so the grid and the data
  // source must let go of it first.
  DBGrid1->SetDataSource(nullptr);
  DS_Familia->SetDataSet(nullptr);
  // Cleared only while it still points here, so that a list created later keeps its own pointer.
  if (F_Familia == this) F_Familia = nullptr;
}

void TF_Familia::FormCreate(ui::Component* sender) {
  TF_EntryGrid2::FormCreate(sender);
  MainTable = Q_Familia.get();
  // Done here and not in the constructor, when DS_Familia already exists for the edit form's
  // controls to bind to.
  F_Familia_Detalhe = ui::CreateForm<TF_Familia_Detalhe>(this);
}

void TF_Familia::FormDestroy(ui::Component* sender) {
  TF_EntryGrid2::FormDestroy(sender);
  LiberaGlobal(F_Familia_Detalhe);
}

void TF_Familia::B_NovoClick(ui::Component*) {
  // Set before the edit form takes over, because OnCommitFamilia reads it during the save.
  F_Familia_Detalhe->Tipo_Operacao = "I";
  F_Familia_Detalhe->NovoRegistro(*Q_Familia);
}

// Also reached by a double click on the grid, so both ways mark the operation as an update.
void TF_Familia::B_AlteraClick(ui::Component* sender) {
  TF_EntryGrid2::B_AlteraClick(sender);
  F_Familia_Detalhe->Tipo_Operacao = "U";
  F_Familia_Detalhe->AlteraRegistro(*Q_Familia);
}

void TF_Familia::B_ExcluiClick(ui::Component* sender) {
  TF_EntryGrid2::B_ExcluiClick(sender);
  // Tipo_Operacao needs no value here: OnCommitFamilia leaves at once for a delete.
  F_Familia_Detalhe->ExcluiRegistro(*Q_Familia);
}

void TF_Familia::B_PrintClick(ui::Component* sender) {
  TF_EntryGrid2::B_PrintClick(sender);
}

void TF_Familia::DBGrid1DblClick(ui::Component* sender) {
  B_AlteraClick(sender);
}

void TF_Familia::DBGrid1TitleClick(ui::DBGridColumn& column) {
  OnCliqueTitulo(column);
}

void TF_Familia::Q_FamiliaAfterInsert(data::DataSet& ds) {
  // The code is on the row from the moment of the insert, so the edit form can show it before the
  // first post.
  ds.FieldByName("CODIGO_FAMILIA").SetAsFloat(GetSequencia("KAVRO_MAT.SQ_FAMILIA"));
  // The defaults of bound radio groups must be among their stored values (X, Y, Z here; PC, DI, A
  // for FORMA_COMPRA), and those of the check boxes must be 0 or 1, or the controls would show no
  // choice.
  ds.FieldByName("CLASSIFICACAO_XYZ").SetAsString("X");
  ds.FieldByName("APLICACAO_DIRETA").SetAsInteger(0);
  ds.FieldByName("FORMA_COMPRA").SetAsString("PC");
  ds.FieldByName("MINIMO_PARTICIPANTES").SetAsInteger(1);
  ds.FieldByName("LEAD_TIME").SetAsInteger(0);
  ds.FieldByName("METODO_CONVERSAO_UNIDADE").SetAsString("E");
  ds.FieldByName("UTILIZA_PRODUTO").SetAsInteger(0);
  ds.FieldByName("OBRIGATORIO_CONTROLE_COTA").SetAsInteger(0);
  ds.FieldByName("IMPRIME_INVENTARIO").SetAsInteger(1);
  ds.FieldByName("LOTE_VALIDADE_COMPRA").SetAsInteger(0);
  // A new family is always due for the webhook, whatever its name becomes.
  if (F_Familia_Detalhe != nullptr) F_Familia_Detalhe->EnviaWebHooks = "S";
}

// Runs before each post of the query. The required fields are checked only when the setting exists
// and equals 1; the name comparison below runs in either case.
void TF_Familia::Q_FamiliaBeforePost(data::DataSet& ds) {
  const core::Variant ativa = GetConfiguracao("ATIVA_CAD_PRODUTO_SUPRIMENTO");
  if (!ativa.IsClear() && ativa.AsInteger() == 1) {
    for (const TObrigatorio& o : kObrigatorios) {
      if (!Nulo(ds, o.campo)) continue;
      ui::MessageDlg(o.mensagem, ui::MsgType::Information, ui::mbOK);
      if (F_Familia_Detalhe != nullptr) FocaSePossivel(F_Familia_Detalhe->Find<ui::Control>(o.controle));
      // Stops the post. The user has already had the message, so the exception carries no text.
      throw core::EAbort();
    }
  }
  const data::Field& nome = ds.FieldByName("NOME");
  // Only a changed name flags an update: moving a family from one brand to another leaves the flag
  // as it was, normally "N", and nothing is sent at commit.
  if (nome.Value().AsString() != nome.OldValue().AsString())
    if (F_Familia_Detalhe != nullptr) F_Familia_Detalhe->EnviaWebHooks = "S";
}

void TF_Familia::ValidarAbrirModoEdicao(double codigoFamilia) {
  try {
    Q_Familia->Close();
    // Wrapping the whole select lets the condition apply to the result, with no need to insert it
    // ahead of the inner ORDER BY. The query keeps this one-family text afterwards.
    Q_Familia->SQL().SetText("SELECT * FROM (" + sqlFamilia_ + ") WHERE CODIGO_FAMILIA = :CODIGO_FAMILIA");
    Q_Familia->ParamByName("CODIGO_FAMILIA").SetAsFloat(codigoFamilia);
    Q_Familia->Open();
    if (Q_Familia->IsEmpty()) return;
    bool falta = false;
    // Uses the same table as the save check but does not look at the setting, so a family can be
    // opened here even when that check is switched off.
    for (const TObrigatorio& o : kObrigatorios) falta = falta || Nulo(*Q_Familia, o.campo);
    if (!falta) return;
    TF_Familia_Detalhe& d = *F_Familia_Detalhe;
    d.B_Novo->SetEnabled(false);
    d.B_Novo->SetVisible(false);
    // The code and the name stay as they are. As the name does not change, the save check has no
    // reason to raise the webhook flag either.
    for (ui::DBEdit* e : {d.DBEdit12, d.DBEdit2}) {
      e->SetReadOnly(true);
      e->SetColor(ui::clBtnFace);
    }
    // FormShow picks its page from this visibility, so hiding the tab also makes the initial data
    // page the one shown. These settings stay on the edit form; nothing here puts them back.
    d.tabGeral->SetTabVisible(false);
    d.PageControl1->SetActivePage(d.tabInformacoesIniciais);
    // Tipo_Operacao is deliberately not set as in B_AlteraClick: with "N" the commit callback does
    // not call the webhook.
    d.AlteraRegistro(*Q_Familia);
  } catch (const std::exception&) {
    // The product goes on whatever happened to the family.
  }
}

// --- Edit form -------------------------------------------------------------------------------

namespace {

//! A code field of the edit form: its edit, lookup button and lookup
//! statement (the code in column 2). The exit steps are SaiCampoCodigo's.
struct TCampoFamilia {
  // Looked up with Find and compared by name in SaiCampoCodigo, so it has to agree with both.
  const char* edit;
  const char* botao;
  const char* pesquisa;
  // Passed on to PesquisaGlobal; true for the statement that has a :WordSearch parameter.
  bool palavra;
};

// One entry wires a field's button, key and exit step. The edit must already have been created
// when the loop in CriaControles runs, and the exit step does nothing for a name without a branch
// in SaiCampoCodigo.
const TCampoFamilia kCampos[] = {
    {"DBEdit4", "b_identificacao",
     "SELECT descricao \"Descrição\", codigo_identificacao \"Código\" FROM KAVRO_MAT.identificacao", false},
    {"DBEdit5", "b_almoxarifado",
     "SELECT Nome \"Nome\", codigo_almoxarifado \"Código\" FROM KAVRO_MAT.v_almoxarifado "
     "WHERE UPPER(Nome) LIKE :WordSearch",
     true},
    {"DBEdit6", "b_unidade",
     "SELECT descricao \"Descrição\", codigo_unidade_medida \"Código\" FROM KAVRO_MAT.unidade_medida", false},
    {"DBEdit1", "b_marca", "SELECT descricao \"Descrição\", codigo_marca \"Código\" FROM KAVRO_MAT.marca",
     false},
    {"edtTipoEFD", "btnTipoEFD",
     "SELECT T.DESCRICAO \"Descrição\", T.CODIGO_TIPO_EFD \"Código\" FROM KAVRO_FIS.TIPO_ITEM_EFD T ORDER BY "
     "T.DESCRICAO",
     false},
    {"edtGrupoICMS", "btnGrupoICMS",
     "SELECT G.DESCRICAO \"Descrição\", G.CODIGO_GRUPO_ICMS \"Código\" FROM KAVRO_VEN.GRUPO_ICMS G ORDER BY "
     "G.DESCRICAO",
     false},
    {"edtLinha", "b_Linha", "SELECT descricao \"Descrição\", Codigo_Linha \"Código\" FROM KAVRO_VEN.Linha",
     false},
};

}  // namespace

TF_Familia_Detalhe::TF_Familia_Detalhe(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_Familia_Detalhe");
  SetCaption("Detalhes Família");
  CriaControles();
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
}

void TF_Familia_Detalhe::CriaControles() {
  // Without a list the controls are created with no data source.
  ui::DataSourceComponent* ds = F_Familia != nullptr ? F_Familia->DS_Familia : nullptr;
  pnlFamilia = ui::New<ui::Panel>(this, "pnlFamilia");
  pnlFamilia->SetParent(this);
  pnlFamilia->SetAlign(ui::Align::Top);
  DBEdit12 = CampoDaLinha(this, "DBEdit12", ds, "CODIGO_FAMILIA", pnlFamilia);
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "NOME", pnlFamilia);
  PageControl1 = ui::New<ui::PageControl>(this, "PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::Align::Client);
  tabGeral = ui::New<ui::TabSheet>(this, "tabGeral");
  tabGeral->SetCaption("Geral");
  tabGeral->SetPageControl(PageControl1);
  tabInformacoesIniciais = ui::New<ui::TabSheet>(this, "tabInformacoesIniciais");
  tabInformacoesIniciais->SetCaption("Informações Iniciais");
  tabInformacoesIniciais->SetPageControl(PageControl1);
  gbDadosBasicos = ui::New<ui::GroupBox>(this, "gbDadosBasicos");
  gbDadosBasicos->SetParent(tabInformacoesIniciais);
  gbDadosBasicos->SetCaption("Dados Básicos");
  gbDadosBasicosProduto = ui::New<ui::GroupBox>(this, "gbDadosBasicosProduto");
  gbDadosBasicosProduto->SetParent(gbDadosBasicos);
  gbDadosBasicosProduto->SetCaption("Dados Básicos para Produto");

  auto texto = [&](const char* name, const char* campo, ui::Control* parent) {
    auto* t = ui::New<ui::DBText>(this, name);
    t->SetParent(parent);
    t->SetDataSource(ds);
    t->SetDataField(campo);
    return t;
  };
  auto marca = [&](const char* name, const char* campo, const char* caption, ui::Control* parent) {
    auto* c = ui::New<ui::DBCheckBox>(this, name);
    c->SetParent(parent);
    c->SetCaption(caption);
    c->SetDataSource(ds);
    c->SetDataField(campo);
    // The columns hold 1 and 0, the same values the insert defaults use.
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
    return c;
  };
  // Captions and stored values are paired by position: for FORMA_COMPRA, "Compra Direta" is second
  // and so is DI, so choosing it stores DI. Both lists must keep the same length and order.
  auto radio = [&](const char* name, const char* campo, const char* caption, const char* itens,
                   const char* valores) {
    auto* r = ui::New<ui::DBRadioGroup>(this, name);
    r->SetParent(gbDadosBasicos);
    r->SetCaption(caption);
    r->Items().SetCommaText(itens);
    core::StringList v;
    v.SetCommaText(valores);
    r->SetValues(v);
    r->SetDataSource(ds);
    r->SetDataField(campo);
    return r;
  };

  DBEdit4 = CampoDaLinha(this, "DBEdit4", ds, "CODIGO_IDENTIFICACAO", gbDadosBasicos);
  DBText2 = texto("DBText2", "DESCRICAO_IDENTIFICACAO", gbDadosBasicos);
  DBEdit5 = CampoDaLinha(this, "DBEdit5", ds, "CODIGO_ALMOXARIFADO", gbDadosBasicos);
  DBText3 = texto("DBText3", "NOME_ALMOXARIFADO", gbDadosBasicos);
  DBEdit6 = CampoDaLinha(this, "DBEdit6", ds, "CODIGO_UNIDADE_MEDIDA", gbDadosBasicos);
  // A unit typed as kg becomes KG, and that is the text the exit step looks up.
  DBEdit6->SetCharCase(ui::EditCharCase::ecUpperCase);
  DBText4 = texto("DBText4", "DESCRICAO_UNIDADE_MEDIDA", gbDadosBasicos);
  DBEdit10 = CampoDaLinha(this, "DBEdit10", ds, "LEAD_TIME", gbDadosBasicos);
  PelquinDBRadioGroup1 = radio("PelquinDBRadioGroup1", "FORMA_COMPRA", "Forma Compra",
                               "\"Processo de Compra\",\"Compra Direta\",Ambos", "PC,DI,A");
  PelquinDBRadioGroup2 =
      radio("PelquinDBRadioGroup2", "CLASSIFICACAO_XYZ", "Classificação", "X,Y,Z", "X,Y,Z");
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "CODIGO_MARCA", gbDadosBasicos);
  DBText6 = texto("DBText6", "DESCRICAO_MARCA", gbDadosBasicos);
  edtTipoEFD = CampoDaLinha(this, "edtTipoEFD", ds, "CODIGO_TIPO_EFD", gbDadosBasicos);
  txtTipoEFD = texto("txtTipoEFD", "DESCRICAO_TIPO_ITEM_EFD", gbDadosBasicos);
  DBCheckBox1 = marca("DBCheckBox1", "APLICACAO_DIRETA", "Aplicação Direta", gbDadosBasicos);
  edtLinha = CampoDaLinha(this, "edtLinha", ds, "CODIGO_LINHA", gbDadosBasicosProduto);
  txtLinha = texto("txtLinha", "DESCRICAO_LINHA", gbDadosBasicosProduto);
  edtGrupoICMS = CampoDaLinha(this, "edtGrupoICMS", ds, "CODIGO_GRUPO_ICMS", gbDadosBasicosProduto);
  txtGrupoICMS = texto("txtGrupoICMS", "DESCRICAO_GRUPO_ICMS", gbDadosBasicosProduto);
  edtEspecieVolume = CampoDaLinha(this, "edtEspecieVolume", ds, "ESPECIE_VOLUME", gbDadosBasicosProduto);
  DBCheckBox4 = marca("DBCheckBox4", "IMPRIME_INVENTARIO", "Imprimir Registro Inventário", tabGeral);
  DBCheckBox5 = marca("DBCheckBox5", "LOTE_VALIDADE_COMPRA", "Informa Lote Validade na Compra", tabGeral);

  // Runs after all the edits exist, because each is found by its name.
  for (const TCampoFamilia& c : kCampos) {
    auto* e = Find<ui::DBEdit>(c.edit);
    // Copied so that the handlers, which run long after the loop, hold their own values.
    const std::string nome = c.edit, sql = c.pesquisa;
    const bool palavra = c.palavra;
    ui::SpeedButton* b = nullptr;
    if (nome == "edtLinha") {
      // The chosen line goes into the edit's text; its exit step reads it from there.
      b = ui::New<ui::SpeedButton>(this, c.botao);
      b->SetParent(e->Parent());
      b->OnClick = [this, e, sql](ui::Component*) {
        FocaSePossivel(e);
        const core::Variant escolhido = PesquisaGlobal(sql, 2, false);
        // Nothing was chosen: the edit and the row stay as they were.
        if (escolhido.IsClear()) return;
        e->SetText(escolhido.AsString());
        // Setting the text does not leave the field, so the exit step is called directly to fill
        // the row at once.
        SaiCampoCodigo("edtLinha");
      };
    } else {
      b = BotaoPesquisa(this, c.botao, e, [sql, palavra] { return PesquisaGlobal(sql, 2, palavra); });
    }
    e->OnKeyDown = [b](ui::Component*, ui::Word& key, ui::ShiftState) {
      // The key does what the button does, and nothing while the button is disabled.
      if (key == 114 && b->Enabled()) b->Click();
    };
    e->OnExit = [this, nome](ui::Component*) { SaiCampoCodigo(nome); };
  }
  // The buttons were created in the loop above under the names of kCampos, so they can be fetched
  // only now.
  b_identificacao = Find<ui::SpeedButton>("b_identificacao");
  b_almoxarifado = Find<ui::SpeedButton>("b_almoxarifado");
  b_unidade = Find<ui::SpeedButton>("b_unidade");
  b_marca = Find<ui::SpeedButton>("b_marca");
  btnTipoEFD = Find<ui::SpeedButton>("btnTipoEFD");
  btnGrupoICMS = Find<ui::SpeedButton>("btnGrupoICMS");
  b_Linha = Find<ui::SpeedButton>("b_Linha");
}

// Chooses the lookup by the edit's name. Most fields read the code from the row, where the bound
// control has put it; the line reads the edit's text. Results go back through escreve, so the
// bound texts show them.
void TF_Familia_Detalhe::SaiCampoCodigo(const std::string& nome) {
  if (MainTable == nullptr) return;
  data::DataSet& ds = *MainTable;
  auto escreve = [&](const char* campo, const core::Variant& valor) {
    // A row in browse is put in edit first; one already in edit or insert is written directly.
    if (ds.State() == data::dsBrowse) ds.Edit();
    ds.FieldByName(campo).SetValue(valor);
  };
  auto valor = [&](const char* sql, const core::Variant& codigo) {
    return ValorDaConsulta(sql, {{"CODIGO", codigo}});
  };
  // Clears the given columns, tells the user and raises EAbort. It never returns, so code after a
  // call can rely on the lookup having found something.
  const auto recusa = [&](const char* mensagem, std::initializer_list<const char*> limpa, ui::Control* foco) {
    for (const char* c : limpa) escreve(c, core::Variant::Null());
    ui::MessageDlg(mensagem, ui::MsgType::Information, ui::mbOK);
    FocaSePossivel(foco);
    throw core::EAbort();
  };

  if (nome == "DBEdit4") {
    // Identification, unit and brand are not refused: the description takes whatever the lookup
    // returns, and the code stays.
    escreve("DESCRICAO_IDENTIFICACAO",
            valor("SELECT descricao FROM KAVRO_MAT.Identificacao WHERE codigo_identificacao = :CODIGO",
                  ds.FieldByName("CODIGO_IDENTIFICACAO").Value()));
  } else if (nome == "DBEdit5") {
    const core::Variant codigo = ds.FieldByName("CODIGO_ALMOXARIFADO").Value();
    // No warehouse was typed, so there is nothing to look up or to refuse.
    if (codigo.IsClear() || codigo.AsFloat() == 0) return;
    const core::Variant nomeAlmox =
        valor("SELECT nome FROM KAVRO_MAT.v_Almoxarifado WHERE codigo_almoxarifado = :CODIGO", codigo);
    if (nomeAlmox.IsClear())
      recusa("Almoxarifado não cadastrado ou inativo no Sistema!",
             {"NOME_ALMOXARIFADO", "CODIGO_ALMOXARIFADO"}, nullptr);
    escreve("NOME_ALMOXARIFADO", nomeAlmox);
  } else if (nome == "DBEdit6") {
    escreve("DESCRICAO_UNIDADE_MEDIDA",
            valor("SELECT descricao FROM KAVRO_MAT.Unidade_Medida WHERE codigo_unidade_medida = :CODIGO",
                  core::Variant(ds.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString())));
  } else if (nome == "DBEdit1") {
    escreve("DESCRICAO_MARCA", valor("SELECT descricao FROM KAVRO_MAT.Marca WHERE codigo_marca = :CODIGO",
                                     ds.FieldByName("CODIGO_MARCA").Value()));
  } else if (nome == "edtTipoEFD" || nome == "edtGrupoICMS") {
    // An emptied code takes the key with it, so the family keeps no value it no longer shows.
    const bool efd = nome == "edtTipoEFD";
    // The user types a code, but the family stores the key of the row it belongs to; both this key
    // and the description are filled from one lookup.
    const char* id = efd ? "ID_TIPO_ITEM_EFD" : "SEQUENCIAL_GRUPO_ICMS";
    const char* descricao = efd ? "DESCRICAO_TIPO_ITEM_EFD" : "DESCRICAO_GRUPO_ICMS";
    const std::string codigo = ds.FieldByName(efd ? "CODIGO_TIPO_EFD" : "CODIGO_GRUPO_ICMS").AsString();
    if (Vazio(codigo)) {
      escreve(descricao, core::Variant::Null());
      escreve(id, core::Variant::Null());
      return;
    }
    // Two columns are needed, so a query is opened here instead of using the single value that
    // valor gives.
    data::Query q("Data_Base");
    q.SQL().SetText(efd ? "SELECT ID_TIPO_ITEM_EFD, DESCRICAO FROM KAVRO_FIS.TIPO_ITEM_EFD WHERE "
                          "CODIGO_TIPO_EFD = :CODIGO"
                        : "SELECT SEQUENCIAL_GRUPO_ICMS, DESCRICAO FROM KAVRO_VEN.GRUPO_ICMS "
                          "WHERE CODIGO_GRUPO_ICMS = :CODIGO");
    q.ParamByName("CODIGO").SetAsString(core::Trim(codigo));
    q.Open();
    if (q.IsEmpty())
      recusa(efd ? "Tipo EFD não localizado!" : "Grupo ICMS não localizado!", {id, descricao},
             efd ? edtTipoEFD : edtGrupoICMS);
    // Read by position: both statements select the key first and the description second.
    escreve(id, q.Fields()[0].Value());
    escreve(descricao, q.Fields()[1].Value());
  } else if (nome == "edtLinha") {
    // Taken from the edit and not from the row, because the lookup button puts its choice in the
    // text only.
    const std::string codigo = core::Trim(edtLinha->Text());
    if (codigo.empty()) {
      // The stored key goes together with the visible code and description, so no hidden line
      // remains on the family.
      for (const char* c : {"CODIGO_LINHA", "DESCRICAO_LINHA", "SEQUENCIAL_LINHA"})
        escreve(c, core::Variant::Null());
      return;
    }
    escreve("CODIGO_LINHA", core::Variant(codigo));
    const core::Variant descricao =
        valor("SELECT descricao FROM KAVRO_VEN.Linha WHERE codigo_linha = :CODIGO", core::Variant(codigo));
    // An unknown line is not refused: its code stays in the row, the description becomes an empty
    // text and the key becomes 0.
    escreve("DESCRICAO_LINHA", descricao.IsClear() ? core::Variant(std::string()) : descricao);
    const core::Variant sequencial = valor(
        "SELECT sequencial_linha FROM KAVRO_VEN.LINHA WHERE codigo_linha = :CODIGO", core::Variant(codigo));
    escreve("SEQUENCIAL_LINHA", sequencial.IsClear() ? core::Variant(0) : sequencial);
  }
}

void TF_Familia_Detalhe::FormShow(ui::Component* sender) {
  FirstTabField = DBEdit2;
  TF_DetailGrid2::FormShow(sender);
  // The general page is preferred; when ValidarAbrirModoEdicao has hidden it, the initial data
  // page opens.
  PageControl1->SetActivePage(tabGeral->TabVisible() ? tabGeral : tabInformacoesIniciais);
  OnCommit = OnCommitFamilia;
}

// The close question may still save the family: its post happens first, and
// the webhook fields are reset only when the form really closes.
void TF_Familia_Detalhe::FormClose(ui::Component* sender, ui::CloseAction& action) {
  TF_DetailGrid2::FormClose(sender, action);
  if (action == ui::caNone) return;
  // Back to "N", the state ValidarAbrirModoEdicao counts on when it opens the form without naming
  // an operation.
  Tipo_Operacao = "N";
  EnviaWebHooks = "N";
}

void OnCommitFamilia(bool excluindo) {
  TF_Familia_Detalhe* d = F_Familia_Detalhe;
  // Nothing to send for a delete, or when there is no edit form with a row to read the code from.
  if (excluindo || d == nullptr || d->MainTable == nullptr) return;
  if (!ExisteIntegracaoApi("VostraleWebhooks", "Familia")) return;
  // Both conditions are needed. An update with the name unchanged has "U" but not "S"; a family
  // completed from the product has the operation "N".
  if ((d->Tipo_Operacao != "I" && d->Tipo_Operacao != "U") || d->EnviaWebHooks != "S") return;
  try {
    auto familia = std::make_unique<TFamilia>(nullptr);
    std::string resultado;
    familia->Post_Familia(d->MainTable->FieldByName("codigo_familia").AsString(), d->Tipo_Operacao, "N",
                          resultado);
    // The call reports failure by its text, so anything but "OK" is turned into an exception and
    // takes the same path as one raised by the call.
    if (resultado != "OK") throw core::Exception(resultado);
    // Cleared only after success. A second commit with the form still open does not send the
    // family again, while a failed one leaves the flag at "S" for the next attempt.
    d->EnviaWebHooks = "N";
  } catch (const std::exception& e) {
    // Raised again and not swallowed, because the exception is what makes the save roll back.
    throw core::Exception(std::string("Erro ao comunicar com o WebHooks \r") + e.what());
  }
}
