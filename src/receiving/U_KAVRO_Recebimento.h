// The database and text helpers salespatch adds to U_KAVRO, used by the
// receiving-order forms and the supplier file import: optional SQL blocks,
// the workstation's name, CNPJ formatting, the access-key check and the
// active-entity lookup. UI thread only; no state between calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/data/Query.h"

//! Switches named optional blocks of the query's SQL on or off. A block off
//! is one comment from "/*" + name + "(R)" to name + "(R)*/" with its
//! parameter colons doubled; on, its text is live SQL between the comments
//! "/*" + name + "(I)*/" and "/*" + name + "(F)*/". Blocks already in the
//! asked form are left alone.
void AlternaBlocosSQL(data::Query& query, const std::vector<std::string>& nomes, bool ligar);
//! The workstation's name in upper case: the remote-desktop client's name
//! (environment "ClientName") when it is a real one, else this computer's
//! name (at most 15 characters).
std::string NomeEstacao();
//! The text's digits as 14 digits formatted "99.999.999/9999-99", written
//! back into texto and returned. A text without digits raises core::EConvertError.
std::string FormataCNPJ(std::string& texto);
//! The lines that tell how a 44-digit access key disagrees with the invoice
//! typed, each ended by CR LF; "" when it agrees. A non-numeric part of the
//! key read as a number raises core::EConvertError.
std::string ConfereChaveAcesso(const std::string& chave, int estado, const std::string& cnpj,
                               core::TDateTime dataEmissao, int modelo, int serie, int numero,
                               const std::string& cnpjAlternativo);
//! The entity's ativa flag, 0 when there is no such entity.
int EntidadeAtiva(double idEntidade);
