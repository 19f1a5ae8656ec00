// This system's database on the stand-in: what the stand-in must know of the
// product database's schema (the schema of unqualified names, the
// integration tablespace kept in its own file, the role behind a password)
// and the product database's routines the system calls, which the real
// database holds in its packages. Every program that opens a database of
// this schema (the host stand-in, the tools, tests and benchmarks) opens it
// through AbreServidor, so each server has them from its first statement.
#pragma once

#include <memory>

#include "platform/oradb/Session.h"

namespace schema {

//! The schema's user that owns the unqualified names ("KAVRO").
inline constexpr const char* kEsquemaPadrao = "KAVRO";
//! The setting that holds the password of the role KAVRO_USER.
inline constexpr const char* kSenhaPapel = "KAVRO_ROLE_PASSWORD";

//! options with the schema's names and routines set (ServerOptions::schema);
//! path, schema folder and timeouts stay as given.
oradb::ServerOptions Opcoes(oradb::ServerOptions options = {});

//! oradb::Server::Open(Opcoes(options)): raises what Open raises.
std::unique_ptr<oradb::Server> AbreServidor(oradb::ServerOptions options = {});

}  // namespace schema
