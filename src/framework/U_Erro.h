// U_Erro: the error form that every unhandled exception of the library
// reaches (TF_Erro::Translate is the application's exception handler), and
// the list of accounting inconsistencies shown for an accounting error.
// UI thread only.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "framework/C_Form5.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Form.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TF_Erro : public ui::Form {
 public:
  explicit TF_Erro(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_Erro")

  ui::Image* Image1;
  ui::Image* Image2;
  ui::Memo* Memo1;
  ui::SpeedButton* SpeedButton1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* CopiarInformacoesTecnicas1;
  ui::MenuItem* Fechar1;

  //! The raw message of the last error shown.
  std::string sMensagemTecnica;

  //! The exception handler. An ordinary error shows the database's wording
  //! of the message (kavro.pkg_erro.mensagem_erro) modally, keeping the raw
  //! text as technical information; when the database cannot word it, the raw
  //! text is shown. A message holding "CTB_ONLINE" records, lists and clears
  //! the accounting inconsistencies instead.
  void Translate(ui::Component* sender, const std::exception& e);
  void SpeedButton1Click(ui::Component* sender);
  //! Puts the shown and the technical message on the clipboard.
  void CopiarInformacoesTecnicas1Click(ui::Component* sender);

 private:
  void ProcessaInconsistenciaContabil();
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
 public:
  explicit TF_ProcessarContabilizacaoInconsistencia(ui::Component* owner = nullptr);
  ~TF_ProcessarContabilizacaoInconsistencia() override;
  UI_CLASS_NAME("TF_ProcessarContabilizacaoInconsistencia")

  ui::SpeedButton* B_Imprime;
  std::unique_ptr<data::Query> Q_Inconsistencia;
  std::unique_ptr<data::DataSource> DS_Inconsistencia;
  //! The list: Empresa, Data, Chave, Espécie, Documento, Descrição, with
  //! the row count under Empresa.
  ui::Panel* cxGrid1;
  ui::GridView* cxGrid1DBTableView1;
  std::unique_ptr<print::Report> Relatorio;

  std::string sEmpresaContabil;
  std::string sPeriodoContabil;

  void FormCreate(ui::Component* sender);
  //! Prints the report at once on the default printer, no preview and no dialog.
  void B_ImprimeClick(ui::Component* sender);

 private:
  void MontaGrade();
  void MontaRelatorio();
};

//! The library's instance, created at load and cleared by LibExit.
extern TF_Erro* F_Erro;
