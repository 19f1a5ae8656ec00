// U_KAVRO: the free routines every form and layout uses to talk to the
// database and to a few controls: lookups by key, sequences and the server
// clock, the current company, configuration values, temporary key sets, the
// session hand-over and the required-field check.
//
// Each database routine creates its own query on "Data_Base", binds its
// values by name, runs it and frees it, so everything runs in the host's
// session and in its open transaction. UI thread only; no state between calls.
//
// Identifiers passed to BuscaValor, BuscaRegistro, GetConfiguracao and
// GetSequencia (table, column and sequence names) and the extra condition of
// BuscaValor / BuscaRegistro are written into the SQL text as given. Callers
// pass only the code's own text there, never a value typed by a user or read
// from a file: values always travel through the bound key.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/data/Params.h"
#include "platform/data/Query.h"
#include "platform/print/ReportPicture.h"

namespace ui {
class Control;
class Label;
class ToolBar;
}  // namespace ui

// --- Lookup and configuration ---------------------------------------------

//! The column of the first row whose key column equals valor (bound as its
//! text), under the extra condition when not empty; Null when no row matches.
core::Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& campoChave,
                         const std::string& condicao, const core::Variant& valor);
//! One parameter per selected column of the first matching row (named after
//! the column, typed as it, holding its text or "" for null); nullptr when no
//! row matches. valor is bound with its own type.
std::unique_ptr<data::Params> BuscaRegistro(const std::string& tabela, const std::string& colunas,
                                            const std::string& campoChave, const std::string& condicao,
                                            const core::Variant& valor);
//! That column of KAVRO.CONFIG_KAVRO, Null when the table is empty.
core::Variant GetConfiguracao(const std::string& coluna);
//! Whether an integration API whose name contains nomeApi (any case) and that
//! has a URL offers the resource nomeRecurso (any case).
bool ExisteIntegracaoApi(const std::string& nomeApi, const std::string& nomeRecurso);

// --- Session and server ------------------------------------------------------

//! The next value of the sequence (name trimmed). A lock wait given up
//! (ORA-00054, ORA-01013) or a failing marks file (ORA-01114) raises that
//! error; every other failure core::Exception "Sequence <name> não existe!".
double GetSequencia(const std::string& nome);
//! SYSDATE of the database server.
core::TDateTime GetDataServidor();
//! The session's current company, an integer Variant.
core::Variant GetEmpresaAtual();
//! "<Todas>" for a code of 0 or less (no statement runs); otherwise the
//! company's name in upper case, "" when there is no such company.
std::string GetNomeEmpresa(double codigoEmpresa);
//! The current company's logo, or nullptr when it has none or it cannot be
//! read; never raises.
std::shared_ptr<const print::ReportPicture> GetLogotipoEmpresa();
//! The database user.
std::string GetUsuarioBanco();
//! The host's "*BDE*" rows of KAVRO.KAVRO_SESSION as "Name=Value" lines in
//! n_value order (the marker removed from each name), joined by line breaks;
//! the rows are deleted.
std::string LeParametrosSessaoBDE();

// --- Temporary key sets ------------------------------------------------------

//! Adds valor to the key set chave of KAVRO.CLAUSULA_IN: numbers to NUMERO,
//! dates to DATA, texts to CARACTER. Any other type (Null, Boolean, 64-bit
//! integers) raises core::Exception "Tipo de dado inválido!" and writes nothing.
void GravaClausulaIn(int chave, const core::Variant& valor);
//! Removes the key set chave.
void LimpaClausulaIn(int chave);

// --- SQL and text ------------------------------------------------------------

//! A new query on "data_base" with sql, opened and stored in query; the caller owns it.
data::Query* AbreQuery(std::unique_ptr<data::Query>& query, const std::string& sql);
//! Every occurrence of antigo (exact case) replaced by novo, scanning on after
//! each replacement; an empty antigo leaves the text unchanged.
std::string SubstituiTexto(std::string_view texto, std::string_view antigo, std::string_view novo);
//! SubstituiTexto on each SQL line of the query, written back in place.
void SubstituiTextoSQL(data::Query& query, std::string_view antigo, std::string_view novo);
//! The lines (CR, LF or CR LF), each trimmed, joined by one blank; the whole trimmed.
std::string JuntaLinhas(std::string_view texto);
//! Each UTF-16 code unit as its two bytes, low byte first, in upper-case hex ("A" -> "4100").
std::string TextoParaHex(std::string_view texto);
//! The inverse of TextoParaHex; an odd last digit is ignored and the
//! conversion stops at the first character that is no hex digit.
std::string HexParaTexto(std::string_view hex);
core::Variant IIF(const core::Variant& condicao, const core::Variant& verdadeiro, const core::Variant& falso);
//! Whether the current record of query has unsaved changes.
bool RegistroAlterado(const data::DataSet* query);

// --- Controls ----------------------------------------------------------------

//! Stops at the first field of campos that is null or empty: focuses its
//! control, shows "Atenção! O Campo <label or field> deve ser preenchido. Por
//! favor verifique!" and raises the silent abort. Returns when all are filled.
void ValidaCamposObrigatorios(data::DataSet& dataSet, const std::vector<std::string>& campos,
                              ui::Control* parent);
//! The data-aware edit, memo, lookup combo box or spin edit below parent bound
//! to campo (exact case), searching containers first; nullptr when none.
ui::Control* LocalizaControleCampo(ui::Control* parent, const std::string& campo);
//! The first label below parent whose focus control is controle, or nullptr.
ui::Label* LocalizaLabelControle(ui::Control* parent, ui::Control* controle);
//! Brings controle into view (activating its tab sheets) and focuses it and
//! its focusable parents, outermost first.
void FocaControle(ui::Control* controle);
//! Focuses controle where it stands when it can take the focus (not null,
//! visible, enabled, on the page shown); otherwise nothing happens and no tab
//! sheet is switched. What a check does after its message.
void FocaSePossivel(ui::Control* controle);
//! Places the toolbar's visible controls left to right in order of their tags 0, 1, 2, ...
void OrganizaToolBar(ui::ToolBar* toolBar);
