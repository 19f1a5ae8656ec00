/*
 * Builds and runs the product detail window in code: pages, bound controls and child queries hang
 * on one product row that the caller keeps in registro_. The constructor creates everything
 * closed; FormShow then opens the children for the current product, works out the approval state
 * and rights, and adjusts the controls to them. A save runs the field checks, which end with the
 * checks on languages and GTINs, and OnCommitProduto posts the product to the webhook when the row
 * was marked as changed. Flags such as ValidarTabelasFilhasProduto, vSituacaoAprovacao and
 * EnviaWebHooks carry state between these steps, so their order matters.
 */
#include "products/U_ProdutosDetalhe.h"
#include "products/U_RFichaTecnica.h"

#include <algorithm>
#include <typeinfo>

#include "framework/Consulta.h"
#include "framework/DadosFilho.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/FichaTecnicaArvore.h"
#include "products/U_ProdutosDetalheComposicaoCertificado.h"
#include "products/U_ProdutosDetalheComposicaoProduto.h"
#include "products/U_ProdutosDetalheConversaoUnidade.h"
#include "products/U_ProdutosDetalheDescricao.h"
#include "products/U_ProdutosDetalheEnderecamento.h"
#include "products/U_ProdutosDetalheFornecimento.h"
#include "products/U_ProdutosDetalheGuiaEan13.h"
#include "products/U_ProdutosDetalheTabelaNutricional.h"
#include "products/U_ProdutosDialogo.h"
#include "products/Webhooks.API.Produtos.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

// The open detail form. The constructor sets it, the destructor clears it, and OnCommitProduto
// depends on it because a free function has no other way to reach the form.
TF_ProdutosDetalhe* F_ProdutosDetalhe = nullptr;

namespace {

// Creates a tab sheet and hooks it into its page control. The page control must exist already, so
// CriaPaginas builds the outer ones before the inner ones.
ui::TabSheet* Aba(ui::Component* owner, const char* name, const char* caption, ui::PageControl* pc) {
  auto* t = ui::New<ui::TabSheet>(owner, name);
  t->SetCaption(caption);
  t->SetPageControl(pc);
  return t;
}

// Creates a page control that fills its parent. The parent may itself be a tab sheet, which is how
// the nested pages are made.
ui::PageControl* Paginas(ui::Component* owner, const char* name, ui::Control* parent) {
  auto* p = ui::New<ui::PageControl>(owner, name);
  p->SetParent(parent);
  p->SetAlign(ui::Align::Client);
  return p;
}

// How the product's children write some of their columns (cadastro::Tabela::valor).

//! The columns named are written as 0 when empty.
cadastro::ValorColuna ZeroQuandoNulo(std::vector<std::string> colunas) {
  // The result is the SQL expression that stands for the column in the write statement. With
  // FATOR_CONVERSAO in the list it gives "NVL(:FATOR_CONVERSAO, 0)", while CODIGO_MATERIAL, not in
  // the list, gives ":CODIGO_MATERIAL". The list is moved into the lambda because the lambda
  // outlives this call.
  return [colunas = std::move(colunas)](const std::string& coluna, bool) {
    const bool zero = std::find(colunas.begin(), colunas.end(), coluna) != colunas.end();
    return zero ? "NVL(:" + coluna + ", 0)" : ":" + coluna;
  };
}

//! The description texts: an insert writes the placeholder "(UNICODE)", which
//! the description dialog replaces; an update leaves them to that dialog.
std::string TextoPeloDialogo(const std::string& coluna, bool novo) {
  // The inner quotes belong to the SQL text, so the placeholder goes in as a literal and not as a
  // bound value. ID_IDIOMA, for example, gives ":ID_IDIOMA" in both cases; DESCRICAO gives the
  // literal on an insert and an empty expression on an update.
  if (coluna != "DESCRICAO" && coluna != "DESCRICAO_MINISTERIO") return ":" + coluna;
  return novo ? "'(UNICODE)'" : std::string();
}

//! The next value of a sequence into a field of a new child row.
void Chave(data::DataSet& ds, const char* campo, const char* sequencia) {
  // The key is drawn when the row is inserted in the grid, not when it is written, so a row
  // cancelled afterwards leaves a gap in the sequence.
  ds.FieldByName(campo).SetAsFloat(GetSequencia(sequencia));
}

}  // namespace

// Takes the product record from the caller and builds the whole window without opening a child
// query. The record needs its FonteProduto ready, because the bound controls take it as data
// source while they are created.
TF_ProdutosDetalhe::TF_ProdutosDetalhe(ui::Component* owner, TRegistroProduto& registro)
    : TF_DetailGrid2(owner), registro_(registro) {
  SetName("F_ProdutosDetalhe");
  SetCaption("Detalhes Produto");
  // The one-row dialogs built at creation bind to this form's data sources.
  F_ProdutosDetalhe = this;
  // The order of these calls follows the parents: the tabs come first, then the panels on them,
  // then the fields that sit on those tabs and panels. A step moved ahead of the one that creates
  // its parent would hand a control a pointer that is not set yet.
  CriaPaginas();
  CriaAreas();
  CriaCampos();
  CriaCamposExibicao();
  CriaDadosFilhos();
  CriaOutrosDadosFilhos();
  CriaHistorico();
  CriaCamposCodigo();
  CriaAbaComposicao();
  CriaAbaGtin();
  CriaAbaSimilares();
  CriaAbaEstoque();
  CriaMovimentacao();
  CriaCamposFiscais();
  CriaCamposManuseio();
  CriaFotos();
  CriaInsumos();
  CriaTabelas();
  // B_Novo and the menu entry Novo1 share B_NovoClick, whose body is empty, so neither starts a
  // product from this window. A new product comes in through IncluiProduto.
  B_Novo->SetEnabled(false);
  B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  Novo1->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
  B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
  OnCreate = [this](ui::Component* s) { FormCreate(s); };
  OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
  OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
}

TF_ProdutosDetalhe::~TF_ProdutosDetalhe() {
  // The data sources are components owned by the form and are freed by the base class, after the
  // query members of this class are already gone. Detaching them first keeps a source from
  // pointing to a destroyed query. A new DadosFilho member has to be added to this list too.
  for (cadastro::DadosFilho* f : {&Composicao,
                                  &Descricao,
                                  &ComposicaoCertificado,
                                  &TabelaNutricional,
                                  &EAN13,
                                  &RegistroRotulo,
                                  &Enderecamento,
                                  &ConversaoUnidade,
                                  &Fornecimento,
                                  &GrupoProduto,
                                  &ComposicaoRastreabilidade,
                                  &Item,
                                  &PadraoProduto,
                                  &ImagemFichaTecnica,
                                  &SimilarPallet,
                                  &Template,
                                  &PadraoCodBar,
                                  &TipoPeca,
                                  &TipoConservacao,
                                  &Movimentacao,
                                  &TipoLinha,
                                  &TipoEmbalagem,
                                  &SugestaoRegraSaidaManual})
    if (f->Source != nullptr) f->Source->SetDataSet(nullptr);
  // Q_Bloqueio is kept apart from the DadosFilho members, so its source needs the same detaching
  // on its own.
  if (DS_Bloqueio != nullptr) DS_Bloqueio->SetDataSet(nullptr);
  // Clears the global only while it still points here. If another instance has taken it over
  // since, that one must stay reachable.
  if (F_ProdutosDetalhe == this) F_ProdutosDetalhe = nullptr;
}

// Builds the tree of pages: PageControl2 holds the main tabs, and the page controls below it sit
// on those tabs. CriaAreas and the field steps use these tabs as parents, so this runs before
// them.
void TF_ProdutosDetalhe::CriaPaginas() {
  Panel5 = ui::New<ui::Panel>(this, "Panel5");
  Panel5->SetParent(this);
  Panel5->SetAlign(ui::Align::Top);
  pnlSituacao = ui::New<ui::Panel>(this, "pnlSituacao");
  pnlSituacao->SetParent(Panel5);
  // Starts hidden; Q_BloqueioAfterOpen shows it with a caption and colour when the approval
  // workflow is in use.
  pnlSituacao->SetVisible(false);
  B_ImprimirFichaTecnica = ui::New<ui::SpeedButton>(this, "B_ImprimirFichaTecnica");
  B_ImprimirFichaTecnica->SetParent(ToolBar1);
  B_ImprimirFichaTecnica->SetCaption("&Imprimir");
  B_ImprimirFichaTecnica->SetHint("Imprimir Ficha Técnica do Produto");
  B_ImprimirFichaTecnica->OnClick = [this](ui::Component* s) { B_ImprimirFichaTecnicaClick(s); };

  PageControl2 = Paginas(this, "PageControl2", this);
  TabInformacoesBasica = Aba(this, "TabInformacoesBasica", "Informações Básicas", PageControl2);
  TabFichaTecnica = Aba(this, "TabFichaTecnica", "Ficha Técnica", PageControl2);
  TabComercial = Aba(this, "TabComercial", "Comercial", PageControl2);
  tabFiscal = Aba(this, "tabFiscal", "Fiscal", PageControl2);
  tabHistoricoAlteracao = Aba(this, "tabHistoricoAlteracao", "Histórico Alteração", PageControl2);
  tabHistoricoBloqueio = Aba(this, "tabHistoricoBloqueio", "Histórico Bloqueio", PageControl2);

  pgEstoque = Paginas(this, "pgEstoque", TabInformacoesBasica);
  tabEstoque = Aba(this, "tabEstoque", "Estoque", pgEstoque);
  tabConversaoUnidades = Aba(this, "tabConversaoUnidades", "Conversão Unidades", pgEstoque);
  tabCompra = Aba(this, "tabCompra", "Compra", pgEstoque);

  pgFichaTecnica = Paginas(this, "pgFichaTecnica", TabFichaTecnica);
  TabGeral = Aba(this, "TabGeral", "Geral", pgFichaTecnica);
  tabInsumos = Aba(this, "tabInsumos", "Insumos", pgFichaTecnica);
  TabIdiomas = Aba(this, "TabIdiomas", "Idiomas", pgFichaTecnica);

  pgProdutosComercial = Paginas(this, "pgProdutosComercial", TabComercial);
  tabExpedicao = Aba(this, "tabExpedicao", "Expedição", pgProdutosComercial);
  tabComposicao = Aba(this, "tabComposicao", "Composição", pgProdutosComercial);
  tabGtin = Aba(this, "tabGtin", "GTIN", pgProdutosComercial);
  tabSimilares = Aba(this, "tabSimilares", "Similares", pgProdutosComercial);

  PageControl1 = Paginas(this, "PageControl1", tabFiscal);
  tabFaturamento = Aba(this, "tabFaturamento", "Faturamento", PageControl1);
  tabEFD = Aba(this, "tabEFD", "EFD", PageControl1);
  tabCertificado = Aba(this, "tabCertificado", "Certificado e Guia de Trânsito", PageControl1);
  tabCombustivel = Aba(this, "tabCombustivel", "Combustível", PageControl1);

  tabPadraoMicrobiologico = Aba(this, "tabPadraoMicrobiologico", "Padrão Microbiológico", pgFichaTecnica);
  tabCaracteristicasQualidade = Aba(this, "tabCaracteristicasQualidade", "Características Qualidade", pgFichaTecnica);
  TabSheet19 = Aba(this, "TabSheet19", "Tabela Nutricional", pgFichaTecnica);
  tabCaracteristicasProduto = Aba(this, "tabCaracteristicasProduto", "Características Produto", pgFichaTecnica);
  tabFichaEmbalagemPrimaria = Aba(this, "tabFichaEmbalagemPrimaria", "Embalagem Primária", pgFichaTecnica);
  tabFichaEmbalagemSecundaria = Aba(this, "tabFichaEmbalagemSecundaria", "Embalagem Secundária", pgFichaTecnica);
  pgFichaTecnica->SetActivePage(TabGeral);

  pnlFichaTecnicaGeral = ui::New<ui::Panel>(this, "pnlFichaTecnicaGeral");
  pnlFichaTecnicaGeral->SetParent(TabGeral);
  pnlFichaTecnicaGeral->SetAlign(ui::Align::Top);
  pgMovimentacao = Paginas(this, "pgMovimentacao", TabGeral);
  tabTaras = Aba(this, "tabTaras", "Taras", pgMovimentacao);
  tabPecasEmbalagem = Aba(this, "tabPecasEmbalagem", "Peças/Embalagem", pgMovimentacao);
  tabPeso = Aba(this, "tabPeso", "Peso", pgMovimentacao);
  tabEtiquetas = Aba(this, "tabEtiquetas", "Etiquetas", pgMovimentacao);
  tabEstocagem = Aba(this, "tabEstocagem", "Estocagem", pgMovimentacao);
  tabRendimento = Aba(this, "tabRendimento", "Rendimento", pgMovimentacao);
  tabRegistroRotulo = Aba(this, "tabRegistroRotulo", "Registro Rótulo", pgMovimentacao);
  tabMovimentacao = Aba(this, "tabMovimentacao", "Movimentação", pgMovimentacao);

  // These handlers load data when a page is chosen. The quality patterns, the sheet images and the
  // bar code pattern list depend on them, since AbreDadosFilhos leaves those three closed.
  pgEstoque->OnChange = [this](ui::Component* s) { pgEstoqueChange(s); };
  pgFichaTecnica->OnChange = [this](ui::Component* s) { pgFichaTecnicaChange(s); };
  pgMovimentacao->OnChange = [this](ui::Component* s) { pgMovimentacaoChange(s); };
}

namespace {

// Creates a panel docked to the top, so two panels on one parent, such as the two on tabSimilares,
// stack instead of covering each other.
ui::Panel* Painel(ui::Component* owner, const char* name, ui::Control* parent) {
  auto* p = ui::New<ui::Panel>(owner, name);
  p->SetParent(parent);
  p->SetAlign(ui::Align::Top);
  return p;
}

// Creates a captioned frame without docking it; position and size are left to the caller.
ui::GroupBox* Quadro(ui::Component* owner, const char* name, const char* caption, ui::Control* parent) {
  auto* g = ui::New<ui::GroupBox>(owner, name);
  g->SetParent(parent);
  g->SetCaption(caption);
  return g;
}

// Creates a grid that takes whatever room the panels docked to the top leave on the parent. The
// data source and the columns are set by the caller.
ui::DBGrid* Grade(ui::Component* owner, const char* name, ui::Control* parent) {
  auto* g = ui::New<ui::DBGrid>(owner, name);
  g->SetParent(parent);
  g->SetAlign(ui::Align::Client);
  return g;
}

// Creates a button without a click handler, which has to be attached elsewhere.
ui::SpeedButton* Botao(ui::Component* owner, const char* name, const char* caption, ui::Control* parent) {
  auto* b = ui::New<ui::SpeedButton>(owner, name);
  b->SetParent(parent);
  b->SetCaption(caption);
  return b;
}

}  // namespace

// Creates the panels and frames that group the controls by what may be locked together.
// HabilitaAreas enables or locks these containers as a unit, so a button placed on the wrong panel
// follows the wrong right.
void TF_ProdutosDetalhe::CriaAreas() {
  pnlBotoesIdiomas = Painel(this, "pnlBotoesIdiomas", TabIdiomas);
  pnlBotoesMicrobiologico = Painel(this, "pnlBotoesMicrobiologico", tabPadraoMicrobiologico);
  pnlBotoesQualidade = Painel(this, "pnlBotoesQualidade", tabCaracteristicasQualidade);
  pnlBotoesTabelaNutricional = Painel(this, "pnlBotoesTabelaNutricional", TabSheet19);
  pnlBotoesFotoProduto = Painel(this, "pnlBotoesFotoProduto", tabCaracteristicasProduto);
  pnlBotoesFotoEmbalagemPrimaria = Painel(this, "pnlBotoesFotoEmbalagemPrimaria", tabFichaEmbalagemPrimaria);
  pnlBotoesFotoEmbalagemSecundaria = Painel(this, "pnlBotoesFotoEmbalagemSecundaria", tabFichaEmbalagemSecundaria);
  pnlBotoesEstoque = Painel(this, "pnlBotoesEstoque", tabEstoque);
  pnlBotoesConversaoUnidade = Painel(this, "pnlBotoesConversaoUnidade", tabConversaoUnidades);
  pnlBotoesCompra = Painel(this, "pnlBotoesCompra", tabCompra);
  pnlBotoesGtin = Painel(this, "pnlBotoesGtin", tabGtin);
  pnlBotoesSimilares = Painel(this, "pnlBotoesSimilares", tabSimilares);
  pnlBotoesSimilarPallet = Painel(this, "pnlBotoesSimilarPallet", tabSimilares);
  pnlBotoesComposicaoCertificado = Painel(this, "pnlBotoesComposicaoCertificado", tabCertificado);
  gbDescricaoProduto = Quadro(this, "gbDescricaoProduto", "Descrição", tabCaracteristicasProduto);
  gbInformacoesAdicionais = Quadro(this, "gbInformacoesAdicionais", "Informações Adicionais", tabCaracteristicasProduto);
  gbDescricaoEmbalagemPrimaria = Quadro(this, "gbDescricaoEmbalagemPrimaria", "Descrição", tabFichaEmbalagemPrimaria);
  gbDescricaoEmbalagemSecundaria =
      Quadro(this, "gbDescricaoEmbalagemSecundaria", "Descrição", tabFichaEmbalagemSecundaria);
  pnlComercial = Painel(this, "pnlComercial", TabComercial);
  pnlComposicao = Painel(this, "pnlComposicao", tabComposicao);
  pnlComposicaoRastreabilidade = Painel(this, "pnlComposicaoRastreabilidade", tabComposicao);
  pnlCodigoBarraPrincipal = Painel(this, "pnlCodigoBarraPrincipal", tabGtin);
  pnlFiscal = Painel(this, "pnlFiscal", tabFiscal);
  pnlRegistroRotulo = Painel(this, "pnlRegistroRotulo", tabRegistroRotulo);
  // These grids stand on their tabs, outside the button panels, so HabilitaAreas has to set their
  // editing state one by one.
  grdRegistroRotulo = Grade(this, "grdRegistroRotulo", tabRegistroRotulo);
  grdIdiomas = Grade(this, "grdIdiomas", TabIdiomas);
  grdTabelaNutricional = Grade(this, "grdTabelaNutricional", TabSheet19);
  // HabilitaAreas leaves these three "Abrir" buttons enabled even when the panel around them is
  // locked.
  btnAbrirFotoProduto = Botao(this, "btnAbrirFotoProduto", "Abrir", pnlBotoesFotoProduto);
  btnAbrirFotoEmbalagemPrimaria = Botao(this, "btnAbrirFotoEmbalagemPrimaria", "Abrir", pnlBotoesFotoEmbalagemPrimaria);
  btnAbrirFotoEmbalagemSecundaria =
      Botao(this, "btnAbrirFotoEmbalagemSecundaria", "Abrir", pnlBotoesFotoEmbalagemSecundaria);
}

// Creates an edit bound to one column of the product row. All edits made here share
// registro_.FonteProduto, so a change in the row shows in each control bound to the same column.
ui::DBEdit* TF_ProdutosDetalhe::CampoDoProduto(const char* name, const char* field, ui::Control* parent) {
  auto* e = ui::New<ui::DBEdit>(this, name);
  e->SetParent(parent);
  e->SetDataField(field);
  e->SetDataSource(registro_.FonteProduto);
  return e;
}

void TF_ProdutosDetalhe::CriaCampos() {
  DBEdit1 = CampoDoProduto("DBEdit1", "CODIGO_PRODUTO", Panel5);
  // Entering the field stores the current code and leaving it checks the new one. Both are needed:
  // validaCodigoProduto puts the stored code back when the new one is refused.
  DBEdit1->OnEnter = [this](ui::Component* s) { DBEdit1Enter(s); };
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
  DBEdit8 = CampoDoProduto("DBEdit8", "DESCRICAO_PRODUTO", Panel5);
  lblCodigoMaterial = ui::New<ui::DBText>(this, "lblCodigoMaterial");
  lblCodigoMaterial->SetParent(Panel5);
  // ValidaCamposDoProduto fills this text when the product code differs from the material code and
  // clears it when they are equal.
  lblCodigoMaterial->SetDataField("DESCRICAO_CODIGO_MATERIAL");
  lblCodigoMaterial->SetDataSource(registro_.FonteProduto);

  edtFamilia = CampoDoProduto("edtFamilia", "CODIGO_FAMILIA", TabInformacoesBasica);
  edtGrupoProduto = CampoDoProduto("edtGrupoProduto", "CODIGO_GRUPO", TabInformacoesBasica);
  edtIdentificacao = CampoDoProduto("edtIdentificacao", "CODIGO_IDENTIFICACAO", TabInformacoesBasica);
  edtMarca = CampoDoProduto("edtMarca", "CODIGO_MARCA", TabInformacoesBasica);
  edtUnidadeVenda = CampoDoProduto("edtUnidadeVenda", "CODIGO_UNIDADE_MEDIDA", TabInformacoesBasica);
  DBEdit3 = CampoDoProduto("DBEdit3", "CODIGO_UNIDADE_PESO", TabInformacoesBasica);
  edtPesoBruto = CampoDoProduto("edtPesoBruto", "PESO_BRUTO", TabInformacoesBasica);
  DBEdit4 = CampoDoProduto("DBEdit4", "PESO_LIQUIDO", TabInformacoesBasica);
  edtLinha = CampoDoProduto("edtLinha", "CODIGO_LINHA", TabInformacoesBasica);
  edtEspecieVolume = CampoDoProduto("edtEspecieVolume", "ESPECIE_VOLUME", TabInformacoesBasica);
  DBMemo1 = ui::New<ui::DBMemo>(this, "DBMemo1");
  DBMemo1->SetParent(TabInformacoesBasica);
  DBMemo1->SetDataField("OBSERVACAO");
  DBMemo1->SetDataSource(registro_.FonteProduto);
  edtTipoConservacao = CampoDoProduto("edtTipoConservacao", "ID_TIPO_CONSERVACAO", pnlFichaTecnicaGeral);
  cxDBSpinEdit1 = CampoDoProduto("cxDBSpinEdit1", "DIAS_VALIDADE", pnlFichaTecnicaGeral);
  edtPesoPecaMinimo = CampoDoProduto("edtPesoPecaMinimo", "PESO_PECA_MINIMO", tabPeso);
  DBEdit17 = CampoDoProduto("DBEdit17", "PESO_PECA_MAXIMO", tabPeso);
  edtCamara = CampoDoProduto("edtCamara", "CODIGO_CAMARA", tabEstocagem);
  edtCategoriaSIF = CampoDoProduto("edtCategoriaSIF", "ID_CATEGORIA_SIF", pnlFichaTecnicaGeral);
  DBEdit2 = CampoDoProduto("DBEdit2", "CODIGO_BARRA", pnlCodigoBarraPrincipal);
  edtEFDTipo = CampoDoProduto("edtEFDTipo", "CODIGO_TIPO_EFD", tabEFD);
  DBEdit16 = CampoDoProduto("DBEdit16", "CODIGO_CLASSIFICACAO_FISCAL", tabFaturamento);
  dbGrpICMS = CampoDoProduto("dbGrpICMS", "CODIGO_GRUPO_ICMS", tabFaturamento);
  edtFichaTecnica = CampoDoProduto("edtFichaTecnica", "CODIGO_FICHA_TECNICA", pnlFichaTecnicaGeral);
  edtRegistroRotulo = CampoDoProduto("edtRegistroRotulo", "REGISTRO_ROTULO", pnlRegistroRotulo);
  B_AdicionaDescricao = ui::New<ui::SpeedButton>(this, "B_AdicionaDescricao");
  B_AdicionaDescricao->SetParent(pnlBotoesIdiomas);
  B_AdicionaDescricao->OnClick = [this](ui::Component* s) { B_AdicionaDescricaoClick(s); };
  btnAddGtin = ui::New<ui::SpeedButton>(this, "btnAddGtin");
  btnAddGtin->SetParent(pnlBotoesGtin);
  btnAddGtin->OnClick = [this](ui::Component* s) { btnAddGtinClick(s); };
}

// Creates a check box bound to a product column that holds "1" for checked and "0" for unchecked.
// A column with other codes needs its values set again by the caller.
ui::DBCheckBox* TF_ProdutosDetalhe::CaixaDoProduto(const char* name, const char* caption, const char* field,
                                                   ui::Control* parent) {
  auto* c = ui::New<ui::DBCheckBox>(this, name);
  c->SetParent(parent);
  c->SetCaption(caption);
  c->SetDataField(field);
  c->SetValueChecked("1");
  c->SetValueUnchecked("0");
  c->SetDataSource(registro_.FonteProduto);
  return c;
}

// Creates a radio group that shows a text for each option and stores its code. With {"CCO",
// "Tendal"} the user sees "Tendal" and the column receives "CCO".
ui::DBRadioGroup* TF_ProdutosDetalhe::OpcoesDoProduto(const char* name, const char* caption, const char* field,
                                                      ui::Control* parent, const TValoresOpcoes& itens) {
  auto* r = ui::New<ui::DBRadioGroup>(this, name);
  r->SetParent(parent);
  r->SetCaption(caption);
  // The texts and the codes are filled in the same loop because they are matched by position: the
  // third text belongs to the third code.
  core::StringList valores;
  for (const auto& [valor, texto] : itens) {
    r->Items().Add(texto);
    valores.Add(valor);
  }
  r->SetDataField(field);
  r->SetValues(valores);
  r->SetDataSource(registro_.FonteProduto);
  return r;
}

// Creates a lookup combo with two data sources: the product row receives the value of chave, while
// lista supplies the rows and the column shown. The query behind lista must be open for the combo
// to have anything to offer.
ui::DBLookupComboBox* TF_ProdutosDetalhe::ListaDoProduto(const char* name, const char* field, ui::Control* parent,
                                                         ui::DataSourceComponent* lista, const char* chave,
                                                         const char* mostrado) {
  auto* c = ui::New<ui::DBLookupComboBox>(this, name);
  c->SetParent(parent);
  c->SetDataField(field);
  c->SetDataSource(registro_.FonteProduto);
  c->ListSource = lista;
  c->KeyField = chave;
  c->ListField = mostrado;
  return c;
}

// Creates the controls of a page from a table of entries, so a new field needs a new entry and no
// new code. Each case must leave its control in controle, because the label and the hint are
// attached to it after the switch.
void TF_ProdutosDetalhe::CriaCamposDaPagina(ui::Control* parent, const std::vector<TCampoPagina>& campos) {
  for (const TCampoPagina& c : campos) {
    ui::Control* controle = nullptr;
    switch (c.tipo) {
      case TCampoPagina::Texto:
      case TCampoPagina::Leitura:
        controle = CampoDoProduto(c.nome, c.campo, parent);
        if (c.tipo == TCampoPagina::Leitura) controle->SetReadOnly(true);
        break;
      case TCampoPagina::Mostra: {
        auto* t = ui::New<ui::DBText>(this, c.nome);
        t->SetParent(parent);
        t->SetDataField(c.campo);
        t->SetDataSource(registro_.FonteProduto);
        controle = t;
        break;
      }
      case TCampoPagina::Memorando: {
        auto* m = ui::New<ui::DBMemo>(this, c.nome);
        m->SetParent(parent);
        m->SetDataField(c.campo);
        m->SetDataSource(registro_.FonteProduto);
        controle = m;
        break;
      }
      case TCampoPagina::Caixa:
        controle = CaixaDoProduto(c.nome, c.legenda, c.campo, parent);
        break;
      case TCampoPagina::Opcoes:
        // An entry may come without a caption. The null pointer is turned into an empty text here,
        // before it is passed on as the caption.
        controle = OpcoesDoProduto(c.nome, c.legenda != nullptr ? c.legenda : "", c.campo, parent, c.valores);
        break;
      case TCampoPagina::Escolha: {
        auto* e = ui::New<ui::DBComboBox>(this, c.nome);
        e->SetParent(parent);
        e->Style = ui::ComboBoxStyle::csDropDownList;
        // Only the texts go into this list; the codes of the pairs are not passed to the combo.
        // This differs from the radio group, which stores the code.
        for (const auto& [valor, texto] : c.valores) e->Items().Add(texto);
        e->SetDataField(c.campo);
        e->SetDataSource(registro_.FonteProduto);
        controle = e;
        break;
      }
    }
    // A check box and a radio group draw their own caption, so a separate label beside them would
    // show the same text twice.
    const bool legendaPropria = c.tipo == TCampoPagina::Caixa || c.tipo == TCampoPagina::Opcoes;
    if (c.legenda != nullptr && !legendaPropria) Legenda(this, controle, c.legenda);
    if (c.dica != nullptr) controle->SetHint(c.dica);
  }
}

namespace {

// Creates a plain label; unlike DBText it is tied to no column, so its caption changes only when
// code sets it.
ui::Label* Rotulo(ui::Component* owner, const char* name, const char* caption, ui::Control* parent) {
  auto* l = ui::New<ui::Label>(owner, name);
  l->SetParent(parent);
  l->SetCaption(caption);
  return l;
}

}  // namespace

// Creates the fields whose look depends on the record or on the rights of the user. They are only
// built here; ArrumaExibicao sets their colours and read-only states at each display.
void TF_ProdutosDetalhe::CriaCamposExibicao() {
  DBRGTipoClassificacao = OpcoesDoProduto("DBRGTipoClassificacao", "Tipo Classificação", "TIPO_CLASSIFICACAO",
                                 TabInformacoesBasica,
                                 {{"CCO", "Tendal"}, {"CSO", "Desossa"}, {"MIU", "Miúdos"}, {"SUB", "Sub - Produto"}});
  rgApuracaoQuantidadeExpedida =
      OpcoesDoProduto("rgApuracaoQuantidadeExpedida", "Apuração do Estoque", "APURACAO_QUANTIDADE_EXPEDIDA",
             TabInformacoesBasica, {{"0", "Por Etiqueta"}, {"1", "Por Peças da Etiqueta"}});
  edtVolume = CampoDoProduto("edtVolume", "VOLUME", tabExpedicao);
  chkRomaneioComposicao = CaixaDoProduto("chkRomaneioComposicao", "Romaneio Composição", "ROMANEIO_COMPOSICAO", tabExpedicao);

  lblDescricaoGrupoICMS = ui::New<ui::DBText>(this, "lblDescricaoGrupoICMS");
  lblDescricaoGrupoICMS->SetParent(tabFaturamento);
  lblDescricaoGrupoICMS->SetDataField("DESCRICAO_GRUPO_ICMS");
  lblDescricaoGrupoICMS->SetDataSource(registro_.FonteProduto);
  chkSubstituicaoPisCofins =
      CaixaDoProduto("chkSubstituicaoPisCofins", "Substituição PIS/COFINS", "SUBSTITUICAO_PIS_COFINS", tabFaturamento);
  chkSubstituicaoRetencao =
      CaixaDoProduto("chkSubstituicaoRetencao", "Sustituição Tributária Retenção ", "SUBSTITUICAO_RETENCAO", tabFaturamento);
  // Ticking the box shows the retention fields at once, without waiting for the next full refresh
  // of the window.
  chkSubstituicaoRetencao->OnClick = [this](ui::Component*) { MostraCamposRetencao(); };
  lblValorUnitarioRetencao = Rotulo(this, "lblValorUnitarioRetencao", "Valor Unitário", tabFaturamento);
  edtValorUnitarioRetencao = CampoDoProduto("edtValorUnitarioRetencao", "VALOR_UNITARIO_RETENCAO", tabFaturamento);
  lblAliquotaRetencao = Rotulo(this, "lblAliquotaRetencao", "Alíquota", tabFaturamento);
  edtAliquotaRetencao = CampoDoProduto("edtAliquotaRetencao", "ALIQUOTA_RETENCAO", tabFaturamento);
  lblPercentualRetencao = Rotulo(this, "lblPercentualRetencao", "%", tabFaturamento);
  chkDestacaIPI = CaixaDoProduto("chkDestacaIPI", "Destaca IPI Base de Cálculo Imposto", "DESTACA_IPI_BASE_CALCULO_ICMS",
                        tabFaturamento);
  Panel4 = ui::New<ui::Panel>(this, "Panel4");
  Panel4->SetParent(tabCertificado);
  Panel4->SetAlign(ui::Align::Top);
  // The returned pointers are dropped here because the form is the owner of the two controls and
  // no later step of this method needs them.
  Rotulo(this, "lblDescricaoCertificado", "Descrição Certificado", Panel4);
  CampoDoProduto("edtDescricaoCertificado", "DESCRICAO_CERTIFICADO", Panel4);

  edtEmbalagemIndividual = CampoDoProduto("edtEmbalagemIndividual", "EMBALAGEM_INDIVIDUAL", tabTaras);
  edtEmbalagemColetiva = CampoDoProduto("edtEmbalagemColetiva", "EMBALAGEM_COLETIVA", tabTaras);
  edtTaraGancheira = CampoDoProduto("edtTaraGancheira", "TARA_GANCHEIRA", tabTaras);
  edtTaraCarretilha = CampoDoProduto("edtTaraCarretilha", "TARA_CARRETILHA", tabTaras);
  chkUtilizaGancheira = CaixaDoProduto("chkUtilizaGancheira", "Gancheira", "UTILIZA_GANCHEIRA", tabTaras);
  DBEdit7 = CampoDoProduto("DBEdit7", "ID_EMBALAGEM", tabTaras);

  // "Nenhum" is the text for a product without a document; ArrumaExibicao replaces it with the
  // file name when there is one.
  lblNomeDocumento = Rotulo(this, "lblNomeDocumento", "Nenhum", pnlFichaTecnicaGeral);
}

// Shows the retention value, rate and their labels only while the retention box is checked. It
// hides them without clearing them, so the stored values survive. Besides the click,
// ArrumaExibicao calls it to match the box to the loaded record.
void TF_ProdutosDetalhe::MostraCamposRetencao() {
  const bool mostra = chkSubstituicaoRetencao->Checked();
  for (ui::Control* c : std::initializer_list<ui::Control*>{lblValorUnitarioRetencao, lblAliquotaRetencao,
                                                            lblPercentualRetencao, edtValorUnitarioRetencao,
                                                            edtAliquotaRetencao})
    c->SetVisible(mostra);
}

// Each child here pairs a SELECT, joined with other tables for display, with a Tabela that names
// the table, key and columns to be written. Columns that come from a join, such as the description
// of the component product, are left out of the Tabela because they belong to another table.
// Children of the product are tied to it by SEQUENCIAL_PRODUTO, those of its material by
// CODIGO_MATERIAL.
void TF_ProdutosDetalhe::CriaDadosFilhos() {
  Composicao = cadastro::Filho(
      this, "Q_Composicao", "DS_Composicao",
      "SELECT C.SEQUENCIAL_COMPOSICAO, C.CODIGO_ALMOXARIFADO, C.SEQUENCIAL_PRODUTO, "
      "C.SEQUENCIAL_PRODUTO_FILHO,\n"
      "       C.QUANTIDADE, C.BAIXA_ESTOQUE, C.BONIFICADO, C.PERCENTUAL_FINANCEIRO, C.PERCENTUAL_PESO,\n"
      "       F.CODIGO_PRODUTO, F.DESCRICAO, A.NOME\n"
      "  FROM KAVRO_VEN.COMPOSICAO C, KAVRO_VEN.PRODUTO F, KAVRO_MAT.ALMOXARIFADO A\n"
      " WHERE F.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO\n"
      "   AND A.CODIGO_ALMOXARIFADO = C.CODIGO_ALMOXARIFADO\n"
      "   AND C.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY C.SEQUENCIAL_COMPOSICAO",
      cadastro::Tabela{
          .nome = "KAVRO_VEN.COMPOSICAO",
          .chave = {"SEQUENCIAL_COMPOSICAO"},
          .colunas = {"CODIGO_ALMOXARIFADO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_FILHO", "QUANTIDADE",
                      "BAIXA_ESTOQUE", "BONIFICADO", "PERCENTUAL_FINANCEIRO", "PERCENTUAL_PESO"}});
  // A new component starts with its key, its link to the product and neutral flags. The warehouse,
  // the component product and the quantity stay empty for the user to fill in.
  Composicao.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "SEQUENCIAL_COMPOSICAO", "KAVRO_VEN.SQ_COMPOSICAO");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
    ds.FieldByName("BAIXA_ESTOQUE").SetAsString("0");
    ds.FieldByName("BONIFICADO").SetAsString("0");
    ds.FieldByName("PERCENTUAL_PESO").SetAsFloat(0);
  };

  // The description texts are written by the description dialog: an insert
  // leaves the placeholder, which that dialog replaces in the same transaction.
  Descricao = cadastro::Filho(
      this, "Q_Descricao", "DS_Descricao",
      "SELECT P.ID_PRODUTO_PCP, P.ID_IDIOMA, P.SEQUENCIAL_PRODUTO,\n"
      "       DECODE(NVL(I.UNICODE, 0), 0, SUBSTR(P.DESCRICAO, 1, 255), '(UNICODE)') DESCRICAO,\n"
      "       DECODE(NVL(I.UNICODE, 0), 0, SUBSTR(P.DESCRICAO_MINISTERIO, 1, 255), '(UNICODE)') "
      "DESCRICAO_MINISTERIO,\n"
      "       I.DESCRICAO IDIOMA\n"
      "  FROM KAVRO_VEN.PRODUTO_PCP P, KAVRO_PCP.IDIOMA I\n"
      " WHERE I.ID_IDIOMA(+) = P.ID_IDIOMA\n"
      "   AND P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY P.ID_PRODUTO_PCP",
      cadastro::Tabela{.nome = "KAVRO_VEN.PRODUTO_PCP",
                       .chave = {"ID_PRODUTO_PCP"},
                       .colunas = {"ID_IDIOMA", "SEQUENCIAL_PRODUTO", "DESCRICAO", "DESCRICAO_MINISTERIO"},
                       .valor = TextoPeloDialogo});
  // The placeholder texts are not set here: TextoPeloDialogo supplies them when the insert
  // statement is built. The row needs only its key and its product.
  Descricao.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_PRODUTO_PCP", "KAVRO_VEN.SQ_PRODUTO_PCP");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  };
  // Ties the row to the product at the last moment if the link is still empty. A link that is
  // already there stays as it is, so posting an existing row does not move it to another product.
  Descricao.Query->BeforePost = [this](data::DataSet& ds) {
    if (ds.FieldByName("SEQUENCIAL_PRODUTO").IsNull())
      ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  };

  // This child reads and writes one table without joins, so the columns shown are the key plus the
  // columns written.
  ComposicaoCertificado = cadastro::Filho(
      this, "Q_Composicao_Certificado", "DS_Composicao_Certificado",
      "SELECT ID_COMPOSICAO_CERTIFICADO, SEQUENCIAL_PRODUTO, DESCRICAO, QUANTIDADE, PERCENTUAL\n"
      "  FROM KAVRO_VEN.COMPOSICAO_CERTIFICADO\n"
      " WHERE sequencial_produto = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY ID_COMPOSICAO_CERTIFICADO",
      cadastro::Tabela{.nome = "KAVRO_VEN.COMPOSICAO_CERTIFICADO",
                       .chave = {"ID_COMPOSICAO_CERTIFICADO"},
                       .colunas = {"SEQUENCIAL_PRODUTO", "DESCRICAO", "QUANTIDADE", "PERCENTUAL"}});
  ComposicaoCertificado.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_COMPOSICAO_CERTIFICADO", "KAVRO_VEN.SQ_COMPOSICAO_CERTIFICADO");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  };

  // The rows are sorted by codigo, the number that AfterInsert assigns within the product, and not
  // by the key, which comes from a sequence shared by all products.
  TabelaNutricional = cadastro::Filho(
      this, "Q_Tabela_Nutricional", "DS_Tabela_Nutricional",
      "SELECT id_tabela_nutricional, sequencial_produto, codigo, descricao, quantidade, percentual_diario\n"
      "  FROM KAVRO_VEN.TABELA_NUTRICIONAL\n"
      " WHERE sequencial_produto = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY codigo",
      cadastro::Tabela{
          .nome = "KAVRO_VEN.TABELA_NUTRICIONAL",
          .chave = {"ID_TABELA_NUTRICIONAL"},
          .colunas = {"SEQUENCIAL_PRODUTO", "CODIGO", "DESCRICAO", "QUANTIDADE", "PERCENTUAL_DIARIO"}});
  TabelaNutricional.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_TABELA_NUTRICIONAL", "KAVRO_VEN.SQ_TABELA_NUTRICIONAL");
    const core::Variant sequencial = Produto().FieldByName("SEQUENCIAL_PRODUTO").Value();
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(sequencial);
    // Numbers the lines within the product. NVL turns the maximum of an empty table into 0, so the
    // first line gets 1; with codes 1, 2 and 5 stored, the next line gets 6. Gaps are not filled.
    data::Query q("Data_Base");
    q.SQL().SetText("SELECT NVL(MAX(CODIGO), 0) + 1 FROM KAVRO_VEN.TABELA_NUTRICIONAL WHERE SEQUENCIAL_PRODUTO = :S");
    q.ParamByName("S").SetValue(sequencial);
    q.Open();
    ds.FieldByName("CODIGO").SetValue(q.Fields()[0].Value());
  };

  // The outer join keeps codes that have no company. An empty PADRAO is read as 'UI' and described
  // as "Uso Interno", as is any value the DECODE does not list; '13', for example, becomes
  // "GTIN-13".
  EAN13 = cadastro::Filho(
      this, "Q_EAN13", "DS_EAN13",
      "SELECT E.ID_PRODUTO_EAN, E.SEQUENCIAL_PRODUTO, E.CODIGO_EMPRESA, EM.RAZAO_SOCIAL EMPRESA, "
      "E.CODIGO_EAN,\n"
      "       NVL(E.PADRAO, 'UI') PADRAO,\n"
      "       DECODE(E.PADRAO, '8', 'GTIN-8', '12', 'GTIN-12', '13', 'GTIN-13', '14', 'GTIN-14', 'Uso "
      "Interno') DESCRICAO_PADRAO\n"
      "  FROM KAVRO_VEN.PRODUTO_EAN E, KAVRO_FIS.EMPRESA EM\n"
      " WHERE EM.CODIGO_EMPRESA(+) = E.CODIGO_EMPRESA\n"
      "   AND E.sequencial_produto = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY E.ID_PRODUTO_EAN",
      cadastro::Tabela{.nome = "KAVRO_VEN.PRODUTO_EAN",
                       .chave = {"ID_PRODUTO_EAN"},
                       .colunas = {"SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "CODIGO_EAN", "PADRAO"}});
  // A new code starts as 'UI', the value that keeps it out of PadraoCodBar until a GTIN pattern is
  // chosen.
  EAN13.Query->AfterInsert = [this](data::DataSet& ds) {
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
    Chave(ds, "ID_PRODUTO_EAN", "KAVRO_VEN.SQ_PRODUTO_EAN");
    ds.FieldByName("PADRAO").SetAsString("UI");
  };

  RegistroRotulo = cadastro::Filho(
      this, "Q_RegistroRotulo", "DS_Registro_Rotulo",
      "SELECT R.ID_REGISTRO_ROTULO, R.SEQUENCIAL_PRODUTO, R.CODIGO_EMPRESA, R.REGISTRO_ROTULO, "
      "E.RAZAO_SOCIAL\n"
      "  FROM KAVRO_VEN.PRODUTO_REGISTRO_ROTULO R, KAVRO_FIS.EMPRESA E\n"
      " WHERE E.CODIGO_EMPRESA(+) = R.CODIGO_EMPRESA\n"
      "   AND R.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY R.CODIGO_EMPRESA",
      cadastro::Tabela{.nome = "KAVRO_VEN.PRODUTO_REGISTRO_ROTULO",
                       .chave = {"ID_REGISTRO_ROTULO"},
                       .colunas = {"SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "REGISTRO_ROTULO"}});
  // Binds the current product at every open, so a caller that just closes and reopens this query
  // cannot get the rows of an earlier product.
  RegistroRotulo.Query->BeforeOpen = [this](data::DataSet&) {
    RegistroRotulo.Query->ParamByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  };
  RegistroRotulo.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_REGISTRO_ROTULO", "KAVRO_VEN.SQ_REGISTRO_ROTULO");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  };

  // The key of a stock place is the warehouse together with the material, so one material can have
  // one row for each warehouse. The names of warehouse, address, unit and identification come
  // through outer joins and are null when nothing matches.
  Enderecamento = cadastro::Filho(
      this, "Q_Enderecamento", "DS_Enderecamento",
      "SELECT S.CODIGO_ALMOXARIFADO, S.CODIGO_MATERIAL, S.ID_ENDERECO_ALMOXARIFADO, S.ATIVO, "
      "S.CODIGO_UNIDADE_MEDIDA,\n"
      "       S.ESTOQUE_MINIMO, S.ESTOQUE_MAXIMO, S.CODIGO_IDENTIFICACAO, S.XYZ,\n"
      "       DECODE(S.ATIVO, 1, 'Sim', 'Não') ATIVADO, A.NOME, A.CODIGO_EMPRESA, EA.DESCRICAO "
      "ENDERECAMENTO,\n"
      "       U.DESCRICAO DESCRICAO_UNIDADE_MEDIDA, I.DESCRICAO DESCRICAO_IDENTIFICACAO,\n"
      "       KAVRO.PERMISSAO_EMPRESA(A.CODIGO_EMPRESA) PERMISSAO\n"
      "  FROM KAVRO_MAT.ESTOQUE S, KAVRO_MAT.ALMOXARIFADO A, KAVRO_MAT.ENDERECO_ALMOXARIFADO EA,\n"
      "       KAVRO_MAT.UNIDADE_MEDIDA U, KAVRO_MAT.IDENTIFICACAO I\n"
      " WHERE A.CODIGO_ALMOXARIFADO(+) = S.CODIGO_ALMOXARIFADO\n"
      "   AND EA.ID_ENDERECO_ALMOXARIFADO(+) = S.ID_ENDERECO_ALMOXARIFADO\n"
      "   AND U.CODIGO_UNIDADE_MEDIDA(+) = S.CODIGO_UNIDADE_MEDIDA\n"
      "   AND I.CODIGO_IDENTIFICACAO(+) = S.CODIGO_IDENTIFICACAO\n"
      "   AND S.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
      " ORDER BY S.CODIGO_ALMOXARIFADO",
      cadastro::Tabela{.nome = "KAVRO_MAT.ESTOQUE",
                       .chave = {"CODIGO_ALMOXARIFADO", "CODIGO_MATERIAL"},
                       .colunas = {"CODIGO_ALMOXARIFADO", "CODIGO_MATERIAL", "ID_ENDERECO_ALMOXARIFADO",
                                   "ATIVO", "CODIGO_UNIDADE_MEDIDA", "ESTOQUE_MINIMO", "ESTOQUE_MAXIMO",
                                   "CODIGO_IDENTIFICACAO", "XYZ"}});
  // No sequence is used because the key is made of the material and the warehouse, and the
  // warehouse is still to be chosen. The place starts active with limits of zero.
  Enderecamento.Query->AfterInsert = [this](data::DataSet& ds) {
    ds.FieldByName("CODIGO_MATERIAL").SetValue(Produto().FieldByName("CODIGO_MATERIAL").Value());
    ds.FieldByName("ESTOQUE_MINIMO").SetAsFloat(0);
    ds.FieldByName("ESTOQUE_MAXIMO").SetAsFloat(0);
    ds.FieldByName("ATIVO").SetAsInteger(1);
    ds.FieldByName("XYZ").SetAsString("X");
    // The identification is taken over from the product together with its description. The
    // description is for display only and is not among the written columns, but without it the new
    // row would show a code with no text.
    ds.FieldByName("CODIGO_IDENTIFICACAO").SetValue(Produto().FieldByName("CODIGO_IDENTIFICACAO").Value());
    ds.FieldByName("DESCRICAO_IDENTIFICACAO").SetValue(Produto().FieldByName("DESCRICAO_IDENTIFICACAO").Value());
  };

  // Reads a view but writes to the table CONVERSAO_UNIDADE, so the texts that only the view has
  // are not written. The factor and the default mark are stored as 0 when left empty.
  ConversaoUnidade = cadastro::Filho(
      this, "Q_Conversao_Unidade", "DS_Conversao_Unidade",
      "SELECT CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT, UNIDADE_MEDIDA,\n"
      "       DESCRICAO_DEFAULT\n"
      "  FROM KAVRO_MAT.V_CONVERSAO_UNIDADE\n"
      " WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
      " ORDER BY UNIDADE_MEDIDA_CONVERSAO",
      cadastro::Tabela{
          .nome = "KAVRO_MAT.CONVERSAO_UNIDADE",
          .chave = {"CODIGO_MATERIAL", "UNIDADE_MEDIDA_CONVERSAO"},
          .colunas = {"CODIGO_MATERIAL", "UNIDADE_MEDIDA_CONVERSAO", "FATOR_CONVERSAO", "UNIDADE_DEFAULT"},
          .valor = ZeroQuandoNulo({"FATOR_CONVERSAO", "UNIDADE_DEFAULT"})});
  // The second half of the key, UNIDADE_MEDIDA_CONVERSAO, stays empty here and has to be filled in
  // before the row can be written.
  ConversaoUnidade.Query->AfterInsert = [this](data::DataSet& ds) {
    ds.FieldByName("CODIGO_MATERIAL").SetValue(Produto().FieldByName("CODIGO_MATERIAL").Value());
    ds.FieldByName("UNIDADE_DEFAULT").SetAsInteger(0);
  };

  // Also reads a view and writes to the table behind it. RAZAO_SOCIAL_FORNECEDOR is shown in the
  // list but is not among the written columns.
  Fornecimento = cadastro::Filho(
      this, "Q_Fornecimento", "DS_Fornecimento",
      "SELECT SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, DESCRICAO, "
      "CODIGO_UNIDADE_MEDIDA,\n"
      "       CODIGO_MATERIAL_FORNECEDOR, CATEGORIA, SUBCATEGORIA, GRUPO, SUBGRUPO, RAZAO_SOCIAL_FORNECEDOR\n"
      "  FROM KAVRO_MAT.V_MATERIAL_FORNECEDOR\n"
      " WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
      " ORDER BY SEQUENCIAL_MATERIAL_FORNECEDOR",
      cadastro::Tabela{
          .nome = "KAVRO_MAT.MATERIAL_FORNECEDOR",
          .chave = {"SEQUENCIAL_MATERIAL_FORNECEDOR"},
          .colunas = {"CODIGO_FORNECEDOR", "CODIGO_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA",
                      "CODIGO_MATERIAL_FORNECEDOR", "CATEGORIA", "SUBCATEGORIA", "GRUPO", "SUBGRUPO"}});
  // The supplier's own code for the material starts as our material code, as text, and can then be
  // replaced by the code the supplier uses.
  Fornecimento.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "SEQUENCIAL_MATERIAL_FORNECEDOR", "KAVRO_MAT.SQ_MATERIAL_FORNECEDOR");
    ds.FieldByName("CODIGO_MATERIAL").SetValue(Produto().FieldByName("CODIGO_MATERIAL").Value());
    ds.FieldByName("CODIGO_MATERIAL_FORNECEDOR").SetAsString(Produto().FieldByName("CODIGO_MATERIAL").AsString());
  };

  // The comments of a rejected request are joined into one text of at most
  // 512 characters.
  Q_Bloqueio = cadastro::Consulta(
      "Q_Bloqueio",
      "SELECT H.ID_HISTORICO_BLOQUEIO_MATERIAL, H.DATA, H.MOTIVO, H.TIPO,\n"
      "       DECODE(H.TIPO, 'B', 'Bloqueio', 'Desbloqueio') DESCRICAO_TIPO, H.USUARIO,\n"
      "       H.SITUACAO_APROVACAO, H.USUARIO_APROVACAO, H.DATA_APROVACAO,\n"
      "       DECODE(H.TIPO, 'B', TO_CHAR(NULL),\n"
      "              DECODE(NVL(H.SITUACAO_APROVACAO, 'A'), 'A', 'Aprovado', 'R', 'Reprovado',\n"
      "                     'Aguardando Aprovação')) DESCRICAO_SITUACAO,\n"
      "       DECODE(H.SITUACAO_APROVACAO, 'R',\n"
      "              (SELECT SUBSTR(LISTAGG(W.COMENTARIO, '; ') WITHIN GROUP (ORDER BY W.DATA, "
      "W.ID_HISTORICO_WORKFLOW),\n"
      "                             1, 512)\n"
      "                 FROM KAVRO_GER.HISTORICO_WORKFLOW W\n"
      "                WHERE W.ID_TABELA_BASE IN (21, 22)\n"
      "                  AND W.CHAVE = H.ID_HISTORICO_BLOQUEIO_MATERIAL\n"
      "                  AND W.RESPOSTA = 'N')) DESCRICAO_OPS\n"
      "  FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL H\n"
      " WHERE H.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
      " ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO_MATERIAL DESC");
  // Each time the block history is opened, the approval panel and vSituacaoAprovacao are worked
  // out again, so reopening this query is enough to refresh both.
  Q_Bloqueio->AfterOpen = [this](data::DataSet& ds) { Q_BloqueioAfterOpen(ds); };
  DS_Bloqueio = ui::New<ui::DataSourceComponent>(this, "DS_Bloqueio", Q_Bloqueio.get());
  grdBloqueio = Grade(this, "grdBloqueio", tabHistoricoBloqueio);
  grdBloqueio->SetDataSource(DS_Bloqueio);
  // The history is only shown; its rows are never changed through this grid.
  grdBloqueio->Options.Editing = false;
  grdBloqueio->AddColumn("DATA", "Data", 120);
  grdBloqueio->AddColumn("DESCRICAO_TIPO", "Tipo", 80);
  grdBloqueio->AddColumn("MOTIVO", "Motivo", 240);
  grdBloqueio->AddColumn("USUARIO", "Usuário", 100);
  // The approval columns are kept in a list because FormShow shows them only when the workflow is
  // in use.
  BandaAprovacao = {grdBloqueio->AddColumn("DESCRICAO_SITUACAO", "Situação", 130),
                    grdBloqueio->AddColumn("USUARIO_APROVACAO", "Usuário Aprovação", 100),
                    grdBloqueio->AddColumn("DATA_APROVACAO", "Data Aprovação", 120),
                    grdBloqueio->AddColumn("DESCRICAO_OPS", "Comentários", 300)};
}

// Creates the remaining children and the lists for the combos. Those made with Filho get a Tabela
// for writing; those made with Lista get only a SELECT and so take no part in DadosComCache or in
// the question asked on closing.
void TF_ProdutosDetalhe::CriaOutrosDadosFilhos() {
  GrupoProduto = cadastro::Filho(
      this, "Q_Grupo_Produto", "DS_Grupo_Produto",
      "SELECT G.ID_GRUPO_PRODUTO, G.SEQUENCIAL_PRODUTO, G.PRODUTO_SUBSTITUIDO, P.CODIGO_PRODUTO,\n"
      "       P.DESCRICAO DESCRICAO_PRODUTO\n"
      "  FROM KAVRO_VEN.GRUPO_PRODUTO G, KAVRO_VEN.PRODUTO P\n"
      " WHERE P.SEQUENCIAL_PRODUTO(+) = G.PRODUTO_SUBSTITUIDO\n"
      "   AND G.sequencial_produto = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY G.ID_GRUPO_PRODUTO",
      cadastro::Tabela{.nome = "KAVRO_VEN.GRUPO_PRODUTO",
                       .chave = {"ID_GRUPO_PRODUTO"},
                       .colunas = {"SEQUENCIAL_PRODUTO", "PRODUTO_SUBSTITUIDO"},
                       .valor = cadastro::SoNaInclusao({"SEQUENCIAL_PRODUTO", "PRODUTO_SUBSTITUIDO"})});
  // The replaced product is not set here: the new row has only its key and the product it belongs
  // to until the user picks one.
  GrupoProduto.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_GRUPO_PRODUTO", "KAVRO_VEN.SQ_GRUPO_PRODUTO");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  };

  ComposicaoRastreabilidade = cadastro::Filho(
      this, "Q_ComposicaoRastreabilidade", "DS_ComposicaoRastreabilidade",
      "SELECT R.ID_COMPOSICAO_RASTREABILIDADE, R.SEQUENCIAL_PRODUTO, R.SEQUENCIAL_PRODUTO_FILHO, "
      "P.CODIGO_PRODUTO,\n"
      "       P.DESCRICAO\n"
      "  FROM KAVRO_VEN.COMPOSICAO_RASTREABILIDADE R, KAVRO_VEN.PRODUTO P\n"
      " WHERE P.SEQUENCIAL_PRODUTO(+) = R.SEQUENCIAL_PRODUTO_FILHO\n"
      "   AND R.sequencial_produto = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY R.ID_COMPOSICAO_RASTREABILIDADE",
      cadastro::Tabela{.nome = "KAVRO_VEN.COMPOSICAO_RASTREABILIDADE",
                       .chave = {"ID_COMPOSICAO_RASTREABILIDADE"},
                       .colunas = {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_FILHO"},
                       .valor = cadastro::SoNaInclusao({"SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_FILHO"})});
  ComposicaoRastreabilidade.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_COMPOSICAO_RASTREABILIDADE", "KAVRO_VEN.SQ_COMPOSICAO_RASTREABILIDADE");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  };

  // The product with the similar pallet is joined with an outer join, so an entry whose product is
  // not found still shows, with empty code and description.
  SimilarPallet = cadastro::Lista(
      this, "Q_Similar_Pallet", "DS_Similar_Pallet",
      "SELECT S.id_produto_similar_pallet, S.sequencial_produto, S.sequencial_produto_filho,\n"
      "       P.descricao produto_filho, P.codigo_produto codigo_produto_filho\n"
      "  FROM KAVRO_VEN.PRODUTO_SIMILAR_PALLET S, KAVRO_VEN.PRODUTO P\n"
      " WHERE P.SEQUENCIAL_PRODUTO(+) = S.SEQUENCIAL_PRODUTO_FILHO\n"
      "   AND S.sequencial_produto = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY S.id_produto_similar_pallet");

  // LAYOUT_EXP is joined twice because a template refers to two layouts, one of them for the
  // pallet. The sheet, both layouts and the label image are optional; a template without an image
  // shows "<nenhum>".
  Template = cadastro::Lista(
      this, "qryTemplate", "DS_Template",
      "SELECT T.ID_PRODUTO_TEMPLATE_EXPORTACAO, T.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO "
      "DESCRICAO_PRODUTO,\n"
      "       T.ID_FICHA_TECNICA, F.CODIGO_FICHA_TECNICA, F.DESCRICAO DESCRICAO_FICHA_TECNICA,\n"
      "       T.ID_LAYOUT_EXP, L1.DESCRICAO DESCRICAO_LAYOUT, T.ID_LAYOUT_EXP_PALLET,\n"
      "       L2.DESCRICAO DESCRICAO_LAYOUT_PALLET, T.ID_IMAGEM_ETIQUETA,\n"
      "       NVL(IE.DESCRICAO, '<nenhum>') NOME_ARQUIVO_ETIQUETA, T.PESO_PADRAO, T.TARA\n"
      "  FROM KAVRO_VEN.PRODUTO_TEMPLATE_EXPORTACAO T, KAVRO_VEN.PRODUTO P, KAVRO_PCP.FICHA_TECNICA F,\n"
      "       KAVRO_VEN.LAYOUT_EXP L1, KAVRO_VEN.LAYOUT_EXP L2, KAVRO_VEN.IMAGEM_ETIQUETA IE\n"
      " WHERE P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO\n"
      "   AND F.ID_FICHA_TECNICA(+) = T.ID_FICHA_TECNICA\n"
      "   AND L1.ID_LAYOUT_EXP(+) = T.ID_LAYOUT_EXP\n"
      "   AND L2.ID_LAYOUT_EXP(+) = T.ID_LAYOUT_EXP_PALLET\n"
      "   AND IE.ID_IMAGEM_ETIQUETA(+) = T.ID_IMAGEM_ETIQUETA\n"
      "   AND T.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
      " ORDER BY T.ID_PRODUTO_TEMPLATE_EXPORTACAO");
  // Weights show with three decimals and a thousands separator: 1234.5 appears with 234 after the
  // separator and 500 after the decimal mark. The format is set at each open, once the fields are
  // there.
  Template.Query->AfterOpen = [](data::DataSet& ds) {
    for (const char* c : {"TARA", "PESO_PADRAO"}) ds.FieldByName(c).SetDisplayFormat(",0.000");
  };

  // The items of the product's sheet, from the items without a parent down.
  Item = cadastro::Filho(
      this, "Q_Item", "DS_Item",
      fichatecnica::SqlItens(),
       cadastro::Tabela{
          .nome = "KAVRO_PCP.FICHA_TECNICA_ITEM",
          .chave = {"ID_FICHA_TECNICA_ITEM"},
          .colunas = {"ID_FICHA_TECNICA", "ID_FICHA_TECNICA_COMPONENTE", "CODIGO_MATERIAL",
                      "CODIGO_UNIDADE_MEDIDA", "ID_COR", "ID_PROCESSO", "ID_FICHA_TECNICA_ITEM_PAI",
                      "DESCRICAO", "TIPO", "QUANTIDADE", "CONSUMO_REAL", "TIPO_CONSUMO_REAL",
                      "TIPO_CONSUMO_PREVISTO", "ESPECIE", "FORMA_CONSUMO", "ALTERACAO_PRODUCAO", "SEQUENCIA",
                      "GERA_ITEM_SUB_OP", "TIPO_EMBALAGEM"}});

  // One query serves two pages, told apart by TIPO_PADRAO: "M" for the microbiological patterns
  // and "Q" for the quality characteristics. pgFichaTecnicaChange binds the type, so the query
  // holds only the rows of the page last opened.
  PadraoProduto = cadastro::Filho(
      this, "Q_PadraoProduto", "DS_PadraoProduto",
      "SELECT ID_PADRAO_PRODUTO, SEQUENCIAL_PRODUTO, TIPO_PADRAO, DESCRICAO, REFERENCIA\n"
      "  FROM KAVRO_PCP.PADRAO_PRODUTO\n"
      " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND TIPO_PADRAO = :TIPO_PADRAO\n"
      " ORDER BY ID_PADRAO_PRODUTO",
      cadastro::Tabela{.nome = "KAVRO_PCP.PADRAO_PRODUTO",
                       .chave = {"ID_PADRAO_PRODUTO"},
                       .colunas = {"SEQUENCIAL_PRODUTO", "TIPO_PADRAO", "DESCRICAO", "REFERENCIA"}});
  PadraoProduto.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_PADRAO_PRODUTO", "KAVRO_PCP.SQ_PADRAO_PRODUTO");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
    // The type comes from the page on view, so a row added on the quality page gets "Q" and one
    // added anywhere else gets "M".
    ds.FieldByName("TIPO_PADRAO").SetAsString(pgFichaTecnica->ActivePage() == tabCaracteristicasQualidade ? "Q" : "M");
  };

  // The file itself is written by a statement of its own, never through the grid.
  ImagemFichaTecnica = cadastro::Filho(
      this, "Q_ImagemFichaTecnica", "DS_ImagemFichaTecnica",
      "SELECT ID_IMAGENS_FICHA_TECNICA, SEQUENCIAL_PRODUTO, TIPO_IMAGEM, DESCRICAO, NOME_ARQUIVO\n"
      "  FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA\n"
      " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND TIPO_IMAGEM = :TIPO_IMAGEM\n"
      " ORDER BY ID_IMAGENS_FICHA_TECNICA",
      cadastro::Tabela{.nome = "KAVRO_PCP.IMAGENS_FICHA_TECNICA",
                       .chave = {"ID_IMAGENS_FICHA_TECNICA"},
                       .colunas = {"SEQUENCIAL_PRODUTO", "TIPO_IMAGEM", "DESCRICAO", "NOME_ARQUIVO"},
                       .valor = cadastro::SoNaInclusao({"SEQUENCIAL_PRODUTO", "TIPO_IMAGEM"})});
  ImagemFichaTecnica.Query->AfterInsert = [this](data::DataSet& ds) {
    Chave(ds, "ID_IMAGENS_FICHA_TECNICA", "KAVRO_PCP.SQ_IMAGENS_FICHA_TECNICA");
    ds.FieldByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
    // Takes the image type from the parameter of the open query, so a new image lands in the list
    // on view: "PR", "EP" or "ES", as bound by pgFichaTecnicaChange.
    ds.FieldByName("TIPO_IMAGEM").SetValue(ImagemFichaTecnica.Query->ParamByName("TIPO_IMAGEM").Value());
  };

  // Offers only codes with a GTIN pattern. NVL is needed because a null PADRAO compared with <>
  // would be neither true nor false; with it, null counts as 'UI' and the row is left out on
  // purpose.
  PadraoCodBar = cadastro::Lista(this, "Q_PadraoCodBar", "DS_PadraoCodBar",
                                 "SELECT E.id_produto_ean, E.codigo_ean,\n"
                                 "       DECODE(E.PADRAO, '8', 'GTIN-8', '12', 'GTIN-12', '13', 'GTIN-13', "
                                 "'14', 'GTIN-14', 'Uso Interno') descricao_padrao,\n"
                                 "       E.codigo_empresa, EM.RAZAO_SOCIAL empresa\n"
                                 "  FROM KAVRO_VEN.PRODUTO_EAN E, KAVRO_FIS.EMPRESA EM\n"
                                 " WHERE EM.CODIGO_EMPRESA(+) = E.CODIGO_EMPRESA\n"
                                 "   AND E.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                                 "   AND NVL(E.padrao, 'UI') <> 'UI'\n"
                                 " ORDER BY E.id_produto_ean");

  // A fixed list without parameters. Its first row is all null, which gives the combo an entry for
  // a product without a piece type.
  TipoPeca =
      cadastro::Lista(this, "Q_TipoPeca", "DS_TipoPeca",
                      "SELECT TO_NUMBER(NULL) TIPO_PECA, TO_CHAR(NULL) DESCRICAO FROM DUAL\n"
                      "UNION ALL SELECT 1, 'Traseiro' FROM DUAL UNION ALL SELECT 2, 'PA' FROM DUAL\n"
                      "UNION ALL SELECT 3, 'Dianteiro' FROM DUAL UNION ALL SELECT 4, 'TR+PA' FROM DUAL\n"
                      "UNION ALL SELECT 5, 'Corte Menor' FROM DUAL UNION ALL SELECT 6, 'DI+TR+PA' FROM DUAL");
  // Read from a table without a product parameter; the abre step in AbreDadosFilhos therefore
  // opens it without binding anything.
  TipoConservacao = cadastro::Lista(
      this, "Q_Tipo_Conservacao", "DS_Tipo_Conservacao",
      "SELECT ID_TIPO_CONSERVACAO, DESCRICAO FROM KAVRO_VEN.TIPO_CONSERVACAO ORDER BY DESCRICAO");
  // The codes 'M' and 'A' are what the combo offers as stored values; the texts beside them are
  // only for display.
  Movimentacao = cadastro::Lista(this, "Q_movimentacao", "DS_movimentacao",
                                 "SELECT 'M' MOVIMENTACAO_PRODUCAO, 'Manual' DESCRICAO FROM DUAL\n"
                                 "UNION ALL SELECT 'A', 'Automático' FROM DUAL");
  TipoLinha = cadastro::Lista(
      this, "Q_Tipolinha", "DS_Tipolinha",
      "SELECT 0 TIPO_LINHA, 'Automático' DESCRICAO FROM DUAL UNION ALL SELECT 1, 'Manual' FROM DUAL");
  TipoEmbalagem = cadastro::Lista(
      this, "Q_TipoEmbalagem", "DS_TipoEmbalagem",
      "SELECT CODIGO_TIPO_EMBALAGEM, DESCRICAO FROM KAVRO_MAT.TIPO_EMBALAGEM ORDER BY DESCRICAO");
  // Not opened by AbreDadosFilhos; FormShow closes and opens it as one of its last steps.
  SugestaoRegraSaidaManual = cadastro::Lista(
      this, "Q_SugestaoRegraSaidaManual", "DS_SugestaoRegraSaidaManual",
      "SELECT 0 SUGESTAO_REGRA_SAIDA_MANUAL, 'Sugerir quantidade e permitir alterar' DESCRIAO FROM DUAL\n"
      "UNION ALL SELECT 1, 'Sugerir quantidade e NÃO permitir alterar' FROM DUAL\n"
      "UNION ALL SELECT 2, 'Não sugerir quantidade' FROM DUAL");
}

// Lists the children that can be written through the grids. FormClose asks each of them for
// unsaved rows and GravaComFilhos writes them in this order. A new editable child missing here
// would close with its changes and no question asked. The pointers stay owned by the DadosFilho
// members.
std::vector<data::Query*> TF_ProdutosDetalhe::DadosComCache() const {
  std::vector<data::Query*> out;
  for (const cadastro::DadosFilho* f :
       {&Composicao, &GrupoProduto, &Descricao, &ComposicaoCertificado, &TabelaNutricional, &EAN13,
        &ComposicaoRastreabilidade, &Item, &RegistroRotulo, &Enderecamento, &ConversaoUnidade, &Fornecimento,
        &PadraoProduto, &ImagemFichaTecnica})
    out.push_back(f->Query.get());
  return out;
}

// Creates the filter and the query for the change log. The query stays closed until the user
// presses "Pesquisar", because it needs both dates.
void TF_ProdutosDetalhe::CriaHistorico() {
  auto* filtro = Painel(this, "pnlFiltroHistorico", tabHistoricoAlteracao);
  dedtDataInicial = ui::New<ui::DateEdit>(this, "dedtDataInicial");
  dedtDataInicial->SetParent(filtro);
  dedtDataFinal = ui::New<ui::DateEdit>(this, "dedtDataFinal");
  dedtDataFinal->SetParent(filtro);
  b_executa = ui::New<ui::Button>(this, "b_executa");
  b_executa->SetParent(filtro);
  b_executa->SetCaption("Pesquisar");
  b_executa->OnClick = [this](ui::Component* s) { b_executaClick(s); };
  // The product is the row itself: its code may differ from its material's.
  Q_Historico = cadastro::Consulta(
      "Q_Historico",
      "SELECT L.DATA_ALTERACAO, L.USUARIO, 'PRODUTO' TABELA, L.CHAVE_TABELA, L.NOME_CAMPO, L.VALOR_ANTIGO,\n"
      "       L.VALOR_NOVO\n"
      "  FROM KAVRO.PARAMETRO_LOG L\n"
      " WHERE L.NOME_TABELA = 'KAVRO_VEN.PRODUTO'\n"
      "   AND L.CHAVE_TABELA = :SEQUENCIAL_PRODUTO\n"
      "   AND TRUNC(L.DATA_ALTERACAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"
      "   AND L.NOME_CAMPO NOT IN ('USUARIO_ALTERACAO', 'DATA_ALTERACAO')\n"
      " ORDER BY L.DATA_ALTERACAO DESC, L.ID_PARAMETRO_LOG DESC");
}

// The product query belongs to the record received from the caller, not to this form, so edits
// made through it are seen by whoever shares that record. It is const but hands out a modifiable
// query.
data::Query& TF_ProdutosDetalhe::Produto() const {
  return *registro_.Produto;
}

// Reloads the children for the current product row. It has to run again whenever the product
// changes, because the queries keep the key they were opened with.
void TF_ProdutosDetalhe::AbreDadosFilhos() {
  const data::Query& p = Produto();
  // Closes before binding so that the open runs with the new value. The parameter is looked up
  // first because the fixed lists have none, which lets them go through the same loop as the
  // children.
  auto abre = [](data::Query& q, const char* parametro, const core::Variant& valor) {
    q.Close();
    if (q.GetParams().FindParam(parametro) != nullptr) q.ParamByName(parametro).SetValue(valor);
    q.Open();
  };
  const core::Variant sequencial = p.FieldByName("SEQUENCIAL_PRODUTO").Value();
  const core::Variant material = p.FieldByName("CODIGO_MATERIAL").Value();
  for (data::Query* q : {TipoPeca.Query.get(), TipoEmbalagem.Query.get(), Q_Composicao(), Q_Grupo_Produto(),
                         Q_Descricao(), Q_Composicao_Certificado(), Q_Tabela_Nutricional(), Q_EAN13(),
                         TipoConservacao.Query.get(), Movimentacao.Query.get(), TipoLinha.Query.get(),
                         Q_Similar_Pallet(), Q_ComposicaoRastreabilidade(), qryTemplate()})
    abre(*q, "SEQUENCIAL_PRODUTO", sequencial);
  // The items hang on the technical sheet and not on the product, so this query gets a different
  // key.
  abre(*Q_Item(), "ID_FICHA_TECNICA", p.FieldByName("ID_FICHA_TECNICA").Value());
  // This open also fires Q_BloqueioAfterOpen, which updates the approval panel.
  abre(*Q_Bloqueio, "CODIGO_MATERIAL", material);
  abre(*Q_RegistroRotulo(), "SEQUENCIAL_PRODUTO", sequencial);
  // Stock places, unit conversions and suppliers belong to the material, so they are bound by its
  // code, which can differ from the product code.
  for (data::Query* q : {Q_Enderecamento(), Q_Conversao_Unidade(), Q_Fornecimento()}) abre(*q, "CODIGO_MATERIAL", material);
}

// Saves the product before a step that needs it in the database, such as adding a child row.
// MainTable is set first so that Grava works on the product. The row then goes back into edit so
// that the user can go on typing; when it was not being edited, nothing happens. If Grava raises,
// the row is not put back into edit here.
void TF_ProdutosDetalhe::GravaProdutoAntesDoFilho() {
  data::Query& p = Produto();
  if (!p.Editing()) return;
  MainTable = &p;
  Grava();
  p.Edit();
}

// Saves the product while validaTabelasFilhasProduto is switched off. The flag goes back to true
// on both ways out; left false, later saves would accept a product without language or GTIN.
void TF_ProdutosDetalhe::GravaProdutoSemValidarFilhos() {
  ValidarTabelasFilhasProduto = false;
  try {
    GravaProdutoAntesDoFilho();
  } catch (...) {
    ValidarTabelasFilhasProduto = true;
    throw;
  }
  ValidarTabelasFilhasProduto = true;
}

// --- Window ----------------------------------------------------------------------------------

void TF_ProdutosDetalhe::FormCreate(ui::Component* sender) {
  // The constructor assigns OnCreate after it has built the queries and data sources, so the
  // dialogs created below find everything they bind to.
  TF_DetailGrid2::FormCreate(sender);
  // The row dialogs belong to this form: FormDestroy frees them before the
  // form's own datasets go, whatever frees the form.
  F_ComposicaoProduto = ui::CreateForm<TF_ProdutosDetalheComposicaoProduto>(this);
  F_Descricao = ui::CreateForm<TF_ProdutosDetalheDescricao>(this);
  F_ComposicaoCertificado = ui::CreateForm<TF_ProdutosDetalheComposicaoCertificado>(this);
  F_TabelaNutricional = ui::CreateForm<TF_ProdutosDetalheTabelaNutricional>(this);
  F_GuiaEan13 = ui::CreateForm<TF_ProdutosDetalheGuiaEan13>(this);
  F_Enderecamento = ui::CreateForm<TF_ProdutosDetalheEnderecamento>(this);
  F_ConversaoUnidade = ui::CreateForm<TF_ProdutosDetalheConversaoUnidade>(this);
  F_Fornecimento = ui::CreateForm<TF_ProdutosDetalheFornecimento>(this);
}

// Releases the dialogs created in FormCreate. The two lists have to match: a dialog added there
// and forgotten here could outlive the datasets it is bound to.
void TF_ProdutosDetalhe::FormDestroy(ui::Component*) {
  LiberaGlobal(F_ComposicaoProduto);
  LiberaGlobal(F_Descricao);
  LiberaGlobal(F_ComposicaoCertificado);
  LiberaGlobal(F_TabelaNutricional);
  LiberaGlobal(F_GuiaEan13);
  LiberaGlobal(F_Enderecamento);
  LiberaGlobal(F_ConversaoUnidade);
  LiberaGlobal(F_Fornecimento);
}

// Prepares the window for the current product. The order counts: children first, then the approval
// state and rights, then the finer display rules, which build on both.
void TF_ProdutosDetalhe::FormShow(ui::Component* sender) {
  data::Query& p = Produto();
  // ValidaCamposDoProduto skips all its checks while this flag is true, so a value left from an
  // earlier use must not survive into this display.
  V_ALTERANDO_ESTOQUE = false;
  // Gives validaCodigoProduto a code to go back to even before the code field has been entered
  // once.
  v_codigo_produto_old = p.FieldByName("CODIGO_PRODUTO").AsFloat();
  FirstTabField = DBEdit1;
  TF_DetailGrid2::FormShow(sender);
  const core::TDateTime hoje = GetDataServidor();
  // The cast drops the time of day, leaving whole days: a server time of 45000.75 gives 45000 as
  // the final date and 44970 as the initial one. The server date is used so that a wrong clock on
  // the workstation does not shift the period.
  dedtDataInicial->SetDate(static_cast<double>(static_cast<long long>(hoje)) - 30);
  dedtDataFinal->SetDate(static_cast<double>(static_cast<long long>(hoje)));
  // From here on a commit calls OnCommitProduto, which posts the product to the webhook when it is
  // marked.
  OnCommit = OnCommitProduto;
  AbreDadosFilhos();
  const bool workflow = registro_.vUtilizaAprovacaoWorkflow;
  // The history is sorted from newest to oldest, so the first row is the latest request. This only
  // warns about a pending one; the lock itself comes from BloqueiaEdicaoAprovacao below.
  if (workflow && !Q_Bloqueio->IsEmpty()) {
    Q_Bloqueio->First();
    if (Q_Bloqueio->FieldByName("SITUACAO_APROVACAO").AsString() == "P")
      ui::MessageDlg("Existem Solicitações Pendentes de Aprovação para Este Produto! Aguarde passar pelo Processo de "
                     "Aprovação para realizar novas alterações!",
                     ui::MsgType::Warning, ui::mbOK);
  }
  // Without the workflow the approval columns would have nothing to say, so they are hidden.
  for (ui::DBGridColumn* c : BandaAprovacao) c->Visible = workflow;
  // Must come before ArrumaExibicao: it sets vSituacaoAprovacao, which EdicaoPermitida reads, and
  // it enables or locks whole areas, which would undo the finer settings made there.
  BloqueiaEdicaoAprovacao();
  // The hooks are optional; each one is tested before the call because calling an empty
  // std::function raises an exception.
  if (Ganchos.MontaArvoreFichaTecnica) Ganchos.MontaArvoreFichaTecnica();
  ArrumaExibicao();
  MostraAbasFilhas();
  OrganizaToolBar(ToolBar1);
  // Brings every level back to its first page, so the window does not open on the page left by the
  // product shown before.
  PageControl2->SetActivePage(TabInformacoesBasica);
  PageControl1->SetActivePage(tabFaturamento);
  pgMovimentacao->SetActivePage(tabTaras);
  pgFichaTecnica->SetActivePage(TabGeral);
  pgProdutosComercial->SetActivePage(tabExpedicao);
  pgEstoque->SetActivePage(tabEstoque);
  SugestaoRegraSaidaManual.Query->Close();
  SugestaoRegraSaidaManual.Query->Open();
  if (Ganchos.RegrasMovimentacao) Ganchos.RegrasMovimentacao();
}

// Editing needs the product right and no pending approval. A rejected product, state "R", can be
// edited, so that it can be corrected.
bool TF_ProdutosDetalhe::EdicaoPermitida() const {
  return registro_.vPermissaoProdutoPD && vSituacaoAprovacao != "P";
}

namespace {

//! An edit that may be typed in (window colour) or not (colour cor).
void Editavel(ui::Control* c, bool sim, ui::Color cor) {
  // Sets the read-only state and the colour together, so a locked field can be recognised. It
  // leaves Enabled alone; callers that need it set it themselves.
  c->SetReadOnly(!sim);
  c->SetColor(sim ? ui::clWindow : cor);
}

}  // namespace

// Applies the display rules that depend on the record, after HabilitaAreas has set the general
// lock. It mostly refines that state, so calling it without the lock before it could leave
// controls open or closed from an earlier product.
void TF_ProdutosDetalhe::ArrumaExibicao() {
  data::Query& p = Produto();
  const bool permitido = EdicaoPermitida();
  const bool inserindo = p.State() == data::dsInsert;

  // The classification and the print unit are chosen only for a new product.
  if (inserindo && permitido) {
    // Both properties are set because the general lock disables a radio group while this method
    // makes it read-only; undoing one of them alone would leave it closed. For a new product
    // without the right, neither branch runs and the general lock stands.
    DBRGTipoClassificacao->SetReadOnly(false);
    DBRGTipoClassificacao->SetEnabled(true);
    Editavel(DBEdit3, true, ui::clMenu);
    DBEdit3->SetEnabled(true);
    BotaoCodigo("DBEdit3")->SetEnabled(true);
  } else if (!inserindo) {
    // On an existing product the choice is closed regardless of the rights. The code button beside
    // the print unit is switched off too, since it would be another way to change the field.
    DBRGTipoClassificacao->SetReadOnly(true);
    Editavel(DBEdit3, false, ui::clMenu);
    BotaoCodigo("DBEdit3")->SetEnabled(false);
  }

  // Packing fields look dimmed for a product sold in boxes of more than one.
  if (permitido) {
    // Only a box quantity of exactly 1 counts as unit sale. With 12 in the field, the packing
    // fields take the colour of their parent and a pale font.
    const bool unitario = p.FieldByName("QUANTIDADE_CAIXA").AsInteger() == 1;
    for (ui::Control* c : std::initializer_list<ui::Control*>{edtVolume, DBEdit7, DBEdit16, edtPesoBruto, DBEdit4,
                                                              edtEspecieVolume, dbGrpICMS}) {
      // Only the looks change here; whether the field accepts typing is left to the lock and to
      // the rules around it.
      c->SetColor(unitario ? ui::clWindow : c->Parent()->Color());
      c->FontRef().Color = unitario ? ui::clBlack : ui::clBtnFace;
    }
    // The check boxes get their own loop because their normal background is the button colour and
    // not the window colour used for edits.
    for (ui::Control* c : std::initializer_list<ui::Control*>{chkRomaneioComposicao, chkSubstituicaoPisCofins}) {
      c->SetColor(unitario ? ui::clBtnFace : c->Parent()->Color());
      c->FontRef().Color = unitario ? ui::clBlack : ui::clBtnFace;
    }
    lblDescricaoGrupoICMS->FontRef().Color = unitario ? ui::clNavy : ui::clBtnFace;
  }

  // Loading a record is not a click on the box, so the retention fields have to be matched to the
  // stored value here.
  MostraCamposRetencao();

  // The employee's right to change tares.
  const core::Variant direito =
      ValorDaConsulta("SELECT NVL(PERMITE_ALTERAR_TARA_PRODUTO, 0) FROM KAVRO_RH.FUNCIONARIO WHERE USERNAME = :USUARIO",
                      {{"USUARIO", GetUsuarioBanco()}});
  // A user without an employee row gives an empty result, which counts as 0: no right to change
  // tares.
  V_PERMITE_ALTERAR_TARA_PRODUTO = direito.IsClear() ? 0 : direito.AsFloat();
  const bool tara = V_PERMITE_ALTERAR_TARA_PRODUTO != 0;
  // Without the tare right the fields are always closed. With it they are opened only when the
  // product may be edited at all; with the right but no permission the block is skipped and the
  // general lock remains.
  if (!tara || permitido) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{edtEmbalagemIndividual, edtEmbalagemColetiva, DBEdit7,
                                                              edtTaraCarretilha, edtTaraGancheira})
      c->SetReadOnly(!tara);
    chkUtilizaGancheira->SetReadOnly(!tara);
    BotaoCodigo("DBEdit7")->SetEnabled(tara);
  }

  if (Editando())
    SaiCampoCodigo("DBEdit16");
  else
    RegraTipoTributacao();

  // A generated barcode is not typed.
  const core::Variant ean = GetConfiguracao("VALIDAR_EAN_PRODUTO");
  // A missing setting counts as switched off. When it is on, the bar code field is closed for
  // everyone, whatever the rights.
  const bool validaEan = !ean.IsClear() && ean.AsInteger() == 1;
  if (validaEan) {
    DBEdit2->SetEnabled(false);
    DBEdit2->SetColor(ui::clMenu);
  } else if (permitido) {
    // The field may still be disabled from an earlier display with the setting on, so Enabled is
    // restored together with the read-only state.
    DBEdit2->SetEnabled(true);
    Editavel(DBEdit2, true, ui::clMenu);
  }

  if (Ganchos.PesoPadrao) Ganchos.PesoPadrao();

  // Once the product moved stock, how its stock is counted stays.
  const bool movimentou = !ValorDaConsulta(
                               "SELECT 1 FROM KAVRO_VEN.CONTA_CORRENTE_PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL "
                               "AND ROWNUM = 1",
                               {{"SEQUENCIAL", p.FieldByName("SEQUENCIAL_PRODUTO").Value()}})
                               .IsClear();
  // The query only asks whether a movement exists, and ROWNUM = 1 lets it stop at the first one. A
  // product without movements gets the choice back; if the general lock has disabled the group, it
  // stays disabled, because this sets only the read-only state.
  rgApuracaoQuantidadeExpedida->SetReadOnly(movimentou);

  const std::string caminho = core::Trim(p.FieldByName("CAMINHO_DOCUMENTO").AsString());
  // Shows the file name without its folder, for either kind of slash. In "docs/ficha.pdf" the
  // slash is at index 4 and the text from 5 on is "ficha.pdf". Without a slash the search returns
  // npos, and npos + 1 wraps to 0, so the whole text is shown.
  lblNomeDocumento->SetCaption(caminho.empty() ? "Nenhum" : caminho.substr(caminho.find_last_of("/\\") + 1));

  // Runs last, so its rules see the state left by all the steps above and have the final word.
  if (permitido && Ganchos.RegrasEdicao) Ganchos.RegrasEdicao();
}

// --- Approval lock and rights --------------------------------------------------------------

void TF_ProdutosDetalhe::HabilitaControles(ui::Control* container, bool habilita) {
  // Walks through all controls below the container, at any depth, and switches those a user can
  // type in or press. The container itself is not touched, only what it holds.
  for (int i = 0; i < container->ControlCount(); ++i) {
    ui::Control* c = container->Controls(i);
    if (c->ControlCount() > 0) HabilitaControles(c, habilita);
    // Edits become read-only instead of disabled, so their text can still be selected and copied.
    // This test has to come before the one for CustomEdit, which would disable them. The typeid
    // comparison matches exactly ui::Edit and not the classes derived from it.
    if (dynamic_cast<ui::DBEdit*>(c) != nullptr || typeid(*c) == typeid(ui::Edit)) {
      c->SetReadOnly(!habilita);
      c->SetColor(habilita ? ui::clWindow : ui::clBtnFace);
    } else if (dynamic_cast<ui::CustomEdit*>(c) != nullptr || dynamic_cast<ui::Button*>(c) != nullptr ||
               dynamic_cast<ui::SpeedButton*>(c) != nullptr || dynamic_cast<ui::GroupBox*>(c) != nullptr ||
               dynamic_cast<ui::RadioGroup*>(c) != nullptr || dynamic_cast<ui::CheckBox*>(c) != nullptr ||
               dynamic_cast<ui::RadioButton*>(c) != nullptr || dynamic_cast<ui::DBLookupComboBox*>(c) != nullptr) {
      // The other kinds of input are disabled altogether. Labels, grids and page controls match
      // none of the tests and are left alone, so the tabs can still be browsed under a lock.
      c->SetEnabled(habilita);
    }
  }
}

// Switches the whole window from two rights: habilita for the product areas and fiscal for the tax
// ones. The fiscal areas sit under tabFiscal, which the first list does not contain, so neither
// call undoes the other. A new area has to be added to one of the lists to be locked at all.
void TF_ProdutosDetalhe::HabilitaAreas(bool habilita, bool fiscal) {
  for (ui::Control* area : std::initializer_list<ui::Control*>{
           Panel5, TabInformacoesBasica, pnlFichaTecnicaGeral, tabTaras, tabPecasEmbalagem, tabPeso, tabEtiquetas,
           tabEstocagem, tabRendimento, tabInsumos, pnlBotoesIdiomas, pnlBotoesMicrobiologico, pnlBotoesQualidade,
           pnlBotoesTabelaNutricional, pnlBotoesFotoProduto, pnlBotoesFotoEmbalagemPrimaria,
           pnlBotoesFotoEmbalagemSecundaria, pnlBotoesEstoque, pnlBotoesConversaoUnidade, pnlBotoesCompra,
           pnlBotoesGtin, pnlBotoesSimilares, pnlBotoesSimilarPallet, gbDescricaoProduto, gbInformacoesAdicionais,
           gbDescricaoEmbalagemPrimaria, gbDescricaoEmbalagemSecundaria, pnlComercial, tabExpedicao, pnlComposicao,
           pnlComposicaoRastreabilidade, pnlCodigoBarraPrincipal, pnlRegistroRotulo})
    HabilitaControles(area, habilita);
  for (ui::Control* area : std::initializer_list<ui::Control*>{pnlFiscal, tabFaturamento, tabEFD, tabCombustivel,
                                                                pnlBotoesComposicaoCertificado})
    HabilitaControles(area, fiscal);
  // HabilitaControles does not handle grids, so their in-place editing is switched here.
  for (ui::GridView* g : {grdFotos, grdEmbalensFoto, cxGridEmbalagemSecundaria}) g->Editing = habilita;
  for (ui::DBGrid* g : {grdIdiomas, grdTabelaNutricional, grdPadraoMicrobiologico, grdCaracteristicasQualidade})
    g->Options.Editing = habilita;
  grdRegistroRotulo->SetEnabled(habilita);
  edtRegistroRotulo->SetEnabled(habilita);
  // Has to come after the loops above, which disable these buttons with their panels. Opening an
  // image stays possible for a user who may not edit.
  for (ui::SpeedButton* b : {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria, btnAbrirFotoEmbalagemSecundaria})
    b->SetEnabled(true);
}

// Asks for the approval state of the material and stores it in place of the one
// Q_BloqueioAfterOpen left. A pending request "P" locks both the product and the fiscal areas,
// whatever rights the user has; in any other state the rights decide.
void TF_ProdutosDetalhe::BloqueiaEdicaoAprovacao() {
  vSituacaoAprovacao = retornaSituacaoAprovacao(registro_.vUtilizaAprovacaoWorkflow,
                                                Produto().FieldByName("CODIGO_MATERIAL").AsInteger());
  if (vSituacaoAprovacao != "P")
    AplicaPermissoesProduto();
  else
    HabilitaAreas(false, false);
}

// The two rights are independent, so a user with only the fiscal one gets the tax pages open and
// the rest closed.
void TF_ProdutosDetalhe::AplicaPermissoesProduto() {
  HabilitaAreas(registro_.vPermissaoProdutoPD, registro_.vPermissaoProdutoFISCAL);
}

// --- Pages and histories ---------------------------------------------------------------------

void TF_ProdutosDetalhe::pgEstoqueChange(ui::Component*) {
  // Picks the query of the page on view and reloads only that one. The null test covers a page
  // without a query of its own.
  data::Query* q = nullptr;
  if (pgEstoque->ActivePage() == tabEstoque) q = Q_Enderecamento();
  if (pgEstoque->ActivePage() == tabConversaoUnidades) q = Q_Conversao_Unidade();
  if (pgEstoque->ActivePage() == tabCompra) q = Q_Fornecimento();
  if (q == nullptr) return;
  q->Close();
  q->ParamByName("CODIGO_MATERIAL").SetValue(Produto().FieldByName("CODIGO_MATERIAL").Value());
  q->Open();
}

// Loads the patterns or images of the page just opened. Because two pages share one query and
// three share the other, the type has to be bound again at each change; the remaining pages load
// nothing.
void TF_ProdutosDetalhe::pgFichaTecnicaChange(ui::Component*) {
  const ui::TabSheet* aba = pgFichaTecnica->ActivePage();
  const core::Variant sequencial = Produto().FieldByName("SEQUENCIAL_PRODUTO").Value();
  auto abre = [&](data::Query& q, const char* parametro, const char* tipo) {
    q.Close();
    q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(sequencial);
    q.ParamByName(parametro).SetAsString(tipo);
    q.Open();
  };
  if (aba == tabPadraoMicrobiologico) abre(*Q_PadraoProduto(), "TIPO_PADRAO", "M");
  if (aba == tabCaracteristicasQualidade) abre(*Q_PadraoProduto(), "TIPO_PADRAO", "Q");
  if (aba == tabCaracteristicasProduto) abre(*Q_ImagemFichaTecnica(), "TIPO_IMAGEM", "PR");
  if (aba == tabFichaEmbalagemPrimaria) abre(*Q_ImagemFichaTecnica(), "TIPO_IMAGEM", "EP");
  if (aba == tabFichaEmbalagemSecundaria) abre(*Q_ImagemFichaTecnica(), "TIPO_IMAGEM", "ES");
}

void TF_ProdutosDetalhe::pgMovimentacaoChange(ui::Component*) {
  // Reloads the GTIN patterns at every page change, since codes may have been added or removed on
  // the GTIN page in the meantime. RegraCombos runs after it so that it sees the fresh list.
  data::Query& q = *Q_PadraoCodBar();
  q.Close();
  q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Produto().FieldByName("SEQUENCIAL_PRODUTO").Value());
  q.Open();
  RegraCombos();
}

ui::PopupMenu* TF_ProdutosDetalhe::MenuDaGrade(ui::Control* grade,
                                               const std::vector<std::pair<const char*, ui::SpeedButton*>>& itens) {
  // Turns the pairs of text and button into menu entries without a shortcut key. Each entry keeps
  // its button, so menu and button stand for the same action.
  std::vector<TEntradaMenu> entradas;
  for (const auto& [texto, botao] : itens) entradas.push_back({texto, ui::scNone, botao});
  return MenuDeBotoes(this, grade, entradas);
}

// Runs the search in the change log after checking the period. Both dates are required and may be
// equal, which gives a single day. EAbort ends the step without a second message, as the reason
// has been shown.
void TF_ProdutosDetalhe::b_executaClick(ui::Component*) {
  if (dedtDataInicial->Empty() || dedtDataFinal->Empty()) {
    ui::MessageDlg("Informe uma data inicial e final.", ui::MsgType::Information, ui::mbOK);
    throw core::EAbort();
  }
  if (dedtDataInicial->Date() > dedtDataFinal->Date()) {
    ui::MessageDlg("A data inicial não pode ser maior que a data final.", ui::MsgType::Information, ui::mbOK);
    throw core::EAbort();
  }
  Q_Historico->Close();
  // The log is compared by CHAVE_TABELA, so the product key is bound as text here, unlike in the
  // other queries.
  Q_Historico->ParamByName("SEQUENCIAL_PRODUTO").SetAsString(Produto().FieldByName("SEQUENCIAL_PRODUTO").AsString());
  Q_Historico->ParamByName("DATA_INICIAL").SetAsDate(dedtDataInicial->Date());
  // The query cuts the time off the change date, so a change made at 18:00 on the final day is
  // still within the period.
  Q_Historico->ParamByName("DATA_FINAL").SetAsDate(dedtDataFinal->Date());
  Q_Historico->Open();
}

void TF_ProdutosDetalhe::Q_BloqueioAfterOpen(data::DataSet&) {
  // Starting from "A" means that without the workflow the product never counts as pending.
  vSituacaoAprovacao = "A";
  if (!registro_.vUtilizaAprovacaoWorkflow) {
    pnlSituacao->SetVisible(false);
    return;
  }
  pnlSituacao->SetVisible(true);
  const data::Query& p = Produto();
  const std::string situacao = p.FieldByName("SITUACAO_APROVACAO_HISTORICO").AsString();
  const bool bloqueado = p.FieldByName("ATIVO").AsString() == "B";
  // The state comes from the product row, not from the history rows just opened. A new product
  // always waits for approval. A blocked one (ATIVO "B") waits too unless its request was
  // rejected: "B" with an empty state gives "P", while "B" with "R" goes to the next branch.
  if (p.State() == data::dsInsert || situacao == "P" || (bloqueado && situacao != "R")) {
    pnlSituacao->SetCaption("Aguardando Aprovação");
    pnlSituacao->SetColor(ui::clYellow);
    pnlSituacao->FontRef().Color = ui::clBlack;
    vSituacaoAprovacao = "P";
  } else if (situacao == "R") {
    pnlSituacao->SetCaption("Reprovado");
    pnlSituacao->SetColor(ui::clRed);
    pnlSituacao->FontRef().Color = ui::clWhite;
    vSituacaoAprovacao = "R";
  } else {
    // Leaves vSituacaoAprovacao at the "A" set at the start.
    pnlSituacao->SetCaption("Aprovado");
    pnlSituacao->SetColor(ui::clGreen);
    pnlSituacao->FontRef().Color = ui::clWhite;
  }
}

// Besides the product row, a child grid edited in place may hold rows not yet
// written: the question covers them too, and each answer treats them as it
// treats the product.
void TF_ProdutosDetalhe::FormClose(ui::Component*, ui::CloseAction& action) {
  if (MainTable != nullptr && !NO_Update) {
    // Done before the changes are counted, because leaving a field can still change the row.
    if (Editando()) ExecutaOnExit();
    std::vector<data::Query*> filhos;
    // A child counts when it has posted rows waiting in the cache or a row still being edited.
    // Closed queries are skipped, since a page never opened cannot hold changes.
    for (data::Query* q : DadosComCache())
      if (q->Active() && (q->UpdatesPending() || RegistroAlterado(q))) filhos.push_back(q);
    const bool produto = MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable));
    if (produto || !filhos.empty()) {
      switch (ui::MessageDlg("Dados alterados. Deseja gravar o registro?", ui::MsgType::Confirmation,
                             ui::mbYesNoCancel)) {
        case ui::mrCancel:
          // Keeps the window open with the changes untouched.
          action = ui::caNone;
          break;
        case ui::mrYes: {
          // Saves product and children first; the check below reopens its queries from the
          // database and would not see rows that are still in the cache.
          GravaComFilhos(filhos);
          const double sequencial = Produto().FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
          // A failed save of a new product can leave the flag off, so it is switched on before the
          // check.
          ValidarTabelasFilhasProduto = true;
          validaTabelasFilhasProduto();
          atualizaNumeroRevisaoFichaTecnica(Produto(), sequencial);
          break;
        }
        // "No" discards everything: first the product, then each child, where a row being edited
        // is cancelled before the cached rows are dropped.
        default:
          Cancela();
          for (data::Query* q : filhos) {
            if (q->Editing()) q->Cancel();
            q->CancelUpdates();
          }
          break;
      }
    }
  }
  // "N" is neither "I" nor "U", so OnCommitProduto sends nothing until a later operation sets the
  // marks again.
  Tipo_Operacao = "N";
  EnviaWebHooks = "N";
}

// Writes the given children and the product in one transaction, so either all of them are stored
// or none. MainTable must be set, since the database is taken from it. An open transaction is
// joined and not started again.
void TF_ProdutosDetalhe::GravaComFilhos(const std::vector<data::Query*>& filhos) {
  data::Database& db = *MainTable->GetDatabase();
  if (!db.InTransaction()) db.StartTransaction();
  try {
    for (data::Query* q : filhos) q->ApplyUpdates();
    if (Editando())
      Grava();  // commits the children's rows with the product's
    else if (db.InTransaction())
      db.Commit();
  } catch (...) {
    // The test is needed because the failing step may already have ended the transaction itself.
    if (db.InTransaction()) db.Rollback();
    throw;
  }
  // The caches are cleared only after the commit. When something fails the method raises before
  // reaching this line, so the children keep their changes and the user can try again.
  for (data::Query* q : filhos) q->CommitUpdates();
}

void TF_ProdutosDetalhe::B_NovoClick(ui::Component*) {}

// Prints the technical sheet of the current product. The product is saved first because the report
// gets only its key, so edits still in the window would be missing.
void TF_ProdutosDetalhe::B_ImprimirFichaTecnicaClick(ui::Component*) {
  GravaProdutoAntesDoFilho();
  data::Query& p = Produto();
  const core::Variant sequencial = p.FieldByName("SEQUENCIAL_PRODUTO").Value();
  F_RFichaTecnica = ui::CreateForm<TF_RFichaTecnica>(this);
  // Frees the report form on every way out, also when a step below raises. It is a local type with
  // a destructor because the form lives in a global pointer and not in a local owner.
  struct Libera {
    ~Libera() { ui::Component::FreeGlobalInCleanup(F_RFichaTecnica); }
  } libera;
  F_RFichaTecnica->SetCaption("Impressão - " + p.FieldByName("CODIGO_PRODUTO").AsString() + " - " +
                              p.FieldByName("DESCRICAO_PRODUTO").AsString());
  F_RFichaTecnica->setSequencialProduto(sequencial);
  F_RFichaTecnica->habilitaPesquisaProduto(false);
  // Runs before the report is shown, so the revision number is up to date when it prints.
  atualizaNumeroRevisaoFichaTecnica(p, sequencial.AsFloat());
  F_RFichaTecnica->ShowModal();
}

// Saves the product from the button, after one check of its own: the output rule "CB" needs a bar
// code pattern, and an ID_PRODUTO_EAN of 0 means that none is chosen.
void TF_ProdutosDetalhe::B_GravaClick(ui::Component* sender) {
  data::Query& p = Produto();
  if (p.FieldByName("REGRA_SAIDA").AsString() == "CB" && p.FieldByName("ID_PRODUTO_EAN").AsInteger() == 0) {
    ui::MessageDlg("Quando é marcado a forma de expedição por código de barras nas Regras de Saída, é obrigatório "
                   "informar um padrão de código de barras.",
                   ui::MsgType::Warning, ui::mbOK);
    throw core::EAbort();
  }
  // An explicit save asks for at least one language and one GTIN. If the row is still an insert
  // afterwards, whether by an error or by a quiet return, the flag goes off again. Otherwise the
  // product could not be saved on the way to adding its first child, as the child needs a stored
  // product.
  ValidarTabelasFilhasProduto = true;
  try {
    TF_DetailGrid2::B_GravaClick(sender);
  } catch (...) {
    if (p.State() == data::dsInsert) ValidarTabelasFilhasProduto = false;
    throw;
  }
  if (p.State() == data::dsInsert) ValidarTabelasFilhasProduto = false;
}

void TF_ProdutosDetalhe::DBEdit1Enter(ui::Component*) {
  // Remembers the code before typing starts, for validaCodigoProduto to restore.
  v_codigo_produto_old = Produto().FieldByName("CODIGO_PRODUTO").AsFloat();
}

void TF_ProdutosDetalhe::DBEdit1Exit(ui::Component*) {
  data::Query& p = Produto();
  // Checks only a code that could have been changed: the field must accept focus, which it does
  // not when AlteraProduto has disabled it, and the row must be in edit. A code in use raises, so
  // no bar code is generated from it.
  if (DBEdit1->CanFocus() && (p.Editing()))
    validaCodigoProduto(p.FieldByName("CODIGO_PRODUTO").AsFloat(),
                        p.FieldByName("SEQUENCIAL_PRODUTO").AsFloat());
  GeraCodigoBarras();
}

void TF_ProdutosDetalhe::B_AdicionaDescricaoClick(ui::Component*) {
  // Repeats the button's own condition, so that a call coming from elsewhere, such as a menu
  // entry, respects the lock too.
  if (!B_AdicionaDescricao->Enabled()) return;
  // A new product has no language yet: its save must not ask for one.
  GravaProdutoSemValidarFilhos();
  F_Descricao->NovoRegistro(*Q_Descricao());
}

// --- What the list asks of the form ------------------------------------------------------

void TF_ProdutosDetalhe::IncluiProduto() {
  // The operation is marked before the row is created, so that steps triggered by the new row
  // already find "I". The code can be typed only here, for a new product.
  Tipo_Operacao = "I";
  DBEdit1->SetEnabled(true);
  NovoRegistro(Produto());
}

void TF_ProdutosDetalhe::AlteraProduto() {
  // Counterpart of IncluiProduto for an existing product: the code field is closed, so DBEdit1Exit
  // does not check the code again.
  Tipo_Operacao = "U";
  DBEdit1->SetEnabled(false);
  AlteraRegistro(Produto());
}

// Refuses a product code that is already taken. The sequence goes along so that the product itself
// can be told apart from others with the same code. With 100 stored on entry and a taken 250
// typed, the field goes back to 100, gets the focus and the step ends silently.
void TF_ProdutosDetalhe::validaCodigoProduto(double ACodigoProduto, double ASequencialProduto) {
  const std::string mensagem = CodigoProdutoEmUso(ACodigoProduto, ASequencialProduto);
  if (mensagem.empty()) return;
  ui::MessageDlg(mensagem, ui::MsgType::Error, ui::mbOK);
  Produto().FieldByName("CODIGO_PRODUTO").SetAsFloat(v_codigo_produto_old);
  FocaSePossivel(DBEdit1);
  throw core::EAbort();
}

// Demands at least one language and one GTIN for the product. Does nothing while
// ValidarTabelasFilhasProduto is off, which is how GravaProdutoSemValidarFilhos gets a new product
// stored.
void TF_ProdutosDetalhe::validaTabelasFilhasProduto() {
  if (!ValidarTabelasFilhasProduto) return;
  const core::Variant sequencial = Produto().FieldByName("SEQUENCIAL_PRODUTO").Value();
  // Both queries are read again, so the decision rests on the rows in the database and not on what
  // the grids happened to hold.
  for (data::Query* q : {Q_Descricao(), Q_EAN13()}) {
    q->Close();
    q->ParamByName("SEQUENCIAL_PRODUTO").SetValue(sequencial);
    q->Open();
  }
  // Shows the reason, goes to the page concerned and always ends by raising, so the checks after
  // it run only if it was not called.
  auto recusa = [&](const std::string& texto, ui::TabSheet* aba) {
    ui::App().MessageBox(texto, ".:: Advertência ::.", ui::MB_ICONWARNING);
    // Moving the focus is only a help to the user: it is tried on a visible window, and its
    // failure is swallowed so that the caller gets the EAbort and not a focus error.
    if (Visible()) {
      try {
        FocaControle(aba);
      } catch (const std::exception&) {
      }
    }
    // For a product not yet stored the check is switched off, so the next save can go through and
    // the missing rows can then be added.
    if (Produto().State() == data::dsInsert) ValidarTabelasFilhasProduto = false;
    throw core::EAbort();
  };
  // A hidden page lifts its requirement, since the user would have no way to fill it in. Languages
  // are checked first, so when both are missing only that message appears.
  if (TabIdiomas->TabVisible() && Q_Descricao()->IsEmpty())
    recusa("É obrigatório informar ao menos um Idioma para o Produto!", TabIdiomas);
  if (tabGtin->TabVisible() && Q_EAN13()->IsEmpty())
    recusa("É obrigatório informar ao menos registro GTIN", tabGtin);
}

// Checks the product row before it is saved, and corrects some derived fields on the way. Each
// refusal shows its message, moves to the field and raises EAbort, so the first problem found
// stops the save.
void TF_ProdutosDetalhe::ValidaCamposDoProduto() {
  if (V_ALTERANDO_ESTOQUE) return;
  data::Query& q = Produto();
  // Without the product right only the two fiscal fields can be demanded, and only from a user
  // with the fiscal right. All other checks, including those on the children, are skipped, as this
  // user could not correct what they find.
  if (!registro_.vPermissaoProdutoPD) {
    if (registro_.vPermissaoProdutoFISCAL)
      ValidaCamposObrigatorios(q, {"CODIGO_TIPO_EFD", "CODIGO_GRUPO_ICMS"}, this);
    return;
  }
  ValidaCamposObrigatorios(
      q,
      {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "CODIGO_UNIDADE_MEDIDA",
       "DESCRICAO_PRODUTO", "PESO_BRUTO", "PESO_LIQUIDO", "CODIGO_LINHA", "ESPECIE_VOLUME",
       "ID_TIPO_CONSERVACAO", "DIAS_VALIDADE", "CODIGO_BARRA"},
      this);
  // Needed besides the required check, because a 0 is a filled field and would pass that one.
  if (q.FieldByName("DIAS_VALIDADE").AsFloat() <= 0) {
    ui::MessageDlg("O Campo Dias Validade deve ser maior que 0 (zero)!", ui::MsgType::Warning, ui::mbOK);
    FocaSePossivel(cxDBSpinEdit1);
    throw core::EAbort();
  }
  // Equal limits are accepted: 5 and 5 pass, a minimum of 10 with a maximum of 8 is refused.
  if (q.FieldByName("PESO_PECA_MAXIMO").AsFloat() < q.FieldByName("PESO_PECA_MINIMO").AsFloat()) {
    ui::MessageDlg("O Peso máximo da Classificação de Peso por Peça deverá ser maior que o Peso mínino!",
                   ui::MsgType::Information, ui::mbOK);
    FocaSePossivel(DBEdit17);
    throw core::EAbort();
  }
  // The chamber is optional, but a given one must lie in a warehouse where this material has a
  // stock place. The code typed by the user is turned into ID_CAMARA, so the two always name the
  // same chamber.
  if (!q.FieldByName("CODIGO_CAMARA").IsNull()) {
    const core::Variant camara = ValorDaConsulta(
        "SELECT C.ID_CAMARA FROM KAVRO_MAT.CAMARA C, KAVRO_MAT.ENDERECO_ALMOXARIFADO E "
        "WHERE C.CODIGO_CAMARA = :CAMARA AND E.ID_CAMARA = C.ID_CAMARA AND E.CODIGO_ALMOXARIFADO IN "
        "(SELECT S.CODIGO_ALMOXARIFADO FROM KAVRO_MAT.ESTOQUE S WHERE S.CODIGO_MATERIAL = :MATERIAL)",
        {{"CAMARA", q.FieldByName("CODIGO_CAMARA").Value()},
         {"MATERIAL", q.FieldByName("CODIGO_MATERIAL").Value()}});
    if (camara.IsClear()) {
      ui::MessageDlg("Câmara não localizada para o almoxarifado padrão!", ui::MsgType::Warning, ui::mbOK);
      // The fields derived from the code are emptied, so that no id or description of an earlier
      // chamber stays beside a code that was not found.
      q.FieldByName("ID_CAMARA").Clear();
      q.FieldByName("DESCRICAO_CAMARA").Clear();
      FocaSePossivel(edtCamara);
      throw core::EAbort();
    }
    q.FieldByName("ID_CAMARA").SetValue(camara);
  }
  if (!q.FieldByName("ID_CATEGORIA_SIF").IsNull() &&
      ValorDaConsulta("SELECT DESCRICAO FROM KAVRO_VEN.V_CATEGORIA_SIF WHERE ID_CATEGORIA_SIF = :ID",
                      {{"ID", q.FieldByName("ID_CATEGORIA_SIF").Value()}})
          .IsClear()) {
    // The save goes on: the category only loses its description.
    q.FieldByName("DESCRICAO_CATEGORIA_SIF").Clear();
    ui::MessageDlg("Atenção! Categoria SIF não localizada. Por favor verifique.", ui::MsgType::Error,
                   ui::mbOK);
    FocaSePossivel(edtCategoriaSIF);
  }
  const std::string produto = q.FieldByName("CODIGO_PRODUTO").AsString();
  const std::string material = q.FieldByName("CODIGO_MATERIAL").AsString();
  // The label shows the material code only when it differs: product 500 with material 321 gives
  // "Código Material (Interno): 321", while equal codes leave it empty.
  if (produto != material)
    q.FieldByName("DESCRICAO_CODIGO_MATERIAL").SetAsString("Código Material (Interno): " + material);
  else
    q.FieldByName("DESCRICAO_CODIGO_MATERIAL").Clear();
  // A bar code may belong to one product code only. The trimmed text just decides whether there is
  // anything to check; the query compares the field as it stands. The current product is left out
  // by its code.
  const std::string barra = core::Trim(q.FieldByName("CODIGO_BARRA").AsString());
  if (!barra.empty() && !ValorDaConsulta("SELECT CODIGO_PRODUTO FROM KAVRO_VEN.PRODUTO WHERE CODIGO_BARRA = "
                                         ":BARRA AND CODIGO_PRODUTO <> :CODIGO",
                                         {{"BARRA", q.FieldByName("CODIGO_BARRA").Value()},
                                          {"CODIGO", q.FieldByName("CODIGO_PRODUTO").Value()}})
                             .IsClear()) {
    ui::MessageDlg(
        "ATENÇÃO: O Código de Barras informado já foi cadastrado e não pode ser duplicado! Por favor "
        "Verifique ",
        ui::MsgType::Warning, ui::mbOK);
    FocaSePossivel(DBEdit2);
    throw core::EAbort();
  }
  // The re-read of the stored state is a courtesy: a failure leaves the row as it is.
  try {
    // Material, block state and its description are taken from the database, because they may have
    // changed since the row was loaded and the save would otherwise write the old state back. A
    // new product has no stored row yet and keeps its own values.
    data::Query v("Data_Base");
    v.SQL().SetText(
        "SELECT CODIGO_MATERIAL, ATIVO, DECODE(ATIVO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO "
        "FROM KAVRO_VEN.V_PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL");
    v.ParamByName("SEQUENCIAL").SetValue(q.FieldByName("SEQUENCIAL_PRODUTO").Value());
    v.Open();
    if (!v.IsEmpty()) {
      q.FieldByName("CODIGO_MATERIAL").SetValue(v.FieldByName("CODIGO_MATERIAL").Value());
      q.FieldByName("ATIVO").SetValue(v.FieldByName("ATIVO").Value());
      q.FieldByName("DESCRICAO_SITUACAO").SetValue(v.FieldByName("DESCRICAO_SITUACAO").Value());
    }
  } catch (const std::exception&) {
  }
  // Comes last, so the user first gets the product's own fields right and is then asked for the
  // languages and GTINs.
  validaTabelasFilhasProduto();
}

// Marks the product for the webhook when one of these columns changed; changes in other columns
// send nothing. A family changed from 10 to 12, for example, sets EnviaWebHooks to "S". The first
// difference is enough, and without one the marks stay as they were.
void TF_ProdutosDetalhe::MarcaWebHook(bool insercao) {
  for (const char* c : {"DESCRICAO_PRODUTO", "CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_ALMOXARIFADO",
                        "CODIGO_UNIDADE_MEDIDA"}) {
    const data::Field& f = Produto().FieldByName(c);
    // Values are compared as text, and the empty state separately, because an empty field can read
    // as the same text as a filled one.
    if (f.Value().AsString() != f.OldValue().AsString() || f.Value().IsClear() != f.OldValue().IsClear()) {
      Tipo_Operacao = insercao ? "I" : "U";
      EnviaWebHooks = "S";
      return;
    }
  }
}

// Both levels are needed: the outer page brings the technical sheet into view, the inner one its
// general page.
void TF_ProdutosDetalhe::MostraAbaGeral() {
  PageControl2->SetActivePage(TabFichaTecnica);
  pgFichaTecnica->SetActivePage(TabGeral);
}

// --- Commit callback ---------------------------------------------------------------------------

void OnCommitProduto(bool excluindo) {
  // Called at each commit and leaves early in most cases: for a deletion, without an open detail
  // form or without the integration. The form is tested before it is used because a commit can
  // come when none is open.
  TF_ProdutosDetalhe* d = F_ProdutosDetalhe;
  if (excluindo || d == nullptr || !ExisteIntegracaoApi("VostraleWebhooks", "Produtos")) return;
  // Two marks are required: the operation, insert or update, and the "S" that MarcaWebHook sets. A
  // commit without a relevant change therefore posts nothing.
  if ((d->Tipo_Operacao != "I" && d->Tipo_Operacao != "U") || d->EnviaWebHooks != "S") return;
  try {
    webhooks::EnviaProduto(d->Produto().FieldByName("SEQUENCIAL_PRODUTO").AsString(), d->Tipo_Operacao);
    // Cleared only after the post went through, so one change is sent once even when several
    // commits follow. After a failure the mark stays, and the next commit tries again.
    d->EnviaWebHooks = "N";
  } catch (const std::exception& e) {
    // Raises the failure again with a text that tells the user it came from the webhook and not
    // from the save itself.
    throw core::Exception(std::string("Erro ao comunicar com o WebHooks ") + e.what());
  }
}
