/*
 * Builds the certificate form in code: its queries, data links, two character printers and input
 * controls, with their starting values. The three report queries share one SELECT and differ only
 * in row order, and relatorio_ starts out pointing at one of them. The report and SIF queries take
 * their orders from key 0 of KAVRO.CLAUSULA_IN, so those rows must be in place before either is
 * opened. AtribuiBanco moves all the queries to one database together. Queries belong to the
 * form's members and controls to its component tree, which is why the destructor unlinks the two
 * by hand.
 */
#include "hostforms/U_CertificadoInspecao.h"

#include "framework/Consulta.h"

// The constructor does not assign this pointer, so making a form leaves it as it was.
TF_CertificadoInspecao* F_CertificadoInspecao = nullptr;

namespace {

// The form's report statement: one row per product line of the issued
// invoices ('G' generated, 'I' printed) of the orders in key 0 of
// KAVRO.CLAUSULA_IN. CONSIGNATARIO and DESTINO fold into "DIVERSOS" when the
// orders have more than one; NOTAS is "lowest a highest" or one number.
// The production and validity line is null when the invoice has no emission
// date, so that no validity line of empty dates prints.
constexpr const char* kSelectRelatorio =
    "SELECT NVL(PROD.DESCRICAO_CERTIFICADO, PROD.DESCRICAO) DESCRICAO\n"
    "     , ITEM.PESO\n"
    "     , ITEM.QUANTIDADE\n"
    "     , PROD.ESPECIE_VOLUME NATUREZA_VOLUME\n"
    "     , DECODE(MIN(NOTA.NOTA_SAIDA) OVER (), MAX(NOTA.NOTA_SAIDA) OVER (), TO_CHAR(MIN(NOTA.NOTA_SAIDA) OVER ()),"
    " MIN(NOTA.NOTA_SAIDA) OVER () || ' a ' || MAX(NOTA.NOTA_SAIDA) OVER ()) NOTAS\n"
    "     , DECODE(MIN(CLI.RAZAO_SOCIAL) OVER (), MAX(CLI.RAZAO_SOCIAL) OVER (), CLI.RAZAO_SOCIAL, 'DIVERSOS')"
    " CONSIGNATARIO\n"
    "     , DECODE(MIN(CLI.CIDADE || ' - ' || CLI.UF) OVER (), MAX(CLI.CIDADE || ' - ' || CLI.UF) OVER (),"
    " CLI.CIDADE || ' - ' || CLI.UF, 'DIVERSOS') DESTINO\n"
    "     , EMP.RAZAO_SOCIAL REMETENTE\n"
    "     , EMP.RAZAO_SOCIAL EMBARCADOR\n"
    "     , EMP.CIDADE || ' - ' || EMP.UF PONTO_EMBARQUE\n"
    "     , NOTA.MARCA\n"
    "     , EMP.ESTABELECIMENTO_ORIGEM\n"
    "     , PROD.SIF\n"
    "     , EMP.SIF SIF_EMPRESA\n"
    "     , EMP.NOME_FANTASIA\n"
    "     , NVL(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(ROM.CODIGO_VEICULO), 'RODOVIARIO') || ' PLACA: ' || ROM.PLACA_VEICULO"
    " MEIO_TRANSPORTE\n"
    "     , ROM.PLACA_VEICULO\n"
    "     , ROM.PLACAS\n"
    "     , TO_CHAR(ROM.DATA_SAIDA, 'HH24:MI') HORA_LACRE\n"
    "     , ROM.NUMERO_LACRE\n"
    "     , EMP.CIDADE || ' - ' || EMP.UF CIDADE\n"
    "     , NOTA.CODIGO_EMPRESA\n"
    "     , NOTA.DATA_EMISSAO\n"
    "     , PED.OBSERVACAO_CERTIFICADO\n"
    "     , PED.SEQUENCIAL_PEDIDO\n"
    "     , PROD.SEQUENCIAL_PRODUTO\n"
    "     , PROD.ESPECIE_VOLUME EMBALAGEM\n"
    "     , ITEM.QUANTIDADE NUMERO_VOLUMES\n"
    "     , NVL2(NOTA.DATA_EMISSAO, 'PRODUCAO: ' || TO_CHAR(NOTA.DATA_EMISSAO, 'DD/MM/YYYY') || ' VALIDADE: ' ||"
    " TO_CHAR(ADD_MONTHS(NOTA.DATA_EMISSAO, 12), 'DD/MM/YYYY'), NULL) producao_validade_produto\n"
    "  FROM KAVRO_MAT.NOTA_SAIDA NOTA\n"
    "     , KAVRO_VEN.ITEM_SAIDA_PRODUTO ITEM\n"
    "     , KAVRO_VEN.PRODUTO PROD\n"
    "     , KAVRO_VEN.PEDIDO PED\n"
    "     , KAVRO_FIN.CLIENTE CLI\n"
    "     , KAVRO_FIS.EMPRESA EMP\n"
    "     , KAVRO_VEN.ROMANEIO ROM\n"
    " WHERE ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA\n"
    "   AND PROD.SEQUENCIAL_PRODUTO = ITEM.SEQUENCIAL_PRODUTO\n"
    "   AND PED.SEQUENCIAL_PEDIDO = NOTA.SEQUENCIAL_PEDIDO\n"
    "   AND CLI.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE\n"
    "   AND EMP.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA\n"
    "   AND ROM.SEQUENCIAL_ROMANEIO(+) = NOTA.SEQUENCIAL_ROMANEIO\n"
    "   AND NOTA.SITUACAO IN ('G', 'I')\n"
    "   AND NOTA.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0)\n";

// The owner given here frees the component, so callers keep the plain pointer and must not delete
// it.
template <class T>
T* Componente(ui::Component* dono, const char* nome) {
  return ui::New<T>(dono, nome);
}

// The case rule goes in before the text, so a starting text meets a control that already has its
// rule.
ui::Edit* Edicao(ui::Component* dono, const char* nome, const std::string& texto = "",
                 ui::EditCharCase caixa = ui::EditCharCase::ecNormal) {
  auto* e = Componente<ui::Edit>(dono, nome);
  e->SetCharCase(caixa);
  e->SetText(texto);
  return e;
}

ui::CheckBox* Caixa(ui::Component* dono, const char* nome, const char* rotulo, bool marcada) {
  auto* c = Componente<ui::CheckBox>(dono, nome);
  c->SetCaption(rotulo);
  c->SetChecked(marcada);
  return c;
}

// Memo1 as the form description draws it: 450 pixels wide, in Courier New
// at the controls' 8 points. In the report layer's measure a pixel is 0.75
// point and Courier New at 8 points advances 5 points a character (0.6 of
// the em, in whole units), so the 337.5 points of the memo show 67
// characters a line.
constexpr int kLarguraMemo1 = 450;  // pixels
// Courier New's advance at this size is 8 x 0.6 = 4.8, taken as 5. kAvancoCourierNew is not
// computed from this constant, so a new size needs a new advance by hand.
constexpr int kPontosMemo1 = 8;
// The operands are floating point on purpose: 72 / 96 in integers would give 0.
constexpr double kPontosPorPixel = 72.0 / 96.0;
constexpr int kAvancoCourierNew = 5;  // points a character at kPontosMemo1
// 450 x 0.75 = 337.5 points, and 337.5 / 5 = 67.5; the cast drops the half. A 68th character would
// need 340 points, more than the memo has.
constexpr int kCaracteresMemo1 = static_cast<int>(kLarguraMemo1 * kPontosPorPixel / kAvancoCourierNew);
// Stops the build when a changed width or advance gives another count. The font size is not part
// of the formula, so changing it alone passes unnoticed here.
static_assert(kCaracteresMemo1 == 67);

}  // namespace

// Order matters: the queries are made first, because DS_Pedidos takes Q_Pedidos, and the grid and
// DBMemo1 then take DS_Pedidos.
TF_CertificadoInspecao::TF_CertificadoInspecao(ui::Component* owner) : ui::Form(owner) {
  SetName("F_CertificadoInspecao");
  SetCaption("Certificado de Inspeção");

  // The register kit's queries on "Data_Base", unnamed: a missing column
  // reads "Field 'X' not found", as the layouts report it.
  using cadastro::Consulta;
  // The shared text ends after its WHERE clause, so each query appends its own ORDER BY. This one
  // goes by invoice, then by product code within the invoice.
  Q_Relatorio =
      Consulta({}, std::string(kSelectRelatorio) + " ORDER BY NOTA.NOTA_SAIDA, PROD.CODIGO_PRODUTO");
  // DESCRICAO is the SELECT's alias, so rows sort by the certificate description, or the product's
  // own where that is null. Lines with the same description stand together across invoices.
  Q_RelatorioFrig = Consulta({}, std::string(kSelectRelatorio) + " ORDER BY DESCRICAO, NOTA.NOTA_SAIDA");
  // Keeps the lines of one order together even when several invoices were issued for it.
  Q_RelatorioQuibra =
      Consulta({}, std::string(kSelectRelatorio) + " ORDER BY PED.SEQUENCIAL_PEDIDO, PROD.CODIGO_PRODUTO");
  Q_Empresa = Consulta({},
                       "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL NOME_EMPRESA, CIDADE || ' - ' || UF CIDADE, SIF\n"
                       "  FROM KAVRO_FIS.EMPRESA\n"
                       " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_Pedidos = Consulta(
      {},
      "SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, NOME_CLIENTE, CIDADE_CLIENTE, OBSERVACAO_CERTIFICADO\n"
      "  FROM KAVRO_VEN.V_PEDIDO\n"
      " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
      " ORDER BY SEQUENCIAL_PEDIDO");
  // NVL turns a null setting into 0, but a company without a row in PARAMETROS still gives an
  // empty result, which the reader has to handle separately.
  Q_Verifica_Imprime_Dados = Consulta({},
                                      "SELECT NVL(IMPRIME_DADOS_CERTIFICADO, 0) IMPRIME_DADOS_CERTIFICADO, "
                                      "NVL(SOMA_FRETE_NOTA, 0) SOMA_FRETE_NOTA\n"
                                      "  FROM KAVRO_VEN.PARAMETROS\n"
                                      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // Goes from the orders to their items, the items' lots and the entry lots behind them. DISTINCT
  // leaves one row per SIF code however many lots carry it.
  Q_SIF = Consulta({},
                   "SELECT DISTINCT LE.CODIGO_SIF SIF\n"
                   "  FROM KAVRO_PCP.LOTE_ENTRADA LE\n"
                   "     , KAVRO_VEN.ITEM_PEDIDO_LOTE IPL\n"
                   "     , KAVRO_VEN.ITEM_PEDIDO IP\n"
                   " WHERE IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
                   "   AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
                   "   AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0)\n"
                   " ORDER BY 1");
  // A borrowed pointer to the default report: Q_Relatorio keeps ownership, so replacing that query
  // would leave relatorio_ dangling.
  relatorio_ = Q_Relatorio.get();

  DS_Pedidos = ui::New<ui::DataSourceComponent>(this, "DS_Pedidos", Q_Pedidos.get());
  DBGrid2 = Componente<ui::DBGrid>(this, "DBGrid2");
  DBGrid2->SetDataSource(DS_Pedidos);
  // Several orders can be marked at once, in line with the report statement, which takes a set of
  // orders.
  DBGrid2->Options.MultiSelect = true;

  RDprint1 = Componente<print::CharPrinter>(this, "RDprint1");
  RDprint1->Impressora = print::Epson;
  RDprint1->TamanhoQteLinhas = 44;
  RDprint1->TamanhoQteColunas = 136;
  RDprint1->FonteTamanhoPadrao = print::S17cpp;
  RDprint1->OpcoesPreview.Preview = true;
  // The lambda holds this, so it is valid only while the form lives. RDprint2 gets no such handler
  // here, so paginas_novas_ counts the pages of RDprint1 alone.
  RDprint1->OnNewPage = [this](print::CharPrinter& sender, int pagina) { RDprint1NewPage(sender, pagina); };
  RDprint2 = Componente<print::CharPrinter>(this, "RDprint2");
  RDprint2->Impressora = print::HP;
  RDprint2->TamanhoQteLinhas = 50;
  RDprint2->TamanhoQteColunas = 92;
  RDprint2->FonteTamanhoPadrao = print::S10cpp;

  PelquinRadioGroup1 = Componente<ui::RadioGroup>(this, "PelquinRadioGroup1");
  PelquinRadioGroup1->Items().Add("Guia de Trânsito");
  PelquinRadioGroup1->Items().Add("Certificado Sanitário");
  PelquinRadioGroup1->Items().Add("Certificado Adicional");
  // The index counts from 0, so 1 selects "Certificado Sanitário"; it is set after the items
  // exist, since an empty group has nothing to select.
  PelquinRadioGroup1->SetItemIndex(1);

  edSerie = Edicao(this, "edSerie", "0");
  edGrau1 = Edicao(this, "edGrau1", "0");
  edGrau2 = Edicao(this, "edGrau2", "GRAUS");
  edVias = Componente<TNumEdit>(this, "edVias");
  edVias->SetDecimals(0);
  edit_notas = Edicao(this, "edit_notas");
  edit_consignatario = Edicao(this, "edit_consignatario");
  edit_destino = Edicao(this, "edit_destino");
  edit_remetente = Edicao(this, "edit_remetente");
  edit_embarcador = Edicao(this, "edit_embarcador");
  edit_data_emissao = Componente<ui::DateEdit>(this, "edit_data_emissao");
  PelquinDateTimeEdit3 = Componente<ui::TimeEdit>(this, "PelquinDateTimeEdit3");
  CheckBox1 = Caixa(this, "CheckBox1", "Imprime Data de Validade", true);
  CheckBox2 = Caixa(this, "CheckBox2", "Com Desdobramento de Transferência", false);
  edtPontoEmbarque = Edicao(this, "edtPontoEmbarque");
  edtMarca = Edicao(this, "edtMarca");
  edtEstabelecimentoOrigem = Edicao(this, "edtEstabelecimentoOrigem");
  edtRemetente = Edicao(this, "edtRemetente");
  edtEmbarcador = Edicao(this, "edtEmbarcador");
  EdtSIF = Edicao(this, "EdtSIF");
  // The one edit made with the upper-case rule; the others take Edicao's default.
  edObsGeral = Edicao(this, "edObsGeral", "", ui::EditCharCase::ecUpperCase);
  Memo1 = Componente<ui::Memo>(this, "Memo1");
  Memo1->SetWidth(kLarguraMemo1);
  Memo1->FontRef().Name = "Courier New";
  Memo1->FontRef().Size = kPontosMemo1;
  Memo1->SetWordWrap(true);
  // The wrap is given in characters and must agree with the width and font set above; change them
  // through the constants so that they stay in step.
  Memo1->SetWrapWidth(kCaracteresMemo1);
  DBMemo1 = Componente<ui::DBMemo>(this, "DBMemo1");
  DBMemo1->SetDataSource(DS_Pedidos);
  // Must name a column that Q_Pedidos selects; renaming it there breaks this link.
  DBMemo1->SetDataField("OBSERVACAO_CERTIFICADO");
}

// Members are destroyed after this body and before the base class, so this is the last point where
// queries and controls both exist.
TF_CertificadoInspecao::~TF_CertificadoInspecao() {
  // The queries (members) go before the components the form frees: unlink
  // the controls and the data source from the orders first.
  DBMemo1->SetDataSource(nullptr);
  DBGrid2->SetDataSource(nullptr);
  // Comes last: with both controls already detached, dropping the dataset no longer reaches them.
  DS_Pedidos->SetDataSet(nullptr);
}

// A query added to the constructor must be added to this list too, or it would not follow the
// others to banco. relatorio_ needs no entry, since it points at a query already listed.
void TF_CertificadoInspecao::AtribuiBanco(data::Database* banco) {
  for (data::Query* q : {Q_Relatorio.get(), Q_RelatorioFrig.get(), Q_RelatorioQuibra.get(), Q_Empresa.get(),
                         Q_Pedidos.get(), Q_Verifica_Imprime_Dados.get(), Q_SIF.get()})
    q->SetDatabase(banco);
}

// Counts calls and ignores the page number, so the total runs on across reports: two reports of
// two new pages each add 4.
void TF_CertificadoInspecao::RDprint1NewPage(print::CharPrinter& /*sender*/, int /*pagina*/) { ++paginas_novas_; }
