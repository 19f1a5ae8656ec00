// The programmed items and entry modes of the receiving-order detail form:
// their dataset events with every check before an item is posted, the add,
// modify and delete buttons (and their devolution twins) that open the item
// dialogs, and "&Importar Itens" that generates the items of an invoice or an
// occurrence report. Item rows are written by the dialogs' own saves; the
// detail's save writes only the header.
#include <cmath>
#include <functional>
#include <string>

#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/ui/Application.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheFormaEntrada.h"
#include "receiving/U_OrdemRecebimentoDetalheGerarItens.h"
#include "receiving/U_OrdemRecebimentoDetalheItemProgramado.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

using recebimento::Aviso;
using recebimento::Erro;

namespace {

//! Frees the dialog kept in its global variable, also when the call raised.
template <class F>
struct Libera {
  // A reference to the global pointer, not a copy, so the guard acts on the variable that the rest
  // of the code reads. Callers put it in a block of its own, so the dialog is gone before the
  // buttons are refreshed.
  F*& global;
  ~Libera() { ui::Component::FreeGlobalInCleanup(global); }
};

// The destination of an item with its address's storage. The type of order
// picks the view (type I) or the table; type N only reaches destinations that
// do not update stock (a null type counts as C).
const char* const kSqlDestinoTabela =
    "SELECT NVL(EA.CODIGO_ALMOXARIFADO, 0) CODIGO_ALMOXARIFADO\n"
    "  FROM KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D\n"
    "  LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    "  LEFT JOIN KAVRO_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = D.ID_ENDERECO_ALMOXARIFADO\n"
    " WHERE D.CODIGO_DESTINO = :codigo_destino\n"
    "   AND D.ATIVO = 1\n"
    "   AND D.ATUALIZA_ESTOQUE = DECODE(NVL(:tipo_recepcao, 'C'), 'N', 0, D.ATUALIZA_ESTOQUE)";
// Differs from the table version in its FROM alone, so the two must be changed together. For type
// N the DECODE demands ATUALIZA_ESTOQUE = 0; for other types it compares the column with itself,
// which holds for any value but null.
const char* const kSqlDestinoVisao =
    "SELECT NVL(EA.CODIGO_ALMOXARIFADO, 0) CODIGO_ALMOXARIFADO\n"
    "  FROM KAVRO_VEN.V_DESTINO_RECEPCAO_PRODUTO D\n"
    "  LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    "  LEFT JOIN KAVRO_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = D.ID_ENDERECO_ALMOXARIFADO\n"
    " WHERE D.CODIGO_DESTINO = :codigo_destino\n"
    "   AND D.ATIVO = 1\n"
    "   AND D.ATUALIZA_ESTOQUE = DECODE(NVL(:tipo_recepcao, 'C'), 'N', 0, D.ATUALIZA_ESTOQUE)";

//! The storage of the destination's address; 0 without address or destination.
double AlmoxarifadoDoDestino(const core::Variant& codigoDestino, const core::Variant& tipo) {
  // Only the choice of SQL uses the trimmed type; the parameter receives the value as stored.
  data::Query q("Data_Base");
  q.SQL().SetText(core::Trim(tipo.AsString()) == "I" ? kSqlDestinoVisao : kSqlDestinoTabela);
  q.ParamByName("codigo_destino").SetValue(codigoDestino);
  q.ParamByName("tipo_recepcao").SetValue(tipo);
  q.Open();
  // No matching destination and a destination without address both give 0, which the caller takes
  // as nothing to compare.
  return q.IsEmpty() ? 0 : q.FieldByName("CODIGO_ALMOXARIFADO").AsFloat();
}

// One posting check tied to a product reception form. recusa returns true when the item must be
// refused, and mensagem is then shown; a form may have several entries.
struct RegraFormaRecebimento {
  const char* forma;
  // Receives both the item and the order's header, since one of the SE rules looks at the order's
  // own PALETIZAR.
  std::function<bool(data::DataSet& item, data::DataSet& cabecalho)> recusa;
  const char* mensagem;
};

std::string Texto(data::DataSet& d, const char* campo) { return d.FieldByName(campo).AsString(); }
// Reads a field as a number; not the recebimento function of the same name, which yields SQL text.
int Inteiro(data::DataSet& d, const char* campo) { return static_cast<int>(d.FieldByName(campo).AsInteger()); }

// Tested from top to bottom at posting, and the first refusal ends the check. An EL item in mode M
// with PALETIZACAO_OBRIGATORIA 1 and PALETIZAR 0 passes the first EL entry and is refused by the
// second. The modes demanded here must agree with those AplicaRegrasProduto selects, or the dialog
// would offer an item that cannot be posted.
const RegraFormaRecebimento kRegrasFormaRecebimento[] = {
    {"EI", [](data::DataSet& i, data::DataSet&) { return Texto(i, "FORMA_ENTRADA") != "L"; },
     "O produto está marcado como Forma Entrada \"Etiqueta Individual\". É obrigatório marcar a Forma de Entrada "
     "como \"Leitor\"!"},
    {"BA", [](data::DataSet& i, data::DataSet&) { return Texto(i, "FORMA_ENTRADA") != "B"; },
     "O produto está marcado como Forma Entrada \"Balança\". É obrigatório marcar a Forma de Entrada como "
     "\"Balança\"!"},
    {"SE", [](data::DataSet& i, data::DataSet&) { return Texto(i, "FORMA_ENTRADA") != "M"; },
     "O produto está marcado como Forma Entrada \"Sem Etiqueta\". É obrigatório marcar a Forma de Entrada como "
     "\"Manual\"!"},
    {"SE", [](data::DataSet&, data::DataSet& c) { return Inteiro(c, "PALETIZAR") == 1; },
     "O produto está marcado como Forma Entrada \"Sem Etiqueta\". A Ordem de Recebimento não pode estar marcado "
     "\"Paletizar\"!"},
    {"EL", [](data::DataSet& i, data::DataSet&) { return Texto(i, "FORMA_ENTRADA") != "M"; },
     "O produto está marcado como Forma Entrada \"Etiqueta Lote\". É obrigatório marcar a Forma de Entrada como "
     "\"Manual\"!"},
    {"EL",
     [](data::DataSet& i, data::DataSet&) {
       // EL and EP look at the item's own PALETIZAR, which PreencheItemNovo copied from the order,
       // while SE looks at the order's.
       return Inteiro(i, "PALETIZACAO_OBRIGATORIA") == 1 && Inteiro(i, "PALETIZAR") == 0;
     },
     "O produto está marcado como Forma Entrada \"Paletização Obrigatória\". É obrigatório marcar \"Paletizar\" na "
     "Ordem de Recebimento!"},
    {"EP", [](data::DataSet& i, data::DataSet&) { return Texto(i, "FORMA_ENTRADA") != "M"; },
     "O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório marcar a Forma de Entrada como "
     "\"Manual\"!"},
    {"EP", [](data::DataSet& i, data::DataSet&) { return Inteiro(i, "PALETIZAR") == 0; },
     "O produto está marcado como Forma Entrada \"Etiqueta Pallet\". É obrigatório marcar \"Paletizar\" na Ordem "
     "de Recebimento!"},
};

}  // namespace

// --- Wiring -------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::LigaItens() {
  // Each item button and its twin on the devolution panel run one handler.
  using T = TF_OrdemRecebimentoDetalhe;
  using Clique = void (T::*)(ui::Component*);
  // Pairs of buttons with their handler as a member pointer, so a twin cannot drift from its
  // original.
  const struct {
    ui::SpeedButton* recepcao;
    ui::SpeedButton* devolucao;
    Clique clique;
  } botoes[] = {
      {Btn_AdicionaItensProgramados, Btn_AdicionaItensProgramadosDev, &T::Btn_AdicionaItensProgramadosClick},
      {Btn_ModificaItensProgramados, Btn_ModificaItensProgramadosDev, &T::Btn_ModificaItensProgramadosClick},
      {Btn_ExcluirItensProgramados, Btn_ExcluirItensProgramadosDev, &T::Btn_ExcluirItensProgramadosClick},
      {Btn_AdicionaItensNaoProgramados, Btn_AdicionaItensNaoProgramadosDev, &T::Btn_AdicionaItensNaoProgramadosClick},
      {Btn_ModificaItensNaoProgramados, Btn_ModificaItensNaoProgramadosDev, &T::Btn_ModificaItensNaoProgramadosClick},
      {Btn_ExcluirItensNaoProgramados, Btn_ExcluirItensNaoProgramadosDev, &T::Btn_ExcluirItensNaoProgramadosClick},
  };
  // The handler pointer is copied into the lambda because the table is local and gone by the time
  // a button is clicked.
  for (const auto& b : botoes)
    for (ui::SpeedButton* botao : {b.recepcao, b.devolucao})
      botao->OnClick = [this, clique = b.clique](ui::Component* s) { (this->*clique)(s); };
  // A double click on a row modifies it whatever the state of the modify button. An
  // empty grid has no row to modify: opening the dialog there would make a new row,
  // past the add button's storage check and header save.
  for (ui::GridView* g : {View_ItensProgramados, View_ItensProgramadosDev})
    g->OnDblClick = [this](ui::Component* s) {
      if (!Q_RecepcaoItemProgramado->IsEmpty()) Btn_ModificaItensProgramadosClick(s);
    };
  for (ui::GridView* g : {View_ItensNaoProgramados, View_ItensNaoProgramadosDev})
    g->OnDblClick = [this](ui::Component* s) {
      if (!Q_RecepcaoFormaEntrada->IsEmpty()) Btn_ModificaItensNaoProgramadosClick(s);
    };
  B_LiberarRecepcao->OnClick = [this](ui::Component* s) { B_LiberarRecepcaoClick(s); };
  for (ui::Button* b : {btnImportarItens, btnImportarItensDev})
    b->OnClick = [this](ui::Component* s) { btnImportarItensClick(s); };

  // Opening binds the order's id, inserting fills the defaults, BeforePost refuses a bad row by
  // raising, and AfterPost passes the destination on to the header.
  data::Query& ip = *Q_RecepcaoItemProgramado;
  ip.BeforeOpen = [this](data::DataSet& d) { Q_RecepcaoItemProgramadoBeforeOpen(d); };
  ip.AfterOpen = [this](data::DataSet& d) { Q_RecepcaoItemProgramadoAfterOpen(d); };
  ip.AfterInsert = [this](data::DataSet& d) { Q_RecepcaoItemProgramadoAfterInsert(d); };
  ip.BeforePost = [this](data::DataSet& d) { Q_RecepcaoItemProgramadoBeforePost(d); };
  ip.AfterPost = [this](data::DataSet& d) { Q_RecepcaoItemProgramadoAfterPost(d); };
  // The entry modes share the binding, the defaults and the reception checks with the programmed
  // items, without the product rules.
  data::Query& fe = *Q_RecepcaoFormaEntrada;
  fe.BeforeOpen = [this](data::DataSet& d) { Q_RecepcaoFormaEntradaBeforeOpen(d); };
  fe.AfterOpen = [this](data::DataSet& d) { Q_RecepcaoFormaEntradaAfterOpen(d); };
  fe.AfterInsert = [this](data::DataSet& d) { Q_RecepcaoFormaEntradaAfterInsert(d); };
  fe.BeforePost = [this](data::DataSet& d) { Q_RecepcaoFormaEntradaBeforePost(d); };
  fe.AfterPost = [this](data::DataSet& d) { Q_RecepcaoFormaEntradaAfterPost(d); };
}

// Saves the header if it is being edited. With voltaEdicao it is in edit again afterwards,
// whatever state Grava left it in, so the user and the later handlers can go on changing it.
void TF_OrdemRecebimentoDetalhe::PreGravaCabecalho(bool voltaEdicao) {
  data::Query& c = Cabecalho();
  if (c.Editing()) Grava();
  if (voltaEdicao && !c.Editing()) c.Edit();
}

// Runs an item dialog and then saves the header, because posting an item may have written a
// destination into it. The save is attempted after a failure too.
void TF_OrdemRecebimentoDetalhe::ExecutaEPreGrava(const std::function<void()>& acao) {
  try {
    acao();
  } catch (...) {
    // The inner handler swallows a failing save. Once it has ended, the throw below passes on the
    // action's own exception, not the save's.
    try {
      if (CabecalhoEditando()) PreGravaCabecalho(true);
    } catch (...) {
      // the action's failure is the one reported
    }
    throw;
  }
  // Outside the try, so after a successful action a failing save does reach the caller.
  if (CabecalhoEditando()) PreGravaCabecalho(true);
}

// --- Buttons -------------------------------------------------------------------------------------

namespace {
//! After a programmed item was added or deleted: modify and delete while
//! items remain, the items' import from the NF-e only while none does, the
//! pallets while some do.
void AtualizaBotoesItensProgramados(TF_OrdemRecebimentoDetalhe& f) {
  const bool temItens = !f.Q_RecepcaoItemProgramado->IsEmpty();
  for (ui::SpeedButton* b : {f.Btn_ExcluirItensProgramados, f.Btn_ExcluirItensProgramadosDev,
                             f.Btn_ModificaItensProgramados, f.Btn_ModificaItensProgramadosDev})
    b->SetEnabled(temItens);
  f.btnImportarItens->SetEnabled(!temItens);
  f.btnImportarItensDev->SetEnabled(!temItens);
  f.btnGerarPallets->SetEnabled(temItens);
}
}  // namespace

// Adds a programmed item: storage check, header save, dialog, button refresh, header save again.
void TF_OrdemRecebimentoDetalhe::Btn_AdicionaItensProgramadosClick(ui::Component*) {
  // Tested before anything is saved or created. New items copy the order's storage, and
  // ConfereDadosRecepcao refuses an item without one. The code relies on Recusa not returning.
  if (core::Trim(DBEdt_AlmoxarifadoPadrao->Text()).empty()) {
    cadastro::Recusa("Atenção! Informe o Almoxarifado Padrão! ", ui::MsgType::Warning,
                     DBEdt_AlmoxarifadoPadrao);
  }
  // The order is saved before its items, which refer to it by ID_RECEPCAO_PRODUTO, and stays in
  // edit because posting an item may set its destination.
  PreGravaCabecalho(true);
  F_OrdemRecebimentoDetalheItemProgramado = ui::CreateForm<TF_OrdemRecebimentoDetalheItemProgramado>(this);
  {
    // The inner block frees the dialog first; only then are the rows counted for the buttons.
    struct Depois {
      TF_OrdemRecebimentoDetalhe* f;
      ~Depois() {
        {
          Libera<TF_OrdemRecebimentoDetalheItemProgramado> l{F_OrdemRecebimentoDetalheItemProgramado};
        }
        AtualizaBotoesItensProgramados(*f);
      }
    };
    // The guard lives inside the action, so the dialog is freed and the buttons are set before
    // ExecutaEPreGrava saves the header, also when NovoRegistro raises.
    ExecutaEPreGrava([&] {
      Depois depois{this};
      F_OrdemRecebimentoDetalheItemProgramado->NovoRegistro(*Q_RecepcaoItemProgramado);
    });
  }
}

namespace {
//! A released or closed order's items are only viewed.
bool SoConsulta(data::Query& cabecalho) {
  // Either condition is enough: a closed order is read-only even if it is not marked as released.
  return cabecalho.FieldByName("LIBERADA_RECEPCAO").AsInteger() != 0 ||
         !cabecalho.FieldByName("DATA_ENCERRAMENTO").IsNull();
}

//! The modify and delete buttons of one item kind, on the reception and the devolution panel.
struct BotoesDoItem {
  // The members are filled by designated initializers, which must follow this declaration order.
  ui::SpeedButton* modifica;
  ui::SpeedButton* modificaDev;
  ui::SpeedButton* exclui;
  ui::SpeedButton* excluiDev;
};

//! Runs the modify dialog of one item kind on the current row of itens (only
//! viewed on a released or closed order). Afterwards, also after an error,
//! the dialog is freed, modify follows whether rows remain, and delete is
//! enabled where podeExcluir(rows remain) holds and the order is not released.
template <class Dialogo>
void ExecutaAlteracaoDeItem(TF_OrdemRecebimentoDetalhe& f, Dialogo*& dialogo, data::Query& itens, BotoesDoItem botoes,
                            std::function<bool(bool temItens)> podeExcluir) {
  // dialogo refers to the global pointer itself, so creating the form here also sets the variable
  // through which the dialog is known elsewhere. One template serves both item kinds, which differ
  // in form, query, buttons and delete rule.
  data::Query& c = f.Cabecalho();
  dialogo = ui::CreateForm<Dialogo>(&f);
  // Holds what the cleanup needs. It is built after CreateForm, so if the creation raises, the
  // buttons keep their state.
  struct Depois {
    Dialogo*& dialogo;
    data::Query& itens;
    data::Query& cabecalho;
    BotoesDoItem botoes;
    std::function<bool(bool)> podeExcluir;
    ~Depois() {
      { Libera<Dialogo> l{dialogo}; }
      // Counted after the dialog has closed, so the result reflects what was done in it.
      const bool tem = !itens.IsEmpty();
      botoes.modifica->SetEnabled(tem);
      botoes.modificaDev->SetEnabled(tem);
      // Both conditions must hold: with rows left and podeExcluir true, a LIBERADA_RECEPCAO of 1
      // still keeps delete disabled.
      const bool exclui = podeExcluir(tem) && cabecalho.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 0;
      botoes.exclui->SetEnabled(exclui);
      botoes.excluiDev->SetEnabled(exclui);
    }
  } depois{dialogo, itens, c, botoes, std::move(podeExcluir)};
  if (SoConsulta(c))
    dialogo->ConsultaRegistro(itens);
  else
    dialogo->AlteraRegistro(itens);
}
}  // namespace

void TF_OrdemRecebimentoDetalhe::Btn_ModificaItensProgramadosClick(ui::Component*) {
  // The delete buttons keep the state they had, unless the order is released meanwhile.
  const bool excluirAntes = Btn_ExcluirItensProgramados->Enabled();
  // The rule ignores the row count and returns the state captured before the dialog opened.
  // Reading the button afterwards instead could pick up a change made in the meantime.
  ExecutaAlteracaoDeItem(*this, F_OrdemRecebimentoDetalheItemProgramado, *Q_RecepcaoItemProgramado,
                         {.modifica = Btn_ModificaItensProgramados,
                          .modificaDev = Btn_ModificaItensProgramadosDev,
                          .exclui = Btn_ExcluirItensProgramados,
                          .excluiDev = Btn_ExcluirItensProgramadosDev},
                         [excluirAntes](bool) { return excluirAntes; });
}

// Deletes the current programmed item through the dialog's own delete. The header is not saved
// first, unlike when adding.
void TF_OrdemRecebimentoDetalhe::Btn_ExcluirItensProgramadosClick(ui::Component*) {
  F_OrdemRecebimentoDetalheItemProgramado = ui::CreateForm<TF_OrdemRecebimentoDetalheItemProgramado>(this);
  struct Depois {
    TF_OrdemRecebimentoDetalhe* f;
    ~Depois() {
      { Libera<TF_OrdemRecebimentoDetalheItemProgramado> l{F_OrdemRecebimentoDetalheItemProgramado}; }
      AtualizaBotoesItensProgramados(*f);
    }
  } depois{this};
  // The guard is declared before this call, so the dialog is freed and the buttons are refreshed
  // even if the deletion raises.
  F_OrdemRecebimentoDetalheItemProgramado->ExcluiRegistro(*Q_RecepcaoItemProgramado, true, 0);
}

namespace {
// Sets just modify and delete: the import and pallet buttons depend on the programmed items, not
// on the entry modes.
void RefrescaFormasAposAdicaoOuExclusao(TF_OrdemRecebimentoDetalhe* f) {
  const bool tem = !f->Q_RecepcaoFormaEntrada->IsEmpty();
  for (ui::SpeedButton* b : {f->Btn_ModificaItensNaoProgramados, f->Btn_ModificaItensNaoProgramadosDev,
                             f->Btn_ExcluirItensNaoProgramados, f->Btn_ExcluirItensNaoProgramadosDev})
    b->SetEnabled(tem);
}
}  // namespace

// Like adding a programmed item, but without asking for the default storage first; a missing
// storage is then refused when the row is posted, by ConfereDadosRecepcao.
void TF_OrdemRecebimentoDetalhe::Btn_AdicionaItensNaoProgramadosClick(ui::Component*) {
  PreGravaCabecalho(true);
  F_OrdemRecebimentoDetalheFormaEntrada = ui::CreateForm<TF_OrdemRecebimentoDetalheFormaEntrada>(this);
  // As with programmed items, the cleanup finishes inside the action, before the header is saved
  // again.
  ExecutaEPreGrava([&] {
    struct Depois {
      TF_OrdemRecebimentoDetalhe* f;
      ~Depois() {
        { Libera<TF_OrdemRecebimentoDetalheFormaEntrada> l{F_OrdemRecebimentoDetalheFormaEntrada}; }
        RefrescaFormasAposAdicaoOuExclusao(f);
      }
    } depois{this};
    F_OrdemRecebimentoDetalheFormaEntrada->NovoRegistro(*Q_RecepcaoFormaEntrada);
  });
}

void TF_OrdemRecebimentoDetalhe::Btn_ModificaItensNaoProgramadosClick(ui::Component*) {
  // The delete buttons follow whether entry modes remain.
  ExecutaAlteracaoDeItem(*this, F_OrdemRecebimentoDetalheFormaEntrada, *Q_RecepcaoFormaEntrada,
                         {.modifica = Btn_ModificaItensNaoProgramados,
                          .modificaDev = Btn_ModificaItensNaoProgramadosDev,
                          .exclui = Btn_ExcluirItensNaoProgramados,
                          .excluiDev = Btn_ExcluirItensNaoProgramadosDev},
                         [](bool temItens) { return temItens; });
}

// Same course as deleting a programmed item, with the entry-mode dialog and its buttons.
void TF_OrdemRecebimentoDetalhe::Btn_ExcluirItensNaoProgramadosClick(ui::Component*) {
  F_OrdemRecebimentoDetalheFormaEntrada = ui::CreateForm<TF_OrdemRecebimentoDetalheFormaEntrada>(this);
  struct Depois {
    TF_OrdemRecebimentoDetalhe* f;
    ~Depois() {
      { Libera<TF_OrdemRecebimentoDetalheFormaEntrada> l{F_OrdemRecebimentoDetalheFormaEntrada}; }
      RefrescaFormasAposAdicaoOuExclusao(f);
    }
  } depois{this};
  F_OrdemRecebimentoDetalheFormaEntrada->ExcluiRegistro(*Q_RecepcaoFormaEntrada, true, 0);
}

// Finds the source of the items first and opens the generating dialog only if there is something
// to import. Type D orders search by occurrence report, the others by the invoice's access key;
// one query serves both, told apart by the tipo parameter.
void TF_OrdemRecebimentoDetalhe::btnImportarItensClick(ui::Component*) {
  data::Query& c = Cabecalho();
  data::Query& busca = *Q_BuscaItens;
  // Closed before the parameters change, so that Open fetches rows for the new key instead of
  // keeping the previous search.
  busca.Close();
  if (c.FieldByName("TIPO_RECEPCAO").AsString() != "D") {
    if (c.FieldByName("CHAVE_ACESSO_NFE").AsString().empty()) {
      cadastro::Recusa("Atenção! É Necessário informar a chave de acesso! ", ui::MsgType::Warning);
    }
    busca.ParamByName("chave").SetValue(c.FieldByName("CHAVE_ACESSO_NFE").Value());
    busca.ParamByName("tipo").SetValue(core::Variant(std::string("N")));
    busca.Open();
    if (busca.IsEmpty()) {
      cadastro::Recusa("Atenção! Não foi encontrado a NF para essa chave de Acesso! ", ui::MsgType::Warning);
    }
  } else {
    // The devolution lot may not be open; its field is then not read and an empty value is bound
    // in place of the report id.
    data::Query& lote = *Lista().loteDevolucao;
    busca.ParamByName("chave").SetValue(lote.Active() ? lote.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").Value()
                                                      : core::Variant());
    busca.ParamByName("tipo").SetValue(core::Variant(std::string("D")));
    busca.Open();
    if (busca.IsEmpty()) {
      cadastro::Recusa("Atenção! Não foi encontrado itens para o Boletim de Ocorrência informado! ",
                       ui::MsgType::Warning);
    }
  }
  // Comes after the searches, so a refused import leaves the header unsaved and still as the user
  // had it.
  PreGravaCabecalho(true);
  F_OrdemRecebimentoDetalheGerarItens = ui::CreateForm<TF_OrdemRecebimentoDetalheGerarItens>(this);
  struct Depois {
    TF_OrdemRecebimentoDetalhe* f;
    ~Depois() {
      { Libera<TF_OrdemRecebimentoDetalheGerarItens> l{F_OrdemRecebimentoDetalheGerarItens}; }
      // The item query is read again before IsEmpty; otherwise the buttons would follow the rows
      // loaded before the import. Being in a destructor, this step uses the cleanup form of the
      // reopening.
      data::ReopenInCleanup(*f->Q_RecepcaoItemProgramado);
      const bool temItens = !f->Q_RecepcaoItemProgramado->IsEmpty();
      f->btnImportarItens->SetEnabled(!temItens);
      f->btnImportarItensDev->SetEnabled(!temItens);
      f->btnGerarPallets->SetEnabled(temItens);
    }
  } depois{this};
  F_OrdemRecebimentoDetalheGerarItens->ShowModal();
}

// --- Dataset events ---------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoBeforeOpen(data::DataSet& d) {
  // The cast holds because this handler is attached to the item query and called for the
  // entry-mode query, both of them data::Query. The id is read at opening, so a different order
  // needs a reopening.
  static_cast<data::Query&>(d).ParamByName("id_recepcao_produto").SetValue(
      Cabecalho().FieldByName("ID_RECEPCAO_PRODUTO").Value());
}

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoAfterOpen(data::DataSet& d) {
  Btn_ExcluirItensProgramados->SetEnabled(!d.IsEmpty());
  Btn_ExcluirItensProgramadosDev->SetEnabled(!d.IsEmpty());
}

// Defaults common to both item kinds. The caller names the key column and the sequence that feeds
// it; the rest is taken from the order, so the order's values must be set before a row is
// inserted.
void TF_OrdemRecebimentoDetalhe::PreencheItemNovo(data::DataSet& d, const char* chave, const char* sequencia) {
  const data::Query& c = Cabecalho();
  d.FieldByName(chave).SetAsFloat(GetSequencia(sequencia));
  d.FieldByName("ID_RECEPCAO_PRODUTO").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  d.FieldByName("FORMA_ENTRADA").SetValue(c.FieldByName("FORMA_ENTRADA").Value());
  d.FieldByName("DESCRICAO_FORMA_ENTRADA").SetValue(c.FieldByName("DESCRICAO_FORMA_ENTRADA").Value());
  // Flags start at 0 so that ConfereDadosRecepcao does not ask for a quantity until the option is
  // chosen.
  d.FieldByName("PROGRAMA_QUANTIDADE").SetAsInteger(0);
  // A copy made at insertion: the EL and EP rules test this value, not the order's.
  d.FieldByName("PALETIZAR").SetValue(c.FieldByName("PALETIZAR").Value());
  d.FieldByName("IMPRIMIR_ETIQUETA").SetAsInteger(0);
  d.FieldByName("GANCHEIRA").SetAsInteger(0);
  d.FieldByName("CODIGO_ALMOXARIFADO").SetValue(c.FieldByName("CODIGO_ALMOXARIFADO").Value());
  d.FieldByName("NOME_ALMOXARIFADO").SetValue(c.FieldByName("NOME_ALMOXARIFADO").Value());
}

// Adds what programmed items alone have, the pallet data, the date and the product flags, on top
// of the shared defaults.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoAfterInsert(data::DataSet& d) {
  data::Query& c = Cabecalho();
  PreencheItemNovo(d, "ID_RECEPCAO_ITEM_PROGRAMADO", "KAVRO_VEN.SQ_RECEPCAO_ITEM_PROGRAMADO");
  d.FieldByName("TIPO_PALLET").SetValue(c.FieldByName("TIPO_PALLET").Value());
  d.FieldByName("ID_MODELO_PALLET").SetValue(c.FieldByName("ID_MODELO_PALLET").Value());
  // The order's date loses its time of day: the whole part is the day and the fraction the time,
  // so 45000.75 becomes 45000. A missing date stays null and must be filled before posting.
  if (c.FieldByName("DATA_RECEPCAO").IsNull())
    d.FieldByName("DATA_RECEPCAO").Clear();
  else
    d.FieldByName("DATA_RECEPCAO").SetAsDateTime(std::floor(c.FieldByName("DATA_RECEPCAO").AsDateTime()));
  d.FieldByName("IGNORAR_PESO_PADRAO").SetAsInteger(0);
  d.FieldByName("IMPRIMIR_ETIQUETA_PRODUTO").SetAsInteger(0);
  d.FieldByName("PALETIZACAO_OBRIGATORIA").SetAsInteger(0);
}

// The first posted item with a destination gives it to an order that has none; later items do not
// replace it. The header is put into edit if needed, and the value waits there for the header's
// next save.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoAfterPost(data::DataSet& d) {
  data::Query& c = Cabecalho();
  if (c.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").IsNull()) {
    if (!c.Editing()) c.Edit();
    c.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(d.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Value());
  }
}

// Checks shared by both item kinds. The first failure ends the posting, so the user sees one
// message at a time, in this order.
void TF_OrdemRecebimentoDetalhe::ConfereDadosRecepcao(data::DataSet& d) {
  if (d.FieldByName("CODIGO_ALMOXARIFADO").IsNull())
    cadastro::Recusa("O campo Almoxarifado é obrigatório. Por favor, verifique!");
  if (d.FieldByName("CODIGO_DESTINO").IsNull())
    cadastro::Recusa("O campo Destino é obrigatório. Por favor, verifique!");
  // Shared by two cases: stock type P, and an item with a programmed quantity whatever its stock
  // type.
  const char* const ordemProducao = "O campo Ordem Produção deve ser informado. Por favor, verifique!";
  if (d.FieldByName("TIPO_ESTOQUE").AsString() == "P" && d.FieldByName("ID_TABELA_PCP").IsNull())
    cadastro::Recusa(ordemProducao);
  // With the option on, a quantity of 50 but no ID_TABELA_PCP is still refused, even for a stock
  // type other than P. With it off, the quantity is not looked at.
  if (d.FieldByName("PROGRAMA_QUANTIDADE").AsFloat() > 0) {
    if (d.FieldByName("QUANTIDADE_PROGRAMADA").IsNull())
      cadastro::Recusa("O campo Quantidade Programada deve ser informado. Por favor, verifique!");
    // Null is tested first so that it gets its own message; this one catches zero and negative
    // values.
    if (!(d.FieldByName("QUANTIDADE_PROGRAMADA").AsFloat() > 0))
      cadastro::Recusa("O campo Quantidade Programada deve ser maior que 0 (Zero). Por favor, verifique!");
    if (d.FieldByName("ID_TABELA_PCP").IsNull()) cadastro::Recusa(ordemProducao);
  }
  // Same pattern for hooks: the quantity matters only while the option is on.
  if (d.FieldByName("GANCHEIRA").AsFloat() > 0) {
    if (d.FieldByName("QUANTIDADE_GANCHEIRA").IsNull())
      cadastro::Recusa("O campo Quantidade Gancheira deve ser informado. Por favor, verifique!");
    if (!(d.FieldByName("QUANTIDADE_GANCHEIRA").AsFloat() > 0))
      cadastro::Recusa("O campo Quantidade Gancheira deve ser maior que 0 (Zero). Por favor, verifique!");
  }
}

// Last barrier before a programmed item is written, repeating the dialog's rules because the row
// can still change after the product was chosen. It goes from the product to the shared checks,
// the reception form, the label and finally the storage.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoItemProgramadoBeforePost(data::DataSet& d) {
  data::Query& c = Cabecalho();
  if (d.FieldByName("SEQUENCIAL_PRODUTO").IsNull())
    cadastro::Recusa("O campo Produto é obrigatório. Por favor, verifique!");
  // The standard-weight rules, only for a new row or a change of product.
  const bool produtoMudou = d.State() == data::dsInsert ||
                            d.FieldByName("CODIGO_PRODUTO").Value().AsString() !=
                                d.FieldByName("CODIGO_PRODUTO").OldValue().AsString();
  // An edit that keeps the product skips these rules, so an existing item can still be changed
  // after its product's standard-weight setting has. For a new row the old value is not consulted.
  if (produtoMudou) {
    const std::string forma = d.FieldByName("FORMA_ENTRADA").AsString();
    const std::string codigo = d.FieldByName("CODIGO_PRODUTO").AsString();
    if (forma != "P" && forma != "M" && c.FieldByName("TIPO_RECEPCAO").AsString() == "C" &&
        ValidaProdutoPesoPadraoAutomatico(codigo)) {
      Aviso("Esse produto está configurado como Peso Padrão Automático. Não é permitido fazer a entrada com uma "
            "forma diferente de Peso Padrão! Verifique as Informações Complementares do Produto. Por favor, "
            "verifique!");
      // With the product's key cleared, the next attempt stops at the first check until a product
      // is chosen again. EAbort ends the posting without a second message, since Aviso has already
      // spoken.
      d.FieldByName("SEQUENCIAL_PRODUTO").Clear();
      d.FieldByName("DESCRICAO_PRODUTO").Clear();
      throw core::EAbort();
    }
    // As in the dialog, true means that the product is not of standard weight and mode P is
    // refused.
    if (forma == "P" && VerificaFormaEntradaPesoPadrao(codigo)) {
      cadastro::Recusa(
          "Este Produto não está marcado como Peso Padrão Automático! Verifique as Informações "
          "Complementares no "
          "Cadastro do Produto. Por favor, verifique!",
          ui::MsgType::Warning);
    }
  }
  ConfereDadosRecepcao(d);
  // A date of zero counts as missing, just like null.
  if (d.FieldByName("DATA_RECEPCAO").IsNull() || !(d.FieldByName("DATA_RECEPCAO").AsFloat() > 0))
    cadastro::Recusa("O campo Data Recepção é obrigatório. Por favor, verifique!");
  // The product's label and reception-form rules.
  const std::string imprimeProduto = core::Trim(
      BuscaValor("KAVRO_VEN.PRODUTO", "IMPRIMIR_ETIQUETA_PRODUTO", "SEQUENCIAL_PRODUTO", "",
                 d.FieldByName("SEQUENCIAL_PRODUTO").Value())
          .AsString());
  // Taken from the row, where PreencheProduto put it. A product without a reception form matches
  // no entry of the table and passes.
  const std::string formaRecebimento = d.FieldByName("FORMA_RECEBIMENTO").AsString();
  for (const RegraFormaRecebimento& r : kRegrasFormaRecebimento)
    if (formaRecebimento == r.forma && r.recusa(d, c)) cadastro::Recusa(r.mensagem);
  // imprimeProduto was read from the product table just now, not from the row's
  // IMPRIMIR_ETIQUETA_PRODUTO, which starts at 0 on a new item.
  if (imprimeProduto == "1" && d.FieldByName("IMPRIMIR_ETIQUETA").AsInteger() != 1)
    cadastro::Recusa(
        "O produto está marcado para \"Imprimir a Etiqueta\". É obrigatório marcar \"Imprimir Etiqueta do "
        "Produto\"!");
  // The destination's storage must be the order's.
  const double almoxarifado = c.FieldByName("CODIGO_ALMOXARIFADO").AsFloat();
  // An order without a storage accepts any destination, and the lookup is skipped.
  if (almoxarifado != 0) {
    const double doDestino =
        AlmoxarifadoDoDestino(d.FieldByName("CODIGO_DESTINO").Value(), c.FieldByName("TIPO_RECEPCAO").Value());
    // With the order on storage 3, a destination in storage 5 is refused, while one in 3 or one
    // without a storage (0) is accepted.
    if (doDestino != almoxarifado && doDestino != 0)
      cadastro::Recusa("Destino informado não confere com o Almoxarifado da Ordem de Recebimento!");
  }
}

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaBeforeOpen(data::DataSet& d) {
  // Passes on its own dataset, so the order's id is bound to the entry-mode query.
  Q_RecepcaoItemProgramadoBeforeOpen(d);
}

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaAfterOpen(data::DataSet& d) {
  // Here modify follows the rows as well as delete, on both panels.
  for (ui::SpeedButton* b : {Btn_ModificaItensNaoProgramados, Btn_ModificaItensNaoProgramadosDev,
                             Btn_ExcluirItensNaoProgramados, Btn_ExcluirItensNaoProgramadosDev})
    b->SetEnabled(!d.IsEmpty());
}

void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaAfterInsert(data::DataSet& d) {
  PreencheItemNovo(d, "ID_RECEPCAO_FORMA_ENTRADA", "KAVRO_VEN.SQ_RECEPCAO_FORMA_ENTRADA");
}

// Unlike the programmed items' handler, this one does not start an edit: the destination is copied
// only if the header is already being edited.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaAfterPost(data::DataSet& d) {
  data::Query& c = Cabecalho();
  if (c.Editing() && c.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").IsNull())
    c.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").SetValue(d.FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").Value());
}

// Entry modes have no product, so the shared reception checks are enough.
void TF_OrdemRecebimentoDetalhe::Q_RecepcaoFormaEntradaBeforePost(data::DataSet& d) { ConfereDadosRecepcao(d); }
