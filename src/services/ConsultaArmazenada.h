// ConsultaArmazenada: the rule for a query text stored in the database (a
// label layout's SQL) before the system runs it. Such a text is data anyone
// with access to the register can change, so it runs only when it is one
// SELECT: no second statement, no block, no DML or DDL. The check reads the
// text as the database would: quoted texts, quoted names and comments hide
// what they hold. Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>

//! The statement of sql (trimmed, a final ";" left out) when it is one
//! SELECT (or WITH ... SELECT). Otherwise raises core::Exception "A consulta
//! armazenada deve ser um único SELECT: " + the reason ("está vazia", "não
//! começa por SELECT", "tem mais de um comando", "contém <WORD>", "tem texto
//! ou comentário sem fim").
std::string ConsultaUnicaArmazenada(std::string_view sql);
