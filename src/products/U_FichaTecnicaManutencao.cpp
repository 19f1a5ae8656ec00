/*
 * Replaces a component sheet or a material by another in many technical sheets at once. The radio
 * button decides, through Componente(), which table the codes are looked up in, which half of the
 * search query matches and which column the update writes. An origin code fills the Fichas list,
 * the person ticks rows there, and the confirm button runs its checks before Substitui writes the
 * ticked sheets in one transaction and searches again. The ticks live only in the query's cached
 * rows, so each new search starts with none. vMaterialOrigemOld remembers the last code searched,
 * which spares needless searches.
 */
#include "products/U_FichaTecnicaManutencao.h"

#include <set>
#include <string>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "products/FichaTecnicaArvore.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

TF_FichaTecnicaManutencao* F_FichaTecnicaManutencao = nullptr;

namespace {

// Each half of the union serves one origin type, and btnLocalizarClick gives the half not in use
// the code 0. UNION ALL keeps one row per matching item, so a sheet that uses the origin in two
// items is listed twice. ORDER BY 5 sorts by the fifth column, CODIGO_FICHA_TECNICA, so a change
// in the order of the select list must change that number too.
const char* const kSelectFichas =
    "SELECT 0 SELECIONADO, F.ID_FICHA_TECNICA, F.DESCRICAO, F.CODIGO_UNIDADE_MEDIDA, F.CODIGO_FICHA_TECNICA\n"
    "  FROM KAVRO_PCP.FICHA_TECNICA F, KAVRO_PCP.FICHA_TECNICA_ITEM I\n"
    " WHERE I.ID_FICHA_TECNICA = F.ID_FICHA_TECNICA\n"
    "   AND I.ID_FICHA_TECNICA_COMPONENTE = :ID_FICHA_TECNICA\n"
    "UNION ALL\n"
    "SELECT 0 SELECIONADO, F.ID_FICHA_TECNICA, F.DESCRICAO, F.CODIGO_UNIDADE_MEDIDA, F.CODIGO_FICHA_TECNICA\n"
    "  FROM KAVRO_PCP.FICHA_TECNICA F, KAVRO_PCP.FICHA_TECNICA_ITEM I\n"
    " WHERE I.ID_FICHA_TECNICA = F.ID_FICHA_TECNICA\n"
    "   AND I.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
    " ORDER BY 5";

// One run changes all the items of the sheet that use the origin. For a sheet listed twice because
// two items use material 10, the first run turns both into 20 and the second finds nothing left,
// which is no error for an UPDATE.
const char* const kExecutaFicha =
    "BEGIN\n"
    "  IF :ATUALIZAR_COMPONENTE = 1 THEN\n"
    "    UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET ID_FICHA_TECNICA_COMPONENTE = :CODIGO_DESTINO\n"
    "     WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA AND ID_FICHA_TECNICA_COMPONENTE = :CODIGO_ORIGEM;\n"
    "  ELSE\n"
    "    UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET CODIGO_MATERIAL = :CODIGO_DESTINO\n"
    "     WHERE ID_FICHA_TECNICA = :ID_FICHA_TECNICA AND CODIGO_MATERIAL = :CODIGO_ORIGEM;\n"
    "  END IF;\n"
    "END;";

}  // namespace

TF_FichaTecnicaManutencao::TF_FichaTecnicaManutencao(ui::Component* owner) : TF_Single_Form5(owner) {
  SetName("F_FichaTecnicaManutencao");
  SetCaption("Manutenção Ficha Técnica");
  btnLocalizar = ui::New<ui::SpeedButton>(this, "btnLocalizar");
  btnLocalizar->SetParent(ToolBar1);
  btnLocalizar->SetCaption("&Localizar");
  btnLocalizar->SetHint("Localizar");
  btnLocalizar->OnClick = [this](ui::Component* s) { btnLocalizarClick(s); };

  auto* origem = ui::New<ui::GroupBox>(this, "grpOrigem");
  origem->SetParent(this);
  origem->SetCaption("Origem");
  rdgComponente = ui::New<ui::RadioButton>(this, "rdgComponente");
  rdgComponente->SetParent(origem);
  rdgComponente->SetCaption("Componente");
  // Checked before the handler is attached, so rdgComponenteClick cannot run while the labels and
  // fields it writes do not exist yet.
  rdgComponente->SetChecked(true);
  rdgComponente->OnClick = [this](ui::Component* s) { rdgComponenteClick(s); };
  rdgMaterial = ui::New<ui::RadioButton>(this, "rdgMaterial");
  rdgMaterial->SetParent(origem);
  rdgMaterial->SetCaption("Material");
  // Both buttons share one handler, which ignores its sender and reads the choice again through
  // Componente().
  rdgMaterial->OnClick = [this](ui::Component* s) { rdgComponenteClick(s); };
  auto rotulo = [this](const char* nome, ui::Control* pai) {
    auto* l = ui::New<ui::Label>(this, nome);
    l->SetParent(pai);
    return l;
  };
  auto numero = [this](const char* nome, ui::Control* pai) {
    auto* e = ui::New<TNumEdit>(this, nome);
    e->SetParent(pai);
    e->SetDecimals(0);
    e->SetShowSeparator(true);
    return e;
  };
  auto botao = [this](const char* nome, ui::Control* pai, const char* legenda,
                      std::function<void(ui::Component*)> clique) {
    auto* b = ui::New<ui::SpeedButton>(this, nome);
    b->SetParent(pai);
    b->SetCaption(legenda);
    b->OnClick = std::move(clique);
    return b;
  };
  lblTipo = rotulo("lblTipo", origem);
  edtMaterialOrigem = numero("edtMaterialOrigem", origem);
  edtMaterialOrigem->OnExit = [this](ui::Component* s) { edtMaterialOrigemExit(s); };
  btnMaterial = botao("btnMaterial", origem, "", [this](ui::Component* s) { btnMaterialClick(s); });
  edtMaterialOrigem->OnKeyDown = [this](ui::Component*, ui::Word& k, ui::ShiftState) {
    F3ClicaBotao(k, btnMaterial);
  };
  txtMaterial = rotulo("txtMaterial", origem);

  auto* fichas = ui::New<ui::GroupBox>(this, "grpFichas");
  fichas->SetParent(this);
  fichas->SetCaption("Fichas");
  // The update object writes nothing: only the selection column changes.
  Fichas = cadastro::Lista(this, "Q_Fichas", "DS_Fichas", kSelectFichas);
  // Fichas owns the update object and the query is only given its plain pointer, so the object has
  // to stay in Fichas for as long as the query uses it.
  Fichas.Update = std::make_unique<data::UpdateSQL>();
  for (core::StringList* s :
       {&Fichas.Update->ModifySQL(), &Fichas.Update->InsertSQL(), &Fichas.Update->DeleteSQL()})
    s->SetText("/* somente a seleção muda */");
  Q_Fichas()->SetUpdateObject(Fichas.Update.get());
  // With cached updates a tick stays in memory as a changed row and is dropped when the query
  // closes.
  Q_Fichas()->SetCachedUpdates(true);
  cxGridFichas = ui::New<ui::GridView>(this, "cxGridFichas");
  cxGridFichas->SetParent(fichas);
  cxGridFichas->SetDataSource(Fichas.Source);
  // The tick column must stay first, because it is taken as colunas[0] below. The other visible
  // columns are closed to editing, so a tick is all the person can change in the grid. The hidden
  // ID column carries the key of the sheet.
  const std::vector<ui::GridColumn*> colunas = cadastro::CriaColunas(
      *cxGridFichas,
      {{.legenda = "...", .campo = "SELECIONADO", .largura = 30},
       {.legenda = "Código", .campo = "CODIGO_FICHA_TECNICA", .editavel = false},
       {.legenda = "Descrição", .campo = "DESCRICAO", .largura = 300, .editavel = false},
       {.legenda = "Und", .campo = "CODIGO_UNIDADE_MEDIDA", .editavel = false},
       {.nome = "cxGridFichaTecnica", .legenda = "ID", .campo = "ID_FICHA_TECNICA", .visivel = false}});
  cxGridFichasSELECIONADO = colunas[0];
  cxGridFichasSELECIONADO->Kind = ui::ColumnKind::CheckBox;
  // These values must agree with the 1 and 0 that the select-all and clear-all handlers give, and
  // with the test for 1 in ValidaDestinoSemCiclo and Substitui.
  cxGridFichasSELECIONADO->ValueChecked = core::Variant("1");
  cxGridFichasSELECIONADO->ValueUnchecked = core::Variant("0");

  auto* destino = ui::New<ui::GroupBox>(this, "grpDestino");
  destino->SetParent(this);
  destino->SetCaption("Material ou Componente Destino");
  lblTipoDestino = rotulo("lblTipoDestino", destino);
  edtMaterialDestino = numero("edtMaterialDestino", destino);
  edtMaterialDestino->OnExit = [this](ui::Component* s) { edtMaterialDestinoExit(s); };
  btnMaterialDestino =
      botao("btnMaterialDestino", destino, "", [this](ui::Component* s) { btnMaterialDestinoClick(s); });
  edtMaterialDestino->OnKeyDown = [this](ui::Component*, ui::Word& k, ui::ShiftState) {
    F3ClicaBotao(k, btnMaterialDestino);
  };
  txtMaterialDestino = rotulo("txtMaterialDestino", destino);
  b_SelecionarTodos = botao("b_SelecionarTodos", destino, "Selecionar Todos",
                            [this](ui::Component* s) { b_SelecionarTodosClick(s); });
  b_DesmarcarTodos = botao("b_DesmarcarTodos", destino, "Desmarcar Todos",
                           [this](ui::Component* s) { b_DesmarcarTodosClick(s); });
  b_InverterSelecao = botao("b_InverterSelecao", destino, "Inverter Seleção",
                            [this](ui::Component* s) { b_InverterSelecaoClick(s); });
  Button1 = ui::New<ui::Button>(this, "Button1");
  Button1->SetParent(destino);
  Button1->SetCaption("&Confirmar");
  Button1->OnClick = [this](ui::Component* s) { Button1Click(s); };
  ProgressBarSelecao = ui::New<ui::ProgressBar>(this, "ProgressBarSelecao");
  ProgressBarSelecao->SetParent(destino);

  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_FichaTecnicaManutencao::~TF_FichaTecnicaManutencao() {
  if (F_FichaTecnicaManutencao == this) F_FichaTecnicaManutencao = nullptr;
  // Run in the destructor's body, before the members are freed, so the grid and the data source
  // are gone before Fichas releases the query they read.
  DestroyComponents();
}

void TF_FichaTecnicaManutencao::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  // Called by hand to fill the type labels and empty both codes for the type now checked; the
  // choice of type itself is not reset.
  rdgComponenteClick(rdgComponente);
  // With 0 as the last code, the first origin typed after showing differs from it and is searched.
  vMaterialOrigemOld = 0;
}

void TF_FichaTecnicaManutencao::rdgComponenteClick(ui::Component*) {
  const std::string legenda = Componente() ? rdgComponente->Caption() : rdgMaterial->Caption();
  lblTipo->SetCaption(legenda);
  lblTipoDestino->SetCaption(legenda);
  // Sheet codes and material codes belong to different tables, so a code typed for one type means
  // nothing for the other.
  edtMaterialOrigem->SetValue(0);
  edtMaterialDestino->SetValue(0);
  txtMaterial->SetCaption("");
  txtMaterialDestino->SetCaption("");
}

core::Variant TF_FichaTecnicaManutencao::Descricao(double codigo, bool destino) const {
  // A destination component must be a component sheet.
  if (Componente())
    return ValorDaConsulta(destino
                               ? "SELECT DESCRICAO FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = :C "
                                 "AND TIPO = 'C'"
                               : "SELECT DESCRICAO FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = :C",
                           {{"C", core::Variant(codigo)}});
  // Reached only for materials, where origin and destination follow the same rule and destino
  // plays no part.
  return ValorDaConsulta("SELECT NOME FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C",
                         {{"C", core::Variant(codigo)}});
}

// Shared by both exit handlers. It never returns, so after a Null test the callers can go on as if
// the description were there.
void TF_FichaTecnicaManutencao::RecusaCodigo(TNumEdit* campo, ui::Label* descricao) {
  ui::MessageDlg(Componente() ? "Componente não Encontrado!" : "Material não Encontrado!",
                 ui::MsgType::Warning, ui::mbOK);
  FocaSePossivel(campo);
  campo->SetValue(0);
  descricao->SetCaption("");
  // Forgetting the last search lets the same origin be searched again. After a search for 15 and a
  // refused 99, typing 15 differs from 0 and fills the list anew; without this line it would count
  // as unchanged.
  if (campo == edtMaterialOrigem) vMaterialOrigemOld = 0;
  throw core::EAbort();
}

void TF_FichaTecnicaManutencao::edtMaterialOrigemExit(ui::Component* sender) {
  const double codigo = edtMaterialOrigem->Value();
  // 0 is the empty field: it clears the description and raises no message, so the person can leave
  // the field blank.
  if (codigo == 0) {
    txtMaterial->SetCaption("");
    return;
  }
  const core::Variant descricao = Descricao(codigo, false);
  if (descricao.IsNull()) RecusaCodigo(edtMaterialOrigem, txtMaterial);
  txtMaterial->SetCaption(descricao.AsString());
  // A search reopens the query and loses the ticks, so it runs only for a code other than the last
  // one searched. Passing through the field with 15 still in it keeps the ticks; changing it to 20
  // searches.
  if (codigo != vMaterialOrigemOld) btnLocalizarClick(sender);
}

void TF_FichaTecnicaManutencao::edtMaterialDestinoExit(ui::Component*) {
  const double codigo = edtMaterialDestino->Value();
  if (codigo == 0) {
    txtMaterialDestino->SetCaption("");
    return;
  }
  // The destination is looked up under the stricter rule and starts no search, since the list
  // depends only on the origin.
  const core::Variant descricao = Descricao(codigo, true);
  if (descricao.IsNull()) RecusaCodigo(edtMaterialDestino, txtMaterialDestino);
  txtMaterialDestino->SetCaption(descricao.AsString());
}

namespace {

// For components the list holds only sheets of type 'C', for the origin as for the destination. A
// typed origin is checked more loosely, because Descricao asks for the type only of a destination.
core::Variant PesquisaCodigo(bool componente) {
  return F_PesquisaGlobal5->Open(
      componente ? "SELECT id_ficha_tecnica \"Código\", descricao \"Descrição\" FROM KAVRO_PCP.FICHA_TECNICA "
                   "WHERE tipo = 'C'"
                 : "SELECT codigo_material \"Código\", nome \"Descrição\" FROM KAVRO_MAT.MATERIAL",
      1, 2, 3, pgWordSearch, "");
}

}  // namespace

void TF_FichaTecnicaManutencao::btnMaterialClick(ui::Component* sender) {
  edtMaterialOrigem->SetFocus();
  const core::Variant v = PesquisaCodigo(Componente());
  if (v.IsNull()) return;
  edtMaterialOrigem->SetValue(v.AsFloat());
  // The exit handler is called by hand so that the chosen code is described and searched at once.
  // When the person really leaves the field later, the code equals vMaterialOrigemOld and no
  // second search runs.
  edtMaterialOrigemExit(sender);
}

void TF_FichaTecnicaManutencao::btnMaterialDestinoClick(ui::Component* sender) {
  edtMaterialDestino->SetFocus();
  const core::Variant v = PesquisaCodigo(Componente());
  if (v.IsNull()) return;
  edtMaterialDestino->SetValue(v.AsFloat());
  edtMaterialDestinoExit(sender);
}

void TF_FichaTecnicaManutencao::btnLocalizarClick(ui::Component*) {
  const double origem = edtMaterialOrigem->Value();
  data::Query& q = *Q_Fichas();
  q.Close();
  // Only the parameter of the chosen type gets the code. For component 15 the query runs with
  // ID_FICHA_TECNICA 15 and CODIGO_MATERIAL 0, so the material half does not look for 15 among the
  // materials.
  q.ParamByName("ID_FICHA_TECNICA").SetAsFloat(Componente() ? origem : 0);
  q.ParamByName("CODIGO_MATERIAL").SetAsFloat(Componente() ? 0 : origem);
  q.Open();
  ProgressBarSelecao->SetPosition(0);
  // Stored after the open, so a search that fails is not remembered as done.
  vMaterialOrigemOld = origem;
}

void TF_FichaTecnicaManutencao::b_SelecionarTodosClick(ui::Component*) {
  MarcaLinhas(*Q_Fichas(), "SELECIONADO", *ProgressBarSelecao,
              [](const data::DataSet&, std::string&) { return 1; });
}

void TF_FichaTecnicaManutencao::b_DesmarcarTodosClick(ui::Component*) {
  MarcaLinhas(*Q_Fichas(), "SELECIONADO", *ProgressBarSelecao,
              [](const data::DataSet&, std::string&) { return 0; });
}

void TF_FichaTecnicaManutencao::b_InverterSelecaoClick(ui::Component*) {
  InverteMarcas(*Q_Fichas(), "SELECIONADO", "CODIGO_FICHA_TECNICA", *ProgressBarSelecao);
}

void TF_FichaTecnicaManutencao::ValidaDestinoSemCiclo() {
  // A material has no components of its own, so it can close no circle.
  if (!Componente()) return;
  const double destino = edtMaterialDestino->Value();
  data::Query& q = *Q_Fichas();
  // The ticked sheets are gathered first, and the set holds a sheet listed twice only once, so
  // each is checked a single time. If sheet 7 is ticked and the destination 12 uses 7 somewhere
  // below it, writing 12 into 7 would make 7 contain itself, and the confirm is refused.
  std::set<double> marcadas;
  for (q.First(); !q.Eof(); q.Next())
    if (q.FieldByName("SELECIONADO").AsInteger() == 1)
      marcadas.insert(q.FieldByName("ID_FICHA_TECNICA").AsFloat());
  for (double ficha : marcadas)
    if (fichatecnica::ComponenteAlcancaFicha(destino, ficha))
      cadastro::Recusa("Componente inválido! O componente não poder ser igual à Ficha Técnica !",
                       edtMaterialDestino);
}

void TF_FichaTecnicaManutencao::Substitui() {
  data::Query& q = *Q_Fichas();
  data::Database& db = *q.GetDatabase();
  // A transaction already open on the database is joined, not nested, so the commit or rollback
  // below also ends the work it held before.
  if (!db.InTransaction()) db.StartTransaction();
  try {
    const auto executa = cadastro::Consulta("executa");
    executa->SQL().SetText(kExecutaFicha);
    ProgressBarSelecao->Min = 0;
    // Positions count from 0, so five rows run from 0 to 4 and the last row fills the bar.
    ProgressBarSelecao->Max = q.RecordCount() - 1;
    int indice = 0;
    for (q.First(); !q.Eof(); q.Next()) {
      ProgressBarSelecao->SetPosition(indice++);
      // Tested after the bar has moved, so unticked rows count as progress too.
      if (q.FieldByName("SELECIONADO").AsInteger() != 1) continue;
      executa->ParamByName("ATUALIZAR_COMPONENTE").SetAsInteger(Componente() ? 1 : 0);
      executa->ParamByName("CODIGO_DESTINO").SetAsFloat(edtMaterialDestino->Value());
      executa->ParamByName("CODIGO_ORIGEM").SetAsFloat(edtMaterialOrigem->Value());
      executa->ParamByName("ID_FICHA_TECNICA").SetValue(q.FieldByName("ID_FICHA_TECNICA").Value());
      executa->ExecSQL();
    }
    db.Commit();
  } catch (const core::EAbort&) {
    // An abort is undone and passed on without a message; this handler stands first so that it is
    // not shown as an error by the next one.
    if (db.InTransaction()) db.Rollback();
    throw;
  } catch (const std::exception& e) {
    // Rolled back before the message, so the changed rows do not stay locked while the box waits
    // for an answer.
    if (db.InTransaction()) db.Rollback();
    ui::MessageDlg(std::string("Erro:") + e.what(), ui::MsgType::Error, ui::mbOK);
    throw core::EAbort();
  }
  // After the commit the changed sheets no longer use the origin, so the new search drops them
  // from the list and clears the ticks.
  btnLocalizarClick(Button1);
}

void TF_FichaTecnicaManutencao::Button1Click(ui::Component*) {
  if (ui::MessageDlg("Deseja Alterar os Registros Selecionados?", ui::MsgType::Confirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  // Tested before the empty destination, so two empty fields get the message about equal codes.
  if (edtMaterialDestino->Value() == edtMaterialOrigem->Value())
    cadastro::Recusa("Atenção! O Destino esta Igual a Origem.", ui::MsgType::Warning);
  if (edtMaterialDestino->Value() == 0)
    cadastro::Recusa("Atenção! É Necessário Informar um Destino.", ui::MsgType::Warning);
  // Active is asked first because the query stays closed until a first search.
  if (!Q_Fichas()->Active() || Q_Fichas()->IsEmpty())
    cadastro::Recusa("É Necessário Selecionar um Registro!", ui::MsgType::Warning);
  // Has to come before Substitui: it raises on a circle while nothing has been written yet.
  ValidaDestinoSemCiclo();
  Substitui();
}
