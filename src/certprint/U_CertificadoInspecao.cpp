/*
 * Builds the inspection certificate form and prints its data blocks on RDprint1. The constructor
 * creates the queries and controls, and AtribuiBanco must then give the queries a database before
 * one is opened. The blocks write through Imp, which counts columns from colunaInicial, and take
 * their texts from the edits, the current report row and the company queries, so those have to be
 * open and positioned beforehand. Under MetodoC the guide and certificate blocks first copy the
 * running sums into the form's totals. BlocosDadosFormulario.cpp holds the same blocks at the same
 * positions, so a layout change has to be made in both to keep them alike.
 */
#include "certprint/U_CertificadoInspecao.h"

#include <cmath>

#include "certprint/CertificadoComum.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "services/Rotinas.h"

// Null until the creator of the form assigns it; the constructor leaves it alone.
TF_CertificadoInspecao* F_CertificadoInspecao = nullptr;

namespace {

// The form's report statement: one row per product line of the issued
// invoices ('G' generated, 'I' printed) of the orders in key 0 of
// KAVRO.CLAUSULA_IN. CONSIGNATARIO and DESTINO fold into "DIVERSOS" when the
// orders have more than one; NOTAS is "lowest a highest" or one number.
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
    "     , 'PRODUCAO: ' || TO_CHAR(NOTA.DATA_EMISSAO, 'DD/MM/YYYY') || ' VALIDADE: ' ||"
    " TO_CHAR(ADD_MONTHS(NOTA.DATA_EMISSAO, 12), 'DD/MM/YYYY') producao_validade_produto\n"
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

// Creates a control with dono as its owner. The owner frees it, so the raw pointers kept by the
// form must not be deleted by hand.
template <class T>
T* Componente(ui::Component* dono, const char* nome) {
  return ui::New<T>(dono, nome);
}

// Builds an edit with its starting text and letter case. Without the last two arguments it starts
// empty and keeps the case as typed; edObsGeral is the one edit here that asks for upper case.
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

// Makes a query that holds its SQL but has no database yet: it can be opened only after
// AtribuiBanco has run. The caller owns the result.
std::unique_ptr<data::Query> Consulta(const std::string& sql) {
  auto q = std::make_unique<data::Query>();
  q->SQL().SetText(sql);
  return q;
}

//! Restores colunaInicial when a data block leaves its S.I.F. list, also by an exception.
class ColunaGuardada {
 public:
  // Saves the value at construction, so the guard has to be created before the first change to the
  // column. It keeps a reference, so the guarded variable must outlive it.
  explicit ColunaGuardada(int& coluna) : coluna_(coluna), salva_(coluna) {}
  ~ColunaGuardada() { coluna_ = salva_; }
  ColunaGuardada(const ColunaGuardada&) = delete;
  ColunaGuardada& operator=(const ColunaGuardada&) = delete;

 private:
  int& coluna_;
  int salva_;
};

}  // namespace

TF_CertificadoInspecao::TF_CertificadoInspecao(ui::Component* owner) : ui::Form(owner) {
  SetName("F_CertificadoInspecao");
  SetCaption("Certificado de Inspeção");

  // The three report queries share one statement and differ in row order only, so a column added
  // to kSelectRelatorio reaches all of them. This one follows the invoice number. ROMANEIO is
  // outer-joined: an invoice without a matching row there still yields its product lines, with
  // null plate and seal columns.
  Q_Relatorio = Consulta(std::string(kSelectRelatorio) + " ORDER BY NOTA.NOTA_SAIDA, PROD.CODIGO_PRODUTO");
  // Sorting by the DESCRICAO alias puts equal product descriptions next to each other, even when
  // they come from different invoices.
  Q_RelatorioFrig = Consulta(std::string(kSelectRelatorio) + " ORDER BY DESCRICAO, NOTA.NOTA_SAIDA");
  // Keeps the lines of one order together, so a change of SEQUENCIAL_PEDIDO between two rows marks
  // the start of the next order.
  Q_RelatorioQuibra =
      Consulta(std::string(kSelectRelatorio) + " ORDER BY PED.SEQUENCIAL_PEDIDO, PROD.CODIGO_PRODUTO");
  // CODIGO_EMPRESA must be bound before opening. The certificate block reads NOME_EMPRESA and
  // CIDADE from here by these aliases.
  Q_Empresa = Consulta(
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL NOME_EMPRESA, CIDADE || ' - ' || UF CIDADE, SIF\n"
      "  FROM KAVRO_FIS.EMPRESA\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  Q_Pedidos = Consulta(
      "SELECT SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, NOME_CLIENTE, CIDADE_CLIENTE, OBSERVACAO_CERTIFICADO\n"
      "  FROM KAVRO_VEN.V_PEDIDO\n"
      " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
      " ORDER BY SEQUENCIAL_PEDIDO");
  // NVL turns a null switch into 0, so an unset parameter counts as "do not print the company's
  // data" in the certificate block.
  Q_Verifica_Imprime_Dados = Consulta(
      "SELECT NVL(IMPRIME_DADOS_CERTIFICADO, 0) IMPRIME_DADOS_CERTIFICADO, NVL(SOMA_FRETE_NOTA, 0) SOMA_FRETE_NOTA\n"
      "  FROM KAVRO_VEN.PARAMETROS\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // DISTINCT gives one row per S.I.F. code, however many lots carry it. The orders come from key 0
  // of KAVRO.CLAUSULA_IN, as in the report statement, so that list must be filled before either is
  // opened.
  Q_SIF = Consulta(
      "SELECT DISTINCT LE.CODIGO_SIF SIF\n"
      "  FROM KAVRO_PCP.LOTE_ENTRADA LE\n"
      "     , KAVRO_VEN.ITEM_PEDIDO_LOTE IPL\n"
      "     , KAVRO_VEN.ITEM_PEDIDO IP\n"
      " WHERE IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
      "   AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
      "   AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0)\n"
      " ORDER BY 1");
  // A non-owning pointer to the report query in use, starting with the one in invoice order. The
  // query itself stays owned by its unique_ptr.
  relatorio_ = Q_Relatorio.get();

  // Created before the grid and DBMemo1 because both are attached to it; they follow the same
  // current order.
  DS_Pedidos = ui::New<ui::DataSourceComponent>(this, "DS_Pedidos", Q_Pedidos.get());
  DBGrid2 = Componente<ui::DBGrid>(this, "DBGrid2");
  DBGrid2->SetDataSource(DS_Pedidos);
  DBGrid2->Options.MultiSelect = true;

  RDprint1 = Componente<print::CharPrinter>(this, "RDprint1");
  RDprint1->Impressora = print::Epson;
  RDprint1->TamanhoQteLinhas = 44;
  RDprint1->TamanhoQteColunas = 136;
  RDprint1->FonteTamanhoPadrao = print::S17cpp;
  RDprint1->OpcoesPreview.Preview = true;
  // The handler captures this, which holds because the printer is a component owned by this same
  // form.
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
  edObsGeral = Edicao(this, "edObsGeral", "", ui::EditCharCase::ecUpperCase);
  Memo1 = Componente<ui::Memo>(this, "Memo1");
  // The closing memo is printed line by line as the control shows it, so word wrap and the width
  // of the control decide where the printed lines break.
  Memo1->SetWordWrap(true);
  DBMemo1 = Componente<ui::DBMemo>(this, "DBMemo1");
  DBMemo1->SetDataSource(DS_Pedidos);
  DBMemo1->SetDataField("OBSERVACAO_CERTIFICADO");
}

TF_CertificadoInspecao::~TF_CertificadoInspecao() {
  // The queries (members) go before the components the form frees: unlink
  // the controls and the data source from the orders first.
  DBMemo1->SetDataSource(nullptr);
  DBGrid2->SetDataSource(nullptr);
  DS_Pedidos->SetDataSet(nullptr);
}

// Gives all seven queries the same database. A query added to the constructor has to be added to
// this list too, or it stays without a connection.
void TF_CertificadoInspecao::AtribuiBanco(data::Database* banco) {
  for (data::Query* q : {Q_Relatorio.get(), Q_RelatorioFrig.get(), Q_RelatorioQuibra.get(), Q_Empresa.get(),
                         Q_Pedidos.get(), Q_Verifica_Imprime_Dados.get(), Q_SIF.get()})
    q->SetDatabase(banco);
}

// Only counts the page events raised by RDprint1; the page number passed in is ignored.
void TF_CertificadoInspecao::RDprint1NewPage(print::CharPrinter& /*sender*/, int /*pagina*/) { ++paginas_novas_; }

// The single exit to the printer for the blocks below. Columns are relative: with colunaInicial at
// 3, column 25 prints at 28, so changing colunaInicial moves a whole block sideways. Line numbers
// are absolute.
void TF_CertificadoInspecao::Imp(int linha, int coluna, const std::string& texto, int fonte) {
  RDprint1->ImpF(linha, colunaInicial + coluna, texto, fonte, ui::clNone);
}

// --- VerificaDiversos and RemoveQuebraLinha ---------------------------------------

void TF_CertificadoInspecao::VerificaDiversos() {
  // Under this method the comparison starts from the reference pair, so the previous values are
  // overwritten at each call, even when the decision below has already been taken.
  if (certificado::MetodoC()) {
    consignatarioAnterior = consignatarioReferencia;
    destinoAnterior = destinoReferencia;
  }
  // The current pair is refreshed from the report row before the early return, so callers get
  // up-to-date values at each call. The report must be standing on a row.
  consignatarioAtual = Relatorio().FieldByName("CONSIGNATARIO").AsString();
  destinoAtual = Relatorio().FieldByName("DESTINO").AsString();
  if (diversosVerificado) return;
  // Settled once, until diversosVerificado is cleared again. Consignee and destination must both
  // differ and quantidadeSelecionada must be at least 2: two orders for different consignees in
  // the same city leave imprimeDiversos false.
  imprimeDiversos = consignatarioAnterior != consignatarioAtual && destinoAnterior != destinoAtual &&
                    quantidadeSelecionada >= 2;
  diversosVerificado = true;
}

std::string TF_CertificadoInspecao::RemoveQuebraLinha(const std::string& texto) const {
  return certificado::QuebrasEmBrancos(texto);
}

// --- Data blocks ----------------------------------------------------------------

void TF_CertificadoInspecao::ImprimeListaSIF(int linha, int coluna, const std::string& prefixo) {
  // Closing first makes the query run again, so the list reflects the orders now in key 0 and not
  // those of an earlier print.
  Q_SIF->Close();
  Q_SIF->Open();
  if (Q_SIF->IsEmpty()) return;
  // Taken after the empty check and before the first shift. Without it, everything printed after a
  // list of two codes would land 10 columns too far right.
  ColunaGuardada guarda(colunaInicial);
  for (Q_SIF->First(); !Q_SIF->Eof(); Q_SIF->Next()) {
    Imp(linha, coluna, prefixo + Q_SIF->FieldByName("SIF").AsString());
    // Moves the origin and not coluna, since Imp adds the two. From column 58 the codes start at
    // 58, 63 and 68; prefix and code together have 5 positions before the next entry begins.
    colunaInicial += 5;
  }
}


void TF_CertificadoInspecao::ImprimeBlocoGuia(bool segunda) {
  using namespace certificado;
  const bool metodoC = MetodoC();
  // Replaces the form's totals with the running sums, and they stay replaced after the block
  // returns. Under the other methods the caller must have set totalQuantidade and totalPeso
  // already.
  if (metodoC) {
    totalQuantidade = somaQuantidade;
    totalPeso = somaPeso;
  }
  // l(line in ImprimeDadosGuia, line in ImprimeDadosGuia2).
  auto l = [segunda](int primeira, int segundaLinha) { return segunda ? segundaLinha : primeira; };
  Imp(23, 25, Notas(*this));
  Imp(23, segunda ? 49 : 55, edSerie->Text());
  Imp(23, 71, Peso(totalPeso));
  Imp(23, 92, Quantidade(totalQuantidade));
  Imp(23, 107, Temperatura(*this));
  Imp(l(24, 26), 31, Transferencia(*this, *edtPontoEmbarque, "PONTO_EMBARQUE"));
  Imp(l(24, 26), 95, Transferencia(*this, *edtRemetente, "REMETENTE"));
  Imp(l(25, 27), 28, Transferencia(*this, *edtMarca, "MARCA"));
  Imp(l(25, 27), 98, Consignatario(*this, consignatarioAnterior));
  // The establishment of origin is printed for a transfer (CheckBox2) or under MetodoC; otherwise
  // its place on the line stays blank.
  if (CheckBox2->Checked() || metodoC) Imp(l(26, 28), 39, EstabelecimentoOrigem(*this));
  if (metodoC) {
    // Here the codes follow the origin text directly, each with a leading comma, so the "S.I.F."
    // label of the other branch is left out.
    ImprimeListaSIF(l(26, 28), 52, ",");
  } else {
    Imp(l(26, 28), segunda ? 52 : 45, "S.I.F.");
    ImprimeListaSIF(l(26, 28), segunda ? 58 : 50, " ");
  }
  Imp(l(26, 28), 97, Transferencia(*this, *edtEmbarcador, "EMBARCADOR"));
  Imp(l(27, 29), 30, Coluna(*this, "MEIO_TRANSPORTE"));
  Imp(l(27, 29), 92, Destino(*this));
  Imp(l(28, 30), 96, Coluna(*this, "NUMERO_LACRE"));
  // HoraLacre may yield no value; nothing is printed then. The second guide has this item 3 lines
  // lower, not 2 like its neighbours.
  if (auto hora = certificado::HoraLacre(*this)) Imp(l(28, 31), 40, *hora);
  Imp(metodoC ? l(29, 31) : l(29, 32), metodoC ? 80 : 75, Vias(*this));
  if (metodoC) {
    auto linhas = FatiasObservacaoPedido(*this);
    for (size_t i = 0; i < linhas.size(); ++i) Imp(l(30, 32) + static_cast<int>(i), 15, linhas[i]);
  }
  // The guides carry today's date, unlike the certificate block, which prints the emission date.
  const PartesData hoje = DataPorExtenso(Hoje());
  const std::string cidade = PreencheEsquerda(Coluna(*this, "CIDADE"), 24);
  if (metodoC) {
    Imp(l(32, 34), segunda ? 45 : 25, cidade, 16);
    Imp(l(32, 34), segunda ? 90 : 77, hoje.dia, 16);
    Imp(l(32, 34), segunda ? 100 : 95, hoje.mes, 16);
    Imp(l(32, 34), segunda ? 130 : 126, hoje.ano, 16);
  } else {
    Imp(33, 45, cidade, 16);
    Imp(33, 86, hoje.dia, 16);
    Imp(33, 96, hoje.mes, 16);
    Imp(34, 125, hoje.ano, 16);
  }
}

void TF_CertificadoInspecao::ImprimeDadosGuia() { ImprimeBlocoGuia(false); }

void TF_CertificadoInspecao::ImprimeDadosGuia2() { ImprimeBlocoGuia(true); }

void TF_CertificadoInspecao::ImprimeCertificadoBloco() {
  using namespace certificado;
  const bool metodoC = MetodoC();
  // The print switch is read where an item depends on it.
  auto idc = [this] {
    return Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO").AsFloat() == 1;
  };
  // Q_Empresa must be open on the company's row before the block starts; the block neither binds
  // nor opens it.
  auto empresa = [this](const char* coluna) { return Q_Empresa->FieldByName(coluna).AsString(); };
  if (metodoC) {
    // Must come before the "Totais" line, which prints the totals just taken from the running
    // sums.
    totalQuantidade = somaQuantidade;
    totalPeso = somaPeso;
    Imp(22, 80, "Totais");
    Imp(22, 88, Peso(totalPeso));
    Imp(22, 107, Quantidade(totalQuantidade, 12));
    Imp(23, 25, Notas(*this));
    Imp(23, 75, edSerie->Text());
    Imp(23, 129, Temperatura(*this));
    Imp(24, 5, edObsGeral->Text(), 8);
    Imp(25, 28, Transferencia(*this, *edtPontoEmbarque, "PONTO_EMBARQUE"));
    // With the transfer box checked, the edit's text is printed as it is, even when empty; the
    // report column is considered only when the box is unchecked.
    Imp(25, 92,
        CheckBox2->Checked() ? edtRemetente->Text() : SobreposicaoOuColuna(*this, *edit_remetente, "REMETENTE"));
    if (idc()) Imp(26, 37, empresa("CIDADE"));
    // The brand is a fixed text unless this is a transfer, so the MARCA column of the row is not
    // used under this method.
    Imp(26, 27, CheckBox2->Checked() ? edtMarca->Text() : std::string("SORVELA"));
    Imp(26, 96, Consignatario(*this, consignatarioAnterior));
    Imp(27, 36, Transferencia(*this, *edtEstabelecimentoOrigem, "ESTABELECIMENTO_ORIGEM"));
    Imp(27, 93, Transferencia(*this, *edtEmbarcador, "EMBARCADOR"));
    if (idc()) Imp(28, 47, "S.I.F. " + Coluna(*this, "SIF"));
    Imp(27, 52, "S.I.F.");
    ImprimeListaSIF(27, 58, " ");
    Imp(28, 27, Coluna(*this, "MEIO_TRANSPORTE"));
    Imp(28, 88, Destino(*this));
    auto linhas = FatiasObservacaoPedido(*this);
    for (size_t i = 0; i < linhas.size(); ++i) Imp(29 + static_cast<int>(i), 74, linhas[i]);
    if (auto hora = certificado::HoraLacre(*this)) Imp(29, 39, *hora);
    Imp(30, 20, Coluna(*this, "NUMERO_LACRE"));
    // With 0 the line stays blank. The guide blocks have no such test and call Vias in every case.
    if (edVias->Value() > 0) Imp(31, 93, Vias(*this));
  } else {
    Imp(23, 77, Peso(totalPeso));
    Imp(23, 97, Quantidade(totalQuantidade, 10));
    Imp(23, 30, Notas(*this));
    Imp(23, 60, edSerie->Text());
    Imp(23, 113, Temperatura(*this));
    Imp(25, 15, edObsGeral->Text(), 8);
    if (idc()) {
      Imp(26, 37, empresa("CIDADE"));
      Imp(26, 103, empresa("NOME_EMPRESA"));
    }
    Imp(27, 33, Transferencia(*this, *edtMarca, "MARCA"));
    Imp(27, 103, Consignatario(*this, consignatarioAnterior));
    if (idc()) {
      Imp(28, 47, "S.I.F. " + Coluna(*this, "SIF"));
      Imp(28, 103, empresa("NOME_EMPRESA"));
    }
    ImprimeListaSIF(28, 52, " ");
    // The switch also decides the prefix and the starting column of the transport text, 39 with
    // the prefix and 35 without it.
    if (idc())
      Imp(29, 39, "Rodoviário - " + Coluna(*this, "MEIO_TRANSPORTE"));
    else
      Imp(29, 35, Coluna(*this, "MEIO_TRANSPORTE"));
    Imp(29, 96, Destino(*this));
    if (auto hora = certificado::HoraLacre(*this)) Imp(30, 47, *hora);
    Imp(30, 100, Coluna(*this, "NUMERO_LACRE"));
    if (edVias->Value() > 0) Imp(31, 87, Vias(*this));
  }
  const bool comDados = idc();
  if (!comDados) Imp(metodoC ? 33 : 34, metodoC ? 71 : 55, empresa("CIDADE"), 16);
  // The emission date: the form's when given, else the current row's (read only then).
  const core::TDateTime emissao = edit_data_emissao->Date() > 0
                                      ? edit_data_emissao->Date()
                                      : Relatorio().FieldByName("DATA_EMISSAO").AsDateTime();
  const PartesData data = DataPorExtenso(emissao);
  // The date has three places: one outside MetodoC whatever the switch says, and two under it,
  // chosen by the switch. The spacing is the same in each: the month 12 columns after the day and
  // the year 29 after the month, as in 94, 106 and 135.
  if (!metodoC) {
    Imp(34, 94, data.dia, 16);
    Imp(34, 106, data.mes, 16);
    Imp(34, 135, data.ano, 16);
  } else if (comDados) {
    Imp(34, 84, data.dia, 16);
    Imp(34, 96, data.mes, 16);
    Imp(34, 125, data.ano, 16);
  } else {
    Imp(33, 109, data.dia, 16);
    Imp(33, 121, data.mes, 16);
    Imp(33, 150, data.ano, 16);
  }
}

void TF_CertificadoInspecao::ImprimeBlocoGuiaCurto(bool curto2) {
  using namespace certificado;
  auto c = [curto2](int curto, int outro) { return curto2 ? outro : curto; };
  // c(22, 27) gives 22 for the first short guide and 27 for the second. This block does not look
  // at MetodoC and leaves the totals alone, so they must be final before the call.
  Imp(c(22, 27), c(25, 26), Notas(*this));
  Imp(c(22, 27), c(49, 53), edSerie->Text());
  Imp(c(22, 27), c(71, 80), Peso(totalPeso));
  Imp(c(22, 27), c(92, 101), Quantidade(totalQuantidade));
  Imp(c(22, 27), c(107, 116), Temperatura(*this));
  // Loading point, sender and shipper come straight from the report row; the edits of the transfer
  // tab do not change them here.
  Imp(c(25, 29), c(31, 40), Coluna(*this, "PONTO_EMBARQUE"));
  Imp(c(25, 29), c(95, 104), Coluna(*this, "REMETENTE"));
  Imp(c(26, 30), c(31, 40), curto2 ? Transferencia(*this, *edtMarca, "MARCA") : std::string("SORVELA"));
  Imp(c(26, 30), c(95, 104), Consignatario(*this, consignatarioAnterior));
  std::string origem = Coluna(*this, "ESTABELECIMENTO_ORIGEM");
  // Fallback when the row has no origin: with S.I.F. 123 the first short guide prints "SORVELA -
  // S.I.F 123".
  if (origem.empty()) origem = std::string(curto2 ? "" : "SORVELA") + " - S.I.F " + Coluna(*this, "SIF");
  Imp(c(28, 31), c(31, 40), origem);
  Imp(c(28, 31), c(95, 104), Coluna(*this, "EMBARCADOR"));
  Imp(c(29, 32), c(30, 39), Coluna(*this, "MEIO_TRANSPORTE"));
  Imp(c(29, 32), c(95, 104), Destino(*this));
  Imp(c(30, 33), c(40, 49), Coluna(*this, "HORA_LACRE"));
  if (auto hora = certificado::HoraLacre(*this)) Imp(c(31, 33), c(40, 49), *hora);
  // This S.I.F. is the one of the current row's product. The short guides do not print the Q_SIF
  // list, so colunaInicial is not shifted here.
  Imp(c(31, 33), c(96, 105), Coluna(*this, "NUMERO_LACRE") + " / S.I.F " + Coluna(*this, "SIF"));
  Imp(c(33, 34), c(71, 89), Vias(*this));
  const PartesData hoje = DataPorExtenso(Hoje(), true);
  Imp(c(36, 40), c(48, 49), PreencheEsquerda(Coluna(*this, "CIDADE"), 24), 16);
  Imp(c(36, 40), c(92, 99), hoje.dia, 16);
  Imp(c(36, 40), c(104, 113), hoje.mes, 16);
  Imp(c(36, 40), c(134, 143), hoje.ano, 16);
}

void TF_CertificadoInspecao::ImprimeDadosGuiaCurto() { ImprimeBlocoGuiaCurto(false); }

void TF_CertificadoInspecao::ImprimeDadosGuiaCurto2() { ImprimeBlocoGuiaCurto(true); }
