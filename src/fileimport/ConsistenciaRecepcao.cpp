/*
 * Posts the boxes of an import batch as rows of CONSISTENCIA_ITEM_RECEPCAO under one romaneio, and
 * takes such a posting back. GeraConsistenciaRecepcao locks the batch row, checks its status,
 * finds the movement type, creates a romaneio if the batch has none, then copies and links each
 * box and marks the batch "I". DesfazImportacao clears the links, deletes the rows by romaneio
 * number and returns the batch to "P". Each works in one transaction, and on an error rolls back,
 * shows the message and returns false. The link in each box is the state they share: it decides
 * which boxes the next generation takes.
 */
#include "fileimport/ConsistenciaRecepcao.h"

#include "platform/core/Exceptions.h"
#include "platform/oradb/Display.h"
#include "platform/ui/Application.h"

namespace fileimport {

namespace {

using core::Variant;

// Null reads as 0, which the callers below take as "none": no romaneio yet, no pallet.
int64_t Inteiro(const Variant& v) { return v.IsClear() ? 0 : v.AsInt64(); }

void MostraErro(const std::string& texto) { ui::App().MessageBox(texto, "Erro", ui::MB_ICONERROR); }

// The box's value, or a Null of the column's type when the box has none.
oradb::Bind Valor(const char* nome, const Variant& v, oradb::ColumnType tipo) {
  return {nome, v.IsClear() ? Variant::Null() : v, tipo};
}

// The batch's status does not allow a generation: shown, and nothing changes.
class StatusRecusado : public core::Exception {
 public:
  using Exception::Exception;
};

}  // namespace

// A company without a parameter row, or with a Null parameter, gets 0.
int GetDesmontarPalletEtiqueta(oradb::Session& sessao, int64_t empresa) {
  oradb::Result r = sessao.Execute(
      "SELECT DESMONTAR_PALLET_LER_ETQ_EXP FROM KAVRO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
      {{"CODIGO_EMPRESA", Variant(empresa)}});
  return r.rows.empty() ? 0 : static_cast<int>(Inteiro(r.rows[0][0]));
}

bool GeraConsistenciaRecepcao(oradb::Session& sessao, int64_t idLote, const DocumentoRecepcao& doc) {
  try {
    sessao.StartTransaction();
    // The batch row is written first, so a second generation of the batch
    // (another session or process) waits here until this one has ended and
    // then reads the status it left.
    sessao.Execute("UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = STATUS WHERE ID_IMPORTACAO_PRODUTO = :ID",
                   {{"ID", Variant(idLote)}});
    oradb::Result lote = sessao.Execute(
        "SELECT STATUS, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.IMPORTACAO_PRODUTO "
        " WHERE ID_IMPORTACAO_PRODUTO = :ID",
        {{"ID", Variant(idLote)}});
    const std::string status = lote.rows.empty() || lote.rows[0][0].IsClear() ? "" : lote.rows[0][0].AsString();
    // Only the first letter counts. A batch that does not exist arrives here with an empty status,
    // since the update above touched no row, and is refused too. The refusal has its own exception
    // type so that its handler leaves the status alone.
    if (status.empty() || (status[0] != 'D' && status[0] != 'P'))
      throw StatusRecusado(
          "ATENÇÃO! Para Gerar Consistencia Item Recepção a importação de produtos\r\ndeverá estar com a situação "
          "Pendente ou Divergente. Por favor verifique.");
    const int64_t empresa = Inteiro(lote.rows[0][1]);
    oradb::Result tm = sessao.Execute(
        "SELECT TM.CODIGO_TIPO_MOVIMENTACAO, TM.ESPECIE_RELACIONADA "
        "  FROM KAVRO_PCP.PARAMETROS P, KAVRO_MAT.TIPO_MOVIMENTACAO TM "
        " WHERE P.RECEPCAO_IMPORTACAO_PRODUTO = TM.CODIGO_TIPO_MOVIMENTACAO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", Variant(empresa)}});
    // Empty when the company has no parameter row, when its movement type is not set, or when no
    // such type exists. This goes to the general handler, so a pending batch ends up divergent.
    if (tm.rows.empty())
      throw core::Exception(
          "ATENÇÃO! Deverá ser parametrizado o Tipo de Movimentação para Recepção de Importação de "
          "Produtos\r\nParâmetros Produção, aba Estoque, sub aba Recepção. Por favor verifique.");
    int64_t romaneio = Inteiro(lote.rows[0][2]);
    // A batch that was generated and then undone still has its romaneio, since DesfazImportacao
    // leaves the number in place, and it is used again here.
    if (romaneio == 0) {
      // A sequence does not take part in the transaction: a generation that fails later leaves a
      // gap in the numbers, which does no harm to the keys. An empty result makes at() throw, and
      // the general handler then rolls back.
      romaneio = Inteiro(sessao.Execute("SELECT KAVRO_VEN.SQ_ROMANEIO.NEXTVAL FROM DUAL").rows.at(0).at(0));
      sessao.Execute(
          "INSERT INTO KAVRO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, FRETE, KM_FINAL, "
          "KM_INICIAL, VALE, EXPEDIDO, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, "
          "NAO_POSSUI_CHEQUE, LIBERADO, VALOR_FRETE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, "
          "EXPEDICAO_PALM) VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, TRUNC(SYSDATE), TRUNC(SYSDATE), 'D', 0, 0, "
          "0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0)",
          {{"SEQUENCIAL_ROMANEIO", Variant(romaneio)}, {"CODIGO_EMPRESA", Variant(empresa)}});
    }
    // Read once before the loop, for the session's company; the rows themselves carry the batch's
    // company.
    const int desmontar = GetDesmontarPalletEtiqueta(sessao, static_cast<int64_t>(sessao.State().company));
    // The binds below read these columns by position, c[0] the box id to c[24] CODIGO_SIF, so a
    // column added in the middle shifts every index after it.
    oradb::Result caixas = sessao.Execute(
        "SELECT IPI.ID_IMPORTACAO_PRODUTO_ITEM, IPI.NUMERO_CAIXA, IPI.DATA_PRODUCAO, IPI.SEQUENCIAL_PRODUTO, "
        "       IPI.PESO_LIQUIDO, IPI.QUANTIDADE, IPI.TARA_TOTAL, IPI.TARA_INTERNA, IPI.TARA_EXTERNA, "
        "       IPI.DATA_VALIDADE, IPI.BANDA, IPI.SEQUENCIA_ABATE, IPI.DATA_ABATE, IPI.ID_ESPECIE, IPI.SEXO, "
        "       IPI.ID_IDADE, IPI.DIA, IPI.ID_REGISTRO_ABATE, IPI.CNPJ_FORNECEDOR, IPI.ID_PALLET, IPI.TARA_PALLET, "
        "       IPI.TARA_RACK, IPI.TARA_STRECH, IPI.TARA_CANTONEIRA, IPI.CODIGO_SIF "
        "  FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM IPI, KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA "
        " WHERE IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO "
        "   AND IPA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO "
        "   AND IPI.ID_CONSISTENCIA_ITEM_RECEPCAO IS NULL",  // a linked box has its row already
        {{"ID_IMPORTACAO_PRODUTO", Variant(idLote)}});
    using T = oradb::ColumnType;
    // With no unlinked box the loop does nothing, and the batch still gets its romaneio and status
    // "I".
    for (const auto& c : caixas.rows) {
      const int64_t id =
          Inteiro(sessao.Execute("SELECT KAVRO_VEN.SQ_CONSISTENCIA_ITEM_RECEPCAO.NEXTVAL FROM DUAL").rows.at(0).at(0));
      // A Null or 0 pallet id means a loose box. All the pallet columns are then stored as Null,
      // the four pallet tares included, even if the file gave values for them.
      const bool pallet = Inteiro(c[19]) > 0;
      const Variant nulo = Variant::Null();
      // The repeated names :EMPRESA, :DATA_PRODUCAO and :DOCUMENTO each fill two columns from a
      // single bind. The tares change name on the way: TARA_INTERNA is stored as TARA_EMBALAGEM
      // and TARA_EXTERNA as TARA_CAIXA, and PESO takes the net weight.
      sessao.Execute(
          "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, CODIGO_EMPRESA_ORIGEM, "
          "CODIGO_EMPRESA_DESTINO, SEQUENCIAL_ROMANEIO, NUMERO_CAIXA, DATA_PRODUCAO, DATA_IMPRESSA, "
          "SEQUENCIAL_PRODUTO, PESO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, ESTORNO, SEGUNDA_VIA, REPROCESSAMENTO, "
          "REIMPRESSAO, QUANTIDADE, TARA_TOTAL, TARA_EMBALAGEM, TARA_CAIXA, DATA_VALIDADE, NUMERO_DOCUMENTO, "
          "NUMERO_NOTA_SAIDA, SERIE, BANDA, SEQUENCIA_ABATE, DATA_ABATE, ID_ESPECIE, SEXO, ID_IDADE, DIA, "
          "ID_REGISTRO_ABATE, CNPJ_FORNECEDOR, ID_PALLET, SEQUENCIAL_PRODUTO_PALLET, DESTINO_PALLET, "
          "DESMONTAR_AUTOMATICO_PALLET, TIPO_PALLET, TARA_PALLET, TARA_RACK_PALLET, TARA_STRECH_PALLET, "
          "TARA_CANTONEIRA_PALLET, CODIGO_SIF) VALUES (:ID, :EMPRESA, :EMPRESA, :ROMANEIO, :NUMERO_CAIXA, "
          ":DATA_PRODUCAO, :DATA_PRODUCAO, :SEQUENCIAL_PRODUTO, :PESO, :TIPO_MOVIMENTO, :ESPECIE_MOVIMENTO, 0, 0, 0, "
          "0, :QUANTIDADE, :TARA_TOTAL, :TARA_EMBALAGEM, :TARA_CAIXA, :DATA_VALIDADE, :DOCUMENTO, :DOCUMENTO, "
          ":SERIE, :BANDA, :SEQUENCIA_ABATE, :DATA_ABATE, :ID_ESPECIE, :SEXO, :ID_IDADE, :DIA, :ID_REGISTRO_ABATE, "
          ":CNPJ_FORNECEDOR, :ID_PALLET, :SEQUENCIAL_PRODUTO_PALLET, :DESTINO_PALLET, :DESMONTAR, :TIPO_PALLET, "
          ":TARA_PALLET, :TARA_RACK, :TARA_STRECH, :TARA_CANTONEIRA, :CODIGO_SIF)",
          {{"ID", Variant(id)},
           {"EMPRESA", Variant(empresa)},
           {"ROMANEIO", Variant(romaneio)},
           Valor("NUMERO_CAIXA", c[1], T::String),
           Valor("DATA_PRODUCAO", c[2], T::Date),
           Valor("SEQUENCIAL_PRODUTO", c[3], T::Number),
           Valor("PESO", c[4], T::Number),
           Valor("TIPO_MOVIMENTO", tm.rows[0][0], T::Number),
           Valor("ESPECIE_MOVIMENTO", tm.rows[0][1], T::String),
           Valor("QUANTIDADE", c[5], T::Number),
           Valor("TARA_TOTAL", c[6], T::Number),
           Valor("TARA_EMBALAGEM", c[7], T::Number),
           Valor("TARA_CAIXA", c[8], T::Number),
           Valor("DATA_VALIDADE", c[9], T::Date),
           {"DOCUMENTO", Variant(doc.documento)},
           Valor("SERIE", Variant(doc.serie), T::String),
           Valor("BANDA", c[10].IsClear() ? nulo : Variant(c[10].AsString()), T::String),
           Valor("SEQUENCIA_ABATE", c[11], T::Number),
           Valor("DATA_ABATE", c[12], T::Date),
           Valor("ID_ESPECIE", c[13], T::Number),
           Valor("SEXO", c[14], T::String),
           Valor("ID_IDADE", c[15], T::Number),
           Valor("DIA", c[16], T::String),
           Valor("ID_REGISTRO_ABATE", c[17], T::Number),
           Valor("CNPJ_FORNECEDOR", c[18], T::String),
           Valor("ID_PALLET", pallet ? c[19] : nulo, T::Number),
           Valor("SEQUENCIAL_PRODUTO_PALLET", pallet ? c[3] : nulo, T::Number),
           Valor("DESTINO_PALLET", pallet ? Variant("PRD") : nulo, T::String),
           Valor("DESMONTAR", pallet ? Variant(desmontar) : nulo, T::Number),
           Valor("TIPO_PALLET", pallet ? Variant("N") : nulo, T::String),
           Valor("TARA_PALLET", pallet ? c[20] : nulo, T::Number),
           Valor("TARA_RACK", pallet ? c[21] : nulo, T::Number),
           Valor("TARA_STRECH", pallet ? c[22] : nulo, T::Number),
           Valor("TARA_CANTONEIRA", pallet ? c[23] : nulo, T::Number),
           Valor("CODIGO_SIF", c[24], T::String)});
      // The link keeps the box out of the selection above in a later generation. It is written in
      // the same transaction as the row it points to, so neither stays without the other.
      sessao.Execute(
          "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM SET ID_CONSISTENCIA_ITEM_RECEPCAO = :ID_CONSISTENCIA "
          " WHERE ID_IMPORTACAO_PRODUTO_ITEM = :ID_IMPORTACAO_PRODUTO_ITEM",
          {{"ID_CONSISTENCIA", Variant(id)}, {"ID_IMPORTACAO_PRODUTO_ITEM", c[0]}});
    }
    // Storing the romaneio matters beyond this batch row: DesfazImportacao finds the rows to
    // delete by this number. Status "I" is refused by the check above, so the batch cannot be
    // generated again until it is undone.
    sessao.Execute(
        "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'I', DATA_IMPORTACAO = SYSDATE, "
        "USUARIO_PROCESSAMENTO = USER, SEQUENCIAL_ROMANEIO = :ROMANEIO WHERE ID_IMPORTACAO_PRODUTO = :ID",
        {{"ROMANEIO", Variant(romaneio)}, {"ID", Variant(idLote)}});
    sessao.Commit();
    return true;
  } catch (const StatusRecusado& e) {
    // This handler has to come before the general one, which would also catch the refusal and go
    // on to the status update meant for failed generations.
    if (sessao.InTransaction()) sessao.Rollback();
    MostraErro(e.what());
    return false;
  } catch (const std::exception& e) {
    // Takes back the new romaneio, the rows and the links together and releases the batch row. It
    // has to come before the update to "D" below, which would otherwise be undone with them.
    if (sessao.InTransaction()) sessao.Rollback();
    MostraErro(e.what());
    // A generation starts from a pending or divergent batch: a pending one
    // becomes divergent, in one statement that checks it is still pending, so
    // a generation that gave up (a lock timeout while another session
    // generated the batch) leaves what that session stored.
    try {
      sessao.Execute(
          "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'D' WHERE ID_IMPORTACAO_PRODUTO = :ID AND STATUS = 'P'",
          {{"ID", Variant(idLote)}});
    } catch (const std::exception& e2) {
      // A failure of this update is shown as a second message and goes no further, so the caller
      // still gets false and not an exception.
      MostraErro(e2.what());
    }
    return false;
  }
}

bool DesfazImportacao(oradb::Session& sessao, int64_t idLote) {
  try {
    sessao.StartTransaction();
    oradb::Result lote = sessao.Execute(
        "SELECT SEQUENCIAL_ROMANEIO FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :ID",
        {{"ID", Variant(idLote)}});
    // A batch that does not exist or has no romaneio gives Null. In SQL nothing equals Null, so
    // the search for receptions finds no row and the DELETE further down removes none. The bind
    // names its type because a Null value carries none.
    const Variant romaneio = lote.rows.empty() ? Variant::Null() : lote.rows[0][0];
    oradb::Result ordens = sessao.Execute(
        "SELECT R.ID_RECEPCAO_PRODUTO, R.DATA_RECEPCAO FROM KAVRO_VEN.RECEPCAO_PRODUTO R "
        " WHERE R.NUMERO_ROMANEIO = :SEQUENCIAL_ROMANEIO",
        {{"SEQUENCIAL_ROMANEIO", romaneio, oradb::ColumnType::Number}});
    // A reception that already uses the romaneio blocks the undo, as its rows would be deleted
    // under it. Only the first reception found is named in the message. A row here also means the
    // romaneio is not Null, so its text can be shown.
    if (!ordens.rows.empty()) {
      const auto& o = ordens.rows[0];
      throw core::Exception("Não será possivel desfazer a importação, pois o romaneio \"" + romaneio.AsString() +
                            "\" já está sendo utilizado na recepção de produtos \"" + o[0].AsString() +
                            "\" - Data \"" + oradb::DisplayValue(o[1], oradb::ColumnType::Date, sessao.State()) +
                            "\".\r\n Processo Cancelado!");
    }
    // The inner try only puts a prefix on the errors of the undo itself. It throws again, and the
    // outer handler does the rollback and shows the message; the refusal above goes there without
    // the prefix.
    try {
      // Clears the links before deleting the rows they point to. Once its link is Null, a box is
      // selected again by the next generation.
      sessao.Execute(
          "BEGIN "
          "  UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM SET ID_CONSISTENCIA_ITEM_RECEPCAO = NULL "
          "   WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO IN (SELECT ID_IMPORTACAO_PRODUTO_ARQUIVO "
          "     FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO); "
          "  DELETE FROM KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO; "
          "END;",
          {{"ID_IMPORTACAO_PRODUTO", Variant(idLote)}, {"SEQUENCIAL_ROMANEIO", romaneio, oradb::ColumnType::Number}});
      // SEQUENCIAL_ROMANEIO is not cleared here, so the next generation reuses the romaneio
      // instead of inserting another. With "P" the batch can be generated or cancelled again.
      sessao.Execute(
          "UPDATE KAVRO_VEN.IMPORTACAO_PRODUTO SET STATUS = 'P', DATA_IMPORTACAO = NULL, USUARIO_PROCESSAMENTO = NULL "
          " WHERE ID_IMPORTACAO_PRODUTO = :ID",
          {{"ID", Variant(idLote)}});
      sessao.Commit();
    } catch (const std::exception& e) {
      throw core::Exception("Falha ao desfazer importação dos produtos. Erro: " + std::string(e.what()));
    }
    return true;
  } catch (const std::exception& e) {
    if (sessao.InTransaction()) sessao.Rollback();
    MostraErro(e.what());
    return false;
  }
}

}  // namespace fileimport
