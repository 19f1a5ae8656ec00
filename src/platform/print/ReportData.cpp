/*
 * Turns field values into report text and lets a data set serve as a report's rows. Value and Text
 * both look fields up through FieldOf, so an unknown name throws EReportError.
 */
#include "platform/print/ReportData.h"

#include "platform/core/Format.h"
#include "platform/data/DataSet.h"

namespace print {

std::string FormatReportValue(const core::Variant& value, const std::string& displayFormat) {
  if (value.IsClear()) return {};
  if (displayFormat.empty()) return value.AsString();
  // Dates are tested before numbers, so a value that answers to both gets the date mask. Other
  // values, such as text, ignore the mask.
  if (value.IsDateTime()) return core::FormatDateTime(displayFormat, value.AsDateTime());
  if (value.IsNumeric()) return core::FormatFloat(displayFormat, value.AsFloat());
  return value.AsString();
}

namespace {
data::Field& FieldOf(data::DataSet& ds, const std::string& name) {
  data::Field* f = ds.FindField(name);
  if (!f) throw EReportError("Campo '" + name + "' não encontrado");
  return *f;
}
}  // namespace

// Keeps an already open data set and only rewinds it, whereas Reopen closes it first.
void DataSetReportData::Open() {
  if (!data_set_->Active()) data_set_->Open();
  data_set_->First();
}

void DataSetReportData::Reopen() {
  data_set_->Close();
  data_set_->Open();
  data_set_->First();
}

void DataSetReportData::First() { data_set_->First(); }
void DataSetReportData::Next() { data_set_->Next(); }
void DataSetReportData::Prior() { data_set_->Prior(); }
// An inactive data set counts as finished, so a row loop ends at once.
bool DataSetReportData::Eof() const { return !data_set_->Active() || data_set_->Eof(); }
bool DataSetReportData::IsEmpty() const { return !data_set_->Active() || data_set_->IsEmpty(); }

core::Variant DataSetReportData::Value(const std::string& field) const { return FieldOf(*data_set_, field).Value(); }

std::string DataSetReportData::Text(const std::string& field, const std::string& displayFormat) const {
  data::Field& f = FieldOf(*data_set_, field);
  // Without a mask the field's own display text is used, not the AsString of FormatReportValue.
  if (displayFormat.empty()) return f.DisplayText();
  return FormatReportValue(f.Value(), displayFormat);
}

}  // namespace print
