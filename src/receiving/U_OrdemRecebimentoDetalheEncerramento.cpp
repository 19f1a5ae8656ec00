// Closing a receiving order from the office and undoing the closing, on the
// detail form's "&Encerrar Recepção" / "&Desfazer Encerramento" button. The
// closing turns every expected box of the order's invoice (the supplier
// file's boxes, KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO) into a received box,
// logs it when the company asks for the label-reading log and stamps the
// header released and closed; the undo reverses each received box and clears
// the stamps.
//
// Each runs in one transaction: the log rows, the boxes, the deletes and the
// header stamps are committed together or not at all. The transaction first
// locks the order's row and decides there, on what is stored
// (U_OrdemRecebimentoSituacao): a closing of an order already closed (its
// boxes have entry lots, as the button tells it) and an undo of one no longer
// closed, or either when another session closed or undid the closing after
// the form read the order, are refused and store nothing; the header's stamps
// and the buttons then follow what is stored. The boxes are read again under
// the lock, so two closings, or a closing and its undo, of one order never
// interleave, and the stamp is written whole. On a failure the transaction
// is rolled back and only the stamps are taken back out of the header: it
// returns to the state and the values the click found, those the person
// typed and has not saved included, so no later save of the order can record
// a closing that was rolled back, and nothing typed is lost; the error is
// raised again. A failure after the COMMIT (setting the session's company
// back, reading the order again) leaves the button on what is stored and says
// that the action was stored. The undo switches the session's company for
// each box: the company the session had before is set back afterwards, also
// on a failure.
#include <functional>
#include <string>

#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_KAVRO_Recebimento.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRegras.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "receiving/U_OrdemRecebimentoSituacao.h"
#include "services/U_KAVRO.h"


namespace {

const char* const kEncerrar = "&Encerrar Recepção";
const char* const kDesfazer = "&Desfazer Encerramento";

// The expected boxes of the order's invoice with the box already received
// for each on this order, its traced row and the traceability code. Without
// a mask the code is the SIF in 4 digits, the slaughter date (the traced
// row's, else the box's, else its production date) as DDMMYY and "ØØØØ".
const char* const kSqlItemRecepcao =
    "SELECT CI.*,\n"
    "       P.CODIGO_PRODUTO, P.DESCRICAO_FATURAMENTO,\n"
    "       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO DESCRICAO_PRODUTO,\n"
    "       IRP.QUANTIDADE QUANTIDADE_RECEPCAO, IRP.PESO PESO_RECEPCAO,\n"
    "       CASE WHEN EXISTS (SELECT 1 FROM KAVRO_VEN.COMPOSICAO CO WHERE CO.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO)\n"
    "            THEN 1 ELSE 0 END POSSUI_COMPOSICAO,\n"
    "       IRP.ID_RECEPCAO_PRODUTO, IRP.ID_IDIOMA, IRP.NUMERO_LOTE, IRP.INCOMPLETA, IRP.ID_RECEPCAO_ITEM_RASTREADO,\n"
    "       CASE WHEN PP.MASCARA_CODIGO_RASTREABILIDADE IS NULL THEN\n"
    "              LPAD(NVL(TO_CHAR(RIR.SIF), CI.CODIGO_SIF), 4, '0') ||\n"
    "              TO_CHAR(NVL(RIR.DATA_ABATE, NVL(CI.DATA_ABATE, CI.DATA_PRODUCAO)), 'DDMMRR') ||\n"
    "              'ØØØØ'\n"
    "            ELSE KAVRO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(CI.CODIGO_EMPRESA_DESTINO,\n"
    "                   NVL(TO_CHAR(RIR.SIF), CI.CODIGO_SIF),\n"
    "                   NVL(RIR.DATA_ABATE, NVL(CI.DATA_ABATE, CI.DATA_PRODUCAO)), 0) END RASTREABILIDADE\n"
    "  FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO CI\n"
    " INNER JOIN KAVRO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KAVRO_VEN.ITEM_RECEPCAO_PRODUTO IRP\n"
    "    ON IRP.NUMERO_CAIXA = CI.NUMERO_CAIXA AND IRP.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
    "  LEFT JOIN KAVRO_PCP.RECEPCAO_ITEM_RASTREADO RIR ON RIR.ID_RECEPCAO_ITEM_RASTREADO = IRP.ID_RECEPCAO_ITEM_RASTREADO\n"
    "  LEFT JOIN KAVRO_PCP.PARAMETROS PP ON PP.CODIGO_EMPRESA = CI.CODIGO_EMPRESA_DESTINO\n"
    " WHERE CI.NUMERO_DOCUMENTO = :numero_documento\n"
    "   AND CI.SERIE = :serie\n"
    " ORDER BY CI.SEQUENCIAL_PRODUTO, CI.NUMERO_CAIXA";

// The destinations the order programs for an entry mode and a date: those
// of its programmed items of the product (any product for 0), whose own
// date or else the order's is the date, and those of its entry modes when
// the order's date is the date; by description.
const char* const kSqlDestinoRecepcao =
    "SELECT D.ID_DESTINO_RECEPCAO_PRODUTO,\n"
    "       CASE WHEN D.TIPO_ESTOQUE = 'P' THEN 'OP ' || X.ID_TABELA_PCP\n"
    "            ELSE NVL(CA.DESCRICAO, D.DESCRICAO) END DESCRICAO_ESTOQUE,\n"
    "       D.TIPO_ESTOQUE, X.ID_TABELA_PCP, X.GANCHEIRA, X.IMPRIMIR_ETIQUETA,\n"
    "       CASE WHEN X.GANCHEIRA = 1 THEN X.QUANTIDADE_GANCHEIRA ELSE 1 END QUANTIDADE_GANCHEIRA,\n"
    "       D.ID_ENDERECO_ALMOXARIFADO, D.ID_CAMARA, D.ATUALIZA_ESTOQUE,\n"
    "       COUNT(*) OVER () TOTAL_DESTINOS\n"
    "  FROM (SELECT IP.ID_DESTINO_RECEPCAO_PRODUTO, IP.ID_TABELA_PCP, IP.GANCHEIRA, IP.IMPRIMIR_ETIQUETA,\n"
    "               IP.QUANTIDADE_GANCHEIRA\n"
    "          FROM KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP\n"
    "         INNER JOIN KAVRO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IP.ID_RECEPCAO_PRODUTO\n"
    "         WHERE IP.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    "           AND IP.FORMA_ENTRADA = :forma_entrada\n"
    "           AND NVL(IP.DATA_RECEPCAO, R.DATA_RECEPCAO) = :data_recepcao\n"
    "           AND (:sequencial_produto = 0 OR IP.SEQUENCIAL_PRODUTO = :sequencial_produto)\n"
    "        UNION\n"
    "        SELECT FE.ID_DESTINO_RECEPCAO_PRODUTO, FE.ID_TABELA_PCP, FE.GANCHEIRA, FE.IMPRIMIR_ETIQUETA,\n"
    "               FE.QUANTIDADE_GANCHEIRA\n"
    "          FROM KAVRO_VEN.RECEPCAO_FORMA_ENTRADA FE\n"
    "         INNER JOIN KAVRO_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = FE.ID_RECEPCAO_PRODUTO\n"
    "         WHERE FE.ID_RECEPCAO_PRODUTO = :id_recepcao_produto\n"
    "           AND FE.FORMA_ENTRADA = :forma_entrada\n"
    "           AND R.DATA_RECEPCAO = :data_recepcao) X\n"
    " INNER JOIN KAVRO_VEN.DESTINO_RECEPCAO_PRODUTO D ON D.ID_DESTINO_RECEPCAO_PRODUTO = X.ID_DESTINO_RECEPCAO_PRODUTO\n"
    "  LEFT JOIN KAVRO_MAT.CAMARA CA ON CA.ID_CAMARA = D.ID_CAMARA\n"
    " ORDER BY DESCRICAO_ESTOQUE";

// One received box; the dates come as their day/month/year text.
const char* const kSqlGravaItem =
    "BEGIN\n"
    "  INSERT INTO KAVRO_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO,\n"
    "         NUMERO_CAIXA, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO, FORMA_ENTRADA, USUARIO, DATA_PRODUCAO, DATA_ABATE,\n"
    "         DATA_VALIDADE, ID_DESTINO_RECEPCAO_PRODUTO, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, SIF,\n"
    "         NUMERO_NOTA_ENTRADA, NOME_TERMINAL, DATA_RECEPCIONADA)\n"
    "  VALUES (KAVRO_VEN.SQ_ITEM_RECEPCAO_PRODUTO.NEXTVAL, :ID_RECEPCAO_PRODUTO, :SEQUENCIAL_PRODUTO,\n"
    "         :NUMERO_CAIXA, :CODIGO_ALMOXARIFADO, :QUANTIDADE, :PESO, :FORMA_ENTRADA, :USUARIO,\n"
    "         TO_DATE(:DATA_PRODUCAO, 'DD/MM/YYYY'), TO_DATE(:DATA_ABATE, 'DD/MM/YYYY'),\n"
    "         TO_DATE(:DATA_VALIDADE, 'DD/MM/YYYY'), :ID_DESTINO_RECEPCAO_PRODUTO, :TARA_TOTAL, :TARA_EMBALAGEM,\n"
    "         :TARA_CAIXA, :SIF, :NUMERO_NOTA_ENTRADA, :NOME_TERMINAL, :DATA_RECEPCIONADA);\n"
    "END;";

const char* const kSqlLogLeitura =
    "BEGIN\n"
    "  INSERT INTO KAVRO.LOG_LEITURA_ETIQUETA (ID_LOG_LEITURA_ETIQUETA, USUARIO, DATA, TERMINAL, CODBAR, CHAVE,\n"
    "         PROCESSO)\n"
    "  VALUES (KAVRO.SQ_LOG_LEITURA_ETIQUETA.NEXTVAL, TRIM(USER), SYSDATE, :TERMINAL, :CODBAR, :CHAVE, :PROCESSO);\n"
    "END;";

const char* const kSqlEstornaConsumo =
    "BEGIN\n"
    "  KAVRO_PCP.PKG_LOTE_ENTRADA.ESTORNA_CONSUMO_OORDEM_CARGMTO(:ID_ITEM_RECEPCAO_PRODUTO);\n"
    "END;";

// A received box goes with its row; on a devolution the box is an item of
// the devolution lot.
const char* const kSqlEstornaItem =
    "BEGIN\n"
    "  KAVRO.PKG_KAVRO.SET_EMPRESA(:CODIGO_EMPRESA);\n"
    "  IF :TIPO_RECEPCAO <> 'D' THEN\n"
    "    DELETE FROM KAVRO_VEN.ITEM_RECEPCAO_PRODUTO WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_ITEM_RECEPCAO_PRODUTO;\n"
    "  ELSE\n"
    "    DELETE FROM KAVRO_VEN.ITEM_LOTE_DEVOLUCAO WHERE ID_ITEM_LOTE_DEVOLUCAO = :ID_ITEM_RECEPCAO_PRODUTO;\n"
    "  END IF;\n"
    "END;";

const char* const kSqlDefineEmpresa = "BEGIN KAVRO.PKG_KAVRO.SET_EMPRESA(:CODIGO_EMPRESA); END;";

//! A date as the day/month/year text the insert reads; "" for none.
std::string TextoData(const data::Field& f) {
  return f.IsNull() ? std::string() : core::FormatDateTime("dd/mm/yyyy", f.AsDateTime());
}

}  // namespace

void TF_OrdemRecebimentoDetalhe::CriaEncerramento() {
  Q_Item_Recepcao->SQL().SetText(kSqlItemRecepcao);
  Q_DestinoRecepcao->SQL().SetText(kSqlDestinoRecepcao);
  Q_Transacao->SQL().SetText("select 1 from dual");
  B_EncerrarRecepcao->OnClick = [this](ui::Component* s) { B_EncerrarRecepcaoClick(s); };
}

void TF_OrdemRecebimentoDetalhe::B_EncerrarRecepcaoClick(ui::Component*) {
  const data::Query& c = Cabecalho();
  Q_Item_Recepcao->Close();
  Q_Item_Recepcao->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  Q_Item_Recepcao->ParamByName("serie").SetAsString(c.FieldByName("SERIE").AsString());
  Q_Item_Recepcao->ParamByName("numero_documento").SetValue(c.FieldByName("NUMERO_NOTA_ENTRADA").Value());
  Q_Item_Recepcao->Open();
  if (Q_Item_Recepcao->IsEmpty()) {
    cadastro::Recusa("Não foi importado um arquivo!", ui::MsgType::Warning);
  }
  if (B_EncerrarRecepcao->Caption() == kEncerrar)
    EncerraRecepcao();
  else
    DesfazEncerramento();
}

void TF_OrdemRecebimentoDetalhe::EncerraRecepcao() {
  if (ui::MessageDlg("Confirma o Encerramento para da Recepção?", ui::MsgType::Confirmation, ui::mbYesNo) != ui::mrYes)
    return;
  CarimbaNaTransacao(true, [this] { GravaItensRecebidos(); });
  MostraEncerramentoGravado(true, [this] { AtualizaOrdemRecebimento(); });
}

void TF_OrdemRecebimentoDetalhe::MostraEncerramentoGravado(bool encerra, const std::function<void()>& atualiza) {
  B_EncerrarRecepcao->SetCaption(encerra ? kDesfazer : kEncerrar);
  try {
    atualiza();
  } catch (const std::exception& e) {
    recebimento::AvisaGravadoSemTela(
        encerra ? "O encerramento da recepção foi gravado" : "O cancelamento do encerramento da recepção foi gravado", e);
  }
}

void TF_OrdemRecebimentoDetalhe::CarimbaNaTransacao(bool encerra, const std::function<void()>& caixas) {
  const CabecalhoAntes antes = GuardaCabecalho();
  data::Query& c = Cabecalho();
  const double id = c.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat();
  auto encerrada = [this, id] { return RetornaSituacaoEncerramento(id) == "D"; };
  Q_Transacao->Close();
  Q_Transacao->Open();
  bool carimbando = false;
  recebimento::GravaNaOrdem(
      c, encerra ? recebimento::AcaoOrdem::Encerra : recebimento::AcaoOrdem::DesfazEncerramento,
      {.temLotes = encerrada,
       .grava =
           [&] {
             // The boxes as stored now: those another session received since the click are not received again.
             Q_Item_Recepcao->Close();
             Q_Item_Recepcao->Open();
             caixas();
             carimbando = true;
             CarimbaEncerramento(encerra);
           },
       .falhou =
           [&](const std::exception&) {
             Q_Transacao->Close();
             B_EncerrarRecepcao->SetCaption(encerra ? kEncerrar : kDesfazer);
             if (carimbando) DescartaCarimbos(antes);
           },
       .segue =
           [&] {
             Q_Transacao->Close();
             B_EncerrarRecepcao->SetCaption(encerrada() ? kDesfazer : kEncerrar);
             B_LiberarRecepcao->SetCaption(c.FieldByName("LIBERADA_RECEPCAO").AsInteger() == 1 ? "&Desativar Recepção"
                                                                                               : "&Liberar Recepção");
           }});
  // Only now is the header's cache cleared: up to the commit a failure can
  // still take the stamps back out of it.
  c.CommitUpdates();
  Q_Transacao->Close();
}

void TF_OrdemRecebimentoDetalhe::GravaItensRecebidos() {
  const data::Query& c = Cabecalho();
  const bool registraLeitura = recebimento::ParametroDaEmpresa(*Lista().parametros, "ATIVA_CONTROLE_LOG_ETIQUETA") == 1;
  const std::string terminal = NomeEstacao();
  const std::string chave = c.FieldByName("ID_RECEPCAO_PRODUTO").AsString();
  const std::string usuario = GetUsuarioBanco();

  auto grava = cadastro::Consulta("Q_GravaItemRecepcao", kSqlGravaItem);
  data::Params& p = grava->GetParams();
  p.ParamByName("ID_RECEPCAO_PRODUTO").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
  p.ParamByName("CODIGO_ALMOXARIFADO").SetValue(c.FieldByName("CODIGO_ALMOXARIFADO").Value());
  p.ParamByName("FORMA_ENTRADA").SetValue(c.FieldByName("FORMA_ENTRADA").Value());
  p.ParamByName("USUARIO").SetAsString(usuario);
  p.ParamByName("NUMERO_NOTA_ENTRADA").SetValue(c.FieldByName("NUMERO_NOTA_ENTRADA").Value());
  p.ParamByName("NOME_TERMINAL").SetAsString(terminal);
  p.ParamByName("DATA_RECEPCIONADA").SetValue(c.FieldByName("DATA_RECEPCAO").Value());

  data::Query& caixas = *Q_Item_Recepcao;
  Q_DestinoRecepcao->Close();
  for (caixas.First(); !caixas.Eof(); caixas.Next()) {
    // A box already received on this order stays as it is: closing again adds nothing.
    if (!caixas.FieldByName("ID_RECEPCAO_PRODUTO").IsNull()) continue;
    const std::string numeroCaixa = caixas.FieldByName("NUMERO_CAIXA").AsString();
    if (registraLeitura) GravaLogLeituraEtiqueta(chave, numeroCaixa, "RECEPCAO", terminal);

    // The boxes come by product: the destinations are read again when the
    // product changes, the only value of the statement that moves here.
    const core::Variant produto = caixas.FieldByName("SEQUENCIAL_PRODUTO").Value();
    if (!Q_DestinoRecepcao->Active() || !(Q_DestinoRecepcao->ParamByName("sequencial_produto").Value() == produto)) {
      Q_DestinoRecepcao->Close();
      Q_DestinoRecepcao->ParamByName("id_recepcao_produto").SetValue(c.FieldByName("ID_RECEPCAO_PRODUTO").Value());
      Q_DestinoRecepcao->ParamByName("forma_entrada").SetValue(c.FieldByName("FORMA_ENTRADA").Value());
      Q_DestinoRecepcao->ParamByName("data_recepcao").SetValue(c.FieldByName("DATA_RECEPCAO").Value());
      Q_DestinoRecepcao->ParamByName("sequencial_produto").SetValue(produto);
      Q_DestinoRecepcao->Open();
    }
    const double destino =
        Q_DestinoRecepcao->IsEmpty() ? 0 : Q_DestinoRecepcao->FieldByName("ID_DESTINO_RECEPCAO_PRODUTO").AsFloat();

    p.ParamByName("SEQUENCIAL_PRODUTO").SetValue(caixas.FieldByName("SEQUENCIAL_PRODUTO").Value());
    p.ParamByName("NUMERO_CAIXA").SetAsString(numeroCaixa);
    for (const char* col : {"QUANTIDADE", "PESO", "TARA_TOTAL", "TARA_EMBALAGEM", "TARA_CAIXA"})
      p.ParamByName(col).SetValue(caixas.FieldByName(col).Value());
    for (const char* col : {"DATA_PRODUCAO", "DATA_ABATE", "DATA_VALIDADE"})
      p.ParamByName(col).SetAsString(TextoData(caixas.FieldByName(col)));
    p.ParamByName("ID_DESTINO_RECEPCAO_PRODUTO").SetAsFloat(destino);
    p.ParamByName("SIF").SetAsString(caixas.FieldByName("CODIGO_SIF").AsString());
    grava->ExecSQL();
  }
  Q_DestinoRecepcao->Close();
}

void TF_OrdemRecebimentoDetalhe::CarimbaEncerramento(bool encerra) {
  data::Query& c = Cabecalho();
  if (!c.Editing()) c.Edit();
  if (encerra) {
    const core::TDateTime agora = GetDataServidor();
    const std::string usuario = GetUsuarioBanco();
    c.FieldByName("DATA_LIBERACAO_RECEPCAO").SetAsDateTime(agora);
    c.FieldByName("USUARIO_LIBERACAO_RECEPCAO").SetAsString(usuario);
    c.FieldByName("LIBERADA_RECEPCAO").SetAsInteger(1);
    // The header holds the closing date as the list's "dd/mm/yyyy" text and
    // writes it back from that text.
    c.FieldByName("DATA_ENCERRAMENTO").SetAsString(core::FormatDateTime("dd/mm/yyyy", agora));
    c.FieldByName("USUARIO_ENCERRAMENTO").SetAsString(usuario);
  } else {
    c.FieldByName("DATA_LIBERACAO_RECEPCAO").Clear();
    c.FieldByName("USUARIO_LIBERACAO_RECEPCAO").Clear();
    c.FieldByName("LIBERADA_RECEPCAO").SetAsInteger(0);
    c.FieldByName("DATA_ENCERRAMENTO").Clear();
    c.FieldByName("USUARIO_ENCERRAMENTO").Clear();
  }
  c.Post();
  c.ApplyUpdates();
  B_LiberarRecepcao->SetCaption(encerra ? "&Desativar Recepção" : "&Liberar Recepção");
}

void TF_OrdemRecebimentoDetalhe::DesfazEncerramento() {
  if (ui::MessageDlg("Deseja \"desfazer\" o Encerramento da Recepção?", ui::MsgType::Confirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  const core::Variant empresaDaSessao = GetEmpresaAtual();
  try {
    CarimbaNaTransacao(false, [this] {
      const data::Query& c = Cabecalho();
      const std::string tipo = c.FieldByName("TIPO_RECEPCAO").AsString();
      const double empresa = c.FieldByName("CODIGO_EMPRESA").AsFloat();
      data::Query& caixas = *Q_Item_Recepcao;
      for (caixas.First(); !caixas.Eof(); caixas.Next())
        EstornaItemRecepcao(tipo, caixas.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").Value(), empresa);
    });
  } catch (...) {
    try {
      RestauraEmpresa(empresaDaSessao);
    } catch (...) {
      // The undo's own error is the one to report; the company switch failed with it.
    }
    throw;
  }
  MostraEncerramentoGravado(false, [&] {
    RestauraEmpresa(empresaDaSessao);
    AtualizaOrdemRecebimento();
  });
}

void TF_OrdemRecebimentoDetalhe::RestauraEmpresa(const core::Variant& empresa) {
  auto q = cadastro::Consulta("Q_DefineEmpresa", kSqlDefineEmpresa);
  q->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  q->ExecSQL();
}

TF_OrdemRecebimentoDetalhe::CabecalhoAntes TF_OrdemRecebimentoDetalhe::GuardaCabecalho() {
  data::Query& c = Cabecalho();
  if (c.Editing()) c.UpdateRecord();
  CabecalhoAntes antes{.estado = c.State(), .valores = {}, .legendaLiberacao = B_LiberarRecepcao->Caption()};
  for (int i = 0; i < c.FieldCount(); ++i) antes.valores.push_back(c.Fields()[i].Value());
  return antes;
}

void TF_OrdemRecebimentoDetalhe::DescartaCarimbos(const CabecalhoAntes& antes) {
  data::Query& c = Cabecalho();
  try {
    // Stamps still in the record go with a cancel, stamps posted into the
    // cache with a revert of the row; the header then takes up its state again.
    if (!c.Editing() || c.State() != antes.estado) {
      if (c.Editing())
        c.Cancel();
      else
        c.RevertRecord();
      if (antes.estado == data::dsEdit)
        c.Edit();
      else if (antes.estado == data::dsInsert)
        c.Insert();
    }
    if (c.Editing()) {
      for (int i = 0; i < c.FieldCount(); ++i) {
        data::Field& f = c.Fields()[i];
        if (!f.Calculated() && !f.ReadOnly() && !(f.Value() == antes.valores[i])) f.SetValue(antes.valores[i]);
      }
    }
    B_LiberarRecepcao->SetCaption(antes.legendaLiberacao);
  } catch (...) {
    // The header could not be put back: its changes are given up, so that no
    // later save records the stamps. The closing's own error is the one to report.
    try {
      if (c.Editing()) c.Cancel();
      c.CancelUpdates();
    } catch (...) {
      // Nothing more can be done here; the header is read again at the next open.
    }
  }
}

void TF_OrdemRecebimentoDetalhe::GravaLogLeituraEtiqueta(const std::string& chave, const std::string& codbar,
                                                          const std::string& processo, const std::string& terminal) {
  if (!logLeitura_) logLeitura_ = cadastro::Consulta("Q_LogLeituraEtiqueta", kSqlLogLeitura);
  data::Query& q = *logLeitura_;
  q.ParamByName("TERMINAL").SetAsString(terminal);
  q.ParamByName("CODBAR").SetAsString(codbar);
  q.ParamByName("CHAVE").SetAsString(chave);
  q.ParamByName("PROCESSO").SetAsString(processo);
  q.ExecSQL();
}

void TF_OrdemRecebimentoDetalhe::EstornaItemRecepcao(const std::string& tipo, const core::Variant& idItemRecepcaoProduto,
                                                      double codigoEmpresa) {
  auto estorno = cadastro::Consulta("Q_EstornaConsumo", kSqlEstornaConsumo);
  estorno->ParamByName("ID_ITEM_RECEPCAO_PRODUTO").SetValue(idItemRecepcaoProduto);
  estorno->ExecSQL();

  auto exclusao = cadastro::Consulta("Q_EstornaItem", kSqlEstornaItem);
  exclusao->ParamByName("CODIGO_EMPRESA").SetAsFloat(codigoEmpresa);
  exclusao->ParamByName("TIPO_RECEPCAO").SetAsString(tipo);
  exclusao->ParamByName("ID_ITEM_RECEPCAO_PRODUTO").SetValue(idItemRecepcaoProduto);
  exclusao->ExecSQL();
}

void TF_OrdemRecebimentoDetalhe::AtualizaOrdemRecebimento() {
  data::Query& notas = *Lista().parametrosNotaEntrada;
  notas.Close();
  notas.Open();
  data::Query& c = Cabecalho();
  c.DisableControls();
  try {
    const core::Variant id = c.FieldByName("ID_RECEPCAO_PRODUTO").Value();
    c.Close();
    c.Open();
    c.Locate("ID_RECEPCAO_PRODUTO", id);
    Q_ConsistenciaLeitura->Close();
    Q_ConsistenciaLeitura->Open();
  } catch (...) {
    c.EnableControls();
    throw;
  }
  c.EnableControls();
}
