// U_Familia: TF_Familia, the list of product families (KAVRO_MAT.FAMILIA),
// and TF_Familia_Detalhe, its edit form. A family holds the defaults that
// the products of the family share. The product detail form reaches the
// register through ValidarAbrirModoEdicao when a family is typed: a family
// that lacks any of its required data opens in the edit form, with the
// "Informações Iniciais" page only, so the user completes it before going
// on with the product. The list itself is never shown by the product form.
//
// The list owns Q_Familia (cached updates, written by Upd_Familia) and its
// data source DS_Familia, which the edit form's controls are bound to; the
// record rules of a family (defaults, checks before post) are the list's.
// Codes reach every statement as bound values. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_Familia_Detalhe;

class TF_Familia : public TF_EntryGrid2 {
 public:
  explicit TF_Familia(ui::Component* owner = nullptr);
  ~TF_Familia() override;
  UI_CLASS_NAME("TF_Familia")

  std::unique_ptr<data::Query> Q_Familia;
  std::unique_ptr<data::UpdateSQL> Upd_Familia;
  ui::DataSourceComponent* DS_Familia;
  ui::DBGrid* DBGrid1;

  //! The completion check: reads the family codigoFamilia and, when it
  //! exists and one of its required fields is empty, opens it in the edit
  //! form without "&Novo" and "Geral", code and name read-only. Nothing
  //! opens otherwise; a failure of these steps is ignored.
  void ValidarAbrirModoEdicao(double codigoFamilia);

  // --- Handlers ----------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormDestroy(ui::Component* sender);
  void B_NovoClick(ui::Component* sender);
  void B_AlteraClick(ui::Component* sender);
  void B_ExcluiClick(ui::Component* sender);
  void B_PrintClick(ui::Component* sender);
  void DBGrid1DblClick(ui::Component* sender);
  void DBGrid1TitleClick(ui::DBGridColumn& column);
  //! Defaults of a new family and its code from KAVRO_MAT.SQ_FAMILIA.
  void Q_FamiliaAfterInsert(data::DataSet& dataSet);
  //! The required fields (with the product register switched on), then the
  //! webhook flag when the name changed.
  void Q_FamiliaBeforePost(data::DataSet& dataSet);

 private:
  //! The design text of Q_Familia; the completion check wraps it.
  std::string sqlFamilia_;
};

class TF_Familia_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Familia_Detalhe(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_Familia_Detalhe")

  //! Webhook operation: "I" insert, "U" update, "N" none.
  std::string Tipo_Operacao = "N";
  //! "S" when the family is due to be posted to the webhook at commit.
  std::string EnviaWebHooks = "N";

  ui::Panel* pnlFamilia;
  ui::DBEdit* DBEdit12;  //!< CODIGO_FAMILIA
  ui::DBEdit* DBEdit2;   //!< NOME
  ui::PageControl* PageControl1;
  ui::TabSheet* tabGeral;
  ui::TabSheet* tabInformacoesIniciais;
  ui::GroupBox* gbDadosBasicos;
  ui::GroupBox* gbDadosBasicosProduto;
  ui::DBEdit* DBEdit4;  //!< CODIGO_IDENTIFICACAO
  ui::SpeedButton* b_identificacao;
  ui::DBText* DBText2;
  ui::DBEdit* DBEdit5;  //!< CODIGO_ALMOXARIFADO
  ui::SpeedButton* b_almoxarifado;
  ui::DBText* DBText3;
  ui::DBEdit* DBEdit6;  //!< CODIGO_UNIDADE_MEDIDA
  ui::SpeedButton* b_unidade;
  ui::DBText* DBText4;
  ui::DBEdit* DBEdit10;                    //!< LEAD_TIME
  ui::DBRadioGroup* PelquinDBRadioGroup1;  //!< FORMA_COMPRA
  ui::DBRadioGroup* PelquinDBRadioGroup2;  //!< CLASSIFICACAO_XYZ
  ui::DBEdit* DBEdit1;                     //!< CODIGO_MARCA
  ui::SpeedButton* b_marca;
  ui::DBText* DBText6;
  ui::DBEdit* edtTipoEFD;  //!< CODIGO_TIPO_EFD
  ui::SpeedButton* btnTipoEFD;
  ui::DBText* txtTipoEFD;
  ui::DBCheckBox* DBCheckBox1;  //!< APLICACAO_DIRETA
  ui::DBEdit* edtLinha;         //!< CODIGO_LINHA
  ui::SpeedButton* b_Linha;
  ui::DBText* txtLinha;
  ui::DBEdit* edtGrupoICMS;  //!< CODIGO_GRUPO_ICMS
  ui::SpeedButton* btnGrupoICMS;
  ui::DBText* txtGrupoICMS;
  ui::DBEdit* edtEspecieVolume;  //!< ESPECIE_VOLUME
  ui::DBCheckBox* DBCheckBox4;   //!< IMPRIME_INVENTARIO
  ui::DBCheckBox* DBCheckBox5;   //!< LOTE_VALIDADE_COMPRA

  //! The exit step of a code edit (by its name): reads the descriptions into
  //! the row or refuses a code that is not found.
  void SaiCampoCodigo(const std::string& nome);

  void FormShow(ui::Component* sender);
  //! Resets the webhook fields, then the base close.
  void FormClose(ui::Component* sender, ui::CloseAction& action);

 private:
  void CriaControles();
};

//! The commit callback of the family save: posts the family to the webhook
//! integration when it is flagged and the operation is an insert or update
//! (never for a delete, nor for a family completed from the product form);
//! a failure raises "Erro ao comunicar com o WebHooks " + CR + reason,
//! which rolls the save back.
void OnCommitFamilia(bool excluindo);

extern TF_Familia* F_Familia;
extern TF_Familia_Detalhe* F_Familia_Detalhe;
