// The code fields of the product detail form. Every code edit follows one
// pattern: F3 clicks its lookup button, the button opens its lookup and runs
// the edit's exit step on a choice, and the exit step reads the code's
// descriptions into the product row. The entries below say, per edit, what
// each step reads and what a code that is not found does; one key handler,
// one button handler and one exit handler serve them all. Codes and the
// company reach the statements only as bound values.
#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

enum class Falta { Silenciosa, Recusa, Aviso };

struct TCampoCodigo {
  const char* edit;
  const char* campo;
  const char* botao;
  bool f3SeHabilitado;
  //! The lookup: SQL of the generation-1 dialog (with ":WordSearch" when palavra).
  const char* pesquisa;
  bool palavra;
  //! The exit's statement: its columns, in order, go to colunas; :CODIGO is the
  //! code, :EMPRESA the current company when the statement names it.
  const char* saida;
  std::vector<const char*> colunas;
  Falta falta;
  const char* mensagem;
  ui::MsgType tipo;
  //! Cleared when the code is not found (the descriptions of colunas otherwise).
  std::vector<const char*> limpa;
  //! A code of 0 or empty clears colunas and reads nothing.
  bool zeroLimpa;
  //! A code of 0 changes nothing.
  bool zeroNada;
  //! The lookup's column that holds the code.
  int resultado = 2;
};

const char* const kLayout =
    "SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM KAVRO_VEN.LAYOUT_EXP WHERE ativo = 1 "
    "AND UPPER(descricao) LIKE :WordSearch";
const char* const kLayoutSaida = "SELECT DESCRICAO FROM KAVRO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :CODIGO AND ATIVO = 1";

const std::vector<TCampoCodigo>& Campos() {
  using ui::MsgType;
  static const std::vector<TCampoCodigo> campos = {
      {"edtIdentificacao", "CODIGO_IDENTIFICACAO", "b_identificacao", false,
       "SELECT descricao \"Descrição\", codigo_identificacao \"Código\" FROM KAVRO_MAT.IDENTIFICACAO", false,
       "SELECT descricao FROM KAVRO_MAT.IDENTIFICACAO WHERE codigo_identificacao = :CODIGO",
       {"DESCRICAO_IDENTIFICACAO"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"edtMarca", "CODIGO_MARCA", "b_marca", false,
       "SELECT descricao \"Nome\", codigo_marca \"Código\" FROM KAVRO_MAT.MARCA WHERE UPPER(descricao) LIKE :WordSearch",
       true, "SELECT DESCRICAO, DESCRICAO FROM KAVRO_MAT.MARCA WHERE CODIGO_MARCA = :CODIGO",
       {"DESCRICAO_MARCA", "MARCA"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"edtLinha", "CODIGO_LINHA", "b_linha", false,
       "SELECT descricao \"Descrição\", Codigo_Linha \"Código\" FROM KAVRO_VEN.LINHA", false,
       "SELECT Descricao, sequencial_linha FROM KAVRO_VEN.LINHA WHERE Codigo_Linha = :CODIGO",
       {"DESCRICAO_LINHA", "SEQUENCIAL_LINHA"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"edtAlmoxarifado", "CODIGO_ALMOXARIFADO", "b_almoxarifado", false,
       "SELECT Nome \"Nome\", codigo_almoxarifado \"Código\" FROM KAVRO_MAT.V_ALMOXARIFADO "
       "WHERE CODIGO_EMPRESA = :EMPRESA AND UPPER(Nome) LIKE :WordSearch",
       true,
       "SELECT nome FROM KAVRO_MAT.V_ALMOXARIFADO WHERE codigo_almoxarifado = :CODIGO AND CODIGO_EMPRESA = :EMPRESA",
       {"DESCRICAO_ALMOXARIFADO"}, Falta::Recusa, "Almoxarifado não cadastrado ou inativo no Sistema!",
       MsgType::Information, {"CODIGO_ALMOXARIFADO", "DESCRICAO_ALMOXARIFADO"}, false, true},
      {"edtGrupoSeparacao", "ID_GRUPO_PICKING", "b_GrupoSeparacao", false,
       "SELECT Descricao \"Descrição\", ID_GRUPO_PICKING \"Código\" FROM KAVRO_VEN.GRUPO_PICKING "
       "WHERE UPPER(Descricao) LIKE :WordSearch",
       true, "SELECT descricao FROM KAVRO_VEN.GRUPO_PICKING WHERE ID_GRUPO_PICKING = :CODIGO",
       {"DESCRICAO_GRUPO_PICKING"}, Falta::Recusa, "Grupo de Separação não cadastrado no sistema!",
       MsgType::Information, {"ID_GRUPO_PICKING", "DESCRICAO_GRUPO_PICKING"}, false, true},
      {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "SpeedButton12", false,
       "SELECT descricao \"Descrição\", codigo_grupo \"Código\", DECODE(ativo, 1, 'Sim', 'Não') \"Ativo\" "
       "FROM KAVRO_PCP.GRUPO WHERE ativo = 1 AND UPPER(descricao) LIKE :WordSearch",
       true, "SELECT ID_GRUPO, Descricao FROM KAVRO_PCP.GRUPO WHERE CODIGO_GRUPO = :CODIGO AND ATIVO = 1",
       {"ID_GRUPO", "DESCRICAO_GRUPO_RENDIMENTO"}, Falta::Recusa, "Atenção! Família Rendimento Inativa no sistema!",
       MsgType::Warning, {"ID_GRUPO", "DESCRICAO_GRUPO_RENDIMENTO", "CODIGO_GRUPO_RENDIMENTO"}, true, false},
      {"edtCategoriaSIF", "ID_CATEGORIA_SIF", "btnCategoriaSIF", false,
       "SELECT ID_CATEGORIA_SIF \"código\", DESCRICAO \"Descrição\" FROM KAVRO_VEN.V_CATEGORIA_SIF "
       "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY ID_CATEGORIA_SIF",
       true, "SELECT DESCRICAO FROM KAVRO_VEN.V_CATEGORIA_SIF WHERE ID_CATEGORIA_SIF = :CODIGO",
       {"DESCRICAO_CATEGORIA_SIF"}, Falta::Aviso, "Atenção! Categoria SIF não localizada. Por favor verifique.",
       MsgType::Error, {"DESCRICAO_CATEGORIA_SIF"}, true, false, 1},
      {"edtIdioma", "ID_IDIOMA_ETIQUETA", "btnIdioma", false,
       "SELECT I.ID_IDIOMA \"Código\", I.DESCRICAO \"Descrição\" FROM KAVRO_PCP.IDIOMA I "
       "WHERE UPPER(I.DESCRICAO) LIKE :WordSearch",
       true, "SELECT DESCRICAO FROM KAVRO_PCP.IDIOMA WHERE ID_IDIOMA = :CODIGO", {"DESCRICAO_IDIOMA"}, Falta::Recusa,
       "Idioma não cadastrado no Sistema!", MsgType::Warning, {}, true, false, 1},
      {"edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", "btnTesteira", false, kLayout, true, kLayoutSaida,
       {"DESCRICAO_TESTEIRA_PADRAO"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1},
      {"edtTesteiraSecundaria", "ID_LAYOUT_TEST_SECUNDARIO", "btnTesteiraSegundaria", false, kLayout, true,
       kLayoutSaida, {"DESCRICAO_TESTEIRA_SECUND"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1},
      {"EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", "BtnLAYOUT_ETQ_INTERNA", false, kLayout, true,
       kLayoutSaida, {"DESCRICAO_LAYOUT_ETQ_INTERNA"}, Falta::Recusa,
       "Layout de Etiqueta Interna não encontrado no Sistema!", MsgType::Warning, {}, true, false, 1},
      {"edtInternaSecundaria", "ID_LAYOUT_ETQ_INTERNA_SEC", "btnInternaSecundaria", false, kLayout, true,
       kLayoutSaida, {"DESCRICAO_TESTEIRA_INTERNA"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1},
      {"edtEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET", "btnEtiquetaPallet", false, kLayout, true, kLayoutSaida,
       {"DESCRICAO_TESTEIRA_PALLET"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1},
  };
  return campos;
}

const TCampoCodigo* Entrada(const std::string& nome) {
  for (const TCampoCodigo& c : Campos())
    if (nome == c.edit) return &c;
  return nullptr;
}

//! Binds :CODIGO and, when the statement has it, :EMPRESA.
TValoresLigados Valores(const std::string& sql, const core::Variant& codigo) {
  TValoresLigados v;
  if (sql.find(":CODIGO") != std::string::npos) v.emplace_back("CODIGO", codigo);
  if (sql.find(":EMPRESA") != std::string::npos) v.emplace_back("EMPRESA", GetEmpresaAtual());
  return v;
}

bool Vazio(const core::Variant& v) {
  const std::string t = core::Trim(v.AsString());
  return v.IsClear() || t.empty() || t == "0";
}

}  // namespace

void TF_ProdutosDetalhe::CriaCamposCodigo() {
  struct Onde {
    const char* edit;
    ui::DBEdit* existente;
    ui::Control* parent;
  };
  const Onde lugares[] = {
      {"edtIdentificacao", edtIdentificacao, nullptr}, {"edtMarca", edtMarca, nullptr},
      {"edtLinha", edtLinha, nullptr}, {"edtAlmoxarifado", nullptr, TabInformacoesBasica},
      {"edtGrupoSeparacao", nullptr, tabExpedicao}, {"DBEdit37", nullptr, tabRendimento},
      {"edtCategoriaSIF", edtCategoriaSIF, nullptr}, {"edtIdioma", nullptr, tabEtiquetas},
      {"edtTesteiraPadrao", nullptr, tabEtiquetas}, {"edtTesteiraSecundaria", nullptr, tabEtiquetas},
      {"EdtID_LAYOUT_ETQ_INTERNA", nullptr, tabEtiquetas}, {"edtInternaSecundaria", nullptr, tabEtiquetas},
      {"edtEtiquetaPallet", nullptr, tabEtiquetas},
  };
  for (const Onde& o : lugares) {
    const TCampoCodigo& c = *Entrada(o.edit);
    ui::DBEdit* e = o.existente != nullptr ? o.existente : CampoDoProduto(c.edit, c.campo, o.parent);
    camposCodigo_[c.edit] = e;
    const std::string nome = c.edit;
    const char* sql = c.pesquisa;
    const bool palavra = c.palavra;
    const int resultado = c.resultado;
    ui::SpeedButton* b = BotaoPesquisa(this, c.botao, e, [sql, palavra, resultado] {
      F_PesquisaGlobal->Query->Close();
      F_PesquisaGlobal->Query->SQL().SetText(sql);
      // The company of a list is a bound value too.
      if (std::string(sql).find(":EMPRESA") != std::string::npos)
        F_PesquisaGlobal->Query->ParamByName("EMPRESA").SetValue(GetEmpresaAtual());
      F_PesquisaGlobal->ResultField = resultado;
      F_PesquisaGlobal->WordSearch = palavra;
      return F_PesquisaGlobal->Open();
    });
    botoesCodigo_[c.edit] = b;
    e->OnExit = [this, nome](ui::Component*) { SaiCampoCodigo(nome); };
    if (c.f3SeHabilitado)
      e->OnKeyDown = [b](ui::Component*, ui::Word& key, ui::ShiftState) {
        if (key == 114 && b->Enabled()) b->Click();
      };
  }
  edtFamilia->OnExit = [this](ui::Component* s) { edtFamiliaExit(s); };
  edtGrupoProduto->OnExit = [this](ui::Component* s) { edtGrupoProdutoExit(s); };
}

ui::DBEdit* TF_ProdutosDetalhe::CampoCodigo(const std::string& nome) const {
  auto it = camposCodigo_.find(nome);
  return it == camposCodigo_.end() ? nullptr : it->second;
}

ui::SpeedButton* TF_ProdutosDetalhe::BotaoCodigo(const std::string& nome) const {
  auto it = botoesCodigo_.find(nome);
  return it == botoesCodigo_.end() ? nullptr : it->second;
}

void TF_ProdutosDetalhe::SaiCampoCodigo(const std::string& nome) {
  const TCampoCodigo* c = Entrada(nome);
  if (c == nullptr) return;
  data::Query& p = Produto();
  const core::Variant codigo = p.FieldByName(c->campo).Value();
  auto escreve = [&](const char* coluna, const core::Variant& valor) {
    if (p.State() == data::dsBrowse) p.Edit();
    p.FieldByName(coluna).SetValue(valor);
  };
  if (Vazio(codigo)) {
    if (c->zeroNada) return;
    if (c->zeroLimpa || codigo.IsClear()) {
      for (const char* coluna : c->colunas) escreve(coluna, core::Variant::Null());
      return;
    }
  }
  data::Query q("Data_Base");
  q.SQL().SetText(c->saida);
  for (const auto& [n, v] : Valores(c->saida, codigo)) q.ParamByName(n).SetValue(v);
  q.Open();
  if (!q.IsEmpty()) {
    for (size_t i = 0; i < c->colunas.size(); ++i) escreve(c->colunas[i], q.Fields()[static_cast<int>(i)].Value());
    return;
  }
  if (c->falta == Falta::Silenciosa) {
    escreve(c->colunas.front(), core::Variant::Null());
    return;
  }
  for (const char* coluna : c->limpa) escreve(coluna, core::Variant::Null());
  if (c->falta == Falta::Aviso) {
    ui::MessageDlg(c->mensagem, c->tipo, ui::mbOK);
    return;
  }
  FocaSePuder(CampoCodigo(nome));
  RecusaComMensagem(c->mensagem, c->tipo);
}

void TF_ProdutosDetalhe::edtFamiliaExit(ui::Component*) {
  data::Query& p = Produto();
  const core::Variant codigo = p.FieldByName("CODIGO_FAMILIA").Value();
  if (codigo.IsClear()) return;
  data::Query q("Data_Base");
  q.SQL().SetText(
      "SELECT F.NOME, F.CODIGO_UNIDADE_MEDIDA, F.CODIGO_ALMOXARIFADO, F.CODIGO_IDENTIFICACAO, F.CODIGO_MARCA,\n"
      "       L.CODIGO_LINHA, F.ESPECIE_VOLUME\n"
      "  FROM KAVRO_MAT.FAMILIA F, KAVRO_VEN.LINHA L\n"
      " WHERE L.SEQUENCIAL_LINHA(+) = F.SEQUENCIAL_LINHA AND F.CODIGO_FAMILIA = :CODIGO");
  q.ParamByName("CODIGO").SetValue(codigo);
  q.Open();
  if (q.IsEmpty()) return;
  if (p.State() == data::dsBrowse) p.Edit();
  p.FieldByName("FAMILIA").SetValue(q.FieldByName("NOME").Value());
  if (p.State() != data::dsInsert) return;
  struct Padrao {
    const char* coluna;
    const char* edit;
  };
  for (const Padrao& d : {Padrao{"CODIGO_UNIDADE_MEDIDA", nullptr}, Padrao{"CODIGO_ALMOXARIFADO", "edtAlmoxarifado"},
                          Padrao{"CODIGO_IDENTIFICACAO", "edtIdentificacao"}, Padrao{"CODIGO_MARCA", "edtMarca"},
                          Padrao{"CODIGO_LINHA", "edtLinha"}, Padrao{"ESPECIE_VOLUME", nullptr}}) {
    const core::Variant v = q.FieldByName(d.coluna).Value();
    if (Vazio(v)) continue;
    p.FieldByName(d.coluna).SetValue(v);
    if (d.edit != nullptr) SaiCampoCodigo(d.edit);
  }
}

void TF_ProdutosDetalhe::edtGrupoProdutoExit(ui::Component*) {
  data::Query& p = Produto();
  if (p.State() == data::dsBrowse) p.Edit();
  const core::Variant familia = p.FieldByName("CODIGO_FAMILIA").Value();
  if (familia.IsClear()) {
    p.FieldByName("GRUPO").SetAsString("");
    return;
  }
  data::Query q("Data_Base");
  q.SQL().SetText("SELECT NOME, ATIVO FROM KAVRO_MAT.GRUPO WHERE CODIGO_FAMILIA = :FAMILIA AND CODIGO_GRUPO = :GRUPO");
  q.ParamByName("FAMILIA").SetValue(familia);
  q.ParamByName("GRUPO").SetValue(p.FieldByName("CODIGO_GRUPO").Value());
  q.Open();
  p.FieldByName("GRUPO").SetAsString(q.IsEmpty() ? "" : q.FieldByName("NOME").AsString());
  const bool ativo = !q.IsEmpty() && q.FieldByName("ATIVO").AsInteger() == 1;
  if (!ativo && p.FieldByName("CODIGO_GRUPO").AsInteger() != 0)
    ui::MessageDlg("ATENÇÃO: O grupo informado não está ativo !", ui::MsgType::Error, ui::mbOK);
}
