/*
 * Gives a host process its database session and drives the patch libraries through the dynamic
 * loader. A library is opened with dlopen, and its exports are looked up by name at each call and
 * cast to fixed signatures, so those signatures must match what the library defines. The host
 * object opens or makes the database first, fills it with demo data on request, and opens the
 * session last. That session receives the parameter rows and is then handed to the library by
 * address through DBSync; LibExit must be called before the library object is destroyed.
 */
#include "host/HostStandIn.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <exception>
#include <filesystem>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/oradb/NewDatabase.h"
#include "schema/Esquema.h"

namespace host {

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using LibExitFn = void (*)();
using RegisterFn = void (*)(void*, bool);

}  // namespace

PatchLibrary::PatchLibrary(const std::string& path) : path_(path) {
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
  // instead of a later call. RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded
  // later, which matters when several export the same names, such as DBSync.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* err = dlerror();
    throw core::Exception("Cannot load " + path + ": " + (err ? err : "unknown error"));
  }
}

PatchLibrary::~PatchLibrary() {
  // An exception leaving a call into the library may be an object the
  // library made, whose message and type code live in the library: while one
  // is in flight the library stays loaded, so the host's handler can still
  // read it.
  if (handle_ != nullptr && std::uncaught_exceptions() == 0) dlclose(handle_);
}

void* PatchLibrary::Symbol(const std::string& name) const { return dlsym(handle_, name.c_str()); }

// Finds the symbol and string tables through the dynamic section, works out the number of symbols
// from a hash table, then filters them. Without the tables the list is empty rather than an error.
std::vector<std::string> PatchLibrary::ExportedFunctions() const {
  // Walk the dynamic symbol table of the loaded object: defined, global
  // functions are what the host can resolve.
  std::vector<std::string> names;
  link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return names;
  const ElfW(Sym)* symtab = nullptr;
  const char* strtab = nullptr;
  const ElfW(Word)* gnuHash = nullptr;
  const ElfW(Word)* sysvHash = nullptr;
  // The entries end with DT_NULL. Their d_ptr values are used directly as addresses, which relies
  // on the loader having relocated them.
  for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
    auto ptr = reinterpret_cast<const char*>(d->d_un.d_ptr);
    switch (d->d_tag) {
      case DT_SYMTAB: symtab = reinterpret_cast<const ElfW(Sym)*>(ptr); break;
      case DT_STRTAB: strtab = ptr; break;
      case DT_GNU_HASH: gnuHash = reinterpret_cast<const ElfW(Word)*>(ptr); break;
      case DT_HASH: sysvHash = reinterpret_cast<const ElfW(Word)*>(ptr); break;
      default: break;
    }
  }
  if (symtab == nullptr || strtab == nullptr) return names;
  // The dynamic section has no entry for the number of symbols, so it comes from whichever hash
  // table is present. With neither, it stays 0 and no name is listed.
  size_t count = 0;
  if (sysvHash != nullptr) {
    // The second word of a DT_HASH table is its chain count, which equals the number of symbols.
    count = sysvHash[1];
  } else if (gnuHash != nullptr) {
    // The GNU hash table gives the highest symbol index through its chains.
    const ElfW(Word) nbuckets = gnuHash[0], symoffset = gnuHash[1], bloomSize = gnuHash[2];
    // The buckets follow four header words and the bloom filter, whose entries are address-sized:
    // with 8-byte addresses and bloomSize 2 they start at byte 16 + 16 = 32.
    const auto* buckets = reinterpret_cast<const ElfW(Word)*>(
        reinterpret_cast<const ElfW(Addr)*>(gnuHash + 4) + bloomSize);
    const ElfW(Word)* chain = buckets + nbuckets;
    ElfW(Word) last = 0;
    for (ElfW(Word) b = 0; b < nbuckets; ++b) last = std::max(last, buckets[b]);
    // Each bucket holds the first symbol index of its chain, and a set low bit marks a chain's
    // end. With symoffset 5 and a highest bucket of 9, the walk starts at chain[4]; if that is
    // even and chain[5] is odd, last becomes 10 and count 11. When all buckets are empty, last is
    // 0 and the chain must not be read.
    if (last >= symoffset) {
      while ((chain[last - symoffset] & 1) == 0) ++last;
    }
    count = last + 1;
  }
  for (size_t i = 0; i < count; ++i) {
    const ElfW(Sym)& s = symtab[i];
    // Undefined entries are the library's own imports, and data symbols are no functions; neither
    // belongs in the list.
    if (s.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(s.st_info) != STT_FUNC) continue;
    if (ELF64_ST_BIND(s.st_info) != STB_GLOBAL && ELF64_ST_BIND(s.st_info) != STB_WEAK) continue;
    if (ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT) continue;
    names.emplace_back(strtab + s.st_name);
  }
  return names;
}

void PatchLibrary::DBSync(oradb::Session& session) {
  auto fn = reinterpret_cast<DBSyncFn>(Symbol("DBSync"));
  if (fn == nullptr) throw core::Exception(path_ + " has no DBSync");
  fn(nullptr, &session, nullptr);
}

void PatchLibrary::LibExit() {
  auto fn = reinterpret_cast<LibExitFn>(Symbol("LibExit"));
  if (fn == nullptr) throw core::Exception(path_ + " has no LibExit");
  fn();
}

void PatchLibrary::OpenRegister(const std::string& exportName, bool modal) {
  auto fn = reinterpret_cast<RegisterFn>(Symbol(exportName));
  if (fn == nullptr) throw core::Exception(path_ + " has no " + exportName);
  fn(nullptr, modal);
}

namespace {

// The demo data: every db/demo/*.sql in name order, checkpoint before each.
void RunDemoScripts(oradb::Server& server, const std::string& schemaFolder, const std::function<void()>& checkpoint) {
  std::vector<std::filesystem::path> scripts;
  const auto demo = std::filesystem::path(schemaFolder) / "demo";
  if (std::filesystem::is_directory(demo)) {
    for (const auto& e : std::filesystem::directory_iterator(demo))
      if (e.path().extension() == ".sql") scripts.push_back(e.path());
  }
  // Directory iteration has no defined order. Sorting compares text, so "10.sql" runs before
  // "2.sql"; number prefixes need equal width.
  std::sort(scripts.begin(), scripts.end());
  for (const auto& s : scripts) {
    // An exception from the checkpoint leaves the loop before the next script starts.
    if (checkpoint) checkpoint();
    server.RunScriptFile(s.string());
  }
}

}  // namespace

HostStandIn::HostStandIn(const HostOptions& options) {
  oradb::ServerOptions so;
  so.path = options.databasePath;
  so.schemaFolder = options.schemaFolder.empty() ? DefaultSchemaFolder() : options.schemaFolder;
  // The cancel callback is set after this call, so it holds whatever options come back. The schema
  // folder is also read from the returned options further down.
  so = schema::Opcoes(so);
  so.cancelled = options.cancelled;
  if (so.path.empty()) {
    // A private temporary database: removed with its server, however the making ends.
    server_ = oradb::Server::Open(so);
    if (options.demoData) RunDemoScripts(*server_, so.schemaFolder, options.checkpoint);
  } else {
    oradb::NewDatabaseSteps steps;
    steps.checkpoint = options.checkpoint;
    // The lambda captures locals by reference, so it must not be run after this constructor has
    // returned.
    if (options.demoData)
      steps.fill = [&](oradb::Server& s) { RunDemoScripts(s, so.schemaFolder, options.checkpoint); };
    server_ = oradb::OpenFileDatabase(so, steps);
  }
  session_ = server_->OpenSession(options.user);
}

HostStandIn::~HostStandIn() {
  try {
    if (session_ && session_->IsOpen()) session_->Close();
  } catch (...) {
    // Closing rolls back; the server's close ends the session all the same.
  }
}

void HostStandIn::WriteSessionParameters(const std::vector<std::pair<std::string, std::string>>& params) {
  int n = 0;
  for (const auto& [name, value] : params) {
    // The number starts again at 1 on each call: a first pair of LANGUAGE and "2" is stored as
    // *BDE*LANGUAGE, "2", 1. No commit is issued here.
    session_->Execute("INSERT INTO KAVRO.KAVRO_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:NAME, :C_VALUE, :N_VALUE)",
                      {{"NAME", core::Variant("*BDE*" + name)},
                       {"C_VALUE", core::Variant(value)},
                       {"N_VALUE", core::Variant(++n)}});
  }
}

std::string HostStandIn::SupplyPatchPath() { return SUPPLYPATCH_PATH; }
std::string HostStandIn::SalesPatchPath() { return SALESPATCH_PATH; }
std::string HostStandIn::DefaultSchemaFolder() { return PROJECT_DB_FOLDER; }

}  // namespace host
