// TF_FichaTecnicaDetalhe, tab "Itens": the item dataset, the tree kept in
// step with it (a node per saved item, a changed node rebuilt, a deleted node
// removed), the commands that open the item dialog, the delete and the move
// by drag and drop. Rows of a component's sheet are shown here but never
// changed, deleted or moved from here.
#include <string>

#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/ui/Keys.h"
#include "products/U_FichaTecnica.h"
#include "products/U_FichaTecnicaDetalhe.h"
#include "products/U_FichaTecnicaDetalheItem.h"
#include "products/U_ProdutosDialogo.h"

using fichatecnica::Opcao;
using fichatecnica::TOption;

// Builds the tab in dependency order: the dataset first, then the buttons, the image list and the
// tree, and last the popup menu and Arvore, which take the pointers created before them. Running a
// later step earlier would hand over a pointer not yet set.
void TF_FichaTecnicaDetalhe::CriaItens() {
  Item = cadastro::Filho(this, "Q_Item", "DS_Item", fichatecnica::SqlItens(), fichatecnica::TabelaDoItem());
  auto* barra = ui::New<ui::Panel>(this, "pnlItens");
  barra->SetParent(TabItens);
  barra->SetAlign(ui::Align::Top);
  // Captures by reference are fine here because botao runs only inside this method. The click
  // handlers it stores outlive the method, so they capture only this.
  auto botao = [&](const char* nome, const char* legenda, std::function<void(ui::Component*)> clique) {
    auto* b = ui::New<ui::SpeedButton>(this, nome);
    b->SetParent(barra);
    b->SetCaption(legenda);
    b->OnClick = std::move(clique);
    return b;
  };
  b_AdicionaItem =
      botao("b_AdicionaItem", "Inclui Item", [this](ui::Component* s) { b_AdicionaItemClick(s); });
  b_ModificaItem =
      botao("b_ModificaItem", "Altera Item", [this](ui::Component* s) { b_ModificaItemClick(s); });
  b_ExcluiItem = botao("b_ExcluiItem", "Exclui Item", [this](ui::Component* s) { b_ExcluiItemClick(s); });
  ImageList1 = ui::New<ui::ImageList>(this, "ImageList1");
  fichatecnica::ImagensDosTipos(*ImageList1);
  TreeList1 = ui::New<ui::TreeList>(this, "TreeList1");
  TreeList1->Images = ImageList1;
  TreeList1->SetParent(TabItens);
  TreeList1->SetAlign(ui::Align::Client);
  TreeList1->DragMode = ui::DragMode::dmAutomatic;
  fichatecnica::ColunasDaArvore(*TreeList1);
  TreeList1->OnChange = [this](ui::Component*, ui::TreeNode* no) { TreeList1Change(no); };
  // A double click does not pass through the button, so its enabled state is tested here.
  // Otherwise a row that TreeList1Change has locked could still open the dialog.
  TreeList1->OnDblClick = [this](ui::Component* s) {
    if (b_ModificaItem->Enabled()) b_ModificaItemClick(s);
  };
  TreeList1->OnDragOver = [this](ui::Component*, ui::Component* fonte, int x, int y, ui::DragState,
                                 bool& aceita) { aceita = TreeList1DragOver(fonte, x, y); };
  TreeList1->OnDragDrop = [this](ui::Component*, ui::Component* fonte, int x, int y) {
    TreeList1DragDrop(fonte, x, y);
  };
  PopupMenuItens = MenuDeBotoes(this, TreeList1,
                                {{"Adiciona", ui::ShortCut(ui::VK_INSERT), b_AdicionaItem},
                                 {"Modifica", ui::ShortCut(ui::VK_RETURN), b_ModificaItem},
                                 {"Exclui", ui::ShortCut(ui::VK_DELETE, ui::ssCtrl), b_ExcluiItem}});
  Arvore = std::make_unique<fichatecnica::TArvoreFichaTecnica>(*TreeList1);
}

// Both node pointers are dropped before the tree is built again, so neither can keep pointing at a
// node of the previous tree.
void TF_FichaTecnicaDetalhe::create_menu() {
  CurrentNode = nullptr;
  Popup_CurrentNode = nullptr;
  Arvore->create_menu(*Q_Item(), FichaAtual());
}

// Acts only when gravou is set, so a dialog closed without a save adds no node. Clearing the flag
// afterwards makes one save count once: a second call before the next save does nothing.
void TF_FichaTecnicaDetalhe::IncluiItemTreeView(ui::TreeNode* pai) {
  if (!gravou) return;
  CurrentNode = Arvore->IncluiItemTreeView(*Q_Item(), pai);
  gravou = false;
}

// Uses the same gravou handshake as IncluiItemTreeView, but for an existing node. Whichever of the
// two runs first uses up the flag.
void TF_FichaTecnicaDetalhe::AlteraItemTreeView(ui::TreeNode* no) {
  if (!gravou) return;
  Arvore->AlteraItemTreeView(no, *Q_Item());
  gravou = false;
}

// Reopens the item query to read fresh rows and returns to the row that was current. The key must
// be taken before Close. With a closed or empty query it is Null, and the search is skipped.
void TF_FichaTecnicaDetalhe::LocalizaRegistro() {
  data::Query& q = *Q_Item();
  const core::Variant atual =
      q.Active() && !q.IsEmpty() ? q.FieldByName("ID_FICHA_TECNICA_ITEM").Value() : core::Variant::Null();
  q.Close();
  q.Open();
  if (!atual.IsNull()) q.Locate("ID_FICHA_TECNICA_ITEM", atual);
}

// --- Commands -----------------------------------------------------------------------------------

void TF_FichaTecnicaDetalhe::b_AdicionaItemClick(ui::Component*) {
  GravaFichaAntes();
  Popup_CurrentNode = TreeList1->Selected();
  // The parent comes from the selected node and the edited sheet; nullptr means the new item goes
  // to the top level. novo_subgrupo then records whether there is a parent, as 1 or 0.
  ui::TreeNode* pai = fichatecnica::PaiDoNovoItem(Popup_CurrentNode, FichaAtual());
  novo_subgrupo = pai != nullptr ? 1 : 0;
  TF_FichaTecnicaDetalheItem& dialogo = *F_FichaTecnicaDetalheItem;
  // The dialog is one shared global, so each opening must set this again: b_ModificaItemClick may
  // have left the type radio read-only.
  dialogo.PelquinDBRadioGroup1->SetReadOnly(false);
  dialogo.operacao = "N";
  dialogo.CurrentNode = pai;
  dialogo.NovoRegistro(*Q_Item());
  // The parent is read back from the dialog, not taken from pai, so a change made to CurrentNode
  // while the dialog was open counts.
  IncluiItemTreeView(dialogo.CurrentNode);
  LocalizaRegistro();
}

void TF_FichaTecnicaDetalhe::b_ModificaItemClick(ui::Component*) {
  GravaFichaAntes();
  // With nothing selected, the first node of the tree is the one edited.
  Popup_CurrentNode = TreeList1->Selected() != nullptr ? TreeList1->Selected() : TreeList1->GetFirstNode();
  const TOption* o = Opcao(Popup_CurrentNode);
  // An empty tree has no item to change.
  if (o == nullptr || o->IdFichaTecnica != FichaAtual()) return;
  novo_subgrupo = 0;
  // The dataset must stand on the node's item before the dialog edits it. If the key is not found
  // the command ends, since the dialog would otherwise change whichever row is current.
  if (!Q_Item()->Locate("ID_FICHA_TECNICA_ITEM", core::Variant(o->IdFichaTecnicaItem))) return;
  TF_FichaTecnicaDetalheItem& dialogo = *F_FichaTecnicaDetalheItem;
  // A group that has children keeps its type, as a change would leave the children under an item
  // that is not a group. An empty group, or an item of another type, may still change.
  dialogo.PelquinDBRadioGroup1->SetReadOnly(o->Tipo == "G" && Popup_CurrentNode->HasChildren());
  dialogo.operacao = "A";
  dialogo.CurrentNode = Popup_CurrentNode;
  dialogo.AlteraRegistro(*Q_Item());
  // operacao was "A" at opening. Another value here means the dialog went on to insert, so the
  // last save belongs to a new row and the node that was opened must not be rebuilt from it.
  if (dialogo.operacao != "A")
    IncluiItemTreeView(nullptr);
  else
    AlteraItemTreeView(Popup_CurrentNode);
  LocalizaRegistro();
}

void TF_FichaTecnicaDetalhe::b_ExcluiItemClick(ui::Component*) {
  ui::TreeNode* no = TreeList1->Selected();
  // Tested before the enabled state, so a missing selection gets a message even while the button
  // is disabled. The refusal must end the command here, as the code below needs a node.
  if (no == nullptr) cadastro::Recusa("ATENÇÃO: Selecione o item que deseja excluir !", ui::MsgType::Error);
  if (!b_ExcluiItem->Enabled()) return;
  Popup_CurrentNode = no;
  // The saved pointers are cleared only after a successful delete, because the node they name is
  // then gone from the tree.
  if (fichatecnica::ExcluiItem(*TreeList1, no, FichaAtual())) {
    if (CurrentNode == no) CurrentNode = nullptr;
    Popup_CurrentNode = nullptr;
  }
}

// Keeps the buttons in step with the selection: a row must belong to the edited sheet, and
// NO_Delete or NO_Update can still block its command.
void TF_FichaTecnicaDetalhe::TreeList1Change(ui::TreeNode* no) {
  const TOption* o = Opcao(no);
  if (o == nullptr) return;  // no node: the buttons stay as they were
  const bool daFicha = o->IdFichaTecnica == FichaAtual();
  b_ExcluiItem->SetEnabled(daFicha && !NO_Delete);
  b_ModificaItem->SetEnabled(daFicha && !NO_Update);
}

// --- Moving by drag and drop ------------------------------------------------------------------

bool TF_FichaTecnicaDetalhe::TreeList1DragOver(ui::Component* fonte, int x, int y) {
  ui::TreeNode* origem = TreeList1->Selected();
  if (fonte != TreeList1 || origem == nullptr) return false;
  const unsigned onde = TreeList1->GetHitTestInfoAt(x, y);
  // The hit test returns bit flags, so one match among label, icon, indent or item is enough.
  // Empty space matches none and is refused.
  if ((onde & (ui::htOnLabel | ui::htOnIcon | ui::htOnIndent | ui::htOnItem)) == 0) return false;
  ui::TreeNode* destino = TreeList1->GetNodeAt(x, y);
  if (destino == nullptr || destino == origem) return false;
  // Rows of a component's sheet are display only: neither end may be one.
  const double ficha = FichaAtual();
  return Opcao(origem)->IdFichaTecnica == ficha && Opcao(destino)->IdFichaTecnica == ficha;
}

void TF_FichaTecnicaDetalhe::TreeList1DragDrop(ui::Component* fonte, int x, int y) {
  // The conditions are tested again at the drop point, which also ensures that both nodes used
  // below exist and differ.
  if (!TreeList1DragOver(fonte, x, y)) return;
  ui::TreeNode* no = TreeList1->Selected();
  ui::TreeNode* destino = TreeList1->GetNodeAt(x, y);
  const double origem = Opcao(no)->IdFichaTecnicaItem;
  const double chaveDestino = Opcao(destino)->IdFichaTecnicaItem;
  // Both checks query the database and end the move by refusing it, so the user is asked to
  // confirm only a move that is allowed.
  ValidaDestinoNaoESubItem(origem, chaveDestino);
  ValidaDestinoEGrupo(chaveDestino);
  if (ui::MessageDlg("Deseja mover este item?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes) return;
  MoveItem(no, destino);
}

// Refuses a move that would put an item below itself. If 10 contains 11 and 11 contains 12, moving
// 10 into 12 starts at 11, reaches 12 and counts 1, so it is refused. The origin is not its own
// start row; TreeList1DragOver already rules out that case. NOCYCLE lets the query finish even if
// the stored rows form a loop.
void TF_FichaTecnicaDetalhe::ValidaDestinoNaoESubItem(double origem, double destino) {
  const core::Variant n = ValorDaConsulta(
      "SELECT COUNT(*) FROM (SELECT I.ID_FICHA_TECNICA_ITEM FROM KAVRO_PCP.FICHA_TECNICA_ITEM I\n"
      "                       START WITH I.ID_FICHA_TECNICA_ITEM_PAI = :ORIGEM\n"
      "                     CONNECT BY NOCYCLE PRIOR I.ID_FICHA_TECNICA_ITEM = I.ID_FICHA_TECNICA_ITEM_PAI) "
      "subpasta\n"
      " WHERE subpasta.ID_FICHA_TECNICA_ITEM = :DESTINO",
      {{"ORIGEM", core::Variant(origem)}, {"DESTINO", core::Variant(destino)}});
  if (n.AsInteger() != 0)
    cadastro::Recusa("Operação não permitida!\rO item destino é um sub-item.", ui::MsgType::Error);
}

void TF_FichaTecnicaDetalhe::ValidaDestinoEGrupo(double destino) {
  // The type is read from the table, not from the node's TOption, so the stored value decides.
  const core::Variant tipo =
      ValorDaConsulta("SELECT TIPO FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM = :DESTINO",
                      {{"DESTINO", core::Variant(destino)}});
  if (tipo.AsString() != "G")
    cadastro::Recusa("Operação não permitida! \r O item destino não é um grupo.", ui::MsgType::Error);
}

// The database changes first and the node moves last, so a failed update leaves the tree as it
// was.
void TF_FichaTecnicaDetalhe::MoveItem(ui::TreeNode* no, ui::TreeNode* destino) {
  data::Query& itens = *Q_Item();
  data::Database& db = *itens.GetDatabase();
  db.StartTransaction();
  try {
    const auto move = cadastro::Consulta("move");
    move->SQL().SetText(
        "UPDATE KAVRO_PCP.FICHA_TECNICA_ITEM SET ID_FICHA_TECNICA_ITEM_PAI = :DESTINO\n"
        " WHERE ID_FICHA_TECNICA_ITEM = :ORIGEM");
    move->ParamByName("DESTINO").SetAsFloat(Opcao(destino)->IdFichaTecnicaItem);
    move->ParamByName("ORIGEM").SetAsFloat(Opcao(no)->IdFichaTecnicaItem);
    move->ExecSQL();
    // Commit is inside the try, so its failure also reaches the handler, which rolls back only if
    // a transaction is still open.
    db.Commit();
  } catch (...) {
    // The move is the only work of this transaction: nothing else is lost.
    if (db.InTransaction()) db.Rollback();
    // Rethrowing reports the error to the caller and skips both the reopening of the query and the
    // node move below.
    throw;
  }
  LocalizaRegistro();
  no->MoveToLastChildOf(destino);
}
