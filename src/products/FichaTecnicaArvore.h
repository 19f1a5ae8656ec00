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

#include "platform/data/DataSet.h"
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

//! A quantity as the tree shows it: general format, one blank for zero.
std::string FormataQuantidade(double valor);
//! The node text of o.
std::string TextoDoNo(const TOption& o);
//! The node image of a type: 0 component, 1 group, 2 material.
int ImagemDoTipo(const std::string& tipo);
//! The record of the current row of an item dataset (columns of SqlItens) at level.
TOption OpcaoDaLinha(const data::DataSet& linha, double level);
//! A new last child of parent (top level when nullptr) with o's text, record and image.
ui::TreeNode* create_node(ui::TreeList& arvore, ui::TreeNode* pai, const TOption& o);
//! The record of node; nullptr for none.
TOption* Opcao(ui::TreeNode* no);
//! The seven column headings of the tree.
void ColunasDaArvore(ui::TreeList& arvore);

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
