// The receiving order's layout preview: the field list of the file layout
// that applies to the order, through the layout list's report.
#include "fileimport/U_LayoutArquivoExpedicaoRecepcao.h"
#include "framework/Recusa.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"

void TF_OrdemRecebimentoDetalhe::btn_layoutExpClick(ui::Component*) {
  VerificaFormaRecepcaoFornecedor();
  if (idLayoutArquivo <= 0) {
    cadastro::Recusa("É Necessário configurar um layout de arquivo no cadastro do fornecedor!");
  }
  VisualizaRelatorioLayout(this, idLayoutArquivo);
}
