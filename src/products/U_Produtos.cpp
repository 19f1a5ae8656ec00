/*
 * Lists the products, reloads them under the search line, status and approval tab, and sends new
 * and changed products through the detail form. The constructor builds queries, controls and grid;
 * FormCreate keeps the plain query text and makes the detail form; FormShow opens the query once
 * for the rights and workflow flag, then CarregaProdutos does the real load. Registro carries the
 * product query, its sources and those flags to the detail form. Posts pass through the query's
 * events, which fill a new row and check it, and cached updates hold them until they are applied.
 */
#include "products/U_Produtos.h"

#include <utility>

#include "framework/AtualizacaoTabela.h"
#include "framework/BarraDaLista.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/JanelaDeEdicao.h"
#include "framework/PesquisaMarcada.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosCopiar.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

TF_Produtos* F_Produtos = nullptr;

namespace {

// CarregaProdutos finds this exact text in the query, takes it out to add a condition and puts it
// back at the end, so the query must be built with this same constant. TO_NUMBER sorts the codes
// as numbers: as text, 10 would come before 9.
constexpr const char* kOrderBy = "ORDER BY TO_NUMBER(V.CODIGO_PRODUTO)";

//! Further view columns the list reads besides the insert's columns.
const char* const kColunasDaVisao[] = {
    "ALIQUOTA_IPI", "DATA_CRIACAO", "USUARIO_CRIACAO", "DATA_ALTERACAO", "USUARIO_ALTERACAO", "DESCRICAO_PRODUTO",
    "TRIBUTA_IPI", "PRECO_VENDA", "ALTERADO", "FORMA_EXPEDICAO", "CUSTO_PRECO_VENDA", "ALTERADO2",
    "RENDIMENTO_REPROCESSO", "DESCRICAO_ALMOXARIFADO", "DESCRICAO_MATERIAL", "CODIGO_LINHA", "DESCRICAO_LINHA",
    "CODIGO_GRUPO_ICMS", "DESCRICAO_GRUPO_ICMS", "DESCRICAO_SITUACAO_TRIBUTARIA", "DESCRICAO_TAMANHO",
    "CODIGO_TAMANHO", "SIGLA_TAMANHO", "DESCRICAO_EMBALAGEM", "PESO_EMBALAGEM", "DESCRICAO_PESO_EMBALAGEM",
    "DESCRICAO_CLASSIFICACAO", "CODIGO_CLASSIFICACAO_FISCAL", "CODIGO_NCM", "DESCRICAO_TIPO_EMBALAGEM",
    "CODIGO_GRUPO_RENDIMENTO", "DESCRICAO_GRUPO_RENDIMENTO", "CODIGO_FAMILIA_RENDIMENTO",
    "DESCRICAO_FAMILIA_RENDIMENTO", "DESCRICAO_INDEA", "DESCRICAO_FICHA_TECNICA", "CODIGO_FICHA_TECNICA",
    "CAMINHO_DOCUMENTO", "DESCRICAO_TIPO_PECA", "CODIGO_TIPO_EFD", "CODIGO_GENERO", "CODIGO_CLASSIFICACAO",
    "DESCRICAO_IDENTIFICACAO", "FAMILIA", "GRUPO", "DESCRICAO_MARCA", "ATIVO", "DESC_TIPO_EFD", "DESC_GENERO",
    "DESC_CLASSIFICACAO", "NUMERO_REVISAO", "DATA_REVISAO", "ID_HISTORICO_BLOQUEIO_MATERIAL",
    "SITUACAO_APROVACAO_HISTORICO", "USUARIO_APROVACAO_HISTORICO", "DATA_APROVACAO_HISTORICO",
    "POSSUI_SOLICITACAO_WORKFLOW"};

//! The list query: the view's columns, the computed texts and the outer-joined descriptions.
std::string SqlDaLista() {
  // The code is selected as a number under its own name, so the loop below skips it; otherwise the
  // column would come twice.
  std::string s = "SELECT TO_NUMBER(V.CODIGO_PRODUTO) CODIGO_PRODUTO";
  for (const std::string& c : ColunasProduto())
    if (c != "CODIGO_PRODUTO") s += ",\n       V." + c;
  for (const char* c : kColunasDaVisao) s += ",\n       V." + std::string(c);
  // The (+) joins keep a product that has no layout, chamber, address or barcode standard. The
  // last two conditions are switches: ATIVO 'T' lets every status through, and UTILIZA_WORKFLOW 0
  // turns the approval filter off, while 1 demands the given approval status. The text ends inside
  // the WHERE clause, so a further condition can simply be added with AND.
  s += R"(,
       DECODE(V.ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO,
       V.CODIGO_FAMILIA_RENDIMENTO || ' - ' || V.DESCRICAO_FAMILIA_RENDIMENTO DESC_FAMILIA_RENDIMENTO,
       DECODE(V.POSSUI_SOLICITACAO_WORKFLOW, 1, 'Sim', 'Não') DESCRICAO_SOLICITACAO_WORKFLOW,
       DECODE(V.SITUACAO_APROVACAO_HISTORICO, 'A', 'Aprovado', 'R', 'Reprovado', 'P', 'Pendente') DESCRICAO_SITUACAO_APROVACAO,
       CASE WHEN TO_CHAR(V.CODIGO_PRODUTO) <> TO_CHAR(V.CODIGO_MATERIAL)
            THEN 'Código Material (Interno): ' || TO_CHAR(V.CODIGO_MATERIAL) END DESCRICAO_CODIGO_MATERIAL,
       DECODE(PE.PADRAO, '8', 'GTIN-8', '12', 'GTIN-12', '13', 'GTIN-13', '14', 'GTIN-14', 'Uso Interno') descricao_padrao,
       IFD.CODIGO_INSPECAO,
       IFD.DESCRICAO DESCRICAO_CERTIFICADO_INSPECAO,
       L1.DESCRICAO DESCRICAO_LAYOUT_ETQ_INTERNA,
       L2.DESCRICAO DESCRICAO_TESTEIRA_PADRAO,
       L3.DESCRICAO DESCRICAO_TESTEIRA_SECUND,
       L4.DESCRICAO DESCRICAO_TESTEIRA_INTERNA,
       L5.DESCRICAO DESCRICAO_TESTEIRA_PALLET,
       C.CODIGO_CAMARA,
       C.DESCRICAO DESCRICAO_CAMARA,
       EA.DESCRICAO DESCRICAO_ENDERECO,
       EA.BUSCA CODIGO_ENDERECO,
       ID.DESCRICAO DESCRICAO_IDIOMA,
       CS.DESCRICAO DESCRICAO_CATEGORIA_SIF,
       GP.DESCRICAO DESCRICAO_GRUPO_PICKING
  FROM KAVRO_VEN.V_PRODUTO V,
       KAVRO_PEC.INSPECAO_FEDERAL IFD,
       KAVRO_VEN.LAYOUT_EXP L1,
       KAVRO_VEN.LAYOUT_EXP L2,
       KAVRO_VEN.LAYOUT_EXP L3,
       KAVRO_VEN.LAYOUT_EXP L4,
       KAVRO_VEN.LAYOUT_EXP L5,
       KAVRO_MAT.CAMARA C,
       KAVRO_MAT.ENDERECO_ALMOXARIFADO EA,
       KAVRO_PCP.IDIOMA ID,
       KAVRO_VEN.V_CATEGORIA_SIF CS,
       KAVRO_VEN.GRUPO_PICKING GP,
       KAVRO_VEN.PRODUTO_EAN PE
 WHERE IFD.ID_INSPECAO_FEDERAL(+) = V.ID_INSPECAO_FEDERAL
   AND L1.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_ETQ_INTERNA
   AND L2.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_TEST_PADRAO
   AND L3.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_TEST_SECUNDARIO
   AND L4.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_ETQ_INTERNA_SEC
   AND L5.ID_LAYOUT_EXP(+) = V.ID_LAYOUT_ETQ_PALLET
   AND C.ID_CAMARA(+) = V.ID_CAMARA
   AND EA.ID_ENDERECO_ALMOXARIFADO(+) = V.ID_ENDERECO_ALMOXARIFADO
   AND ID.ID_IDIOMA(+) = V.ID_IDIOMA_ETIQUETA
   AND CS.ID_CATEGORIA_SIF(+) = V.ID_CATEGORIA_SIF
   AND GP.ID_GRUPO_PICKING(+) = V.ID_GRUPO_PICKING
   AND PE.ID_PRODUTO_EAN(+) = V.ID_PRODUTO_EAN
   AND (V.ATIVO = :ATIVO OR :ATIVO = 'T')
   AND (:UTILIZA_WORKFLOW = 0 OR (:UTILIZA_WORKFLOW = 1 AND V.SITUACAO_APROVACAO_HISTORICO = :SITUACAO_APROVACAO_HISTORICO))
)";
  s += kOrderBy;
  return s;
}

//! The value a column of the product statements takes, where it is not the field of its name.
std::string ValorDaColuna(const std::string& c, bool insercao) {
  // The results are pieces of SQL, not data. The list reads the description under the name
  // DESCRICAO_PRODUTO, so the parameter has to carry that name.
  if (c == "DESCRICAO") return ":DESCRICAO_PRODUTO";
  // An insert fixes the type as 'P', while an update writes back the type the row already has.
  if (c == "TIPO") return insercao ? "'P'" : ":TIPO";
  // Each save, insert or update, sets these two columns to 0, whatever the row holds.
  if (c == "SITUACAO" || c == "USUARIO_APROVACAO") return "0";
  // An empty rate or number of days is stored as 0 and not as null.
  if (c == "ALIQUOTA_ICMS" || c == "DIAS_VALIDADE" || c == "DIAS_INCUBACAO") return "NVL(:" + c + ", 0)";
  return ":" + c;
}

//! The product table as the list writes it: every column of ColunasProduto;
//! the material is set once by the insert.
cadastro::Tabela TabelaProduto() {
  // The key is the sequence number and not the product code, so a saved row is still found after
  // its code has been changed.
  return {.nome = "KAVRO_VEN.PRODUTO",
          .chave = {"SEQUENCIAL_PRODUTO"},
          .colunas = ColunasProduto(),
          .valor =
              [](const std::string& c, bool novo) {
                return c == "CODIGO_MATERIAL" && !novo ? std::string() : ValorDaColuna(c, novo);
              },
          .marca = "/*PRG# 1733*/"};
}

//! The caption of a control of the search line; its accelerator focuses the control.
ui::Label* Rotulo(ui::Component* owner, const char* nome, ui::Control* parent, const char* legenda,
                  ui::Control* controle) {
  auto* l = ui::New<ui::Label>(owner, nome);
  l->SetParent(parent);
  l->SetCaption(legenda);
  l->SetFocusControl(controle);
  return l;
}

}  // namespace

void ExibeProdutos(bool modal) {
  F_Produtos = ui::CreateForm<TF_Produtos>(&ui::App());
  TF_Produtos* form = F_Produtos;
  ExibeFormulario(form, modal);
}

// --- Construction --------------------------------------------------------------------------

TF_Produtos::TF_Produtos(ui::Component* owner) : TF_EntryGrid2(owner) {
  SetName("F_Produtos");
  // The detail form created at FormCreate binds to this list's data source.
  F_Produtos = this;
  SetCaption("Cadastro de Produtos");
  // The order matters: the grid is bound to the data source made by CriaConsultas and sits in the
  // tab control made by CriaControles, so CriaGrade comes last.
  CriaConsultas();
  CriaControles();
  CriaGrade();

  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Altera->OnClick = [this](ui::Component* s) { B_AlteraClick(s); };
  B_Exclui->OnClick = [this](ui::Component* s) { B_ExcluiClick(s); };
  B_Print->OnClick = [this](ui::Component* s) { B_PrintClick(s); };
  B_Filtro->SetVisible(false);
  ToolButton5->SetVisible(false);
  B_Print->SetEnabled(true);

  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
}

// The queries are members and are freed after this body but before the base class, so components
// that still belong to the base would be left pointing at them. A further data source over a
// member query needs its own line here.
TF_Produtos::~TF_Produtos() {
  // The grid and the data sources leave the queries before these are freed.
  grdMaterialDBTableView1->SetDataSource(nullptr);
  DSQ_Produto->SetDataSet(nullptr);
  DS_Unidade_Medida->SetDataSet(nullptr);
  if (F_Produtos == this) F_Produtos = nullptr;
}

void TF_Produtos::CriaConsultas() {
  Upd_Produto = std::make_unique<data::UpdateSQL>();
  cadastro::MontaAtualizacoes(*Upd_Produto, TabelaProduto());
  Q_Produto = cadastro::Consulta("Q_Produto", SqlDaLista());
  // A posted row waits in memory until it is applied. Q_ProdutoBeforePost relies on this to tell a
  // row not yet inserted in the database from a saved one.
  Q_Produto->SetCachedUpdates(true);
  Q_Produto->SetUpdateObject(Upd_Produto.get());
  // The handlers hang on the query itself, so each open, insert and post passes through them,
  // whether this form or the detail form starts it.
  Q_Produto->BeforeOpen = [this](data::DataSet& d) { Q_ProdutoBeforeOpen(d); };
  Q_Produto->AfterOpen = [this](data::DataSet& d) { Q_ProdutoAfterOpen(d); };
  Q_Produto->AfterScroll = [this](data::DataSet& d) { Q_ProdutoAfterScroll(d); };
  Q_Produto->AfterInsert = [this](data::DataSet& d) { Q_ProdutoAfterInsert(d); };
  Q_Produto->BeforePost = [this](data::DataSet& d) { Q_ProdutoBeforePost(d); };
  DSQ_Produto = ui::New<ui::DataSourceComponent>(this, "DSQ_Produto", Q_Produto.get());
  // Registro takes plain pointers, while this form goes on owning the query. They have to be set
  // before FormCreate hands Registro to the detail form.
  Registro.Produto = Q_Produto.get();
  Registro.FonteProduto = DSQ_Produto;

  Q_PermissaoProduto = cadastro::Consulta(
      "Q_PermissaoProduto",
      "SELECT PESQUISA_DESENVOLVIMENTO, FISCAL FROM KAVRO_VEN.PERMISSAO_PRODUTO WHERE USUARIO = :USUARIO");
  Q_ParametroMaterial = cadastro::Consulta(
      "Q_ParametroMaterial",
      "SELECT NVL(UTILIZA_WORKFLOW_PRODUTOS, 0) UTILIZA_WORKFLOW_PRODUTOS FROM KAVRO_MAT.PARAMETRO_MATERIAIS "
      "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // The block-history row, by position: the table's column order is part of the contract.
  Q_Bloquear = cadastro::Consulta(
      "Q_Bloquear",
      "INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL\n"
      "SELECT :ID_HISTORICO_BLOQUEIO_MATERIAL, :CODIGO_MATERIAL, SYSDATE DATA, M.DESCRICAO, :TIPO, USER USUARIO,\n"
      "       M.ID_MOTIVO_BLOQUEIO_MATERIAL, :SITUACAO_APROVACAO, NULL, NULL, :SETOR_APROVACAO, :CODIGO_EMPRESA\n"
      "  FROM KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL M\n"
      " WHERE M.ID_MOTIVO_BLOQUEIO_MATERIAL = :ID_MOTIVO_BLOQUEIO_MATERIAL");
  TB_Unidade_Medida = cadastro::Consulta(
      "TB_Unidade_Medida", "SELECT * FROM KAVRO_MAT.UNIDADE_MEDIDA ORDER BY CODIGO_UNIDADE_MEDIDA");
  DS_Unidade_Medida = ui::New<ui::DataSourceComponent>(this, "DS_Unidade_Medida", TB_Unidade_Medida.get());
  Registro.UnidadesMedida = DS_Unidade_Medida;
}

void TF_Produtos::CriaControles() {
  b_bloquear = lista::Botao(this, "b_bloquear", ToolBar1, "&Bloquear", "Bloquear Produto Selecionado.");
  btnCopiar = lista::Botao(this, "btnCopiar", ToolBar1, "&Copiar", "");
  btnLocalizar = lista::Botao(this, "btnLocalizar", ToolBar1, "&Localizar", "Atualizar Tela");
  b_bloquear->OnClick = [this](ui::Component* s) { b_bloquearClick(s); };
  btnCopiar->OnClick = [this](ui::Component* s) { btnCopiarClick(s); };
  btnLocalizar->OnClick = [this](ui::Component* s) { btnLocalizarClick(s); };
  Bloquear1 = PopupMenu1->AddItem("Bloquear1", "&Bloquear", ui::ShortCut('B', ui::ssCtrl),
                                  [this](ui::Component* s) { Bloquear1Click(s); });
  Copiar1 = PopupMenu1->AddItem("Copiar1", "&Copiar", ui::ShortCut('C', ui::ssCtrl),
                                [this](ui::Component* s) { Copiar1Click(s); });
  MudarFoco1 = PopupMenu1->AddItem("MudarFoco1", "Alterar Foco", ui::ShortCut(ui::VK_TAB, ui::ssCtrl),
                                   [this](ui::Component* s) { MudarFoco1Click(s); });
  MudarFoco1->SetVisible(false);

  pnlPesquisa = ui::New<ui::Panel>(this, "pnlPesquisa");
  pnlPesquisa->SetParent(this);
  pnlPesquisa->SetAlign(ui::Align::Top);
  ComboBox1 = ui::New<ui::ComboBox>(this, "ComboBox1");
  ComboBox1->SetParent(pnlPesquisa);
  ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
  lblCampo = Rotulo(this, "lblCampo", pnlPesquisa, "&Campo", ComboBox1);
  ComboBox2 = ui::New<ui::ComboBox>(this, "ComboBox2");
  ComboBox2->SetParent(pnlPesquisa);
  ComboBox2->Style = ui::ComboBoxStyle::csDropDownList;
  lblOperador = Rotulo(this, "lblOperador", pnlPesquisa, "&Operador", ComboBox2);
  // The chosen text itself goes to Predicado as the operator, and FormShow looks up "Contendo" by
  // name, so these words are keys as well as captions.
  ComboBox2->Items().SetCommaText("Contendo,Iniciado,Finalizado,=,<,<=,>,>=,<>");
  Word_Search = ui::New<ui::Edit>(this, "Word_Search");
  Word_Search->SetParent(pnlPesquisa);
  lblConteudo = Rotulo(this, "lblConteudo", pnlPesquisa, "Co&nteúdo", Word_Search);
  Word_Search->OnEnter = [this](ui::Component* s) { Word_SearchEnter(s); };
  Word_Search->OnClick = [this](ui::Component* s) { Word_SearchEnter(s); };
  // Leaving the search text reloads the list even when it has not changed, and applies the filter
  // check box as it stands then.
  Word_Search->OnExit = [this](ui::Component*) { CarregaProdutos(false); };
  cmbSituacao = ui::New<ui::ComboBox>(this, "cmbSituacao");
  cmbSituacao->SetParent(pnlPesquisa);
  cmbSituacao->Style = ui::ComboBoxStyle::csDropDownList;
  lblSituacao = Rotulo(this, "lblSituacao", pnlPesquisa, "Situação", cmbSituacao);
  // Q_ProdutoBeforeOpen goes by position: 0 gives 'T', 1 gives 'B' and the rest 'D'. A new entry
  // or another order has to be matched there.
  cmbSituacao->Items().SetCommaText("Todos,Bloqueados,Desbloqueados");
  cmbSituacao->SetItemIndex(0);
  cmbSituacao->OnCloseUp = [this](ui::Component* s) { cmbSituacaoPropertiesCloseUp(s); };
  ckbFiltrosDinamicos = ui::New<ui::CheckBox>(this, "ckbFiltrosDinamicos");
  ckbFiltrosDinamicos->SetParent(pnlPesquisa);
  ckbFiltrosDinamicos->SetCaption("Ativar os filtros dinâmicos da grade de dados");

  TabControl = ui::New<ui::TabControl>(this, "TabControl");
  TabControl->SetParent(this);
  TabControl->SetAlign(ui::Align::Client);
  TabControl->OnChange = [this](ui::Component* s) { TabControlChange(s); };

  pnlAguarde = ui::New<ui::Panel>(this, "pnlAguarde");
  pnlAguarde->SetParent(this);
  pnlAguarde->SetColor(ui::clSilver);
  pnlAguarde->SetVisible(false);
  lblAguarde = ui::New<ui::Label>(this, "lblAguarde");
  lblAguarde->SetParent(pnlAguarde);
  ProgressBar1 = ui::New<ui::ProgressBar>(this, "ProgressBar1");
  ProgressBar1->SetParent(pnlAguarde);
}

void TF_Produtos::CriaGrade() {
  auto* v = grdMaterialDBTableView1 = ui::New<ui::GridBandedView>(this, "grdMaterialDBTableView1");
  v->SetParent(TabControl);
  v->SetAlign(ui::Align::Client);
  // The position of a band is its number: the approval columns below name band 1, and FormShow
  // hides Bands[1] when the workflow is not in use.
  v->Bands = {ui::GridBand(""), ui::GridBand("Aprovação")};
  v->Editing = false;
  // clang-format off
  for (ui::GridColumn* c : cadastro::CriaColunas(*v, {
           {.legenda = "Situação", .campo = "DESCRICAO_SITUACAO", .largura = 80},
           {.legenda = "Solicitação", .campo = "DESCRICAO_SOLICITACAO_WORKFLOW", .largura = 55},
           {.legenda = "Código", .campo = "CODIGO_PRODUTO", .largura = 45},
           {.legenda = "Descrição", .campo = "DESCRICAO_PRODUTO", .largura = 200},
           {.legenda = "Und.", .campo = "CODIGO_UNIDADE_MEDIDA", .largura = 30},
           {.legenda = "Identificação", .campo = "DESCRICAO_IDENTIFICACAO", .largura = 110},
           {.legenda = "Família", .campo = "FAMILIA", .largura = 60},
           {.legenda = "Grupo", .campo = "GRUPO", .largura = 105},
           {.legenda = "NCM", .campo = "CODIGO_NCM", .largura = 65},
           {.legenda = "Depósito", .campo = "CODIGO_ALMOXARIFADO", .largura = 55},
           {.legenda = "Almoxarifado", .campo = "DESCRICAO_ALMOXARIFADO", .largura = 145},
           {.legenda = "Data Criação", .campo = "DATA_CRIACAO", .largura = 115},
           {.legenda = "Usuário Criação", .campo = "USUARIO_CRIACAO", .largura = 80},
           {.legenda = "Data Alteração", .campo = "DATA_ALTERACAO", .largura = 115},
           {.legenda = "Usuário Alteração", .campo = "USUARIO_ALTERACAO", .largura = 80},
           {.legenda = "", .campo = "ATIVO", .largura = 0, .visivel = false},
           {.legenda = "Situação", .campo = "DESCRICAO_SITUACAO_APROVACAO", .banda = 1, .largura = 70},
           {.legenda = "Usuário", .campo = "USUARIO_APROVACAO_HISTORICO", .banda = 1, .largura = 80},
           {.legenda = "Data", .campo = "DATA_APROVACAO_HISTORICO", .banda = 1, .largura = 115},
       }))
    c->Editable = false;
  // clang-format on
  SetFiltrosDinamicos(false);
  v->SetDataSource(DSQ_Produto);
  v->OnCustomDrawCell = [this](ui::GridView&, const ui::GridCell& cell, ui::CellStyle& style) {
    grdMaterialDBTableView1CustomDrawCell(cell, style);
  };
  v->OnCellDblClick = [this](ui::GridView&, int, ui::GridColumn*) { grdMaterialDBTableView1DblClick(); };
  cxGridBandTV = v;
}

// --- Window --------------------------------------------------------------------------------

TF_ProdutosDetalhe& TF_Produtos::Detalhe() const {
  // The detail form exists only between FormCreate and FormDestroy, and not at all when the
  // register is not enabled. A call outside that time raises a clear error instead of following a
  // null pointer.
  if (detalhe_ == nullptr) throw core::Exception("The product detail form does not exist");
  return *detalhe_;
}

// A missing setting and any value other than 1 both leave the register disabled. The early return
// skips the base creation, the stored query text and the detail form, so FormShow and FormDestroy
// test the same flag before they touch any of these.
void TF_Produtos::FormCreate(ui::Component* sender) {
  vAtivaCadProdutoSuprimento = true;
  const core::Variant ativa = GetConfiguracao("ATIVA_CAD_PRODUTO_SUPRIMENTO");
  if (ativa.IsClear() || ativa.AsInteger() != 1) {
    vAtivaCadProdutoSuprimento = false;
    ui::MessageDlg(
        "É necessário configurar o sistema para ativar a utilização deste cadastro! Ative o parâmetro \"Ativa "
        "Cadastro Produto/Suprimento\" nas Configurações do Sistema!\" ",
        ui::MsgType::Error, ui::mbOK);
    return;
  }
  TF_EntryGrid2::FormCreate(sender);
  TB_Unidade_Medida->Open();
  MainTable = Q_Produto.get();
  // The text is kept while it has no search condition in it. Every load starts from this copy, so
  // conditions of earlier searches do not pile up.
  SQLProduto = Q_Produto->SQL().Text();
  // Comes after CriaConsultas has filled Registro, since the detail form is given its data sources
  // through it.
  cadastro::CriaJanelaDeEdicao(*this, detalhe_, F_ProdutosDetalhe, Registro);
}

void TF_Produtos::FormDestroy(ui::Component* sender) {
  // The base creation never ran for a disabled register, so its counterpart is skipped as well.
  if (!vAtivaCadProdutoSuprimento) return;
  TF_EntryGrid2::FormDestroy(sender);
  // Cleared first, so that from here on Detalhe() raises instead of handing out a form that is
  // being released.
  detalhe_ = nullptr;
  LiberaGlobal(F_ProdutosDetalhe);
}

void TF_Produtos::FormShow(ui::Component* sender) {
  SetWindowState(ui::WindowState::wsMaximized);
  filtrosDinamicosAtivos = false;
  // A register that is not enabled closes itself after its message (the
  // close command the creation posted reaches the form as it shows).
  if (!vAtivaCadProdutoSuprimento) {
    // A modal window ends through its result; a plain one has to be closed.
    SetModalResult(ui::mrCancel);
    if (!Modal()) Close();
    return;
  }
  grdMaterialDBTableView1->ColumnByFieldName("DESCRICAO_SOLICITACAO_WORKFLOW")->Visible = false;
  Detalhe().LigaValidacaoTabelasFilhas();
  // These captions are the keys of NomeCampo. The last one, "Usuário Alteração", is not in its
  // table and is served by the value returned at its end, so a new caption without an entry there
  // would search that same column.
  ComboBox1->Items().SetText(
      "Código Produto\nProduto\nCódigo Familia\nFamilia\nCódigo Grupo\nGrupo\nNCM\nCódigo Barra Produto\n"
      "Classificação Fiscal Produto\nData Criação\nUsuário Criação\nData Alteração\nUsuário Alteração");
  ComboBox1->SetItemIndex(ComboBox1->Items().IndexOf("Produto"));
  ComboBox2->SetItemIndex(ComboBox2->Items().IndexOf("Contendo"));
  Q_Produto->Close();
  Q_Produto->SQL().SetText(SQLProduto);
  // The workflow parameters are set by the first load: this open lists nothing.
  Q_Produto->ParamByName("UTILIZA_WORKFLOW").SetDataType(data::ftInteger);
  Q_Produto->ParamByName("SITUACAO_APROVACAO_HISTORICO").SetDataType(data::ftString);
  // No row comes back because a comparison with a null parameter is never true in SQL. The open is
  // still needed: its AfterOpen handler reads the rights and the workflow flag, on which the tabs
  // below and the first load depend.
  Q_Produto->Open();
  TF_EntryGrid2::FormShow(sender);
  TabControl->Tabs().Clear();
  if (Registro.vUtilizaAprovacaoWorkflow) {
    // The positions carry the meaning: 0 approved, 1 waiting, 2 rejected, as CarregaProdutos and
    // localizaProdutoInsercao read them. Without the workflow there are no tabs at all.
    TabControl->Tabs().SetText("Aprovados\nAguardando Aprovação\nReprovados");
    TabControl->SetTabIndex(0);
  }
  grdMaterialDBTableView1->Bands[1].Visible = Registro.vUtilizaAprovacaoWorkflow;
  CarregaProdutos(true);
}

// --- Rights, workflow and formats ------------------------------------------------------------------

void TF_Produtos::AplicaFormatos() {
  // FindField gives null for a column the query does not have, so a name that is absent is passed
  // over.
  auto formato = [this](std::initializer_list<const char*> campos, const char* mascara) {
    for (const char* c : campos)
      if (data::Field* f = Q_Produto->FindField(c)) f->SetDisplayFormat(mascara);
  };
  formato({"PESO_BRUTO", "PESO_LIQUIDO", "PESO_EXPED_MINIMO", "PESO_EXPED_MAXIMO"}, "#0.000");
  formato({"ALIQUOTA_ICMS", "ALIQUOTA_IPI", "CREDITO_PRESUMIDO"}, "##0.00");
  formato({"VOLUME", "PERCENTUAL_LIMITE_PESO"}, ",0.00");
  formato({"TARA_GANCHEIRA"}, ",0.0");
  formato({"NUMERO_REVISAO"}, "#000");
  formato({"PESO_EMBALAGEM", "EMBALAGEM_INDIVIDUAL", "EMBALAGEM_COLETIVA", "TARA_PRODUCAO", "TARA_CARRETILHA",
           "VARIACAO_PESO_PADRAO_MINIMO", "VARIACAO_PESO_PADRAO_MAXIMO", "LIMITE_PESO_MINIMO", "LIMITE_PESO_MAXIMO",
           "TARA_VARA", "TARA_BALANCIM", "PESO_PECA_MINIMO", "PESO_PECA_MAXIMO", "RENDIMENTO_PADRAO"},
          ",0.000");
  // RENDIMENTO_PADRAO is also in the list just before. The later call wins, so it is shown with
  // this mask; swapping the two calls would change it.
  formato({"RENDIMENTO_PADRAO", "RENDIMENTO_REPROCESSO"}, "#0.00 %");
}

// Runs after each open of the list, so a right changed in the database counts from the next load
// on. A user or company without a row gets false for the flag, the same as a value other than 1.
void TF_Produtos::LeDireitosEWorkflow() {
  Q_PermissaoProduto->Close();
  Q_PermissaoProduto->ParamByName("USUARIO").SetAsString(GetUsuarioBanco());
  Q_PermissaoProduto->Open();
  Registro.vPermissaoProdutoPD = !Q_PermissaoProduto->IsEmpty() &&
                                 Q_PermissaoProduto->FieldByName("PESQUISA_DESENVOLVIMENTO").AsInteger() == 1;
  Registro.vPermissaoProdutoFISCAL =
      !Q_PermissaoProduto->IsEmpty() && Q_PermissaoProduto->FieldByName("FISCAL").AsInteger() == 1;
  Q_PermissaoProduto->Close();

  Q_ParametroMaterial->Close();
  Q_ParametroMaterial->ParamByName("CODIGO_EMPRESA").SetValue(GetEmpresaAtual());
  Q_ParametroMaterial->Open();
  Registro.vUtilizaAprovacaoWorkflow =
      !Q_ParametroMaterial->IsEmpty() &&
      Q_ParametroMaterial->FieldByName("UTILIZA_WORKFLOW_PRODUTOS").AsInteger() == 1;
  Q_ParametroMaterial->Close();
}

void TF_Produtos::Q_ProdutoAfterOpen(data::DataSet&) {
  AplicaFormatos();
  LeDireitosEWorkflow();
}

void TF_Produtos::Q_ProdutoBeforeOpen(data::DataSet&) {
  const int i = cmbSituacao->ItemIndex();
  // Set at each open and not in CarregaProdutos, so that the first open in FormShow has it too.
  // 'T' is no product status: it only meets the :ATIVO = 'T' test, which lets all products
  // through.
  Q_Produto->ParamByName("ATIVO").SetAsString(i == 0 ? "T" : i == 1 ? "B" : "D");
}

// --- Loading the list ---------------------------------------------------------------------------

std::string TF_Produtos::NomeCampo(const std::string& caption) {
  // The result is joined into the SQL text, so it must come from this fixed table and never from
  // what is typed.
  static const std::pair<const char*, const char*> campos[] = {
      {"Código Produto", "codigo_produto"},
      {"Produto", "descricao_produto"},
      {"Código Familia", "codigo_familia"},
      {"Familia", "familia"},
      {"Código Grupo", "codigo_grupo"},
      {"Grupo", "grupo"},
      {"NCM", "codigo_ncm"},
      {"Código Barra Produto", "codigo_barra_produto"},
      {"Classificação Fiscal Produto", "Classificacao_Fiscal_Produto"},
      {"Data Criação", "data_criacao_produto"},
      {"Usuário Criação", "usuario_criacao_produto"},
      {"Data Alteração", "data_alteracao_produto"}};
  for (const auto& [c, coluna] : campos)
    if (caption == c) return coluna;
  return "usuario_alteracao_produto";
}

pesquisa::TPredicado TF_Produtos::Predicado(const std::string& operador, const std::string& valor) {
  return pesquisa::Predicado(operador, valor);
}

bool TF_Produtos::GetFiltrosDinamicos() const { return ckbFiltrosDinamicos->Checked(); }

// Filtering and sorting go on and off together. The value is returned so that a caller can switch
// the columns and remember the new state in filtrosDinamicosAtivos with one statement.
bool TF_Produtos::SetFiltrosDinamicos(bool Value) {
  for (int i = 0; i < grdMaterialDBTableView1->ColumnCount(); ++i) {
    ui::GridColumn* c = grdMaterialDBTableView1->Columns(i);
    c->Filtering = Value;
    c->Sorting = Value;
  }
  return Value;
}

void TF_Produtos::AguardeProgresso(int posicao) {
  ProgressBar1->SetPosition(posicao);
  // The load blocks the UI thread, so the bar and the panel are painted only when messages are
  // handled between the steps. Other waiting events are handled at that moment too.
  ui::App().ProcessMessages();
}

// With manterFiltros true, as for a tab change or after a save, the grid returns to the filter
// state of the last load, whatever the check box says now. With false, as for Localizar or leaving
// the search text, the check box decides and its state is remembered. So ticking the box has no
// effect until a load with false.
void TF_Produtos::CarregaProdutos(bool manterFiltros) {
  ui::App().ProcessMessages();
  // The column filters are off during the load, since the grid is about to read its rows one by
  // one; finaliza decides whether they come back.
  SetFiltrosDinamicos(false);
  pnlAguarde->SetVisible(true);
  ui::ScopedCursor espera(ui::crSQLWait);
  // Grid mode: the grid reads the rows as it shows them, without filters or sorting.
  grdMaterialDBTableView1->SetGridMode(true);
  // The wait panel and the column filters are put back whatever happens to the
  // load; the filters and sort orders chosen in the grid are kept by the view.
  auto finaliza = [&] {
    if (manterFiltros) {
      ProgressBar1->SetPosition(66);
      if (filtrosDinamicosAtivos) {
        // Grid mode has to end before the filters are switched on, because filtering and sorting
        // need all the rows in the grid.
        grdMaterialDBTableView1->SetGridMode(false);
        SetFiltrosDinamicos(true);
      } else {
        SetFiltrosDinamicos(false);
      }
    } else if (GetFiltrosDinamicos()) {
      lblAguarde->SetCaption("Aguarde, preparando os filtros dinâmicos ...");
      // After a failed load the query is closed and there is nothing to walk through. Going to the
      // last row and back makes the query fetch everything, so the filters are built over the
      // whole list, with the first row current again.
      if (Q_Produto->Active()) {
        Q_Produto->Last();
        Q_Produto->First();
      }
      ProgressBar1->SetPosition(66);
      grdMaterialDBTableView1->SetGridMode(false);
      filtrosDinamicosAtivos = SetFiltrosDinamicos(true);
    } else {
      filtrosDinamicosAtivos = SetFiltrosDinamicos(false);
    }
    AguardeProgresso(100);
    pnlAguarde->SetVisible(false);
  };
  try {
    // Closed and set back to the stored text, which removes the condition of the previous search
    // before a new one is added.
    Q_Produto->Close();
    Q_Produto->SQL().SetText(SQLProduto);
    ProgressBar1->Min = 0;
    ProgressBar1->Max = 100;
    ProgressBar1->SetPosition(0);
    lblAguarde->SetCaption("Aguarde, carregando os dados ...");
    ui::App().ProcessMessages();

    if (!Word_Search->Text().empty()) {
      // The sort clause must end the statement, so it is taken out, the condition is added and the
      // clause follows again. For "Produto" the added line starts with AND descricao_produto,
      // followed by the condition that Predicado made from the operator. An empty search text
      // leaves the query as it is.
      SubstituiTextoSQL(*Q_Produto, kOrderBy, "");
      // The column comes from the code's own list; the value only travels bound.
      const pesquisa::TPredicado p = Predicado(ComboBox2->Text(), core::AnsiUpperCase(Word_Search->Text()));
      Q_Produto->SQL().Add(" AND " + NomeCampo(ComboBox1->Text()) + " " + p.Condicao);
      Q_Produto->SQL().Add(std::string(" ") + kOrderBy + " ");
      // Set only now, because the parameter does not exist until the condition has been added to
      // the text.
      Q_Produto->ParamByName(pesquisa::kParametroPesquisa).SetAsString(p.Valor);
    }

    std::string situacao = "A";
    bool solicitacao = false;
    // Without tabs the switch gets -1 and falls to the default, as tab 0 does, so the status is
    // 'A'. Tab 1 gives 'P' and also shows the request column; tab 2 gives 'R'.
    switch (TabControl->Tabs().Count() > 0 ? TabControl->TabIndex() : -1) {
      case 1:
        situacao = "P";
        solicitacao = true;
        break;
      case 2:
        situacao = "R";
        break;
      default:
        break;
    }
    Q_Produto->ParamByName("SITUACAO_APROVACAO_HISTORICO").SetAsString(situacao);
    grdMaterialDBTableView1->ColumnByFieldName("DESCRICAO_SOLICITACAO_WORKFLOW")->Visible = solicitacao;
    // The flag comes from the last open, because AfterOpen reads it anew only once this one is
    // done. When it is 0 the query ignores the approval status set above.
    Q_Produto->ParamByName("UTILIZA_WORKFLOW").SetAsInteger(Registro.vUtilizaAprovacaoWorkflow ? 1 : 0);

    AguardeProgresso(15);
    Q_Produto->Open();
    AguardeProgresso(33);
  } catch (...) {
    // A failed load must not leave the wait panel over the window; the error then goes on to the
    // caller.
    finaliza();
    throw;
  }
  finaliza();
}

// Goes to the tab that lists the product's approval status, since the other tabs would not contain
// it, then reloads and looks for the row. Status 'P' selects tab 1, for example. The result of the
// search is not tested: when the status box or the search text hides the product, the cursor
// simply does not reach it.
void TF_Produtos::localizaProdutoInsercao(int sequencialProduto, const std::string& situacaoAprovacao) {
  if (Registro.vUtilizaAprovacaoWorkflow)
    TabControl->SetTabIndex(situacaoAprovacao == "A" ? 0 : situacaoAprovacao == "P" ? 1 : 2);
  CarregaProdutos(true);
  Q_Produto->Locate("SEQUENCIAL_PRODUTO", core::Variant(sequencialProduto));
}

// --- Actions --------------------------------------------------------------------------------------

void TF_Produtos::B_NovoClick(ui::Component*) {
  if (!Registro.vPermissaoProdutoPD) return RecusaSemDireito("Incluir Novos Produtos");
  Detalhe().IncluiProduto();
  // Read before the reload, which closes the query and loses the current row. An empty list gives
  // 0, which stands for no product to find.
  const int sequencial = Q_Produto->IsEmpty() ? 0 : Q_Produto->FieldByName("SEQUENCIAL_PRODUTO").AsInteger();
  localizaProdutoInsercao(sequencial, Registro.vUtilizaAprovacaoWorkflow && !Q_Produto->IsEmpty()
                                          ? Q_Produto->FieldByName("SITUACAO_APROVACAO_HISTORICO").AsString()
                                          : "A");
}

void TF_Produtos::B_AlteraClick(ui::Component* sender) {
  TF_EntryGrid2::B_AlteraClick(sender);
  if (Q_Produto->IsEmpty()) return;
  Detalhe().AlteraProduto();
  // Read after the edit, because a save may have changed the approval status; the list then
  // follows the product to its new tab.
  const int sequencial = Q_Produto->FieldByName("SEQUENCIAL_PRODUTO").AsInteger();
  localizaProdutoInsercao(sequencial, Registro.vUtilizaAprovacaoWorkflow
                                          ? Q_Produto->FieldByName("SITUACAO_APROVACAO_HISTORICO").AsString()
                                          : "A");
}

void TF_Produtos::B_ExcluiClick(ui::Component* sender) {
  TF_EntryGrid2::B_ExcluiClick(sender);
  if (!Registro.vPermissaoProdutoPD) return RecusaSemDireito("Excluir Produtos");
  if (Q_Produto->IsEmpty()) return;
  Detalhe().ExcluiRegistro(*Q_Produto);
}

void TF_Produtos::btnCopiarClick(ui::Component*) {
  if (!Registro.vPermissaoProdutoPD) return RecusaSemDireito("Copiar Produtos");
  // The scoped holder frees the copy window on every way out, also when an exception leaves this
  // method.
  ui::ScopedForm<TF_ProdutosCopiar> copia(ui::CreateForm<TF_ProdutosCopiar>(this, std::string("Produtos")));
  copia->edt_CodigoOrigem->SetValue(Q_Produto->FieldByName("CODIGO_PRODUTO").AsFloat());
  copia->ShowModal();
  // Reloaded whatever the window's result was, so the list also loads again after a cancelled
  // copy.
  CarregaProdutos(true);
}

void TF_Produtos::B_PrintClick(ui::Component* sender) {
  cxGridBandTV = grdMaterialDBTableView1;
  TF_EntryGrid2::B_PrintClick(sender);
}

void TF_Produtos::btnLocalizarClick(ui::Component*) { CarregaProdutos(false); }

void TF_Produtos::Bloquear1Click(ui::Component*) { b_bloquear->Click(); }

void TF_Produtos::Copiar1Click(ui::Component* sender) { btnCopiarClick(sender); }

void TF_Produtos::MudarFoco1Click(ui::Component*) { SelectNext(ActiveControl(), true, true); }

void TF_Produtos::Word_SearchEnter(ui::Component*) { Word_Search->SelectAll(); }

void TF_Produtos::TabControlChange(ui::Component*) { CarregaProdutos(true); }

void TF_Produtos::cmbSituacaoPropertiesCloseUp(ui::Component*) { CarregaProdutos(true); }

void TF_Produtos::grdMaterialDBTableView1DblClick() {
  // A double click follows the button's state, so it cannot open an edit that the button does not
  // allow.
  if (B_Altera->Enabled()) B_AlteraClick(B_Altera);
}

void TF_Produtos::grdMaterialDBTableView1CustomDrawCell(const ui::GridCell& cell, ui::CellStyle& style) {
  // The selection colours come first, so a blocked product loses its red text while it is
  // selected.
  if (cell.Selected) {
    style.Color = ui::RGB(10, 36, 106);
    style.Font.Color = ui::clWhite;
    return;
  }
  // Read from the grid's hidden ATIVO column. That column is never seen, but it has to stay in the
  // grid for blocked products to be painted red.
  const core::Variant ativo = grdMaterialDBTableView1->Value(cell.Row, "ATIVO");
  style.Font.Color = ativo.AsString() == "B" ? ui::clRed : ui::clBlack;
}

// --- Record rules ---------------------------------------------------------------------------------

double TF_Produtos::GetProximoCodigoMaterial() {
  // Values already taken by a product are skipped and lost.
  for (;;) {
    // If the sequence gives 500 and a product already has that code, the loop draws again and
    // returns 501 once no product is found for it. Two sessions drawing from the sequence get
    // different numbers, and validaCodigoProduto checks the code again when the row is posted.
    const double codigo = GetSequencia("KAVRO_MAT.SQ_CODIGO_MATERIAL");
    if (ValorDaConsulta("SELECT CODIGO_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
              {{"CODIGO", core::Variant(codigo)}})
            .IsClear())
      return codigo;
  }
}

void TF_Produtos::Q_ProdutoAfterInsert(data::DataSet& ds) {
  ds.FieldByName("SEQUENCIAL_PRODUTO").SetAsFloat(GetSequencia("KAVRO_VEN.SQ_PRODUTO"));
  const double codigo = GetProximoCodigoMaterial();
  ds.FieldByName("CODIGO_PRODUTO").SetAsFloat(codigo);
  // Product and material start with the same code; Q_ProdutoBeforePost keeps them equal if the
  // person changes the code of a new product.
  ds.FieldByName("CODIGO_MATERIAL").SetAsFloat(codigo);

  // Start values grouped by value: each entry gives one value and the columns that take it. A
  // column should stand in a single group, because the groups are applied in order and a later one
  // would overwrite the earlier. The table is built once, at the first insert, so it can hold only
  // values that are the same for every product.
  static const std::pair<core::Variant, std::vector<const char*>> padroes[] = {
      {core::Variant(0),
       {"TRIBUTA_IPI", "ALIQUOTA_IPI", "SUBSTITUICAO_PIS_COFINS", "SUBSTITUICAO_RETENCAO", "VOLUME",
        "ROMANEIO_COMPOSICAO", "PESO_BRUTO", "PESO_LIQUIDO", "DESCONTA_DIFERENCA_ICMS", "CREDITO_PRESUMIDO",
        "COMESTIVEL", "EMBALAGEM_INDIVIDUAL", "EMBALAGEM_COLETIVA", "UTILIZA_PAGAMENTO_ICMS",
        "PERMITE_CARREGAR_PRODUCAO_DIA", "TARA_PRODUCAO", "DESTACA_IPI_BASE_CALCULO_ICMS", "RENDIMENTO_PADRAO",
        "PERMITE_PESO_PADRAO", "EMITIR_ETIQUETA", "TARA_GANCHEIRA", "TARA_CARRETILHA",
        "APURACAO_QUANTIDADE_EXPEDIDA", "RENDIMENTO_COMPOSTO", "FATOR_RASTREABILIDADE_DESOSSA", "UTILIZA_GANCHEIRA",
        "VALIDA_PRODUCAO_PESO_PADRAO", "VARIACAO_PESO_PADRAO_MINIMO", "VARIACAO_PESO_PADRAO_MAXIMO",
        "PERCENTUAL_LIMITE_PESO", "PERTENCE_VARIAS_FAMILIAS", "EXIGE_EXPEDIR_TODAS_ETIQUETAS",
        "MULTIPLAS_ETQ_EXPEDICAO", "ENDERECAR_AUTOMATICAMENTE", "TARA_VARA", "VALIDAR_LIMITE_PESO",
        "UTILIZA_RECIPIENTE_INDUSTRIAL", "MULTIPLAS_ETQ_EXPEDICAO_IMP", "EXIGE_ETIQUETA_INTERNA",
        "VALOR_UNITARIO_RETENCAO", "ALIQUOTA_RETENCAO", "PAPEL_IMUNE", "UTILIZA_ATUALIZACAO_ETQ_RECP",
        "UTILIZA_PRE_PESAGEM", "UTILIZA_ETQ_PESO_PREFIXO2", "IMPRIMIR_ETIQUETA_PRODUTO", "PALETIZACAO_OBRIGATORIA",
        "SUGESTAO_REGRA_SAIDA_MANUAL"}},
      {core::Variant(1),
       {"QUANTIDADE_CAIXA", "PRINCIPAL", "QUANTIDADE_MINIMA_PECAS", "PERMITE_PEDIDO_SEM_LEITOR",
        "IMPRIMIR_ETIQUETA_PRODUCAO", "EPDV_QUANTIDADE_SECUNDARIA", "ID_TIPO_EMBALAGEM_PRIMARIA", "TIPO_LINHA"}},
      {core::Variant(99), {"QUANTIDADE_MAXIMA_PECAS"}},
      {core::Variant("A"), {"CONVERTE_CAIXA", "TIPO_PESO_PADRAO", "MOVIMENTACAO_PRODUCAO"}},
      {core::Variant("E"), {"METODO_CONVERSAO_UNIDADE", "CALCULA_VALIDADE_SOBRE"}},
      {core::Variant("C"), {"TIPO_FRETE", "FORMA_MOVIMENTACAO"}},
      {core::Variant("L"), {"FORMA_EXPEDICAO_PADRAO", "TIPO_LIMITE_PESO"}},
      {core::Variant("P"), {"NATUREZA"}},
      {core::Variant("S"), {"SEXO"}},
      {core::Variant("U"), {"TIPO_UNIDADE_EXPEDICAO"}},
      {core::Variant("CSO"), {"TIPO_CLASSIFICACAO"}},
      {core::Variant("VP"), {"TIPO_EMBALAGEM_PRIMARIA"}},
      {core::Variant("PC"), {"FORMA_COMPRA"}},
      {core::Variant("EI"), {"FORMA_RECEBIMENTO"}},
      {core::Variant("CI"), {"REGRA_SAIDA"}},
      {core::Variant("UI"), {"PADRAO_CODIGO_BARRA"}},
      {core::Variant(""), {"CODIGO_BARRA"}}};
  for (const auto& [valor, campos] : padroes)
    for (const char* c : campos) ds.FieldByName(c).SetValue(valor);

  // With the workflow a new product starts as pending and so belongs to the waiting tab; without
  // it, it counts as approved at once.
  ds.FieldByName("SITUACAO_APROVACAO_HISTORICO").SetAsString(Registro.vUtilizaAprovacaoWorkflow ? "P" : "A");
  Detalhe().DesmarcaWebHook();
}

void TF_Produtos::Q_ProdutoBeforePost(data::DataSet&) {
  data::Query& q = *Q_Produto;
  TF_ProdutosDetalhe& d = Detalhe();
  // A new row whose save failed after its post comes back in edit, still
  // waiting in the cached updates to be inserted: it is saved as new.
  const bool insercao = q.GetUpdateStatus() == data::UpdateStatus::Inserted;
  d.validaCodigoProduto(q.FieldByName("CODIGO_PRODUTO").AsFloat(),
                        q.FieldByName("SEQUENCIAL_PRODUTO").AsFloat());
  const std::string situacao = retornaSituacaoAprovacao(Registro.vUtilizaAprovacaoWorkflow,
                                                        q.FieldByName("CODIGO_MATERIAL").AsInteger());
  // A product with status 'P' skips this field check, so it can be saved before it is complete.
  // The rules further down hold for it as well.
  if (situacao != "P") d.ValidaCamposDoProduto();
  d.MarcaWebHook(insercao);
  const data::Field& codigo = q.FieldByName("CODIGO_PRODUTO");
  // If a new product's code was changed, the material code follows it. A saved product keeps its
  // material code, so there the two may differ. The values are compared as text, so the type of
  // either variant does not matter.
  if (insercao && codigo.Value().AsString() != codigo.OldValue().AsString())
    q.FieldByName("CODIGO_MATERIAL").SetValue(codigo.Value());

  auto inteiro = [&](const char* c) { return q.FieldByName(c).AsInteger(); };
  auto texto = [&](const char* c) { return q.FieldByName(c).AsString(); };
  // Each refusal raises, so the post stops at the first rule broken and the later ones are not
  // looked at.
  if (inteiro("UTILIZA_ATUALIZACAO_ETQ_RECP") == 1 && texto("MOVIMENTACAO_PRODUCAO") == "A" &&
      texto("FORMA_MOVIMENTACAO") == "L")
    cadastro::Recusa(
        "Só é permitido realizar Processo de Atualização Etiqueta nos Produtos com Movimentação Automática "
        "com "
        "Código de Barra!",
        ui::MsgType::Warning);
  // The flag passes only when PERMITE_PESO_PADRAO is not 1 and FORMA_MOVIMENTACAO is 'L'. A new
  // product starts with 0 and 'C', so the flag is refused until the form of movement is changed to
  // 'L'.
  if (inteiro("UTILIZA_ETQ_PESO_PREFIXO2") == 1 &&
      (inteiro("PERMITE_PESO_PADRAO") == 1 || texto("FORMA_MOVIMENTACAO") != "L"))
    cadastro::Recusa(
        "Só é permitido marcar \"Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir\", caso o "
        "produto não permita \"Peso Padrão\" e for \"Etiqueta por Lote\"!",
        ui::MsgType::Warning);
  if (texto("REGRA_SAIDA") == "CB" && inteiro("ID_PRODUTO_EAN") == 0)
    cadastro::Recusa(
        "Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório "
        "informar "
        "um padrão de código de barras.",
        ui::MsgType::Warning);
  // Placed last because it may have to query the stock, which is then done only for a row that
  // meets the other rules.
  ValidaFormaMovimentacao(insercao);
}

void TF_Produtos::ValidaFormaMovimentacao(bool insercao) {
  const data::Field& forma = Q_Produto->FieldByName("FORMA_MOVIMENTACAO");
  double almoxarifado = 0;
  // The tests run from cheap to costly, and the stock is asked only when a saved product really
  // changes to 'M'. From 'L' to 'M' it is queried; a new product, or one that was 'M' already,
  // returns at once. validarEstoqueProduto also fills in the warehouse that the message names.
  if (insercao || forma.AsString() != "M" || forma.OldValue().AsString() == "M" ||
      !validarEstoqueProduto(*Q_Produto, almoxarifado))
    return;
  ui::MessageDlg(
      "Não foi possível alterar a Forma de Movimentação pois existem etiquetas ativas no "
      "estoque(Almoxarifado " +
          core::FloatToStr(almoxarifado) +
          "). Efetue um inventário para que as etiquetas sejam canceladas e então proceda com a "
          "alteração!",
      ui::MsgType::Error, ui::mbOK);
  // Brings the general tab of the detail form forward before the abort. The message has been shown
  // already, so the abort only stops the post and says nothing more.
  Detalhe().MostraAbaGeral();
  throw core::EAbort();
}
