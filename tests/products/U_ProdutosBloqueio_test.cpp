// Block and unblock from the product list: the reason dialog, the unblock
// request under the approval workflow, and the block's writes in one
// transaction (history row, revision, the technical sheets as attachments).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/ExportFiles.h"
#include "PastaTemporaria.h"
#include "ProdutosFixture.h"
#include "platform/core/Env.h"
#include "platform/ui/Dispatch.h"
#include "products/U_Motivo_Bloqueio.h"

namespace {

using testsupport::PastaTemporaria;

std::string Conteudo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

//! The text of a PDF held in bytes, written to arquivo and read with pdftotext.
std::string TextoDoPdf(const std::string& bytes, const std::string& arquivo) {
  std::ofstream(arquivo, std::ios::binary) << bytes;
  return exportfiles::PdfText(arquivo);
}

class Bloqueio : public testsupport::ProdutosFixture {
 protected:
  Bloqueio() : env_(pasta) {
    for (const char* sql : {
             "INSERT INTO KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL VALUES (1, 'AVARIA', 1, 'B')",
             "INSERT INTO KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL VALUES (2, 'LIBERADO PELA QUALIDADE', 1, 'D')",
             "INSERT INTO KAVRO_MAT.MOTIVO_BLOQUEIO_MATERIAL VALUES (3, 'SUSPENSO', 0, 'B')",
             "INSERT INTO KAVRO_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, UTILIZA_WORKFLOW_PRODUTOS) VALUES (1, 0)",
         })
      lib.Exec(sql);
    Scalar("SELECT KAVRO_MAT.SQ_HISTORICO_BLOQUEIO_MATERIAL.NEXTVAL FROM DUAL");  // the seeded row holds key 1
  }

  //! Selects product codigo in the open list and clicks the block button; motivo runs in the reason dialog.
  void Bloqueia(int codigo, std::function<void(TF_Motivo_Bloqueio&)> motivo) {
    TF_Produtos& lista = *F_Produtos;
    ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(codigo)));
    script.OnModal("F_Motivo_Bloqueio", [motivo](ui::Form& f) { motivo(static_cast<TF_Motivo_Bloqueio&>(f)); });
    ui::user::Click(*lista.b_bloquear);
  }
  static std::function<void(TF_Motivo_Bloqueio&)> Motivo(const char* id) {
    return [id](TF_Motivo_Bloqueio& d) {
      ui::user::Enter(*d.edtMotivo, id);
      ui::user::Click(*d.B_OK);
    };
  }

  int Conta(const std::string& tabela) {
    return static_cast<int>(Scalar("SELECT COUNT(*) FROM " + tabela).AsInteger());
  }
  std::string Revisao(int sequencial) {
    return Scalar("SELECT NVL(MAX(NUMERO_REVISAO), 0) FROM KAVRO_PCP.REVISAO_FICHA_TECNICA WHERE SEQUENCIAL_PRODUTO = " +
                  std::to_string(sequencial))
        .AsString();
  }

  PastaTemporaria pasta;
  core::ScopedEnv env_;
};

// A block writes the history row with its 12 values in their places, raises
// the revision and attaches both sheets (research and development 'P', fiscal
// 'F'); the list shows the product blocked, in red, with "&Desbloquear".
TEST_F(Bloqueio, ABlockWritesTheHistoryRowTheRevisionAndBothSheets) {
  TF_Produtos& lista = AbreLista();
  EXPECT_EQ(lista.b_bloquear->Caption(), "&Bloquear");
  const std::string revisao = Revisao(901);
  Bloqueia(1, Motivo("1"));
  EXPECT_EQ(Scalar("SELECT ID_HISTORICO_BLOQUEIO_MATERIAL || '|' || CODIGO_MATERIAL || '|' || "
                   "TO_CHAR(DATA, 'DD/MM/YYYY') || '|' || MOTIVO || '|' || TIPO || '|' || USUARIO || '|' || "
                   "ID_MOTIVO_BLOQUEIO_MATERIAL || '|' || SITUACAO_APROVACAO || '|' || USUARIO_APROVACAO || '|' || "
                   "DATA_APROVACAO || '|' || SETOR_APROVACAO || '|' || CODIGO_EMPRESA "
                   "FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE CODIGO_MATERIAL = 1")
                .AsString(),
            "2|1|" + Scalar("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL").AsString() +
                "|AVARIA|B|KAVRO_TESTE|1|A|||A|1");
  EXPECT_EQ(std::stoi(Revisao(901)), std::stoi(revisao) + 1);
  EXPECT_EQ(Scalar("SELECT LISTAGG(SETOR_APROVACAO, ',') WITHIN GROUP (ORDER BY ID_HIST_BLOQUEIO_MAT_ANEXOS) "
                   "FROM KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS WHERE ID_HISTORICO_BLOQUEIO_MATERIAL = 2")
                .AsString(),
            "P,F");
  const std::string pdfP = Scalar("SELECT ARQUIVO FROM KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS "
                                  "WHERE SETOR_APROVACAO = 'P'").AsString();
  const std::string pdfF = Scalar("SELECT ARQUIVO FROM KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS "
                                  "WHERE SETOR_APROVACAO = 'F'").AsString();
  EXPECT_EQ(pdfP.rfind("%PDF", 0), 0u);
  EXPECT_EQ(pdfF, Conteudo(pasta / "Produto901.pdf"));  // the fiscal sheet, written last
  EXPECT_NE(pdfP, pdfF);
  // What each attachment holds: the research and development sheet (the
  // main report with its revision history), the fiscal sheet (its own report).
  const std::string textoP = TextoDoPdf(pdfP, pasta / "p.pdf");
  const std::string textoF = TextoDoPdf(pdfF, pasta / "f.pdf");
  EXPECT_NE(textoP.find("FICHA TÉCNICA DE CORTES"), std::string::npos) << textoP;
  EXPECT_NE(textoP.find("INCLUSÃO"), std::string::npos) << textoP;
  EXPECT_EQ(textoP.find("Produtos - Fiscal"), std::string::npos) << textoP;
  EXPECT_NE(textoF.find("Produtos - Fiscal"), std::string::npos) << textoF;
  EXPECT_EQ(textoF.find("FICHA TÉCNICA DE CORTES"), std::string::npos) << textoF;
  EXPECT_FALSE(lib.Session().InTransaction());

  // The list, reloaded: product 1 blocked, red when not selected.
  ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(1)));
  EXPECT_EQ(lista.Q_Produto->FieldByName("ATIVO").AsString(), "B");
  EXPECT_EQ(lista.b_bloquear->Caption(), "&Desbloquear");
  ui::GridBandedView& grade = *lista.grdMaterialDBTableView1;
  const int linha = grade.FocusedRow();
  ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(2)));
  EXPECT_EQ(grade.CellStyleAt(linha, *grade.ColumnByFieldName("DESCRICAO_PRODUTO")).Font.Color, ui::clRed);
}

// The reason dialog takes only an active reason of its type; a cancelled
// dialog writes nothing and does not reload the list.
TEST_F(Bloqueio, TheReasonMustBeAnActiveOneOfTheDialogsType) {
  AbreLista();
  std::vector<std::string> textos;
  Bloqueia(1, [&](TF_Motivo_Bloqueio& d) {
    EXPECT_EQ(d.Caption(), "Informe o motivo...");
    EXPECT_EQ(d.tipoMotivo, "B");
    for (const char* id : {"", "2", "3"}) {
      script.ClearRecords();
      ui::user::Enter(*d.edtMotivo, id);
      ui::user::Click(*d.B_OK);
      textos.push_back(script.Messages().empty() ? "" : script.Messages().back().text);
      EXPECT_EQ(d.ModalResult(), ui::mrNone) << id;
    }
    ui::user::Enter(*d.edtMotivo, "1");
    ui::user::Click(*d.B_Cancela);
  });
  EXPECT_EQ(textos, (std::vector<std::string>{"Atenção! É obrigatório informar o motivo. Por favor verifique!",
                                              "Atenção! Motivo não localizado. Por favor verifique!",
                                              "Atenção! Motivo não localizado. Por favor verifique!"}));
  EXPECT_EQ(Conta("KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL"), 1);
  EXPECT_EQ(Conta("KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS"), 0);
  EXPECT_EQ(F_Motivo_Bloqueio, nullptr);
}

// A user with neither product right is refused, by the button and by Ctrl+B.
TEST_F(Bloqueio, WithoutEitherRightNothingIsWritten) {
  lib.Exec("DELETE KAVRO_VEN.PERMISSAO_PRODUTO");
  TF_Produtos& lista = AbreLista();
  for (const std::function<void()>& acao : std::vector<std::function<void()>>{
           [&] { ui::user::Click(*lista.b_bloquear); }, [&] { ui::user::Key(lista, 'B', ui::ssCtrl); }}) {
    script.ClearRecords();
    acao();
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].type, ui::MsgType::Error);
    EXPECT_EQ(script.Messages()[0].text,
              "Usuário (KAVRO_TESTE) não possui permissão para Bloquear/Desbloquear Produtos. Verifique o cadastro de "
              "Permissão Produto.");
    EXPECT_TRUE(script.ModalForms().empty());
  }
  EXPECT_EQ(Conta("KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL"), 1);
}

// A failure at the second attachment rolls the whole block back: no history
// row, no new revision, no attachment; its message is shown and the list reloads.
TEST_F(Bloqueio, AFailureAtTheSecondAttachmentLeavesNothingWritten) {
  TF_Produtos& lista = AbreLista();
  const std::string revisao = Revisao(901);
  int anexos = 0;
  lib.Server().InjectFault([&](const oradb::StatementProbe& p) {
    if (std::string(p.sql).find("INSERT INTO KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS") == std::string::npos)
      return std::string();
    return ++anexos == 2 ? std::string("ORA-01691: unable to extend lob segment") : std::string();
  });
  Bloqueia(1, Motivo("1"));
  lib.Server().InjectFault(nullptr);
  EXPECT_EQ(anexos, 2);
  EXPECT_EQ(Conta("KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL"), 1);
  EXPECT_EQ(Conta("KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS"), 0);
  EXPECT_EQ(Revisao(901), revisao);
  EXPECT_FALSE(lib.Session().InTransaction());
  ASSERT_FALSE(script.Messages().empty());
  EXPECT_EQ(script.Messages().back().type, ui::MsgType::Error);
  EXPECT_NE(script.Messages().back().text.find("ORA-01691"), std::string::npos);
  EXPECT_EQ(lista.Q_Produto->FieldByName("CODIGO_PRODUTO").AsInteger(), 1);
  EXPECT_EQ(lista.b_bloquear->Caption(), "&Bloquear");
}

// The sector of a request follows the pending changes: fiscal only 'F' with
// the fiscal sheet, technical sheet only 'P' with the research and
// development sheet, both 'A' with both sheets.
TEST_F(Bloqueio, UnderTheWorkflowARequestAttachesTheSheetsOfItsSector) {
  lib.Exec("UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_WORKFLOW_PRODUTOS = 1");
  const struct {
    bool fiscal, ficha;
    const char* historico;
    const char* anexos;
  } casos[] = {{true, false, "DPF", "F"}, {false, true, "DPP", "P"}, {true, true, "DPA", "P,F"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.historico);
    for (const char* sql : {"DELETE FROM KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS",
                            "DELETE FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL WHERE ID_HISTORICO_BLOQUEIO_MATERIAL > 1",
                            "DELETE FROM KAVRO_VEN.LOG_PRODUTO_FISCAL",
                            "DELETE FROM KAVRO_PCP.REVISAO_FICHA_TECNICA WHERE SEQUENCIAL_PRODUTO = 902"})
      lib.Exec(sql);
    if (c.fiscal)
      lib.Exec("INSERT INTO KAVRO_VEN.LOG_PRODUTO_FISCAL (ID_LOG_PRODUTO_FISCAL, SEQUENCIAL_PRODUTO, "
               "SITUACAO_APROVACAO) VALUES (1, 902, 'P')");
    if (c.ficha)
      lib.Exec("INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, "
               "NUMERO_REVISAO, SITUACAO_APROVACAO) VALUES (1, 902, 1, 'P')");
    AbreLista();
    Bloqueia(2, Motivo("2"));
    EXPECT_EQ(Scalar("SELECT TIPO || SITUACAO_APROVACAO || SETOR_APROVACAO FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL "
                     "WHERE ID_HISTORICO_BLOQUEIO_MATERIAL = (SELECT MAX(ID_HISTORICO_BLOQUEIO_MATERIAL) "
                     "FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL)")
                  .AsString(),
              c.historico);
    EXPECT_EQ(Scalar("SELECT LISTAGG(SETOR_APROVACAO, ',') WITHIN GROUP (ORDER BY ID_HIST_BLOQUEIO_MAT_ANEXOS) "
                     "FROM KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS")
                  .AsString(),
              c.anexos);
  }
}

// Under the workflow an unblock is a request: written pending ('P') for the
// sector of the pending changes, with that sector's sheet only. A second
// request waits for the first; after a rejection a request needs new changes.
TEST_F(Bloqueio, UnderTheWorkflowAnUnblockIsARequestForTheSectorOfTheChanges) {
  lib.Exec("UPDATE KAVRO_MAT.PARAMETRO_MATERIAIS SET UTILIZA_WORKFLOW_PRODUTOS = 1");
  lib.Exec("INSERT INTO KAVRO_VEN.LOG_PRODUTO_FISCAL (ID_LOG_PRODUTO_FISCAL, SEQUENCIAL_PRODUTO, SITUACAO_APROVACAO) "
           "VALUES (1, 902, 'P')");
  TF_Produtos& lista = AbreLista();
  ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(2)));
  EXPECT_EQ(lista.b_bloquear->Caption(), "S&olicitar Aprovação");
  std::string tipo;
  Bloqueia(2, [&](TF_Motivo_Bloqueio& d) {
    tipo = d.tipoMotivo;
    Motivo("2")(d);
  });
  EXPECT_EQ(tipo, "D");
  EXPECT_EQ(Scalar("SELECT TIPO || SITUACAO_APROVACAO || SETOR_APROVACAO FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL "
                   "WHERE ID_HISTORICO_BLOQUEIO_MATERIAL = 2")
                .AsString(),
            "DPF");
  EXPECT_EQ(Scalar("SELECT LISTAGG(SETOR_APROVACAO, ',') WITHIN GROUP (ORDER BY ID_HIST_BLOQUEIO_MAT_ANEXOS) "
                   "FROM KAVRO_MAT.HIST_BLOQUEIO_MATERIAL_ANEXOS")
                .AsString(),
            "F");

  struct Caso {
    const char* nome;
    const char* prepara;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"a request waiting", "", "OPERAÇÃO NÃO PERMITIDA! Já existe uma Solicitação de Desbloqueio aguardando Aprovação."},
      {"rejected, nothing new",
       "UPDATE KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL SET SITUACAO_APROVACAO = 'R' WHERE ID_HISTORICO_BLOQUEIO_MATERIAL = 2",
       "OPERAÇÃO NÃO PERMITIDA! A Solicitação de Desbloqueio foi reprovada e não existem novas alterações a serem "
       "aprovadas."},
  };
  lib.Exec("UPDATE KAVRO_VEN.LOG_PRODUTO_FISCAL SET SITUACAO_APROVACAO = 'A'");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (*c.prepara != '\0') lib.Exec(c.prepara);
    script.ClearRecords();
    // The rows of the pending and rejected requests are listed under their own tabs.
    ui::user::Select(*lista.TabControl, *c.prepara != '\0' ? 2 : 1);
    ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(2)));
    ui::user::Click(*lista.b_bloquear);
    ASSERT_EQ(script.Messages().size(), 1u);
    EXPECT_EQ(script.Messages()[0].text, c.mensagem);
    EXPECT_TRUE(script.ModalForms().empty());
    EXPECT_EQ(Conta("KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL"), 2);
  }
  // A new pending change lets a rejected product ask again.
  lib.Exec("UPDATE KAVRO_VEN.LOG_PRODUTO_FISCAL SET SITUACAO_APROVACAO = 'P'");
  Bloqueia(2, Motivo("2"));
  EXPECT_EQ(Conta("KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL"), 3);
}

}  // namespace
