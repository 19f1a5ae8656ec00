/*
 * Edits a product's description and ministry description in one language. The language field is
 * bound to the row, but the two texts sit in unbound edits: FormShow loads them from the database
 * and Grava writes them back. For a Unicode language the stored form is hexadecimal, decoded on
 * loading and encoded on saving, while the dataset row carries only a placeholder. Grava therefore
 * saves the row first and lets a temporary OnCommit callback put the real texts in its place.
 */
#include "products/U_ProdutosDetalheDescricao.h"

#include <cctype>

#include "platform/core/Exceptions.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

//! Whether texto is what TextoParaHex writes: hexadecimal digits, four per
//! UTF-16 code unit (low byte first), every surrogate in a pair.
bool HexBemFormado(const std::string& texto) {
  // Each code unit takes four digits, and the substr calls below rely on whole groups. An empty
  // text passes and ends as well formed.
  if (texto.size() % 4 != 0) return false;
  // This must precede the conversion, because std::stoul throws on text that does not start with a
  // number and stops silently at a later stray character.
  for (char c : texto)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  // Swaps the two bytes before parsing: "4100" becomes "0041", which is 0x41, the letter A.
  auto unidade = [&texto](size_t i) {
    return std::stoul(texto.substr(i + 2, 2) + texto.substr(i, 2), nullptr, 16);
  };
  for (size_t i = 0; i < texto.size(); i += 4) {
    const unsigned long u = unidade(i);
    if (u >= 0xDC00 && u < 0xE000) return false;  // a low surrogate without its high one
    // A high surrogate uses up the next unit as well, so i moves on inside the loop. In "3DD800DE"
    // the first unit is 0xD83D and the second 0xDE00, a valid pair; "3DD8" alone ends the text too
    // early and is refused.
    if (u >= 0xD800 && u < 0xDC00) {
      i += 4;
      if (i >= texto.size()) return false;
      const unsigned long baixa = unidade(i);
      if (baixa < 0xDC00 || baixa >= 0xE000) return false;
    }
  }
  return true;
}

//! A stored text of a Unicode language as the user typed it; a text that is
//! not well-formed hexadecimal is shown as stored.
std::string TextoGuardado(const core::Variant& guardado, bool unicode) {
  const std::string texto = guardado.AsString();
  return unicode && HexBemFormado(texto) ? HexParaTexto(texto) : texto;
}

bool IdiomaUnicode(const core::Variant& idioma) {
  // Any value other than "1" counts as a language stored in plain text.
  return ValorDaConsulta("SELECT UNICODE FROM KAVRO_PCP.IDIOMA WHERE ID_IDIOMA = :IDIOMA", {{"IDIOMA", idioma}})
             .AsString() == "1";
}

}  // namespace

TF_ProdutosDetalheDescricao::TF_ProdutosDetalheDescricao(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheDescricao");
  SetCaption("Detalhe Descrição Produto");
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->Descricao.Source;
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "ID_IDIOMA");
  b_idioma = BotaoDoCampo(this, "b_idioma", DBEdit2);
  DBText1 = TextoDaLinha(this, "DBText1", ds, "IDIOMA");
  // These edits have no data source, so nothing moves their text to or from the row except
  // FormShow and Grava.
  TntEdit1 = ui::New<ui::Edit>(this, "TntEdit1");
  TntEdit2 = ui::New<ui::Edit>(this, "TntEdit2");
  for (ui::Edit* e : {TntEdit1, TntEdit2}) {
    e->SetParent(this);
    e->SetCharCase(ui::EditCharCase::ecUpperCase);
  }
  // Captions.
  Legenda(this, DBEdit2, "Idioma");
  Legenda(this, TntEdit1, "Descrição");
  Legenda(this, TntEdit2, "Descrição Ministério");
  b_idioma->OnClick = [this](ui::Component* s) { b_idiomaClick(s); };
  DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
  DBEdit2->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) { DBEdit2KeyDown(s, k, sh); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_ProdutosDetalheDescricao::FormShow(ui::Component* sender) {
  FirstTabField = DBEdit2;
  TF_DetailGrid2::FormShow(sender);
  data::DataSet& ds = *MainTable;
  // The texts are read from the table and not from the dataset, whose fields hold "(UNICODE)"
  // after a Unicode text has been saved. A row not yet in the table finds nothing and leaves both
  // edits empty.
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT P.DESCRICAO, P.DESCRICAO_MINISTERIO, I.UNICODE FROM KAVRO_VEN.PRODUTO_PCP P, KAVRO_PCP.IDIOMA I "
      "WHERE I.ID_IDIOMA = P.ID_IDIOMA AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL AND P.ID_PRODUTO_PCP = :ID "
      "AND P.ID_IDIOMA = :IDIOMA");
  q.ParamByName("SEQUENCIAL").SetValue(ds.FieldByName("SEQUENCIAL_PRODUTO").Value());
  q.ParamByName("ID").SetValue(ds.FieldByName("ID_PRODUTO_PCP").Value());
  q.ParamByName("IDIOMA").SetValue(ds.FieldByName("ID_IDIOMA").Value());
  q.Open();
  const bool unicode = !q.IsEmpty() && q.FieldByName("UNICODE").AsString() == "1";
  TntEdit1->SetText(q.IsEmpty() ? "" : TextoGuardado(q.FieldByName("DESCRICAO").Value(), unicode));
  TntEdit2->SetText(q.IsEmpty() ? "" : TextoGuardado(q.FieldByName("DESCRICAO_MINISTERIO").Value(), unicode));
}

void TF_ProdutosDetalheDescricao::b_idiomaClick(ui::Component*) {
  PesquisaNoCampo(DBEdit2, [] {
    return PesquisaGlobal(
        "SELECT descricao \"Descrição\", Id_Idioma \"Código\" FROM KAVRO_PCP.IDIOMA WHERE UPPER(descricao) LIKE "
        ":WordSearch",
        2, true);
  });
}

void TF_ProdutosDetalheDescricao::DBEdit2KeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_idioma);
}

void TF_ProdutosDetalheDescricao::DBEdit2Exit(ui::Component*) {
  data::DataSet& ds = *MainTable;
  ds.FieldByName("IDIOMA").SetValue(ValorDaConsulta("SELECT DESCRICAO FROM KAVRO_PCP.IDIOMA WHERE ID_IDIOMA = :IDIOMA",
                                                    {{"IDIOMA", ds.FieldByName("ID_IDIOMA").Value()}}));
}

void TF_ProdutosDetalheDescricao::Grava() {
  ExecutaOnExit();
  data::DataSet& ds = *MainTable;
  // The language comes from the edit's current text, and this one answer decides both the
  // placeholder and the encoding, so the two cannot disagree within a save.
  const bool unicode = IdiomaUnicode(core::Variant(DBEdit2->Text()));
  const std::string descricao = TntEdit1->Text();
  const std::string ministerio = TntEdit2->Text();
  ds.FieldByName("DESCRICAO").SetAsString(unicode ? "(UNICODE)" : descricao);
  ds.FieldByName("DESCRICAO_MINISTERIO").SetAsString(unicode ? "(UNICODE)" : ministerio);
  // The real texts replace the insert's placeholder inside the save's
  // transaction: a save that fails leaves neither the row nor the placeholder.
  // The callback serves this save only, so no later save writes these texts.
  const TOnCommit anterior = OnCommit;
  // The texts and the flag are captured by value, so the callback writes what the edits held when
  // Grava began. It takes the place of the earlier callback, which does not run during this save.
  OnCommit = [this, unicode, descricao, ministerio](bool excluindo) {
    // A deletion has no texts to write.
    if (excluindo) return;
    data::DataSet& linha = *MainTable;
    data::Query q("Data_Base");
    q.SQL().SetText(
        "UPDATE KAVRO_VEN.PRODUTO_PCP SET DESCRICAO = :DESCRICAO, DESCRICAO_MINISTERIO = :DESCRICAO_MINISTERIO "
        "WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL AND ID_PRODUTO_PCP = :ID AND ID_IDIOMA = :IDIOMA");
    // For a Unicode language the letter A is stored as "4100", the form HexBemFormado accepts on
    // the next load.
    q.ParamByName("DESCRICAO").SetAsString(unicode ? TextoParaHex(descricao) : descricao);
    q.ParamByName("DESCRICAO_MINISTERIO").SetAsString(unicode ? TextoParaHex(ministerio) : ministerio);
    // The keys are read when the callback runs, not when it is created, so a key filled in during
    // the save before that point is the one used.
    q.ParamByName("SEQUENCIAL").SetValue(linha.FieldByName("SEQUENCIAL_PRODUTO").Value());
    q.ParamByName("ID").SetValue(linha.FieldByName("ID_PRODUTO_PCP").Value());
    q.ParamByName("IDIOMA").SetValue(linha.FieldByName("ID_IDIOMA").Value());
    q.ExecSQL();
  };
  try {
    GravaNaTransacao(false);
  } catch (...) {
    // The earlier callback is put back on failure too, and the exception goes on so that the
    // caller learns that the save did not succeed.
    OnCommit = anterior;
    throw;
  }
  OnCommit = anterior;
}
