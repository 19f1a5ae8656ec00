// ReportData: the rows a report section prints. Bands read the fields of the
// current row; the report walks the rows with First/Next and steps back with
// Prior to print a group footer with the group's last row. DataSetReportData
// binds a data::DataSet (query or in-memory table). Used by one thread.
#pragma once

#include <string>

#include "platform/core/Variant.h"
#include "platform/print/ReportTypes.h"

namespace data {
class DataSet;
}

namespace print {

class ReportData {
 public:
  virtual ~ReportData() = default;
  //! Makes the rows readable (a closed dataset opens) and goes to the first row.
  virtual void Open() = 0;
  //! Closes and opens again, so that changed parameters take effect; then the first row.
  virtual void Reopen() = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual void Prior() = 0;
  //! True after Next passed the last row; the last row stays current.
  virtual bool Eof() const = 0;
  virtual bool IsEmpty() const = 0;
  //! The field's value in the current row. Throws EReportError when there is no such field.
  virtual core::Variant Value(const std::string& field) const = 0;
  //! The field as a report shows it: with displayFormat when given (numbers
  //! through FormatFloat, dates through FormatDateTime), else the field's own
  //! display text. Throws EReportError when there is no such field.
  virtual std::string Text(const std::string& field, const std::string& displayFormat) const = 0;
};

//! value formatted with a display format: numbers through FormatFloat, dates
//! through FormatDateTime, anything else as its text; "" for Null.
std::string FormatReportValue(const core::Variant& value, const std::string& displayFormat);

//! Report rows read from a dataset. The dataset is not owned.
class DataSetReportData : public ReportData {
 public:
  explicit DataSetReportData(data::DataSet& dataSet) : data_set_(&dataSet) {}
  data::DataSet& DataSet() const { return *data_set_; }

  void Open() override;
  void Reopen() override;
  void First() override;
  void Next() override;
  void Prior() override;
  bool Eof() const override;
  bool IsEmpty() const override;
  core::Variant Value(const std::string& field) const override;
  std::string Text(const std::string& field, const std::string& displayFormat) const override;

 private:
  data::DataSet* data_set_;
};

}  // namespace print
