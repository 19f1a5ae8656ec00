/*
 * Builds and drives the item fields shared by three variants of the receiving-order item entry,
 * bound to the item dataset behind ds. A lookup button writes the chosen code into the item and
 * then runs the matching exit check, which finds the code again in the database and fills in the
 * descriptive fields. The destination's stock type decides whether a production order and a
 * programmed quantity can be entered, and the entry form decides category, hook and palletizing.
 * Company, parameters and header type come from the open detail form, so F_OrdemRecebimentoDetalhe
 * must be set before a lookup, an exit check that queries or RegraAlmoxarifadoPadrao runs.
 */
#include "receiving/U_OrdemRecebimentoCamposItem.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/ui/Keys.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRegras.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

namespace recebimento {

namespace {

// The requires test is settled per control type, so one helper serves both data-bound controls and
// plain ones such as SpeedButton, for which the binding block is not compiled. Without ds the
// control stays unbound; a caller that passes ds must pass campo as well, because a null pointer
// cannot become a field name.
template <class T>
T* Cria(ui::Component* owner, const char* nome, ui::Control* parent, data::DataSource* ds = nullptr,
        const char* campo = nullptr) {
  T* c = ui::New<T>(owner, nome);
  c->SetParent(parent);
  if constexpr (requires { c->SetDataField(std::string()); }) {
    if (ds != nullptr) {
      c->SetDataSource(ds);
      c->SetDataField(campo);
    }
  }
  return c;
}

// Ticked is stored as 1 and unticked as 0. The click handlers and HabilitaOrdemProducao compare
// the same fields with 1 and write 0, so these two values must stay in step with them.
ui::DBCheckBox* Marca(ui::Component* owner, const char* nome, ui::Control* parent, data::DataSource* ds,
                      const char* campo, const char* legenda) {
  auto* c = Cria<ui::DBCheckBox>(owner, nome, parent, ds, campo);
  c->SetCaption(legenda);
  c->SetValueChecked("1");
  c->SetValueUnchecked("0");
  return c;
}

//! The header: the list's MainTable, as the open detail form has it.
data::Query& Cabecalho() { return *F_OrdemRecebimentoDetalhe->Lista().cabecalho; }

// Trimmed so that the comparisons with a single letter also hold when the column comes back padded
// with blanks.
std::string TipoCabecalho() { return core::Trim(Cabecalho().FieldByName("TIPO_RECEPCAO").AsString()); }

// Sets the state and the matching colour together. Code that calls SetEnabled on an edit directly
// has to set the colour itself, as AjustaFormaEntrada does for the hook quantity.
void Habilita(ui::Control* c, bool flag) {
  c->SetEnabled(flag);
  c->SetColor(CorEdicao(flag));
}

}  // namespace

// The controls are created under owner and the handlers capture this, so this object must live as
// long as the controls can raise events. The variant is fixed here and steers captions, which
// controls exist, the destination source and the rules for category and hook.
TCamposItem::TCamposItem(ui::Component* owner, ui::Control* p, data::DataSource* ds, TVarianteItem variante)
    : ds_(ds), variante_(variante) {
  rgFormaEntrada = Cria<ui::DBRadioGroup>(owner, "rgFormaEntrada", p, ds, "FORMA_ENTRADA");
  rgFormaEntrada->SetCaption("Forma Entrada");
  rgFormaEntrada->Columns = 3;
  rgFormaEntrada->SetTabStop(false);
  for (const char* item : {"Leitor", "Balança", "Manual"}) rgFormaEntrada->Items().Add(item);
  core::StringList valores;
  for (const char* v : {"L", "B", "M"}) valores.Add(v);
  // Values pair with captions by position: the second caption, Balança, stores B in FORMA_ENTRADA.
  // Adding or reordering one list without the other would store the wrong letter.
  rgFormaEntrada->SetValues(valores);

  DBEdt_Almoxarifado = Cria<ui::DBEdit>(owner, "DBEdt_Almoxarifado", p, ds, "CODIGO_ALMOXARIFADO");
  Btn_Almoxarifado = Cria<ui::SpeedButton>(owner, "Btn_Almoxarifado", p);
  DBText_NomeAlmoxarifado = Cria<ui::DBText>(owner, "DBText_NomeAlmoxarifado", p, ds, "NOME_ALMOXARIFADO");
  DBEdt_Destino = Cria<ui::DBEdit>(owner, "DBEdt_Destino", p, ds, "CODIGO_DESTINO");
  Btn_Destino = Cria<ui::SpeedButton>(owner, "Btn_Destino", p);
  DBText_Destino = Cria<ui::DBText>(owner, "DBText_Destino", p, ds, "DESCRICAO_DESTINO");
  DBText_Camara = Cria<ui::DBText>(owner, "DBText_Camara", p, ds, "DESCRICAO_CAMARA");
  DBText_Endereco = Cria<ui::DBText>(owner, "DBText_Endereco", p, ds, "DESCRICAO_ENDERECO");
  DBEdt_CategoriaPesagem = Cria<ui::DBEdit>(owner, "DBEdt_CategoriaPesagem", p, ds, "CODIGO_CATEGORIA");
  Btn_CategoriaPesagem = Cria<ui::SpeedButton>(owner, "Btn_CategoriaPesagem", p);
  DBText_Categoria = Cria<ui::DBText>(owner, "DBText_Categoria", p, ds, "DESCRICAO_CATEGORIA");
  DBEdt_OrdemProducao = Cria<ui::DBEdit>(owner, "DBEdt_OrdemProducao", p, ds, "ID_TABELA_PCP");
  Btn_OrdemProducao = Cria<ui::SpeedButton>(owner, "Btn_OrdemProducao", p);
  // The lookup button and the programmed quantity start locked; HabilitaOrdemProducao unlocks the
  // button and the check box once the destination's stock type is known to be 'P'.
  Btn_OrdemProducao->SetEnabled(false);
  DBText_OrdemProducao = Cria<ui::DBText>(owner, "DBText_OrdemProducao", p, ds, "DESCRICAO_TABELA_PCP");
  DBCkBQuantidadeProgramada = Marca(owner, "DBCkBQuantidadeProgramada", p, ds, "PROGRAMA_QUANTIDADE",
                                    "Quantidade Programada");
  DBCkBQuantidadeProgramada->SetEnabled(false);
  DBEdt_QuantidadeProgramada = Cria<ui::DBEdit>(owner, "DBEdt_QuantidadeProgramada", p, ds, "QUANTIDADE_PROGRAMADA");
  DBEdt_QuantidadeProgramada->SetEnabled(false);
  if (variante == TVarianteItem::FormaEntrada)
    DBCkBPaletizar = Marca(owner, "DBCkBPaletizar", p, ds, "PALETIZAR", "Paletizar");
  // DBCkBPaletizar, just above, is created in one variant alone, which is why AjustaFormaEntrada
  // and HabilitaTodos test its pointer before using it.
  DBCkBImprimeEtiqueta = Marca(owner, "DBCkBImprimeEtiqueta", p, ds, "IMPRIMIR_ETIQUETA",
                               variante == TVarianteItem::ItemProgramado ? "Imprimir Etiqueta do Produto"
                                                                         : "Imprime Etiqueta");
  DBCkBGancheira = Marca(owner, "DBCkBGancheira", p, ds, "GANCHEIRA", "Gancheira");
  DBEdt_QuantidadeGancheira = Cria<ui::DBEdit>(owner, "DBEdt_QuantidadeGancheira", p, ds, "QUANTIDADE_GANCHEIRA");

  Btn_Almoxarifado->OnClick = [this](ui::Component* s) { Btn_AlmoxarifadoClick(s); };
  Btn_Destino->OnClick = [this](ui::Component* s) { Btn_DestinoClick(s); };
  Btn_CategoriaPesagem->OnClick = [this](ui::Component* s) { Btn_CategoriaPesagemClick(s); };
  Btn_OrdemProducao->OnClick = [this](ui::Component* s) { Btn_OrdemProducaoClick(s); };
  DBEdt_Almoxarifado->OnExit = [this](ui::Component* s) { DBEdt_AlmoxarifadoExit(s); };
  DBEdt_Destino->OnExit = [this](ui::Component* s) { DBEdt_DestinoExit(s); };
  DBEdt_CategoriaPesagem->OnExit = [this](ui::Component* s) { DBEdt_CategoriaPesagemExit(s); };
  DBEdt_OrdemProducao->OnExit = [this](ui::Component* s) { DBEdt_OrdemProducaoExit(s); };
  DBCkBGancheira->OnClick = [this](ui::Component* s) { DBCkBGancheiraClick(s); };
  DBCkBQuantidadeProgramada->OnClick = [this](ui::Component* s) { DBCkBQuantidadeProgramadaClick(s); };
  struct Par {
    ui::DBEdit* edit;
    ui::SpeedButton* botao;
  };
  std::vector<Par> f3 = {{DBEdt_Almoxarifado, Btn_Almoxarifado},
                         {DBEdt_Destino, Btn_Destino},
                         {DBEdt_CategoriaPesagem, Btn_CategoriaPesagem}};
  // The generation dialog's production-order edit has no F3.
  if (variante != TVarianteItem::GerarItens) f3.push_back({DBEdt_OrdemProducao, Btn_OrdemProducao});
  for (const Par& par : f3) {
    // The button pointer is copied into a local because the handler outlives f3: par refers to an
    // element of a vector that is gone when the constructor ends.
    ui::SpeedButton* botao = par.botao;
    par.edit->OnKeyDown = [botao](ui::Component*, ui::Word& key, ui::ShiftState) {
      // The Enabled test makes F3 follow the button. When RegraAlmoxarifadoPadrao or
      // HabilitaOrdemProducao locks a button, the key cannot open that lookup either.
      if (key == ui::VK_F3 && botao->Enabled()) botao->Click();
    };
  }
}

// Asks the data source each time instead of keeping the dataset, so a source pointed at another
// dataset is followed. A source without a dataset must not reach this, as the pointer is
// dereferenced.
data::DataSet& TCamposItem::Item() const { return *ds_->GetDataSet(); }

// --- Lookups ----------------------------------------------------------------------------------------

void TCamposItem::Btn_AlmoxarifadoClick(ui::Component*) {
  FocaSePossivel(DBEdt_Almoxarifado);
  const core::Variant valor = F_PesquisaGlobal5->Open(
      "SELECT NOME \"Nome\", CODIGO_ALMOXARIFADO \"Código\" FROM KAVRO_MAT.V_ALMOXARIFADO WHERE CODIGO_EMPRESA = " +
          Inteiro(recebimento::EmpresaSelecionada(*F_OrdemRecebimentoDetalhe->Lista().empresas)),
      2, 1, 1, pgWordSearch, "");
  // A clear result means nothing was chosen: the item keeps its code and the exit check does not
  // run. The other lookups follow the same rule.
  if (valor.IsClear()) return;
  Item().FieldByName("CODIGO_ALMOXARIFADO").SetValue(valor);
  // The check is called directly, since focus has not left the edit and its OnExit would not have
  // filled the name yet. An abort raised there passes on through this click.
  DBEdt_AlmoxarifadoExit(DBEdt_Almoxarifado);
}

void TCamposItem::Btn_DestinoClick(ui::Component*) {
  FocaSePossivel(DBEdt_Destino);
  // DBEdt_DestinoExit picks between view and table by the same condition. Change both together, or
  // the list would offer destinations that the check then looks for elsewhere.
  const bool visao = variante_ == TVarianteItem::ItemProgramado && TipoCabecalho() == "I";
  // A header without a type counts as 'C', as the NVL in the exit query does. For 'N' the list
  // holds destinations with ATUALIZA_ESTOQUE = 0; any other type takes each active one where that
  // column is filled.
  const std::string tipo = TipoCabecalho().empty() ? "C" : TipoCabecalho();
  const core::Variant valor = F_PesquisaGlobal5->Open(
      std::string("SELECT DESCRICAO \"Descrição\", CODIGO_DESTINO \"Código\",\n"
                  "       DECODE(TIPO_ESTOQUE, 'P', 'Produção', 'Estoque') \"Tipo     \"\n"
                  "  FROM ") +
          (visao ? "KAVRO_VEN.V_DESTINO_RECEPCAO_PRODUTO" : "KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO") +
          "\n WHERE ATIVO = 1\n   AND " + (tipo == "N" ? "ATUALIZA_ESTOQUE = 0" : "ATUALIZA_ESTOQUE IS NOT NULL"),
      2, 1, 1, pgWordSearch, "");
  if (valor.IsClear()) return;
  Item().FieldByName("CODIGO_DESTINO").SetValue(valor);
  DBEdt_DestinoExit(DBEdt_Destino);
}

void TCamposItem::Btn_CategoriaPesagemClick(ui::Component*) {
  FocaSePossivel(DBEdt_CategoriaPesagem);
  const core::Variant valor = F_PesquisaGlobal5->Open(
      "SELECT CODIGO_CATEGORIA \"Código\", DESCRICAO \"Descrição\" FROM KAVRO_VEN.CATEGORIA_RECEPCAO_PRODUTO", 1, 2, 1,
      pgWordSearch, "");
  if (valor.IsClear()) return;
  Item().FieldByName("CODIGO_CATEGORIA").SetValue(valor);
  DBEdt_CategoriaPesagemExit(DBEdt_CategoriaPesagem);
}

void TCamposItem::Btn_OrdemProducaoClick(ui::Component*) {
  FocaSePossivel(DBEdt_OrdemProducao);
  const core::Variant valor = F_PesquisaGlobal5->Open(
      "SELECT ID_TABELA_PCP \"Número\", DESCRICAO \"Descrição\" FROM KAVRO_PCP.TABELA_PCP\n WHERE CODIGO_EMPRESA = " +
          Inteiro(recebimento::EmpresaSelecionada(*F_OrdemRecebimentoDetalhe->Lista().empresas)) + "\n   AND DATA_ENCERRAMENTO IS NULL",
      1, 2, 3, pgWordSearch, "");
  if (valor.IsClear()) return;
  Item().FieldByName("ID_TABELA_PCP").SetValue(valor);
  DBEdt_OrdemProducaoExit(DBEdt_OrdemProducao);
}

// --- Exit checks -------------------------------------------------------------------------------------

void TCamposItem::DBEdt_AlmoxarifadoExit(ui::Component*) {
  data::DataSet& d = Item();
  if (!d.Editing()) return;
  // Both the text and the field must be empty before the name is just cleared. If one of them
  // still holds something, the lookup below decides.
  if (core::Trim(DBEdt_Almoxarifado->Text()).empty() && d.FieldByName("CODIGO_ALMOXARIFADO").IsNull()) {
    d.FieldByName("NOME_ALMOXARIFADO").Clear();
    return;
  }
  // The code has to exist in the view for the company selected in the list, so a code known only
  // under another company is refused.
  const core::Variant nome = BuscaValor("KAVRO_MAT.V_ALMOXARIFADO", "Nome", "Codigo_Almoxarifado",
                                        "CODIGO_EMPRESA = " + Inteiro(recebimento::EmpresaSelecionada(*F_OrdemRecebimentoDetalhe->Lista().empresas)),
                                        d.FieldByName("CODIGO_ALMOXARIFADO").Value());
  if (nome.IsClear()) {
    Erro("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ");
    d.FieldByName("CODIGO_ALMOXARIFADO").Clear();
    d.FieldByName("NOME_ALMOXARIFADO").Clear();
    // Code and name are cleared before the abort, so the refused code does not stay in the item.
    // The abort also ends a caller such as Btn_AlmoxarifadoClick.
    throw core::EAbort();
  }
  d.FieldByName("NOME_ALMOXARIFADO").SetValue(nome);
}

// Used for an empty code and for a refused one. Clearing TIPO_ESTOQUE matters beyond display:
// DBEdt_DestinoExit reads it at its end, and a blank type locks the production order.
void TCamposItem::LimpaDestino() {
  data::DataSet& d = Item();
  for (const char* c : {"CODIGO_DESTINO", "DESCRICAO_DESTINO", "DESCRICAO_CAMARA", "DESCRICAO_ENDERECO", "TIPO_ESTOQUE"})
    d.FieldByName(c).Clear();
  // The entry mode keeps its chamber-or-address text.
  if (variante_ != TVarianteItem::FormaEntrada) d.FieldByName("DESCRICAO_CAMARA_ENDERECO").Clear();
}

void TCamposItem::DBEdt_DestinoExit(ui::Component*) {
  data::DataSet& d = Item();
  // Outside edit mode nothing is looked up; the production-order controls are just matched to the
  // stock type the row already holds.
  if (!d.Editing()) {
    HabilitaOrdemProducao(d.FieldByName("TIPO_ESTOQUE").AsString() == "P");
    return;
  }
  if (d.FieldByName("CODIGO_DESTINO").IsNull() || core::Trim(d.FieldByName("CODIGO_DESTINO").AsString()).empty()) {
    LimpaDestino();
  } else {
    const bool visao = variante_ == TVarianteItem::ItemProgramado && TipoCabecalho() == "I";
    // The left joins keep a destination that has no chamber or address. The DECODE compares
    // ATUALIZA_ESTOQUE with 0 for type 'N' and with itself otherwise, so a row with the value 1 is
    // refused for 'N' and accepted for 'C', while a null fails in both cases.
    data::Query q("Data_Base");
    q.SQL().SetText(std::string("SELECT D.ID_DESTINO_RECEPCAO_PRODUTO, D.CODIGO_DESTINO, D.DESCRICAO, D.ID_CAMARA,\n"
                                "       CA.DESCRICAO DESCRICAO_CAMARA, D.ID_ENDERECO_ALMOXARIFADO,\n"
                                "       EA.DESCRICAO DESCRICAO_ENDERECO, D.TIPO_ESTOQUE\n"
                                "  FROM ") +
                    (visao ? "KAVRO_VEN.V_DESTINO_RECEPCAO_PRODUTO" : "KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO") +
                    " D\n"
                    "  LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
                    "  LEFT JOIN KAVRO_MAT.ENDERECO_ALMOXARIFADO EA\n"
                    "    ON EA.ID_ENDERECO_ALMOXARIFADO = D.ID_ENDERECO_ALMOXARIFADO\n"
                    " WHERE D.CODIGO_DESTINO = :codigo_destino\n"
                    "   AND D.ATUALIZA_ESTOQUE = DECODE(NVL(:tipo_recepcao, 'C'), 'N', 0, D.ATUALIZA_ESTOQUE)\n"
                    "   AND D.ATIVO = 1");
    q.ParamByName("codigo_destino").SetValue(d.FieldByName("CODIGO_DESTINO").Value());
    q.ParamByName("tipo_recepcao").SetValue(Cabecalho().FieldByName("TIPO_RECEPCAO").Value());
    q.Open();
    if (q.IsEmpty()) {
      Erro("Destino Inválido !");
      LimpaDestino();
      FocaSePossivel(DBEdt_Destino);
      // The destination fields are emptied and focus is requested before the abort, because
      // nothing after this line runs.
      throw core::EAbort();
    }
    d.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(q.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Value());
    d.FieldByName("TIPO_ESTOQUE").SetValue(q.FieldByName("TIPO_ESTOQUE").Value());
    d.FieldByName("DESCRICAO_DESTINO").SetValue(q.FieldByName("DESCRICAO").Value());
    // Only stock type 'E' carries chamber and address. Any other type blanks those texts, so that
    // none remain from the destination chosen before.
    if (q.FieldByName("TIPO_ESTOQUE").AsString() != "E") {
      d.FieldByName("DESCRICAO_CAMARA").Clear();
      d.FieldByName("DESCRICAO_ENDERECO").Clear();
      if (variante_ != TVarianteItem::FormaEntrada) d.FieldByName("DESCRICAO_CAMARA_ENDERECO").Clear();
    } else {
      d.FieldByName("DESCRICAO_CAMARA").SetValue(q.FieldByName("DESCRICAO_CAMARA").Value());
      d.FieldByName("DESCRICAO_ENDERECO").SetValue(q.FieldByName("DESCRICAO_ENDERECO").Value());
      d.FieldByName("DESCRICAO_CAMARA_ENDERECO").SetValue(q.FieldByName("DESCRICAO_ENDERECO").Value());
      // A destination of type 'E' takes no production order. Dropping it here also keeps
      // DESCRICAO_CAMARA_ENDERECO unambiguous, as DBEdt_OrdemProducaoExit writes the order's text
      // into that same field.
      d.FieldByName("ID_TABELA_PCP").Clear();
      d.FieldByName("DESCRICAO_TABELA_PCP").Clear();
    }
    HabilitaOrdemProducao(q.FieldByName("TIPO_ESTOQUE").AsString() == "P");
  }
  // Covers the empty code too: LimpaDestino has cleared the type by then, so the production order
  // is locked.
  HabilitaOrdemProducao(d.FieldByName("TIPO_ESTOQUE").AsString() == "P");
}

// An unknown category gives a notice and returns without an abort, unlike warehouse and
// destination. A caller therefore carries on, and has to look at the field if it needs a category.
void TCamposItem::DBEdt_CategoriaPesagemExit(ui::Component*) {
  data::DataSet& d = Item();
  if (!d.Editing()) return;
  if (core::Trim(DBEdt_CategoriaPesagem->Text()).empty() && d.FieldByName("CODIGO_CATEGORIA").IsNull()) {
    for (const char* c : {"CODIGO_CATEGORIA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "DESCRICAO_CATEGORIA"})
      d.FieldByName(c).Clear();
    return;
  }
  // Reached with text in the edit but no value in the field; there is no code to search for, so
  // the item is left as it is.
  if (d.FieldByName("CODIGO_CATEGORIA").IsNull()) return;
  const core::Variant codigo = d.FieldByName("CODIGO_CATEGORIA").Value();
  // Two searches by the same code fetch the id first and the description after it. A clear id is
  // what marks the code as unknown.
  const core::Variant id =
      BuscaValor("KAVRO_VEN.CATEGORIA_RECEPCAO_PRODUTO", "ID_CATEGORIA_RECEPCAO_PRODUTO", "CODIGO_CATEGORIA", "", codigo);
  if (id.IsClear()) {
    Aviso(variante_ == TVarianteItem::FormaEntrada ? "Categoria não localizada ou não Cadastrado!"
                                                    : "Categoria não localizada ou não Cadastrado. Por favor, verifique!");
    d.FieldByName("CODIGO_CATEGORIA").Clear();
    d.FieldByName("DESCRICAO_CATEGORIA").Clear();
    FocaSePossivel(DBEdt_CategoriaPesagem);
    return;
  }
  d.FieldByName("ID_CATEGORIA_RECEPCAO_PRODUTO").SetValue(id);
  d.FieldByName("DESCRICAO_CATEGORIA")
      .SetValue(BuscaValor("KAVRO_VEN.CATEGORIA_RECEPCAO_PRODUTO", "DESCRICAO", "CODIGO_CATEGORIA", "", codigo));
}

void TCamposItem::DBEdt_OrdemProducaoExit(ui::Component*) {
  data::DataSet& d = Item();
  if (!d.Editing()) return;
  // The chamber-or-address text is cleared with the order because this handler itself puts the
  // order's number there.
  auto limpa = [&d] {
    for (const char* c : {"ID_TABELA_PCP", "DESCRICAO_TABELA_PCP", "DESCRICAO_CAMARA_ENDERECO"}) d.FieldByName(c).Clear();
  };
  if (core::Trim(DBEdt_OrdemProducao->Text()).empty() && d.FieldByName("ID_TABELA_PCP").IsNull()) {
    limpa();
    return;
  }
  if (d.FieldByName("ID_TABELA_PCP").IsNull()) return;
  // The condition accepts open orders alone: one with a closing date comes back clear and is
  // treated like an unknown number.
  const core::Variant descricao = BuscaValor("KAVRO_PCP.TABELA_PCP", "DESCRICAO", "ID_TABELA_PCP",
                                             "DATA_ENCERRAMENTO IS NULL", d.FieldByName("ID_TABELA_PCP").Value());
  if (descricao.IsClear()) {
    Aviso(variante_ == TVarianteItem::FormaEntrada
              ? "Ordem Produção não localizada ou não Cadastrado!"
              : "Ordem Produção não localizada ou não Cadastrado. Por favor, verifique!");
    limpa();
    FocaSePossivel(DBEdt_OrdemProducao);
    return;
  }
  d.FieldByName("DESCRICAO_TABELA_PCP").SetValue(descricao);
  // Order 1234 shows as "OP 1234" in the field that otherwise holds the address of a type 'E'
  // destination.
  d.FieldByName("DESCRICAO_CAMARA_ENDERECO").SetAsString("OP " + d.FieldByName("ID_TABELA_PCP").AsString());
}

// --- Check boxes and enabling ----------------------------------------------------------------------

void TCamposItem::DBCkBGancheiraClick(ui::Component*) {
  HabilitaQuantidadeGancheira(DBCkBGancheira->Checked());
  data::DataSet& d = Item();
  // Acts on the change from ticked to unticked, seen as a box already off while the field still
  // holds 1. The Active test comes before the field is read, and a row not in edit keeps its
  // values.
  if (!DBCkBGancheira->Checked() && d.Active() && d.FieldByName("GANCHEIRA").AsInteger() == 1 &&
      d.Editing()) {
    d.FieldByName("GANCHEIRA").SetAsInteger(0);
    d.FieldByName("QUANTIDADE_GANCHEIRA").Clear();
  }
}

void TCamposItem::DBCkBQuantidadeProgramadaClick(ui::Component*) {
  HabilitaQuantidadeProgramada(DBCkBQuantidadeProgramada->Checked());
  data::DataSet& d = Item();
  // Same pattern as the hook: a box switched off while the field still says 1 sets the field to 0
  // and drops the quantity, so no programmed quantity survives without its flag.
  if (!DBCkBQuantidadeProgramada->Checked() && d.Active() &&
      d.FieldByName("PROGRAMA_QUANTIDADE").AsInteger() == 1 && d.Editing()) {
    d.FieldByName("PROGRAMA_QUANTIDADE").SetAsInteger(0);
    d.FieldByName("QUANTIDADE_PROGRAMADA").Clear();
  }
}

void TCamposItem::HabilitaQuantidadeGancheira(bool flag) { Habilita(DBEdt_QuantidadeGancheira, flag); }

void TCamposItem::HabilitaQuantidadeProgramada(bool flag) { Habilita(DBEdt_QuantidadeProgramada, flag); }

// Called with true for stock type 'P'. The check box must get its state before the test below,
// which reads Enabled to decide whether a programmed quantity has to be withdrawn.
void TCamposItem::HabilitaOrdemProducao(bool flag) {
  Habilita(DBEdt_OrdemProducao, flag);
  Btn_OrdemProducao->SetEnabled(flag);
  DBCkBQuantidadeProgramada->SetEnabled(flag);
  // The colour follows the tick and not flag; whether the edit itself is enabled is left to
  // HabilitaQuantidadeProgramada.
  DBEdt_QuantidadeProgramada->SetColor(CorEdicao(DBCkBQuantidadeProgramada->Checked()));
  data::DataSet& d = Item();
  if (!DBCkBQuantidadeProgramada->Enabled() && d.Active() && d.FieldByName("PROGRAMA_QUANTIDADE").AsInteger() == 1) {
    // DBEdt_DestinoExit also comes here with the row not in edit, so the row is put in edit before
    // the flag is reset. Example: type 'E' with PROGRAMA_QUANTIDADE 1 locks the box, sets the flag
    // to 0 and clears the quantity.
    if (!d.Editing()) d.Edit();
    d.FieldByName("PROGRAMA_QUANTIDADE").SetAsInteger(0);
    d.FieldByName("QUANTIDADE_PROGRAMADA").Clear();
  }
}

// forma takes the letters of the radio group and also 'P', which the group does not offer.
// Controls are adjusted in any state, but field values change only while the row is in edit.
void TCamposItem::AjustaFormaEntrada(const std::string& forma) {
  data::DataSet& d = Item();
  const bool semCategoria = forma == "L" || forma == "M" || forma == "P";
  // 'M' is where the variants differ: the entry mode keeps the category open, the other two lock
  // it. 'L' and 'P' lock it in all three, and 'B' leaves it open in all three.
  const bool entradaSemCategoria = variante_ == TVarianteItem::FormaEntrada ? (forma == "L" || forma == "P")
                                                                            : semCategoria;
  Habilita(DBEdt_CategoriaPesagem, !entradaSemCategoria);
  Btn_CategoriaPesagem->SetEnabled(!entradaSemCategoria);
  // In the entry mode the hook is never enabled by the mode.
  const bool gancheira = variante_ == TVarianteItem::FormaEntrada ? false : !entradaSemCategoria;
  DBCkBGancheira->SetEnabled(gancheira);
  if (!gancheira && DBCkBGancheira->Checked() && d.Editing()) DBCkBGancheira->SetChecked(false);
  DBEdt_QuantidadeGancheira->SetEnabled(gancheira);
  DBEdt_QuantidadeGancheira->SetColor(CorEdicao(DBCkBGancheira->Checked()));
  if (entradaSemCategoria && d.Editing()) {
    // A field that is empty or zero is skipped, so the row is not written to without need. The
    // category's code, id and description go together, since they describe one record.
    if (d.FieldByName("CODIGO_CATEGORIA").AsFloat() > 0) {
      for (const char* c : {"CODIGO_CATEGORIA", "ID_CATEGORIA_RECEPCAO_PRODUTO", "DESCRICAO_CATEGORIA"})
        d.FieldByName(c).Clear();
    }
    if (d.FieldByName("QUANTIDADE_GANCHEIRA").AsFloat() > 0) d.FieldByName("QUANTIDADE_GANCHEIRA").Clear();
  }
  if (DBCkBPaletizar != nullptr) {
    // 'P' locks the box but keeps the stored value, and 'L' leaves both alone. With another form,
    // such as 'B' or 'M', the value goes back to 0 while the box remains enabled.
    DBCkBPaletizar->SetEnabled(forma != "P");
    if (forma != "L" && forma != "P" && d.Editing()) d.FieldByName("PALETIZAR").SetAsInteger(0);
  }
}

// With the company parameter at 1 the warehouse cannot be edited, and the locked button stops F3
// as well. Any other value unlocks both, so a form that locks all fields must do so after this
// call.
void TCamposItem::RegraAlmoxarifadoPadrao() {
  const bool padrao =
      recebimento::ParametroDaEmpresa(*F_OrdemRecebimentoDetalhe->Lista().parametros, "UTILIZA_ALMOX_PADRAO_RECEPCAO") == 1;
  Habilita(DBEdt_Almoxarifado, !padrao);
  Btn_Almoxarifado->SetEnabled(!padrao);
}

// Returns the caption and not the stored letter: index 1 gives "Balança" where the field holds B.
// With nothing selected the index is negative and the result is an empty string.
std::string TCamposItem::LegendaFormaSelecionada() const {
  const int i = rgFormaEntrada->ItemIndex();
  return i < 0 ? std::string() : rgFormaEntrada->Items()[i];
}

// Changes states and colours and no field values, and leaves rgFormaEntrada out. With true it also
// opens what the warehouse, production-order and entry-form rules had locked, so those must run
// again afterwards to hold.
void TCamposItem::HabilitaTodos(bool flag) {
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           DBEdt_Almoxarifado, DBEdt_Destino, DBEdt_CategoriaPesagem, DBEdt_OrdemProducao,
           DBEdt_QuantidadeProgramada, DBEdt_QuantidadeGancheira})
    Habilita(c, flag);
  // The element type is spelled out because buttons and check boxes are different pointer types,
  // from which a plain braced list could not deduce a common one.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           Btn_Almoxarifado, Btn_Destino, Btn_CategoriaPesagem, Btn_OrdemProducao, DBCkBQuantidadeProgramada,
           DBCkBImprimeEtiqueta, DBCkBGancheira})
    c->SetEnabled(flag);
  if (DBCkBPaletizar != nullptr) DBCkBPaletizar->SetEnabled(flag);
}

}  // namespace recebimento
