// The code fields of the product detail form. Every code edit follows one
// pattern: F3 clicks its lookup button while that is enabled, the button
// opens its lookup and runs the edit's exit step on a choice, and the exit
// step reads the code's descriptions into the product row. The entries below say, per edit, what
// each step reads and what a code that is not found does; one key handler,
// one button handler and one exit handler serve them all. Codes and the
// company reach the statements only as bound values.
#include <vector>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "products/U_Familia.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

namespace {

// How an exit step answers a code its statement does not find. Silenciosa empties the first column
// of colunas and still runs the regra. Recusa empties the limpa columns, puts the focus back on
// the edit and calls cadastro::Recusa. Aviso empties the same list and shows a message, but leaves
// the focus where it is. The last two do not run the regra.
enum class Falta { Silenciosa, Recusa, Aviso };

//! What the lookup button does before its dialog opens.
enum class Antes {
  Foca,          //!< focuses the code edit
  SemFoco,       //!< leaves no control active; the print unit is focused after the dialog
  Almoxarifado,  //!< needs the default warehouse; focuses the edit only when enabled
  Camara,        //!< needs the chamber, else focuses the chamber edit and stops
};

// The lists of chambers and addresses read the material and the chamber from
// these key sets, so no value of the row is written into their text.
constexpr int kChaveMaterial = 22;
// The SQL texts in the table carry 22 and 23 as literals, and ClicaBotaoCodigo searches for them
// as "CHAVE = 22" and "CHAVE = 23". A changed number must change in all three places, or the list
// reads a set that was never filled.
constexpr int kChaveCamara = 23;

// One row of the table that drives the button and exit handlers. The rows are filled by position,
// so a new field belongs at the end with a default value; placed in the middle it would shift the
// values of each row. An entry without especial needs a saida, and with Silenciosa also at least
// one column in colunas, because the exit step uses both unchecked.
struct TCampoCodigo {
  // Key of the entry: Entrada searches by it, and the maps of edits and buttons use the same text.
  const char* edit;
  // Column of the product row that holds the code. The exit step reads the code from here, not
  // from the edit's text, and the lookup writes its choice here.
  const char* campo;
  const char* botao;
  //! The lookup's SQL: generation 1 (":WordSearch" when palavra; :EMPRESA and
  //! :FAMILIA bound), or generation 2 when padrao is set.
  const char* pesquisa;
  // Reaches only the generation 1 dialog, as its WordSearch. Generation 2 is always opened with
  // pgWordSearch, so the flag has no effect there.
  bool palavra;
  //! The exit's statement: its columns, in order, go to colunas; :CODIGO is the
  //! code, :EMPRESA the current company, :MATERIAL the row's material.
  //! nullptr: the exit is the entry's own handler (especial).
  const char* saida;
  //! The first column is the one a code silently not found empties.
  std::vector<const char*> colunas;
  // Read only by the common exit step; in an entry with especial, falta, mensagem and tipo have no
  // effect, as that handler shows its own messages.
  Falta falta;
  // May be nullptr only with Silenciosa or especial, since the other two outcomes pass it on to be
  // shown.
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
  //! Generation 2: DefaultField and DefaultOperator (0: generation 1).
  int padrao = 0;
  // Passed on only when padrao is not 0. In generation 1 entries it merely fills the position
  // before antes.
  int operador = 1;
  // Handled by the switch at the start of ClicaBotaoCodigo, before the SQL is prepared, so a case
  // that returns there opens no dialog.
  Antes antes = Antes::Foca;
  //! The step that follows the exit's lookup.
  void (TF_ProdutosDetalhe::*regra)() = nullptr;
  //! An exit of its own instead of the lookup.
  void (TF_ProdutosDetalhe::*especial)(ui::Component*) = nullptr;
};

// Shared by the five label layout entries. The code is its first column, which is why those
// entries set resultado to 1 instead of the default 2.
const char* const kLayout =
    "SELECT id_layout_exp \"Código\", descricao \"Descrição\" FROM KAVRO_VEN.LAYOUT_EXP WHERE ativo = 1";
// Filters on ATIVO = 1 like the list above, so a typed code of an inactive layout counts as not
// found, just as the list would not offer it.
const char* const kLayoutSaida = "SELECT DESCRICAO FROM KAVRO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :CODIGO AND ATIVO = 1";

// The table is built on the first call and kept for the life of the program. It is const and never
// resized, so the pointers Entrada returns into it stay valid.
const std::vector<TCampoCodigo>& Campos() {
  using ui::MsgType;
  // The columns of saida and the names in colunas pair up by position. For edtMarca the statement
  // selects DESCRICAO twice, because the one text fills both DESCRICAO_MARCA and MARCA. The two
  // unit entries select the code itself back into its own column, so an unknown unit, being
  // Silenciosa, empties the code and not a description. With resultado, count the columns of
  // pesquisa from 1: edtLinha lists description then code and keeps 2, edtEFDTipo lists the code
  // first and sets 1.
  static const std::vector<TCampoCodigo> campos = {
      {"edtFamilia", "CODIGO_FAMILIA", "b_familia",
       "SELECT nome \"Nome\", codigo_familia \"Código\" FROM KAVRO_MAT.FAMILIA", false, nullptr, {},
       Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false, 2, 0, 1, Antes::Foca, nullptr,
       &TF_ProdutosDetalhe::edtFamiliaExit},
      {"edtGrupoProduto", "CODIGO_GRUPO", "b_grupo",
       "SELECT nome \"Nome\", codigo_grupo \"Código\" FROM KAVRO_MAT.GRUPO WHERE codigo_familia = :FAMILIA "
       "AND ativo = 1",
       false, nullptr, {}, Falta::Aviso, nullptr, MsgType::Error, {}, false, false, 2, 0, 1, Antes::Foca, nullptr,
       &TF_ProdutosDetalhe::edtGrupoProdutoExit},
      {"edtUnidadeVenda", "CODIGO_UNIDADE_MEDIDA", "b_und",
       "SELECT Descricao \"Descrição\", Codigo_Unidade_Medida \"Código\" FROM KAVRO_MAT.UNIDADE_MEDIDA", false,
       "SELECT Codigo_Unidade_Medida FROM KAVRO_MAT.UNIDADE_MEDIDA WHERE Codigo_Unidade_Medida = :CODIGO",
       {"CODIGO_UNIDADE_MEDIDA"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false, 2, 0, 1,
       Antes::SemFoco, &TF_ProdutosDetalhe::RegraUnidadeVenda},
      {"DBEdit3", "CODIGO_UNIDADE_PESO", "b_unid_peso",
       "SELECT Descricao \"Descrição\", Codigo_Unidade_Medida \"Código\" FROM KAVRO_MAT.UNIDADE_MEDIDA", false,
       "SELECT Codigo_Unidade_Medida FROM KAVRO_MAT.UNIDADE_MEDIDA WHERE Codigo_Unidade_Medida = :CODIGO",
       {"CODIGO_UNIDADE_PESO"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"DBEdit7", "ID_EMBALAGEM", "b_embalagem",
       "SELECT DESCRICAO \"Descrição\", ID_EMBALAGEM \"Código\" FROM KAVRO_VEN.EMBALAGEM", false,
       "SELECT TO_CHAR(EMBALAGEM.PESO, '0.000')||' ('||EMBALAGEM.DESCRICAO||')' FROM KAVRO_VEN.EMBALAGEM "
       "WHERE EMBALAGEM.ID_EMBALAGEM = :CODIGO",
       {"DESCRICAO_PESO_EMBALAGEM"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"DBEdit16", "CODIGO_CLASSIFICACAO_FISCAL", "B_Classificacao",
       "SELECT codigo_classificacao \"Código\", codigo_ncm \"Código NCM\", UPPER(SUBSTR(descricao, 1, 255)) "
       "\"Descrição\" FROM KAVRO_FIS.CLASSIFICACAO_FISCAL",
       false,
       "SELECT UPPER(SUBSTR(DESCRICAO, 1, 255)), ID_CLASSIFICACAO_FISCAL, CODIGO_NCM FROM KAVRO_FIS.CLASSIFICACAO_FISCAL "
       "WHERE CODIGO_CLASSIFICACAO = :CODIGO",
       {"DESCRICAO_CLASSIFICACAO", "ID_CLASSIFICACAO_FISCAL", "CODIGO_NCM"}, Falta::Silenciosa, nullptr,
       MsgType::Information, {}, false, false, 1, 3, 1, Antes::Foca, &TF_ProdutosDetalhe::RegraTipoTributacao},
      {"dbGrpICMS", "CODIGO_GRUPO_ICMS", "B_ICMS",
       "SELECT descricao \"Descrição\", Codigo_Grupo_Icms \"Código\" FROM KAVRO_VEN.GRUPO_ICMS", false,
       "SELECT Descricao, SEQUENCIAL_GRUPO_ICMS FROM KAVRO_VEN.GRUPO_ICMS WHERE Codigo_Grupo_Icms = :CODIGO",
       {"DESCRICAO_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false,
       false},
      {"edtEFDTipo", "CODIGO_TIPO_EFD", "btnEFDTipo",
       "SELECT CODIGO_TIPO_EFD \"Código\", DESCRICAO \"Descrição\" FROM KAVRO_FIS.TIPO_ITEM_EFD", false,
       "SELECT DESCRICAO, ID_TIPO_ITEM_EFD FROM KAVRO_FIS.TIPO_ITEM_EFD WHERE CODIGO_TIPO_EFD = :CODIGO",
       {"DESC_TIPO_EFD", "ID_TIPO_ITEM_EFD"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false, 1, 2,
       1},
      {"edtEFDGenero", "CODIGO_GENERO", "btnEFDGenero",
       "SELECT CODIGO \"Código\", SUBSTR(DESCRICAO, 1, 150) \"Descrição\" FROM KAVRO_FIS.GENERO_ITEM", false,
       "SELECT DESCRICAO, ID_GENERO_ITEM FROM KAVRO_FIS.GENERO_ITEM WHERE CODIGO = :CODIGO",
       {"DESC_GENERO", "ID_GENERO_ITEM"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false, 1, 2, 1},
      {"edtEFDClassificacao", "CODIGO_CLASSIFICACAO", "btnEFDClassificacao",
       "SELECT CODIGO \"Código\", SUBSTR(DESCRICAO, 1, 150) \"Descrição\" FROM KAVRO_FIS.CLASSIFICACAO_ITEM_NFE", false,
       "SELECT DESCRICAO, ID_CLASSIFICACAO_ITEM_NFE FROM KAVRO_FIS.CLASSIFICACAO_ITEM_NFE WHERE CODIGO = :CODIGO",
       {"DESC_CLASSIFICACAO", "ID_CLASSIFICACAO_ITEM_NFE"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false,
       false, 1, 2, 1},
      {"DBEdit25", "CODIGO_INSPECAO", "btnGrupoSIF",
       "SELECT codigo_inspecao \"Código\", descricao \"Descrição\" FROM KAVRO_PEC.INSPECAO_FEDERAL", false,
       "SELECT Descricao, id_inspecao_federal FROM KAVRO_PEC.INSPECAO_FEDERAL WHERE codigo_inspecao = :CODIGO",
       {"DESCRICAO_CERTIFICADO_INSPECAO", "ID_INSPECAO_FEDERAL"}, Falta::Silenciosa, nullptr, MsgType::Information, {},
       false, false, 1, 2, 1},
      {"edtFichaTecnica", "CODIGO_FICHA_TECNICA", "b_PesquisaFichaTecnica",
       "SELECT Descricao \"Descrição\", Codigo_Ficha_Tecnica \"Código\" FROM KAVRO_PCP.FICHA_TECNICA "
       "WHERE tipo = 'P' AND UPPER(Descricao) LIKE :WordSearch",
       true,
       "SELECT DESCRICAO, ID_FICHA_TECNICA, CAMINHO_DOCUMENTO FROM KAVRO_PCP.FICHA_TECNICA "
       "WHERE CODIGO_FICHA_TECNICA = :CODIGO",
       {"DESCRICAO_FICHA_TECNICA", "ID_FICHA_TECNICA", "CAMINHO_DOCUMENTO"}, Falta::Silenciosa, nullptr,
       MsgType::Information, {}, true, false, 2, 0, 1, Antes::Foca, &TF_ProdutosDetalhe::RecarregaItensFichaTecnica},
      {"edtCamara", "CODIGO_CAMARA", "btnCamara",
       "SELECT DISTINCT C.codigo_camara \"Código\", C.descricao \"Descrição\"\n"
       "  FROM KAVRO_MAT.CAMARA C, KAVRO_MAT.ENDERECO_ALMOXARIFADO E\n"
       " WHERE E.ID_CAMARA = C.ID_CAMARA\n"
       "   AND E.CODIGO_ALMOXARIFADO IN (SELECT S.CODIGO_ALMOXARIFADO FROM KAVRO_MAT.ESTOQUE S\n"
       "        WHERE S.CODIGO_MATERIAL IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 22))\n"
       " ORDER BY 1",
       false,
       "SELECT C.DESCRICAO FROM KAVRO_MAT.CAMARA C\n"
       " WHERE C.CODIGO_CAMARA = :CODIGO\n"
       "   AND EXISTS (SELECT 1 FROM KAVRO_MAT.ENDERECO_ALMOXARIFADO E, KAVRO_MAT.ESTOQUE S\n"
       "                WHERE E.ID_CAMARA = C.ID_CAMARA AND S.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO\n"
       "                  AND S.CODIGO_MATERIAL = :MATERIAL)",
       {"DESCRICAO_CAMARA"}, Falta::Recusa, "Câmara não localizada para o almoxarifado padrão!", MsgType::Warning,
       {"CODIGO_CAMARA", "DESCRICAO_CAMARA"}, true, false, 1, 2, 3, Antes::Almoxarifado},
      {"edtEnderecoAlmoxarifado", "CODIGO_ENDERECO", "btnEnderecoAlmoxarifado",
       "SELECT e.busca \"Código\", e.descricao \"Descrição\"\n"
       "  FROM KAVRO_MAT.ENDERECO_ALMOXARIFADO e, KAVRO_MAT.CAMARA c\n"
       " WHERE e.ativo = 1 AND c.ID_CAMARA = e.ID_CAMARA\n"
       "   AND c.codigo_camara IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 23)\n"
       "   AND e.CODIGO_ALMOXARIFADO IN (SELECT S.CODIGO_ALMOXARIFADO FROM KAVRO_MAT.ESTOQUE S\n"
       "        WHERE S.CODIGO_MATERIAL IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 22))",
       false, nullptr, {}, Falta::Aviso, nullptr, MsgType::Error, {}, false, false, 1, 2, 3, Antes::Camara, nullptr,
       &TF_ProdutosDetalhe::edtEnderecoAlmoxarifadoExit},
      {"edtIdentificacao", "CODIGO_IDENTIFICACAO", "b_identificacao",
       "SELECT descricao \"Descrição\", codigo_identificacao \"Código\" FROM KAVRO_MAT.IDENTIFICACAO", false,
       "SELECT descricao FROM KAVRO_MAT.IDENTIFICACAO WHERE codigo_identificacao = :CODIGO",
       {"DESCRICAO_IDENTIFICACAO"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"edtMarca", "CODIGO_MARCA", "b_marca",
       "SELECT descricao \"Nome\", codigo_marca \"Código\" FROM KAVRO_MAT.MARCA WHERE UPPER(descricao) LIKE :WordSearch",
       true, "SELECT DESCRICAO, DESCRICAO FROM KAVRO_MAT.MARCA WHERE CODIGO_MARCA = :CODIGO",
       {"DESCRICAO_MARCA", "MARCA"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"edtLinha", "CODIGO_LINHA", "b_linha",
       "SELECT descricao \"Descrição\", Codigo_Linha \"Código\" FROM KAVRO_VEN.LINHA", false,
       "SELECT Descricao, sequencial_linha FROM KAVRO_VEN.LINHA WHERE Codigo_Linha = :CODIGO",
       {"DESCRICAO_LINHA", "SEQUENCIAL_LINHA"}, Falta::Silenciosa, nullptr, MsgType::Information, {}, false, false},
      {"edtAlmoxarifado", "CODIGO_ALMOXARIFADO", "b_almoxarifado",
       "SELECT Nome \"Nome\", codigo_almoxarifado \"Código\" FROM KAVRO_MAT.V_ALMOXARIFADO "
       "WHERE CODIGO_EMPRESA = :EMPRESA AND UPPER(Nome) LIKE :WordSearch",
       true,
       "SELECT nome FROM KAVRO_MAT.V_ALMOXARIFADO WHERE codigo_almoxarifado = :CODIGO AND CODIGO_EMPRESA = :EMPRESA",
       {"DESCRICAO_ALMOXARIFADO"}, Falta::Recusa, "Almoxarifado não cadastrado ou inativo no Sistema!",
       MsgType::Information, {"CODIGO_ALMOXARIFADO", "DESCRICAO_ALMOXARIFADO"}, false, true},
      {"edtGrupoSeparacao", "ID_GRUPO_PICKING", "b_GrupoSeparacao",
       "SELECT Descricao \"Descrição\", ID_GRUPO_PICKING \"Código\" FROM KAVRO_VEN.GRUPO_PICKING "
       "WHERE UPPER(Descricao) LIKE :WordSearch",
       true, "SELECT descricao FROM KAVRO_VEN.GRUPO_PICKING WHERE ID_GRUPO_PICKING = :CODIGO",
       {"DESCRICAO_GRUPO_PICKING"}, Falta::Recusa, "Grupo de Separação não cadastrado no sistema!",
       MsgType::Information, {"ID_GRUPO_PICKING", "DESCRICAO_GRUPO_PICKING"}, false, true},
      {"DBEdit37", "CODIGO_GRUPO_RENDIMENTO", "SpeedButton12",
       "SELECT descricao \"Descrição\", codigo_grupo \"Código\", DECODE(ativo, 1, 'Sim', 'Não') \"Ativo\" "
       "FROM KAVRO_PCP.GRUPO WHERE ativo = 1 AND UPPER(descricao) LIKE :WordSearch",
       true, "SELECT ID_GRUPO, Descricao FROM KAVRO_PCP.GRUPO WHERE CODIGO_GRUPO = :CODIGO AND ATIVO = 1",
       {"ID_GRUPO", "DESCRICAO_GRUPO_RENDIMENTO"}, Falta::Recusa, "Atenção! Família Rendimento Inativa no sistema!",
       MsgType::Warning, {"ID_GRUPO", "DESCRICAO_GRUPO_RENDIMENTO", "CODIGO_GRUPO_RENDIMENTO"}, true, false},
      {"edtCategoriaSIF", "ID_CATEGORIA_SIF", "btnCategoriaSIF",
       "SELECT ID_CATEGORIA_SIF \"código\", DESCRICAO \"Descrição\" FROM KAVRO_VEN.V_CATEGORIA_SIF "
       "ORDER BY ID_CATEGORIA_SIF",
       false, "SELECT DESCRICAO FROM KAVRO_VEN.V_CATEGORIA_SIF WHERE ID_CATEGORIA_SIF = :CODIGO",
       {"DESCRICAO_CATEGORIA_SIF"}, Falta::Aviso, "Atenção! Categoria SIF não localizada. Por favor verifique.",
       MsgType::Error, {"DESCRICAO_CATEGORIA_SIF"}, true, false, 1, 2, 1},
      {"edtIdioma", "ID_IDIOMA_ETIQUETA", "btnIdioma",
       "SELECT I.ID_IDIOMA \"Código\", I.DESCRICAO \"Descrição\" FROM KAVRO_PCP.IDIOMA I", false,
       "SELECT DESCRICAO FROM KAVRO_PCP.IDIOMA WHERE ID_IDIOMA = :CODIGO", {"DESCRICAO_IDIOMA"}, Falta::Recusa,
       "Idioma não cadastrado no Sistema!", MsgType::Warning, {}, true, false, 1, 2, 1},
      {"edtTesteiraPadrao", "ID_LAYOUT_TEST_PADRAO", "btnTesteira", kLayout, false, kLayoutSaida,
       {"DESCRICAO_TESTEIRA_PADRAO"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1, 2, 1},
      {"edtTesteiraSecundaria", "ID_LAYOUT_TEST_SECUNDARIO", "btnTesteiraSegundaria", kLayout, false,
       kLayoutSaida, {"DESCRICAO_TESTEIRA_SECUND"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1, 2, 1},
      {"EdtID_LAYOUT_ETQ_INTERNA", "ID_LAYOUT_ETQ_INTERNA", "BtnLAYOUT_ETQ_INTERNA", kLayout, false,
       kLayoutSaida, {"DESCRICAO_LAYOUT_ETQ_INTERNA"}, Falta::Recusa,
       "Layout de Etiqueta Interna não encontrado no Sistema!", MsgType::Warning, {}, true, false, 1, 2, 1},
      {"edtInternaSecundaria", "ID_LAYOUT_ETQ_INTERNA_SEC", "btnInternaSecundaria", kLayout, false,
       kLayoutSaida, {"DESCRICAO_TESTEIRA_INTERNA"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1, 2, 1},
      {"edtEtiquetaPallet", "ID_LAYOUT_ETQ_PALLET", "btnEtiquetaPallet", kLayout, false, kLayoutSaida,
       {"DESCRICAO_TESTEIRA_PALLET"}, Falta::Recusa, "Layout de Etiqueta não encontrado no Sistema!",
       MsgType::Warning, {}, true, false, 1, 2, 1},
  };
  return campos;
}

// Compares the name exactly, including case: "EdtID_LAYOUT_ETQ_INTERNA" is found only with its
// capital E. An unknown name gives nullptr, which the button and exit handlers take as nothing to
// do.
const TCampoCodigo* Entrada(const std::string& nome) {
  for (const TCampoCodigo& c : Campos())
    if (nome == c.edit) return &c;
  return nullptr;
}

//! The values a statement names: the code, the current company, the row's
//! family and material.
TValoresLigados Valores(const std::string& sql, const core::Variant& codigo, const data::DataSet& p) {
  // Finds the names by plain text search, so ParamByName is asked only for parameters the
  // statement has. A longer name that begins with one of these, such as :CODIGO_X, would match as
  // well and ask for CODIGO, so new statements must keep to the four exact names. :WordSearch is
  // not supplied here.
  TValoresLigados v;
  if (sql.find(":CODIGO") != std::string::npos) v.emplace_back("CODIGO", codigo);
  if (sql.find(":EMPRESA") != std::string::npos) v.emplace_back("EMPRESA", GetEmpresaAtual());
  if (sql.find(":FAMILIA") != std::string::npos) v.emplace_back("FAMILIA", p.FieldByName("CODIGO_FAMILIA").Value());
  if (sql.find(":MATERIAL") != std::string::npos) v.emplace_back("MATERIAL", p.FieldByName("CODIGO_MATERIAL").Value());
  return v;
}

// Treats null, blank text and the text "0" as no code. The test is on the trimmed text: " 0 "
// counts as empty, while "00" does not.
bool Vazio(const core::Variant& v) {
  const std::string t = core::Trim(v.AsString());
  return v.IsClear() || t.empty() || t == "0";
}

//! Writes valor into the row's column; a value it already holds leaves the
//! row as it was, so reading the descriptions again changes nothing.
void Escreve(data::Query& p, const char* coluna, const core::Variant& valor) {
  data::Field& f = p.FieldByName(coluna);
  // The null state is compared as well as the text, because a null and an empty string can both
  // read as "". Without that test a null could not replace an empty text. When both agree, a row
  // that is only being browsed stays out of edit mode.
  if (f.IsNull() == valor.IsClear() && f.AsString() == valor.AsString()) return;
  // Only a browsed row has to be switched to edit; a row already in insert or edit takes the value
  // directly.
  if (p.State() == data::dsBrowse) p.Edit();
  f.SetValue(valor);
}

//! A key set holding one number of the row (none when the row has none).
void Chave(int chave, const core::Variant& valor) {
  // The set is emptied even when there is no number to store. Otherwise the number of an earlier
  // product or chamber would remain and the list would show that one's entries; with an empty set
  // the IN condition matches no row.
  LimpaClausulaIn(chave);
  if (!valor.IsClear()) GravaClausulaIn(chave, core::Variant(valor.AsFloat()));
}

}  // namespace

// Gives each code edit its lookup button and its exit and key handlers. It must run after the
// form's own edits exist, because their pointers are copied into lugares at the start. Handlers
// already set on OnExit or OnKeyDown of these edits are replaced.
void TF_ProdutosDetalhe::CriaCamposCodigo() {
  // Where an edit comes from: existente is an edit the form already has, while a null there means
  // that one is created on parent.
  struct Onde {
    const char* edit;
    ui::DBEdit* existente;
    ui::Control* parent;
  };
  // Has one line for each entry of Campos. An entry left out here would get no button and no
  // handlers, and CampoCodigo would return nullptr for it.
  const Onde lugares[] = {
      {"edtFamilia", edtFamilia, nullptr}, {"edtGrupoProduto", edtGrupoProduto, nullptr},
      {"edtIdentificacao", edtIdentificacao, nullptr}, {"edtMarca", edtMarca, nullptr},
      {"edtLinha", edtLinha, nullptr}, {"edtUnidadeVenda", edtUnidadeVenda, nullptr}, {"DBEdit3", DBEdit3, nullptr},
      {"edtAlmoxarifado", nullptr, TabInformacoesBasica}, {"edtGrupoSeparacao", nullptr, tabExpedicao},
      {"DBEdit7", DBEdit7, nullptr}, {"DBEdit16", DBEdit16, nullptr}, {"dbGrpICMS", dbGrpICMS, nullptr},
      {"edtEFDTipo", edtEFDTipo, nullptr}, {"edtEFDGenero", nullptr, tabEFD},
      {"edtEFDClassificacao", nullptr, tabEFD}, {"DBEdit25", nullptr, tabCertificado},
      {"edtCategoriaSIF", edtCategoriaSIF, nullptr}, {"DBEdit37", nullptr, tabRendimento},
      {"edtIdioma", nullptr, tabEtiquetas}, {"edtTesteiraPadrao", nullptr, tabEtiquetas},
      {"edtTesteiraSecundaria", nullptr, tabEtiquetas}, {"EdtID_LAYOUT_ETQ_INTERNA", nullptr, tabEtiquetas},
      {"edtInternaSecundaria", nullptr, tabEtiquetas}, {"edtEtiquetaPallet", nullptr, tabEtiquetas},
      {"edtFichaTecnica", edtFichaTecnica, nullptr}, {"edtCamara", edtCamara, nullptr},
      {"edtEnderecoAlmoxarifado", nullptr, tabEstocagem},
  };
  for (const Onde& o : lugares) {
    // Dereferenced without a test, so each name in lugares must also be an entry of Campos.
    const TCampoCodigo& c = *Entrada(o.edit);
    ui::DBEdit* e = o.existente != nullptr ? o.existente : CampoDoProduto(c.edit, c.campo, o.parent);
    // The handlers capture this string by value, so each keeps its own name after the loop has
    // ended.
    const std::string nome = c.edit;
    auto* b = ui::New<ui::SpeedButton>(this, c.botao);
    // The button goes on the same parent as its edit, whether the edit was already there or was
    // created just above.
    b->SetParent(e->Parent());
    b->OnClick = [this, nome](ui::Component*) { ClicaBotaoCodigo(nome); };
    camposCodigo_[nome] = e;
    botoesCodigo_[nome] = b;
    e->OnExit = [this, nome](ui::Component*) { SaiCampoCodigo(nome); };
    // A button disabled by the lock, the rights or the row's state opens
    // nothing, from the keyboard either.
    e->OnKeyDown = [b](ui::Component*, ui::Word& key, ui::ShiftState) {
      // 114 is the key code of F3. Going through Click runs the same OnClick as the mouse, so both
      // ways share one path.
      if (key == 114 && b->Enabled()) b->Click();
    };
  }
}

// Gives nullptr for a name that has no edit, and also for each name before CriaCamposCodigo has
// run.
ui::DBEdit* TF_ProdutosDetalhe::CampoCodigo(const std::string& nome) const {
  auto it = camposCodigo_.find(nome);
  return it == camposCodigo_.end() ? nullptr : it->second;
}

ui::SpeedButton* TF_ProdutosDetalhe::BotaoCodigo(const std::string& nome) const {
  auto it = botoesCodigo_.find(nome);
  return it == botoesCodigo_.end() ? nullptr : it->second;
}

// Runs one lookup in a fixed order: the checks and focus of antes, the key sets, the dialog, then
// the choice into the row and the exit step. The key sets must be filled before the dialog opens,
// as its SQL reads them.
void TF_ProdutosDetalhe::ClicaBotaoCodigo(const std::string& nome) {
  const TCampoCodigo* c = Entrada(nome);
  if (c == nullptr) return;
  data::Query& p = Produto();
  ui::DBEdit* e = CampoCodigo(nome);
  switch (c->antes) {
    case Antes::Foca:
      FocaSePossivel(e);
      break;
    case Antes::SemFoco:
      SetActiveControl(nullptr);
      break;
    case Antes::Almoxarifado:
      // Vazio also takes 0 as missing, so a row whose warehouse code is 0 gets the same refusal as
      // one without a code.
      if (Vazio(p.FieldByName("CODIGO_ALMOXARIFADO").Value()))
        cadastro::Recusa("É necessário informar o Almoxarifado Padrâo!", ui::MsgType::Warning);
      if (e->Enabled()) FocaSePossivel(e);
      break;
    case Antes::Camara:
      // The address list is limited to one chamber, so without a chamber it would have nothing to
      // show. The user is sent to that edit instead.
      if (Vazio(p.FieldByName("CODIGO_CAMARA").Value())) {
        ui::MessageDlg("Atenção! Informe uma Câmara!", ui::MsgType::Error, ui::mbOK);
        FocaSePossivel(edtCamara);
        return;
      }
      FocaSePossivel(e);
      break;
  }
  const std::string sql = c->pesquisa;
  // Decided by the text of the SQL, not by the entry's name: the chamber list fills set 22 only,
  // the address list fills 22 and 23. The spacing in "CHAVE = 22" must match the table exactly.
  if (sql.find("CHAVE = 22") != std::string::npos) Chave(kChaveMaterial, p.FieldByName("CODIGO_MATERIAL").Value());
  if (sql.find("CHAVE = 23") != std::string::npos) Chave(kChaveCamara, p.FieldByName("CODIGO_CAMARA").Value());
  core::Variant escolhido;
  // This dialog receives only the SQL text and no parameters. A generation 2 entry therefore
  // cannot use :EMPRESA or :FAMILIA; what depends on the row goes through the key sets.
  if (c->padrao != 0) {
    escolhido = F_PesquisaGlobal2->Open(sql, c->resultado, c->padrao, c->operador, pgWordSearch);
  } else {
    // The dialog and its query are shared by the generation 1 lookups, so the query is closed
    // before its text changes, and ResultField and WordSearch are set again each time. Left alone,
    // they would still hold the settings of the lookup before.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().SetText(sql);
    // A lookup has no code yet, hence the null. In the present table this binds :FAMILIA for the
    // group list and :EMPRESA for the warehouse list.
    for (const auto& [n, v] : Valores(sql, core::Variant::Null(), p)) F_PesquisaGlobal->Query->ParamByName(n).SetValue(v);
    F_PesquisaGlobal->ResultField = c->resultado;
    F_PesquisaGlobal->WordSearch = c->palavra;
    escolhido = F_PesquisaGlobal->Open();
  }
  // A null result means nothing was chosen: the row keeps its code and the exit step does not run.
  if (!escolhido.IsClear()) {
    if (p.State() == data::dsBrowse) p.Edit();
    p.FieldByName(c->campo).SetValue(escolhido);
    // A chosen code takes the same path as a typed one, so descriptions, dependent keys and the
    // regra follow in the same way.
    SaiCampoCodigo(nome);
  }
  // Runs with or without a choice, and after the exit step, so the question of RegraUnidadeVenda
  // has been answered before the focus moves on.
  if (c->antes == Antes::SemFoco) FocaSePossivel(DBEdit3);
}

// Turns the code in the row into its descriptions and keys. An empty code is settled first, then
// the statement is run, and only a code it does not find reaches the handling by falta. The button
// handler and edtFamiliaExit call this directly too, so it must not rely on the edit having the
// focus.
void TF_ProdutosDetalhe::SaiCampoCodigo(const std::string& nome) {
  const TCampoCodigo* c = Entrada(nome);
  if (c == nullptr) return;
  // The entry's own handler replaces the whole step: the empty code rules, the statement and the
  // regra below are not applied to it.
  if (c->especial != nullptr) {
    (this->*(c->especial))(CampoCodigo(nome));
    return;
  }
  data::Query& p = Produto();
  const core::Variant codigo = p.FieldByName(c->campo).Value();
  auto escreve = [&](const char* coluna, const core::Variant& valor) { Escreve(p, coluna, valor); };
  auto depois = [&] {
    if (c->regra != nullptr) (this->*(c->regra))();
  };
  // Null, blank and 0 all enter here, but not all stop here. With zeroNada the row stays as it is
  // and the regra does not run. A 0 with neither flag set goes on to the statement like another
  // code: for edtMarca, 0 is looked up as a brand, while null clears DESCRICAO_MARCA and MARCA at
  // once.
  if (Vazio(codigo)) {
    if (c->zeroNada) return;
    if (c->zeroLimpa || codigo.IsClear()) {
      for (const char* coluna : c->colunas) escreve(coluna, core::Variant::Null());
      // The regra runs after clearing too, so what depends on the code follows: emptying the
      // technical sheet code also reloads its items.
      depois();
      return;
    }
  }
  data::Query q("Data_Base");
  q.SQL().SetText(c->saida);
  for (const auto& [n, v] : Valores(c->saida, codigo, p)) q.ParamByName(n).SetValue(v);
  q.Open();
  if (!q.IsEmpty()) {
    // Uses the first row only. The statement must select at least as many columns as colunas has
    // names, in the same order.
    for (size_t i = 0; i < c->colunas.size(); ++i) escreve(c->colunas[i], q.Fields()[static_cast<int>(i)].Value());
    depois();
    return;
  }
  if (c->falta == Falta::Silenciosa) {
    // Only the first column is emptied, so the order of colunas decides which one: for dbGrpICMS
    // it is DESCRICAO_GRUPO_ICMS.
    escreve(c->colunas.front(), core::Variant::Null());
    depois();
    return;
  }
  // The list can include the code's own column. A warehouse that is not found loses both
  // CODIGO_ALMOXARIFADO and its description, so the refused code does not stay in the row.
  for (const char* coluna : c->limpa) escreve(coluna, core::Variant::Null());
  if (c->falta == Falta::Aviso) {
    ui::MessageDlg(c->mensagem, c->tipo, ui::mbOK);
    return;
  }
  // The focus is set before the refusal, so the user is already on the edit that has to be
  // corrected.
  FocaSePossivel(CampoCodigo(nome));
  cadastro::Recusa(c->mensagem, c->tipo);
}

// Offers to copy the sale unit into the print unit, only while a new product is being inserted and
// only when the two differ. With "CX" and "KG" it asks; with "KG" in both it returns silently. No
// Edit call is needed, since the row is already in insert.
void TF_ProdutosDetalhe::RegraUnidadeVenda() {
  data::Query& p = Produto();
  if (p.State() != data::dsInsert) return;
  if (p.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() == p.FieldByName("CODIGO_UNIDADE_PESO").AsString()) return;
  if (ui::MessageDlg("Igualar \"Unidade Venda\" e \"Unidade Impressão Nota\" ?", ui::MsgType::Confirmation,
                     ui::mbOKCancel) == ui::mrOk)
    p.FieldByName("CODIGO_UNIDADE_PESO").SetValue(p.FieldByName("CODIGO_UNIDADE_MEDIDA").Value());
}

// Reads the tax type of the row's fiscal classification and shows Panel4 only for type 1. A null
// type, as for an emptied code, counts as not type 1.
void TF_ProdutosDetalhe::RegraTipoTributacao() {
  data::Query& p = Produto();
  const core::Variant tipo =
      ValorDaConsulta("SELECT CODIGO_TIPO_TRIBUTACAO FROM KAVRO_FIS.CLASSIFICACAO_FISCAL WHERE CODIGO_CLASSIFICACAO = :CODIGO",
                      {{"CODIGO", p.FieldByName("CODIGO_CLASSIFICACAO_FISCAL").Value()}});
  const bool certificado = !tipo.IsClear() && tipo.AsInteger() == 1;
  // Set before the editing test below, so the panel is right while a product is only being viewed;
  // the column is written only in a row being edited.
  Panel4->SetVisible(certificado);
  if (certificado || (!p.Editing())) return;
  // An empty box reads as unticked already.
  data::Field& destaca = p.FieldByName("DESTACA_IPI_BASE_CALCULO_ICMS");
  // Writes only when the box is ticked, so a row that already reads as unticked gets no needless
  // change.
  if (!destaca.IsNull() && destaca.AsInteger() != 0) destaca.SetAsInteger(0);
}

// Depends on ID_FICHA_TECNICA in the row, which the exit step writes just before it calls this.
// The query is closed and opened again because a new parameter value takes effect only on opening.
void TF_ProdutosDetalhe::RecarregaItensFichaTecnica() {
  data::Query& q = *Q_Item();
  q.Close();
  q.ParamByName("ID_FICHA_TECNICA").SetValue(Produto().FieldByName("ID_FICHA_TECNICA").Value());
  q.Open();
  // The hook is optional, and it runs after the items are open again so that it can work from the
  // new ones.
  if (Ganchos.RecarregaArvoreFichaTecnica) Ganchos.RecarregaArvoreFichaTecnica();
}

// Separate from the common step because an address is looked up within a chamber, by two values of
// the row plus the material, and because a missing chamber moves the focus elsewhere.
void TF_ProdutosDetalhe::edtEnderecoAlmoxarifadoExit(ui::Component*) {
  data::Query& p = Produto();
  auto escreve = [&](const char* coluna, const core::Variant& valor) { Escreve(p, coluna, valor); };
  const core::Variant codigo = p.FieldByName("CODIGO_ENDERECO").Value();
  // Tests for blank text and not with Vazio, so an address code of "0" is looked up like another
  // one.
  if (core::Trim(codigo.AsString()).empty()) {
    escreve("DESCRICAO_ENDERECO", core::Variant::Null());
    return;
  }
  if (Vazio(p.FieldByName("CODIGO_CAMARA").Value())) {
    // Focusing the chamber leaves this edit again: that second exit is this one.
    if (saindoDoEndereco_) return;
    // Set before the message and the focus change, so that an exit raised by either of them
    // returns at the test above instead of showing the message again.
    saindoDoEndereco_ = true;
    ui::MessageDlg("Atenção! É necessário informar a Câmara!", ui::MsgType::Error, ui::mbOK);
    try {
      FocaSePossivel(edtCamara);
    } catch (...) {
      // Without this reset, an exception from the focus change would leave the flag set, and later
      // exits without a chamber would return with no message.
      saindoDoEndereco_ = false;
      throw;
    }
    saindoDoEndereco_ = false;
    return;
  }
  data::Query q("Data_Base");
  // An address is accepted only when it is active, belongs to the row's chamber and lies in a
  // warehouse where the material has a stock record. The lookup list applies the same three
  // conditions through the key sets, so a code chosen there also passes here.
  q.SQL().SetText(
      "SELECT E.DESCRICAO, E.ID_ENDERECO_ALMOXARIFADO\n"
      "  FROM KAVRO_MAT.ENDERECO_ALMOXARIFADO E, KAVRO_MAT.CAMARA C\n"
      " WHERE E.BUSCA = :CODIGO AND E.ATIVO = 1\n"
      "   AND C.ID_CAMARA = E.ID_CAMARA AND C.CODIGO_CAMARA = :CAMARA\n"
      "   AND E.CODIGO_ALMOXARIFADO IN (SELECT S.CODIGO_ALMOXARIFADO FROM KAVRO_MAT.ESTOQUE S\n"
      "                                  WHERE S.CODIGO_MATERIAL = :MATERIAL)");
  q.ParamByName("CODIGO").SetAsString(codigo.AsString());
  q.ParamByName("CAMARA").SetValue(p.FieldByName("CODIGO_CAMARA").Value());
  q.ParamByName("MATERIAL").SetValue(p.FieldByName("CODIGO_MATERIAL").Value());
  q.Open();
  if (!q.IsEmpty()) {
    escreve("DESCRICAO_ENDERECO", q.Fields()[0].Value());
    escreve("ID_ENDERECO_ALMOXARIFADO", q.Fields()[1].Value());
    return;
  }
  ui::MessageDlg("Endereço não cadastrado no Sistema ou não pertence ao Almoxarifado cadastrado no Material, ou não "
                 "está ativo! Verifique!",
                 ui::MsgType::Error, ui::mbOK);
  FocaSePossivel(CampoCodigo("edtEnderecoAlmoxarifado"));
  // Empties the typed code together with its key and description, so the row keeps no part of a
  // refused address. The next exit then ends at the blank test.
  for (const char* coluna : {"ID_ENDERECO_ALMOXARIFADO", "DESCRICAO_ENDERECO", "CODIGO_ENDERECO"})
    escreve(coluna, core::Variant::Null());
}

// Reads the family's name for the row and, for a new product, copies the family's defaults too.
// Only a null code stops at once; a 0 is looked up and changes nothing when no such family exists.
void TF_ProdutosDetalhe::edtFamiliaExit(ui::Component*) {
  data::Query& p = Produto();
  const core::Variant codigo = p.FieldByName("CODIGO_FAMILIA").Value();
  if (codigo.IsClear()) return;
  // A family that lacks one of its defaults is completed first.
  if (registro_.vPermissaoProdutoPD) {
    // Remembers whether the family form was already open. Only a form created here is released, on
    // the normal path and on an exception; one that was open before stays open.
    const bool propria = F_Familia == nullptr;
    if (propria) ui::CreateForm<TF_Familia>(this);
    try {
      F_Familia->ValidarAbrirModoEdicao(codigo.AsFloat());
    } catch (...) {
      if (propria) LiberaGlobal(F_Familia);
      throw;
    }
    if (propria) LiberaGlobal(F_Familia);
  }
  data::Query q("Data_Base");
  // Runs after the family form so that defaults completed there are read. The family stores
  // internal keys for line, ICMS group and EFD type, while the product's edits work with codes, so
  // each is joined to its own table. The outer joins (+) keep the family's row when one of these
  // is not set; its code is then null and skipped below.
  q.SQL().SetText(
      "SELECT F.NOME, F.CODIGO_UNIDADE_MEDIDA, F.CODIGO_ALMOXARIFADO, F.CODIGO_IDENTIFICACAO, F.CODIGO_MARCA,\n"
      "       T.CODIGO_TIPO_EFD, G.CODIGO_GRUPO_ICMS, L.CODIGO_LINHA, F.ESPECIE_VOLUME\n"
      "  FROM KAVRO_MAT.FAMILIA F, KAVRO_VEN.LINHA L, KAVRO_VEN.GRUPO_ICMS G, KAVRO_FIS.TIPO_ITEM_EFD T\n"
      " WHERE L.SEQUENCIAL_LINHA(+) = F.SEQUENCIAL_LINHA\n"
      "   AND G.SEQUENCIAL_GRUPO_ICMS(+) = F.SEQUENCIAL_GRUPO_ICMS\n"
      "   AND T.ID_TIPO_ITEM_EFD(+) = F.ID_TIPO_ITEM_EFD\n"
      "   AND F.CODIGO_FAMILIA = :CODIGO");
  q.ParamByName("CODIGO").SetValue(codigo);
  q.Open();
  if (q.IsEmpty()) return;
  if (p.State() == data::dsBrowse) p.Edit();
  p.FieldByName("FAMILIA").SetValue(q.FieldByName("NOME").Value());
  // An existing product gets only the family's name. Its own unit, warehouse, brand and the rest
  // are not replaced by the defaults.
  if (p.State() != data::dsInsert) return;
  // One default: coluna has the same name in the query and in the product row, and edit names the
  // entry whose exit step follows. nullptr means there is nothing more to read, as for
  // ESPECIE_VOLUME.
  struct Padrao {
    const char* coluna;
    const char* edit;
  };
  for (const Padrao& d : {Padrao{"CODIGO_UNIDADE_MEDIDA", "edtUnidadeVenda"},
                          Padrao{"CODIGO_ALMOXARIFADO", "edtAlmoxarifado"},
                          Padrao{"CODIGO_IDENTIFICACAO", "edtIdentificacao"}, Padrao{"CODIGO_MARCA", "edtMarca"},
                          Padrao{"CODIGO_TIPO_EFD", "edtEFDTipo"}, Padrao{"CODIGO_GRUPO_ICMS", "dbGrpICMS"},
                          Padrao{"CODIGO_LINHA", "edtLinha"}, Padrao{"ESPECIE_VOLUME", nullptr}}) {
    const core::Variant v = q.FieldByName(d.coluna).Value();
    // A default that is null, blank or 0 leaves what the row already holds; one with a value
    // replaces it.
    if (Vazio(v)) continue;
    p.FieldByName(d.coluna).SetValue(v);
    // Reads the description as if the user had typed the code, with its regra. A family with unit
    // "KG" sets CODIGO_UNIDADE_MEDIDA and runs the exit of edtUnidadeVenda, which may then ask
    // whether to copy it to the print unit.
    if (d.edit != nullptr) SaiCampoCodigo(d.edit);
  }
}

// Looks the group up by family and group together, which the common step cannot do, as it has no
// :FAMILIA among the values of an exit. Without a family the name is emptied and no message
// appears.
void TF_ProdutosDetalhe::edtGrupoProdutoExit(ui::Component*) {
  data::Query& p = Produto();
  if (p.State() == data::dsBrowse) p.Edit();
  const core::Variant familia = p.FieldByName("CODIGO_FAMILIA").Value();
  if (familia.IsClear()) {
    p.FieldByName("GRUPO").SetAsString("");
    return;
  }
  data::Query q("Data_Base");
  // Reads ATIVO instead of filtering on it, unlike the lookup list, so the name of an inactive
  // group still appears in the row.
  q.SQL().SetText("SELECT NOME, ATIVO FROM KAVRO_MAT.GRUPO WHERE CODIGO_FAMILIA = :FAMILIA AND CODIGO_GRUPO = :GRUPO");
  q.ParamByName("FAMILIA").SetValue(familia);
  q.ParamByName("GRUPO").SetValue(p.FieldByName("CODIGO_GRUPO").Value());
  q.Open();
  p.FieldByName("GRUPO").SetAsString(q.IsEmpty() ? "" : q.FieldByName("NOME").AsString());
  // A group that does not exist and one that is inactive give the same message; a code of 0 gives
  // none. For group 12 with ATIVO 0 the name is written, the message appears and the code stays in
  // the row.
  const bool ativo = !q.IsEmpty() && q.FieldByName("ATIVO").AsInteger() == 1;
  if (!ativo && p.FieldByName("CODIGO_GRUPO").AsInteger() != 0)
    ui::MessageDlg("ATENÇÃO: O grupo informado não está ativo !", ui::MsgType::Error, ui::mbOK);
}
