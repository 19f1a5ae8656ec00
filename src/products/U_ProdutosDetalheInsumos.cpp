// The "Insumos" page of the product detail form: the product's technical
// sheet as an item tree (components expanded into their own sheets' items),
// built at show and again whenever another sheet code is typed, and the
// delete of an item of the product's own sheet. The page is one of the
// locked areas, so its buttons follow the pending-approval lock and the
// rights; a node of a component's sheet is display only.
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

void TF_ProdutosDetalhe::CriaInsumos() {
  pnlBotoesInsumos = ui::New<ui::Panel>(this, "pnlBotoesInsumos");
  pnlBotoesInsumos->SetParent(tabInsumos);
  pnlBotoesInsumos->SetAlign(ui::Align::Top);
  btnExcluiFichaTecnica = BotaoDaAba("btnExcluiFichaTecnica", "Exclui Item", pnlBotoesInsumos,
                                     [this](ui::Component* s) { btnExcluiFichaTecnicaClick(s); });
  TreeList1 = ui::New<ui::TreeList>(this, "TreeList1");
  TreeList1->SetParent(tabInsumos);
  TreeList1->SetAlign(ui::Align::Client);
  fichatecnica::ColunasDaArvore(*TreeList1);
  TreeList1->OnChange = [this](ui::Component*, ui::TreeNode* no) { TreeList1Change(no); };
  ArvoreFichaTecnica = std::make_unique<fichatecnica::TArvoreFichaTecnica>(*TreeList1);
  Ganchos.MontaArvoreFichaTecnica = [this] { create_menu(); };
  Ganchos.RecarregaArvoreFichaTecnica = [this] { create_menu(); };
}

void TF_ProdutosDetalhe::create_menu() {
  CurrentNode = nullptr;
  ArvoreFichaTecnica->create_menu(*Q_Item(), Produto().FieldByName("ID_FICHA_TECNICA").AsFloat());
}

void TF_ProdutosDetalhe::RecarregaArvoreFichaTecnica() {
  data::Query& q = *Q_Item();
  const core::Variant atual = q.Active() && !q.IsEmpty() ? q.FieldByName("ID_FICHA_TECNICA_ITEM").Value()
                                                           : core::Variant::Null();
  q.Close();
  q.ParamByName("ID_FICHA_TECNICA").SetValue(Produto().FieldByName("ID_FICHA_TECNICA").Value());
  q.Open();
  if (!atual.IsNull()) q.Locate("ID_FICHA_TECNICA_ITEM", atual);
  create_menu();
}

void TF_ProdutosDetalhe::TreeList1Change(ui::TreeNode* no) {
  const fichatecnica::TOption* o = fichatecnica::Opcao(no);
  if (o == nullptr) return;  // no node: the button stays as it was
  const bool liberado = vSituacaoAprovacao != "P" && F_Produtos != nullptr && F_Produtos->vPermissaoProdutoPD;
  btnExcluiFichaTecnica->SetEnabled(liberado && o->IdFichaTecnica == ArvoreFichaTecnica->Ficha());
}

void TF_ProdutosDetalhe::btnExcluiFichaTecnicaClick(ui::Component*) {
  ui::TreeNode* no = TreeList1->Selected();
  if (no == nullptr) cadastro::Recusa("ATENÇÃO: Selecione o item que deseja excluir !", ui::MsgType::Error);
  CurrentNode = no;
  DeleteOption(no);
  RecarregaArvoreFichaTecnica();
}

void TF_ProdutosDetalhe::DeleteOption(ui::TreeNode* no) {
  if (!btnExcluiFichaTecnica->Enabled()) return;
  const fichatecnica::TOption* o = fichatecnica::Opcao(no);
  // Rows of a component's sheet are shown here, never deleted from here.
  if (o == nullptr || o->IdFichaTecnica != ArvoreFichaTecnica->Ficha()) return;
  if (ui::MessageDlg("Deseja excluir a opção selecionada?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
    return;
  if (o->Tipo == "G" && no->HasChildren()) {
    ui::MessageDlg("Opção possui itens subordinados! Exclusão não permitida.", ui::MsgType::Warning, ui::mbOK);
    return;
  }
  const core::Variant item(o->IdFichaTecnicaItem);
  if (!ValorDaConsulta("SELECT 1 FROM KAVRO_PCP.FICHA_TECNICA_ITEM_SUB WHERE ID_FICHA_TECNICA_ITEM = :ITEM",
                       {{"ITEM", item}})
           .IsNull())
    cadastro::Recusa("Atenção! Exclua os itens substitutos antes para proceder com a exclusão!",
                      ui::MsgType::Warning);
  data::Query apaga("Data_Base");
  apaga.SQL().SetText("DELETE FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM = :ITEM");
  apaga.ParamByName("ITEM").SetValue(item);
  apaga.ExecSQL();
  if (CurrentNode == no) CurrentNode = nullptr;
  TreeList1->Delete(no);
}
