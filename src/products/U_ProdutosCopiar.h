// U_ProdutosCopiar: TF_ProdutosCopiar, the dialog that copies a product to a
// new sequence, code, material code and bar code, with the children of the
// product (composition, traceability composition, substitutes, language
// descriptions, certificate composition, nutrition table, similar pallet
// products, sales quotas) and of its material (suppliers, stock places, unit
// conversions). The product list opens it modally with the selected product
// as origin and releases it when it closes.
//
// The twelve copy statements and the webhook post of the new product run in
// one transaction: any failure rolls all of it back and shows "Problemas ao
// Copiar Produto" with its reason; a check that refuses shows its own message
// and writes nothing. A copy may follow another in the same dialog; each one
// after the first draws a fresh code when the origin field is left. Every
// value reaches SQL bound. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/C_Filter5.h"
#include "framework/NumEdit.h"
#include "platform/data/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

class TF_ProdutosCopiar : public TFilter5 {
 public:
  //! vNomeTela names the copied kind of record ("Produtos"): the caption is
  //! "Copiar " + vNomeTela. An empty name raises core::Exception
  //! "vNomeTela: Parâmetro deve ser informado.".
  TF_ProdutosCopiar(ui::Component* owner, const std::string& vNomeTela);
  ~TF_ProdutosCopiar() override;
  UI_CLASS_NAME("TF_ProdutosCopiar")

  TNumEdit* edt_CodigoOrigem;
  TNumEdit* edt_NovoCodigo;
  ui::SpeedButton* b_CodigoOrigem;
  ui::DBText* txt_DescricaoOrigem;  //!< DESCRICAO of Q_DescricaoMaterial

  std::unique_ptr<data::Query> Q_DescricaoMaterial;
  std::unique_ptr<data::Query> Q_Layout;
  //! The copy statements, in the order they run (product first, then the
  //! product's children, then the material's).
  std::vector<std::unique_ptr<data::Query>> Q_Insere;

  double vSQ_Produto = 0;    //!< the new SEQUENCIAL_PRODUTO
  double vCOD_Produto = 0;   //!< the new CODIGO_PRODUTO
  double vCOD_Material = 0;  //!< the new CODIGO_MATERIAL
  //! A new code is drawn at the next exit of the origin field.
  bool geraNumero = true;

  //! The origin lookup over the products; the origin's exit step follows,
  //! also when the lookup is cancelled.
  void b_CodigoOrigemClick(ui::Component* sender);
  //! Shows the origin's description, refuses an unknown product ("Produto não
  //! cadastrado.", silent abort) and draws a new code when one is due.
  void edt_CodigoOrigemExit(ui::Component* sender);
  void edt_CodigoOrigemKeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  void edt_NovoCodigoExit(ui::Component* sender);
  //! "&OK": the checks, then the copy in one transaction and the question
  //! whether another copy follows (No closes the dialog).
  void SpeedButton2Click(ui::Component* sender);
  //! Posts the new product to the webhook integration when one offers
  //! "Produtos"; a failure raises "Erro ao comunicar com o WebHooks " + CR + reason.
  void EnviaWebhookProdutoCopiado(const std::string& sequencialProduto);

 private:
  void GeraNovoCodigo();
  void ValidaOrigemInformada();
  void ValidaNovoCodigoLivre();
  void ValidaOrigemCadastrada();
  void Copia();
  void ValidaLayoutAtivo();
  std::string NovoCodigoBarra() const;
  void ValidaMaterialLivre();
  void ExecutaCopias(const core::Variant& sequencialOrigem, const core::Variant& materialOrigem,
                     const std::string& codigoBarra);
  ui::DataSourceComponent* DS_DescricaoMaterial;
};

//! The copy statements of a product: name (Q_Insere...) and SQL text, in the
//! order the copy runs them.
struct TCopiaProduto {
  std::string nome;
  std::string sql;
};
const std::vector<TCopiaProduto>& CopiasDoProduto();
