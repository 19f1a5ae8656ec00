/*
 * Gathers an origin layout, a new description and a format, and hands them to the database routine
 * that makes the copy. The origin is typed or picked from the search window; both ways end in
 * ValidaOrigem, which shows its description or clears it, and B_GravaClick calls it once more
 * before copying. The save button inherited from the grid form becomes the copy button. The form
 * reads the format through the list's data source, so the list has to outlive it.
 */
#include "fileimport/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"

#include <string>

#include "fileimport/FormatosLayout.h"
#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "services/U_KAVRO.h"

namespace {

// The cast gives null for a null owner as well as for another form, so both end here with a clear
// message and not later, where the constructor uses lista->DS_MainTable.
TF_LayoutArquivoExpedicaoRecepcao* ListaDoDono(ui::Component* owner) {
  auto* lista = dynamic_cast<TF_LayoutArquivoExpedicaoRecepcao*>(owner);
  if (lista == nullptr) throw core::Exception("The layout copy belongs to the layout list");
  return lista;
}

ui::Label* Rotulo(ui::Component* dono, const char* nome, const char* legenda) {
  auto* l = ui::New<ui::Label>(dono, nome);
  l->SetParent(dynamic_cast<ui::Control*>(dono));
  l->SetCaption(legenda);
  return l;
}

}  // namespace

TF_LayoutArquivoExpedicaoRecepcaoCopiar::TF_LayoutArquivoExpedicaoRecepcaoCopiar(ui::Component* owner)
    : TF_DetailGrid5(owner) {
  // First statement of the body: a wrong owner raises before any control of the dialog is made.
  TF_LayoutArquivoExpedicaoRecepcao* lista = ListaDoDono(owner);
  SetName("F_LayoutArquivoExpedicaoRecepcaoCopiar");
  SetCaption("Layout Arquivo Expedição/Recepção Copiar");
  B_Grava->SetCaption("&Copiar");
  B_Grava->SetHint("Copiar Layout Arquivo Expedição/Recepção Origem/Destino");
  B_Novo->SetVisible(false);
  Novo1->SetVisible(false);

  Rotulo(this, "lblOrigem", "Layout Origem");
  edtLayoutOrigem = ui::New<TNumEdit>(this, "edtLayoutOrigem");
  edtLayoutOrigem->SetParent(this);
  // The number is an identifier: no decimals, since B_GravaClick cuts it to a whole number, and no
  // separator, so that 1234 reads 1234 here and in the messages.
  edtLayoutOrigem->SetDecimals(0);
  edtLayoutOrigem->SetAlignment(ui::Alignment::RightJustify);
  edtLayoutOrigem->SetShowSeparator(false);
  edtLayoutOrigem->OnExit = [this](ui::Component* s) { edtLayoutOrigemExit(s); };
  b_Agente = ui::New<ui::SpeedButton>(this, "b_Agente");
  b_Agente->SetParent(this);
  b_Agente->OnClick = [this](ui::Component* s) { b_AgenteClick(s); };
  lblLayoutOrigem = Rotulo(this, "lblLayoutOrigem", "");
  Rotulo(this, "lblDescricao", "Descrição Layout Destino");
  DBEDT_DESCRICAO = ui::New<ui::Edit>(this, "DBEDT_DESCRICAO");
  DBEDT_DESCRICAO->SetParent(this);
  Rotulo(this, "lblFormato", "Formato");
  DBCBX_TIPO = ui::New<ui::DBComboBox>(this, "DBCBX_TIPO");
  DBCBX_TIPO->SetParent(this);
  DBCBX_TIPO->Style = ui::ComboBoxStyle::csDropDownList;
  DBCBX_TIPO->Items() = fileimport::LegendasFormato();
  DBCBX_TIPO->SetDataSource(lista->DS_MainTable);
  DBCBX_TIPO->SetDataField("DESC_FORMATO");
  FirstTabField = edtLayoutOrigem;

  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::ValidaOrigem() {
  const core::Variant descricao = BuscaValor("KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC", "DESCRICAO", "ID_LAYOUT_ARQUIVO_EXP_REC", "",
                                             core::Variant(edtLayoutOrigem->Value()));
  if (descricao.IsNull()) {
    // Shown before the field is cleared, because the message quotes the number typed and
    // SetValue(0) would replace it.
    ui::MessageDlg("Layout Origem " + edtLayoutOrigem->Text() + " não existe!", ui::MsgType::Information,
                   ui::mbOK);
    edtLayoutOrigem->SetValue(0);
    lblLayoutOrigem->SetCaption("");
    throw core::EAbort();
  }
  lblLayoutOrigem->SetCaption(descricao.AsString());
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::edtLayoutOrigemExit(ui::Component*) {
  // Zero stands for no origin. It passes without a message so that the user can leave the empty
  // field, for instance to reach the search button.
  if (edtLayoutOrigem->Value() != 0) ValidaOrigem();
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::b_AgenteClick(ui::Component* sender) {
  edtLayoutOrigem->SetFocus();
  // There is no WHERE: inactive and internal layouts are offered as origins too, with columns that
  // tell them apart.
  const std::string sql =
      "SELECT L.ID_LAYOUT_ARQUIVO_EXP_REC \"ID\", L.DESCRICAO \"Descrição\",\n"
      "       " + fileimport::SqlLegendaTipo("L.EXPEDICAO", "L.RECEPCAO") + " \"Tipo\",\n"
      "       " + fileimport::SqlLegendaFormato("L.FORMATO") + " \"Formato\",\n"
      "       " + fileimport::SqlSimNao("L.ATIVO") + " \"Ativo\",\n"
      "       " + fileimport::SqlSimNao("L.USO_INTERNO") + " \"Uso Interno\"\n"
      "  FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC L";
  const core::Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "");
  if (escolhido.IsNull()) return;
  edtLayoutOrigem->SetValue(escolhido.AsFloat());
  // Setting the value from code is not leaving the field, so the exit handler is called by hand to
  // fill in the description.
  edtLayoutOrigemExit(sender);
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::B_GravaClick(ui::Component* sender) {
  // The origin and a description of three characters at least.
  if (edtLayoutOrigem->Value() == 0) {
    cadastro::Recusa("Campo Layout Origem, obrigatório informar", ui::MsgType::Information, edtLayoutOrigem);
  }
  if (core::Length(DBEDT_DESCRICAO->Text()) < 3) {
    cadastro::Recusa("Campo Descrição Layout Destino, obrigatório ter no mínimo o tamanho de 3 caracteres.",
                     ui::MsgType::Information, DBEDT_DESCRICAO);
  }
  // Looked up again although the exit handler did so: the layout may have been deleted since. The
  // abort on a missing origin ends the click before the routine runs.
  ValidaOrigem();
  const std::string formato = fileimport::LetraDoFormato(DBCBX_TIPO->ItemIndex());
  // As an integer, origin 12 appears in the final message as 12; std::to_string of the double
  // would give 12.000000.
  const auto origem = static_cast<int64_t>(edtLayoutOrigem->Value());
  // The database's copy routine makes the new layout with its fields.
  data::Query q("Data_Base");
  q.SQL().SetText(
      "BEGIN\n"
      "  kavro_ven.pkg_layout_arquivo_exp_rec.copiarlayoutarquivo(:p_id_layout_arquivo_exp_rec,\n"
      "                                                           :p_descricao_layout_destino,\n"
      "                                                           :p_formato);\n"
      "END;");
  q.ParamByName("p_id_layout_arquivo_exp_rec").SetAsInteger(origem);
  q.ParamByName("p_descricao_layout_destino").SetAsString(DBEDT_DESCRICAO->Text());
  q.ParamByName("p_formato").SetAsString(formato);
  q.ExecSQL();
  ui::MessageDlg("Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº " + std::to_string(origem) +
                     ", Concluído com sucesso!",
                 ui::MsgType::Information, ui::mbOK);
  B_SairClick(sender);
}
