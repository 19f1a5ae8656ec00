/*
 * Overwrites the schema fields in a by-value copy of the caller's options, then opens the server
 * with it; the routines travel along as a callback.
 */
#include "schema/Esquema.h"

#include "schema/Rotinas.h"

namespace schema {

oradb::ServerOptions Opcoes(oradb::ServerOptions options) {
  options.schema.defaultSchema = kEsquemaPadrao;
  // The webhook integration tables commit apart from the host's open work.
  options.schema.sideTablespace = "KAVRO_INTEGRACAO";
  // passwordSetting carries the name of the setting, not the password itself.
  options.schema.protectedRoles = {oradb::ProtectedRole{.role = "KAVRO_USER", .passwordSetting = kSenhaPapel}};
  options.schema.registerRoutines = [](oradb::Server& servidor) {
    RegistraRotinasSessao(servidor);
    RegistraRotinasAreas(servidor);
    RegistraRotinasNotaEntrada(servidor);
  };
  return options;
}

std::unique_ptr<oradb::Server> AbreServidor(oradb::ServerOptions options) {
  return oradb::Server::Open(Opcoes(std::move(options)));
}

}  // namespace schema
