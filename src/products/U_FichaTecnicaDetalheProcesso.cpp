/*
 * Builds the window that edits one process row of a technical sheet and keeps the process
 * description in step with its code. The controls are bound to the data source of the owning
 * detail form, so what is typed goes straight into that form's dataset and the dialog holds no
 * copy of it. Leaving the code field looks the description up and writes it into the same row,
 * where the bound text shows it.
 */
#include "products/U_FichaTecnicaDetalheProcesso.h"

#include "framework/C_PesquisaGlobal5.h"
#include "platform/core/Exceptions.h"
#include "products/U_FichaTecnicaDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

TF_FichaTecnicaDetalheProcesso* F_FichaTecnicaDetalheProcesso = nullptr;

namespace {

// The cast gives null for a null owner as well as for one of another class, so both raise here.
// The constructor calls this before it creates a control, so a wrong owner never leaves a
// half-bound dialog.
ui::DataSourceComponent* FonteDoDono(ui::Component* owner) {
  auto* d = dynamic_cast<TF_FichaTecnicaDetalhe*>(owner);
  if (d == nullptr) throw core::Exception("The process dialog belongs to the technical-sheet detail form");
  return d->Processo.Source;
}

}  // namespace

TF_FichaTecnicaDetalheProcesso::TF_FichaTecnicaDetalheProcesso(ui::Component* owner) : TF_DetailGrid5(owner) {
  ui::DataSourceComponent* fonte = FonteDoDono(owner);
  SetName("F_FichaTecnicaDetalheProcesso");
  SetCaption("Detalhes Processo");
  DBEdit1 = CampoDaLinha(this, "DBEdit1", fonte, "ID_PROCESSO");
  Legenda(this, DBEdit1, "Processo");
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
  b_PesquisaProcesso = BotaoDoCampo(this, "b_PesquisaProcesso", DBEdit1);
  b_PesquisaProcesso->OnClick = [this](ui::Component* s) { b_PesquisaProcessoClick(s); };
  DBEdit1->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
    F3ClicaBotao(key, b_PesquisaProcesso);
  };
  DBText1 = TextoDaLinha(this, "DBText1", fonte, "DESCRICAO_PROCESSO");
  DBEdit2 = CampoDaLinha(this, "DBEdit2", fonte, "ORDEM");
  Legenda(this, DBEdit2, "Ordem");
  grpOpcoes = ui::New<ui::GroupBox>(this, "grpOpcoes");
  grpOpcoes->SetParent(this);
  grpOpcoes->SetCaption("Opções");
  chkAgruparOrdemProducao = CaixaDaLinha(this, "chkAgruparOrdemProducao", grpOpcoes, fonte,
                                         "AGRUPAR_ORDEM_PRODUCAO", "Agrupar por Ordem de Produção");
  chkAgruparComponente = CaixaDaLinha(this, "chkAgruparComponente", grpOpcoes, fonte, "AGRUPAR_COMPONENTE",
                                      "Agrupar por Componente");
  chkAgruparCor = CaixaDaLinha(this, "chkAgruparCor", grpOpcoes, fonte, "AGRUPAR_COR", "Agrupar por Cor");
  chkExibirMateriaPrima = CaixaDaLinha(this, "chkExibirMateriaPrima", grpOpcoes, fonte,
                                       "EXIBIR_MATERIA_PRIMA", "Exibir Matéria-Prima");
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_FichaTecnicaDetalheProcesso::~TF_FichaTecnicaDetalheProcesso() {
  // Another instance may have taken the global since, so it is cleared only when it still points
  // here.
  if (F_FichaTecnicaDetalheProcesso == this) F_FichaTecnicaDetalheProcesso = nullptr;
  DestroyComponents();
}

void TF_FichaTecnicaDetalheProcesso::FormShow(ui::Component* sender) {
  // Set before the base handler, so that it runs with the process field already named as the first
  // one.
  FirstTabField = DBEdit1;
  TF_DetailGrid5::FormShow(sender);
}

void TF_FichaTecnicaDetalheProcesso::b_PesquisaProcessoClick(ui::Component*) {
  PesquisaNoCampo(DBEdit1, [] {
    return F_PesquisaGlobal5->Open(
        "SELECT id_processo \"Código\", descricao \"Descrição\" FROM KAVRO_PCP.PROCESSO", 1, 2, 3,
        pgWordSearch, "");
  });
}

void TF_FichaTecnicaDetalheProcesso::DBEdit1Exit(ui::Component*) {
  data::DataSet* q = DBEdit1->DataSource() != nullptr ? DBEdit1->DataSource()->GetDataSet() : nullptr;
  // Leaving the field while the row is only being viewed must not write to it.
  if (q == nullptr || !q->Editing()) return;
  // The lookup's result is written without a test, so the description of the former process does
  // not stay beside a new code.
  q->FieldByName("DESCRICAO_PROCESSO")
      .SetValue(BuscaValor("KAVRO_PCP.PROCESSO", "DESCRICAO", "ID_PROCESSO", "",
                           q->FieldByName("ID_PROCESSO").Value()));
}
