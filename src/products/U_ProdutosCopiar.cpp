/*
 * Copies a product under a new code, together with its dependent rows. The SQL is built once from
 * column and table lists, one insert for the product row and one per child table, and the dialog
 * holds a query for each. Leaving the origin field looks the product up and may draw new keys; the
 * confirm button checks both codes and runs the inserts in one transaction, with the webhook
 * notice inside it. The new keys wait in vSQ_Produto, vCOD_Produto and vCOD_Material, which must
 * be settled before the inserts are bound.
 */
#include "products/U_ProdutosCopiar.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/RegrasProduto.h"
#include "products/U_ProdutosDialogo.h"
#include "products/Webhooks.API.Produtos.h"
#include "services/U_KAVRO.h"

namespace {

//! The product columns a copy does not write: they take the table's defaults.
const char* const kColunasNaoCopiadas[] = {
    "PADRAO_CODIGO_BARRA", "PERTENCE_VARIAS_FAMILIAS", "EXIGE_EXPEDIR_TODAS_ETIQUETAS", "MULTIPLAS_ETQ_EXPEDICAO",
    "IMPRIMIR_ETIQUETA_PRODUCAO", "EPDV_QUANTIDADE_SECUNDARIA", "FORMA_MOVIMENTACAO", "TIPO_PECA",
    "INF_PESO_BRUTO_FECHA_ROMANEIO", "TARA_VARA", "VALIDAR_LIMITE_PESO", "TIPO_LIMITE_PESO", "PESO_EXPED_MINIMO",
    "PESO_EXPED_MAXIMO", "UTILIZA_RECIPIENTE_INDUSTRIAL", "MULTIPLAS_ETQ_EXPEDICAO_IMP", "TIPO_LINHA",
    "ID_GRUPO_PICKING", "UTILIZA_ETQ_PESO_PREFIXO2", "FORMA_RECEBIMENTO", "REGRA_SAIDA", "IMPRIMIR_ETIQUETA_PRODUTO",
    "PALETIZACAO_OBRIGATORIA", "ID_PRODUTO_EAN", "CODIGO_ANVISA", "SUGESTAO_REGRA_SAIDA_MANUAL"};

//! Product columns a copy writes besides those of the product insert.
const char* const kColunasExtrasCopiadas[] = {"ALIQUOTA_IPI", "TRIBUTA_IPI",     "PRECO_VENDA",       "ALTERADO",
                                              "FORMA_EXPEDICAO", "CUSTO_PRECO_VENDA", "ALTERADO2", "PERMITE_QUARTEIO",
                                              "PERMITE_CORTE_MENOR", "PERMITE_TENDAL", "QUARTO_TRASEIRO"};

//! The new keys of the copied product row, each from its parameter.
const std::pair<const char*, const char*> kChavesNovasProduto[] = {{"SEQUENCIAL_PRODUTO", ":SEQUENCIAL_PRODUTO_NOVO"},
                                                                   {"CODIGO_PRODUTO", ":CODIGO_PRODUTO_NOVO"},
                                                                   {"CODIGO_MATERIAL", ":CODIGO_MATERIAL_NOVO"},
                                                                   {"CODIGO_BARRA", ":CODIGO_BARRA_NOVO"}};

//! One child table of a copy: its rows of the origin are inserted again for
//! the new product or material.
struct TTabelaCopiada {
  const char* nome;        //!< the statement's name
  // Source and target at once: the rows are read from this table and inserted into it again.
  const char* tabela;
  bool doMaterial;         //!< keyed by CODIGO_MATERIAL (else SEQUENCIAL_PRODUTO)
  const char* chave;       //!< the row's own key, "" for none
  const char* sequencia;   //!< the sequence of that key
  // Columns taken over as they stand from the origin's row. A column of the table that no member
  // of this struct names is left out of the insert.
  std::vector<const char*> colunas;
  //! A row of the origin whose value of this column the new record already has is skipped.
  const char* unico = "";
  //! Further columns that take the new key too.
  std::vector<const char*> tambemChaveNova = {};
};

// Built on the first call and kept until the program ends. The order here is the order in which
// the child inserts run. Where chave is empty there is no key to draw from a sequence, so only the
// new product or material key replaces the origin's.
const std::vector<TTabelaCopiada>& TabelasCopiadas() {
  static const std::vector<TTabelaCopiada> tabelas = {
      {.nome = "Q_InsereComposicao",
       .tabela = "KAVRO_VEN.COMPOSICAO",
       .doMaterial = false,
       .chave = "SEQUENCIAL_COMPOSICAO",
       .sequencia = "KAVRO_VEN.SQ_COMPOSICAO",
       .colunas = {"CODIGO_ALMOXARIFADO", "SEQUENCIAL_PRODUTO_FILHO", "QUANTIDADE", "BAIXA_ESTOQUE", "BONIFICADO",
                   "PERCENTUAL_FINANCEIRO", "PERCENTUAL_PESO"}},
      {.nome = "Q_InsereComposicaoRastreabilidade",
       .tabela = "KAVRO_VEN.COMPOSICAO_RASTREABILIDADE",
       .doMaterial = false,
       .chave = "ID_COMPOSICAO_RASTREABILIDADE",
       .sequencia = "KAVRO_VEN.SQ_COMPOSICAO_RASTREABILIDADE",
       .colunas = {"SEQUENCIAL_PRODUTO_FILHO"}},
      {.nome = "Q_InsereGrupoProdutos",
       .tabela = "KAVRO_VEN.GRUPO_PRODUTO",
       .doMaterial = false,
       .chave = "ID_GRUPO_PRODUTO",
       .sequencia = "KAVRO_VEN.SQ_GRUPO_PRODUTO",
       .colunas = {"PRODUTO_SUBSTITUIDO"}},
      {.nome = "Q_InsereProdutoPCP",
       .tabela = "KAVRO_VEN.PRODUTO_PCP",
       .doMaterial = false,
       .chave = "ID_PRODUTO_PCP",
       .sequencia = "KAVRO_VEN.SQ_PRODUTO_PCP",
       .colunas = {"ID_IDIOMA", "DESCRICAO", "DESCRICAO_MINISTERIO"},
       .unico = "ID_IDIOMA"},
      {.nome = "Q_InsereComposicaoCertificado",
       .tabela = "KAVRO_VEN.COMPOSICAO_CERTIFICADO",
       .doMaterial = false,
       .chave = "ID_COMPOSICAO_CERTIFICADO",
       .sequencia = "KAVRO_VEN.SQ_COMPOSICAO_CERTIFICADO",
       .colunas = {"DESCRICAO", "QUANTIDADE", "PERCENTUAL"}},
      {.nome = "Q_InsereTabelaNutricional",
       .tabela = "KAVRO_VEN.TABELA_NUTRICIONAL",
       .doMaterial = false,
       .chave = "ID_TABELA_NUTRICIONAL",
       .sequencia = "KAVRO_VEN.SQ_TABELA_NUTRICIONAL",
       .colunas = {"DESCRICAO", "QUANTIDADE", "PERCENTUAL_DIARIO", "CODIGO"}},
      {.nome = "Q_InsereProdSimilarPallet",
       .tabela = "KAVRO_VEN.PRODUTO_SIMILAR_PALLET",
       .doMaterial = false,
       .chave = "ID_PRODUTO_SIMILAR_PALLET",
       .sequencia = "KAVRO_VEN.SQ_PRODUTO_SIMILAR_PALLET",
       .colunas = {"SEQUENCIAL_PRODUTO_FILHO"}},
      {.nome = "Q_InsereCotaVendaProduto",
       .tabela = "KAVRO_VEN.COTA_VENDA_PRODUTO",
       .doMaterial = false,
       .chave = "ID_COTA_VENDA_PRODUTO",
       .sequencia = "KAVRO_VEN.SQ_COTA_VENDA_PRODUTO",
       .colunas = {"ID_COTA_VENDA"}},
      {.nome = "Q_InsereMaterialFornecedor",
       .tabela = "KAVRO_MAT.MATERIAL_FORNECEDOR",
       .doMaterial = true,
       .chave = "SEQUENCIAL_MATERIAL_FORNECEDOR",
       .sequencia = "KAVRO_MAT.SQ_MATERIAL_FORNECEDOR",
       .colunas = {"CODIGO_FORNECEDOR", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "CATEGORIA", "SUBCATEGORIA", "GRUPO",
                   "SUBGRUPO"},
       .tambemChaveNova = {"CODIGO_MATERIAL_FORNECEDOR"}},
      {.nome = "Q_InsereMaterialEstoque",
       .tabela = "KAVRO_MAT.ESTOQUE",
       .doMaterial = true,
       .chave = "",
       .sequencia = "",
       .colunas = {"CODIGO_ALMOXARIFADO", "ID_ENDERECO_ALMOXARIFADO", "CODIGO_UNIDADE_MEDIDA", "ESTOQUE_MINIMO",
                   "ESTOQUE_MAXIMO", "ATIVO", "CODIGO_IDENTIFICACAO", "XYZ"}},
      {.nome = "Q_InsereMaterialUnidadeConversao",
       .tabela = "KAVRO_MAT.CONVERSAO_UNIDADE",
       .doMaterial = true,
       .chave = "",
       .sequencia = "",
       .colunas = {"UNIDADE_MEDIDA_CONVERSAO", "FATOR_CONVERSAO", "UNIDADE_DEFAULT"},
       .unico = "UNIDADE_MEDIDA_CONVERSAO"},
  };
  return tabelas;
}

//! The block that copies the origin product's row under the four new keys.
std::string SqlCopiaProduto() {
  std::vector<std::string> colunas, valores;
  // The keys go in first, which makes copia skip them later: should ColunasProduto also name
  // CODIGO_BARRA, the new row still gets :CODIGO_BARRA_NOVO and not the origin's bar code.
  for (const auto& [coluna, parametro] : kChavesNovasProduto) {
    colunas.emplace_back(coluna);
    valores.emplace_back(parametro);
  }
  auto copia = [&](const std::string& c) {
    // An insert may name a column only once, so a name that comes up again, in ColunasProduto or
    // in the extra columns, is dropped.
    if (std::find(colunas.begin(), colunas.end(), c) != colunas.end()) return;
    colunas.push_back(c);
    valores.push_back("P." + c);
  };
  // The list of the product insert drives the copy: a column added there is copied too, unless it
  // is named in kColunasNaoCopiadas.
  for (const std::string& c : ColunasProduto())
    if (std::none_of(std::begin(kColunasNaoCopiadas), std::end(kColunasNaoCopiadas),
                     [&](const char* x) { return c == x; }))
      copia(c);
  for (const char* c : kColunasExtrasCopiadas) copia(c);
  // Both lists are walked with the same index, so each column lines up with its own value.
  std::string lista, selecao;
  for (size_t i = 0; i < colunas.size(); ++i) {
    lista += (i == 0 ? "" : ", ") + colunas[i];
    selecao += (i == 0 ? "" : ", ") + valores[i];
  }
  return "BEGIN\n  INSERT INTO KAVRO_VEN.PRODUTO (" + lista + ")\n  SELECT " + selecao +
         "\n    FROM KAVRO_VEN.PRODUTO P\n   WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO;\nEND;";
}

//! The block that copies one child table's rows of the origin.
std::string SqlCopiaFilhos(const TTabelaCopiada& t) {
  // For KAVRO_MAT.ESTOQUE pai is CODIGO_MATERIAL and novo is :CODIGO_MATERIAL_NOVO. The insert
  // then starts with the columns CODIGO_MATERIAL, CODIGO_ALMOXARIFADO and the values
  // :CODIGO_MATERIAL_NOVO, O.CODIGO_ALMOXARIFADO, and reads the rows of :CODIGO_MATERIAL. The
  // parameter names must match those bound in ExecutaCopias.
  const std::string pai = t.doMaterial ? "CODIGO_MATERIAL" : "SEQUENCIAL_PRODUTO";
  const std::string novo = ":" + pai + "_NOVO";
  std::string lista, selecao;
  // Appends a column and its value together, so the two lists cannot drift apart.
  auto coluna = [&](const std::string& c, const std::string& valor) {
    lista += (lista.empty() ? "" : ", ") + c;
    selecao += (selecao.empty() ? "" : ", ") + valor;
  };
  // NEXTVAL is drawn for each selected row, so several child rows of one origin get distinct keys.
  if (*t.chave != '\0') coluna(t.chave, std::string(t.sequencia) + ".NEXTVAL");
  coluna(pai, novo);
  // MATERIAL_FORNECEDOR, for instance, gets the new material code both in CODIGO_MATERIAL and in
  // CODIGO_MATERIAL_FORNECEDOR.
  for (const char* c : t.tambemChaveNova) coluna(c, novo);
  for (const char* c : t.colunas) coluna(c, std::string("O.") + c);
  std::string sql = "BEGIN\n  INSERT INTO " + std::string(t.tabela) + " (" + lista + ")\n  SELECT " + selecao +
                    "\n    FROM " + t.tabela + " O\n   WHERE O." + pai + " = :" + pai;
  // If the new product already has a PRODUTO_PCP row with ID_IDIOMA 1 and the origin has 1 and 2,
  // only 2 is copied. A null never equals another value in SQL, so an origin row with a null here
  // is not skipped.
  if (*t.unico != '\0')
    sql += "\n     AND NOT EXISTS (SELECT 1 FROM " + std::string(t.tabela) + " N WHERE N." + pai + " = " + novo +
           " AND N." + t.unico + " = O." + t.unico + ")";
  return sql + ";\nEND;";
}

ui::Label* Rotulo(ui::Form* dono, const char* nome, const char* legenda) {
  auto* l = ui::New<ui::Label>(dono, nome);
  l->SetParent(dono);
  l->SetCaption(legenda);
  return l;
}

// Codes are whole numbers, hence no decimals, though the form reads and compares them as
// floating-point values.
TNumEdit* CampoCodigo(ui::Form* dono, const char* nome) {
  auto* e = ui::New<TNumEdit>(dono, nome);
  e->SetParent(dono);
  e->SetDecimals(0);
  e->SetShowSeparator(true);
  return e;
}

// Selects the very column it filters on, so a found row cannot yield null and an empty result
// means that no product has the code. It serves both directions: an origin must exist, a new code
// must not.
bool ProdutoComCodigo(double codigo) {
  return !ValorDaConsulta("SELECT CODIGO_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
                          {{"CODIGO", core::Variant(codigo)}})
              .IsClear();
}

}  // namespace

const std::vector<TCopiaProduto>& CopiasDoProduto() {
  // The lambda runs once, on the first call. The product's statement leads the list because the
  // child rows that follow refer to its new keys.
  static const std::vector<TCopiaProduto> copias = [] {
    std::vector<TCopiaProduto> c = {{"Q_InsereProduto", SqlCopiaProduto()}};
    for (const TTabelaCopiada& t : TabelasCopiadas()) c.push_back({t.nome, SqlCopiaFilhos(t)});
    return c;
  }();
  return copias;
}

// --- Construction --------------------------------------------------------------------------

TF_ProdutosCopiar::TF_ProdutosCopiar(ui::Component* owner, const std::string& vNomeTela) : TFilter5(owner) {
  if (vNomeTela.empty()) throw core::Exception("vNomeTela: Parâmetro deve ser informado.");
  SetName("F_ProdutosCopiar");
  SetCaption("Copiar " + vNomeTela);
  SetPosition(ui::Position::poScreenCenter);

  Q_DescricaoMaterial = cadastro::Consulta(
      "Q_DescricaoMaterial",
      "SELECT CODIGO_PRODUTO, DESCRICAO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
  DS_DescricaoMaterial = ui::New<ui::DataSourceComponent>(this, "DS_DescricaoMaterial", Q_DescricaoMaterial.get());
  // The inner joins give no row for a product without a material or a layout; ValidaLayoutAtivo
  // lets such a product pass.
  Q_Layout = cadastro::Consulta("Q_Layout",
                                "SELECT M.ID_LAYOUT_EXP, L.ATIVO\n"
                                "  FROM KAVRO_VEN.PRODUTO P, KAVRO_MAT.MATERIAL M, KAVRO_VEN.LAYOUT_EXP L\n"
                                " WHERE M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
                                "   AND M.ID_LAYOUT_EXP = L.ID_LAYOUT_EXP\n"
                                "   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO");
  // One query per statement, in the order of CopiasDoProduto; ExecutaCopias runs them in this
  // order.
  for (const TCopiaProduto& c : CopiasDoProduto()) Q_Insere.push_back(cadastro::Consulta(c.nome, c.sql));

  Rotulo(this, "lblCodigoOrigem", "Código Origem");
  edt_CodigoOrigem = CampoCodigo(this, "edt_CodigoOrigem");
  b_CodigoOrigem = ui::New<ui::SpeedButton>(this, "b_CodigoOrigem");
  b_CodigoOrigem->SetParent(this);
  txt_DescricaoOrigem = ui::New<ui::DBText>(this, "txt_DescricaoOrigem");
  txt_DescricaoOrigem->SetParent(this);
  // The text follows the row that edt_CodigoOrigemExit last loaded, so the user sees which product
  // the code means.
  txt_DescricaoOrigem->SetDataSource(DS_DescricaoMaterial);
  txt_DescricaoOrigem->SetDataField("DESCRICAO");
  Rotulo(this, "lblNovoCodigo", "Novo Código");
  edt_NovoCodigo = CampoCodigo(this, "edt_NovoCodigo");

  b_CodigoOrigem->OnClick = [this](ui::Component* s) { b_CodigoOrigemClick(s); };
  edt_CodigoOrigem->OnExit = [this](ui::Component* s) { edt_CodigoOrigemExit(s); };
  edt_CodigoOrigem->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState sh) {
    edt_CodigoOrigemKeyDown(s, k, sh);
  };
  edt_NovoCodigo->OnExit = [this](ui::Component* s) { edt_NovoCodigoExit(s); };
  SpeedButton2->OnClick = [this](ui::Component* s) { SpeedButton2Click(s); };
  // Makes the first exit from the origin field draw a new code, even if one was typed before.
  geraNumero = true;
}

// The label belongs to the form and is freed after this class's members, the query behind its data
// source among them. Detaching it here keeps it from reaching a query that is already gone.
TF_ProdutosCopiar::~TF_ProdutosCopiar() { txt_DescricaoOrigem->SetDataSource(nullptr); }

// --- Origin and new code -----------------------------------------------------------------

void TF_ProdutosCopiar::b_CodigoOrigemClick(ui::Component* sender) {
  edt_CodigoOrigem->SetFocus();
  // A null result means that nothing was chosen, and the code already in the field is then kept.
  const core::Variant escolhido = F_PesquisaGlobal5->Open(
      "SELECT * FROM (SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\", CODIGO_UNIDADE_MEDIDA \"Unidade\"\n"
      "                 FROM KAVRO_VEN.PRODUTO)",
      1, 2, 2, pgWordSearch, "");
  if (!escolhido.IsNull()) edt_CodigoOrigem->SetValue(escolhido.AsFloat());
  // Setting the value does not leave the field, so the exit handler is called by hand to refresh
  // the description and, if due, the new code.
  edt_CodigoOrigemExit(sender);
}

void TF_ProdutosCopiar::edt_CodigoOrigemKeyDown(ui::Component*, ui::Word& key, ui::ShiftState) {
  F3ClicaBotao(key, b_CodigoOrigem);
}

// ExecutaCopias binds vCOD_Produto and not the field, so a typed code takes effect only through
// this handler. The material code is brought into line later, in ValidaMaterialLivre.
void TF_ProdutosCopiar::edt_NovoCodigoExit(ui::Component*) { vCOD_Produto = edt_NovoCodigo->Value(); }

void TF_ProdutosCopiar::edt_CodigoOrigemExit(ui::Component*) {
  Q_DescricaoMaterial->Close();
  Q_DescricaoMaterial->ParamByName("CODIGO_PRODUTO").SetAsFloat(edt_CodigoOrigem->Value());
  Q_DescricaoMaterial->Open();
  // A field without a positive code passes without a message, so the user can leave it blank. An
  // unknown code aborts here, before any sequence value is spent on a new code.
  if (Q_DescricaoMaterial->IsEmpty() && edt_CodigoOrigem->Value() > 0) {
    ui::App().MessageBox("Produto não cadastrado.", ".:: Informação ::.", ui::MB_ICONINFORMATION);
    throw core::EAbort();
  }
  // A code already drawn is kept when the user merely changes the origin. A new one is drawn when
  // the field holds none, or when geraNumero is set by the constructor or by a completed copy.
  if (edt_NovoCodigo->Value() <= 0 || geraNumero) GeraNovoCodigo();
}

void TF_ProdutosCopiar::GeraNovoCodigo() {
  // Codes some product already has are skipped; each pass also spends a product sequence value.
  do {
    vSQ_Produto = GetSequencia("KAVRO_VEN.SQ_PRODUTO");
    vCOD_Produto = GetSequencia("KAVRO_MAT.SQ_CODIGO_MATERIAL");
    // Product and material share one number. If the sequence gives 700 and a product 700 exists,
    // the loop goes round again and all three values are replaced together.
    vCOD_Material = vCOD_Produto;
  } while (ProdutoComCodigo(vCOD_Produto));
  edt_NovoCodigo->SetValue(vCOD_Produto);
  // From here on, leaving the origin field no longer overwrites the code, which the user may now
  // edit.
  geraNumero = false;
}

// --- The copy ----------------------------------------------------------------------------

void TF_ProdutosCopiar::ValidaOrigemInformada() {
  if (edt_CodigoOrigem->Value() > 0) return;
  ui::App().MessageBox("Operação não realizada!\rCadastro de origem deve ser informado.", ".:: Adivertência ::.",
                       ui::MB_ICONINFORMATION);
  throw core::EAbort();
}

void TF_ProdutosCopiar::ValidaNovoCodigoLivre() {
  // Here the text travels in the exception itself, while the two checks around it show their own
  // box and abort silently.
  if (ProdutoComCodigo(edt_NovoCodigo->Value())) throw core::Exception("Código digitado já existe.");
}

void TF_ProdutosCopiar::ValidaOrigemCadastrada() {
  // Looks the origin up again although the exit handler did so, since the product can disappear
  // between the two.
  if (ProdutoComCodigo(edt_CodigoOrigem->Value())) return;
  ui::App().MessageBox("O código de origem informado não é Produto válido.", ".:: Informação ::.",
                       ui::MB_ICONINFORMATION);
  throw core::EAbort();
}

void TF_ProdutosCopiar::SpeedButton2Click(ui::Component*) {
  // Moves the focus off the current field first, so that its exit handler runs and a code just
  // typed reaches vCOD_Produto before the checks and the copy.
  SelectNext(ActiveControl(), true, true);
  ValidaOrigemInformada();
  ValidaNovoCodigoLivre();
  ValidaOrigemCadastrada();
  // Every failure inside leaves as an abort, so the success message below is reached only after a
  // finished copy.
  Copia();
  // With Yes the dialog stays open, and leaving the origin field then draws a fresh code; any
  // other answer goes through SpeedButton1.
  if (ui::MessageDlg("Operação concluída com sucesso! \rNovo Produto cadastrado.\rDeseja realizar uma nova cópia?",
                     ui::MsgType::Information, ui::mbYesNo) != ui::mrYes)
    SpeedButton1->Click();
}

void TF_ProdutosCopiar::ValidaLayoutAtivo() {
  Q_Layout->Close();
  Q_Layout->ParamByName("CODIGO_PRODUTO").SetAsFloat(edt_CodigoOrigem->Value());
  Q_Layout->Open();
  // Only a layout that exists and has ATIVO equal to 0 stops the copy.
  if (Q_Layout->IsEmpty() || Q_Layout->FieldByName("ATIVO").AsInteger() != 0) return;
  ui::MessageDlg("ATENÇÃO: O Layout (" + Q_Layout->FieldByName("ID_LAYOUT_EXP").AsString() +
                     ") parametrizado nos Parâmetros Materiais, encontra-se \"Inativo\", alterar o Layout no "
                     "cadastro de Parâmetros! ",
                 ui::MsgType::Error, ui::mbOK);
  // The focus goes back to the origin because another product is one way out of the refusal.
  FocaSePossivel(edt_CodigoOrigem);
  throw core::EAbort();
}

std::string TF_ProdutosCopiar::NovoCodigoBarra() const {
  // The bar code starts as the new product's sequence number and gains a leading zero for as long
  // as some product already uses it: with 512 and 0512 taken, the result is 00512. The text grows
  // on each pass, so no candidate is tried twice.
  std::string codigo = core::FormatFloat("0", vSQ_Produto);
  while (!ValorDaConsulta("SELECT CODIGO_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_BARRA = :CODIGO_BARRA",
                          {{"CODIGO_BARRA", core::Variant(codigo)}})
              .IsClear())
    codigo = "0" + codigo;
  return codigo;
}

void TF_ProdutosCopiar::ValidaMaterialLivre() {
  if (edt_NovoCodigo->Value() == vCOD_Material) return;
  // A code typed over the drawn one becomes the material code too, so the product and its material
  // rows keep the same number.
  vCOD_Material = edt_NovoCodigo->Value();
  if (ValorDaConsulta("SELECT CODIGO_MATERIAL FROM KAVRO_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO",
                      {{"CODIGO", core::Variant(vCOD_Material)}})
          .IsClear())
    return;
  ui::MessageDlg("Já existe um Material com este Código Informado " + core::FloatToStr(vCOD_Material) +
                     " informe outro Código",
                 ui::MsgType::Error, ui::mbOK);
  // This runs inside Copia, whose handler rolls the transaction back and passes the abort on.
  throw core::EAbort();
}

void TF_ProdutosCopiar::ExecutaCopias(const core::Variant& sequencialOrigem, const core::Variant& materialOrigem,
                                      const std::string& codigoBarra) {
  // Codes and sequences are whole numbers: bound as such, a text column takes "12", not "12.0".
  auto numero = [](double v) { return core::Variant(static_cast<int64_t>(v)); };
  for (const std::unique_ptr<data::Query>& q : Q_Insere) {
    auto liga = [&](const char* nome, const core::Variant& valor) {
      // The statements differ in the parameters they carry: a child of the material has no
      // SEQUENCIAL_PRODUTO, and only the product's insert has CODIGO_BARRA_NOVO. A name that a
      // statement lacks is passed over.
      if (data::Param* p = q->GetParams().FindParam(nome)) p->SetValue(valor);
    };
    // The origin's keys are bound as they were read, while the new ones, held as floating point,
    // go through numero.
    liga("SEQUENCIAL_PRODUTO", sequencialOrigem);
    liga("SEQUENCIAL_PRODUTO_NOVO", numero(vSQ_Produto));
    liga("CODIGO_MATERIAL", materialOrigem);
    liga("CODIGO_MATERIAL_NOVO", numero(vCOD_Material));
    liga("CODIGO_PRODUTO_NOVO", numero(vCOD_Produto));
    liga("CODIGO_BARRA_NOVO", core::Variant(codigoBarra));
    q->ExecSQL();
  }
}

void TF_ProdutosCopiar::Copia() {
  data::Database& db = *Q_Layout->GetDatabase();
  // A transaction already open is used as it is, and the commit or rollback below ends it.
  if (!db.InTransaction()) db.StartTransaction();
  try {
    // The layout is checked first, before any key is read and before anything is written.
    ValidaLayoutAtivo();
    // The user enters a product code, but the child tables hang on the sequence number or the
    // material code, so both are looked up from it.
    const core::Variant sequencialOrigem =
        ValorDaConsulta("SELECT SEQUENCIAL_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
                        {{"CODIGO", core::Variant(edt_CodigoOrigem->Value())}});
    const core::Variant materialOrigem =
        ValorDaConsulta("SELECT CODIGO_MATERIAL FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
                        {{"CODIGO", core::Variant(edt_CodigoOrigem->Value())}});
    // Derived from vSQ_Produto alone, so a product code typed by the user does not change the bar
    // code.
    const std::string codigoBarra = NovoCodigoBarra();
    ValidaMaterialLivre();
    ExecutaCopias(sequencialOrigem, materialOrigem, codigoBarra);
    // The keys are used up now: the next exit from the origin field must draw new ones.
    geraNumero = true;
    if (db.InTransaction()) {
      // Sent before the commit, so a notice that fails takes the copied rows back with it. The
      // receiver gets the new sequence number as plain digits.
      EnviaWebhookProdutoCopiado(core::FormatFloat("0", vSQ_Produto));
      db.Commit();
    }
  } catch (const core::EAbort&) {
    // A check that showed its own message: nothing more is shown.
    if (db.InTransaction()) db.Rollback();
    // Passed on so that SpeedButton2Click stops before its success message.
    throw;
  } catch (const std::exception& e) {
    if (db.InTransaction()) db.Rollback();
    ui::App().MessageBox(std::string("Problemas ao Copiar Produto\r") + e.what(), ".:: Erro ::.", ui::MB_ICONERROR);
    // The error has just been shown; the silent abort stops the caller without a second message.
    throw core::EAbort();
  }
}

void TF_ProdutosCopiar::EnviaWebhookProdutoCopiado(const std::string& sequencialProduto) {
  // Without this integration set up there is nothing to notify, and the copy is committed as
  // usual.
  if (!ExisteIntegracaoApi("VostraleWebhooks", "Produtos")) return;
  try {
    webhooks::EnviaProduto(sequencialProduto, "I");
  } catch (const std::exception& e) {
    // The prefix tells the user that the notice failed and not an insert; Copia puts its own
    // heading above it and rolls back.
    throw core::Exception(std::string("Erro ao comunicar com o WebHooks \r") + e.what());
  }
}
