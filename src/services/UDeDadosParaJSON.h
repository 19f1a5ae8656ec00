// UDeDadosParaJSON: the bank-slip field map. Five lists, built when the
// library loads and freed when it unloads, tell which column of a bank-slip
// dataset feeds which member of the bank-slip registration API and with which
// JSON type. Nothing reads them yet; they are ready for a bank-slip export.
//
// The lists are globals of the library (each library keeps its own). Building
// and freeing them is not thread-safe: both run on the loading thread, from
// the library's load and unload code.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

//! The JSON type of an API member; the numbers are part of the contract.
enum TJSONTipoCampo { tpString = 0, tpNumeric = 1, tpInteger = 2, tpBoolean = 3, tpDate = 4, tpDateTime = 5, tpMoney = 6 };

//! One map entry: the dataset column, the API member and the member's JSON type.
class TDeDadosParaJSON {
 public:
  TDeDadosParaJSON(std::string ANomeColunaDataSet, std::string ANomeColunaAPI, TJSONTipoCampo ATipoDoCampoJSon)
      : nome_coluna_data_set_(std::move(ANomeColunaDataSet)),
        nome_coluna_api_(std::move(ANomeColunaAPI)),
        tipo_do_campo_json_(ATipoDoCampoJSon) {}

  const std::string& NomeColunaDataSet() const { return nome_coluna_data_set_; }
  void SetNomeColunaDataSet(std::string value) { nome_coluna_data_set_ = std::move(value); }
  const std::string& NomeColunaAPI() const { return nome_coluna_api_; }
  void SetNomeColunaAPI(std::string value) { nome_coluna_api_ = std::move(value); }
  TJSONTipoCampo TipoDoCampoJSON() const { return tipo_do_campo_json_; }
  void SetTipoDoCampoJSON(TJSONTipoCampo value) { tipo_do_campo_json_ = value; }

 private:
  std::string nome_coluna_data_set_;
  std::string nome_coluna_api_;
  TJSONTipoCampo tipo_do_campo_json_;
};

//! A string list whose items each carry the entry they own: unsorted,
//! duplicate keys allowed, kept in the order added.
class TListaCamposJSON {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  //! Key of item i; out of range raises core::Exception "List index out of bounds (i)".
  const std::string& Strings(int i) const;
  //! Entry of item i (never null); out of range raises as Strings.
  TDeDadosParaJSON* Objects(int i) const;
  //! Appends key with its entry, which the list then owns; returns the index.
  int AddObject(std::string key, std::unique_ptr<TDeDadosParaJSON> entry);
  //! Index of the first item whose key equals key without regard to case, or -1.
  int IndexOf(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> items_;
};

//! The slip and payer data, keyed by dataset column (58 entries; 26 name only the API member).
extern TListaCamposJSON* ListaCamposTitulo;
//! The print type (1 entry).
extern TListaCamposJSON* ListaCamposImpressao;
//! The beneficiary, keyed by API member (11 entries).
extern TListaCamposJSON* ListaCamposCedente;
//! The bank account, keyed by API member (10 entries).
extern TListaCamposJSON* ListaCamposConta;
//! The bank agreement, keyed by API member (15 entries).
extern TListaCamposJSON* ListaCamposConvenio;

//! Builds the five lists (the library's load code calls it before its main
//! steps). Lists already built are freed and built again. May throw
//! std::bad_alloc, leaving the lists built so far in place.
void CriaListasCamposJSON();
//! Frees the five lists and their entries and clears the globals (the
//! library's unload code calls it). Lists never built are skipped; never throws.
void LiberaListasCamposJSON() noexcept;
