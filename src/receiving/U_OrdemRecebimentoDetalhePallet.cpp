/*
 * Runs a modal dialog that creates pallets for the programmed items of a receiving order and
 * prints their labels. The model the user picks drives a list query that suggests volumes and
 * pallets per item; marks and typed counts live in that query's cached rows. Generating walks the
 * marked rows, inserts and commits one pallet at a time, then fills the layout's label template
 * with the pallet's data and sends it to the chosen printer. Both the current model row and the
 * current list row are shared state: the list must be reopened after the model moves, and pallet
 * data is read from wherever the two queries stand. The header comes from the open detail form,
 * whose own handlers for opening this dialog close the code.
 */
#include "receiving/U_OrdemRecebimentoDetalhePallet.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/print/Printers.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_KAVRO_Recebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheComponentes.h"
#include "services/ConsultaArmazenada.h"
#include "services/U_KAVRO.h"

// Set by btnGerarPalletsClick for the time the dialog is shown; the form's destructor puts it back
// to null.
TF_OrdemRecebimentoDetalhePallet* F_OrdemRecebimentoDetalhePallet = nullptr;

namespace {

//! The header: the list's MainTable, as the open detail form has it.
data::Query& Cabecalho() { return *F_OrdemRecebimentoDetalhe->Lista().cabecalho; }

// The order by id matters: when the order names no model of its own, FormShow takes the first row
// as the default.
const char* const kSqlModelo =
    "SELECT ID_MODELO_PALLET, DESCRICAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, INFORMAR_CLIENTE,\n"
    "       INFORMAR_ORDEM_VENDA, INFORMAR_TARA_PALLET, INFORMAR_TARA_RACK, INFORMAR_TARA_STRETCH,\n"
    "       INFORMAR_TARA_CANTONEIRA, DESMONTAR_PALLET, ID_LAYOUT_PALLET, ID_LAYOUT_CAIXA, QUANTIDADE_PADRAO,\n"
    "       QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA, PERMITE_ALTERAR_CLIENTE, PERMITE_ALTERAR_TARA_PALLET,\n"
    "       PERMITE_ALTERAR_TARA_RACK, PERMITE_ALTERAR_STRETCH, PERMITE_ALTERAR_TARA_CANTONEI,\n"
    "       PERMITE_ALTERAR_ORDEM_VENDA, CODIGO_CLIENTE, TARA_PALLET, TARA_RACK, TARA_STRETCH, TARA_CANTONEIRA\n"
    "  FROM KAVRO_PCP.MODELO_PALLET\n"
    " WHERE TIPO = 'P'\n"
    " ORDER BY ID_MODELO_PALLET";

// One row per programmed item, with the quantity of the NF-e's item of the
// same material. Adding 0.499 before rounding counts any fraction of 0.001 or
// more as a whole volume or pallet. A divisor of 0 (a KG product without net
// weight, a model without standard quantity) leaves the figure empty instead
// of failing the list.
const char* const kSqlProdutosPallet =
    "SELECT X.*,\n"
    "       ROUND(X.VOLUMES_CALCULADOS / NULLIF(X.QUANTIDADE_PADRAO, 0) + 0.499) PALLETS_SUGERIDOS,\n"
    "       ROUND(X.VOLUMES_CALCULADOS / NULLIF(X.QUANTIDADE_PADRAO, 0) + 0.499) QUANTIDADE_IMPRESSAO\n"
    "  FROM (SELECT 0 GERAR, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.SEQUENCIAL_PRODUTO,\n"
    "               P.PESO_LIQUIDO, IP.CODIGO_ALMOXARIFADO, NF.QUANTIDADE, NF.CODIGO_UNIDADE_MEDIDA,\n"
    "               M.QUANTIDADE_PADRAO,\n"
    "               DECODE(NF.CODIGO_UNIDADE_MEDIDA, 'KG',\n"
    "                      ROUND(NF.QUANTIDADE / NULLIF(P.PESO_LIQUIDO, 0) + 0.499), NF.QUANTIDADE) VOLUMES_CALCULADOS\n"
    "          FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP\n"
    "         INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "          LEFT JOIN (SELECT IE.CODIGO_MATERIAL, IE.QUANTIDADE_UND QUANTIDADE,\n"
    "                            IE.UNIDADE_ENTRADA CODIGO_UNIDADE_MEDIDA\n"
    "                       FROM KAVRO_MAT.NOTA_ENTRADA N\n"
    "                      INNER JOIN KAVRO_MAT.ITEM_ENTRADA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
    "                      WHERE N.CHAVE_ACESSO_NFE = :chave_acesso) NF ON NF.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
    "          LEFT JOIN KAVRO_PCP.MODELO_PALLET M ON M.ID_MODELO_PALLET = :id_modelo_pallet\n"
    "         WHERE IP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto) X\n"
    " ORDER BY X.CODIGO_PRODUTO";

// The 300 dpi template is used when the standard one is null. A layout not flagged NOVO_LAYOUT = 1
// gives no row, and ImprimeEtiquetaPallet then prints nothing.
const char* const kSqlLayoutExp =
    "SELECT SQL, NVL(LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI) LAYOUT_ETIQUETA, ID_IDIOMA\n"
    "  FROM KAVRO_VEN.LAYOUT_EXP\n"
    " WHERE ID_LAYOUT_EXP = :id_layout_exp AND NOVO_LAYOUT = 1";

// The pallet and its commit in one block: the commit also ends whatever the
// session had open.
const char* const kSqlGeraPallet =
    " BEGIN "
    "/*PRG# 7637*/ INSERT INTO KAVRO_PCP.PALLET (ID_PALLET, SEQUENCIAL_PRODUTO, DATA_ABERTURA, USUARIO_ABERTURA,"
    " SITUACAO, CODIGO_CLIENTE, ID_CAMARA, DESMONTAR_AUTOMATICO, ID_DESTINO_ABATE, TIPO, TARA_PALLET, TARA_RACK,"
    " TARA_STRECH, TARA_CANTONEIRA, ORIGEM, NOME_TERMINAL, QUANTIDADE_MINIMA, QUANTIDADE_MAXIMA, QUANTIDADE_PADRAO,"
    " ID_LAYOUT_EXP_PALLET, ID_LAYOUT_EXP_CAIXA, CODIGO_ALMOXARIFADO)"
    " VALUES (:id_pallet, :sequencial_produto, SYSDATE, TRIM(USER), 'I', :codigo_cliente, NULL,"
    " :desmontar_automatico, NULL, 'N', :tara_pallet, :tara_rack, :tara_strech, :tara_cantoneira, 'E',"
    " :nome_terminal, :quantidade_minima, :quantidade_maxima, :quantidade_padrao, :id_layout_exp_pallet,"
    " :id_layout_exp_caixa, :codigo_almoxarifado);"
    " commit;"
    " end;";

//! The characters that start a label command: a value holding one would print commands.
constexpr const char* kComandosEtiqueta = "^~";

//! A number that stands for "none" when it is 0.
core::Variant NuloSeZero(double valor) { return valor == 0 ? core::Variant::Null() : core::Variant(valor); }

//! Stops the generation with its message (the error icon); the caller restores the grid.
struct Parada {
  // Shown to the user exactly as written, whereas the text of a std::exception gets "Erro " in
  // front.
  std::string texto;
};

}  // namespace

// The queries come before the components, because the combo and the grid are bound to data sources
// that CriaConsultas makes.
TF_OrdemRecebimentoDetalhePallet::TF_OrdemRecebimentoDetalhePallet(ui::Component* owner) : TF_Single_Form5(owner) {
  SetName("F_OrdemRecebimentoDetalhePallet");
  SetCaption("Detalhe Ordem Recebimento - Gerar Pallets");
  CriaConsultas();
  CriaComponentes();
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

// The components are destroyed in the body, while the queries their data sources point to still
// exist; members are released after it. The global is cleared just when it points to this
// instance, so another instance's pointer survives.
TF_OrdemRecebimentoDetalhePallet::~TF_OrdemRecebimentoDetalhePallet() {
  if (F_OrdemRecebimentoDetalhePallet == this) F_OrdemRecebimentoDetalhePallet = nullptr;
  DestroyComponents();
}

void TF_OrdemRecebimentoDetalhePallet::CriaConsultas() {
  Q_Modelo = cadastro::Consulta("Q_Modelo", kSqlModelo);
  dsModelo = ui::New<ui::DataSourceComponent>(this, "dsModelo", Q_Modelo.get());
  Q_ProdutosPallet = cadastro::Consulta("Q_ProdutosPallet", kSqlProdutosPallet);
  // The marks and counts are the dialog's own: cached, and nothing writes them.
  Upd_ProdutosPallet = std::make_unique<data::UpdateSQL>();
  Upd_ProdutosPallet->Name = "Upd_ProdutosPallet";
  Q_ProdutosPallet->SetCachedUpdates(true);
  Q_ProdutosPallet->SetUpdateObject(Upd_ProdutosPallet.get());
  // Runs again at each reopening of the list, so the display formats are put back whenever the
  // model changes.
  Q_ProdutosPallet->AfterOpen = [this](data::DataSet& d) { Q_ProdutosPalletAfterOpen(d); };
  dsProdutosPallet = ui::New<ui::DataSourceComponent>(this, "dsProdutosPallet", Q_ProdutosPallet.get());
  Q_LayoutExp = cadastro::Consulta("Q_LayoutExp", kSqlLayoutExp);
  // Created without a statement: ImprimeEtiquetaPallet gives it the SQL stored with the layout
  // before each label.
  Q_EtiquetaZPL = cadastro::Consulta("Q_EtiquetaZPL");
}

void TF_OrdemRecebimentoDetalhePallet::CriaComponentes() {
  btnGerar = detalhe::Botao(this, "btnGerar", ToolBar1, "&Gerar");
  btnGerar->SetHint("Gerar Pallets");
  btnGerar->OnClick = [this](ui::Component* s) { btnGerarClick(s); };

  auto* topo = detalhe::Cria<ui::Panel>(this, "pnlTopo", this);
  topo->SetAlign(ui::Align::Top);
  cmbImpressora = detalhe::Cria<ui::ComboBox>(this, "cmbImpressora", topo);
  cmbImpressora->Style = ui::ComboBoxStyle::csDropDownList;
  detalhe::Rotulo(this, "lblImpressora", "Impressora", cmbImpressora);
  cmbModeloPallet = detalhe::Cria<ui::DBLookupComboBox>(this, "cmbModeloPallet", topo);
  cmbModeloPallet->ListSource = dsModelo;
  cmbModeloPallet->KeyField = "ID_MODELO_PALLET";
  cmbModeloPallet->ListField = "DESCRICAO";
  // Both closing the drop-down and leaving the combo lead to ModeloEscolhido, so a model chosen
  // without opening the list is followed too.
  cmbModeloPallet->OnCloseUp = [this](ui::Component* s) { cmbModeloPalletCloseUp(s); };
  cmbModeloPallet->OnExit = [this](ui::Component* s) { cmbModeloPalletExit(s); };
  detalhe::Rotulo(this, "lblModeloPallet", "Modelo Pallet", cmbModeloPallet);

  grdProdutosPallet = detalhe::Cria<ui::GridView>(this, "grdProdutosPallet", this);
  grdProdutosPallet->SetAlign(ui::Align::Client);
  grdProdutosPallet->SetDataSource(dsProdutosPallet);
  // The order of this list is relied on below: the first column must stay the GERAR mark and the
  // last one the count to generate, as they are picked with front() and back().
  const std::vector<ui::GridColumn*> colunas = cadastro::CriaColunas(
      *grdProdutosPallet,
      {{.nome = "grdProdutosPalletGerar", .legenda = "Gerar", .campo = "GERAR", .largura = 40},
       {.nome = "grdProdutosPalletProduto", .legenda = "Produto", .campo = "CODIGO_PRODUTO", .editavel = false},
       {.nome = "grdProdutosPalletNome", .legenda = "Nome", .campo = "DESCRICAO_PRODUTO", .largura = 250,
        .editavel = false},
       {.nome = "grdProdutosPalletQuantidade", .legenda = "Quantidade Nota", .campo = "QUANTIDADE", .largura = 100,
        .editavel = false},
       {.nome = "grdProdutosPalletUnidade", .legenda = "Und", .campo = "CODIGO_UNIDADE_MEDIDA", .largura = 40,
        .editavel = false},
       {.nome = "grdProdutosPalletVolumes", .legenda = "Volumes Calculados", .campo = "VOLUMES_CALCULADOS",
        .largura = 100, .editavel = false},
       {.nome = "grdProdutosPalletSugeridos", .legenda = "Pallets Sugeridos", .campo = "PALLETS_SUGERIDOS",
        .largura = 100, .editavel = false},
       {.nome = "grdProdutosPalletImpressao", .legenda = "Gerar Pallets", .campo = "QUANTIDADE_IMPRESSAO",
        .largura = 100}});
  ui::GridColumn* gerar = colunas.front();
  gerar->Kind = ui::ColumnKind::CheckBox;
  // These values match the 0 that the query gives GERAR, the marks MarcaProdutosPallet writes and
  // the test for 1 in GeraPalletsMarcados; change them together.
  gerar->ValueChecked = core::Variant(1);
  gerar->ValueUnchecked = core::Variant(0);
  gerar->ImmediatePost = true;
  // The count to generate is the one cell a person types in: highlighted.
  ui::GridColumn* impressao = colunas.back();
  impressao->HasStyle = true;
  impressao->Style = grdProdutosPallet->ContentStyle;
  impressao->Style.Color = ui::clInfoBk;

  auto* rodape = detalhe::Cria<ui::Panel>(this, "pnlRodape", this);
  rodape->SetAlign(ui::Align::Bottom);
  b_SelecionarTodos = detalhe::BotaoTexto(this, "b_SelecionarTodos", rodape, "Selecionar Todos");
  b_SelecionarTodos->OnClick = [this](ui::Component* s) { b_SelecionarTodosClick(s); };
  b_DesmarcarTodos = detalhe::BotaoTexto(this, "b_DesmarcarTodos", rodape, "Desmarcar Todos");
  b_DesmarcarTodos->OnClick = [this](ui::Component* s) { b_DesmarcarTodosClick(s); };
}

// --- Show, model and list ----------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhePallet::FormShow(ui::Component* sender) {
  TF_Single_Form5::FormShow(sender);
  cmbImpressora->Items().Clear();
  for (const std::string& nome : print::PrinterList()) cmbImpressora->Items().Add(nome);
  // Starts on the current printer; the text chosen here is what the generation later passes to
  // EnviaImpressora.
  cmbImpressora->SetItemIndex(cmbImpressora->Items().IndexOf(print::CurrentPrinter()));
  Q_Modelo->Close();
  Q_Modelo->Open();
  const data::Query& c = Cabecalho();
  // An order marked for palletizing starts on its own model. Otherwise the query stays on its
  // first row, the lowest model id.
  if (c.FieldByName("PALETIZAR").AsInteger() == 1)
    Q_Modelo->Locate("ID_MODELO_PALLET", c.FieldByName("ID_MODELO_PALLET").Value());
  // Must follow the Locate: the combo takes its key from the row the model query stands on, and
  // the list opened next takes the same row.
  cmbModeloPallet->SetKeyValue(Q_Modelo->FieldByName("ID_MODELO_PALLET").Value());
  AbreProdutosPallet();
}

void TF_OrdemRecebimentoDetalhePallet::ModeloEscolhido() {
  // The combo holds just a key, while the list and the pallet data read the model query's current
  // row, so that row is moved first. With a cleared combo the query stays on the model it had.
  // Reopening the list brings each row back unmarked, with the suggested count in place of a typed
  // one.
  const core::Variant modelo = cmbModeloPallet->KeyValue();
  if (!modelo.IsClear()) Q_Modelo->Locate("ID_MODELO_PALLET", modelo);
  AbreProdutosPallet();
}

void TF_OrdemRecebimentoDetalhePallet::cmbModeloPalletCloseUp(ui::Component*) { ModeloEscolhido(); }

void TF_OrdemRecebimentoDetalhePallet::cmbModeloPalletExit(ui::Component*) { ModeloEscolhido(); }

// Reruns the list for the current model, NF-e key and order. Example: 1050 KG of a product of 20
// net gives 52.5 + 0.499 = 52.999, rounded to 53 volumes; with a standard quantity of 40, 53 / 40
// + 0.499 = 1.824, rounded to 2 pallets. An exact 80 / 40 + 0.499 = 2.499 stays at 2.
void TF_OrdemRecebimentoDetalhePallet::AbreProdutosPallet() {
  data::Query& q = *Q_ProdutosPallet;
  q.Close();
  q.ParamByName("id_modelo_pallet").SetValue(Q_Modelo->FieldByName("ID_MODELO_PALLET").Value());
  // The note and the model are left joined, so an order whose key matches no note still lists its
  // items, with the quantity, volumes and pallets empty.
  q.ParamByName("chave_acesso").SetValue(Cabecalho().FieldByName("CHAVE_ACESSO_NFE").Value());
  q.ParamByName("id_recepcao_produto").SetValue(Cabecalho().FieldByName("ID_RECEPCAO_PRODUTO").Value());
  q.Open();
}

// Changes how the figures look, not their values: three decimals for the note's quantity, whole
// numbers for volumes and pallets.
void TF_OrdemRecebimentoDetalhePallet::Q_ProdutosPalletAfterOpen(data::DataSet& d) {
  d.FieldByName("QUANTIDADE").SetDisplayFormat("###,###,##0.000");
  for (const char* campo : {"PALLETS_SUGERIDOS", "QUANTIDADE_IMPRESSAO", "VOLUMES_CALCULADOS"})
    d.FieldByName(campo).SetDisplayFormat("###,###,##0");
}

// Every listed row is marked or cleared, two items of one product included.
void TF_OrdemRecebimentoDetalhePallet::MarcaProdutosPallet(int marca) {
  data::Query& q = *Q_ProdutosPallet;
  if (!q.Active()) return;
  // An edit still open, such as a count just typed, is posted before the loop moves off its row.
  if (q.Editing()) q.Post();
  q.DisableControls();
  // Turns the controls back on by destructor, so a failing Post in the loop cannot leave the grid
  // frozen.
  struct Reativa {
    data::Query& q;
    ~Reativa() { q.EnableControls(); }
  } reativa{q};
  for (q.First(); !q.Eof(); q.Next()) {
    q.Edit();
    q.FieldByName("GERAR").SetAsInteger(marca);
    // Goes to the query's cache, not to a table: GERAR is a constant of the SELECT. The count to
    // generate is left as it was.
    q.Post();
  }
  q.First();
}

void TF_OrdemRecebimentoDetalhePallet::b_SelecionarTodosClick(ui::Component*) { MarcaProdutosPallet(1); }

void TF_OrdemRecebimentoDetalhePallet::b_DesmarcarTodosClick(ui::Component*) { MarcaProdutosPallet(0); }

// --- Generation --------------------------------------------------------------------------------------------

TDadosPallet TF_OrdemRecebimentoDetalhePallet::DadosDoPallet(const std::string& nomeTerminal) const {
  // Reads the rows both queries stand on: product and warehouse from the list, everything else
  // from the model. The caller must have the list on the item being generated.
  const data::Query& m = *Q_Modelo;
  const data::Query& p = *Q_ProdutosPallet;
  auto modelo = [&m](const char* campo) { return m.FieldByName(campo).AsFloat(); };
  return {.desmontarPallet = static_cast<int>(m.FieldByName("DESMONTAR_PALLET").AsInteger()),
          .nomeTerminal = nomeTerminal,
          .codigoAlmoxarifado = p.FieldByName("CODIGO_ALMOXARIFADO").AsFloat(),
          .idLayoutCaixa = modelo("ID_LAYOUT_CAIXA"),
          .idLayoutPallet = modelo("ID_LAYOUT_PALLET"),
          .quantidadePadrao = modelo("QUANTIDADE_PADRAO"),
          .quantidadeMaxima = modelo("QUANTIDADE_MAXIMA"),
          .quantidadeMinima = modelo("QUANTIDADE_MINIMA"),
          .taraCantoneira = modelo("TARA_CANTONEIRA"),
          .taraStretch = modelo("TARA_STRETCH"),
          .taraRack = modelo("TARA_RACK"),
          .taraPallet = modelo("TARA_PALLET"),
          .idDestinoAbate = 0,
          .codigoCliente = modelo("CODIGO_CLIENTE"),
          .sequencialProduto = p.FieldByName("SEQUENCIAL_PRODUTO").AsFloat()};
}

int TF_OrdemRecebimentoDetalhePallet::GeraPalletsMarcados() {
  const std::string nomeTerminal = NomeEstacao();
  data::Query& lista = *Q_ProdutosPallet;
  // Posts a mark or count still being edited, so that the loop below sees it.
  if (lista.Editing()) lista.Post();
  lista.First();
  // Checked before the loop, so a model without a pallet layout stops the run with no pallet
  // stored.
  const double layout = Q_Modelo->FieldByName("ID_LAYOUT_PALLET").AsFloat();
  if (layout == 0)
    throw Parada{"Atenção! Layout Etiqueta não informado para o Modelo de Pallet selecionado, verifique o cadastro!"};
  const std::string impressora = cmbImpressora->Text();
  int gerados = 0;
  for (; !lista.Eof(); lista.Next()) {
    if (lista.FieldByName("GERAR").AsInteger() != 1) continue;
    // The count as it stands in the row, typed or suggested. Zero or less generates nothing for
    // the row, even when it is marked. Two marked rows with 2 and 3 give five pallets, each with
    // its own id and its own print call.
    const long long quantidade = lista.FieldByName("QUANTIDADE_IMPRESSAO").AsInteger();
    for (long long i = 0; i < quantidade; ++i) {
      // The insert commits inside GeraPallet, before the label is tried. If the label then fails,
      // this pallet and those before it stay stored and the rest of the run is dropped.
      const double idPallet = GeraPallet(DadosDoPallet(nomeTerminal));
      ++gerados;
      ImprimeEtiquetaPallet(core::FloatToStr(idPallet), core::FloatToStr(layout), impressora);
    }
  }
  // Reached with zero both when no row is marked and when the marked rows have no positive count.
  if (gerados == 0) throw Parada{"Atenção! Selecione um produto e informe a quantidade de Pallet para impressão!"};
  return gerados;
}

void TF_OrdemRecebimentoDetalhePallet::btnGerarClick(ui::Component*) {
  if (ui::MessageDlg("Deseja gerar os pallets para os produtos selecionados?", ui::MsgType::Confirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  // Repainting is held until the function returns. The guard releases it on each way out, and the
  // message boxes below are shown before that happens.
  grdProdutosPallet->BeginUpdate();
  struct Repinta {
    ui::GridView* grade;
    ~Repinta() { grade->EndUpdate(); }
  } repinta{grdProdutosPallet};
  try {
    // Parada does not derive from std::exception, so it needs its own handler; without it the stop
    // would escape this click.
    GeraPalletsMarcados();
  } catch (const Parada& p) {
    ui::MessageDlg(p.texto, ui::MsgType::Error, ui::mbOK);
    return;
  } catch (const std::exception& e) {
    ui::MessageDlg("Erro " + std::string(e.what()), ui::MsgType::Error, ui::mbOK);
    return;
  }
  // Means at least one pallet was generated, since a run that makes none ends in Parada.
  ui::MessageDlg("Pallets gerado com Sucesso!", ui::MsgType::Information, ui::mbOK);
}

// Stores one pallet and returns its id, which the caller passes on to the label. Its block
// commits, so calls cannot be grouped in a transaction and rolled back together.
double TF_OrdemRecebimentoDetalhePallet::GeraPallet(const TDadosPallet& dados) {
  // Taken before the insert, because the same id is bound to the row and then used to find the
  // label's data.
  const double idPallet = GetSequencia("KAVRO_PCP.SQ_PALLET");
  auto q = cadastro::Consulta("", kSqlGeraPallet);
  auto p = [&q](const char* nome) -> data::Param& { return q->ParamByName(nome); };
  p("id_pallet").SetAsFloat(idPallet);
  p("sequencial_produto").SetAsFloat(dados.sequencialProduto);
  // Zero means no customer here and is stored as NULL, as with the two layout ids below. Tares and
  // quantities are stored as they come, zero included.
  p("codigo_cliente").SetValue(NuloSeZero(dados.codigoCliente));
  p("desmontar_automatico").SetAsInteger(dados.desmontarPallet);
  p("tara_pallet").SetAsFloat(dados.taraPallet);
  p("tara_rack").SetAsFloat(dados.taraRack);
  // The parameter keeps the column's spelling, without the second "t"; it must match the name in
  // kSqlGeraPallet.
  p("tara_strech").SetAsFloat(dados.taraStretch);
  p("tara_cantoneira").SetAsFloat(dados.taraCantoneira);
  p("nome_terminal").SetAsString(dados.nomeTerminal);
  p("quantidade_minima").SetAsFloat(dados.quantidadeMinima);
  p("quantidade_maxima").SetAsFloat(dados.quantidadeMaxima);
  p("quantidade_padrao").SetAsFloat(dados.quantidadePadrao);
  p("id_layout_exp_pallet").SetValue(NuloSeZero(dados.idLayoutPallet));
  p("id_layout_exp_caixa").SetValue(NuloSeZero(dados.idLayoutCaixa));
  p("codigo_almoxarifado").SetAsFloat(dados.codigoAlmoxarifado);
  q->ExecSQL();
  return p("id_pallet").AsFloat();
}

// --- Labels ------------------------------------------------------------------------------------------------

std::vector<std::string> TF_OrdemRecebimentoDetalhePallet::PreencheEtiquetas(const std::string& modelo,
                                                                             data::DataSet& linhas) {
  // Builds one label per row by replacing each <<NAME>> in the template with that row's value.
  // With LOTE = 12, "^FD<<LOTE>>^FS" becomes "^FD12^FS". No rows give no labels.
  std::vector<std::string> etiquetas;
  const int colunas = linhas.FieldCount();
  std::vector<std::string> nomes;
  // Placeholders are matched against the display labels of the columns, in capitals on both sides,
  // so case does not matter. The names are prepared once for all rows.
  for (int i = 0; i < colunas; ++i) nomes.push_back(core::AnsiUpperCase(linhas.Fields()[i].DisplayLabel()));
  for (linhas.First(); !linhas.Eof(); linhas.Next()) {
    std::string etiqueta;
    size_t i = 0;
    // Here i is the first template character not yet copied. Each pass moves it forward, so the
    // loop ends; a missing "<<" or ">>" also ends it, and the remainder is copied after the loop.
    while (i < modelo.size()) {
      const size_t abre = modelo.find("<<", i);
      if (abre == std::string::npos) break;
      const size_t fecha = modelo.find(">>", abre + 2);
      if (fecha == std::string::npos) break;
      const std::string nome = core::AnsiUpperCase(modelo.substr(abre + 2, fecha - abre - 2));
      int coluna = -1;
      // Stops at the first match, so the leftmost column wins when two share a label.
      for (int c = 0; c < colunas && coluna < 0; ++c)
        if (nomes[c] == nome) coluna = c;
      if (coluna < 0) {
        // Not a column: the "<<" stays as text and the search goes on after it.
        etiqueta.append(modelo, i, abre + 1 - i);
        // Advances by one character, not two, so a placeholder right after a stray "<" is still
        // found: in "<<<LOTE>>" the first try reads "<LOTE", one "<" is copied, and the next try
        // finds LOTE.
        i = abre + 1;
        continue;
      }
      const data::Field& campo = linhas.Fields()[coluna];
      const std::string valor = campo.AsString();
      // Looks at the value alone, because the template holds these characters as its own commands.
      // One bad value throws, so none of the pallet's labels is returned.
      if (valor.find_first_of(kComandosEtiqueta) != std::string::npos)
        throw core::Exception("O valor da coluna " + campo.FieldName() +
                              " contém \"^\" ou \"~\", que a impressora leria como comando; a etiqueta não foi "
                              "enviada.");
      etiqueta.append(modelo, i, abre - i);
      // The value is added to the output and not scanned again: a "<<" inside it stays plain text.
      etiqueta += valor;
      i = fecha + 2;
    }
    etiqueta.append(modelo, i, std::string::npos);
    etiquetas.push_back(std::move(etiqueta));
  }
  return etiquetas;
}

// Loads the layout, runs the SQL stored with it for this pallet, and sends a filled template for
// each row returned. It expects the pallet to be stored already.
void TF_OrdemRecebimentoDetalhePallet::ImprimeEtiquetaPallet(const std::string& idPallet, const std::string& idLayout,
                                                             const std::string& impressora) {
  data::Query& layout = *Q_LayoutExp;
  layout.Close();
  layout.ParamByName("id_layout_exp").SetAsString(idLayout);
  layout.Open();
  // Without a layout row there is no template: the pallet stays stored, no label is sent and the
  // caller goes on to the next one.
  if (layout.IsEmpty()) return;
  data::Query& zpl = *Q_EtiquetaZPL;
  zpl.Close();
  zpl.SQL().SetText(ConsultaUnicaArmazenada(layout.FieldByName("SQL").AsString()));
  // The id is bound by position, so the stored query must have a parameter; without one its result
  // could not depend on the pallet.
  if (zpl.ParamCount() == 0)
    throw core::Exception("A consulta do layout de etiqueta não tem parâmetro para o pallet.");
  // The first parameter receives the pallet id, whatever its name. Further parameters are not
  // filled here.
  zpl.GetParams()[0].SetAsString(idPallet);
  zpl.Open();
  // Every label of the pallet is checked before the first one goes out.
  for (const std::string& etiqueta : PreencheEtiquetas(layout.FieldByName("LAYOUT_ETIQUETA").AsString(), zpl))
    EnviaImpressora(impressora, etiqueta);
}

// Open, send and close are three steps, each with its own message. A job
// whose sending failed is closed by giving it up: a label cut short never
// reaches the printer.
void TF_OrdemRecebimentoDetalhePallet::EnviaImpressora(const std::string& impressora, const std::string& texto) {
  print::SetCurrentPrinter(impressora);  // an exact name only; otherwise the current printer stays
  std::unique_ptr<print::JobWriter> trabalho;
  try {
    trabalho = print::StartJob(impressora, "Etiqueta Pallet");
  } catch (const std::exception&) {
    // The cause is replaced by a fixed text saying which step failed; btnGerarClick shows it after
    // "Erro ".
    throw core::Exception("Problemas ao abrir a porta da impressora !");
  }
  try {
    // The label goes out as one written line, its line break included.
    trabalho->WriteText(texto + "\r\n");
  } catch (const std::exception&) {
    // Drops the writer without calling Close, before the error is raised.
    trabalho.reset();
    throw core::Exception("Problemas ao enviar dados para a impressora !");
  }
  try {
    // Called explicitly rather than left to the destructor, so a failure at this last step reaches
    // the user with its own message.
    trabalho->Close();
  } catch (const std::exception&) {
    throw core::Exception("Problemas ao fechar a conexão com a impressora !");
  }
}

// --- The detail form's side --------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::btnGerarPalletsClick(ui::Component*) {
  // Comes before the dialog is created, because the dialog reads the header's fields and looks up
  // the items by the order's id.
  PreGravaCabecalho(true);
  F_OrdemRecebimentoDetalhePallet = ui::CreateForm<TF_OrdemRecebimentoDetalhePallet>(this);
  // Frees the form when the function ends, also when ShowModal throws.
  struct Libera {
    ~Libera() { ui::Component::FreeGlobalInCleanup(F_OrdemRecebimentoDetalhePallet); }
  } libera;
  F_OrdemRecebimentoDetalhePallet->ShowModal();
}

void TF_OrdemRecebimentoDetalhe::Q_TipoPalletAfterScroll(data::DataSet& dataSet) {
  // The model combo is shown for type "M" alone. The empty check comes first, so CODIGO is not
  // read when there is no row.
  cmbModeloPallet->SetVisible(!dataSet.IsEmpty() && dataSet.FieldByName("CODIGO").AsString() == "M");
}

// Connects the pallet controls of the detail form; until it runs, the button, the type list and
// its combo have none of these handlers.
void TF_OrdemRecebimentoDetalhe::LigaPallets() {
  btnGerarPallets->OnClick = [this](ui::Component* s) { btnGerarPalletsClick(s); };
  Q_TipoPallet->AfterScroll = [this](data::DataSet& d) { Q_TipoPalletAfterScroll(d); };
  // Choosing a type moves the type list to it, as the list follows its combo.
  cmbTipoPallet->OnCloseUp = [this](ui::Component*) {
    const core::Variant tipo = cmbTipoPallet->KeyValue();
    // Moving the type list fires Q_TipoPalletAfterScroll, which shows or hides the model combo for
    // the chosen type. A closed list or an empty choice changes nothing.
    if (Q_TipoPallet->Active() && !tipo.IsClear()) Q_TipoPallet->Locate("CODIGO", tipo);
  };
}
