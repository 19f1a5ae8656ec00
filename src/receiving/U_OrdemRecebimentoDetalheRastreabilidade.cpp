// The traceability tab of the receiving-order detail form: the traced rows'
// dataset events with their checks, the next slaughter sequence, the add,
// modify and delete buttons, the grid lookups, which cells an imported row
// lets a person edit, and the cell colours. A row posted in the grid is
// written at once; inside the row dialog's save it is written by that save's
// transaction. Deletes run their own statement at once. UI thread only.
#include <cmath>
#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheRastreabilidadeAbate.h"
#include "receiving/U_OrdemRecebimentoRastreados.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

using recebimento::Erro;

namespace {

//! The temporary key set that carries the marked rows to the delete.
constexpr int kChaveExclusao = 99;

//! Light yellow of imported rows and of the "Origem" cell.
constexpr ui::Color kCorImportado = 0xCEFFFF;
//! Background of the selected row.
constexpr ui::Color kCorSelecao = 0x6A240A;

//! The columns an imported row keeps read-only (the mark and the reason stay editable).
const char* const kColunasDaOrigem[] = {
    "ViewRastreabilidadeSeq",      "ViewRastreabilidadeBanda",   "ViewRastreabilidadeDia",
    "ViewRastreabilidadeProduto",  "ViewRastreabilidadeSif",     "ViewRastreabilidadeDataAbate",
    "ViewRastreabilidadeEspecie",  "ViewRastreabilidadeSexo",    "ViewRastreabilidadeIdade",
    "ViewRastreabilidadePh",       "ViewRastreabilidadeRaca",    "ViewRastreabilidadeMaturacao"};

//! The cells painted light yellow on an imported row.
const char* const kColunasPintadas[] = {
    "ViewRastreabilidadeSeq",     "ViewRastreabilidadeBanda",     "ViewRastreabilidadeDia",
    "ViewRastreabilidadeProduto", "ViewRastreabilidadeDescricao", "ViewRastreabilidadeSif",
    "ViewRastreabilidadeDataAbate", "ViewRastreabilidadeEspecie", "ViewRastreabilidadeSexo",
    "ViewRastreabilidadeIdade",   "ViewRastreabilidadePh",        "ViewRastreabilidadeRaca",
    "ViewRastreabilidadeMaturacao", "ViewRastreabilidadeOrigem"};

// Exact, case-sensitive search of an array of n names. The length travels separately because the
// array decays to a pointer, so callers pass std::size of the same array.
bool Contem(const char* const* nomes, size_t n, const std::string& nome) {
  for (size_t i = 0; i < n; ++i)
    if (nome == nomes[i]) return true;
  return false;
}

using cadastro::Recusa;

//! One grid lookup: the statement of the shared lookup and what a choice fills.
struct PesquisaGrade {
  // Grid column name, which serves as the key: the wiring finds the column by it and
  // PesquisaColunaRastreabilidade finds this entry by it.
  const char* coluna;
  // Builds the lookup statement from the header's TIPO_RASTREABILIDADE. The product lookup uses
  // that type; the others take the parameter just to share the signature.
  std::string (*sql)(const std::string& tipo);
  // Copies the chosen key and its dependent fields into the current row. The dataset must already
  // be in edit or insert state.
  void (*aplica)(data::DataSet& d, const core::Variant& escolha);
};

std::string SqlProduto(const std::string& tipo) { return recebimento::SqlPesquisaProduto(tipo); }
std::string SqlEspecie(const std::string&) { return recebimento::SqlPesquisaEspecie(); }
std::string SqlIdade(const std::string&) { return recebimento::SqlPesquisaIdade(); }
std::string SqlRaca(const std::string&) { return recebimento::SqlPesquisaRaca(); }
std::string SqlDesclassificacao(const std::string&) {
  // NVL treats a reason with no ativo value as active: null becomes 1 and is listed, while 0 is
  // left out. The sigla is what AplicaDesclassificacao receives and stores.
  return "SELECT sigla || '-' || descricao \"Descrição            \", sigla \"Código            \" "
         "FROM KAVRO_PEC.MOTIVO_DESCLASSIFICACAO WHERE NVL(ativo, 1) = 1";
}

// Stores the chosen code, then fills description and sequential from one lookup. When no product
// matches, both are set to an empty value, and the empty SEQUENCIAL_PRODUTO later makes
// ConfereObrigatorios refuse the post.
void AplicaProduto(data::DataSet& d, const core::Variant& codigo) {
  d.FieldByName("CODIGO_PRODUTO").SetValue(codigo);
  auto r = BuscaRegistro("KAVRO_VEN.PRODUTO", "DESCRICAO, SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", codigo);
  d.FieldByName("DESCRICAO_PRODUTO").SetValue(r ? r->ParamByName("DESCRICAO").Value() : core::Variant());
  d.FieldByName("SEQUENCIAL_PRODUTO").SetValue(r ? r->ParamByName("SEQUENCIAL_PRODUTO").Value() : core::Variant());
}
// Fills the species and also the sex, which is taken from the species record and overwrites
// whatever the row held.
void AplicaEspecie(data::DataSet& d, const core::Variant& id) {
  d.FieldByName("ID_ESPECIE").SetValue(id);
  const core::Variant sexo = BuscaValor("KAVRO_PEC.ESPECIE_GADO", "SEXO", "ID_ESPECIE_GADO", "", id);
  d.FieldByName("ESPECIE_GADO_DESCRICAO")
      .SetValue(BuscaValor("KAVRO_PEC.ESPECIE_GADO", "DESCRICAO", "ID_ESPECIE_GADO", "", id));
  d.FieldByName("SEXO").SetValue(sexo);
  // Display text that follows SEXO: "F" gives FEMEA and any other value gives MACHO. ConfereSexo
  // tests the SEXO field itself, not this text.
  d.FieldByName("SEXO_DESCRICAO").SetAsString(sexo.AsString() == "F" ? "FEMEA" : "MACHO");
}
// The lookup returns the code, while the row also carries the internal id, so ID_IDADE is resolved
// from the same code. Code, description and id must change together.
void AplicaIdade(data::DataSet& d, const core::Variant& codigo) {
  d.FieldByName("CODIGO_IDADE").SetValue(codigo);
  d.FieldByName("IDADE_DESCRICAO").SetValue(BuscaValor("KAVRO_PEC.IDADE", "DESCRICAO", "CODIGO_IDADE", "", codigo));
  d.FieldByName("ID_IDADE").SetValue(BuscaValor("KAVRO_PEC.IDADE", "ID_IDADE", "CODIGO_IDADE", "", codigo));
}
// Same pattern as the age: the code is the key of the choice, and description and ID_RACA are
// derived from it.
void AplicaRaca(data::DataSet& d, const core::Variant& codigo) {
  d.FieldByName("CODIGO_RACA").SetValue(codigo);
  d.FieldByName("DESCRICAO_RACA").SetValue(BuscaValor("KAVRO_PEC.RACA", "DESCRICAO", "CODIGO_RACA", "", codigo));
  d.FieldByName("ID_RACA").SetValue(BuscaValor("KAVRO_PEC.RACA", "ID_RACA", "CODIGO_RACA", "", codigo));
}
// The reason is keyed by its sigla and has no separate id to resolve.
void AplicaDesclassificacao(data::DataSet& d, const core::Variant& sigla) {
  d.FieldByName("MOTIVO_DESCLASSIFICACAO").SetValue(sigla);
  d.FieldByName("DESCLASSIFICACAO_DESCRICAO")
      .SetValue(BuscaValor("KAVRO_PEC.MOTIVO_DESCLASSIFICACAO", "DESCRICAO", "SIGLA", "", sigla));
}

// Adding a lookup means adding one entry here: the wiring turns each listed column into a button
// column and the click handler searches this same table. The array has static lifetime, which the
// button handlers rely on.
const PesquisaGrade kPesquisasGrade[] = {
    {"ViewRastreabilidadeProduto", SqlProduto, AplicaProduto},
    {"ViewRastreabilidadeEspecie", SqlEspecie, AplicaEspecie},
    {"ViewRastreabilidadeIdade", SqlIdade, AplicaIdade},
    {"ViewRastreabilidadeRaca", SqlRaca, AplicaRaca},
    {"ViewRastreabilidadeDesclassificacao", SqlDesclassificacao, AplicaDesclassificacao},
};

// Tells the after-post handler whether someone else already controls the write. An unregistered
// database counts as no transaction.
bool EmTransacao() {
  data::Database* db = data::Database::Find("Data_Base");
  return db != nullptr && db->InTransaction();
}

}  // namespace

// --- Wiring -------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::LigaRastreabilidade() {
  // The handlers capture the form by pointer, so the dataset and controls must not fire events
  // after the form is gone.
  data::Query& q = *Q_RastreabilidadeAbate;
  q.AfterOpen = [this](data::DataSet& d) { Q_RastreabilidadeAbateAfterOpen(d); };
  q.AfterInsert = [this](data::DataSet& d) { Q_RastreabilidadeAbateAfterInsert(d); };
  q.BeforePost = [this](data::DataSet& d) { Q_RastreabilidadeAbateBeforePost(d); };
  q.AfterPost = [this](data::DataSet& d) { Q_RastreabilidadeAbateAfterPost(d); };
  q.AfterDelete = [this](data::DataSet& d) { Q_RastreabilidadeAbateAfterDelete(d); };
  q.AfterScroll = [this](data::DataSet& d) { Q_RastreabilidadeAbateAfterScroll(d); };

  Btn_AdicionaRastreabilidade->OnClick = [this](ui::Component* s) { Btn_AdicionaRastreabilidadeClick(s); };
  Btn_ModificaRasteabilidade->OnClick = [this](ui::Component* s) { Btn_ModificaRasteabilidadeClick(s); };
  Btn_ExcluirRastreabilidade->OnClick = [this](ui::Component* s) { Btn_ExcluirRastreabilidadeClick(s); };
  Btn_ImportaExcel->OnClick = [this](ui::Component* s) { Btn_ImportaExcelClick(s); };
  Btn_Layout->OnClick = [this](ui::Component* s) { Btn_LayoutClick(s); };
  Dlg_ImportaExcel = ui::New<ui::OpenDialog>(this, "Dlg_ImportaExcel");
  Dlg_ImportaExcel->Filter = "Arquivos do Excel 97-2003|*.xls|Arquivos do Excel|*.xlsm";
  CriaLayoutImportacao();
  // Double-clicking a row acts as the modify button, and respects its enabled state so that a
  // released reception cannot be changed this way.
  grdRastreabProdutoAcabado->OnDblClick = [this](ui::Component*) {
    if (Btn_ModificaRasteabilidade->Enabled()) Btn_ModificaRasteabilidade->Click();
  };
  // The check box and the type combo both end in ConfiguraRastreabilidade, which receives the
  // current check state.
  ChkUtilizaRastreabilidade->OnClick = [this](ui::Component*) {
    ConfiguraRastreabilidade(ChkUtilizaRastreabilidade->Checked());
  };
  // One handler serves both closing the list and leaving the combo, so a type picked with the
  // mouse or typed with the keyboard is taken up either way.
  auto tipoEscolhido = [this](ui::Component*) { ConfiguraRastreabilidade(ChkUtilizaRastreabilidade->Checked()); };
  cmbTipoRastreabilidade->OnCloseUp = tipoEscolhido;
  cmbTipoRastreabilidade->OnExit = tipoEscolhido;

  // The selection mark of both grids is posted as soon as it is clicked.
  for (const char* nome : {"ViewRastreabilidadeSeleciona", "grdRastreabProdutoAcabadoSeleciona"}) {
    auto* marca = Find<ui::GridColumn>(nome);
    marca->Kind = ui::ColumnKind::CheckBox;
    // The values 1 and 0 match what the delete loop compares SELECIONA with and what a new row
    // starts with.
    marca->ValueChecked = core::Variant(1);
    marca->ValueUnchecked = core::Variant(0);
    marca->ImmediatePost = true;
  }
  // Starts at 1, so column 0 keeps its own setting while the remaining columns of the
  // finished-product grid become read-only.
  for (int i = 1; i < grdRastreabProdutoAcabado->ColumnCount(); ++i)
    grdRastreabProdutoAcabado->Columns(i)->Editable = false;
  auto* sexo = Find<ui::GridColumn>("ViewRastreabilidadeSexo");
  sexo->Kind = ui::ColumnKind::DropDown;
  sexo->Items.Add("M");
  sexo->Items.Add("F");
  // The description comes from the product lookup and the origin from the insert handler, so
  // neither is typed in.
  Find<ui::GridColumn>("ViewRastreabilidadeDescricao")->Editable = false;
  Find<ui::GridColumn>("ViewRastreabilidadeOrigem")->Editable = false;
  for (const PesquisaGrade& p : kPesquisasGrade) {
    auto* coluna = Find<ui::GridColumn>(p.coluna);
    coluna->Kind = ui::ColumnKind::Button;
    // Capturing p by reference is valid after the loop ends because it refers to an element of the
    // static table, not to a loop copy.
    coluna->OnButtonClick = [this, &p](ui::Component*) { PesquisaColunaRastreabilidade(p.coluna); };
  }
  ViewRastreabilidade->OnCustomDrawCell = [this](ui::GridView& v, const ui::GridCell& c, ui::CellStyle& s) {
    ViewRastreabilidadeCustomDrawCell(v, c, s);
  };
}

// --- Dataset events ---------------------------------------------------------------------------------

bool TF_OrdemRecebimentoDetalhe::RecepcaoNaoLiberada() const {
  // The release state is read from the button's caption, so the text, including the accelerator
  // mark and accents, must match exactly what is set on the button elsewhere.
  return B_LiberarRecepcao->Caption() == "&Liberar Recepção";
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterOpen(data::DataSet& d) {
  // Passes on whether the list is empty. Post and delete repeat this call, because either can
  // change the answer.
  HabilitaSequenciaBanda(d.IsEmpty());
  const bool naoLiberada = RecepcaoNaoLiberada();
  const bool utiliza = Cabecalho().FieldByName("UTILIZA_RASTREABILIDADE_ABATE").AsInteger() == 1;
  // Reads the origin of the row the list opens on. An empty list yields an empty string, which
  // blocks neither adding nor importing.
  const std::string origem = d.IsEmpty() ? std::string() : d.FieldByName("ORIGEM").AsString();
  // Manual and imported rows are kept apart: "I" blocks adding and, below, "M" blocks importing.
  // With an empty list both stay possible if the header uses traceability and the reception is not
  // released.
  Btn_AdicionaRastreabilidade->SetEnabled(origem != "I" && utiliza && naoLiberada);
  Btn_ModificaRasteabilidade->SetEnabled(!d.IsEmpty() && naoLiberada);
  Btn_ExcluirRastreabilidade->SetEnabled(!d.IsEmpty() && naoLiberada);
  Btn_ImportaExcel->SetEnabled(origem != "M" && Pnl_UtilizaRastreabilidade->Enabled() && utiliza && naoLiberada);
  for (const char* c : {"PESO_RECEBIDO", "PESO"}) d.FieldByName(c).SetDisplayFormat(",0.000");
  for (const char* c : {"QUANTIDADE", "VOLUME_RECEBIDO"}) d.FieldByName(c).SetDisplayFormat("###,###,##0");
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterInsert(data::DataSet& d) {
  // Checked before the sequence is drawn, so a refused insert takes no id. The refusal leaves the
  // dataset in insert state; ExecutaDialogoRastreabilidade cancels it.
  const data::Query& c = Cabecalho();
  if (c.FieldByName("ID_DESTINO_ABATE").IsNull() && c.FieldByName("TIPO_RASTREABILIDADE").AsString() == "A")
    Recusa("O campo Habilitação é obrigatório. Por favor, verifique!");
  d.FieldByName("ID_RECEPCAO_ITEM_RASTREADO").SetAsFloat(GetSequencia("KAVRO_PCP.SQ_RECEPCAO_ITEM_RASTREADO"));
  d.FieldByName("ID_RECEPCAO_PRODUTO").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  // Date values carry the time as a fraction, so floor keeps just the day: 45000.75 becomes 45000.
  d.FieldByName("DATA_ABATE").SetAsDateTime(std::floor(GetDataServidor()));
  d.FieldByName("ORIGEM").SetAsString("M");
  // A header SIF of zero or less is stored as null instead of as a number. For type "P" the field
  // must then be filled in before ConfereProdutoAcabado lets the row through.
  const double sif = c.FieldByName("SIF").AsFloat();
  if (sif > 0)
    d.FieldByName("SIF").SetAsFloat(sif);
  else
    d.FieldByName("SIF").Clear();
  d.FieldByName("SELECIONA").SetAsInteger(0);
}

namespace {

// Checks shared by every traceability type; species is demanded just for slaughter rows.
// SEQUENCIAL_PRODUTO stands for the product, so a code that matched no product is refused too.
void ConfereObrigatorios(data::DataSet& d, bool abate) {
  if (d.FieldByName("SEQUENCIAL_PRODUTO").IsNull()) Recusa("O campo Produto é obrigatório. Por favor, verifique!");
  if (d.FieldByName("DATA_ABATE").IsNull()) Recusa("O campo Data Abate é obrigatório. Por favor, verifique!");
  if (abate && d.FieldByName("ID_ESPECIE").IsNull())
    Recusa("O campo Espécie é obrigatório. Por favor, verifique!");
}

void ConfereSequenciaBanda(data::DataSet& d) {
  // A null band becomes 0, which falls into the same refusal as any value other than 1 or 2.
  const long long banda = d.FieldByName("BANDA").IsNull() ? 0 : d.FieldByName("BANDA").AsInteger();
  if (banda != 1 && banda != 2)
    Recusa("Valor inválido para campo Banda. Informar valor 1 ou 2. Por favor, verifique!");
  if (d.FieldByName("SEQUENCIA_ABATE").IsNull()) Recusa("A Sequencia deve ser informada. Por favor, verifique!");
  // Written as a negated comparison, so a value that is not a number is refused as well as zero
  // and negatives.
  if (!(d.FieldByName("SEQUENCIA_ABATE").AsFloat() > 0))
    Recusa("A Sequencia deve ser maior que zero. Por favor, verifique!");
}

// Accepts exactly the two items offered by the grid's drop-down; lower case or blank is refused.
void ConfereSexo(data::DataSet& d) {
  const std::string sexo = d.FieldByName("SEXO").AsString();
  if (sexo != "M" && sexo != "F")
    Recusa("Valor inválido para campo Sexo. Informar valor M ou F. Por favor, verifique!");
}

// Order matters: both dates are tested for null before they are compared. A production date equal
// to the expiry date passes this comparison; production on day 10 with expiry on day 9 is refused.
void ConfereProdutoAcabado(data::DataSet& d) {
  if (core::Trim(d.FieldByName("LOTE").AsString()).empty()) Recusa("É Necessário informar o Lote!");
  if (d.FieldByName("DATA_PRODUCAO").IsNull()) Recusa("É Necessário informar a Data de Produção!");
  if (d.FieldByName("DATA_VALIDADE").IsNull()) Recusa("É Necessário informar a Data de Validade!");
  const double validade = d.FieldByName("DATA_VALIDADE").AsDateTime();
  if (d.FieldByName("DATA_PRODUCAO").AsDateTime() > validade)
    Recusa("Data de Validade não pode ser menor que a Data de Produção!");
  if (GetDataServidor() > validade) Recusa("Data de Validade não pode ser menor que a atual!");
  if (core::Trim(d.FieldByName("SIF").AsString()).empty()) Recusa("É Necessário informar o SIF!");
  if (!(d.FieldByName("PESO").AsFloat() > 0)) Recusa("É Necessário informar o Peso!");
  if (!(d.FieldByName("QUANTIDADE").AsFloat() > 0)) Recusa("É Necessário informar a Quantidade!");
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateBeforePost(data::DataSet& d) {
  // The refusals raise, which stops the post and leaves the row in edit. The header's type picks
  // the checks: "A" runs the band and sex rules, "P" the finished-product rules, and any other
  // type just the product and slaughter date.
  const data::Query& c = Cabecalho();
  const std::string tipo = c.FieldByName("TIPO_RASTREABILIDADE").AsString();
  ConfereObrigatorios(d, tipo == "A");
  // Band and sequence are enforced just when the header asks for them, so slaughter rows without
  // that option may leave both empty.
  if (tipo == "A" && c.FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").AsInteger() == 1) ConfereSequenciaBanda(d);
  if (tipo == "A") ConfereSexo(d);
  if (tipo == "P") ConfereProdutoAcabado(d);
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterPost(data::DataSet& d) {
  HabilitaSequenciaBanda(d.IsEmpty());
  const bool utiliza = Cabecalho().FieldByName("UTILIZA_RASTREABILIDADE_ABATE").AsInteger() == 1;
  // The posted row decides which entry path stays open: after a manual row, importing is disabled;
  // after an imported one, adding is.
  const std::string origem = d.FieldByName("ORIGEM").AsString();
  Btn_AdicionaRastreabilidade->SetEnabled(origem != "I" && utiliza);
  Btn_ImportaExcel->SetEnabled(origem != "M" && utiliza);
  Btn_ModificaRasteabilidade->SetEnabled(!d.IsEmpty());
  Btn_ExcluirRastreabilidade->SetEnabled(!d.IsEmpty());
  // A row posted in the grid is written at once. Inside the row dialog's save
  // the save's own transaction writes it, so that save stays one transaction
  // and a failed save keeps the row cached for the next try.
  if (EmTransacao()) return;
  // The cast holds because this handler is wired to Q_RastreabilidadeAbate, which is a Query.
  auto& q = static_cast<data::Query&>(d);
  // The two calls must stay in this order: if applying raises, CommitUpdates is not reached and
  // the change stays pending in the cache.
  q.ApplyUpdates();
  q.CommitUpdates();
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterDelete(data::DataSet& d) {
  HabilitaSequenciaBanda(d.IsEmpty());
}

void TF_OrdemRecebimentoDetalhe::Q_RastreabilidadeAbateAfterScroll(data::DataSet& d) {
  // Once the reception is released this handler leaves the columns as they are.
  if (Cabecalho().FieldByName("LIBERADA_RECEPCAO").AsInteger() != 0) return;
  // Editability belongs to the column, not the row, so it is recomputed on every move. An empty
  // list or an origin other than "M" makes these columns read-only.
  const bool manual = !d.IsEmpty() && d.FieldByName("ORIGEM").AsString() == "M";
  for (const char* nome : kColunasDaOrigem) Find<ui::GridColumn>(nome)->Editable = manual;
}

// --- Buttons -------------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::Btn_ExcluirRastreabilidadeClick(ui::Component*) {
  data::Query& q = *Q_RastreabilidadeAbate;
  if (q.IsEmpty()) return;
  // Starts from an empty key set, so keys left by an interrupted run cannot join this delete.
  LimpaClausulaIn(kChaveExclusao);
  ViewRastreabilidade->BeginUpdate();
  // Pairs EndUpdate with the BeginUpdate above on every exit, including a refusal or a failed
  // delete; otherwise the grid would stay frozen.
  struct Repinta {
    ui::GridView* v;
    ~Repinta() { v->EndUpdate(); }
  };
  int marcados = 0, importadosMarcados = 0;
  double importados = 0;
  {
    Repinta repinta{ViewRastreabilidade};
    try {
      for (q.First(); !q.Eof(); q.Next()) {
        // Read before the skip below, so unmarked rows supply it too. The last row's value is the
        // one kept, which relies on each row carrying the same imported total.
        importados = q.FieldByName("QTD_IMPORTADO").AsFloat();
        if (q.FieldByName("SELECIONA").AsInteger() != 1) continue;
        GravaClausulaIn(kChaveExclusao, core::Variant(q.FieldByName("ID_RECEPCAO_ITEM_RASTREADO").AsFloat()));
        ++marcados;
        if (q.FieldByName("ORIGEM").AsString() == "I") ++importadosMarcados;
      }
      // Imported rows go all together or not at all. With QTD_IMPORTADO at 5, marking 3 imported
      // rows is refused, marking 5 passes, and marking none of them leaves manual rows free to be
      // deleted.
      if (importadosMarcados > 0 && importadosMarcados != importados)
        Recusa("Atenção! Para os registros que foram importados, deve ser marcados todos para exclusão. Por Favor "
               "Verifique.!");
      if (marcados == 0) Recusa("Por favor, selecione ao menos um registro para excluir!");
    } catch (...) {
      // A refusal or a database error must not leave collected keys behind; the exception then
      // continues to the caller.
      LimpaClausulaIn(kChaveExclusao);
      throw;
    }
    // Answering No skips the statement but still goes on to the reopen and the key cleanup below.
    if (ui::MessageDlg("Deseja remover o(s) registro(s) selecionado(s) ?", ui::MsgType::Confirmation,
                       ui::mbYesNo) == ui::mrYes) {
      // Deletes by key set in one statement, so the number of marked rows does not change the SQL.
      // It bypasses the dataset, which is why the list is reopened afterwards.
      auto exclui = cadastro::Consulta(
          "", "DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\n"
              " WHERE ID_RECEPCAO_ITEM_RASTREADO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = :chave)");
      exclui->ParamByName("chave").SetAsInteger(kChaveExclusao);
      exclui->ExecSQL();
    }
  }
  q.Close();
  q.Open();
  // The keys can go just now because the delete's subquery reads them.
  LimpaClausulaIn(kChaveExclusao);
  ConfiguraRastreabilidade(ChkUtilizaRastreabilidade->Checked());
}

// --- Grid lookups and drawing ---------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::PesquisaColunaRastreabilidade(const std::string& coluna) {
  // A column without an entry in the table falls out of the loop and nothing happens.
  for (const PesquisaGrade& p : kPesquisasGrade) {
    if (coluna != p.coluna) continue;
    const std::string tipo = Cabecalho().FieldByName("TIPO_RASTREABILIDADE").AsString();
    const core::Variant escolha = F_PesquisaGlobal5->Open(p.sql(tipo), 2, 1, 1, pgWordSearch, "");
    // Closing the lookup without a choice returns before Edit, so the row is not put into edit
    // state needlessly.
    if (escolha.IsClear()) return;
    data::DataSet& d = *Q_RastreabilidadeAbate;
    // A row already being edited or inserted keeps its pending values. The choice is not posted
    // here; the later post runs the checks and writes it.
    if (!d.Editing()) d.Edit();
    p.aplica(d, escolha);
    return;
  }
}

void TF_OrdemRecebimentoDetalhe::ViewRastreabilidadeCustomDrawCell(ui::GridView& view, const ui::GridCell& cell,
                                                                   ui::CellStyle& style) {
  const std::string nome = cell.Column->Name();
  // The origin is taken from the row being drawn, not from the dataset's current row, since
  // painting covers many rows.
  const bool importado = view.Value(cell.Row, "ORIGEM").AsString() == "I";
  const bool pintada = Contem(kColunasPintadas, std::size(kColunasPintadas), nome);
  // Applies to rows of any origin. On a manual row the selection colour below can still replace
  // it, so this must come first.
  if (nome == "ViewRastreabilidadeOrigem") style.Color = kCorImportado;
  if (importado) {
    // The mark and the reason of an imported row keep the view's own look.
    if (pintada) {
      style.Color = kCorImportado;
      style.Font.Color = ui::clBlack;
    }
    // Leaving here means selection colours set below never reach imported rows: a selected
    // imported row stays light yellow in its painted cells.
    return;
  }
  style.Font.Color = ui::clBlack;
  if (cell.Selected) {
    style.Color = kCorSelecao;
    style.Font.Color = ui::clWhite;
  }
}

// --- Row dialog -----------------------------------------------------------------------------------------

recebimento::LinhaRastreada TF_OrdemRecebimentoDetalhe::DadosDaLinhaRastreada() const {
  // Lends the dialog the form's own datasets and sources as plain pointers. The form keeps
  // ownership, so the dialog must not outlive it.
  return {.cabecalho = lista_.cabecalho,
          .fonteCabecalho = lista_.fonteCabecalho,
          .linhas = Q_RastreabilidadeAbate.get(),
          .fonteLinhas = DS_RastreabilidadeAbate,
          .insereLinha = Q_ImportaItens.get()};
}

void TF_OrdemRecebimentoDetalhe::ExecutaDialogoRastreabilidade(bool novo) {
  // Pending header edits are handled before the dialog exists, because inserting a row copies the
  // reception product id and the SIF from the header.
  if (CabecalhoEditando()) PreGravaCabecalho(true);
  F_OrdemRecebimentoDetalheRastreabilidadeAbate =
      ui::CreateForm<TF_OrdemRecebimentoDetalheRastreabilidadeAbate>(this, DadosDaLinhaRastreada());
  // The destructor runs on normal return and on exceptions alike. Its steps are wrapped for
  // cleanup because an exception escaping a destructor during unwinding would end the program.
  struct Depois {
    TF_OrdemRecebimentoDetalhe* f;
    ~Depois() {
      // Keeps the pointer locally, so the steps below do not depend on the global staying set
      // while the dialog is freed.
      TF_OrdemRecebimentoDetalheRastreabilidadeAbate* dlg = F_OrdemRecebimentoDetalheRastreabilidadeAbate;
      data::Query& q = *f->Q_RastreabilidadeAbate;
      // A row refused before the dialog showed (no Habilitação) is not left half inserted.
      core::InCleanup([&] {
        // Cancelling comes before the reopen, so the list is not reopened with an unfinished
        // insert pending.
        if (q.State() == data::dsInsert) q.Cancel();
      });
      // Must precede the free, since the copy count is read from the dialog. Without copies the
      // list is not reopened.
      if (dlg != nullptr && dlg->Copias() > 0) data::ReopenInCleanup(q);
      ui::Component::FreeInCleanup(dlg);
      // Runs last, so the tab is configured from the list's final state.
      core::InCleanup([&] { f->ConfiguraRastreabilidade(f->ChkUtilizaRastreabilidade->Checked()); });
    }
  } depois{this};
  // Both paths hand over the same dataset; a new row triggers the insert handler, whose refusal is
  // cleaned up by the guard above.
  if (novo)
    F_OrdemRecebimentoDetalheRastreabilidadeAbate->NovoRegistro(*Q_RastreabilidadeAbate);
  else
    F_OrdemRecebimentoDetalheRastreabilidadeAbate->AlteraRegistro(*Q_RastreabilidadeAbate);
}

void TF_OrdemRecebimentoDetalhe::Btn_AdicionaRastreabilidadeClick(ui::Component*) { ExecutaDialogoRastreabilidade(true); }

void TF_OrdemRecebimentoDetalhe::Btn_ModificaRasteabilidadeClick(ui::Component*) {
  ExecutaDialogoRastreabilidade(false);
}
