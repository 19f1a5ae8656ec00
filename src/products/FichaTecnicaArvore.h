// FichaTecnicaArvore: the item tree of a technical sheet, one builder shared
// by the product's "Insumos" page, the sheet detail form and the list's
// print. Each node owns a TOption record; its text is seven cells joined by
// the tree's separator (description, planned consumption, unit, its basis,
// real consumption, unit, its basis), quantities in the ";; " format (general
// format, a blank for zero). A component item is expanded into the items of
// its own sheet, to any depth; a component whose sheet is already on the
// chain of component sheets above it (or is the edited sheet) stays childless,
// so a sheet that reaches itself still gives a finite tree. Each component
// sheet is read once per build and levelled per occurrence; the rows of an
// expansion find their parent only within that expansion. UI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/AtualizacaoTabela.h"
#include "platform/data/DataSet.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeList.h"

namespace fichatecnica {

//! The record kept in each tree node.
struct TOption {
  double IdFichaTecnicaItem = 0;
  double level = 0;
  std::string descricao;
  double IdFichaTecnicaComponente = 0;
  std::string Tipo;
  double IdFichaTecnica = 0;
  double Quantidade = 0;
  std::string Und_Previsto;
  std::string desc_consumo_previsto;
  double ConsumoReal = 0;
  std::string Und_Real;
  std::string desc_consumo_real;
  std::string Cor;
  std::string Unidade;
};

//! The select of a sheet's items (parameter ID_FICHA_TECNICA) as a hierarchy
//! from the items without parent, with its level as NIVEL and the derived
//! descriptions, ordered by level, type and sequence.
const std::string& SqlItens();
//! KAVRO_PCP.FICHA_TECNICA_ITEM as the item dataset writes it (Upd_Item).
cadastro::Tabela TabelaDoItem();
//! The same columns for one item (parameter ID_FICHA_TECNICA_ITEM) at level 1.
const std::string& SqlItem();
//! Whether sheet componente is sheet ficha or reaches it through the
//! components of its items, to any depth (a recursive NOCYCLE query, so data
//! that already holds a cycle still ends). Errors propagate.
bool ComponenteAlcancaFicha(double componente, double ficha);
//! Key set chave of KAVRO.CLAUSULA_IN emptied and filled with one row per
//! node of arvore in tree order: NUMERO the node's item key, CARACTER its
//! level with four digits followed by its position (0, 1, 2 ...). Runs in a
//! transaction of its own when none is open (a failure leaves the key set
//! as it was); inside an open one it joins it.
void GravaOrdemDosNos(const ui::TreeList& arvore, int chave);

//! A quantity as the tree shows it: general format, one blank for zero.
std::string FormataQuantidade(double valor);
//! The node text of o.
std::string TextoDoNo(const TOption& o);
//! The node image of a type: 0 component, 1 group, 2 material, -1 (none) for any other.
int ImagemDoTipo(const std::string& tipo);
//! Fills lista with the pictures of the item types, 16 x 16, at the indexes
//! ImagemDoTipo gives: component, group, material.
void ImagensDosTipos(ui::ImageList& lista);
//! The record of the current row of an item dataset (columns of SqlItens) at level.
TOption OpcaoDaLinha(const data::DataSet& linha, double level);
//! A new last child of parent (top level when nullptr) with o's text, record and image.
ui::TreeNode* create_node(ui::TreeList& arvore, ui::TreeNode* pai, TOption o);
//! The record of node; nullptr for none.
TOption* Opcao(ui::TreeNode* no);
//! The parent of an item added while no is selected: no itself when it is a
//! group of sheet ficha; nullptr (the top level) for none, for any other kind
//! and for a group of a component's sheet, whose rows are only shown.
ui::TreeNode* PaiDoNovoItem(ui::TreeNode* no, double ficha);
//! The seven column headings of the tree.
void ColunasDaArvore(ui::TreeList& arvore);

//! Deletes the item of node no of sheet ficha after "Deseja excluir a opção
//! selecionada?" answered Yes: a group with children is refused (warning,
//! nothing deleted, false), an item with substitutes is refused (warning and
//! the silent abort); otherwise the row is deleted at once by its key and the
//! node removed with its children (true). A component's rows are display
//! only and stay. A node of another sheet does nothing (false).
bool ExcluiItem(ui::TreeList& arvore, ui::TreeNode* no, double ficha);

class TArvoreFichaTecnica {
 public:
  explicit TArvoreFichaTecnica(ui::TreeList& arvore) : arvore_(arvore) {}

  //! Clears the tree and builds it from itens (walked from its first row;
  //! its position is kept) for sheet ficha, then expands the components. A
  //! row whose parent item has no node is left out.
  void create_menu(data::DataSet& itens, double ficha);
  //! Expands no (a component node without children) and the components
  //! inside it; nothing for a sheet on the chain above no.
  void ExpandeComponente(ui::TreeNode* no);
  //! Expands every component node without children.
  void GeraSubComponentes();
  //! The node of the item just saved (its key read from the current row of
  //! itens and the row read again from the database): a last child of pai
  //! one level deeper, or a top-level node at level 1; a component is
  //! expanded. nullptr when the item is no longer in the database.
  ui::TreeNode* IncluiItemTreeView(const data::DataSet& itens, ui::TreeNode* pai);
  //! no takes the changed item of the current row of itens: description,
  //! key, type, component, units and bases, text and image (level, colour
  //! and quantities of the record stay). A component node that is no longer
  //! one, or now uses another sheet, loses its children; a component is
  //! expanded again.
  void AlteraItemTreeView(ui::TreeNode* no, const data::DataSet& itens);
  //! The sheet the tree was built for.
  double Ficha() const { return ficha_; }

 private:
  struct TLinha {
    TOption opcao;  // level relative to the component node
    double pai = 0;
  };
  const std::vector<TLinha>& ItensDaFicha(double ficha);
  bool NaCadeia(const ui::TreeNode* no, double ficha) const;

  ui::TreeList& arvore_;
  double ficha_ = 0;
  std::map<double, std::vector<TLinha>> lidas_;
};

}  // namespace fichatecnica
