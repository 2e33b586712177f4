#pragma once
// How a DOS file name of the configuration ("C:\FD\FD.LOG", "..\LOGS\fd.log", "FDLOG.TMP")
// finds its file on a POSIX host. Either slash separates directories; each name in the path
// is taken as written when an entry of that name exists and otherwise matched among the
// directory's entries without regard to letter case, since the configuration upper-cases
// every line. A POSIX host has no drives.

#include <string>
#include <string_view>
#include <vector>

namespace calltab::host {

/// Raises 64 for a byte that DOS does not allow in a name: a control byte, the double quote,
/// + , ; < = > [ ] | * ?, or a colon anywhere but after a drive letter.
void CheckDosName(std::string_view name);

/// A DOS name taken apart: its directory names and leaf, in order, and whether it starts at
/// the root. Raises 52 for an empty name, 64 for a malformed one, 68 for a drive-relative name
/// ("X:NAME") and 76 for a drive path ("X:\PATH"), since a POSIX host has no drives.
struct DosName {
  bool fromRoot = false;
  std::vector<std::string_view> parts;
};
DosName SplitDosName(std::string_view name);

/// The host path of a DOS name, and whether an entry of that name exists. Raises 52 for an
/// empty name, 64 for a malformed one, 68 for a drive-relative name ("X:NAME"), 76 for a
/// drive path ("X:\PATH") or a directory of the path that does not exist.
struct HostPath {
  std::string path;
  bool exists = false;
};
HostPath ResolveDosPath(std::string_view name);

}  // namespace calltab::host
