/*
 * Edits the current row of the detail form's Q_Item as a material, a group or a component, and
 * keeps the list of substitutes of an item. The dialog holds no copy of the row: its editors are
 * bound to the detail form's dataset, and the constructor hooks that dataset's events, so
 * defaults, checks and derived texts run for posts made outside the dialog too. The chosen type
 * selects an entry of a table that lays out the controls and clears fields foreign to that type.
 * Leaving a code field looks up its description, and posting validates before deriving. A post
 * raises gravou on the detail form, which the tree methods called by the new-item button use up.
 * CurrentNode and novo_subgrupo have to be set before a row is inserted, because the insert reads
 * both to find the parent.
 */
#include "products/U_FichaTecnicaDetalheItem.h"

#include <string>
#include <vector>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Keys.h"
#include "products/FichaTecnicaArvore.h"
#include "products/U_FichaTecnica.h"
#include "products/U_FichaTecnicaDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

TF_FichaTecnicaDetalheItem* F_FichaTecnicaDetalheItem = nullptr;

namespace {

// Runs in the constructor's initialiser list, so a wrong owner stops construction before the
// dialog's own controls exist. A null owner gives a null cast and ends in the same exception.
TF_FichaTecnicaDetalhe* DetalheDoDono(ui::Component* owner) {
  auto* d = dynamic_cast<TF_FichaTecnicaDetalhe*>(owner);
  if (d == nullptr) throw core::Exception("The item dialog belongs to the technical-sheet detail form");
  return d;
}

//! How the dialog looks for one kind of item.
struct TAspectoDoTipo {
  bool sequencia;
  const char* legenda;
  // The Q_Item field that DBEdit1 edits for this type; one editor serves as material code, group
  // description or component key.
  const char* campo;
  int largura;
  const char* descricao;  //!< DBText1's field, nullptr: unbound and hidden
  bool pesquisa;
  // Fields set to null when this type is applied to a row in edit, so that a row does not keep,
  // for example, both a material and a component.
  std::vector<const char*> limpos;
  // Whether the unit can be edited right after the type switch. For a component DBEdit1Exit
  // decides again, from the conversions of the chosen sheet.
  bool unidade;
  bool processo;
  bool quantidades;
  bool consumo;       //!< Panel4
  bool formaConsumo;  //!< pnlTipoItem
};

// Indexed by IndiceDoTipo: 0 material, 1 group, 2 component. The order has to match the values
// "M,G,C" of PelquinDBRadioGroup1; moving an entry here without the radio and IndiceDoTipo would
// give a type the layout of another.
const TAspectoDoTipo kAspectos[] = {
    {.sequencia = true,
     .legenda = "Material",
     .campo = "CODIGO_MATERIAL",
     .largura = 71,
     .descricao = "DESCRICAO_MATERIAL",
     .pesquisa = true,
     .limpos = {"DESCRICAO", "DESCRICAO_MATERIAL", "DESCRICAO_FICHA_COMPONENTE",
                "ID_FICHA_TECNICA_COMPONENTE"},
     .unidade = false,
     .processo = true,
     .quantidades = true,
     .consumo = true,
     .formaConsumo = true},
    {.sequencia = false,
     .legenda = "Descrição",
     .campo = "DESCRICAO",
     .largura = 355,
     .descricao = nullptr,
     .pesquisa = false,
     .limpos = {"CODIGO_MATERIAL", "DESCRICAO_MATERIAL", "DESCRICAO_FICHA_COMPONENTE",
                "ID_FICHA_TECNICA_COMPONENTE", "CODIGO_UNIDADE_MEDIDA", "DESC_UNIDADE_MEDIDA", "ID_PROCESSO",
                "DESCRICAO_PROCESSO", "ID_COR", "DESCRICAO_COR"},
     .unidade = false,
     .processo = false,
     .quantidades = false,
     .consumo = false,
     .formaConsumo = false},
    {.sequencia = false,
     .legenda = "Componente",
     .campo = "ID_FICHA_TECNICA_COMPONENTE",
     .largura = 71,
     .descricao = "DESCRICAO_FICHA_COMPONENTE",
     .pesquisa = true,
     .limpos = {"CODIGO_MATERIAL", "DESCRICAO_MATERIAL", "DESCRICAO"},
     .unidade = true,
     .processo = true,
     .quantidades = true,
     .consumo = true,
     .formaConsumo = false},
};

//! Writes v into the field only when it differs, so reading a description
//! again does not make the row changed.
void Escreve(data::Field& f, const core::Variant& v) {
  if (f.IsNull() && v.IsNull()) return;
  // The comparison is made on the text of both values. A null on one side alone falls through to
  // the write, so passing null clears a filled field.
  if (!f.IsNull() && !v.IsNull() && f.AsString() == v.AsString()) return;
  f.SetValue(v);
}

// Null, zero and negative amounts all count as not positive; 0.0001 passes.
bool NaoPositivo(const data::Field& f) {
  return f.IsNull() || f.AsFloat() <= 0;
}

// Turns a numeric key into SQL text without decimals or separators: 1234.0 becomes "1234". A
// fraction is cut off, so this suits whole keys and not quantities.
std::string Numero(double v) {
  return std::to_string(static_cast<long long>(v));
}

// Captions and stored values are two comma-text lists paired by position: with
// "Item,Grupo,Componente" and "M,G,C", choosing the second option stores G. A caption holding a
// space is quoted, otherwise comma text would split it in two and shift the pairs after it. The
// form owns the group, while pai is where it is displayed.
ui::DBRadioGroup* Radio(ui::Form* dono, const char* nome, ui::Control* pai, ui::DataSourceComponent* fonte,
                        const char* campo, const char* legendas, const char* valores) {
  auto* r = ui::New<ui::DBRadioGroup>(dono, nome);
  r->SetParent(pai);
  r->Items().SetCommaText(legendas);
  core::StringList v;
  v.SetCommaText(valores);
  r->SetValues(v);
  r->SetDataSource(fonte);
  r->SetDataField(campo);
  return r;
}

ui::Panel* Painel(ui::Form* dono, const char* nome) {
  auto* p = ui::New<ui::Panel>(dono, nome);
  p->SetParent(dono);
  return p;
}

}  // namespace

// --- Construction ---------------------------------------------------------------------------

TF_FichaTecnicaDetalheItem::TF_FichaTecnicaDetalheItem(ui::Component* owner)
    : TF_DetailGrid5(owner), detalhe_(DetalheDoDono(owner)) {
  SetName("F_FichaTecnicaDetalheItem");
  SetCaption("Detalhes Item");
  CriaControles();
  CriaSubstitutos();

  data::Query& q = Itens();
  // The rules sit on the dataset and not on the dialog's buttons, so a form that borrows Q_Item
  // gets the same defaults and checks even while this dialog stays hidden.
  q.AfterInsert = [this](data::DataSet& d) { Q_ItemAfterInsert(d); };
  q.AfterEdit = [this](data::DataSet& d) { Q_ItemAfterEdit(d); };
  q.BeforePost = [this](data::DataSet& d) { Q_ItemBeforePost(d); };
  q.AfterPost = [this](data::DataSet& d) { Q_ItemAfterPost(d); };
  q.AfterDelete = [this](data::DataSet& d) { Q_ItemAfterDelete(d); };
  // Applied at each opening, since the detail form closes and reopens Q_Item during its work. It
  // changes how the factor is shown, with four decimals, and not the stored value.
  q.AfterOpen = [](data::DataSet& d) { d.FieldByName("FATOR").SetDisplayFormat(",0.0000"); };

  OnShow = [this](ui::Component* s) { FormShow(s); };
  // Takes the place of the base's handling of this button, because here a save must also bring the
  // item tree up to date before the next insert.
  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
}

TF_FichaTecnicaDetalheItem::~TF_FichaTecnicaDetalheItem() {
  // Another dialog may have become the global one by now; the test keeps its pointer intact.
  if (F_FichaTecnicaDetalheItem == this) F_FichaTecnicaDetalheItem = nullptr;
  // Done in the body, while the members of this class that a child control's event could reach
  // still exist; they are destroyed after the body ends.
  DestroyComponents();
}

// Creates the controls bound to Q_Item. The field, width and caption given to DBEdit1, DBText1 and
// lbTipo depend on the type and are set by PelquinDBRadioGrup1Click, so the fields bound here are
// just a starting point.
void TF_FichaTecnicaDetalheItem::CriaControles() {
  ui::DataSourceComponent* fonte = detalhe_->DS_Item();
  PelquinDBRadioGroup1 =
      Radio(this, "PelquinDBRadioGroup1", this, fonte, "TIPO", "Item,Grupo,Componente", "M,G,C");
  PelquinDBRadioGroup1->OnClick = [this](ui::Component* s) { PelquinDBRadioGrup1Click(s); };
  pnlSequencia = Painel(this, "pnlSequencia");
  dbeSequencia = CampoDaLinha(this, "dbeSequencia", fonte, "SEQUENCIA", pnlSequencia);
  lbTipo = ui::New<ui::Label>(this, "lbTipo");
  lbTipo->SetParent(this);
  DBEdit1 = CampoDaLinha(this, "DBEdit1", fonte, "CODIGO_MATERIAL");
  lbTipo->SetFocusControl(DBEdit1);
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
  b_Pesquisa = BotaoDoCampo(this, "b_Pesquisa", DBEdit1);
  b_Pesquisa->OnClick = [this](ui::Component* s) { b_PesquisaClick(s); };
  // For a group DBEdit1 holds free text and its search button is hidden, so F3 must not reach the
  // search.
  DBEdit1->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
    if (IndiceDoTipo() != 1) F3ClicaBotao(key, b_Pesquisa);
  };
  DBText1 = TextoDaLinha(this, "DBText1", fonte, "DESCRICAO_MATERIAL");
  DBEdit2 = CampoDaLinha(this, "DBEdit2", fonte, "CODIGO_UNIDADE_MEDIDA");
  Legenda(this, DBEdit2, "Unidade");
  DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
  b_PesquisaUnidade = BotaoDoCampo(this, "b_PesquisaUnidade", DBEdit2);
  b_PesquisaUnidade->OnClick = [this](ui::Component* s) { b_PesquisaUnidadeClick(s); };
  DBEdit2->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
    F3ClicaBotao(key, b_PesquisaUnidade);
  };
  DBEdit3 = CampoDaLinha(this, "DBEdit3", fonte, "ID_PROCESSO");
  Legenda(this, DBEdit3, "Processo");
  DBEdit3->OnExit = [this](ui::Component* s) { DBEdit3Exit(s); };
  b_PesquisaProcesso = BotaoDoCampo(this, "b_PesquisaProcesso", DBEdit3);
  b_PesquisaProcesso->OnClick = [this](ui::Component* s) { b_PesquisaProcessoClick(s); };
  DBEdit3->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
    F3ClicaBotao(key, b_PesquisaProcesso);
  };
  DBText2 = TextoDaLinha(this, "DBText2", fonte, "DESCRICAO_PROCESSO");
  DBEdit5 = CampoDaLinha(this, "DBEdit5", fonte, "QUANTIDADE");
  Legenda(this, DBEdit5, "Consumo Previsto");
  DBEdit6 = CampoDaLinha(this, "DBEdit6", fonte, "CONSUMO_REAL");
  Legenda(this, DBEdit6, "Consumo Teórico");

  Panel4 = Painel(this, "Panel4");
  cxDBRadioGroup1 = Radio(this, "cxDBRadioGroup1", Panel4, fonte, "TIPO_CONSUMO_PREVISTO",
                          "\"\",\"Peso Produzido\"", "F,U");
  // The letters differ between the two groups. In TIPO_CONSUMO_PREVISTO a U stands for the weight
  // produced, while here U is the pieces produced and P the weight. AplicaDerivados follows the
  // same split: U gives "1 KG" for the former and "1 PC" for the latter.
  gruopunidadeproduzido = Radio(this, "gruopunidadeproduzido", Panel4, fonte, "TIPO_CONSUMO_REAL",
                                "\"\",\"Peças Produzida\",\"Peso Produzido\"", "F,U,P");
  // The factor option is labelled by the sheet's factor and unit beside it.
  TextoDaLinha(this, "DBTextFatorPrevisto", fonte, "FATOR")->SetParent(Panel4);
  TextoDaLinha(this, "DBTextUnidadePrevisto", fonte, "DESC_UNIDADE_MEDIDA_FICHA_TEC")->SetParent(Panel4);
  TextoDaLinha(this, "DBTextFatorReal", fonte, "FATOR")->SetParent(Panel4);
  TextoDaLinha(this, "DBTextUnidadeReal", fonte, "DESC_UNIDADE_MEDIDA_FICHA_TEC")->SetParent(Panel4);

  pnlTipoItem = Painel(this, "pnlTipoItem");
  rdgFormaConsumo = Radio(this, "rdgFormaConsumo", pnlTipoItem, fonte, "FORMA_CONSUMO",
                          "\"Entrada da Produção\",Requisição", "P,R");
  rdgFormaConsumo->OnChange = [this](ui::Component* s) { rdgFormaConsumoChange(s); };
  cbxAlteraProducao = CaixaDaLinha(this, "cbxAlteraProducao", pnlTipoItem, fonte, "ALTERACAO_PRODUCAO",
                                   "Sofrer Alteração Produção");
  cbxAlteraProducao->OnClick = [this](ui::Component* s) { cbxAlteraProducaoClick(s); };
  chkGerarItensSubOP = CaixaDaLinha(this, "chkGerarItensSubOP", pnlTipoItem, fonte, "GERA_ITEM_SUB_OP",
                                    "Gerar Itens Substitutos na Ordem de Produção");
  // Shares the handler of cbxAlteraProducao, which reads the state of that box whichever of the
  // two was clicked.
  chkGerarItensSubOP->OnClick = [this](ui::Component* s) { cbxAlteraProducaoClick(s); };
  pnlEspecie = Painel(this, "pnlEspecie");
  rdgEspecie = Radio(this, "rdgEspecie", pnlEspecie, fonte, "ESPECIE",
                     "Embalagem,\"Outros Insumos\",Matéria-Prima", "E,I,M");
  rdgEspecie->OnChange = [this](ui::Component* s) { rdgEspecieChange(s); };
  pnlTipoEmbalagem = Painel(this, "pnlTipoEmbalagem");
  cxDBRadioGroup2 =
      Radio(this, "cxDBRadioGroup2", pnlTipoEmbalagem, fonte, "TIPO_EMBALAGEM", "Primária,Secundária", "P,S");
}

// Builds the substitutes' dataset, grid and buttons. The outer join keeps a substitute whose
// material is not found, with an empty NOME. NOME is not among the written columns, as it comes
// from the join.
void TF_FichaTecnicaDetalheItem::CriaSubstitutos() {
  const std::vector<std::string> colunas = {"ID_FICHA_TECNICA_ITEM", "CODIGO_MATERIAL"};
  ItemSubstituto = cadastro::Filho(
      this, "Q_Item_substituto", "DS_Item_substituto",
      "SELECT S.ID_FICHA_TECNICA_ITEM_SUB, S.ID_FICHA_TECNICA_ITEM, S.CODIGO_MATERIAL, M.NOME\n"
      "  FROM KAVRO_PCP.FICHA_TECNICA_ITEM_SUB S, KAVRO_MAT.MATERIAL M\n"
      " WHERE M.CODIGO_MATERIAL(+) = S.CODIGO_MATERIAL\n"
      "   AND S.ID_FICHA_TECNICA_ITEM = :ID_FICHA_TECNICA_ITEM\n"
      " ORDER BY M.NOME",
      {.nome = "KAVRO_PCP.FICHA_TECNICA_ITEM_SUB",
       .chave = {"ID_FICHA_TECNICA_ITEM_SUB"},
       .colunas = colunas,
       .valor = cadastro::SoNaInclusao({"ID_FICHA_TECNICA_ITEM", "CODIGO_MATERIAL"})});
  // The link is taken from the current row of Q_Item, so that dataset must stand on the item being
  // edited when a substitute is appended. The material code is filled in afterwards by
  // b_AdicionaItemClick.
  Q_Item_substituto()->AfterInsert = [this](data::DataSet& d) {
    d.FieldByName("ID_FICHA_TECNICA_ITEM_SUB")
        .SetAsFloat(GetSequencia("KAVRO_PCP.SQ_FICHA_TECNICA_ITEM_SUB"));
    d.FieldByName("ID_FICHA_TECNICA_ITEM").SetValue(Itens().FieldByName("ID_FICHA_TECNICA_ITEM").Value());
  };
  grpItemSubstituto = ui::New<ui::GroupBox>(this, "grpItemSubstituto");
  grpItemSubstituto->SetParent(this);
  grpItemSubstituto->SetCaption("Itens Substitutos");
  cxGridItemSub = ui::New<ui::GridView>(this, "cxGridItemSub");
  cxGridItemSub->SetParent(grpItemSubstituto);
  cxGridItemSub->SetDataSource(ItemSubstituto.Source);
  // Neither column can be edited in the grid: substitutes come and go through the two buttons,
  // which write at once.
  cadastro::CriaColunas(*cxGridItemSub,
                        {{.legenda = "Código", .campo = "CODIGO_MATERIAL", .editavel = false},
                         {.legenda = "Descrição", .campo = "NOME", .largura = 300, .editavel = false}});
  b_AdicionaItem = ui::New<ui::SpeedButton>(this, "b_AdicionaItem");
  b_AdicionaItem->SetParent(grpItemSubstituto);
  b_AdicionaItem->SetCaption("Inclui Item");
  b_AdicionaItem->OnClick = [this](ui::Component* s) { b_AdicionaItemClick(s); };
  b_ExcluiItem = ui::New<ui::SpeedButton>(this, "b_ExcluiItem");
  b_ExcluiItem->SetParent(grpItemSubstituto);
  b_ExcluiItem->SetCaption("Exclui Item");
  b_ExcluiItem->OnClick = [this](ui::Component* s) { b_ExcluiItemClick(s); };
}

data::Query& TF_FichaTecnicaDetalheItem::Itens() const {
  return *detalhe_->Q_Item();
}

// Falls back to the list's table while the detail form has no MainTable yet, the same choice
// FichaAtual makes, so both always speak of the same sheet row.
data::DataSet& TF_FichaTecnicaDetalheItem::Ficha() const {
  return detalhe_->MainTable != nullptr ? *detalhe_->MainTable : *detalhe_->Lista()->MainTable;
}

// The result is a valid index into kAspectos in all cases. An index outside 0 to 2 falls back to
// the row's TIPO: -1 with "C" gives 2. A closed dataset or an unknown type gives 0, the material.
int TF_FichaTecnicaDetalheItem::IndiceDoTipo() const {
  // The radio shows the row's type, and a person's choice before it is written.
  const int indice = PelquinDBRadioGroup1->ItemIndex();
  if (indice >= 0 && indice <= 2) return indice;
  const std::string tipo = Itens().Active() ? Itens().FieldByName("TIPO").AsString() : "";
  return tipo == "G" ? 1 : tipo == "C" ? 2 : 0;
}

void TF_FichaTecnicaDetalheItem::Editavel(ui::DBEdit* campo, bool sim) {
  campo->SetReadOnly(!sim);
  campo->SetColor(sim ? ui::clWindow : ui::clMenu);
}

// --- Type switch, show, save and new ----------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::PelquinDBRadioGrup1Click(ui::Component*) {
  // Besides a click on the radio, FormShow calls this for each item shown, so the row may be just
  // browsed. The layout is then still applied, while the writes to fields are guarded by Editing.
  data::Query& q = Itens();
  const int indice = IndiceDoTipo();
  const TAspectoDoTipo& a = kAspectos[indice];
  pnlSequencia->SetVisible(a.sequencia);
  lbTipo->SetCaption(a.legenda);
  DBEdit1->SetDataField(a.campo);
  DBEdit1->SetWidth(a.largura);
  DBText1->SetDataField(a.descricao != nullptr ? a.descricao : "");
  DBText1->SetVisible(a.descricao != nullptr);
  b_Pesquisa->SetVisible(a.pesquisa);
  // Escreve skips fields that are already null, so showing an existing item whose foreign fields
  // are empty does not mark it as changed.
  if (q.Editing())
    for (const char* c : a.limpos) Escreve(q.FieldByName(c), core::Variant::Null());
  Editavel(DBEdit2, a.unidade);
  b_PesquisaUnidade->SetEnabled(a.unidade);
  // A placeholder until a material, component or unit is chosen; DBEdit1Exit and DBEdit2Exit write
  // over it. It goes into the description and not into CODIGO_UNIDADE_MEDIDA, so ValidaMaterial
  // still refuses a row without unit.
  if (q.Editing() && indice != 1 && q.FieldByName("DESC_UNIDADE_MEDIDA").IsNull())
    q.FieldByName("DESC_UNIDADE_MEDIDA").SetAsString("?");
  Editavel(DBEdit3, a.processo);
  b_PesquisaProcesso->SetEnabled(a.processo);
  Editavel(DBEdit5, a.quantidades);
  Editavel(DBEdit6, a.quantidades);
  Panel4->SetVisible(a.consumo);
  pnlTipoItem->SetVisible(a.formaConsumo);
  // A group consumes nothing itself. Its amounts are set to zero here because Q_ItemBeforePost
  // checks amounts for materials and components, not for groups. Opening an existing group in edit
  // passes here too, through FormShow.
  if (indice == 1 && q.Editing()) {
    Escreve(q.FieldByName("QUANTIDADE"), core::Variant(0.0));
    Escreve(q.FieldByName("CONSUMO_REAL"), core::Variant(0.0));
    // The group's colours go at once, outside the save.
    const auto apaga = cadastro::Consulta("apaga");
    apaga->SQL().SetText("DELETE FROM KAVRO_PCP.FICHA_TECNICA_ITEM_COR WHERE ID_FICHA_TECNICA_ITEM = :ITEM");
    apaga->ParamByName("ITEM").SetValue(q.FieldByName("ID_FICHA_TECNICA_ITEM").Value());
    apaga->ExecSQL();
  }
}

// Prepares the dialog for the current item, both when it opens and when B_NovoClick moves on to
// the next one. The type switch comes first, since it decides which panels are visible and so
// which editor can take the focus later on.
void TF_FichaTecnicaDetalheItem::FormShow(ui::Component* sender) {
  TF_DetailGrid5::FormShow(sender);
  data::Query& q = Itens();
  PelquinDBRadioGrup1Click(sender);
  PelquinDBRadioGroup1->SetEnabled(true);
  FocaSePossivel(PelquinDBRadioGroup1);
  data::Query& subs = *Q_Item_substituto();
  // The parameter changes while the query is closed, and the new opening then loads the
  // substitutes of this item in place of those of the item shown before.
  subs.Close();
  subs.ParamByName("ID_FICHA_TECNICA_ITEM").SetValue(q.FieldByName("ID_FICHA_TECNICA_ITEM").Value());
  subs.Open();
  // An item being altered keeps its type: the radio is locked, and the descriptions and unit are
  // read again in case the material or component changed since. A new item leaves the radio free.
  if (q.State() == data::dsEdit) {
    DBEdit1Exit(sender);
    PelquinDBRadioGroup1->SetEnabled(false);
  }
  // Read from the row and not from the check box, whose click handler would otherwise be the one
  // to set this visibility.
  grpItemSubstituto->SetVisible(q.FieldByName("ALTERACAO_PRODUCAO").AsInteger() == 1);
  // The sequence editor lies on a panel that is hidden for groups and components; for those the
  // focus goes to DBEdit1.
  if (dbeSequencia->CanFocus())
    dbeSequencia->SetFocus();
  else
    FocaSePossivel(DBEdit1);
  pnlTipoEmbalagem->SetVisible(q.FieldByName("ESPECIE").AsString() == "E");
}

// Saves the item, puts it in the tree and starts another. The order matters: the tree methods act
// on the item saved last, and Novo triggers Q_ItemAfterInsert, which reads CurrentNode for the
// parent. If the save raises an exception, the tree and the dialog's state stay as they were.
void TF_FichaTecnicaDetalheItem::B_NovoClick(ui::Component* sender) {
  PelquinDBRadioGroup1->SetReadOnly(false);
  // Comes before the save so that descriptions and units looked up by the exit handlers are in the
  // row when Q_ItemBeforePost checks it.
  ExecutaOnExit();
  Grava();
  // After an alteration CurrentNode is the altered item itself, so it is dropped and the dialog
  // passes to inclusion. After an inclusion it is the parent and is kept, so a run of new items
  // goes under the same node.
  if (operacao != "N") {
    detalhe_->AlteraItemTreeView(CurrentNode);
    CurrentNode = nullptr;
    operacao = "N";
  } else {
    detalhe_->IncluiItemTreeView(CurrentNode);
  }
  Novo();
  // The form is already on screen, so showing it again would not raise the event; calling the
  // handler resets the type, focus and substitutes for the new row.
  if (OnShow) OnShow(sender);
}

// --- Code fields and searches ---------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::DBEdit1Exit(ui::Component*) {
  // Fills in what follows from the code in DBEdit1. Values pass through Escreve, so leaving the
  // field without a change does not touch the row.
  data::Query& q = Itens();
  if (!q.Editing()) return;
  const int indice = IndiceDoTipo();
  // A material brings its own unit, which cannot be edited. A code that is not found yields null
  // for both name and unit, and ValidaMaterial then refuses the post for lack of a unit.
  if (indice == 0) {
    const core::Variant codigo = q.FieldByName("CODIGO_MATERIAL").Value();
    const core::Variant nome =
        ValorDaConsulta("SELECT NOME FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C", {{"C", codigo}});
    const core::Variant unidade = ValorDaConsulta(
        "SELECT CODIGO_UNIDADE_MEDIDA FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C", {{"C", codigo}});
    Escreve(q.FieldByName("DESCRICAO_MATERIAL"), nome);
    Escreve(q.FieldByName("CODIGO_UNIDADE_MEDIDA"), unidade);
    Escreve(q.FieldByName("DESC_UNIDADE_MEDIDA"), unidade);
  } else if (indice == 2) {
    const core::Variant componente = q.FieldByName("ID_FICHA_TECNICA_COMPONENTE").Value();
    const core::Variant descricao = ValorDaConsulta(
        "SELECT DESCRICAO FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = :F", {{"F", componente}});
    const core::Variant unidade = ValorDaConsulta(
        "SELECT CODIGO_UNIDADE_MEDIDA FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = :F",
        {{"F", componente}});
    // Conversions decide whether there is a choice of unit at all: without any, the component's
    // own unit is the one possible and the editor is locked.
    const bool temConversao =
        ValorDaConsulta(
            "SELECT COUNT(*) tem_conversao FROM KAVRO_PCP.FICHA_TECNICA_UNIDADE WHERE ID_FICHA_TECNICA = :F",
            {{"F", componente}})
            .AsInteger() > 0;
    Escreve(q.FieldByName("DESCRICAO_FICHA_COMPONENTE"), descricao);
    // A stored unit survives when the component has conversions. Say the component's unit is KG
    // and the item was saved in PC: with a conversion on the component, altering the item keeps
    // PC; with none, the item returns to KG. A new row, or one without unit, takes KG.
    if (!temConversao || q.State() == data::dsInsert || q.FieldByName("CODIGO_UNIDADE_MEDIDA").IsNull()) {
      Escreve(q.FieldByName("CODIGO_UNIDADE_MEDIDA"), unidade);
      Escreve(q.FieldByName("DESC_UNIDADE_MEDIDA"), unidade);
    }
    Editavel(DBEdit2, temConversao);
    b_PesquisaUnidade->SetEnabled(temConversao);
  }
}

// DESC_UNIDADE_MEDIDA carries the unit's code and not a description looked up elsewhere, so the
// two fields have to be kept equal wherever the unit changes.
void TF_FichaTecnicaDetalheItem::DBEdit2Exit(ui::Component*) {
  data::Query& q = Itens();
  if (q.Editing())
    Escreve(q.FieldByName("DESC_UNIDADE_MEDIDA"), q.FieldByName("CODIGO_UNIDADE_MEDIDA").Value());
}

void TF_FichaTecnicaDetalheItem::DBEdit3Exit(ui::Component*) {
  data::Query& q = Itens();
  if (!q.Editing()) return;
  Escreve(q.FieldByName("DESCRICAO_PROCESSO"), BuscaValor("KAVRO_PCP.PROCESSO", "DESCRICAO", "ID_PROCESSO",
                                                          "", q.FieldByName("ID_PROCESSO").Value()));
}

// One button serves two searches, as DBEdit1 is already bound to the field of the current type.
// For components the list offers sheets of type C other than this one; a longer cycle, through a
// component's own components, is caught at the post by ValidaComponente.
void TF_FichaTecnicaDetalheItem::b_PesquisaClick(ui::Component*) {
  const int indice = IndiceDoTipo();
  if (indice == 1) return;
  std::string sql;
  if (indice == 0) {
    sql = "SELECT codigo_material \"Código\", nome \"Descrição\" FROM KAVRO_MAT.MATERIAL";
  } else {
    // The sheet's own key comes from the database, never from typing.
    sql =
        "SELECT id_ficha_tecnica \"Código\", descricao \"Descrição\" FROM KAVRO_PCP.FICHA_TECNICA "
        "WHERE tipo = 'C' AND id_ficha_tecnica <> " +
        Numero(Ficha().FieldByName("ID_FICHA_TECNICA").AsFloat());
  }
  PesquisaNoCampo(DBEdit1, [&] { return F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, ""); });
}

void TF_FichaTecnicaDetalheItem::b_PesquisaUnidadeClick(ui::Component*) {
  std::string sql;
  // For a component the list holds the unit of its sheet and those of its conversions, the same
  // set that ValidaComponente accepts. With unit KG and a conversion to PC, it offers KG and PC.
  // The key is cut to a whole number before it enters the SQL text.
  if (IndiceDoTipo() == 2) {
    const std::string componente = Numero(Itens().FieldByName("ID_FICHA_TECNICA_COMPONENTE").AsFloat());
    sql =
        "SELECT DISTINCT U.codigo_unidade_medida \"Código\", U.descricao \"Descrição\"\n"
        "  FROM KAVRO_MAT.UNIDADE_MEDIDA U\n"
        " WHERE U.codigo_unidade_medida IN (SELECT codigo_unidade_medida FROM "
        "KAVRO_PCP.FICHA_TECNICA_UNIDADE\n"
        "                                    WHERE id_ficha_tecnica = " +
        componente +
        "\n"
        "                                   UNION SELECT codigo_unidade_medida FROM KAVRO_PCP.FICHA_TECNICA\n"
        "                                    WHERE id_ficha_tecnica = " +
        componente + ")";
  } else {
    sql = "SELECT codigo_unidade_medida \"Código\", descricao \"Descrição\" FROM KAVRO_MAT.UNIDADE_MEDIDA";
  }
  DBEdit2->SetFocus();
  const core::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
  // A search closed without a choice leaves the row as it is, not even put in edit.
  if (escolhido.IsNull()) return;
  data::Query& q = Itens();
  if (!q.Editing()) q.Edit();
  q.FieldByName("CODIGO_UNIDADE_MEDIDA").SetValue(escolhido);
  q.FieldByName("DESC_UNIDADE_MEDIDA").SetValue(escolhido);
}

void TF_FichaTecnicaDetalheItem::b_PesquisaProcessoClick(ui::Component*) {
  PesquisaNoCampo(DBEdit3, [] {
    return F_PesquisaGlobal5->Open(
        "SELECT id_processo \"Código\", descricao \"Descrição\" FROM KAVRO_PCP.PROCESSO", 1, 2, 3,
        pgWordSearch, "");
  });
}

// --- Flags and substitutes -----------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::rdgFormaConsumoChange(ui::Component*) {
  // With "P" the option is hidden, and AplicaDerivados sets GERA_ITEM_SUB_OP to 0 at the post, so
  // a mark made earlier does not stay behind unseen.
  chkGerarItensSubOP->SetVisible(rdgFormaConsumo->Value() == "R");
}

void TF_FichaTecnicaDetalheItem::rdgEspecieChange(ui::Component*) {
  // The packaging kind applies to species E; for the others AplicaDerivados puts TIPO_EMBALAGEM
  // back to "P".
  pnlTipoEmbalagem->SetVisible(rdgEspecie->Value() == "E");
}

// Keeps the rule that an item with substitutes must allow alteration in production. The test is
// skipped for a row being inserted and while the dialog is hidden, so that values arriving in the
// box during loading raise no message.
void TF_FichaTecnicaDetalheItem::cbxAlteraProducaoClick(ui::Component*) {
  data::Query& subs = *Q_Item_substituto();
  const bool temSubstitutos = subs.Active() && !subs.IsEmpty();
  if (!cbxAlteraProducao->Checked() && temSubstitutos && Itens().State() != data::dsInsert && Visible()) {
    ui::MessageDlg(
        "Atenção! Não é permitido desmarcar o parâmetro \"Sofrer Alteração Produção\" sem antes excluir os "
        "itens Substitutos!",
        ui::MsgType::Error, ui::mbOK);
    // The box is checked again before the abort, so that it agrees with the substitutes still
    // listed. EAbort then ends the action without a second message.
    cbxAlteraProducao->SetChecked(true);
    throw core::EAbort();
  }
  grpItemSubstituto->SetVisible(cbxAlteraProducao->Checked());
}

void TF_FichaTecnicaDetalheItem::b_AdicionaItemClick(ui::Component*) {
  data::Query& q = Itens();
  // Leaves out materials already recorded as substitutes of this item, so the same one cannot be
  // picked twice from the list.
  std::string sql =
      "SELECT codigo_material \"Código\", nome \"Descrição\" FROM KAVRO_MAT.MATERIAL\n"
      " WHERE codigo_material NOT IN (SELECT codigo_material FROM KAVRO_PCP.FICHA_TECNICA_ITEM_SUB\n"
      "                                WHERE id_ficha_tecnica_item = " +
      Numero(q.FieldByName("ID_FICHA_TECNICA_ITEM").AsFloat()) + ")";
  // A material is no substitute for itself: for an item of material 50, code 50 is missing from
  // the list.
  if (IndiceDoTipo() == 0 && !q.FieldByName("CODIGO_MATERIAL").IsNull())
    sql += "\n   AND codigo_material <> " + Numero(q.FieldByName("CODIGO_MATERIAL").AsFloat());
  sql += "\n ORDER BY nome";
  const core::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
  if (escolhido.IsNull()) return;
  if (q.Editing()) {
    // The substitute refers to the item: the item row goes first.
    q.Post();
    // The post before this runs Q_ItemBeforePost, so an incomplete item is refused there and no
    // substitute is added. Once written, the row returns to edit so that the dialog can go on
    // changing it.
    q.ApplyAndCommitUpdates();
    q.Edit();
  }
  data::Query& subs = *Q_Item_substituto();
  // Append fires the AfterInsert that sets the key and the item; the code chosen in the search
  // goes in afterwards. NOME is filled so that the grid shows it without reopening the query.
  subs.Append();
  subs.FieldByName("CODIGO_MATERIAL").SetValue(escolhido);
  subs.FieldByName("NOME").SetValue(
      BuscaValor("KAVRO_MAT.MATERIAL", "NOME", "CODIGO_MATERIAL", "", escolhido));
  subs.Post();
  subs.ApplyAndCommitUpdates();
}

void TF_FichaTecnicaDetalheItem::b_ExcluiItemClick(ui::Component*) {
  data::Query& subs = *Q_Item_substituto();
  if (!subs.Active() || subs.IsEmpty()) return;
  // Removes the substitute the grid stands on and writes that at once. When the last one is gone,
  // cbxAlteraProducaoClick allows the box to be unchecked.
  subs.Delete();
  subs.ApplyAndCommitUpdates();
}

// --- Rules of Q_Item ---------------------------------------------------------------------------

void TF_FichaTecnicaDetalheItem::Q_ItemAfterInsert(data::DataSet& d) {
  data::DataSet& ficha = Ficha();
  // The key is drawn at the insert and not at the save, since substitutes are loaded and linked by
  // it while the item is still being edited.
  d.FieldByName("ID_FICHA_TECNICA_ITEM").SetAsFloat(GetSequencia("KAVRO_PCP.SQ_FICHA_TECNICA_ITEM"));
  d.FieldByName("ID_FICHA_TECNICA").SetValue(ficha.FieldByName("ID_FICHA_TECNICA").Value());
  d.FieldByName("TIPO").SetAsString("M");
  // Zero is a start that ValidaMaterial and ValidaComponente refuse, so both amounts have to be
  // entered before such an item can be posted.
  d.FieldByName("QUANTIDADE").SetAsFloat(0);
  d.FieldByName("CONSUMO_REAL").SetAsFloat(0);
  d.FieldByName("TIPO_CONSUMO_REAL").SetAsString("F");
  d.FieldByName("TIPO_CONSUMO_PREVISTO").SetAsString("F");
  // The sheet's factor and unit are copied into the item row because the labels beside the
  // consumption options and the texts built in AplicaDerivados read them from there.
  d.FieldByName("FATOR").SetValue(ficha.FieldByName("FATOR").Value());
  d.FieldByName("DESC_UNIDADE_MEDIDA_FICHA_TEC").SetValue(ficha.FieldByName("CODIGO_UNIDADE_MEDIDA").Value());
  d.FieldByName("ESPECIE").SetAsString("E");
  d.FieldByName("FORMA_CONSUMO").SetAsString("R");
  d.FieldByName("ALTERACAO_PRODUCAO").SetAsInteger(0);
  d.FieldByName("GERA_ITEM_SUB_OP").SetAsInteger(0);
  d.FieldByName("TIPO_EMBALAGEM").SetAsString("P");
  // The parent is set when novo_subgrupo is 1 and the node carries an option; otherwise the field
  // keeps no value and the item stands at the top level.
  const fichatecnica::TOption* pai = fichatecnica::Opcao(CurrentNode);
  if (detalhe_->novo_subgrupo == 1 && pai != nullptr)
    d.FieldByName("ID_FICHA_TECNICA_ITEM_PAI").SetAsFloat(pai->IdFichaTecnicaItem);
  // Numbers run over the whole sheet and not per group: with 7 as the highest, the new item gets
  // 8, and the first item of a sheet gets 1. The maximum is read from the database. Components and
  // groups lose the number again at the post.
  d.FieldByName("SEQUENCIA")
      .SetValue(ValorDaConsulta(
          "SELECT NVL(MAX(SEQUENCIA), 0) + 1 FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = :F",
          {{"F", ficha.FieldByName("ID_FICHA_TECNICA").Value()}}));
  // Reopened for the new key so that the previous item's substitutes do not stay in the grid.
  data::Query& subs = *Q_Item_substituto();
  subs.Close();
  subs.ParamByName("ID_FICHA_TECNICA_ITEM").SetValue(d.FieldByName("ID_FICHA_TECNICA_ITEM").Value());
  subs.Open();
}

void TF_FichaTecnicaDetalheItem::Q_ItemAfterEdit(data::DataSet& d) {
  data::DataSet& ficha = Ficha();
  // The sheet's factor or unit may have changed since the item was loaded. Escreve keeps an item
  // that already agrees from being marked as changed.
  Escreve(d.FieldByName("FATOR"), ficha.FieldByName("FATOR").Value());
  Escreve(d.FieldByName("DESC_UNIDADE_MEDIDA_FICHA_TEC"), ficha.FieldByName("CODIGO_UNIDADE_MEDIDA").Value());
}

void TF_FichaTecnicaDetalheItem::ValidaComponente(data::DataSet& d) {
  const double componente = d.FieldByName("ID_FICHA_TECNICA_COMPONENTE").AsFloat();
  const double ficha = d.FieldByName("ID_FICHA_TECNICA").AsFloat();
  // A sheet may not contain itself, directly or through its components.
  if (fichatecnica::ComponenteAlcancaFicha(componente, ficha))
    cadastro::Recusa("Componente inválido! O componente não poder ser igual à Ficha Técnica !");
  if (NaoPositivo(d.FieldByName("QUANTIDADE")))
    cadastro::Recusa("É necessário que o consumo previsto seja maior que zero!", DBEdit5);
  if (NaoPositivo(d.FieldByName("CONSUMO_REAL")))
    cadastro::Recusa("É necessário que o consumo Real seja maior que zero!", DBEdit6);
  // NVL separates two cases: a blank means the component exists but has no unit, while null means
  // that no sheet of type C has this key. Without it both would come back as null, and a component
  // lacking a unit would be refused as invalid.
  const core::Variant unidadeComponente = ValorDaConsulta(
      "SELECT NVL(CODIGO_UNIDADE_MEDIDA, ' ') FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = :F AND "
      "TIPO = 'C'",
      {{"F", core::Variant(componente)}});
  if (unidadeComponente.IsNull()) cadastro::Recusa("Componente inválido !", DBEdit1);
  // The unit is compared as a bound value: a unit holding a quote is only text.
  const core::Variant unidade = d.FieldByName("CODIGO_UNIDADE_MEDIDA").Value();
  // The item's unit passes when it equals the component's own or has a conversion there. With a
  // component in KG, an item in KG needs no further query, and one in PC needs a conversion row
  // for PC.
  if (unidade.AsString() != unidadeComponente.AsString() &&
      ValorDaConsulta("SELECT COUNT(1) FROM KAVRO_PCP.FICHA_TECNICA_UNIDADE\n"
                      " WHERE ID_FICHA_TECNICA = :F AND codigo_unidade_medida = :U",
                      {{"F", core::Variant(componente)}, {"U", unidade}})
              .AsInteger() == 0)
    cadastro::Recusa("Unidade medida inválida para este componente !", DBEdit2);
}

// The checks stop at the first refusal, so the order decides which message appears and which
// editor it concerns: material, unit, then the two amounts.
void TF_FichaTecnicaDetalheItem::ValidaMaterial(data::DataSet& d) {
  if (d.FieldByName("CODIGO_MATERIAL").IsNull())
    cadastro::Recusa("É necessário informar o material!", DBEdit1);
  if (d.FieldByName("CODIGO_UNIDADE_MEDIDA").IsNull())
    cadastro::Recusa("É necessário informar a unidade de medida!", DBEdit2);
  if (NaoPositivo(d.FieldByName("QUANTIDADE")))
    cadastro::Recusa("É necessário que o consumo previsto seja maior que zero!", DBEdit5);
  if (NaoPositivo(d.FieldByName("CONSUMO_REAL")))
    cadastro::Recusa("É necessário que o consumo Real seja maior que zero!", DBEdit6);
}

void TF_FichaTecnicaDetalheItem::ValidaCor(data::DataSet& d) {
  // The colour is optional. One that is given must be among the colours recorded for the sheet;
  // the query returns null when there is no such row.
  if (d.FieldByName("ID_COR").IsNull()) return;
  if (ValorDaConsulta(
          "SELECT 1 FROM KAVRO_PCP.FICHA_TECNICA_COR WHERE ID_FICHA_TECNICA = :F AND ID_COR = :C",
          {{"F", d.FieldByName("ID_FICHA_TECNICA").Value()}, {"C", d.FieldByName("ID_COR").Value()}})
          .IsNull())
    cadastro::Recusa("Cor inválida para esta ficha técnica !");
}

// Sets the fields that follow from others, overwriting what they held, so the texts agree with the
// row at each post. A sequence number is kept for materials and cleared for components and groups.
void TF_FichaTecnicaDetalheItem::AplicaDerivados(data::DataSet& d) {
  const std::string tipo = d.FieldByName("TIPO").AsString();
  if (tipo == "C") {
    d.FieldByName("SEQUENCIA").Clear();
    d.FieldByName("DESCRICAO_ITEM").SetValue(d.FieldByName("DESCRICAO_FICHA_COMPONENTE").Value());
    d.FieldByName("DESCRICAO_TIPO").SetAsString("Componente");
  } else if (tipo == "M") {
    d.FieldByName("DESCRICAO_ITEM").SetValue(d.FieldByName("DESCRICAO_MATERIAL").Value());
    d.FieldByName("DESCRICAO_TIPO").SetAsString("Matéria-Prima");
  } else {
    d.FieldByName("SEQUENCIA").Clear();
    d.FieldByName("DESCRICAO_ITEM").SetValue(d.FieldByName("DESCRICAO").Value());
    d.FieldByName("DESCRICAO_TIPO").SetAsString("Grupo");
  }
  if (d.FieldByName("FORMA_CONSUMO").AsString() == "P") d.FieldByName("GERA_ITEM_SUB_OP").SetAsInteger(0);
  // A factor of 100 and the unit KG give "100 KG", the base to which a consumption of type F
  // refers.
  const std::string porFator = core::FloatToStr(d.FieldByName("FATOR").AsFloat()) + " " +
                               d.FieldByName("DESC_UNIDADE_MEDIDA_FICHA_TEC").AsString();
  const std::string previsto = d.FieldByName("TIPO_CONSUMO_PREVISTO").AsString();
  // A value other than F or U leaves the planned text as it was.
  if (previsto == "F") d.FieldByName("DESC_CONSUMO_PREVISTO").SetAsString(porFator);
  if (previsto == "U") d.FieldByName("DESC_CONSUMO_PREVISTO").SetAsString("1 KG");
  const std::string real = d.FieldByName("TIPO_CONSUMO_REAL").AsString();
  // Here, unlike the planned text, there is a default: any value besides F and U gives "1 KG",
  // which covers the option P.
  d.FieldByName("DESC_CONSUMO_REAL").SetAsString(real == "F" ? porFator : real == "U" ? "1 PC" : "1 KG");
  if (d.FieldByName("ESPECIE").AsString() != "E") d.FieldByName("TIPO_EMBALAGEM").SetAsString("P");
}

// Validation goes first, so a refused row keeps its earlier derived texts. A group has no check of
// its own and passes through ValidaCor alone.
void TF_FichaTecnicaDetalheItem::Q_ItemBeforePost(data::DataSet& d) {
  const std::string tipo = d.FieldByName("TIPO").AsString();
  if (tipo == "C") ValidaComponente(d);
  if (tipo == "M") ValidaMaterial(d);
  ValidaCor(d);
  AplicaDerivados(d);
}

// Tells the tree methods that there is a saved item to take in; without this mark they change no
// node. They clear it after use.
void TF_FichaTecnicaDetalheItem::Q_ItemAfterPost(data::DataSet&) {
  detalhe_->gravou = true;
}

void TF_FichaTecnicaDetalheItem::Q_ItemAfterDelete(data::DataSet& d) {
  // Belongs to the deletion itself and waits for no later post. gravou stays untouched, as a
  // deleted row leaves no item for the tree to take in.
  d.CommitUpdates();
}
