/*
 * Feeds a lookup grid from an in-memory copy of a query's rows. Opening the client dataset asks
 * the provider for its source; the provider opens it if needed, and the fields and rows are copied
 * inside that call, before the source can be closed again. The dialog only wires the chain and
 * takes it apart.
 */
#include "framework/C_PesquisaGlobalXE.h"

#include <utility>
#include <vector>

TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

namespace xe {

void DataSetProvider::Provide(const std::function<void(data::DataSet&)>& receive) {
  // Read before Open, which would hide the earlier state: a source that was already open must stay
  // open on both ways out.
  const bool estavaAberto = data_set_.Active();
  try {
    data_set_.Open();
    receive(data_set_);
  } catch (...) {
    if (!estavaAberto) data_set_.Close();
    throw;
  }
  if (!estavaAberto) data_set_.Close();
}

void ClientDataSet::InternalOpen() {
  if (provider_ == nullptr) Error("Missing data provider or data packet");
  provider_->Provide([this](data::DataSet& origem) {
    std::vector<ColumnInfo> colunas;
    for (int i = 0; i < origem.FieldCount(); ++i) {
      const data::Field& campo = origem.Fields()[i];
      colunas.push_back(ColumnInfo{campo.FieldName(), campo.DataType(), campo.Size()});
    }
    // For each source column, destino holds its position in this dataset's rows; a negative
    // position means the column is skipped.
    const std::vector<int> destino = SetupFields(colunas);
    const int linhas = origem.RecordCount();
    ReserveRows(static_cast<size_t>(linhas));
    for (int linha = 1; linha <= linhas; ++linha) {
      // Sized by this dataset's own field count, so a field that no source column fills keeps an
      // empty Variant.
      std::vector<core::Variant> valores(static_cast<size_t>(FieldCount()));
      for (size_t c = 0; c < destino.size(); ++c)
        if (destino[c] >= 0) valores[destino[c]] = origem.ValueAt(linha, origem.Fields()[static_cast<int>(c)]);
      AddFetchedRow(std::move(valores));
    }
  });
}

}  // namespace xe

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(ui::Component* owner) : TF_PesquisaGlobal5Base(owner, "F_PesquisaGlobalXE") {
  query = std::make_unique<data::Query>("Data_Base");
  query->Name = "query";
  dspMain = std::make_unique<xe::DataSetProvider>(*query);
  dspMain->Name = "dspMain";
  cdsMain = std::make_unique<xe::ClientDataSet>();
  cdsMain->Name = "cdsMain";
  cdsMain->SetProvider(dspMain.get());
  cdsMain->AfterOpen = [this](data::DataSet& ds) { cdsMainAfterOpen(ds); };
  LigaDados(*query, *cdsMain);
}

TF_PesquisaGlobalXE::~TF_PesquisaGlobalXE() {
  // The grid and the data source are freed after the datasets: unlink them first.
  SoltaDados();
  // The handler captures this form, so it is dropped before the members go.
  cdsMain->AfterOpen = nullptr;
}
