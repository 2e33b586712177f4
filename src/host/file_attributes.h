#pragma once
// What a file carries besides its bytes, given from the log to its replacement: owner and
// group, permission bits, extended attributes and the ACL (system.posix_acl_access, an extended
// attribute too). A log that loses its ACL loses the mailer's right to append to it.

#include <string_view>

namespace calltab::host {

/// Gives the file `to` the owner, group, permission bits, extended attributes and ACL that the
/// file `from` has now, and takes from it any extended attribute that `from` lacks (an ACL the
/// folder's default gave it). The ACL is set after the permission bits, which would otherwise
/// change its mask. Raises a refusal (75) naming `logName` for whatever cannot be given.
void KeepAttributes(int from, int to, std::string_view logName);

}  // namespace calltab::host
