// The receiving, dispatch and production-movement rules of the product
// detail form: which receiving and dispatch forms, palletization and label
// flags a product may have for its classification and the way production
// moves it. The fixed effects of each case are the rows of
// RegrasMovimentacao; what depends on the current choices is in the named
// rules below. The page "Movimentação" follows these rules alone; the
// production-movement box and the movement form sit on the general panel,
// which the approval lock and the rights also set.
#include <string>

#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Dialogs.h"
#include "products/RegrasMovimentacao.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

namespace {

using R = TRegraMovimentacao;
using C = TCasoMovimentacao;

// Receiving items: 0 "EP", 1 "EL", 2 "SE", 3 "EI", 4 "BA".
// Dispatch items: 0 "EL", 1 "EP", 2 "E2", 3 "CB", 4 "MA", 5 "CI", 6 "BA".
constexpr int kRecebimentoPallet = 0, kRecebimentoLote = 1, kRecebimentoSemEtiqueta = 2;
// These numbers are positions in the option lists built in CriaMovimentacao, and the item lists in
// kEfeitos use the same positions. Inserting or reordering an option there shifts what each number
// means, so the three places must change together.
constexpr int kSaidaLote = 0, kSaidaPallet = 1, kSaidaCodigoBarras = 3, kSaidaManual = 4;
// Position of "L", "Agrupar por Lote", in the movement-form group. CasoMovimentacao and the
// palletization rules both rely on it.
constexpr int kFormaLote = 2;

// Field names of the three check boxes of the receiving rules. The "Simples" rows of the change
// rule set all of them to 0.
const char* const kTresMarcas[] = {"IMPRIMIR_ETIQUETA_PRODUTO", "PALETIZACAO_OBRIGATORIA",
                                   "UTILIZA_ATUALIZACAO_ETQ_RECP"};

// One row for each combination of rule, classification and case: 2 x 2 x 4 = 16 rows, and
// EfeitoMovimentacao expects to find every one. An effect left out of a row keeps its default: no
// value written, no item closed. A combination with nothing to do, such as "CCO" with "Nenhum",
// still needs its row, because a missing one is an error and not an empty effect.
const std::vector<TEfeitoMovimentacao> kEfeitos = {
    // The change rule: not "CCO" never receives or dispatches by scale.
    {.regra = R::Alteracao, .cco = false, .caso = C::CodigoBarras, .recebimento = "EI", .saida = "CI",
     .gruposBloqueados = true, .itensRecebimento = {4}, .itensSaida = {6}},
    {.regra = R::Alteracao, .cco = false, .caso = C::Lote, .recebimento = "EP", .saida = "EP",
     .zerados = {"UTILIZA_ATUALIZACAO_ETQ_RECP"}, .itensRecebimento = {3, 4}, .itensSaida = {5, 6},
     .completar = TCaixaCompletar::Bloqueada},
    {.regra = R::Alteracao, .cco = false, .caso = C::Simples, .recebimento = "SE", .saida = "MA",
     .zerados = {kTresMarcas[0], kTresMarcas[1], kTresMarcas[2]}, .tudoBloqueado = true,
     .itensRecebimento = {4}, .itensSaida = {6}},
    {.regra = R::Alteracao, .cco = false, .caso = C::Nenhum, .itensRecebimento = {4}, .itensSaida = {6},
     .complementar = TRegraComplementar::SemEtiqueta},
    // "CCO" (tendal) is weighed on the scale.
    {.regra = R::Alteracao, .cco = true, .caso = C::CodigoBarras, .recebimento = "BA", .saida = "BA",
     .gruposBloqueados = true, .completar = TCaixaCompletar::DesmarcadaBloqueada},
    {.regra = R::Alteracao, .cco = true, .caso = C::Lote, .recebimento = "EP", .saida = "EP",
     .zerados = {"UTILIZA_ATUALIZACAO_ETQ_RECP"}, .itensRecebimento = {3, 4}, .itensSaida = {5, 6},
     .completar = TCaixaCompletar::Bloqueada},
    {.regra = R::Alteracao, .cco = true, .caso = C::Simples, .recebimento = "BA", .saida = "BA",
     .zerados = {kTresMarcas[0], kTresMarcas[1], kTresMarcas[2]}, .tudoBloqueado = true},
    {.regra = R::Alteracao, .cco = true, .caso = C::Nenhum},
    // The show rule: the same locks, nothing written.
    {.regra = R::Exibicao, .cco = false, .caso = C::CodigoBarras, .gruposBloqueados = true,
     .itensRecebimento = {4}, .itensSaida = {6}},
    {.regra = R::Exibicao, .cco = false, .caso = C::Lote, .itensRecebimento = {3, 4}, .itensSaida = {5, 6},
     .completar = TCaixaCompletar::DesmarcadaBloqueada, .complementar = TRegraComplementar::LotePorIndices},
    {.regra = R::Exibicao, .cco = false, .caso = C::Simples, .tudoBloqueado = true, .itensRecebimento = {4},
     .itensSaida = {6}},
    {.regra = R::Exibicao, .cco = false, .caso = C::Nenhum, .itensRecebimento = {4}, .itensSaida = {6},
     .complementar = TRegraComplementar::SemEtiqueta},
    {.regra = R::Exibicao, .cco = true, .caso = C::CodigoBarras, .gruposBloqueados = true,
     .completar = TCaixaCompletar::DesmarcadaBloqueada},
    {.regra = R::Exibicao, .cco = true, .caso = C::Lote, .itensRecebimento = {3, 4}, .itensSaida = {5, 6},
     .completar = TCaixaCompletar::Bloqueada},
    {.regra = R::Exibicao, .cco = true, .caso = C::Simples, .tudoBloqueado = true},
    {.regra = R::Exibicao, .cco = true, .caso = C::Nenhum},
};

//! Marks the form as applying a rule for as long as the rule runs.
class TAplicandoRegras {
 public:
  // The old value is kept before the mark is raised; members are initialised in the order they are
  // declared, and the body runs after them.
  explicit TAplicandoRegras(bool& marca) : marca_(marca), antes_(marca) { marca_ = true; }
  // Restores the earlier value instead of writing false. If one rule starts while another is
  // running, the end of the inner one leaves the mark up for the outer one, whose handlers must
  // stay silent until it finishes too.
  ~TAplicandoRegras() { marca_ = antes_; }
  TAplicandoRegras(const TAplicandoRegras&) = delete;
  TAplicandoRegras& operator=(const TAplicandoRegras&) = delete;

 private:
  bool& marca_;
  bool antes_;
};

bool EditandoLinha(const data::DataSet& p) { return p.Editing(); }

}  // namespace

// Turns the production movement and the position of the movement form into one of four cases. "M"
// is "Simples" whatever the form says, and only "A" looks at the position: 0 gives "CodigoBarras",
// 1 "Simples" and 2 "Lote". "A" with no form chosen yet (-1) falls to "Nenhum", as does an empty
// movement.
TCasoMovimentacao CasoMovimentacao(const std::string& movimentacao, int indiceForma) {
  if (movimentacao == "M") return C::Simples;
  if (movimentacao != "A") return C::Nenhum;
  switch (indiceForma) {
    case 0:
      return C::CodigoBarras;
    case 1:
      return C::Simples;
    case kFormaLote:
      return C::Lote;
    default:
      return C::Nenhum;
  }
}

// The vector is filled while the program starts, so it must not be read from the static
// initialisers of another source file, which may run before it is built.
const std::vector<TEfeitoMovimentacao>& EfeitosMovimentacao() { return kEfeitos; }

// A linear search is enough for so short a table. The result refers to the table's own row, which
// lives as long as the program, so callers may hold it without copying.
const TEfeitoMovimentacao& EfeitoMovimentacao(TRegraMovimentacao regra, bool cco, TCasoMovimentacao caso) {
  for (const TEfeitoMovimentacao& e : kEfeitos)
    if (e.regra == regra && e.cco == cco && e.caso == caso) return e;
  // Reached only if a row is missing from the table. Failing here is better than going on with no
  // effect, which would leave every control open as HabilitaTudo set it.
  throw core::Exception("No movement rule for this case");
}

// --- Controls -------------------------------------------------------------------------------

namespace {

//! Whether the group changed by a person's choice (not by showing the row nor
//! by a rule); the choice is then written into the field at once, so the
//! rules read it there.
bool EscolhaDaPessoa(ui::DBRadioGroup* grupo) {
  if (!grupo->DataLink().Modified()) return false;
  grupo->DataLink().UpdateRecord();
  return true;
}

}  // namespace

void TF_ProdutosDetalhe::CriaMovimentacao() {
  // This one is kept in a member because the rules enable and disable it later.
  DBLookupComboBoxmoviment = ListaDoProduto("DBLookupComboBoxmoviment", "MOVIMENTACAO_PRODUCAO", pnlFichaTecnicaGeral,
                                   Movimentacao.Source, "MOVIMENTACAO_PRODUCAO", "DESCRICAO");
  // The rule runs when the list closes, not on each change of the value, so moving through the
  // open list does not run the stock check or rewrite the forms at every step.
  DBLookupComboBoxmoviment->OnCloseUp = [this](ui::Component* s) { DBLookupComboBoxmovimentCloseUp(s); };
  grbMovimentacaoProduto =
      OpcoesDoProduto("grbMovimentacaoProduto", "Movimentação Produto", "FORMA_MOVIMENTACAO", pnlFichaTecnicaGeral,
            {{"C", "Com Código de Barras"}, {"S", "Sem Código de Barras"}, {"L", "Agrupar por Lote"}});
  // EscolhaDaPessoa must be asked first: besides filtering, it puts the choice into the field, and
  // the rule may then write other fields of the same row.
  grbMovimentacaoProduto->OnChange = [this](ui::Component*) {
    if (EscolhaDaPessoa(grbMovimentacaoProduto)) AplicaRegrasMovimentacao();
  };

  auto* entrada = ui::New<ui::GroupBox>(this, "gbRegrasEntrada");
  entrada->SetParent(tabMovimentacao);
  entrada->SetCaption("Regras de Entrada");
  // The order of the pairs is fixed by the kRecebimento constants and by the item lists of
  // kEfeitos; a new option belongs at the end.
  rgFormaRecebimento = OpcoesDoProduto("rgFormaRecebimento", "Forma Recebimento", "FORMA_RECEBIMENTO", entrada,
                             {{"EP", "Etiqueta Pallet"},
                              {"EL", "Etiqueta Lote"},
                              {"SE", "Sem Etiqueta"},
                              {"EI", "Etiqueta Individual (Serial)"},
                              {"BA", "Balança"}});
  rgFormaRecebimento->OnChange = [this](ui::Component* s) {
    if (EscolhaDaPessoa(rgFormaRecebimento)) rgFormaRecebimentoPropertiesChange(s);
  };
  cbPaletizacaoObrigatoria =
      CaixaDoProduto("cbPaletizacaoObrigatoria", "Paletização Obrigatória", "PALETIZACAO_OBRIGATORIA", entrada);
  // Showing a row sets the box too; only a person's click (the box has the
  // focus) runs the rule.
  cbPaletizacaoObrigatoria->OnClick = [this](ui::Component* s) {
    if (cbPaletizacaoObrigatoria->Focused()) cbPaletizacaoObrigatoriaClick(s);
  };
  cbImprimirEtiquetaProduto =
      CaixaDoProduto("cbImprimirEtiquetaProduto", "Imprimir Etiqueta do Produto", "IMPRIMIR_ETIQUETA_PRODUTO", entrada);
  cbCompletarDadosEtqAposRecepcao = CaixaDoProduto("cbCompletarDadosEtqAposRecepcao",
                                          "Completar dados da etiqueta após recepção",
                                          "UTILIZA_ATUALIZACAO_ETQ_RECP", entrada);

  auto* saida = ui::New<ui::GroupBox>(this, "gbRegrasSaida");
  saida->SetParent(tabMovimentacao);
  saida->SetCaption("Regras de Saída");
  // The same holds here for the kSaida constants. Note that "EL" and "EP" stand in the opposite
  // order to the receiving group, so position 0 is the pallet there and the lot here.
  rgFormaExpedicao = OpcoesDoProduto("rgFormaExpedicao", "Forma Expedição", "REGRA_SAIDA", saida,
                           {{"EL", "Etiqueta Lote"},
                            {"EP", "Etiqueta Pallet"},
                            {"E2", "Etiqueta Prefixo2"},
                            {"CB", "Código de Barras"},
                            {"MA", "Manual"},
                            {"CI", "Codigo de Barras Individual (Serial)"},
                            {"BA", "Balança"}});
  rgFormaExpedicao->OnChange = [this](ui::Component* s) {
    if (EscolhaDaPessoa(rgFormaExpedicao)) rgFormaExpedicaoPropertiesChange(s);
  };
  // The bar-code box already exists and is only moved into this group, next to the dispatch form
  // that RegraCombos ties it to.
  comboCodigoBarras->SetParent(saida);
  comboSugestaoManual = ListaDoProduto("comboSugestaoManual", "SUGESTAO_REGRA_SAIDA_MANUAL", saida,
                              SugestaoRegraSaidaManual.Source, "SUGESTAO_REGRA_SAIDA_MANUAL", "DESCRIAO");

  cbTipoPeca = ListaDoProduto("cbTipoPeca", "TIPO_PECA", tabFaturamento, TipoPeca.Source, "TIPO_PECA", "DESCRICAO");
  DBRGTipoClassificacao->OnChange = [this](ui::Component* s) {
    if (EscolhaDaPessoa(DBRGTipoClassificacao)) DBRGTipoClassificacaoPropertiesChange(s);
  };

  // Stored as a hook so the show rule can be run again from outside this method; it reads the
  // current row each time and keeps nothing from the previous one.
  Ganchos.RegrasMovimentacao = [this] { HabilitaRegrasMovimentacao(); };
}

// --- Shared steps ---------------------------------------------------------------------------

namespace {

//! The movement controls of the rules: the two radio groups, the two boxes
//! and the three check boxes.
std::vector<ui::Control*> TodosControles(const TF_ProdutosDetalhe& d) {
  // HabilitaTudo opens this list and the "tudoBloqueado" effect closes it, so a control added to
  // the rules has to be added here, or it would keep its state from the previous product.
  return {d.rgFormaRecebimento,       d.rgFormaExpedicao,          d.comboCodigoBarras,
          d.comboSugestaoManual,      d.cbPaletizacaoObrigatoria,  d.cbImprimirEtiquetaProduto,
          d.cbCompletarDadosEtqAposRecepcao};
}

//! Ticks or unticks a data-aware box: while the row is edited the field
//! takes the value (the box follows it); otherwise only the box shows it.
void Marcar(data::DataSet& p, ui::DBCheckBox* caixa, bool marcada) {
  // Editing decides where the value goes. While a product is merely viewed, the box may show what
  // the rule implies without touching the row; in edit, the same call becomes a change that will
  // be saved with it.
  if (EditandoLinha(p))
    p.FieldByName(caixa->DataField()).SetAsString(marcada ? "1" : "0");
  else
    caixa->SetChecked(marcada);
}

//! Chooses item indice of a data-aware group: while the row is edited the
//! field takes the item's value; otherwise only the group shows it.
void Escolher(data::DataSet& p, ui::DBRadioGroup* grupo, int indice) {
  // The index picks the stored value, so item 4 of the dispatch group writes "MA". It must be a
  // real position of the group: -1, for "nothing chosen", would read outside the list.
  if (EditandoLinha(p))
    p.FieldByName(grupo->DataField()).SetAsString(grupo->Values()[indice]);
  else
    grupo->SetItemIndex(indice);
}

// Both rules start from here because the effects in the table only close things. Without this
// reset, items closed for one case would stay closed in the next: going from "Lote" to
// "CodigoBarras", receiving item 3 has to open again before "EI" can be offered.
void HabilitaTudo(const TF_ProdutosDetalhe& d) {
  for (ui::Control* c : TodosControles(d)) c->SetEnabled(true);
  // Enabling a group does not bring back its single items, which have their own state, so they are
  // opened one by one. The casts give both groups one common type for the list.
  for (ui::RadioGroup* g : {static_cast<ui::RadioGroup*>(d.rgFormaRecebimento), static_cast<ui::RadioGroup*>(d.rgFormaExpedicao)})
    for (int i = 0; i < g->Items().Count(); ++i) g->SetItemEnabled(i, true);
}

}  // namespace

// Applies one row of the table on top of the state left by HabilitaTudo. The order counts: items
// are closed and values written first, then whole controls are locked, and the complementary rules
// come last because they read the chosen items that the earlier steps may have changed.
void TF_ProdutosDetalhe::AplicaEfeito(const TEfeitoMovimentacao& e) {
  data::Query& p = Produto();
  for (int i : e.itensRecebimento) rgFormaRecebimento->SetItemEnabled(i, false);
  for (int i : e.itensSaida) rgFormaExpedicao->SetItemEnabled(i, false);
  if (EditandoLinha(p)) {
    // A null value means that the row leaves the form as the person chose it, which is how the
    // "Nenhum" rows keep the current choice.
    if (e.recebimento != nullptr) p.FieldByName("FORMA_RECEBIMENTO").SetAsString(e.recebimento);
    if (e.saida != nullptr) p.FieldByName("REGRA_SAIDA").SetAsString(e.saida);
    for (const char* campo : e.zerados) p.FieldByName(campo).SetAsInteger(0);
  }
  // Locks the two groups and their combos but leaves the three check boxes to the other effects,
  // unlike "tudoBloqueado", which takes all seven controls.
  if (e.gruposBloqueados)
    for (ui::Control* c : std::initializer_list<ui::Control*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                              comboSugestaoManual})
      c->SetEnabled(false);
  if (e.tudoBloqueado)
    for (ui::Control* c : TodosControles(*this)) c->SetEnabled(false);
  if (e.completar == TCaixaCompletar::DesmarcadaBloqueada) Marcar(p, cbCompletarDadosEtqAposRecepcao, false);
  // "Bloqueada" and "DesmarcadaBloqueada" both end up here; they differ only in whether the line
  // above unticks the box first.
  if (e.completar != TCaixaCompletar::Livre) cbCompletarDadosEtqAposRecepcao->SetEnabled(false);
  // The same rule serves showing and changing. The argument tells it whether it may also alter the
  // values or may just close controls.
  if (e.complementar == TRegraComplementar::SemEtiqueta) RegraSemEtiqueta(e.regra == R::Alteracao);
  if (e.complementar == TRegraComplementar::LotePorIndices) RegraLotePorIndices();
}

void TF_ProdutosDetalhe::RegraSemEtiqueta(bool alteracao) {
  data::Query& p = Produto();
  // Receiving without a label leaves no lot, pallet or serial label to dispatch by, so items 0, 1
  // and 5 close. Item 6 is already closed by the table row, which leaves 2, 3 and 4; a change then
  // moves the choice to 4, "Manual", so that it cannot rest on a closed item.
  if (rgFormaRecebimento->ItemIndex() == kRecebimentoSemEtiqueta) {
    for (int i : {0, 1, 5}) rgFormaExpedicao->SetItemEnabled(i, false);
    for (ui::DBCheckBox* c : {cbPaletizacaoObrigatoria, cbCompletarDadosEtqAposRecepcao}) {
      if (alteracao) Marcar(p, c, false);
      c->SetEnabled(false);
    }
    if (alteracao) Escolher(p, rgFormaExpedicao, kSaidaManual);
  } else if (cbPaletizacaoObrigatoria->Checked() && grbMovimentacaoProduto->ItemIndex() == kFormaLote) {
    rgFormaRecebimento->SetItemEnabled(kRecebimentoSemEtiqueta, false);
    if (alteracao) Escolher(p, rgFormaRecebimento, kRecebimentoPallet);
  }
}

void TF_ProdutosDetalhe::RegraLotePorIndices() {
  data::Query& p = Produto();
  // The branches below go by positions, and lot and pallet swap places between the groups: "EL"
  // received and "EL" dispatched is 1 and 0, while "EL" received and "EP" dispatched is 1 and 1.
  const int recebimento = rgFormaRecebimento->ItemIndex();
  const int saida = rgFormaExpedicao->ItemIndex();
  // Sets the value before locking the box, so that the locked box shows what the rule demands and
  // not what was there before.
  auto fecha = [&](ui::DBCheckBox* c, bool marcada) {
    Marcar(p, c, marcada);
    c->SetEnabled(false);
  };
  if (recebimento == kRecebimentoLote && saida == kSaidaLote) {
    cbPaletizacaoObrigatoria->SetEnabled(true);
    fecha(cbImprimirEtiquetaProduto, false);
    fecha(cbCompletarDadosEtqAposRecepcao, false);
  } else if (recebimento == kRecebimentoLote && saida == kSaidaPallet) {
    // Dispatching by pallet label requires the product to be on a pallet, even if it came in by
    // lot, so palletization is forced on and not just offered.
    fecha(cbPaletizacaoObrigatoria, true);
    fecha(cbImprimirEtiquetaProduto, false);
    fecha(cbCompletarDadosEtqAposRecepcao, false);
  } else if (recebimento == kRecebimentoPallet) {
    // Receiving by pallet decides the boxes alone; the dispatch form makes no difference in this
    // branch.
    fecha(cbImprimirEtiquetaProduto, false);
    fecha(cbPaletizacaoObrigatoria, true);
    fecha(cbCompletarDadosEtqAposRecepcao, false);
  } else if (recebimento == kRecebimentoLote) {
    // Comes after the two lot branches on purpose: it must catch only the remaining dispatch
    // forms, for which palletization and printing stay a free choice. Placed earlier it would
    // swallow both of them.
    cbPaletizacaoObrigatoria->SetEnabled(true);
    cbImprimirEtiquetaProduto->SetEnabled(true);
  } else if (recebimento == kRecebimentoSemEtiqueta) {
    fecha(cbPaletizacaoObrigatoria, false);
    fecha(cbImprimirEtiquetaProduto, false);
  }
}

void TF_ProdutosDetalhe::RegraCombos() {
  // Must run after the effects, since it takes over the lock of the dispatch group: with the group
  // closed both combos close. With it open, item 3 opens the bar-code box, item 4 the manual
  // suggestion, and any other item neither.
  const bool saidaHabilitada = rgFormaExpedicao->Enabled();
  comboCodigoBarras->SetEnabled(saidaHabilitada && rgFormaExpedicao->ItemIndex() == kSaidaCodigoBarras);
  comboSugestaoManual->SetEnabled(saidaHabilitada && rgFormaExpedicao->ItemIndex() == kSaidaManual);
}

void TF_ProdutosDetalhe::RegraPaletizacao() {
  // A pallet label presupposes a pallet, so the box is forced on and locked. The callers run this
  // as their last step because HabilitaTudo and the receiving handler may have opened the box
  // again just before.
  if (rgFormaRecebimento->ItemIndex() != kRecebimentoPallet) return;
  Marcar(Produto(), cbPaletizacaoObrigatoria, true);
  cbPaletizacaoObrigatoria->SetEnabled(false);
}

namespace {

// Reads the field and not the radio group, so a choice has to be written to the row before the
// rules are run.
bool Tendal(const data::DataSet& p) { return p.FieldByName("TIPO_CLASSIFICACAO").AsString() == "CCO"; }

}  // namespace

// --- The two rules ------------------------------------------------------------------------------

void TF_ProdutosDetalhe::AplicaRegrasMovimentacao() {
  // The rule writes the very fields whose controls have handlers. While the mark is up those
  // handlers return at once, so the rule does not start itself over or have its values replaced
  // halfway.
  TAplicandoRegras aplicando(aplicandoRegras_);
  data::Query& p = Produto();
  HabilitaTudo(*this);
  const TCasoMovimentacao caso =
      CasoMovimentacao(p.FieldByName("MOVIMENTACAO_PRODUCAO").AsString(), grbMovimentacaoProduto->ItemIndex());
  // For a product that is not "CCO", in edit, with "A" and "Agrupar por Lote", the case is "Lote":
  // both forms become "EP", the completion flag becomes 0 and its box is locked, and receiving
  // items 3 and 4 and dispatch items 5 and 6 close. RegraCombos then closes both combos, and
  // RegraPaletizacao ticks and locks palletization.
  AplicaEfeito(EfeitoMovimentacao(R::Alteracao, Tendal(p), caso));
  RegraCombos();
  RegraPaletizacao();
}

void TF_ProdutosDetalhe::HabilitaRegrasMovimentacao() {
  TAplicandoRegras aplicando(aplicandoRegras_);
  data::Query& p = Produto();
  // Where editing is not permitted these two controls are left exactly as they were set, and the
  // query is not made.
  if (EdicaoPermitida()) {
    // Looks for one label of the product that is neither dispatched nor cancelled. While such a
    // label exists the way the product is moved must stay as it is, because the labels in stock
    // were made under it.
    const bool etiquetaAtiva = !ValorDaConsulta(
                                    "SELECT 1 FROM KAVRO.V_POSICAO_ETIQUETA WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL "
                                    "AND EXPEDIDO = 0 AND CANCELADO = 0 AND ROWNUM = 1",
                                    {{"SEQUENCIAL", p.FieldByName("SEQUENCIAL_PRODUTO").Value()}})
                                    .IsClear();
    DBLookupComboBoxmoviment->SetEnabled(!etiquetaAtiva);
    grbMovimentacaoProduto->SetEnabled(!etiquetaAtiva);
  }
  HabilitaTudo(*this);
  // Done before the effect is applied because RegraSemEtiqueta tests the palletization box: a
  // pallet product has to show as ticked by then, or the item "Sem Etiqueta" would stay open.
  if (rgFormaRecebimento->ItemIndex() == kRecebimentoPallet) Marcar(p, cbPaletizacaoObrigatoria, true);
  const TCasoMovimentacao caso =
      CasoMovimentacao(p.FieldByName("MOVIMENTACAO_PRODUCAO").AsString(), grbMovimentacaoProduto->ItemIndex());
  AplicaEfeito(EfeitoMovimentacao(R::Exibicao, Tendal(p), caso));
  RegraCombos();
  RegraPaletizacao();
}

// --- Handlers of the controls -------------------------------------------------------------------

void TF_ProdutosDetalhe::rgFormaRecebimentoPropertiesChange(ui::Component*) {
  // Besides the mark, the event set in CriaMovimentacao filters out changes that no person made,
  // so this runs for a real choice that is already in the field.
  if (aplicandoRegras_) return;
  TAplicandoRegras aplicando(aplicandoRegras_);
  data::Query& p = Produto();
  const int recebimento = rgFormaRecebimento->ItemIndex();
  // Both positions are taken before anything is changed, so the branch is picked by the person's
  // choice together with the dispatch form that stood at that moment.
  const int saida = rgFormaExpedicao->ItemIndex();
  auto fecha = [&](ui::DBCheckBox* c, bool marcada) {
    Marcar(p, c, marcada);
    c->SetEnabled(false);
  };
  if (recebimento == kRecebimentoSemEtiqueta) {
    // The same three dispatch items close as in RegraSemEtiqueta, but here the values are changed
    // as well, since a choice has just been made.
    for (int i : {0, 1, 5}) rgFormaExpedicao->SetItemEnabled(i, false);
    fecha(cbPaletizacaoObrigatoria, false);
    fecha(cbImprimirEtiquetaProduto, false);
    Escolher(p, rgFormaExpedicao, kSaidaManual);
  } else if (recebimento == kRecebimentoLote && (saida == kSaidaLote || saida == kSaidaPallet)) {
    // Lot received, and lot or pallet dispatched: serial and scale dispatch close. Palletization
    // stays a choice when the lot goes out as a lot, and is forced on when it goes out by pallet.
    for (int i : {5, 6}) rgFormaExpedicao->SetItemEnabled(i, false);
    if (saida == kSaidaLote)
      cbPaletizacaoObrigatoria->SetEnabled(true);
    else
      fecha(cbPaletizacaoObrigatoria, true);
    fecha(cbImprimirEtiquetaProduto, false);
    fecha(cbCompletarDadosEtqAposRecepcao, false);
  } else {
    // Undoes what "Sem Etiqueta" closed. Leaving that choice for "Etiqueta Lote" also comes
    // through here, because the dispatch form was set to "Manual" and so matches neither lot nor
    // pallet.
    rgFormaExpedicao->SetItemEnabled(0, true);
    rgFormaExpedicao->SetItemEnabled(1, true);
    rgFormaExpedicao->SetItemEnabled(5, false);
    cbPaletizacaoObrigatoria->SetEnabled(true);
    cbImprimirEtiquetaProduto->SetEnabled(true);
  }
  // Has the last word: the branch above may just have opened the palletization box, and with
  // "Etiqueta Pallet" received it must be ticked and closed again.
  RegraPaletizacao();
}

void TF_ProdutosDetalhe::rgFormaExpedicaoPropertiesChange(ui::Component*) {
  if (aplicandoRegras_) return;
  TAplicandoRegras aplicando(aplicandoRegras_);
  data::Query& p = Produto();
  // With palletization ticked and the product grouped by lot, receiving is brought back to the
  // pallet label whatever dispatch form was picked, and the item without label closes.
  if (cbPaletizacaoObrigatoria->Checked() && grbMovimentacaoProduto->ItemIndex() == kFormaLote) {
    rgFormaRecebimento->SetItemEnabled(kRecebimentoSemEtiqueta, false);
    Escolher(p, rgFormaRecebimento, kRecebimentoPallet);
  } else {
    rgFormaRecebimento->SetItemEnabled(kRecebimentoSemEtiqueta, true);
  }
  // Opens the combo that belongs to the new dispatch form and closes the other one.
  RegraCombos();
  // Tested after the step above, which may have moved receiving to the pallet. In edit, a
  // palletized product grouped by lot and received as "EL" that is switched to dispatch "EL"
  // becomes "EP" there, and so meets this condition within the same call.
  if (rgFormaRecebimento->ItemIndex() == kRecebimentoPallet && rgFormaExpedicao->ItemIndex() == kSaidaLote) {
    for (int i : {5, 6}) rgFormaExpedicao->SetItemEnabled(i, false);
    Marcar(p, cbPaletizacaoObrigatoria, true);
    cbPaletizacaoObrigatoria->SetEnabled(false);
    for (ui::DBCheckBox* c : {cbImprimirEtiquetaProduto, cbCompletarDadosEtqAposRecepcao}) {
      Marcar(p, c, false);
      c->SetEnabled(false);
    }
  }
}

void TF_ProdutosDetalhe::cbPaletizacaoObrigatoriaClick(ui::Component*) {
  // Palletization restricts receiving only for products grouped by lot; for the other movement
  // forms the click changes the box and nothing else.
  if (aplicandoRegras_ || grbMovimentacaoProduto->ItemIndex() != kFormaLote) return;
  TAplicandoRegras aplicando(aplicandoRegras_);
  if (cbPaletizacaoObrigatoria->Checked()) {
    rgFormaRecebimento->SetItemEnabled(kRecebimentoSemEtiqueta, false);
    // The form is written only if it differs, so a product already received by pallet is not
    // marked as changed.
    if (rgFormaRecebimento->ItemIndex() != kRecebimentoPallet)
      Escolher(Produto(), rgFormaRecebimento, kRecebimentoPallet);
  } else {
    // Unticking merely gives the item back as an option. The receiving form stays where it is, as
    // there is no earlier choice kept to return to.
    rgFormaRecebimento->SetItemEnabled(kRecebimentoSemEtiqueta, true);
  }
}

// The stock check comes before the change rule: a refused "Manual" must not
// leave the receiving and dispatch forms that the rule writes for it.
void TF_ProdutosDetalhe::DBLookupComboBoxmovimentCloseUp(ui::Component*) {
  data::Query& p = Produto();
  // Closing the list of a product that is only being viewed changes nothing, so neither the stock
  // check nor the rule has a reason to run.
  if (!EditandoLinha(p)) return;
  double almoxarifado = 0;
  // The stock is checked only for a move to "Manual"; the short-circuit spares the check for every
  // other movement. The second argument brings back the warehouse that the message names.
  if (p.FieldByName("MOVIMENTACAO_PRODUCAO").AsString() == "M" && validarEstoqueProduto(p, almoxarifado)) {
    // The field is put back before the refusal is announced, so the row no longer holds "M" by the
    // time the person reads the message.
    p.FieldByName("MOVIMENTACAO_PRODUCAO").SetAsString("A");
    cadastro::Recusa(
        "Não foi possível alterar o tipo de movimentação da produção para \"Manual\" pois existem etiquetas "
        "ativas "
        "no estoque(Almoxarifado " +
            core::FloatToStr(almoxarifado) +
            "). Efetue um inventário para que as etiquetas sejam canceladas e então proceda com a alteração!",
        ui::MsgType::Error);
  }
  AplicaRegrasMovimentacao();
  controlaFormaMovimentacao();
}

void TF_ProdutosDetalhe::controlaFormaMovimentacao() {
  grbMovimentacaoProduto->SetEnabled(Produto().FieldByName("MOVIMENTACAO_PRODUCAO").AsString() == "A");
}

void TF_ProdutosDetalhe::DBRGTipoClassificacaoPropertiesChange(ui::Component*) {
  data::Query& p = Produto();
  // The piece type applies only to the first classification. For the others it is closed and also
  // emptied, so that a value chosen earlier is not saved with a classification that has no use for
  // it.
  if (DBRGTipoClassificacao->ItemIndex() != 0) {
    cbTipoPeca->SetEnabled(false);
    if (EditandoLinha(p)) p.FieldByName("TIPO_PECA").Clear();
    return;
  }
  // The piece type sits on a fiscal page: the rule opens it only where the
  // approval lock and the fiscal right do.
  cbTipoPeca->SetEnabled(registro_.vPermissaoProdutoFISCAL && vSituacaoAprovacao != "P");
  // From here on the dispatch and receiving forms are concerned, and they are fixed by the
  // classification only under automatic movement. With another movement they keep their values and
  // their locks.
  if (p.FieldByName("MOVIMENTACAO_PRODUCAO").AsString() != "A") return;
  for (ui::Control* c : std::initializer_list<ui::Control*>{rgFormaRecebimento, rgFormaExpedicao, comboCodigoBarras,
                                                            comboSugestaoManual})
    c->SetEnabled(false);
  // The locks above apply on screen in any state, but the scale, "BA", is stored for both forms
  // only in a row that is being edited.
  if (EditandoLinha(p)) {
    p.FieldByName("FORMA_RECEBIMENTO").SetAsString("BA");
    p.FieldByName("REGRA_SAIDA").SetAsString("BA");
  }
}
