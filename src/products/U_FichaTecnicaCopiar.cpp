/*
 * Lets the user pick an existing technical sheet by code, describe the new one and have the
 * database make the copy. Typing a code and choosing one in the search both end in
 * EdFichaOrigemExit, which shows the description of the origin. The confirm button refreshes that
 * description, asks, checks both fields, looks up the sheet's key and runs the stored procedure.
 * The base class handler is called last, so an error or a refusal before it leaves the dialog
 * without an OK.
 */
#include "products/U_FichaTecnicaCopiar.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

TF_FichaTecnicaCopiar::TF_FichaTecnicaCopiar(ui::Component* owner) : TFilter5(owner) {
  SetName("F_FichaTecnicaCopiar");
  SetCaption("Copiar Ficha Técnica...");
  auto rotulo = [this](const char* nome, const char* texto) {
    auto* l = ui::New<ui::Label>(this, nome);
    l->SetParent(this);
    l->SetCaption(texto);
    return l;
  };
  rotulo("lblFichaOrigem", "Ficha Técnica Origem");
  EdFichaOrigem = ui::New<ui::Edit>(this, "EdFichaOrigem");
  EdFichaOrigem->SetParent(this);
  EdFichaOrigem->OnExit = [this](ui::Component* s) { EdFichaOrigemExit(s); };
  b_ficha = ui::New<ui::SpeedButton>(this, "b_ficha");
  b_ficha->SetParent(this);
  b_ficha->OnClick = [this](ui::Component* s) { b_fichaClick(s); };
  // F3 in the code field acts as a click on the search button.
  EdFichaOrigem->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) {
    F3ClicaBotao(key, b_ficha);
  };
  lbDescricaoFicha = rotulo("lbDescricaoFicha", "-");
  rotulo("lblDescricao", "Descrição");
  EdDescricaoNovaFicha = ui::New<ui::Edit>(this, "EdDescricaoNovaFicha");
  EdDescricaoNovaFicha->SetParent(this);
  // Points the inherited button at this class's handler, which calls the base one when the copy
  // has gone through.
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
}

void TF_FichaTecnicaCopiar::b_fichaClick(ui::Component* sender) {
  EdFichaOrigem->SetFocus();
  const core::Variant escolhido = F_PesquisaGlobal5->Open(
      "/*PRG#7218*/ SELECT codigo_ficha_tecnica \"Código\", descricao \"Descrição\" FROM "
      "KAVRO_PCP.FICHA_TECNICA",
      1, 2, 3, pgWordSearch, "");
  // A null result means nothing was chosen; the code and description stay as they were.
  if (escolhido.IsNull()) return;
  EdFichaOrigem->SetText(escolhido.AsString());
  // Setting the text from code is not the same as leaving the field, so the description is
  // refreshed explicitly.
  EdFichaOrigemExit(sender);
}

void TF_FichaTecnicaCopiar::EdFichaOrigemExit(ui::Component*) {
  const core::Variant descricao = BuscaValor("KAVRO_PCP.FICHA_TECNICA", "DESCRICAO", "CODIGO_FICHA_TECNICA",
                                             "", core::Variant(core::Trim(EdFichaOrigem->Text())));
  lbDescricaoFicha->SetCaption(descricao.IsNull() ? "" : descricao.AsString());
}

void TF_FichaTecnicaCopiar::SpeedButton2Click(ui::Component* sender) {
  // The user may confirm while still in the code field, so the description is looked up again
  // before the question quotes it.
  EdFichaOrigemExit(sender);
  if (ui::MessageDlg("Deseja copiar a ficha técnica " + lbDescricaoFicha->Caption() + " ?",
                     ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
    throw core::EAbort();
  const core::Variant origem = ValorDaConsulta(
      "/*PRG#7218*/ SELECT ID_FICHA_TECNICA FROM KAVRO_PCP.FICHA_TECNICA WHERE CODIGO_FICHA_TECNICA = :C",
      {{"C", core::Variant(core::Trim(EdFichaOrigem->Text()))}});
  // The code is checked after the question. An unknown code therefore gives a question with an
  // empty description, and answering yes to it ends in this refusal.
  if (origem.IsNull()) cadastro::Recusa("Ficha técnica inválida !", EdFichaOrigem);
  if (core::Trim(EdDescricaoNovaFicha->Text()).empty())
    cadastro::Recusa("Informe a descrição da nova ficha técnica !", EdDescricaoNovaFicha);
  const auto copia = cadastro::Consulta("copia");
  copia->SQL().SetText(
      "BEGIN\n"
      "  kavro_pcp.pkg_ficha_tecnica.copiar(:p_id_ficha_tecnica_origem, :p_descricao_nova_ficha);\n"
      "END;");
  // The procedure identifies the origin by its key and not by the code typed, which is why the
  // lookup above is needed.
  copia->ParamByName("p_id_ficha_tecnica_origem").SetAsFloat(origem.AsFloat());
  copia->ParamByName("p_descricao_nova_ficha").SetAsString(EdDescricaoNovaFicha->Text());
  copia->ExecSQL();
  TFilter5::SpeedButton2Click(sender);
}
