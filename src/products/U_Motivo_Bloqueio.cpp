/*
 * Asks for the reason of a block or unblock and lets the dialog end with OK only for a reason that
 * exists for the type in tipoMotivo. A code can be typed or picked from the lookup, and both ways
 * go through ValidaMotivo, which shows the description or raises. The OK handler checks once more
 * before it sets the result, so any refusal on the way leaves the dialog open.
 */
#include "products/U_Motivo_Bloqueio.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Keys.h"
#include "products/U_ProdutosDialogo.h"

TF_Motivo_Bloqueio* F_Motivo_Bloqueio = nullptr;

namespace {

//! The reason type as the lookup's text takes it: only the two letters of the code ('D' or else 'B').
std::string TipoDoMotivo(const std::string& tipo) { return tipo == "D" ? "D" : "B"; }

}  // namespace

TF_Motivo_Bloqueio::TF_Motivo_Bloqueio(ui::Component* owner) : TFilter(owner) {
  SetName("F_Motivo_Bloqueio");
  SetCaption("Informe o motivo...");
  auto* rotulo = ui::New<ui::Label>(this, "Label1");
  rotulo->SetParent(this);
  rotulo->SetCaption("Motivo");
  edtMotivo = ui::New<TNumEdit>(this, "edtMotivo");
  edtMotivo->SetParent(this);
  edtMotivo->SetDecimals(0);
  edtMotivo->SetShowSeparator(true);
  rotulo->SetFocusControl(edtMotivo);
  btnMotivo = ui::New<ui::SpeedButton>(this, "btnMotivo");
  btnMotivo->SetParent(this);
  txtMotivo = ui::New<ui::Label>(this, "txtMotivo");
  txtMotivo->SetParent(this);

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  OK1 = PopupMenu1->AddItem("OK1", "&OK", ui::ShortCut(ui::VK_RETURN),
                            [this](ui::Component* s) { B_OKClick(s); });
  Cancela1 = PopupMenu1->AddItem("Cancela1", "&Cancela", ui::ShortCut(ui::VK_ESCAPE),
                                 [this](ui::Component* s) { B_CancelaClick(s); });
  SetPopupMenu(PopupMenu1);

  B_OK->OnClick = [this](ui::Component* s) { B_OKClick(s); };
  btnMotivo->OnClick = [this](ui::Component* s) { btnMotivoClick(s); };
  edtMotivo->OnExit = [this](ui::Component* s) { edtMotivoExit(s); };
  edtMotivo->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { edtMotivoKeyDown(s, k, sh); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_Motivo_Bloqueio::~TF_Motivo_Bloqueio() {
  if (F_Motivo_Bloqueio == this) F_Motivo_Bloqueio = nullptr;
}

void TF_Motivo_Bloqueio::FormShow(ui::Component*) {
  edtMotivo->SetValue(0);
  // Blanking the text after the zero shows an empty field instead of a 0.
  edtMotivo->SetText("");
  txtMotivo->SetCaption("");
}

void TF_Motivo_Bloqueio::btnMotivoClick(ui::Component*) {
  edtMotivo->SetFocus();
  const core::Variant escolhido = F_PesquisaGlobal5->Open(
      "SELECT ID_MOTIVO_BLOQUEIO_MATERIAL \"Código\", DESCRICAO \"Descrição\"\n"
      "  FROM KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL\n"
      " WHERE ATIVO = 1\n"
      "   AND TIPO = '" + TipoDoMotivo(tipoMotivo) + "'",
      1, 2, 3, pgWordSearch, "");
  if (escolhido.IsNull()) return;
  edtMotivo->SetValue(escolhido.AsFloat());
  // A code set by the program is checked at once, without waiting for the field to be left.
  ValidaMotivo(edtMotivo->Value());
}

void TF_Motivo_Bloqueio::edtMotivoExit(ui::Component*) { ValidaMotivo(edtMotivo->Value()); }

void TF_Motivo_Bloqueio::edtMotivoKeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, btnMotivo);
  if (key == ui::VK_RETURN) ValidaMotivo(edtMotivo->Value());
}

void TF_Motivo_Bloqueio::ValidaMotivo(double motivo) {
  // 0 counts as nothing typed yet and passes without a message; B_OKClick is the place that
  // insists on a reason.
  if (motivo == 0) {
    txtMotivo->SetCaption("");
    return;
  }
  const core::Variant descricao = ValorDaConsulta(
      "SELECT DESCRICAO FROM KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL WHERE ID_MOTIVO_BLOQUEIO_MATERIAL = :MOTIVO "
      "AND ATIVO = 1 AND TIPO = :TIPO",
      {{"MOTIVO", core::Variant(motivo)}, {"TIPO", core::Variant(tipoMotivo)}});
  if (descricao.IsNull()) {
    // Cleared before the refusal, which does not return; otherwise the description of the former
    // reason would stay beside the wrong code.
    txtMotivo->SetCaption("");
    cadastro::Recusa("Atenção! Motivo não localizado. Por favor verifique!", ui::MsgType::Warning);
  }
  txtMotivo->SetCaption(descricao.AsString());
}

void TF_Motivo_Bloqueio::B_OKClick(ui::Component* sender) {
  if (edtMotivo->Value() == 0)
    cadastro::Recusa("Atenção! É obrigatório informar o motivo. Por favor verifique!", ui::MsgType::Warning);
  // Checked again because the Enter shortcut of the menu can bring the person here with the field
  // still focused and its exit handler not yet run.
  ValidaMotivo(edtMotivo->Value());
  TFilter::B_OKClick(sender);
  // Set last, so it is reached only when the reason has been accepted.
  SetModalResult(ui::mrOk);
}
