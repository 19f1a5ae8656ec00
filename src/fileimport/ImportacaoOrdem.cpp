/*
 * Runs a receiving order's file import in one function over an Oracle session. The order's row
 * fills a LoteImportacao with company, supplier, invoice and batch, the chosen layout completes
 * it, and ImportacaoArquivo imports the file with it. Refusals before the layout check are raised
 * with their text, while the layout check and a failed import show a message box and raise EAbort.
 * The batch and the order's link are committed before the file is read, so a later refusal leaves
 * both stored.
 */
#include "fileimport/ImportacaoOrdem.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"

namespace fileimport {

namespace {

// A NULL column becomes 0, which the tests below read as no batch or no layout.
int64_t Inteiro(const core::Variant& v) { return v.IsClear() ? 0 : v.AsInt64(); }

const char* const kSemLayout = "É Necessário configurar um layout de arquivo no cadastro do fornecedor!";

}  // namespace

ResultadoImportacaoOrdem ImportaArquivoNaOrdem(oradb::Session& sessao, int64_t idRecepcaoProduto,
                                               const std::string& caminho,
                                               const std::function<void(ImportacaoArquivo&)>& preparaImportacao,
                                               std::vector<Inconsistencia>* inconsistencias) {
  // The outer join keeps the order's row when no entity matches, so a missing supplier yields code
  // 0 instead of looking like a missing order.
  oradb::Result ordem = sessao.Execute(
      "SELECT R.CODIGO_EMPRESA, E.CODIGO_ENTIDADE, R.CHAVE_ACESSO_NFE, R.CODIGO_ALMOXARIFADO, "
      "       R.ID_IMPORTACAO_PRODUTO, R.ID_LAYOUT_ARQUIVO_EXP_REC, R.NUMERO_NOTA_ENTRADA, R.SERIE "
      "  FROM KAVRO_VEN.RECEPCAO_PRODUTO R, KAVRO_VEN.ENTIDADE E "
      " WHERE E.ID_ENTIDADE (+) = R.ID_ENTIDADE AND R.ID_RECEPCAO_PRODUTO = :ID",
      {{"ID", core::Variant(idRecepcaoProduto)}});
  if (ordem.rows.empty())
    throw core::Exception("Ordem de Recebimento " + std::to_string(idRecepcaoProduto) + " não encontrada.");
  const auto& o = ordem.rows[0];
  if (o[2].IsClear() || o[2].AsString().empty()) throw core::Exception("Informe a Chave de Acesso da NF-e.");
  if (o[3].IsClear()) throw core::Exception("Informe o Almoxarifado.");
  LoteImportacao lote;
  lote.codigoEmpresa = Inteiro(o[0]);
  lote.codigoFornecedor = Inteiro(o[1]);
  lote.idImportacaoProduto = Inteiro(o[4]);
  lote.documento = o[6].IsClear() ? "" : o[6].AsString();
  lote.serie = o[7].IsClear() ? "" : o[7].AsString();

  oradb::Result forn = sessao.Execute(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC FROM KAVRO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F",
      {{"F", core::Variant(lote.codigoFornecedor)}});
  const int64_t layoutFornecedor = forn.rows.empty() ? 0 : Inteiro(forn.rows[0][0]);
  int64_t layout = layoutFornecedor;
  // With supplier layout 7 and order layout 5, a batch of one file gives 5; a batch of none, two
  // or more gives 7.
  if (lote.idImportacaoProduto > 0) {
    oradb::Result n = sessao.Execute(
        "SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = :L",
        {{"L", core::Variant(lote.idImportacaoProduto)}});
    if (Inteiro(n.rows[0][0]) == 1) layout = Inteiro(o[5]);
  }
  // Stops before anything is written, whether the 0 came from the supplier or from the order's
  // NULL column.
  if (layout <= 0) throw core::Exception(kSemLayout);
  lote.idLayout = layout;

  ResultadoImportacaoOrdem res;
  res.idLayout = layout;
  if (lote.idImportacaoProduto <= 0) {
    // A new batch for the order, stored with the order in one transaction.
    sessao.StartTransaction();
    try {
      // The id is drawn first because both the insert and the order's update need it.
      lote.idImportacaoProduto =
          Inteiro(sessao.Execute("SELECT KAVRO_VEN.SQ_IMPORTACAO_PRODUTO.NEXTVAL FROM DUAL").rows.at(0).at(0));
      sessao.Execute(
          "INSERT INTO KAVRO_VEN.IMPORTACAO_PRODUTO (ID_IMPORTACAO_PRODUTO, CODIGO_EMPRESA, DATA_CRIACAO, "
          "USUARIO_CRIACAO, STATUS, CODIGO_FORNECEDOR, ID_LAYOUT_ARQUIVO_EXP_REC, ORIGEM) "
          "VALUES (:ID, :EMPRESA, SYSDATE, USER, 'P', :FORNECEDOR, :LAYOUT, 'R')",
          {{"ID", core::Variant(lote.idImportacaoProduto)},
           {"EMPRESA", core::Variant(lote.codigoEmpresa)},
           {"FORNECEDOR", core::Variant(lote.codigoFornecedor)},
           {"LAYOUT", core::Variant(layout)}});
      sessao.Execute(
          "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = :LOTE, ID_LAYOUT_ARQUIVO_EXP_REC = :LAYOUT "
          " WHERE ID_RECEPCAO_PRODUTO = :ID",
          {{"LOTE", core::Variant(lote.idImportacaoProduto)},
           {"LAYOUT", core::Variant(layout)},
           {"ID", core::Variant(idRecepcaoProduto)}});
      sessao.Commit();
    } catch (...) {
      // Takes the batch row back when the link to the order fails, then passes the error on
      // unchanged.
      sessao.Rollback();
      throw;
    }
  } else {
    sessao.Execute(
        "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_LAYOUT_ARQUIVO_EXP_REC = :LAYOUT WHERE ID_RECEPCAO_PRODUTO = :ID",
        {{"LAYOUT", core::Variant(layout)}, {"ID", core::Variant(idRecepcaoProduto)}});
  }
  res.idImportacaoProduto = lote.idImportacaoProduto;

  // The add-file layout check: the header's layout must still be the supplier's.
  oradb::Result existe = sessao.Execute(
      "SELECT ID_LAYOUT_ARQUIVO_EXP_REC FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :L",
      {{"L", core::Variant(layout)}});
  // An existing layout gives its own id, a vanished one 0. In the example above, 5 against the
  // supplier's 7 is refused, while 7 against 7 goes on.
  const int64_t chave = existe.rows.empty() ? 0 : Inteiro(existe.rows[0][0]);
  if (chave != layoutFornecedor) {
    ui::App().MessageBox(
        "Para importar um arquivo com layout diferente do que ja foi importado nesta Ordem de Recebimento, é "
        "necessário fazer a exclusão de todos os itens importados e realizar o processo novamente, utilizando "
        "sempre arquivos de mesmo layout!.\rPor favor verifique.",
        "", ui::MB_ICONWARNING);
    throw core::EAbort();
  }

  ImportacaoArquivo imp(sessao, lote, caminho);
  // Calling an empty std::function would throw, hence the test.
  if (preparaImportacao) preparaImportacao(imp);
  try {
    res.gravado = imp.ImportaArquivo(chave);
  } catch (const core::Exception& e) {
    ui::App().MessageBox("Falha ao importar o arquivo.\r" + std::string(e.what()), "", ui::MB_ICONERROR);
    throw core::EAbort();
  }
  // Reached also when gravado is false; after an exception the caller's vector keeps its old
  // content.
  if (inconsistencias) *inconsistencias = imp.Inconsistencias();
  return res;
}

}  // namespace fileimport
