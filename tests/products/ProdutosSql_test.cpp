// Every statement of the product code runs on a fresh database: each query,
// each update statement of the list and of the detail form's child datasets,
// with every parameter null inside a transaction that is rolled back. Only a
// refused null (ORA-01400/01407) may stop a write; anything else (a table or
// column the schema lacks, a construct the stand-in does not translate) fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/data/UpdateSQL.h"
#include "products/Webhooks.API.Familia.h"
#include "products/Webhooks.API.Produtos.h"

namespace {

class ProdutosSql : public testsupport::ProdutosFixture {
 protected:
  //! Runs sql with every parameter null; returns the error text, "" when it ran.
  std::string Executa(const std::string& sql) {
    data::Query q("Data_Base");
    q.SQL().SetText(sql);
    for (int i = 0; i < q.ParamCount(); ++i) q.GetParams()[i].SetDataType(data::ftString);
    lib.Database().StartTransaction();
    std::string erro;
    try {
      if (core::Trim(sql).rfind("SELECT", 0) == 0 || core::Trim(sql).rfind("select", 0) == 0)
        q.Open();
      else
        q.ExecSQL();
    } catch (const core::EDatabaseError& e) {
      const std::string texto = e.what();
      if (texto.find("ORA-01400") == std::string::npos && texto.find("ORA-01407") == std::string::npos) erro = texto;
    }
    lib.Database().Rollback();
    return erro;
  }
};

TEST_F(ProdutosSql, EveryStatementOfTheProductCodeRuns) {
  TF_Produtos& lista = AbreLista();
  std::vector<std::pair<std::string, std::string>> sentencas;
  auto comUpdate = [&](const std::string& nome, data::Query& q) {
    sentencas.emplace_back(nome, q.SQL().Text());
    if (data::UpdateSQL* u = q.UpdateObject()) {
      sentencas.emplace_back(nome + " insert", u->InsertSQL().Text());
      sentencas.emplace_back(nome + " modify", u->ModifySQL().Text());
      sentencas.emplace_back(nome + " delete", u->DeleteSQL().Text());
    }
  };
  comUpdate("Q_Produto", *lista.Q_Produto);
  // The search line, with each column of the field list.
  for (int i = 0; i < lista.ComboBox1->Items().Count(); ++i) {
    lista.ComboBox1->SetItemIndex(i);
    lista.Word_Search->SetText("1");
    lista.CarregaProdutos(true);
    sentencas.emplace_back("Q_Produto " + lista.ComboBox1->Text(), lista.Q_Produto->SQL().Text());
  }
  for (data::Query* q : {lista.Q_PermissaoProduto.get(), lista.Q_ParametroMaterial.get(), lista.TB_Unidade_Medida.get()})
    comUpdate("lista", *q);
  TF_ProdutosDetalhe& d = *F_ProdutosDetalhe;
  for (TDadosFilho* f : {&d.Composicao, &d.Descricao, &d.ComposicaoCertificado, &d.TabelaNutricional, &d.EAN13,
                         &d.RegistroRotulo, &d.Enderecamento, &d.ConversaoUnidade, &d.Fornecimento})
    comUpdate(f->Query->Name, *f->Query);
  comUpdate("Q_Bloqueio", *d.Q_Bloqueio);
  comUpdate("Q_padrao", *d.F_GuiaEan13->Q_padrao);
  TProdutos produtos(nullptr);
  comUpdate("TCadastroProduto", *produtos.TCadastroProduto);
  TFamilia familia(nullptr);
  comUpdate("TFamilia", *familia.TFamiliaQuery);

  ASSERT_GT(sentencas.size(), 50u);
  for (const auto& [nome, sql] : sentencas) EXPECT_EQ(Executa(sql), "") << nome << "\n" << sql;
}

}  // namespace
