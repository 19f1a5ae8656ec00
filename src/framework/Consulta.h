// Consulta: a query of a register on the system's database ("Data_Base"),
// named as the form names it. Every dataset a register builds starts here,
// so the database it runs on is chosen in one place. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/data/Query.h"

namespace cadastro {

//! A query on "Data_Base" named nome (may be empty) holding sql (may be
//! empty: the caller writes its lines later). Nothing is opened; the database
//! is looked up when the query first runs.
std::unique_ptr<data::Query> Consulta(const std::string& nome, const std::string& sql = {});

}  // namespace cadastro
