// U_OrdemRecebimentoImportarProdutoDetalhe: the import batch's detail form.
// It edits the current row of the batch list's MainTable and shows the
// receiving order's header, the boxes imported so far and the progress of an
// import. Its actions: add a file (read by the reader its layout calls for,
// through the reader frame of ImportacaoArquivo.h), remove a file, generate
// or undo the receiving consistency (ConsistenciaRecepcao.h), the report of
// the last import's inconsistencies, and a print of the box grid.
//
// Every action ends with the controls set for the batch's status as the
// database holds it: the frame and the consistency actions write the status
// themselves, so the form reloads the batch row afterwards. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/C_DetailGrid5.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "platform/ui/StdCtrls.h"

class TF_OrdemRecebimentoImportarProdutoDetalhe : public TF_DetailGrid5 {
 public:
  //! The receiving order's data for the header and the readers (numbers as doubles).
  struct TDadosArquivoHeader {
    double empresa = 0;
    double fornecedor = 0;
    double id_layout_arquivo_exp_rec = 0;
    double id_importacao_produto = 0;  //!< left 0 by the receiving order
    double documento = 0;
    double serie = 0;
  };

  //! The statement of the batch's item grid (Q_ItensImportados), reopened
  //! after every import: the batch's boxes, their file and product.
  static const char* const kSqlItensImportados;

  explicit TF_OrdemRecebimentoImportarProdutoDetalhe(ui::Component* owner = nullptr);
  ~TF_OrdemRecebimentoImportarProdutoDetalhe() override;
  UI_CLASS_NAME("TF_OrdemRecebimentoImportarProdutoDetalhe")

  TDadosArquivoHeader DadosArquivoHeader;
  //! Set by every row written to the inconsistency grid; cleared when a reader starts.
  bool gerouInconsistencia = false;
  //! Whether the last file added was stored (its import committed): what the
  //! import itself says, cleared when an add starts.
  bool arquivoGravado = false;

  // --- Header -------------------------------------------------------------------------
  ui::Panel* pnlCabecalho;
  ui::Label* TXT_EMPRESA;
  ui::Label* TXT_LAYOUT;
  ui::Label* TXT_FORNECEDOR;
  ui::Label* TXT_DOCUMENTO;
  ui::Label* TXT_SERIE;
  // --- File ----------------------------------------------------------------------------
  ui::Edit* edtCaminhoArquivo;
  ui::OpenDialog* opdCaminhoDocumento;
  ui::SpeedButton* btnAdicionaArquivo;
  ui::SpeedButton* btnRemoveArquivo;
  ui::Panel* pnlProcessoImportacao;
  ui::ProgressBar* ProgressBar;
  ui::Label* lblStatusImportacao;
  // --- Toolbar ---------------------------------------------------------------------------
  ui::SpeedButton* B_Layout;
  ui::SpeedButton* B_Inconsistencia;
  ui::SpeedButton* B_Importar;
  ui::SpeedButton* btnImprimir;
  // --- Boxes ------------------------------------------------------------------------------
  std::unique_ptr<data::Query> Q_ItensImportados;
  ui::DataSourceComponent* DS_ItensImportados;
  ui::Panel* cxGridItens;
  ui::GridView* cxGridItensDBTableView;
  //! The inconsistency grid of the last import: in memory only.
  std::unique_ptr<data::MemTable> Q_Inconsistencia;
  ui::DataSourceComponent* DS_Inconsistencia;
  std::unique_ptr<print::Report> ppRelInconsistencia;
  std::unique_ptr<data::Query> Q_AtualizaDadosRecepcao;

  // --- Operations -----------------------------------------------------------------------------
  //! Fills the header labels from DadosArquivoHeader.
  void montaCabecalhoArquivo();
  //! Sets the controls for a status letter ("P", "D", "I", "C"; others change nothing).
  void habilitaControles(const std::string& status);
  //! The dispatcher: company, supplier and file must be there (raises with the
  //! text of each), then the layout's reader runs the frame.
  void ImportaArquivo(const std::string& caminho, int64_t idLayout);
  //! Appends one row to the inconsistency grid (texts cut to its widths).
  void GravaInconsistencia(int64_t idArquivo, int linha, const std::string& arquivo, const std::string& posicao,
                           const std::string& conteudo, const std::string& erro);
  //! Rewrites the batch's creation user and time: empty for "D", the
  //! database user and the server's time for "I".
  void AtualizaCriacaoImportacao(const std::string& status);

  // --- Handlers ----------------------------------------------------------------------------------
  void FormCreate(ui::Component* sender);
  void FormShow(ui::Component* sender);
  void FormClose(ui::Component* sender, ui::CloseAction& action);
  void btnAdicionaArquivoClick(ui::Component* sender);
  void btnRemoveArquivoClick(ui::Component* sender);
  void B_ImportarClick(ui::Component* sender);
  void B_InconsistenciaClick(ui::Component* sender);
  //! Previews the report of the header's layout.
  void B_LayoutClick(ui::Component* sender);
  void btnImprimirClick(ui::Component* sender);
  void B_NovoClick(ui::Component* sender);
  void Q_ItensImportadosAfterOpen(data::DataSet& dataSet);

 private:
  int64_t Lote() const;
  std::string StatusDoLote() const;
  //! Reads the batch row again from the database and puts it back into edit,
  //! so that the form shows the status the frame or an action wrote.
  void RecarregaLote();
  void ReabreItens();
  void LimpaInconsistencias();
  void CriaRelatorio();
};

extern TF_OrdemRecebimentoImportarProdutoDetalhe* F_OrdemRecebimentoImportarProdutoDetalhe;
