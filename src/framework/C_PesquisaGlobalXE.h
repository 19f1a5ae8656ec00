// C_PesquisaGlobalXE: the receiving side's variant of the generation-5 lookup
// dialog. Same frame, arguments and behaviour as TF_PesquisaGlobal5 (search
// value bound, one-row search confirms, ROWID columns hidden), but its rows
// reach the grid through a client dataset: `query` holds the marked SQL,
// `dspMain` hands its rows over, and `cdsMain` keeps a copy of them, which
// `DataSource1` and the grid show. Every open goes through cdsMain, and the
// query is closed again as soon as its rows are copied.
//
// Connection: `query` runs on the library's own database, "Data_Base" (the
// data module's Database1, which adopts the host's session at DBSync), found
// by name when it opens, so the dialog can be created at load before the
// data module exists; before DBSync, Open fails as any query of the library
// does.
//
// UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/C_PesquisaGlobal5.h"

namespace xe {

//! Hands the rows of one dataset to whoever asks (the client dataset).
class DataSetProvider {
 public:
  explicit DataSetProvider(data::DataSet& dataSet) : data_set_(dataSet) {}
  DataSetProvider(const DataSetProvider&) = delete;
  DataSetProvider& operator=(const DataSetProvider&) = delete;

  std::string Name;
  data::DataSet& DataSet() const { return data_set_; }

  //! Opens the dataset when it is closed, passes it open to receive and
  //! closes it again when it was closed before, also when receive or the
  //! open raises (the error propagates).
  void Provide(const std::function<void(data::DataSet&)>& receive);

 private:
  data::DataSet& data_set_;
};

//! A dataset holding a copy of its provider's rows, fetched on every open:
//! one field per field of the provider's dataset, with its name, type and size.
class ClientDataSet : public data::DataSet {
 public:
  //! The provider that feeds the next open; not owned.
  void SetProvider(DataSetProvider* provider) { provider_ = provider; }
  DataSetProvider* Provider() const { return provider_; }

 protected:
  //! Raises EDatabaseError "Missing data provider or data packet" without a
  //! provider; an error of the provider leaves the dataset closed.
  void InternalOpen() override;

 private:
  DataSetProvider* provider_ = nullptr;
};

}  // namespace xe

class TF_PesquisaGlobalXE : public TF_PesquisaGlobal5Base {
 public:
  explicit TF_PesquisaGlobalXE(ui::Component* owner = nullptr);
  ~TF_PesquisaGlobalXE() override;
  UI_CLASS_NAME("TF_PesquisaGlobalXE")

  //! Holds the marked SQL; on "Data_Base".
  std::unique_ptr<data::Query> query;
  //! Provides the rows of query.
  std::unique_ptr<xe::DataSetProvider> dspMain;
  //! The rows shown by the grid, read by Open and by the search.
  std::unique_ptr<xe::ClientDataSet> cdsMain;

  //! Hides the grid columns of ROWID fields whenever cdsMain opens.
  void cdsMainAfterOpen(data::DataSet& dataSet) { OcultaRowId(dataSet); }
};

//! The library's instance, created at load and cleared by LibExit.
extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;
