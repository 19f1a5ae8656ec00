// FichaTecnicaFixture: the product fixture with technical sheets: a
// finished product's sheet 10 (a group "EMBALAGEM" with a material, a
// component "TEMPERO" that uses the component "SALMOURA", an item whose
// parent is missing), and two component sheets 40 and 50 that use each
// other; helpers that list a tree's nodes and build a sheet's tree.
#pragma once

#include <string>
#include <vector>

#include "ProdutosFixture.h"
#include "platform/data/Query.h"
#include "products/FichaTecnicaArvore.h"

namespace testsupport {

class FichaTecnicaFixture : public ProdutosFixture {
 protected:
  FichaTecnicaFixture() {
    for (const char* sql : {
             "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (5, 'FILME', 'FILME "
             "PVC')",
             "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (6, 'ALHO', 'ALHO')",
             "INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, NOME) VALUES (7, 'SAL', 'SAL "
             "GROSSO')",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
             "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (10, 100, 'P', 'PICANHA TEMPERADA', 'KG', 1)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
             "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (20, 200, 'C', 'TEMPERO', 'KG', 10)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO, "
             "CODIGO_UNIDADE_MEDIDA, FATOR) VALUES (30, 300, 'C', 'SALMOURA', 'KG', 1)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) "
             "VALUES (40, 400, 'C', 'CICLO A')",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA (ID_FICHA_TECNICA, CODIGO_FICHA_TECNICA, TIPO, DESCRICAO) "
             "VALUES (50, 500, 'C', 'CICLO B')",
             // The product's sheet: a group with a material, a component, an orphan.
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "DESCRICAO, "
             "SEQUENCIA) VALUES (100, 10, 'G', 'EMBALAGEM', 1)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "CODIGO_MATERIAL, "
             "CODIGO_UNIDADE_MEDIDA, ID_FICHA_TECNICA_ITEM_PAI, QUANTIDADE, CONSUMO_REAL, SEQUENCIA) "
             "VALUES (101, 10, 'M', 5, 'KG', 100, 2.5, 0, 1)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "ID_FICHA_TECNICA_COMPONENTE, QUANTIDADE, SEQUENCIA) VALUES (102, 10, 'C', 20, 0, 2)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "CODIGO_MATERIAL, "
             "ID_FICHA_TECNICA_ITEM_PAI, SEQUENCIA) VALUES (103, 10, 'M', 7, 999, 3)",
             // The component uses a component.
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "CODIGO_MATERIAL, "
             "QUANTIDADE, SEQUENCIA) VALUES (200, 20, 'M', 6, 1, 1)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "ID_FICHA_TECNICA_COMPONENTE, SEQUENCIA) VALUES (201, 20, 'C', 30, 2)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "CODIGO_MATERIAL, "
             "QUANTIDADE, SEQUENCIA) VALUES (300, 30, 'M', 7, 0.125, 1)",
             // A uses B and B uses A.
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "ID_FICHA_TECNICA_COMPONENTE, SEQUENCIA) VALUES (400, 40, 'C', 50, 1)",
             "INSERT INTO KAVRO_PCP.FICHA_TECNICA_ITEM (ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA, TIPO, "
             "ID_FICHA_TECNICA_COMPONENTE, SEQUENCIA) VALUES (500, 50, 'C', 40, 1)",
         })
      lib.Exec(sql);
  }

  //! Each node as "level:description" in tree order, indented by depth.
  static std::vector<std::string> Nos(ui::TreeList& arvore) {
    std::vector<std::string> out;
    for (ui::TreeNode* no : arvore.Nodes())
      out.push_back(std::string(no->Level() * 2, ' ') +
                    std::to_string(static_cast<int>(fichatecnica::Opcao(no)->level)) + ":" +
                    fichatecnica::Opcao(no)->descricao);
    return out;
  }

  //! Builds the tree of sheet ficha into arvore.
  static void Monta(ui::TreeList& arvore, double ficha) {
    data::Query itens("Data_Base");
    itens.SQL().SetText(fichatecnica::SqlItens());
    itens.ParamByName("ID_FICHA_TECNICA").SetValue(core::Variant(ficha));
    itens.Open();
    fichatecnica::TArvoreFichaTecnica(arvore).create_menu(itens, ficha);
  }
};

}  // namespace testsupport
