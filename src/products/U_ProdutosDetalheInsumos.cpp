// The "Insumos" page of the product detail form: the product's technical
// sheet as an item tree (components expanded into their own sheets' items),
// built at show and again whenever another sheet code is typed; adding and
// changing items through the technical-sheet forms (created hidden for the
// moment), creating the product's sheet on the spot, and the delete of an
// item of the product's own sheet. The page is one of the
// locked areas, so its buttons follow the pending-approval lock and the
// rights; a node of a component's sheet is display only.
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "products/U_FichaTecnica.h"
#include "products/U_FichaTecnicaDetalhe.h"
#include "products/U_FichaTecnicaDetalheItem.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

// Builds the page and hands the tree to ArvoreFichaTecnica. The tree itself stays empty until one
// of the two hooks calls create_menu.
void TF_ProdutosDetalhe::CriaInsumos() {
  pnlBotoesInsumos = ui::New<ui::Panel>(this, "pnlBotoesInsumos");
  pnlBotoesInsumos->SetParent(tabInsumos);
  pnlBotoesInsumos->SetAlign(ui::Align::Top);
  btnAddFichaTecnica = BotaoDaAba("btnAddFichaTecnica", "Inclui Item", pnlBotoesInsumos,
                                  [this](ui::Component* s) { btnAddFichaTecnicaClick(s); });
  btnAlteraFichaTecnica = BotaoDaAba("btnAlteraFichaTecnica", "Altera Item", pnlBotoesInsumos,
                                     [this](ui::Component* s) { btnAlteraFichaTecnicaClick(s); });
  btnExcluiFichaTecnica = BotaoDaAba("btnExcluiFichaTecnica", "Exclui Item", pnlBotoesInsumos,
                                     [this](ui::Component* s) { btnExcluiFichaTecnicaClick(s); });
  TreeList1 = ui::New<ui::TreeList>(this, "TreeList1");
  TreeList1->SetParent(tabInsumos);
  TreeList1->SetAlign(ui::Align::Client);
  fichatecnica::ColunasDaArvore(*TreeList1);
  TreeList1->OnChange = [this](ui::Component*, ui::TreeNode* no) { TreeList1Change(no); };
  // Created before the hooks are set, because create_menu uses it without a null check.
  ArvoreFichaTecnica = std::make_unique<fichatecnica::TArvoreFichaTecnica>(*TreeList1);
  Ganchos.MontaArvoreFichaTecnica = [this] { create_menu(); };
  Ganchos.RecarregaArvoreFichaTecnica = [this] { create_menu(); };
}

void TF_ProdutosDetalhe::create_menu() {
  // The rebuild replaces the nodes, so the remembered one is dropped first and cannot point to a
  // node that is gone.
  CurrentNode = nullptr;
  ArvoreFichaTecnica->create_menu(*Q_Item(), Produto().FieldByName("ID_FICHA_TECNICA").AsFloat());
}

// Reads the items again for the product's current sheet, goes back to the item that was current
// and rebuilds the tree.
void TF_ProdutosDetalhe::RecarregaArvoreFichaTecnica() {
  data::Query& q = *Q_Item();
  // The key has to be read before Close, after which the row is no longer available.
  const core::Variant atual =
      q.Active() && !q.IsEmpty() ? q.FieldByName("ID_FICHA_TECNICA_ITEM").Value() : core::Variant::Null();
  q.Close();
  q.ParamByName("ID_FICHA_TECNICA").SetValue(Produto().FieldByName("ID_FICHA_TECNICA").Value());
  q.Open();
  // If the item was deleted meanwhile, Locate finds nothing and the query stays where Open left
  // it.
  if (!atual.IsNull()) q.Locate("ID_FICHA_TECNICA_ITEM", atual);
  create_menu();
}

void TF_ProdutosDetalhe::TreeList1Change(ui::TreeNode* no) {
  const fichatecnica::TOption* o = fichatecnica::Opcao(no);
  if (o == nullptr) return;  // no node: the button stays as it was
  const bool liberado = vSituacaoAprovacao != "P" && registro_.vPermissaoProdutoPD;
  // Compares the node's sheet with the one the tree was built for. In the tree of sheet 10, a node
  // that came from component sheet 25 leaves both buttons disabled.
  btnExcluiFichaTecnica->SetEnabled(liberado && o->IdFichaTecnica == ArvoreFichaTecnica->Ficha());
  btnAlteraFichaTecnica->SetEnabled(liberado && o->IdFichaTecnica == ArvoreFichaTecnica->Ficha());
}

void TF_ProdutosDetalhe::btnExcluiFichaTecnicaClick(ui::Component*) {
  ui::TreeNode* no = TreeList1->Selected();
  if (no == nullptr) cadastro::Recusa("ATENÇÃO: Selecione o item que deseja excluir !", ui::MsgType::Error);
  // Remembered before the delete, so that DeleteOption can clear it when this very node goes away.
  CurrentNode = no;
  DeleteOption(no);
  RecarregaArvoreFichaTecnica();
}

// The button's enabled state, kept by TreeList1Change, serves as the permission check: a node of a
// component's sheet stops here.
void TF_ProdutosDetalhe::DeleteOption(ui::TreeNode* no) {
  if (!btnExcluiFichaTecnica->Enabled()) return;
  if (fichatecnica::ExcluiItem(*TreeList1, no, ArvoreFichaTecnica->Ficha()) && CurrentNode == no)
    CurrentNode = nullptr;
}

// --- Adding and changing items ----------------------------------------------------------------

void TF_ProdutosDetalhe::CriaFichaTecnica() {
  data::Query& p = Produto();
  // The key is drawn before the insert because both the new sheet and the product need it.
  const double chave = GetSequencia("KAVRO_PCP.SQ_FICHA_TECNICA");
  const auto cria = cadastro::Consulta("cria");
  // The block commits on its own, so the sheet is in the database before the product refers to it
  // and stays there even if the product's edit is cancelled.
  cria->SQL().SetText(
      "BEGIN\n"
      "  INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, TIPO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, "
      "FATOR,\n"
      "                                       CODIGO_FICHA_TECNICA)\n"
      "  VALUES (:ID_FICHA_TECNICA, 'P', :DESCRICAO, :CODIGO_UNIDADE_MEDIDA, 1, :CODIGO_FICHA_TECNICA);\n"
      "  COMMIT;\n"
      "END;");
  cria->ParamByName("ID_FICHA_TECNICA").SetAsFloat(chave);
  cria->ParamByName("DESCRICAO").SetValue(p.FieldByName("DESCRICAO").Value());
  cria->ParamByName("CODIGO_UNIDADE_MEDIDA").SetValue(p.FieldByName("CODIGO_UNIDADE_MEDIDA").Value());
  cria->ParamByName("CODIGO_FICHA_TECNICA").SetValue(p.FieldByName("CODIGO_PRODUTO").Value());
  cria->ExecSQL();
  if (!p.Editing()) p.Edit();
  // The sheet goes to the product by its key: another sheet may carry the same code.
  p.FieldByName("CODIGO_FICHA_TECNICA").SetValue(p.FieldByName("CODIGO_PRODUTO").Value());
  p.FieldByName("ID_FICHA_TECNICA").SetAsFloat(chave);
  p.FieldByName("DESCRICAO_FICHA_TECNICA").SetValue(p.FieldByName("DESCRICAO").Value());
  // The insert gives the new sheet no document path, so one left over from an earlier sheet must
  // not stay on the product.
  p.FieldByName("CAMINHO_DOCUMENTO").Clear();
  RecarregaItensFichaTecnica();
}

// Creates the sheet forms, opens them on the product's sheet and runs the given action. Whether
// the action ends normally, returns early or throws, the forms are freed and the tree is reloaded.
void TF_ProdutosDetalhe::ComFormsDaFicha(const std::function<void(TF_FichaTecnicaDetalhe&)>& usa) {
  auto* lista = ui::CreateForm<TF_FichaTecnica>(this);
  F_FichaTecnica = lista;
  try {
    const double ficha = Produto().FieldByName("ID_FICHA_TECNICA").AsFloat();
    lista->AbreSomenteFicha(ficha);
    TF_FichaTecnicaDetalhe& detalhe = *lista->Detalhe;
    // Borrowed from the list form, so the detail form may use it only until lista is freed.
    detalhe.MainTable = lista->MainTable.get();
    detalhe.AbreItens(ficha);
    usa(detalhe);
  } catch (...) {
    lista->Free();
    RecarregaArvoreFichaTecnica();
    // Rethrows the original exception once the clean-up is done.
    throw;
  }
  lista->Free();
  RecarregaArvoreFichaTecnica();
}

void TF_ProdutosDetalhe::btnAddFichaTecnicaClick(ui::Component*) {
  if (Produto().FieldByName("ID_FICHA_TECNICA").IsNull()) {
    if (ui::MessageDlg("Atenção! Não foi informado a Ficha Técnica, Deseja criar uma nova Ficha Técnica?",
                       ui::MsgType::Warning, ui::mbOKCancel) != ui::mrOk)
      return;
    CriaFichaTecnica();
  }
  // After CriaFichaTecnica the link to the sheet is only in the product's edit buffer, so the
  // product is saved before an item is added.
  GravaProdutoAntesDoFilho();
  ComFormsDaFicha([this](TF_FichaTecnicaDetalhe& detalhe) {
    CurrentNode = TreeList1->Selected();
    // A null parent means the item goes to the top level of the sheet; novo_subgrupo is 1 only
    // when there is a parent node.
    ui::TreeNode* pai = fichatecnica::PaiDoNovoItem(CurrentNode, ArvoreFichaTecnica->Ficha());
    novo_subgrupo = pai != nullptr ? 1 : 0;
    detalhe.novo_subgrupo = novo_subgrupo;
    TF_FichaTecnicaDetalheItem& dialogo = *F_FichaTecnicaDetalheItem;
    // Set in both handlers: open for a new item, while a change may lock it.
    dialogo.PelquinDBRadioGroup1->SetReadOnly(false);
    dialogo.operacao = "N";
    dialogo.CurrentNode = pai;
    dialogo.NovoRegistro(*detalhe.Q_Item());
  });
}

void TF_ProdutosDetalhe::btnAlteraFichaTecnicaClick(ui::Component*) {
  if (!Q_Item()->Active() || Q_Item()->IsEmpty()) return;
  GravaProdutoAntesDoFilho();
  ComFormsDaFicha([this](TF_FichaTecnicaDetalhe& detalhe) {
    // With nothing selected, the first node of the tree is the one to change.
    CurrentNode = TreeList1->Selected() != nullptr ? TreeList1->Selected() : TreeList1->GetFirstNode();
    const fichatecnica::TOption* o = fichatecnica::Opcao(CurrentNode);
    // Repeats the own-sheet rule of TreeList1Change, because the fallback to the first node did
    // not pass through the selection. This return leaves only the action; ComFormsDaFicha still
    // frees the forms.
    if (o == nullptr || o->IdFichaTecnica != ArvoreFichaTecnica->Ficha()) return;
    novo_subgrupo = 0;
    detalhe.novo_subgrupo = 0;
    const core::Variant item(o->IdFichaTecnicaItem);
    // The page's query is positioned too, since the reload after the dialog returns to its current
    // item. The dialog itself edits the row of the detail form's query.
    Q_Item()->Locate("ID_FICHA_TECNICA_ITEM", item);
    if (!detalhe.Q_Item()->Locate("ID_FICHA_TECNICA_ITEM", item)) return;
    TF_FichaTecnicaDetalheItem& dialogo = *F_FichaTecnicaDetalheItem;
    // A "G" item with children keeps its type, as its child nodes depend on it; a "G" item without
    // children can still be changed.
    dialogo.PelquinDBRadioGroup1->SetReadOnly(o->Tipo == "G" && CurrentNode->HasChildren());
    dialogo.operacao = "A";
    dialogo.CurrentNode = CurrentNode;
    dialogo.AlteraRegistro(*detalhe.Q_Item());
  });
}
