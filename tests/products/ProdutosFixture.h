// ProdutosFixture: the supply side library loaded in process with the product
// register's reference data (units, families, groups, warehouses, companies,
// languages, one of them Unicode), the register switched on, the test user's
// product rights and two products with a language and a GTIN row each; the
// scripted Interaction (the seeded products have keys 901 and 902, so keys
// from the sequences never meet them); and helpers to open the list as the export does and
// to edit a product in the detail form. Not thread-safe.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Dispatch.h"
#include "products/U_Produtos.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDetalheConversaoUnidade.h"
#include "products/U_ProdutosDetalheDescricao.h"
#include "products/U_ProdutosDetalheEnderecamento.h"
#include "products/U_ProdutosDetalheGuiaEan13.h"
#include "products/U_ProdutosDetalhe_Rotulo.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace testsupport {

class ProdutosFixture : public ::testing::Test {
 protected:
  explicit ProdutosFixture(const LibraryFixture::Parameters& host = {{"LANGUAGE", "1"}}) : lib(host) {
    for (const char* sql : {
             "INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG, ATIVA_CAD_PRODUTO_SUPRIMENTO) VALUES (1, 1)",
             "INSERT INTO KAVRO_VEN.PERMISSAO_PRODUTO (USUARIO, PESQUISA_DESENVOLVIMENTO, FISCAL) VALUES ('KAVRO_TESTE', 1, 1)",
             "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um')",
             "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Frigorífico Dois')",
             "INSERT INTO KAVRO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'QUILOGRAMA')",
             "INSERT INTO KAVRO_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')",
             "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CAMARA FRIA', 1)",
             "INSERT INTO KAVRO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, DESCRICAO, ATIVO) VALUES (1, 10, 'RUA A', 1)",
             "INSERT INTO KAVRO_MAT.ENDERECO_ALMOXARIFADO (ID_ENDERECO_ALMOXARIFADO, CODIGO_ALMOXARIFADO, DESCRICAO, ATIVO) VALUES (2, 10, 'RUA B', 0)",
             "INSERT INTO KAVRO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'BOVINOS')",
             "INSERT INTO KAVRO_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (1, 1, 'CORTES')",
             "INSERT INTO KAVRO_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) VALUES (2, 1, 'MIUDOS')",
             "INSERT INTO KAVRO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO, UNICODE) VALUES (1, 'PORTUGUÊS', 0)",
             "INSERT INTO KAVRO_PCP.IDIOMA (ID_IDIOMA, DESCRICAO, UNICODE) VALUES (2, 'CHINÊS', 1)",
             "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, "
             "CODIGO_GRUPO, CODIGO_IDENTIFICACAO, CODIGO_MARCA, CODIGO_UNIDADE_MEDIDA, PESO_BRUTO, PESO_LIQUIDO, "
             "SEQUENCIAL_LINHA, ESPECIE_VOLUME, ID_TIPO_CONSERVACAO, DIAS_VALIDADE, CODIGO_BARRA, FORMA_MOVIMENTACAO, "
             "REGRA_SAIDA, SITUACAO, TIPO, FORMA_EXPEDICAO_PADRAO) VALUES (901, 1, 1, 'PICANHA FINALIZADO', 1, 1, 1, 1, 'KG', 1, 1, 1, 'CX', 1, 30, "
             "'7890000000017', 'C', 'CI', 1, 'P', 'L')",
             "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, "
             "CODIGO_GRUPO, CODIGO_IDENTIFICACAO, CODIGO_MARCA, CODIGO_UNIDADE_MEDIDA, PESO_BRUTO, PESO_LIQUIDO, "
             "SEQUENCIAL_LINHA, ESPECIE_VOLUME, ID_TIPO_CONSERVACAO, DIAS_VALIDADE, CODIGO_BARRA, FORMA_MOVIMENTACAO, "
             "REGRA_SAIDA, SITUACAO, TIPO, FORMA_EXPEDICAO_PADRAO) VALUES (902, 2, 2, 'COSTELA D''AGUA', 1, 2, 1, 1, 'KG', 1, 1, 1, 'CX', 1, 30, "
             "'7890000000024', 'C', 'CI', 1, 'P', 'L')",
             "INSERT INTO KAVRO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 1, 'LINHA 1')",
             "INSERT INTO KAVRO_VEN.PRODUTO_PCP (ID_PRODUTO_PCP, SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) VALUES (101, 901, 1, 'PICANHA')",
             "INSERT INTO KAVRO_VEN.PRODUTO_PCP (ID_PRODUTO_PCP, SEQUENCIAL_PRODUTO, ID_IDIOMA, DESCRICAO) VALUES (102, 902, 1, 'COSTELA')",
             "INSERT INTO KAVRO_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN, PADRAO) VALUES (201, 901, 1, '7890000000017', '13')",
             "INSERT INTO KAVRO_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, CODIGO_EAN, PADRAO) VALUES (202, 902, 1, '7890000000024', '13')",
             "INSERT INTO KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL VALUES (1, 2, SYSDATE, 'AVARIA', 'B', 'KAVRO_TESTE', 1, 'A', NULL, NULL, 'A', 1)",
         })
      lib.Exec(sql);
  }

  void TearDown() override {
    if (F_Produtos != nullptr) F_Produtos->Free();
  }

  //! Opens the list as the export does in non-modal mode.
  TF_Produtos& AbreLista() {
    ExibeProdutos(false);
    return *F_Produtos;
  }

  //! The codes the list shows, in order.
  std::vector<int> Codigos() {
    std::vector<int> out;
    data::Query& q = *F_Produtos->Q_Produto;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("CODIGO_PRODUTO").AsInteger());
    return out;
  }

  //! Opens product codigo for change and runs passo in the detail form.
  void Altera(int codigo, std::function<void(TF_ProdutosDetalhe&)> passo) {
    TF_Produtos& lista = *F_Produtos;
    ASSERT_TRUE(lista.Q_Produto->Locate("CODIGO_PRODUTO", core::Variant(codigo)));
    script.OnModal("F_ProdutosDetalhe", [passo](ui::Form& f) { passo(static_cast<TF_ProdutosDetalhe&>(f)); });
    ui::user::Click(*lista.B_Altera);
  }

  core::Variant Scalar(const std::string& sql) { return lib.Scalar(sql); }

  //! The required fields of a product, filled as a person would leave them.
  static void PreencheObrigatorios(data::DataSet& p, const std::string& descricao, const std::string& barra) {
    p.FieldByName("DESCRICAO_PRODUTO").SetAsString(descricao);
    for (const char* c : {"CODIGO_FAMILIA", "CODIGO_GRUPO", "CODIGO_IDENTIFICACAO", "CODIGO_MARCA", "PESO_BRUTO",
                          "PESO_LIQUIDO", "CODIGO_LINHA", "ID_TIPO_CONSERVACAO", "SEQUENCIAL_LINHA"})
      p.FieldByName(c).SetAsInteger(1);
    p.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("KG");
    p.FieldByName("ESPECIE_VOLUME").SetAsString("CX");
    p.FieldByName("DIAS_VALIDADE").SetAsInteger(30);
    p.FieldByName("CODIGO_BARRA").SetAsString(barra);
  }

  LibraryFixture lib;
  ScriptedInteraction script;
};

}  // namespace testsupport
