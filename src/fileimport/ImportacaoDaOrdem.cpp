// The import behind the receiving order's "Importar" button, and the layout
// preview behind its "Layout" button, handed to the receiving order at
// start-up (recebimento::RegistraArquivoDaOrdem): the order runs its own
// checks, then this opens the order's batch (a new one of origin "R" when the
// order has none) in the batch detail form, through the batch list used as a
// carrier, and records batch and layout in the order. A new batch and the
// order's link to it are stored together by the batch's own save; a batch
// dialog or an order save that fails takes the new batch away again, so no
// batch, file or box is left that no order points at.
#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"
#include "fileimport/U_OrdemRecebimentoImportarProduto.h"
#include "fileimport/U_OrdemRecebimentoImportarProdutoDetalhe.h"
#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoDetalheArquivo.h"

namespace {

double Numero(data::DataSet& d, const char* campo) {
  data::Field* f = d.FindField(campo);
  if (f == nullptr || f->IsNull()) return 0;
  try {
    return f->AsFloat();
  } catch (const core::EConvertError&) {
    return 0;
  }
}

bool LoteGravado(double idLote) {
  data::Database* db = data::Database::Find("Data_Base");
  oradb::Result r = db->Execute("SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :ID",
                                {{"ID", core::Variant(idLote)}});
  return !r.rows.empty() && r.rows[0][0].AsInt64() > 0;
}

// The order's link to its new batch, written inside the batch's own save so
// that batch and link are stored together: only an order without a batch, or
// one already pointing at this batch, takes it. When another session's import
// linked its batch first, the batch's save fails and stores nothing.
void VinculaLoteAOrdem(const core::Variant& ordem, double idLote, double idLayout) {
  data::Database* db = data::Database::Find("Data_Base");
  const oradb::Result r = db->Execute(
      "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO\n"
      "   SET ID_IMPORTACAO_PRODUTO = :LOTE, ID_LAYOUT_ARQUIVO_EXP_REC = :LAYOUT\n"
      " WHERE ID_RECEPCAO_PRODUTO = :ORDEM\n"
      "   AND (ID_IMPORTACAO_PRODUTO IS NULL OR ID_IMPORTACAO_PRODUTO = :LOTE)",
      {{"LOTE", core::Variant(idLote)}, {"LAYOUT", core::Variant(idLayout)}, {"ORDEM", ordem}});
  if (r.rowsAffected == 0)
    throw core::Exception(
        "A Ordem de Recebimento já possui outro lote de importação, gravado em outra sessão. Por favor verifique.");
}

// Deletes a batch just made, with its files and boxes and the order's link to
// it (the batch and the layout written with it), in one transaction.
void RemoveLoteNovo(double idLote) {
  data::Database* db = data::Database::Find("Data_Base");
  const bool propria = !db->InTransaction();
  if (propria) db->StartTransaction();
  try {
    const oradb::Binds chave{{"ID", core::Variant(idLote)}};
    db->Execute("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_IMPORTACAO_PRODUTO = NULL, ID_LAYOUT_ARQUIVO_EXP_REC = NULL "
                "WHERE ID_IMPORTACAO_PRODUTO = :ID",
                chave);
    db->Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ITEM WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO IN (SELECT "
                "ID_IMPORTACAO_PRODUTO_ARQUIVO FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = :ID)",
                chave);
    db->Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO WHERE ID_IMPORTACAO_PRODUTO = :ID", chave);
    db->Execute("DELETE FROM KAVRO_VEN.IMPORTACAO_PRODUTO WHERE ID_IMPORTACAO_PRODUTO = :ID", chave);
    if (propria) db->Commit();
  } catch (...) {
    if (propria) db->Rollback();
    throw;
  }
}

// Hands the order's company, supplier, invoice and layout to the batch list
// and to the batch detail's header.
void PreparaLote(TF_OrdemRecebimentoImportarProduto& lista, data::Query& c, double idLayout) {
  auto& dados = lista.DadosImportacao;
  dados.empresa = Numero(c, "CODIGO_EMPRESA");
  dados.fornecedor = Numero(c, "CODIGO_ENTIDADE");
  dados.id_entidade = Numero(c, "ID_ENTIDADE");
  dados.documento = Numero(c, "NUMERO_NOTA_ENTRADA");
  dados.serie = Numero(c, "SERIE");
  dados.id_layout_arquivo_exp_rec = idLayout;
  auto* detalhe = F_OrdemRecebimentoImportarProdutoDetalhe;
  detalhe->DadosArquivoHeader.empresa = dados.empresa;
  detalhe->DadosArquivoHeader.fornecedor = dados.fornecedor;
  detalhe->DadosArquivoHeader.documento = dados.documento;
  detalhe->DadosArquivoHeader.serie = dados.serie;
  detalhe->DadosArquivoHeader.id_layout_arquivo_exp_rec = idLayout;
  detalhe->montaCabecalhoArquivo();
}

// Saves the order with its batch and layout; a save that fails takes the new
// batch away again (file, boxes and link included) and refuses the import.
void GravaLoteNaOrdem(data::Query& c, double idLote, double idLayout) {
  try {
    if (!c.Editing()) c.Edit();
    c.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").SetAsFloat(idLayout);
    c.FieldByName("ID_IMPORTACAO_PRODUTO").SetAsFloat(idLote);
    c.Post();
    c.ApplyUpdates();
    c.CommitUpdates();
  } catch (const std::exception& e) {
    const std::string erro = e.what();
    if (c.Editing()) c.Cancel();
    c.CancelUpdates();
    RemoveLoteNovo(idLote);
    cadastro::Recusa("A importação não foi gravada: a Ordem de Recebimento não pôde ser gravada.\r" + erro);
  }
}

// A new batch of origin "R": the batch detail form stores the batch and the
// order's link to it together (when the order is stored already), and the
// order is then saved with it. A batch dialog that ends in an error leaves
// nothing: a batch it stored goes again with its file, boxes and link; one
// left without saving was never stored, and the order keeps no batch.
void ImportaEmLoteNovo(TF_OrdemRecebimentoImportarProduto& lista, data::Query& c, double idLayout) {
  auto& dados = lista.DadosImportacao;
  dados.origem = 'R';  // a char: g++ 12 warns falsely (-Wrestrict) on a one-letter literal here
  dados.id_importacao_produto = 0;
  lista.B_LocalizaClick(&lista);
  if (c.State() != data::dsInsert) {
    const core::Variant ordem = c.FieldByName("ID_RECEPCAO_PRODUTO").Value();
    F_OrdemRecebimentoImportarProdutoDetalhe->OnCommit = [ordem, &dados, idLayout](bool excluindo) {
      if (!excluindo) VinculaLoteAOrdem(ordem, dados.id_importacao_produto, idLayout);
    };
  }
  try {
    lista.Novo1->Click();
  } catch (const std::exception& e) {
    if (dados.id_importacao_produto != 0 && LoteGravado(dados.id_importacao_produto))
      RemoveLoteNovo(dados.id_importacao_produto);
    if (dynamic_cast<const core::EAbort*>(&e) != nullptr) throw;
    cadastro::Recusa("A importação não foi gravada.\r" + std::string(e.what()));
  }
  if (dados.id_importacao_produto == 0 || !LoteGravado(dados.id_importacao_produto)) return;
  GravaLoteNaOrdem(c, dados.id_importacao_produto, idLayout);
}

// The order's own batch: opened for change, then the layout saved in the
// order. A batch the list no longer holds (deleted, or of a company the user
// may not see) opens nothing and leaves the order as it is.
void ImportaNoLoteDaOrdem(TF_OrdemRecebimentoImportarProduto& lista, data::Query& c, double idLayout) {
  auto& dados = lista.DadosImportacao;
  dados.id_importacao_produto = c.FieldByName("ID_IMPORTACAO_PRODUTO").AsFloat();
  lista.B_LocalizaClick(&lista);
  data::Query& lotes = *lista.MainTable;
  if (lotes.IsEmpty() || lotes.FieldByName("ID_IMPORTACAO_PRODUTO").AsFloat() != dados.id_importacao_produto) {
    cadastro::Recusa("O Lote de Importação " + core::FormatFloat("0", dados.id_importacao_produto) +
                     " desta Ordem de Recebimento não foi encontrado. Por favor, verifique!");
  }
  lista.Altera1->Click();
  if (!c.Editing()) c.Edit();
  c.FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC").SetAsFloat(idLayout);
  c.Post();
  c.ApplyUpdates();
  c.CommitUpdates();
}

// The order's import once its checks passed: from here on the order's import
// query is read again and the batch forms released in every case.
void ImportaNaOrdem(TF_OrdemRecebimentoDetalhe& ordem) {
  data::Query& c = ordem.Cabecalho();
  TF_OrdemRecebimentoImportarProduto* lista = nullptr;
  struct Fecha {
    TF_OrdemRecebimentoDetalhe& ordem;
    TF_OrdemRecebimentoImportarProduto*& lista;
    ~Fecha() {
      data::ReopenInCleanup(*ordem.Q_DadosImportacao);
      if (lista != nullptr) {
        if (F_OrdemRecebimentoImportarProduto == lista) F_OrdemRecebimentoImportarProduto = nullptr;
        ui::Component::FreeInCleanup(lista);
      }
    }
  } fecha{ordem, lista};
  lista = ui::CreateForm<TF_OrdemRecebimentoImportarProduto>(&ordem);
  F_OrdemRecebimentoImportarProduto = lista;
  PreparaLote(*lista, c, ordem.idLayoutArquivo);
  recebimento::ExigeLayoutArquivo(ordem.idLayoutArquivo);
  if (c.FieldByName("ID_IMPORTACAO_PRODUTO").IsNull())
    ImportaEmLoteNovo(*lista, c, ordem.idLayoutArquivo);
  else
    ImportaNoLoteDaOrdem(*lista, c, ordem.idLayoutArquivo);
}

[[maybe_unused]] const bool kRegistrada = recebimento::RegistraArquivoDaOrdem(
    {.importa = ImportaNaOrdem, .visualizaLayout = VisualizaRelatorioLayout});

}  // namespace
