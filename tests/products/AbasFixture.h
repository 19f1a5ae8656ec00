// AbasFixture: the product fixture with what the child tabs of the detail
// form need: a second warehouse of the second company with a stock row of
// material 1, material 1's default warehouse, a third product, and helpers
// to run a step in the detail form of product 1 and in a one-row dialog.
#pragma once

#include <functional>
#include <string>

#include "ProdutosFixture.h"
#include "platform/ui/Dispatch.h"

namespace testsupport {

class AbasFixture : public ProdutosFixture {
 protected:
  AbasFixture() {
    for (const char* sql : {
             "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (20, "
             "'DEPOSITO DOIS', 2)",
             "INSERT INTO KAVRO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (30, "
             "'SEM ESTOQUE', 1)",
             "UPDATE KAVRO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = 10 WHERE SEQUENCIAL_PRODUTO = 901",
             "INSERT INTO KAVRO_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (20, 1, 1)",
             "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, DESCRICAO, "
             "CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA, SITUACAO, TIPO, FORMA_EXPEDICAO_PADRAO) "
             "VALUES (903, 3, 3, 'FRALDINHA', 1, 1, 'KG', 1, 'P', 'L')",
         })
      lib.Exec(sql);
  }

  //! Opens product 1 for change (the list is opened the first time) and runs passo with its form.
  void Detalhe(const std::function<void(TF_ProdutosDetalhe&)>& passo) {
    if (F_Produtos == nullptr) AbreLista();
    Altera(1, passo);
  }

  //! The next modal form of that name runs passo.
  template <typename F>
  void Dialogo(const char* nome, std::function<void(F&)> passo) {
    script.OnModal(nome, [passo](ui::Form& f) { passo(static_cast<F&>(f)); });
  }

  //! Saves the one-row dialog; when the save is refused the row is dropped
  //! and the dialog closed (the close question answered No). Returns whether it saved.
  bool GravaOuDesiste(TF_DetailGrid2& f) {
    ui::user::Click(*f.B_Grava);
    if (!f.Visible() || f.ModalDone()) return true;
    script.Answer(ui::mrNo);
    ui::user::Click(*f.B_Sair);
    return false;
  }

  int Conta(const std::string& sql) { return Scalar(sql).AsInteger(); }
};

}  // namespace testsupport
