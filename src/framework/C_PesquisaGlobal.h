// C_PesquisaGlobal: the first-generation lookup dialog, whose query the caller
// fills itself (its search binds the parameter "WordSearch"), the title-click
// ordering of any data grid over a query (OrdenaPorTitulo), and the pieces
// that the marked-SQL lookups of the later generations share: the lookup
// style, the marker lines and the search line whose value is always bound.
// UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/C_PesquisaBase.h"
#include "platform/core/Variant.h"
#include "platform/data/Query.h"
#include "platform/ui/DBGrids.h"

//! How a marked-SQL lookup opens: without the search panel, or with it.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

//! Orders the query behind grid by column, toggling between ascending and
//! descending on repeated clicks of one title; the query's parameter values
//! survive. Does nothing when the grid's dataset is not a query. When the
//! reordered query cannot be opened it shows "Erro no filtro!", puts the
//! previous text and parameter values back, reopens the query and raises the
//! silent abort (an error of that reopening propagates instead).
void OrdenaPorTitulo(ui::DBGrid* Grid, ui::DBGridColumn* Column);

namespace pesquisa {

//! The bind variable that carries the searched value in the search line.
inline constexpr const char* kParametroPesquisa = "PESQUISA_VALOR";

//! The condition that follows the column in the search line, written with the
//! bind variable kParametroPesquisa, and the value to bind to it (trimmed,
//! with the LIKE wildcards of the operator). The value never enters the text.
struct TPredicado {
  std::string Condicao;
  std::string Valor;
};

//! "Contendo", "Iniciado", "Finalizado": LIKE with "%" around, after or
//! before the trimmed value; any other operator ("=", "<", ...) is written
//! before the bind variable and compares with the trimmed value as a text.
TPredicado Predicado(const std::string& operador, const std::string& valor);

//! The case options of the search panels.
enum class TCaixa { Maiusculas, Minusculas, Identico };

//! Replaces the lines of query by the marked layout: abertura, the caller's
//! SELECT, fecho, the WHERE marker and the ORDER BY marker. Does not open
//! the query.
void MontaLayout(data::Query& query, const std::string& sql, const std::string& abertura = "SELECT * FROM (",
                 const std::string& fecho = ")");

//! Replaces the search of a marked query: deletes the lines from the WHERE
//! marker (line 0 when there is none) up to the ORDER BY marker (when that
//! one follows), inserts the marker again and the line "WHERE " + column expression + " " + condition,
//! and binds the value. The column is the field name in double quotes, inside
//! Upper() or Lower() by caixa, and the text is converted alike. Does not open
//! the query.
void AplicaPesquisa(data::Query& query, const std::string& campo, TCaixa caixa, const std::string& operador,
                    const std::string& texto);

//! Replaces everything from the last ORDER BY marker (line 0 when there is
//! none) by the marker and "ORDER BY " + the quoted field name, and reopens
//! the query. The hourglass shows meanwhile. campo is taken by value:
//! a grid's default columns go when the query closes.
void OrdenaPorCampo(data::Query& query, std::string campo);
//! The same for a query whose rows another dataset fetches: the lines of
//! query change and exibido is closed and opened again.
void OrdenaPorCampo(data::Query& query, std::string campo, data::DataSet& exibido);

}  // namespace pesquisa

class TF_PesquisaGlobal : public TF_PesquisaBase {
 public:
  explicit TF_PesquisaGlobal(ui::Component* owner = nullptr);
  ~TF_PesquisaGlobal() override;
  UI_CLASS_NAME("TF_PesquisaGlobal")

  ui::Label* Label1;
  ui::RadioButton* RadioButton1;
  ui::RadioButton* RadioButton2;
  ui::RadioButton* RadioButton3;
  ui::SpeedButton* B_Pesquisa;
  ui::DBGrid* DBGrid1;
  //! PopupMenu1 (on the grid): F3 searches.
  ui::MenuItem* Pesquisa1;
  //! PopupMenu2 (on the search panel): Enter searches and moves to the grid.
  ui::MenuItem* Localiza2;

  //! The dialog's query on "Data_Base", which the caller fills before Open.
  //! With WordSearch its SQL compares an upper-cased column with LIKE against
  //! the parameter WordSearch.
  std::unique_ptr<data::Query> Query;
  //! Which field (from 1) Open returns.
  int ResultField = 1;
  //! Whether the search panel is shown.
  bool WordSearch = false;
  //! Every field's value of the row chosen by the last confirmed Open.
  std::vector<core::Variant> Results;

  //! Shows the dialog modally over Query. OK returns field ResultField of the
  //! current row (Null on an empty result) and fills Results; Cancel returns
  //! Null and leaves Results as they were. The query is closed in both cases,
  //! and when an error (a query the database rejects) leaves it.
  core::Variant Open();
  //! Field index (from 1) of the row chosen by the last confirmed Open; Null
  //! when there is no such field.
  core::Variant GetResults(int index) const;

  void FormShow(ui::Component* sender);
  //! Binds WordSearch from the upper-cased, trimmed text with the wildcards of
  //! the chosen mode, and reopens the query.
  void B_PesquisaClick(ui::Component* sender);
  void Localiza2Click(ui::Component* sender);
  void DBGrid1TitleClick(ui::DBGridColumn& Column);
};

//! The library's instance, created at load and cleared by LibExit.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
