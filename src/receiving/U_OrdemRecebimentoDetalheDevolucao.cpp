// The devolution components of the receiving-order detail form: the panel
// an order of type 'D' shows instead of the reception panel, on the order's
// devolution lot (the list's Q_DevolucaoFisica). The occurrence report, the
// driver, the carrier and the vehicle each have a lookup and an exit check;
// the client and the return's entry invoice come from the report, the
// invoice only while the lot has none. A refusal shows its message and ends
// with the silent abort; the report check writes nothing before refusing.
#include <string>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/ColunasDaGrade.h"
#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Format.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheComponentes.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

using detalhe::Aba;
using detalhe::Botao;
using detalhe::BotaoTexto;
using detalhe::Cria;
using detalhe::CriaLigado;
using detalhe::Rotulo;

namespace {

// The occurrence report of the company marked for physical reception, with
// the lot that already points to it, if any.
const char* const kSqlBoletim =
    "SELECT 'Pedido: ' || B.SEQUENCIAL_PEDIDO || ' - ' ||\n"
    "       DECODE(B.OPERACAO, 'I', 'Integral', 'Parcial') DESC_BOLETIM_OCORRENCIA,\n"
    "       B.CODIGO_CLIENTE, B.SEQUENCIAL_PEDIDO, B.SEQUENCIAL_NOTA_ENTRADA, L.ID_LOTE_DEVOLUCAO,\n"
    "       NVL(CP.REFATURAMENTO, 0) REFATURAMENTO\n"
    "  FROM KAVRO_VEN.BOLETIM_OCORRENCIA_DEV B\n"
    " INNER JOIN KAVRO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
    " INNER JOIN KAVRO_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO\n"
    "  LEFT JOIN KAVRO_VEN.LOTE_DEVOLUCAO L ON L.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
    " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV\n"
    "   AND B.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND B.GERA_RECEPCAO_FISICA = 1";

// The three columns carry the same names as the lot's fields, which lets PreencheNotaDevolucao
// copy them in one loop.
const char* const kSqlNotaEntrada =
    "SELECT NOTA_ENTRADA, ESPECIE, SERIE FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL";

// ATIVO_INATIVO is selected rather than filtered on, so that edtDevolucaoVeiculoExit can tell an
// unknown vehicle from an inactive one and give each its own message.
const char* const kSqlVeiculo =
    "SELECT SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) DESCRICAO, E.NUMERO_PLACA,\n"
    "       E.ATIVO_INATIVO\n"
    "  FROM KAVRO_FRO.EQUIPAMENTO E\n"
    " WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO";

//! The devolution lot: the list's Q_DevolucaoFisica, as the open detail form has it.
data::Query& Lote() { return *F_OrdemRecebimentoDetalhe->Lista().loteDevolucao; }

//! The lot ready to take a value: put into edit unless it is in edit or insert.
data::Query& LoteEmEdicao() {
  // The result is the same query that Lote() gives, so a caller already holding that reference may
  // go on writing through it after this call. The exit handlers test Active() before they come
  // here.
  data::Query& lote = Lote();
  if (!lote.Editing()) lote.Edit();
  return lote;
}

//! A value written into a lookup's statement: the integer, NULL when empty.
std::string Inteiro(const core::Variant& v) { return recebimento::Inteiro(v); }

}  // namespace

// Builds the panel on two sources: lote for the devolution lot and ds for the order's header. It
// must run before CriaConferencia, which places a button on tbFechamentoDevolucao and colours the
// bands of cxGridDBBandedTableView1, both created here. The panel, Q_Boletim and the item data
// sources must already exist.
void TF_OrdemRecebimentoDetalhe::CriaDevolucao() {
  data::DataSource* lote = Lista().fonteLoteDevolucao;
  data::DataSource* ds = Lista().fonteCabecalho;
  ui::Control* p = pnlDevolucao;
  // Only the statement is set here; edtDevolucaoBOExit supplies the parameters and opens the query
  // each time a report number is checked.
  Q_Boletim->SQL().SetText(kSqlBoletim);

  edtDevolucaoData = CriaLigado<ui::DBEdit>(this, "edtDevolucaoData", p, lote, "DATA");
  Rotulo(this, "lblDevolucaoData", "Data", edtDevolucaoData);
  edtDevolucaoBO = CriaLigado<ui::DBEdit>(this, "edtDevolucaoBO", p, lote, "ID_BOLETIM_OCORRENCIA_DEV");
  Rotulo(this, "lblDevolucaoBO", "Boletim de Ocorrência", edtDevolucaoBO);
  btnDevolucaoBO = Botao(this, "btnDevolucaoBO", p);
  CriaLigado<ui::DBText>(this, "txtDevolucaoBO", p, lote, "DESC_BOLETIM_OCORRENCIA");
  edtDevolucaoCliente = CriaLigado<ui::DBEdit>(this, "edtDevolucaoCliente", p, lote, "CODIGO_CLIENTE");
  Rotulo(this, "lblDevolucaoCliente", "Cliente", edtDevolucaoCliente);
  btnDevolucaoCliente = Botao(this, "btnDevolucaoCliente", p);
  // The client always comes from the report.
  edtDevolucaoCliente->SetEnabled(false);
  btnDevolucaoCliente->SetEnabled(false);
  CriaLigado<ui::DBText>(this, "txtDevolucaoCliente", p, lote, "NOME_FANTASIA_CLIENTE");
  struct Texto {
    const char* nome;
    const char* legenda;
    const char* campo;
  };
  // These are display texts, not edits: PreencheNotaDevolucao fills the three fields from the
  // report's entry invoice.
  for (const Texto& t : {Texto{.nome = "txtDevolucaoNota", .legenda = "Nota Devolução", .campo = "NOTA_ENTRADA"},
                         Texto{.nome = "txtDevolucaoEspecie", .legenda = "Espécie", .campo = "ESPECIE"},
                         Texto{.nome = "txtDevolucaoSerie", .legenda = "Série", .campo = "SERIE"}}) {
    auto* texto = CriaLigado<ui::DBText>(this, t.nome, p, lote, t.campo);
    // Skipping the three letters of "txt" gives the label its name: "txtDevolucaoNota" becomes
    // "lblDevolucaoNota". A name added to this list needs a prefix of the same length.
    Rotulo(this, (std::string("lbl") + (t.nome + 3)).c_str(), t.legenda, texto);
  }

  pgDevolucao = Cria<ui::PageControl>(this, "pgDevolucao", p);
  tabItensDevolucao = Aba(this, "tabItensDevolucao", pgDevolucao, "Itens Devolução");
  tabOutrasInformacaoesDevolucao = Aba(this, "tabOutrasInformacaoesDevolucao", pgDevolucao, "Outras Informações");
  tbFechamentoDevolucao = Aba(this, "tbFechamentoDevolucao", pgDevolucao, "Fechamento");
  pgDevolucao->OnChange = [this](ui::Component* s) { pgDevolucaoChange(s); };

  // "Itens Devolução": the default storage, the twins of the item groups and the entry mode.
  ui::Control* itens = tabItensDevolucao;
  // Although it sits on the devolution panel, this edit is bound to the order's header, not to the
  // lot, as is the entry mode further down.
  DBEdit1 = CriaLigado<ui::DBEdit>(this, "DBEdit1", itens, ds, "CODIGO_ALMOXARIFADO");
  Rotulo(this, "lblDevolucaoAlmoxarifado", "Almoxarifado Padrão", DBEdit1);
  SpeedButton1 = Botao(this, "SpeedButton1", itens);
  // The exit and the click go to the handlers named after the DBEdt_AlmoxarifadoPadrao controls,
  // so a change to those handlers also takes effect on this tab.
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdt_AlmoxarifadoPadraoExit(s); };
  SpeedButton1->OnClick = [this](ui::Component* s) { Btn_AlmoxarifadoPadraoClick(s); };
  auto* programados = Cria<ui::GroupBox>(this, "GB_ItensProgramadosDev", itens);
  programados->SetCaption("Itens Programados");
  View_ItensProgramadosDev = Cria<ui::GridView>(this, "View_ItensProgramadosDev", programados);
  // Both item grids here read data sources that belong to the form and are not created for this
  // panel. They are read-only; their rows cannot be edited in place.
  View_ItensProgramadosDev->SetDataSource(DS_RecepcaoItemProgramado);
  View_ItensProgramadosDev->Editing = false;
  Btn_AdicionaItensProgramadosDev = Botao(this, "Btn_AdicionaItensProgramadosDev", programados);
  Btn_ModificaItensProgramadosDev = Botao(this, "Btn_ModificaItensProgramadosDev", programados);
  Btn_ExcluirItensProgramadosDev = Botao(this, "Btn_ExcluirItensProgramadosDev", programados);
  auto* naoProgramados = Cria<ui::GroupBox>(this, "GB_ItensNaoProgramadosDev", itens);
  ChkRecepcaoFormaEntradaDev = CriaCaixaFormaEntrada("ChkRecepcaoFormaEntradaDev", naoProgramados);
  View_ItensNaoProgramadosDev = Cria<ui::GridView>(this, "View_ItensNaoProgramadosDev", naoProgramados);
  View_ItensNaoProgramadosDev->SetDataSource(DS_RecepcaoFormaEntrada);
  View_ItensNaoProgramadosDev->Editing = false;
  Btn_AdicionaItensNaoProgramadosDev = Botao(this, "Btn_AdicionaItensNaoProgramadosDev", naoProgramados);
  Btn_ModificaItensNaoProgramadosDev = Botao(this, "Btn_ModificaItensNaoProgramadosDev", naoProgramados);
  Btn_ExcluirItensNaoProgramadosDev = Botao(this, "Btn_ExcluirItensNaoProgramadosDev", naoProgramados);
  rgFormaEntradaDev = CriaLigado<ui::DBRadioGroup>(this, "rgFormaEntradaDev", itens, ds, "FORMA_ENTRADA");
  rgFormaEntradaDev->SetCaption("Forma Entrada");
  core::StringList valores;
  // Captions and stored values are matched by position: "Leitor" stores L and "Balança" stores B
  // in FORMA_ENTRADA. A new option has to be added at the same place in both lists.
  for (const char* item : {"Leitor", "Balança"}) rgFormaEntradaDev->Items().Add(item);
  for (const char* v : {"L", "B"}) valores.Add(v);
  rgFormaEntradaDev->SetValues(valores);
  btnImportarItensDev = BotaoTexto(this, "btnImportarItensDev", itens, "&Importar Itens");

  // "Outras Informações": driver, carrier, vehicle and plate.
  ui::Control* outras = tabOutrasInformacaoesDevolucao;
  edtDevolucaoMotorista = CriaLigado<ui::DBEdit>(this, "edtDevolucaoMotorista", outras, lote, "CODIGO_MOTORISTA");
  Rotulo(this, "lblDevolucaoMotorista", "Motorista/Entregador", edtDevolucaoMotorista);
  btnDevolucaoMotorista = Botao(this, "btnDevolucaoMotorista", outras);
  CriaLigado<ui::DBText>(this, "txtDevolucaoMotorista", outras, lote, "NOME_MOTORISTA");
  edtDevolucaoTranspontadora =
      CriaLigado<ui::DBEdit>(this, "edtDevolucaoTranspontadora", outras, lote, "SEQUENCIAL_TRANSPORTADORA");
  Rotulo(this, "lblDevolucaoTransportadora", "Transportadora", edtDevolucaoTranspontadora);
  btnDevolucaoTransportadora = Botao(this, "btnDevolucaoTransportadora", outras);
  CriaLigado<ui::DBText>(this, "txtDevolucaoTransportadora", outras, lote, "RAZAO_TRANSPORTADORA");
  edtDevolucaoVeiculo = CriaLigado<ui::DBEdit>(this, "edtDevolucaoVeiculo", outras, lote, "CODIGO_VEICULO");
  Rotulo(this, "lblDevolucaoVeiculo", "Veículo", edtDevolucaoVeiculo);
  btnDevolucaoVeiculo = Botao(this, "btnDevolucaoVeiculo", outras);
  CriaLigado<ui::DBText>(this, "txtDevolucaoVeiculo", outras, lote, "DESCRICAO_EQUIPAMENTO");
  // The plate has no exit check of its own. edtDevolucaoVeiculoExit overwrites it whenever a
  // vehicle passes its check and clears it when the vehicle is blank.
  edtDevolucaoPlaca = CriaLigado<ui::DBEdit>(this, "edtDevolucaoPlaca", outras, lote, "PLACA_VEICULO");
  Rotulo(this, "lblDevolucaoPlaca", "Placa", edtDevolucaoPlaca);

  // "Fechamento": the closing view with the weights only.
  cxGridDBBandedTableView1 = CriaVisaoFechamento("cxGridDBBandedTableView1", tbFechamentoDevolucao);
  // Both columns have the caption "Peso" and are told apart by their band: 1 for the programmed
  // weight, 2 for the received one. CriaConferencia gives these same two bands their header
  // colours, so the view needs at least three bands.
  cadastro::CriaColunas(*cxGridDBBandedTableView1,
                        {{"cxGridDBBandedTableView1PesoProgramado", "Peso", "PESO_PROGRAMADO", 1},
                         {"cxGridDBBandedTableView1Peso", "Peso", "PESO", 2}});

  btnDevolucaoBO->OnClick = [this](ui::Component* s) { btnDevolucaoBOClick(s); };
  btnDevolucaoMotorista->OnClick = [this](ui::Component* s) { btnDevolucaoMotoristaClick(s); };
  btnDevolucaoTransportadora->OnClick = [this](ui::Component* s) { btnDevolucaoTransportadoraClick(s); };
  btnDevolucaoVeiculo->OnClick = [this](ui::Component* s) { btnDevolucaoVeiculoClick(s); };
  // These handlers run when the user leaves the edit, and PesquisaDevolucao also calls them after
  // a pick, so typed and looked-up codes go through the same check.
  edtDevolucaoBO->OnExit = [this](ui::Component* s) { edtDevolucaoBOExit(s); };
  edtDevolucaoMotorista->OnExit = [this](ui::Component* s) { edtDevolucaoMotoristaExit(s); };
  edtDevolucaoTranspontadora->OnExit = [this](ui::Component* s) { edtDevolucaoTranspontadoraExit(s); };
  edtDevolucaoVeiculo->OnExit = [this](ui::Component* s) { edtDevolucaoVeiculoExit(s); };
}

// --- Lookups ---------------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::PesquisaDevolucao(ui::DBEdit* edit, const std::string& sql, int resultado,
                                                   int campo, int operador) {
  FocaSePossivel(edit);
  // The lookup returns the column numbered resultado, counted from 1: the report statement passes
  // 1 because its number comes first, the other three pass 2 because their code is the second
  // column. Reordering a SELECT list means changing this argument too.
  const core::Variant valor = F_PesquisaGlobal5->Open(sql, resultado, campo, operador, pgWordSearch, "");
  // A lookup left without a choice changes nothing: the lot is not put into edit and no check
  // runs.
  if (valor.IsClear()) return;
  // The target field is taken from the edit's own binding, so one routine serves all four lookups.
  // The value has to be in the lot before the exit handler runs, because the handlers read the
  // code from there and not from a parameter.
  LoteEmEdicao().FieldByName(edit->DataField()).SetValue(valor);
  // Writing the field from code is not the user leaving the edit, so the handler is called by
  // hand. Without it the description beside the code would still belong to the previous choice.
  if (edit->OnExit) edit->OnExit(edit);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoBOClick(ui::Component*) {
  // Offers only reports of the order's company that are marked for physical reception and have no
  // lot yet. The company is written into the text: company 3 gives "= 3", while an empty one gives
  // "= NULL", which no row satisfies, so the list stays empty. The company and reception
  // conditions repeat those of kSqlBoletim and should change together with them, or the list would
  // offer reports that the exit check refuses.
  PesquisaDevolucao(
      edtDevolucaoBO,
      "SELECT B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", B.SEQUENCIAL_PEDIDO \"Pedido\",\n"
      "       C.CODIGO_CLIENTE \"Cliente\", C.RAZAO_SOCIAL \"Razão Social\", C.NOME_FANTAZIA \"Fantasia\"\n"
      "  FROM KAVRO_VEN.BOLETIM_OCORRENCIA_DEV B\n"
      " INNER JOIN KAVRO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE\n"
      " WHERE B.CODIGO_EMPRESA = " +
          Inteiro(Cabecalho().FieldByName("CODIGO_EMPRESA").Value()) +
          "\n"
          "   AND B.GERA_RECEPCAO_FISICA = 1\n"
          "   AND NOT EXISTS (SELECT 1 FROM KAVRO_VEN.LOTE_DEVOLUCAO L\n"
          "                    WHERE L.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV)",
      1, 2, 3);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoMotoristaClick(ui::Component*) {
  PesquisaDevolucao(edtDevolucaoMotorista,
                    "SELECT NOME \"Nome\", CODIGO_FUNCIONARIO \"Código\" FROM KAVRO_RH.FUNCIONARIO", 2, 1, 1);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoTransportadoraClick(ui::Component*) {
  PesquisaDevolucao(edtDevolucaoTranspontadora,
                    "SELECT RAZAO_SOCIAL \"Razão Social\", SEQUENCIAL_TRANSPORTADORA \"Código\"\n"
                    "  FROM KAVRO_VEN.TRANSPORTADORA",
                    2, 1, 1);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoVeiculoClick(ui::Component*) {
  // The LEFT JOINs keep vehicles that have no parameters or no driver. DISTINCT merges only rows
  // that are equal in every column, so a vehicle linked to two different drivers appears twice,
  // with the same code. Inactive vehicles are left out here, but one can still be typed, which is
  // why the exit check tests the status again.
  PesquisaDevolucao(edtDevolucaoVeiculo,
                    "SELECT DISTINCT SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(E.CODIGO_EQUIPAMENTO), 1, 30) "
                    "\"Descrição\",\n"
                    "       E.CODIGO_EQUIPAMENTO \"Código\", E.NUMERO_PLACA \"Placa\", F.NOME \"Motorista\"\n"
                    "  FROM KAVRO_FRO.EQUIPAMENTO E\n"
                    "  LEFT JOIN KAVRO_VEN.PARAMETRO_EQUIPAMENTO PE ON PE.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO\n"
                    "  LEFT JOIN KAVRO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = PE.CODIGO_MOTORISTA\n"
                    " WHERE E.ATIVO_INATIVO = 'A'",
                    2, 1, 1);
}

// --- Exit checks -----------------------------------------------------------------------------------

void TF_OrdemRecebimentoDetalhe::edtDevolucaoBOExit(ui::Component*) {
  data::Query& lote = Lote();
  // A blank report number is accepted without a check, and the lot is not put into edit for it.
  if (!lote.Active() || lote.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull()) return;
  // PreencheDadosBoletim writes to the lot without opening an edit itself, and
  // PreencheNotaDevolucao does nothing unless the lot is being edited, so both depend on this
  // call.
  LoteEmEdicao();
  data::Query& boletim = *Q_Boletim;
  boletim.Close();
  boletim.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(lote.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").Value());
  // The company comes from the order's header, not from the lot, so a report of another company is
  // treated as not found.
  boletim.ParamByName("CODIGO_EMPRESA").SetValue(Cabecalho().FieldByName("CODIGO_EMPRESA").Value());
  boletim.Open();
  // The check comes before both fill steps and leaves by the abort when it refuses, so they run
  // only with a row in Q_Boletim that this lot may use.
  ValidaBoletimDevolucao();
  PreencheDadosBoletim();
  PreencheNotaDevolucao();
}

void TF_OrdemRecebimentoDetalhe::ValidaBoletimDevolucao() {
  data::Query& boletim = *Q_Boletim;
  // An empty result has several causes that share one message: an unknown number, a report of
  // another company, one not marked for physical reception, or one whose order or order category
  // the inner joins do not find.
  if (boletim.IsEmpty()) {
    cadastro::Recusa(
        "Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que possui Recepção Física. Por favor, "
        "verifique!",
        ui::MsgType::Warning, edtDevolucaoBO);
  }
  const data::Field& outroLote = boletim.FieldByName("ID_LOTE_DEVOLUCAO");
  // A report already tied to the lot being edited is no duplicate. With lot 12 open, a report that
  // points to lot 12 passes, one that points to lot 15 is refused, and one without a lot passes on
  // the null test.
  if (!outroLote.IsNull() && !(outroLote.Value() == Lote().FieldByName("ID_LOTE_DEVOLUCAO").Value())) {
    cadastro::Recusa("Recepção Física já cadastrada para este Boletim de Ocorrência!", ui::MsgType::Warning,
                     edtDevolucaoBO);
  }
}

// Expects Q_Boletim on a valid row and the lot in edit, as edtDevolucaoBOExit leaves them. The
// fields are overwritten on each accepted exit, so choosing another report replaces the order and
// the client of the former one.
void TF_OrdemRecebimentoDetalhe::PreencheDadosBoletim() {
  data::Query& boletim = *Q_Boletim;
  data::Query& lote = Lote();
  lote.FieldByName("DESC_BOLETIM_OCORRENCIA").SetValue(boletim.FieldByName("DESC_BOLETIM_OCORRENCIA").Value());
  const data::Field& cliente = boletim.FieldByName("CODIGO_CLIENTE");
  if (cliente.IsNull())
    lote.FieldByName("CODIGO_CLIENTE").Clear();
  else
    lote.FieldByName("CODIGO_CLIENTE").SetAsFloat(cliente.AsFloat());
  if (!cliente.IsNull())
    lote.FieldByName("NOME_FANTASIA_CLIENTE")
        .SetValue(BuscaValor("KAVRO_FIN.CLIENTE", "NOME_FANTAZIA", "CODIGO_CLIENTE", "", cliente.Value()));
  lote.FieldByName("SEQUENCIAL_PEDIDO").SetValue(boletim.FieldByName("SEQUENCIAL_PEDIDO").Value());
  // kSqlBoletim turns a missing flag into 0, so the lot receives a number here even when the
  // order's category has none.
  lote.FieldByName("REFATURAMENTO").SetValue(boletim.FieldByName("REFATURAMENTO").Value());
}

// Needs the report's row still open in Q_Boletim. If the lot already shows invoice 4510, a change
// of report leaves that number, its sequence and its series untouched.
void TF_OrdemRecebimentoDetalhe::PreencheNotaDevolucao() {
  data::Query& lote = Lote();
  const data::Field& sequencial = Q_Boletim->FieldByName("SEQUENCIAL_NOTA_ENTRADA");
  // The return's invoice is filled once: a lot that shows one keeps it.
  if (!lote.Editing() || !core::Trim(lote.FieldByName("NOTA_ENTRADA").AsString()).empty() || sequencial.IsNull())
    return;
  // The sequence is stored even when the invoice itself is not found below. The three visible
  // fields are then set to Null, and since NOTA_ENTRADA stays blank, the next exit from the report
  // field tries again.
  lote.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(sequencial.Value());
  auto nota = cadastro::Consulta("Q_NotaDevolucao", kSqlNotaEntrada);
  nota->ParamByName("SEQUENCIAL").SetAsInteger(sequencial.AsInteger());
  nota->Open();
  for (const char* c : {"NOTA_ENTRADA", "ESPECIE", "SERIE"})
    lote.FieldByName(c).SetValue(nota->IsEmpty() ? core::Variant::Null() : nota->FieldByName(c).Value());
}

void TF_OrdemRecebimentoDetalhe::edtDevolucaoMotoristaExit(ui::Component*) {
  data::Query& lote = Lote();
  if (!lote.Active()) return;
  // The name is looked up before the lot is put into edit, so an error in the lookup leaves the
  // lot as it was.
  const core::Variant nome =
      BuscaValor("KAVRO_RH.FUNCIONARIO", "NOME", "CODIGO_FUNCIONARIO", "", lote.FieldByName("CODIGO_MOTORISTA").Value());
  // This exit has no refusal of its own: it stores whatever BuscaValor returned for the code as
  // the name shown beside it. The carrier's exit works the same way.
  LoteEmEdicao().FieldByName("NOME_MOTORISTA").SetValue(nome);
}

void TF_OrdemRecebimentoDetalhe::edtDevolucaoTranspontadoraExit(ui::Component*) {
  data::Query& lote = Lote();
  if (!lote.Active()) return;
  // SEQUENCIAL_TRANSPORTADORA is both the key searched and the lot's field, and
  // RAZAO_TRANSPORTADORA only holds the text shown next to it.
  const core::Variant razao = BuscaValor("KAVRO_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA", "",
                                         lote.FieldByName("SEQUENCIAL_TRANSPORTADORA").Value());
  LoteEmEdicao().FieldByName("RAZAO_TRANSPORTADORA").SetValue(razao);
}

void TF_OrdemRecebimentoDetalhe::edtDevolucaoVeiculoExit(ui::Component*) {
  data::Query& lote = Lote();
  if (!lote.Active()) return;
  // The test is on the text in the control, while the query further down takes the code from the
  // lot's field. Blank is a valid choice: it removes the description and the plate, so that
  // neither outlives the vehicle it came from.
  if (core::Trim(edtDevolucaoVeiculo->Text()).empty()) {
    LoteEmEdicao().FieldByName("DESCRICAO_EQUIPAMENTO").Clear();
    // Written through lote without another edit call, because LoteEmEdicao has just put this same
    // query into edit.
    lote.FieldByName("PLACA_VEICULO").Clear();
    return;
  }
  auto veiculo = cadastro::Consulta("Q_Veiculo", kSqlVeiculo);
  veiculo->ParamByName("CODIGO_EQUIPAMENTO").SetAsInteger(lote.FieldByName("CODIGO_VEICULO").AsInteger());
  veiculo->Open();
  // Both refusals come before the first write, so after either of them the lot still holds its
  // earlier description and plate.
  if (veiculo->IsEmpty())
    cadastro::Recusa("Atenção! Veículo não localizado. Verifique!", ui::MsgType::Warning);
  // Any status other than "A" counts as inactive, which matches the filter of the vehicle lookup.
  if (veiculo->FieldByName("ATIVO_INATIVO").AsString() != "A")
    cadastro::Recusa("Atenção! Veículo encontra-se Inativo no sistema. Verifique!", ui::MsgType::Information);
  LoteEmEdicao().FieldByName("DESCRICAO_EQUIPAMENTO").SetValue(veiculo->FieldByName("DESCRICAO").Value());
  lote.FieldByName("PLACA_VEICULO").SetValue(veiculo->FieldByName("NUMERO_PLACA").Value());
}
