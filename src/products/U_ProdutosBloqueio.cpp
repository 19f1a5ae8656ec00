// The product list's block and unblock (TF_Produtos): the block button's
// caption by the current row, the reason dialog, the checks of an unblock
// request under the approval workflow, the block's writes (history row,
// technical-sheet revision, the sheets as PDF attachments) in one
// transaction, and the reload that keeps the row afterwards.
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "products/U_Motivo_Bloqueio.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDialogo.h"
#include "products/U_RFichaTecnica.h"
#include "services/U_KAVRO.h"
#include "shell/U_Biblioteca.h"

// Also called directly at the end of b_bloquearClick. Only an ATIVO of "D" offers the block;
// otherwise the workflow switch decides whether the button asks for approval or unblocks at once.
void TF_Produtos::Q_ProdutoAfterScroll(data::DataSet&) {
  if (Q_Produto->FieldByName("ATIVO").AsString() == "D") {
    b_bloquear->SetCaption("&Bloquear");
    b_bloquear->SetHint("Bloquear Produto Selecionado.");
  } else if (Registro.vUtilizaAprovacaoWorkflow) {
    b_bloquear->SetCaption("S&olicitar Aprovação");
    b_bloquear->SetHint("Solicita Aprovação Produto Selecionado.");
  } else {
    b_bloquear->SetCaption("&Desbloquear");
    b_bloquear->SetHint("Desbloquear Produto Selecionado.");
  }
}

void TF_Produtos::AtualizaGrade() {
  // The bookmark must be taken while the table is still open. After the reopen the row may have
  // dropped out of the result, so the bookmark is tested before the jump; if it is no longer
  // valid, the cursor stays where Open left it.
  data::Bookmark marca = MainTable->GetBookmark();
  MainTable->Close();
  MainTable->Open();
  if (MainTable->BookmarkValid(marca)) MainTable->GotoBookmark(marca);
  MainTable->FreeBookmark(marca);
}

void TF_Produtos::b_bloquearClick(ui::Component*) {
  // Either of the two rights is enough; only a user with neither is refused.
  if (!Registro.vPermissaoProdutoPD && !Registro.vPermissaoProdutoFISCAL)
    return RecusaSemDireito("Bloquear/Desbloquear Produtos");
  if (Q_Produto->IsEmpty()) return;
  // Made for this block or unblock and released at the end, also when it fails.
  struct TLiberaMotivo {
    ~TLiberaMotivo() { ui::Component::FreeGlobalInCleanup(F_Motivo_Bloqueio); }
  } libera;
  F_Motivo_Bloqueio = ui::CreateForm<TF_Motivo_Bloqueio>(&ui::App());
  // tipo is the state to move to, not the present one: a row with "B" gives "D", and a row with
  // "D" gives "B".
  const std::string tipo = Q_Produto->FieldByName("ATIVO").AsString() != "B" ? "B" : "D";
  F_Motivo_Bloqueio->tipoMotivo = tipo;
  const int material = Q_Produto->FieldByName("CODIGO_MATERIAL").AsInteger();
  // Only a release can become a request; a block is stored with situation "A" even with the
  // workflow on.
  const bool solicitacao = Registro.vUtilizaAprovacaoWorkflow && tipo == "D";
  // Checked before the dialog is shown, so nobody picks a reason for a request that would be
  // refused. The abort leaves this method, and libera still frees the dialog.
  if (solicitacao) ValidaSolicitacaoDesbloqueio(material);
  if (F_Motivo_Bloqueio->ShowModal() == ui::mrOk) {
    // A release that needs approval is stored pending, at the sector that approves it.
    const std::string situacao = solicitacao ? "P" : "A";
    const std::string setor = solicitacao ? setorAlteracao(material) : std::string("A");
    GravaBloqueio(tipo, F_Motivo_Bloqueio->edtMotivo->Value(), situacao, setor);
    // Reached after a failed write too, since GravaBloqueio shows the error itself and returns
    // normally; the reload then shows the state really stored.
    AtualizaGrade();
  }
  Q_ProdutoAfterScroll(*Q_Produto);
}

void TF_Produtos::GravaBloqueio(const std::string& tipo, double motivo, const std::string& situacao,
                                const std::string& setor) {
  const double sequencial = Q_Produto->FieldByName("SEQUENCIAL_PRODUTO").AsFloat();
  data::Database& db = *Q_Bloquear->GetDatabase();
  // A transaction that is already open is joined, and the commit or rollback below then ends it as
  // a whole.
  if (!db.InTransaction()) db.StartTransaction();
  try {
    // The history row comes first because its key is the parent of the attachments written below.
    const double historico = InsereHistoricoBloqueio(tipo, motivo, situacao, setor);
    ElevaNumeroRevisaoFichaTecnica(sequencial);
    // Sector "A" covers both: it passes this test and the next and requests two sheets, while "P"
    // or "F" requests one.
    if (setor == "A" || setor == "P") AnexaFichaTecnicaBloqueio(sequencial, historico, "P");
    if (setor == "A" || setor == "F") AnexaFichaTecnicaBloqueio(sequencial, historico, "F");
    db.Commit();
  } catch (const core::EAbort&) {
    if (db.InTransaction()) db.Rollback();
  } catch (const std::exception& e) {
    if (db.InTransaction()) db.Rollback();
    ui::MessageDlg(e.what(), ui::MsgType::Error, ui::mbOK);
  }
}

double TF_Produtos::InsereHistoricoBloqueio(const std::string& tipo, double motivo, const std::string& situacao,
                                            const std::string& setor) {
  // The key is drawn before the insert so that it can be bound here and returned for the
  // attachments.
  const double historico = GetSequencia("KAVRO_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL");
  data::Query& q = *Q_Bloquear;
  q.ParamByName("ID_HISTORICO_BLOQUEIO_MATERIAL").SetAsFloat(historico);
  q.ParamByName("CODIGO_MATERIAL").SetValue(Q_Produto->FieldByName("CODIGO_MATERIAL").Value());
  q.ParamByName("TIPO").SetAsString(tipo);
  q.ParamByName("SITUACAO_APROVACAO").SetAsString(situacao);
  q.ParamByName("SETOR_APROVACAO").SetAsString(setor);
  q.ParamByName("CODIGO_EMPRESA").SetValue(GetEmpresaAtual());
  q.ParamByName("ID_MOTIVO_BLOQUEIO_MATERIAL").SetAsFloat(motivo);
  q.ExecSQL();
  // The row comes from the reason's row: a reason gone meanwhile writes nothing.
  if (q.RowsAffected() != 1) throw core::Exception("Atenção! Motivo não localizado. Por favor verifique!");
  return historico;
}

void TF_Produtos::AnexaFichaTecnicaBloqueio(double sequencialProduto, double idHistorico, const std::string& setor) {
  const TLayoutType layout = setor == "P" ? ltPD : ltFiscal;
  std::string arquivo;
  {
    // The report form lives only inside this block; just the path of the PDF is carried out of it.
    ui::ScopedForm<TF_RFichaTecnica> relatorio(ui::CreateForm<TF_RFichaTecnica>(this));
    arquivo = relatorio->gerarPDF(core::Variant(sequencialProduto), layout);
  }
  // Without a file the history row stays without this attachment; that does not fail the block.
  if (arquivo.empty()) return;
  data::Query anexo("Data_Base");
  anexo.SQL().SetText(
      "INSERT INTO KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS (ID_HIST_BLOQUEIO_MAT_ANEXOS, "
      "ID_HISTORICO_BLOQUEIO_MATERIAL, SETOR_APROVACAO, ARQUIVO) "
      "VALUES (KAVRO_MAT.SQ_HIST_BLOQUEIO_MAT_ANEXOS.NEXTVAL, :ID_HISTORICO_BLOQUEIO_MATERIAL, :SETOR_APROVACAO, "
      ":ARQUIVO)");
  anexo.ParamByName("ID_HISTORICO_BLOQUEIO_MATERIAL").SetAsFloat(idHistorico);
  anexo.ParamByName("SETOR_APROVACAO").SetAsString(setor);
  anexo.ParamByName("ARQUIVO").LoadFromFile(arquivo, data::ftBlob);
  anexo.ExecSQL();
}

void TF_Produtos::ValidaSolicitacaoDesbloqueio(int codigoMaterial) {
  const std::string situacao = retornaSituacaoAprovacao(Registro.vUtilizaAprovacaoWorkflow, codigoMaterial);
  if (situacao == "P") {
    ui::MessageDlg("OPERAÇÃO NÃO PERMITIDA! Já existe uma Solicitação de Desbloqueio aguardando Aprovação.",
                   ui::MsgType::Error, ui::mbOK);
    throw core::EAbort();
  }
  // States other than "P" and "R" need no further check.
  if (situacao != "R") return;
  // Adds up the pending fiscal log entries and the pending technical-sheet revisions of the
  // material. NVL reads a missing approval state as 'A', so such rows do not count as pending.
  // With 0 log entries and 2 revisions the sum is 2 and the request may go on.
  const core::Variant pendentes = ValorDaConsulta(
      "SELECT SUM(QTDE) QTDE_LOG FROM (\n"
      "  SELECT COUNT(*) QTDE FROM KAVRO_VEN.LOG_PRODUTO_FISCAL L, KAVRO_VEN.PRODUTO P\n"
      "   WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :MATERIAL\n"
      "     AND NVL(L.SITUACAO_APROVACAO, 'A') = 'P'\n"
      "  UNION ALL\n"
      "  SELECT COUNT(*) QTDE FROM KAVRO_PCP.REVISAO_FICHA_TECNICA R, KAVRO_VEN.PRODUTO P\n"
      "   WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :MATERIAL\n"
      "     AND NVL(R.SITUACAO_APROVACAO, 'A') = 'P')",
      {{"MATERIAL", core::Variant(codigoMaterial)}});
  if (pendentes.IsNull() || pendentes.AsFloat() <= 0) {
    ui::MessageDlg(
        "OPERAÇÃO NÃO PERMITIDA! A Solicitação de Desbloqueio foi reprovada e não existem novas alterações a serem "
        "aprovadas.",
        ui::MsgType::Error, ui::mbOK);
    throw core::EAbort();
  }
}

std::string TF_Produtos::setorAlteracao(int codigoMaterial) {
  const core::Variant setor = ValorDaConsulta(
      "SELECT KAVRO_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO(:CODIGO_MATERIAL) SETOR FROM DUAL",
      {{"CODIGO_MATERIAL", core::Variant(codigoMaterial)}});
  // No answer falls back to "A", which makes GravaBloqueio go through both sheets.
  return setor.IsNull() || setor.AsString().empty() ? "A" : setor.AsString();
}
