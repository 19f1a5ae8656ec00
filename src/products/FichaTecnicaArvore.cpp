/*
 * Reads a sheet's items from the database, shows them as a tree and keeps that tree in step when
 * single items are added, changed or deleted. Each row becomes a TOption stored as its node's
 * data, and the node's text and picture are derived from it. create_menu places the sheet's own
 * items first, then fills each component node with the items of the component's sheet, and so on
 * downwards. Rows of component sheets are kept in lidas_ until the next create_menu, so that must
 * run for changes in them to show. GravaOrdemDosNos writes the finished order to a database table.
 */
#include "products/FichaTecnicaArvore.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "services/U_KAVRO.h"

namespace fichatecnica {

namespace {

// The derived columns of an item over the rows T (the item's columns and its
// level as NIVEL): descriptions, units and the basis of each consumption,
// from the sheet that owns the row.
std::string SqlColunasDoItem(const std::string& linhas, const std::string& ordem) {
  // The text in linhas becomes the inline view T, and ordem is appended after the last join
  // condition. Only the owning sheet F is an inner join; the others are outer joins because a row
  // fills only some of those references, and an inner join would drop the rest. A basis such as
  // "100 PC" is the sheet's factor and unit, and becomes "?" when either is missing, unless the
  // consumption type fixes it at 1 KG or 1 PC.
  return "SELECT /*PRG#7207*/ T.*,\n"
         "       DECODE(T.TIPO, 'C', FC.DESCRICAO, 'M', NVL(M.NOME, M.DESCRICAO), T.DESCRICAO) "
         "DESCRICAO_ITEM,\n"
         "       DECODE(T.TIPO, 'C', 'Componente', 'M', 'Matéria-Prima', 'Grupo') DESCRICAO_TIPO,\n"
         "       FC.DESCRICAO DESCRICAO_FICHA_COMPONENTE, NVL(M.NOME, M.DESCRICAO) DESCRICAO_MATERIAL,\n"
         "       C.DESCRICAO DESCRICAO_COR, PR.DESCRICAO DESCRICAO_PROCESSO,\n"
         "       NVL(T.CODIGO_UNIDADE_MEDIDA, '?') DESC_UNIDADE_MEDIDA,\n"
         "       NVL(F.CODIGO_UNIDADE_MEDIDA, '?') DESC_UNIDADE_MEDIDA_FICHA_TEC, F.FATOR,\n"
         "       CASE WHEN T.TIPO_CONSUMO_PREVISTO = 'U' THEN '1 KG'\n"
         "            WHEN F.FATOR IS NULL OR F.CODIGO_UNIDADE_MEDIDA IS NULL THEN '?'\n"
         "            ELSE TO_CHAR(F.FATOR) || ' ' || F.CODIGO_UNIDADE_MEDIDA END DESC_CONSUMO_PREVISTO,\n"
         "       CASE WHEN T.TIPO_CONSUMO_REAL = 'P' THEN '1 KG'\n"
         "            WHEN T.TIPO_CONSUMO_REAL = 'U' THEN '1 PC'\n"
         "            WHEN F.FATOR IS NULL OR F.CODIGO_UNIDADE_MEDIDA IS NULL THEN '?'\n"
         "            ELSE TO_CHAR(F.FATOR) || ' ' || F.CODIGO_UNIDADE_MEDIDA END DESC_CONSUMO_REAL\n"
         "  FROM (" +
         linhas +
         ") T,\n"
         "       KAVRO_PCP.FICHA_TECNICA F, KAVRO_PCP.FICHA_TECNICA FC, KAVRO_MAT.MATERIAL M, KAVRO_PCP.COR "
         "C,\n"
         "       KAVRO_PCP.PROCESSO PR\n"
         " WHERE F.ID_FICHA_TECNICA = T.ID_FICHA_TECNICA\n"
         "   AND FC.ID_FICHA_TECNICA(+) = T.ID_FICHA_TECNICA_COMPONENTE\n"
         "   AND M.CODIGO_MATERIAL(+) = T.CODIGO_MATERIAL\n"
         "   AND C.ID_COR(+) = T.ID_COR\n"
         "   AND PR.ID_PROCESSO(+) = T.ID_PROCESSO\n" +
         ordem;
}

// The list stops after a comma: whoever uses it must add a NIVEL column and the FROM clause. The
// names matter, as T.* passes them on to the outer select and CamposDoItem looks several of them
// up.
const char* const kColunasDaLinha =
    "SELECT I.ID_FICHA_TECNICA_ITEM, I.ID_FICHA_TECNICA, I.ID_FICHA_TECNICA_COMPONENTE, I.CODIGO_MATERIAL,\n"
    "               I.CODIGO_UNIDADE_MEDIDA, I.ID_COR, I.ID_PROCESSO, I.ID_FICHA_TECNICA_ITEM_PAI, "
    "I.DESCRICAO,\n"
    "               I.TIPO, I.QUANTIDADE, I.CONSUMO_REAL, I.TIPO_CONSUMO_REAL, I.TIPO_CONSUMO_PREVISTO,\n"
    "               I.ESPECIE, I.FORMA_CONSUMO, I.ALTERACAO_PRODUCAO, I.SEQUENCIA, I.GERA_ITEM_SUB_OP,\n"
    "               I.TIPO_EMBALAGEM, ";

}  // namespace

const std::string& SqlItens() {
  // Built once, at the first call. Sorting by NIVEL first puts every parent ahead of its children,
  // which create_menu and ExpandeComponente need because they look a parent up among the nodes
  // already made. Oracle applies the WHERE after CONNECT BY, so it removes rows without changing
  // the levels of the others.
  static const std::string sql =
      SqlColunasDoItem(std::string(kColunasDaLinha) +
                           "LEVEL NIVEL\n"
                           "          FROM KAVRO_PCP.FICHA_TECNICA_ITEM I\n"
                           "         WHERE I.ID_FICHA_TECNICA = :ID_FICHA_TECNICA\n"
                           "         START WITH I.ID_FICHA_TECNICA_ITEM_PAI IS NULL AND I.ID_FICHA_TECNICA = "
                           ":ID_FICHA_TECNICA\n"
                           "       CONNECT BY PRIOR I.ID_FICHA_TECNICA_ITEM = I.ID_FICHA_TECNICA_ITEM_PAI",
                       " ORDER BY T.NIVEL, T.TIPO, T.SEQUENCIA");
  return sql;
}

cadastro::Tabela TabelaDoItem() {
  // The key and these columns are the ones kColunasDaLinha selects. Derived columns such as
  // DESCRICAO_ITEM stay out because they do not exist in the table. A new item column has to be
  // added in both places.
  return {.nome = "KAVRO_PCP.FICHA_TECNICA_ITEM",
          .chave = {"ID_FICHA_TECNICA_ITEM"},
          .colunas = {"ID_FICHA_TECNICA", "ID_FICHA_TECNICA_COMPONENTE", "CODIGO_MATERIAL",
                      "CODIGO_UNIDADE_MEDIDA", "ID_COR", "ID_PROCESSO", "ID_FICHA_TECNICA_ITEM_PAI",
                      "DESCRICAO", "TIPO", "QUANTIDADE", "CONSUMO_REAL", "TIPO_CONSUMO_REAL",
                      "TIPO_CONSUMO_PREVISTO", "ESPECIE", "FORMA_CONSUMO", "ALTERACAO_PRODUCAO", "SEQUENCIA",
                      "GERA_ITEM_SUB_OP", "TIPO_EMBALAGEM"},
          .marca = "/*PRG#7207*/"};
}

bool ExcluiItem(ui::TreeList& arvore, ui::TreeNode* no, double ficha) {
  const TOption* o = Opcao(no);
  // Nodes below a component come from another sheet, so their IdFichaTecnica differs and they
  // cannot be deleted from this one.
  if (o == nullptr || o->IdFichaTecnica != ficha) return false;
  if (ui::MessageDlg("Deseja excluir a opção selecionada?", ui::MsgType::Confirmation, ui::mbYesNo) !=
      ui::mrYes)
    return false;
  // Only a group is refused for having children. Those of a component are rows of its own sheet:
  // they leave the tree with the node but stay in the database.
  if (o->Tipo == "G" && no->HasChildren()) {
    ui::MessageDlg("Opção possui itens subordinados! Exclusão não permitida.", ui::MsgType::Warning,
                   ui::mbOK);
    return false;
  }
  const double item = o->IdFichaTecnicaItem;
  const auto subs = cadastro::Consulta("subs");
  subs->SQL().SetText(
      "SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA_ITEM_SUB WHERE ID_FICHA_TECNICA_ITEM = :ITEM");
  subs->ParamByName("ITEM").SetAsFloat(item);
  subs->Open();
  // The count is not tested again below, so the refusal relies on Recusa not returning.
  if (subs->Fields()[0].AsInteger() > 0)
    cadastro::Recusa("Atenção! Exclua os itens substitutos antes para proceder com a exclusão!",
                     ui::MsgType::Warning);
  const auto apaga = cadastro::Consulta("apaga");
  apaga->SQL().SetText("DELETE FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA_ITEM = :ITEM");
  apaga->ParamByName("ITEM").SetAsFloat(item);
  apaga->ExecSQL();
  // The node goes only once the DELETE has succeeded; an exception before this leaves the tree as
  // it was. The record o points to is freed here.
  arvore.Delete(no);
  return true;
}

const std::string& SqlItem() {
  // A single row is read without walking the hierarchy, so NIVEL is a constant 1. Callers pass the
  // real level to OpcaoDaLinha themselves.
  static const std::string sql =
      SqlColunasDoItem(std::string(kColunasDaLinha) +
                           "1 NIVEL\n"
                           "          FROM KAVRO_PCP.FICHA_TECNICA_ITEM I\n"
                           "         WHERE I.ID_FICHA_TECNICA_ITEM = :ID_FICHA_TECNICA_ITEM",
                       "");
  return sql;
}

bool ComponenteAlcancaFicha(double componente, double ficha) {
  // A sheet reaches itself even if it has no items, a case the query would not find.
  if (componente == ficha) return true;
  const auto q = cadastro::Consulta("q");
  // Follows components downwards from the given sheet. If sheet 1 uses 2 and sheet 2 uses 3, then
  // (1, 3) is true, and putting 1 into sheet 3 would close a loop. NOCYCLE lets Oracle finish the
  // walk instead of raising an error when the stored rows already contain a loop.
  q->SQL().SetText(
      "SELECT COUNT(*) FROM (\n"
      "  SELECT I.ID_FICHA_TECNICA_COMPONENTE FROM KAVRO_PCP.FICHA_TECNICA_ITEM I\n"
      "   START WITH I.ID_FICHA_TECNICA = :COMPONENTE AND I.TIPO = 'C'\n"
      " CONNECT BY NOCYCLE PRIOR I.ID_FICHA_TECNICA_COMPONENTE = I.ID_FICHA_TECNICA AND I.TIPO = 'C')\n"
      " WHERE ID_FICHA_TECNICA_COMPONENTE = :FICHA");
  q->ParamByName("COMPONENTE").SetAsFloat(componente);
  q->ParamByName("FICHA").SetAsFloat(ficha);
  q->Open();
  return q->Fields()[0].AsInteger() > 0;
}

std::string FormataQuantidade(double valor) {
  return valor == 0 ? " " : core::FloatToStr(valor);
}

std::string TextoDoNo(const TOption& o) {
  const std::string previsto = FormataQuantidade(o.Quantidade), real = FormataQuantidade(o.ConsumoReal);
  // The order of these seven cells must match the titles in ColunasDaArvore, because a cell is
  // tied to its column by position alone. The array holds pointers so that the texts are not
  // copied.
  const std::string* const celulas[] = {&o.descricao, &previsto,   &o.Und_Previsto, &o.desc_consumo_previsto,
                                        &real,        &o.Und_Real, &o.desc_consumo_real};
  size_t tamanho = 0;
  for (const std::string* celula : celulas) tamanho += celula->size() + 1;
  std::string t;
  t.reserve(tamanho);
  for (const std::string* celula : celulas) {
    // This compares addresses, not texts, so only the first cell goes without a separator even if
    // a later one has the same content. The character must equal the tree's Separator.
    if (celula != celulas[0]) t += ';';
    t += *celula;
  }
  return t;
}

int ImagemDoTipo(const std::string& tipo) {
  // The numbers are the positions at which ImagensDosTipos adds the pictures, so both change
  // together. Any other type gets -1, the value TreeNode uses for no image.
  if (tipo == "C") return 0;
  if (tipo == "G") return 1;
  if (tipo == "M") return 2;
  return -1;
}

namespace {

// The pictures of the item types, 16 x 16, one character a pixel: '.' is
// transparent, the others name a colour of kCores. A component is a module
// with its pins, a group a folder, a material a drop. Each has its own
// colour at the centre, where a printed picture is told apart.
const char* const kComponente[16] = {
    "................", "...k..k..k..k...", "...k..k..k..k...", "..kkkkkkkkkkkk..",
    "..kBBBBBBBBBBk..", "kkkBbbbbbbbbBkkk", "..kBbBBBBBBbBk..", "..kBbBBBBBBbBk..",
    "kkkBbBBBBBBbBkkk", "..kBbBBBBBBbBk..", "..kBbbbbbbbbBk..", "kkkBBBBBBBBBBkkk",
    "..kkkkkkkkkkkk..", "...k..k..k..k...", "...k..k..k..k...", "................"};
const char* const kGrupo[16] = {
    "................", "................", ".kkkkkk.........", ".kyyyyyk........",
    ".kyyyyyykkkkkkk.", ".kYYYYYYYYYYYYk.", ".kkkkkkkkkkkkkk.", ".kYYYYYYYYYYYYk.",
    ".kYYYYYYYYYYYYk.", ".kYYYYYYYYYYYYk.", ".kYYYYYYYYYYYYk.", ".kYYYYYYYYYYYYk.",
    ".kYYYYYYYYYYYYk.", ".kkkkkkkkkkkkkk.", "................", "................"};
const char* const kMaterial[16] = {
    "................", ".......kk.......", "......kGGk......", "......kGGk......",
    ".....kGGGGk.....", ".....kGGGGk.....", "....kGGGGGGk....", "...kGgGGGGGGk...",
    "...kGgGGGGGGk...", "..kGGgGGGGGGGk..", "..kGGgGGGGGGGk..", "..kGGGgGGGGGGk..",
    "...kGGGGGGGGk...", "....kGGGGGGk....", ".....kkkkkk.....", "................"};

//! Opaque colours as premultiplied ARGB (opaque: the same as plain ARGB).
uint32_t Cor(char c) {
  switch (c) {
    case 'k': return 0xFF202020;  // outline
    case 'B': return 0xFF2F6FD0;  // component
    case 'b': return 0xFF9CC3F5;
    case 'y': return 0xFFF5D77A;  // group
    case 'Y': return 0xFFE8A820;
    case 'G': return 0xFF3AA548;  // material
    case 'g': return 0xFFA8E0A0;
    default: return 0;  // transparent
  }
}

// The parameter type fixes the number of rows at 16 when compiling, but not their length: each
// string must have at least 16 characters for the inner loop.
std::vector<uint32_t> Desenho(const char* const (&linhas)[16]) {
  std::vector<uint32_t> pixels;
  pixels.reserve(16 * 16);
  for (const char* linha : linhas)
    for (int x = 0; x < 16; ++x) pixels.push_back(Cor(linha[x]));
  return pixels;
}

}  // namespace

void ImagensDosTipos(ui::ImageList& lista) {
  // Emptying the list first lets the pictures start at index 0 again when this is called twice.
  lista.Clear();
  lista.Width = lista.Height = 16;
  for (const auto* desenho : {&kComponente, &kGrupo, &kMaterial}) lista.Add(Desenho(*desenho));
}

namespace {

//! The fields of an item row, found once per dataset: a tree of thousands
//! of rows reads them by position, not by name.
struct CamposDoItem {
  // The members are references into the dataset, so this object must not outlive it or its fields.
  // The dataset may move on meanwhile: each read gives the current row.
  explicit CamposDoItem(const data::DataSet& d)
      : item(d.FieldByName("ID_FICHA_TECNICA_ITEM")),
        descricao(d.FieldByName("DESCRICAO_ITEM")),
        tipo(d.FieldByName("TIPO")),
        componente(d.FieldByName("ID_FICHA_TECNICA_COMPONENTE")),
        ficha(d.FieldByName("ID_FICHA_TECNICA")),
        quantidade(d.FieldByName("QUANTIDADE")),
        unidade(d.FieldByName("CODIGO_UNIDADE_MEDIDA")),
        previsto(d.FieldByName("DESC_CONSUMO_PREVISTO")),
        real(d.FieldByName("CONSUMO_REAL")),
        descReal(d.FieldByName("DESC_CONSUMO_REAL")),
        cor(d.FieldByName("DESCRICAO_COR")),
        nivel(d.FieldByName("NIVEL")),
        pai(d.FieldByName("ID_FICHA_TECNICA_ITEM_PAI")) {}

  // The level is a parameter because the row's own NIVEL is not always the depth in the tree, as
  // with a row read through SqlItem.
  TOption Opcao(double level) const {
    TOption o;
    o.IdFichaTecnicaItem = item.AsFloat();
    o.level = level;
    o.descricao = descricao.AsString();
    o.Tipo = tipo.AsString();
    // Zero for the other types, so the identifier only carries meaning together with type C.
    o.IdFichaTecnicaComponente = o.Tipo == "C" ? componente.AsFloat() : 0;
    o.IdFichaTecnica = ficha.AsFloat();
    o.Quantidade = quantidade.AsFloat();
    o.Und_Previsto = o.Und_Real = unidade.AsString();
    o.desc_consumo_previsto = previsto.AsString();
    o.ConsumoReal = real.AsFloat();
    o.desc_consumo_real = descReal.AsString();
    o.Cor = cor.AsString();
    return o;
  }

  const data::Field &item, &descricao, &tipo, &componente, &ficha, &quantidade, &unidade, &previsto, &real,
      &descReal, &cor, &nivel, &pai;
};

}  // namespace

TOption OpcaoDaLinha(const data::DataSet& linha, double level) {
  // Looks every field up by name, which suits a single row; loops build one CamposDoItem and reuse
  // it.
  return CamposDoItem(linha).Opcao(level);
}

ui::TreeNode* create_node(ui::TreeList& arvore, ui::TreeNode* pai, TOption o) {
  // Text and picture are taken from o before it is moved into the node. The tree owns the node;
  // the returned pointer is valid until the node is deleted.
  ui::TreeNode* no = arvore.AddChild(pai, TextoDoNo(o));
  no->ImageIndex = no->SelectedIndex = ImagemDoTipo(o.Tipo);
  no->SetData(std::move(o));
  return no;
}

TOption* Opcao(ui::TreeNode* no) {
  return no == nullptr ? nullptr : no->Data<TOption>();
}

ui::TreeNode* PaiDoNovoItem(ui::TreeNode* no, double ficha) {
  // A new item goes inside the chosen node only if that is a group of the same sheet. For a
  // component, a material, a group of another sheet or no node, the result is nullptr, meaning the
  // top level.
  const TOption* o = Opcao(no);
  return o != nullptr && o->Tipo == "G" && o->IdFichaTecnica == ficha ? no : nullptr;
}

void ColunasDaArvore(ui::TreeList& arvore) {
  arvore.Columns.clear();
  for (const char* titulo : {"Item", "Consumo Previsto", "Und", "A cada", "Consumo Teórico", "Und", "A cada"})
    arvore.Columns.push_back(ui::TreeListColumn{titulo});
}

void TArvoreFichaTecnica::create_menu(data::DataSet& itens, double ficha) {
  ficha_ = ficha;
  // Forgets the component sheets read for the previous tree, so that they are queried again.
  lidas_.clear();
  arvore_.BeginUpdate();
  arvore_.Clear();
  // A closed dataset leaves the tree empty. The tree counts its BeginUpdate calls, so this exit
  // needs its own EndUpdate.
  if (!itens.Active()) {
    arvore_.EndUpdate();
    return;
  }
  std::unordered_map<double, ui::TreeNode*> nos;
  nos.reserve(static_cast<size_t>(itens.RecordCount()));
  // The loop moves the cursor of the caller's dataset; the bookmark puts it back afterwards.
  const data::Bookmark posicao = itens.GetBookmark();
  const CamposDoItem campos(itens);
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // Zero stands for no parent, so such a row goes to the top level.
    const double pai = campos.pai.AsFloat();
    ui::TreeNode* no = nullptr;
    if (pai == 0) {
      no = create_node(arvore_, nullptr, campos.Opcao(campos.nivel.AsFloat()));
    } else if (auto achado = nos.find(pai); achado != nos.end()) {
      no = create_node(arvore_, achado->second, campos.Opcao(campos.nivel.AsFloat()));
    }
    // A row whose parent has no node gets none either and is not recorded here, so its own
    // descendants are left out in the same way.
    if (no != nullptr) nos.emplace(Opcao(no)->IdFichaTecnicaItem, no);
  }
  if (itens.BookmarkValid(posicao)) itens.GotoBookmark(posicao);
  // Runs after all the sheet's own rows are placed, because only then is it known which components
  // have no children.
  GeraSubComponentes();
  arvore_.EndUpdate();
}

void TArvoreFichaTecnica::GeraSubComponentes() {
  // The nodes are collected first because expanding adds to the tree. A component found while
  // expanding is handled by ExpandeComponente itself.
  std::vector<ui::TreeNode*> componentes;
  for (ui::TreeNode* no : arvore_.Nodes())
    if (Opcao(no) != nullptr && Opcao(no)->Tipo == "C" && !no->HasChildren()) componentes.push_back(no);
  for (ui::TreeNode* no : componentes) ExpandeComponente(no);
}

bool TArvoreFichaTecnica::NaCadeia(const ui::TreeNode* no, double ficha) const {
  // Tells whether opening ficha would repeat a sheet already open above the node, which would
  // never end. If sheet 10 holds component 20 and that sheet holds 10 again, the inner 10 stays a
  // leaf. Only ancestors count, so one sheet may be open in two separate branches.
  if (ficha == ficha_) return true;
  for (ui::TreeNode* acima = no->Parent(); acima != nullptr; acima = acima->Parent()) {
    const TOption* o = acima->Data<TOption>();
    if (o != nullptr && o->Tipo == "C" && o->IdFichaTecnicaComponente == ficha) return true;
  }
  return false;
}

void TArvoreFichaTecnica::ExpandeComponente(ui::TreeNode* raiz) {
  // Each expansion may open further ones; a work list keeps the stack flat.
  std::vector<ui::TreeNode*> pendentes{raiz};
  while (!pendentes.empty()) {
    ui::TreeNode* componente = pendentes.back();
    pendentes.pop_back();
    // The reference stays valid while children are added, as the record lives inside a
    // heap-allocated node that does not move.
    const TOption& dono = *Opcao(componente);
    if (dono.Tipo != "C" || componente->HasChildren() || NaCadeia(componente, dono.IdFichaTecnicaComponente))
      continue;
    // Rows come from the cache, so a component used in ten places is queried once per tree.
    const std::vector<TLinha>& linhas = ItensDaFicha(dono.IdFichaTecnicaComponente);
    // The map is new for each expansion: a sheet opened in two places repeats its item
    // identifiers, and a shared map would hang rows on the wrong copy.
    std::unordered_map<double, ui::TreeNode*> nos;
    nos.reserve(linhas.size());
    const double nivel = dono.level;
    for (const TLinha& linha : linhas) {
      auto achado = nos.find(linha.pai);
      // A copy, so the cached row keeps the level it has in its own sheet for the next use.
      TOption o = linha.opcao;
      // Levels within the sheet start at 1. Under a component at level 2, its top rows become
      // level 3 and their children level 4.
      o.level += nivel;
      // A row without a known parent, as all top rows of the sheet are, goes directly under the
      // component. Here such a row is kept, whereas create_menu drops one with an unknown parent.
      ui::TreeNode* no = create_node(arvore_, achado != nos.end() ? achado->second : componente, std::move(o));
      nos.emplace(linha.opcao.IdFichaTecnicaItem, no);
      // Queued without further tests; the checks for a repeated sheet are made when the node is
      // taken from the list.
      if (linha.opcao.Tipo == "C") pendentes.push_back(no);
    }
  }
}

const std::vector<TArvoreFichaTecnica::TLinha>& TArvoreFichaTecnica::ItensDaFicha(double ficha) {
  auto achada = lidas_.find(ficha);
  if (achada != lidas_.end()) return achada->second;
  // A sheet without items leaves an empty list here, so it is not queried again either.
  std::vector<TLinha>& linhas = lidas_[ficha];
  const auto q = cadastro::Consulta("q");
  q->SQL().SetText(SqlItens());
  q->ParamByName("ID_FICHA_TECNICA").SetValue(core::Variant(ficha));
  q->Open();
  const CamposDoItem campos(*q);
  for (; !q->Eof(); q->Next())
    linhas.push_back(TLinha{campos.Opcao(campos.nivel.AsFloat()), campos.pai.AsFloat()});
  return linhas;
}

ui::TreeNode* TArvoreFichaTecnica::IncluiItemTreeView(const data::DataSet& itens, ui::TreeNode* pai) {
  // A parent of another tree (the product's, whose page reloads its own) means the top level here.
  if (pai != nullptr && &pai->Owner() != &arvore_) pai = nullptr;
  // Only the key is taken from itens. The row itself is read again, which supplies the derived
  // columns whether or not the caller's dataset has them.
  const auto q = cadastro::Consulta("q");
  q->SQL().SetText(SqlItem());
  q->ParamByName("ID_FICHA_TECNICA_ITEM").SetValue(itens.FieldByName("ID_FICHA_TECNICA_ITEM").Value());
  q->Open();
  // No such row in the database, so no node is made and the caller gets nullptr.
  if (q->IsEmpty()) return nullptr;
  const TOption* dono = Opcao(pai);
  // A parent without a record counts as no parent. Otherwise the level is one more than the
  // parent's, so 3 below level 2. The node is appended after its siblings; the order by type and
  // sequence returns with the next create_menu.
  ui::TreeNode* no = create_node(arvore_, dono != nullptr ? pai : nullptr,
                                 OpcaoDaLinha(*q, dono != nullptr ? dono->level + 1 : 1));
  if (Opcao(no)->Tipo == "C") ExpandeComponente(no);
  return no;
}

void TArvoreFichaTecnica::AlteraItemTreeView(ui::TreeNode* no, const data::DataSet& itens) {
  TOption* o = Opcao(no);
  if (o == nullptr || &no->Owner() != &arvore_) return;
  // Here itens must carry the derived columns itself. The level is kept from the node, since
  // editing does not move it.
  const TOption nova = OpcaoDaLinha(itens, o->level);
  // The children came from the old component's sheet and no longer apply once the type or the
  // component changes. They are removed one at a time through the tree's Delete, which also clears
  // a selection among them. A group keeps its children.
  if (o->Tipo == "C" && (nova.Tipo != "C" || nova.IdFichaTecnicaComponente != o->IdFichaTecnicaComponente))
    while (no->HasChildren()) arvore_.Delete(no->GetLastChild());
  o->descricao = nova.descricao;
  o->IdFichaTecnicaItem = nova.IdFichaTecnicaItem;
  o->Tipo = nova.Tipo;
  o->IdFichaTecnicaComponente = nova.IdFichaTecnicaComponente;
  o->Und_Previsto = nova.Und_Previsto;
  o->Und_Real = nova.Und_Real;
  o->desc_consumo_previsto = nova.desc_consumo_previsto;
  o->desc_consumo_real = nova.desc_consumo_real;
  // The text is the row's, as the node would be built now.
  no->SetText(TextoDoNo(nova));
  no->ImageIndex = no->SelectedIndex = ImagemDoTipo(nova.Tipo);
  // If the component stayed the same its children are still there and this returns without doing
  // anything; after a change it opens the new sheet.
  if (o->Tipo == "C") ExpandeComponente(no);
}

namespace {

//! Rows of the key set written by one statement.
constexpr int kLinhasPorInsercao = 20;

//! One statement writing n rows of key set :CHAVE, row i from the binds
//! NUMEROi and CARACTERi: a select of the row's binds from DUAL for each row,
//! joined by UNION ALL (one statement instead of n pays the statement's own
//! cost once).
class InsercaoDeNos {
 public:
  InsercaoDeNos(int n, int chave) : consulta_(cadastro::Consulta("grava")) {
    std::string sql = "INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER)";
    // For n = 2 this gives SELECT :CHAVE, :NUMERO0, :CARACTER0 FROM DUAL, then UNION ALL and the
    // same with 1. The key is one shared bind, set once below.
    for (int i = 0; i < n; ++i)
      sql += std::string(i == 0 ? "\n" : "\nUNION ALL ") + "SELECT :CHAVE, :NUMERO" + std::to_string(i) +
             ", :CARACTER" + std::to_string(i) + " FROM DUAL";
    consulta_->SQL().SetText(sql);
    consulta_->ParamByName("CHAVE").SetAsInteger(chave);
    for (int i = 0; i < n; ++i) {
      // Keeping the parameter pointers avoids a lookup by name for each row. They belong to
      // consulta_, so its text must not be set again while they are in use.
      numeros_.push_back(&consulta_->ParamByName("NUMERO" + std::to_string(i)));
      caracteres_.push_back(&consulta_->ParamByName("CARACTER" + std::to_string(i)));
    }
  }
  //! The rows each execution writes.
  int Linhas() const { return static_cast<int>(numeros_.size()); }
  //! Row i of the next execution.
  void Linha(int i, double numero, const std::string& caracter) {
    // Rows 0 to Linhas() - 1 must all be given before each Executa, or values from the previous
    // execution are written again.
    numeros_[static_cast<size_t>(i)]->SetAsFloat(numero);
    caracteres_[static_cast<size_t>(i)]->SetAsString(caracter);
  }
  //! Writes the rows given; errors propagate.
  void Executa() { consulta_->ExecSQL(); }
  //! The database the statement runs on.
  data::Database& Banco() { return *consulta_->GetDatabase(); }

 private:
  std::unique_ptr<data::Query> consulta_;
  std::vector<data::Param*> numeros_, caracteres_;
};

}  // namespace

void GravaOrdemDosNos(const ui::TreeList& arvore, int chave) {
  const std::vector<ui::TreeNode*> nos = arvore.Nodes();
  const int total = static_cast<int>(nos.size());
  // For 45 nodes, cheia writes two batches of 20 and resto the last 5. With 40 nodes only cheia is
  // built, with 7 only resto, and with none neither.
  std::optional<InsercaoDeNos> cheia, resto;
  if (total >= kLinhasPorInsercao) cheia.emplace(kLinhasPorInsercao, chave);
  if (total % kLinhasPorInsercao != 0) resto.emplace(total % kLinhasPorInsercao, chave);
  // The level's text is the same for every node of that level.
  std::map<double, std::string> niveis;
  // The text joins the level in four digits and the node's zero-based position, so level 2 at
  // position 17 gives "000217". The references returned stay valid, because inserting into a map
  // does not move its entries.
  auto nivel = [&niveis](double level) -> const std::string& {
    auto achado = niveis.find(level);
    if (achado == niveis.end()) achado = niveis.emplace(level, core::FormatFloat("0000", level)).first;
    return achado->second;
  };
  // The rows of a large tree go in one transaction of their own, not one
  // commit per statement; inside the caller's transaction they join it.
  data::Database& db = cheia ? cheia->Banco() : resto ? resto->Banco() : *cadastro::Consulta("grava")->GetDatabase();
  // Remembers who opened the transaction: only one started here is committed or rolled back here,
  // and the caller's is left for the caller to end.
  const bool propria = !db.InTransaction();
  if (propria) db.StartTransaction();
  try {
    // Inside the try block, so that a failure here also ends a transaction started above.
    LimpaClausulaIn(chave);
    // The inner loop advances inicio, one step per row, so the outer one has no increment.
    for (int inicio = 0; inicio < total;) {
      // With 45 nodes, positions 0 and 20 pick cheia and position 40 picks resto. These tests
      // agree with the conditions under which each was built, so the chosen one exists.
      InsercaoDeNos& insercao = total - inicio >= kLinhasPorInsercao ? *cheia : *resto;
      for (int i = 0; i < insercao.Linhas(); ++i, ++inicio) {
        // A node without a record still gets a row, with item 0 and level 0.
        const TOption* o = nos[static_cast<size_t>(inicio)]->Data<TOption>();
        insercao.Linha(i, o != nullptr ? o->IdFichaTecnicaItem : 0,
                       nivel(o != nullptr ? o->level : 0) + std::to_string(inicio));
      }
      insercao.Executa();
    }
    if (propria) db.Commit();
  } catch (...) {
    // Checked again because the failure may have come from Commit or have ended the transaction
    // already. The exception goes on to the caller either way.
    if (propria && db.InTransaction()) db.Rollback();
    throw;
  }
}

}  // namespace fichatecnica
